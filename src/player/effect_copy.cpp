#include "player/effect_copy.h"

#include "engine/render/render.h"

namespace player {

engine::GameObject* leave_effect(const engine::TemplateRef& effect, engine::Vec3 at, engine::Quat facing, float seconds) {
  if (!effect) return nullptr;
  engine::World& world = *engine::World::current();
  engine::GameObject* copy = world.instantiate(effect, at, facing);
  if (copy && !copy->get_component<engine::DestroyAfter>()) world.destroy(*copy, seconds);
  return copy;
}

} // namespace player
