/*
 * Leaves copies of effects in the world for a limited time, and enlarges an effect together with
 * all the objects below it.
 */
#include "player/effect_copy.h"

#include "engine/render/render.h"

namespace player {

engine::GameObject* leave_effect(engine::World& world, const engine::TemplateRef& effect, engine::Vec3 at, engine::Quat facing, float seconds) {
  if (!effect) return nullptr;
  engine::GameObject* copy = world.instantiate(effect, at, facing);
  if (copy && !copy->get_component<engine::DestroyAfter>()) world.destroy(*copy, seconds);
  return copy;
}

// The factor multiplies the present values, so calls build on each other: twice by 2 makes the
// sizes four times as large. An emitter that is switched off is scaled but stays off.
void scale_effect(engine::GameObject& effect, float factor) {
  for (engine::ParticleEmitter* emitter : effect.get_components<engine::ParticleEmitter>()) {
    emitter->start_size *= factor;
    emitter->end_size *= factor;
    emitter->speed *= factor;
    emitter->gravity *= factor;
    // The first burst left with the old sizes and speeds when the copy was made.
    if (emitter->enabled()) {
      emitter->set_enabled(false);
      emitter->set_enabled(true);
    }
  }
  for (engine::GameObject* child : effect.children()) scale_effect(*child, factor);
}

} // namespace player
