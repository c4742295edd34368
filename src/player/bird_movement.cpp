#include "player/bird_movement.h"

#include <string>

#include "common/names.h"
#include "player/golden_effect_controller.h"
#include "player/names.h"
#include "player/speed_giver.h"
#include "common/match_state.h"

namespace player {

namespace {

// Every waypoint under the container, depth first, the container itself first. Switched-off
// points are left out, so a designer can take a point off the path in the scene.
void collect(engine::GameObject& o, std::vector<engine::ObjectRef>& out) {
  if (!o.active_in_hierarchy()) return;
  out.push_back(&o);
  for (engine::GameObject* child : o.children()) collect(*child, out);
}

} // namespace

void route_carrier::on_start() {
  // Only the carrier the level runs has a first frame, so only its own view model shows.
  if (engine::GameObject* model = view_model.get()) model->set_active(true);
  engine::World& world = game_object().world();
  engine::GameObject* container = world.find_with_tag(container_tag_);
  if (!container) {
    // Both carriers log these words, whichever container they look for.
    engine::log_warning("heli_wandering_pos Container Could not found");
    return;
  }
  way_points.clear();
  collect(*container, way_points);
  if (way_points.size() < 2) {
    engine::log_error("the waypoint container " + container->name() + " holds no waypoints; the carrier stays");
    return;
  }
  next_pt();
}

void route_carrier::next_pt() {
  const int count = static_cast<int>(way_points.size());
  if (count < 2) return;
  // Entry 0 is the container: the points run 1, 2, ..., last, 1, ... A point destroyed since the
  // path was read is passed over.
  engine::GameObject* point = nullptr;
  for (int tries = 1; tries < count && !point; ++tries) {
    rand_pt += 1;
    if (rand_pt >= count) rand_pt = 1;
    point = way_points[static_cast<size_t>(rand_pt)].get();
  }
  if (!point) {
    engine::log_error("every waypoint of the carrier's path is gone; the carrier stops");
    is_moving = false;
    return;
  }
  current_pt = rand_pt;
  current_target = point->transform().position();
  is_moving = true;

  engine::GameObject* env = game_object().world().find_with_tag(common::tags::ENV);
  if (!env) {
    engine::log_error("Bird_Movement_1 ::: Not able to get env");
    return;
  }
  // Both carriers bring on the environment's next wave object at every new point: a boat that
  // showed none would leave its river's own soldiers, drops and rockets out of play.
  env->send_message(common::messages::SHOW_ENEMY);

  const speed_giver* g = point->get_component<speed_giver>();
  if (!g) {
    // An unmarked point is an ordinary one: it must not inherit an alarm or a fail from the last.
    engine::log_error("waypoint " + point->name() + " has no speed_giver; the carrier keeps its speed");
    slow_speed = can_alert_local = can_fail_level_local = false;
    return;
  }
  slow_speed = g->interjection_point;
  if (slow_speed && increase_speed_bool) {
    // The interjection point ends the speed-up and brings on the next wave object.
    env->send_message(common::messages::SHOW_ENEMY);
    slow_speed = false;
    increase_speed_bool = false;
    chasing_speed = g->speed;
  } else if (!increase_speed_bool) {
    chasing_speed = g->speed;
  }
  can_alert_local = g->can_alert;
  can_fail_level_local = g->can_fail_level;
}

void route_carrier::increase_speed() {
  increase_speed_bool = true;
  chasing_speed = SPED_UP_SPEED;
}

engine::Vec3 route_carrier::velocity() const {
  const bool flying = enabled() && is_moving && !common::kill_camera_running() && !common::match_state::is_tut_running;
  return flying ? transform().forward() * chasing_speed : engine::Vec3::zero();
}

void route_carrier::update() {
  if (common::kill_camera_running() || common::match_state::is_tut_running || !is_moving) return;
  const float dt = engine::time().delta;
  engine::Transform& t = transform();

  // The carrier flies on its heading and keeps turning towards the point, so it comes round in a
  // curve rather than snapping onto the line.
  const engine::Vec3 to_target = current_target - t.position();
  if (to_target.length_squared() > 0)
    t.set_rotation(engine::slerp(t.rotation(), engine::Quat::look_rotation(to_target), dt * damping));
  t.set_position(t.position() + t.forward() * (chasing_speed * dt));

  if (frame_counter >= ARRIVAL_TEST_EVERY - 1) {
    frame_counter = 0;
    if (engine::distance(t.position(), current_target) < ARRIVAL_DISTANCE) arrive();
  } else {
    ++frame_counter;
    // Standing exactly on the point is an arrival on any frame, with all that the point means.
    if (t.position() == current_target) arrive();
  }
}

void route_carrier::arrive() {
  is_moving = false;
  engine::World& world = game_object().world();
  if (can_fail_level_local)
    if (engine::GameObject* gui = world.find_with_tag(common::tags::INGAMEGUI))
      gui->send_message(common::messages::GAME_LOST_CALLED);
  if (can_alert_local)
    for (engine::GameObject* soldier : world.find_all_with_tag(common::tags::ENEMY_SOLDIER))
      soldier->send_message(common::messages::START_ACTION);
  next_pt();
}

bird_movement_1::bird_movement_1() : route_carrier(common::tags::HELI_WANDERING_POS) {}

void bird_movement_1::describe(engine::TypeBuilder<bird_movement_1>& t) {
  t.name("bird_movement_1");
  describe_route(t);
}

bird_movement_Boat::bird_movement_Boat() : route_carrier(common::tags::BOAT_WANDERING_POS) {}

void bird_movement_Boat::describe(engine::TypeBuilder<bird_movement_Boat>& t) {
  t.name("bird_movement_Boat");
  describe_route(t);
}

} // namespace player
