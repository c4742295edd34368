/*
 * Eases positions and turns by amounts worked out per frame, and finds level objects by tag at
 * each call, keeping nothing between calls. A missing waypoint holder, wreck template or sound
 * player makes its helper do nothing or return an empty list. Only spin_node holds state: on
 * creation it finds the model on its object or above and puts a rotate on the named node.
 */
#include "enemies/vehicle_parts.h"

#include <cmath>

#include "common/level_data.h"
#include "common/names.h"
#include "engine/models/models.h"
#include "player/effect_copy.h"

namespace enemies {

namespace {
constexpr float EFFECT_SECONDS = 6; // for an effect that does not clear itself away
} // namespace

// Each frame leaves 1 - share of the way to go, and these remainders multiply over dt * 60 frames.
// A share of 0.1 over 1/30 s leaves 0.9 * 0.9 = 0.81, so the result is 0.19.
float per_frame_share(float share_at_60, float dt) {
  if (share_at_60 >= 1) return 1;
  return 1 - std::pow(1 - share_at_60, dt * 60);
}

engine::Vec3 move_toward(engine::Vec3 from, engine::Vec3 to, float step) {
  const engine::Vec3 d = to - from;
  const float length = d.length();
  // The zero test matters when `step` is negative: it keeps the division below from dividing by 0.
  if (length <= step || length == 0) return to;
  return from + d * (step / length);
}

void turn_toward(engine::Transform& t, engine::Vec3 point, float share) {
  const engine::Vec3 to = point - t.position();
  // A zero vector has no direction to look along.
  if (to.length_squared() == 0) return;
  t.set_rotation(engine::slerp(t.rotation(), engine::Quat::look_rotation(to), share));
}

std::vector<engine::ObjectRef> waypoint_group(const engine::World& world, engine::Name tag) {
  engine::GameObject* holder = world.find_with_tag(tag);
  auto* group = holder ? holder->get_component<common::class_of_trans>() : nullptr;
  return group ? group->trasn : std::vector<engine::ObjectRef>{};
}

void leave_effect(engine::World& world, const engine::TemplateRef& effect, engine::Vec3 at) {
  player::leave_effect(world, effect, at, engine::Quat::identity(), EFFECT_SECONDS);
}

void leave_wreck(engine::World& world, const engine::TemplateRef& wreck, engine::Vec3 at, engine::Quat facing) {
  if (wreck) world.instantiate(wreck, at, facing);
}

void tell_sound_player(engine::Name message, const engine::GameObject& from) {
  if (engine::GameObject* sound = from.world().find_with_tag(common::tags::INTERACTIVE_SOUND))
    sound->send_message(message, &from);
}

void spin_node::on_create() {
  auto* model = game_object().get_component_in_parent<engine::Model>();
  engine::GameObject* part = model ? model->node(node) : nullptr;
  if (!part) {
    engine::log_warning("spin_node on " + game_object().name() + ": no model node \"" + node + "\"");
    return;
  }
  // A copy of a built vehicle already has its spinner: the copy re-pointed it.
  if (spinner) return;
  auto* r = part->add_component<player::rotate>();
  r->rotate_along = rotate_along;
  r->speed = speed;
  // The check above reads this, so a second on_create adds no second rotate.
  spinner = r;
}

void spin_node::describe(engine::TypeBuilder<spin_node>& t) {
  t.name("spin_node");
  t.field<&spin_node::node>("node", "model node to spin");
  t.field<&spin_node::rotate_along>("rotate_along", "as rotate: y, z (per frame), x, -x, -z (per second)");
  t.field<&spin_node::speed>("speed", "degrees");
  t.field<&spin_node::spinner>("spinner", "made on creation; leave empty");
}

} // namespace enemies
