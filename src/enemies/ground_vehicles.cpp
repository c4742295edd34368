#include "enemies/ground_vehicles.h"

#include <algorithm>

#include "common/names.h"
#include "enemies/vehicle_names.h"
#include "enemies/vehicle_parts.h"
#include "session/GameManager.h"

namespace enemies {

namespace {
constexpr float AGENT_SPEED_MIN = 7, AGENT_SPEED_MAX = 9;
constexpr int STOPPING_MIN = 5, STOPPING_MAX = 14; // both ends possible
} // namespace

// --- humvee_controller -------------------------------------------------------------------------

void humvee_controller::on_start() {
  is_destroyed = false;
  start_pos_script = waypoint_group(common::tags::HUMVEE_SPAWN_POS);
  end_pos_script = waypoint_group(common::tags::HUMVEE_END_POS);
  agent = game_object().get_component<engine::NavAgent>();
  const int size = static_cast<int>(end_pos_script.size());
  if (my_pos_id < 0 || my_pos_id >= size) my_pos_id = engine::random().range(0, size);
  engine::NavAgent* a = agent.get();
  engine::GameObject* end = my_pos_id < size ? end_pos_script[my_pos_id].get() : nullptr;
  if (!a || !end) {
    engine::log_error("humvee " + game_object().name() + " has no agent or no end point to drive to");
    return;
  }
  target_point = end->transform().position();
  a->set_destination(target_point);
  a->speed = engine::random().range(AGENT_SPEED_MIN, AGENT_SPEED_MAX);
  is_moving = true;
  stopping_distance = static_cast<float>(engine::random().range(STOPPING_MIN, STOPPING_MAX + 1));
}

void humvee_controller::update() {
  if (!is_moving || ++counter_ < ARRIVAL_TEST_EVERY) return;
  counter_ = 0;
  if (engine::distance(transform().position(), target_point) > stopping_distance) return;
  if (engine::NavAgent* a = agent.get()) a->stop();
  is_moving = false;
  if (engine::GameObject* gun = weapon.get()) gun->send_message(common::messages::START_FIRING);
}

void humvee_controller::damage(int amount) {
  if (is_destroyed) return;
  total_health -= amount;
  if (total_health >= 0) return;
  is_destroyed = true;
  session::GameManager::humvee_destroyed += 1;
  const engine::Transform& t = transform();
  leave_wreck(destroyed_car, t.position(), engine::Quat::euler(t.local_euler_angles()));
  leave_effect(air_strike_explosion, t.position());
  game_object().world().destroy(game_object());
}

void humvee_controller::explode() {
  if (is_destroyed) return;
  is_destroyed = true;
  session::GameManager::humvee_destroyed += 1;
  const engine::Transform& t = transform();
  leave_wreck(destroyed_car, t.position(), engine::Quat::euler(t.local_euler_angles()));
  game_object().world().destroy(game_object());
}

void humvee_controller::describe(engine::TypeBuilder<humvee_controller>& t) {
  t.name("humvee_controller");
  t.field<&humvee_controller::total_health>("total_health");
  t.field<&humvee_controller::my_pos_id>("my_pos_id", "end point; -1 draws one");
  t.field<&humvee_controller::weapon>("weapon", "gun mount, may be empty");
  t.field<&humvee_controller::destroyed_car>("destroyed_car", "wreck template");
  t.field<&humvee_controller::air_strike_explosion>("air_strike_explosion", "explosion template");
  t.message<&humvee_controller::set_spawn_id>(common::messages::SET_SPAWN_ID);
  t.message<&humvee_controller::damage>(messages::DAMAGE);
  t.message<&humvee_controller::explode>(common::messages::EXPLODE);
}

// --- moving_car_script -------------------------------------------------------------------------

void moving_car_script::on_start() {
  if (i >= 0 && i < static_cast<int>(position.size())) target_transform = position[i];
}

void moving_car_script::update() {
  if (stop_for_seconds) return;
  engine::GameObject* target = target_transform.get();
  if (!target) return;
  const engine::Vec3 goal = target->transform().position();
  if (goal != transform().position()) transform().look_at(goal);
  if (++counter < ARRIVAL_TEST_EVERY) return;
  counter = 0;
  if (engine::distance(transform().position(), goal) < ARRIVAL_DISTANCE) {
    stop_for_seconds = true;
    routine_ = start_routine(next_point());
  }
}

engine::Routine moving_car_script::next_point() {
  co_await engine::next_frame();
  if (!position.empty() && target_transform == position[i]) {
    i += 1;
    if (i >= static_cast<int>(position.size())) {
      // The route is driven back from its end, which counts as its first point again.
      i = 0;
      std::reverse(position.begin(), position.end());
    }
    target_transform = position[i];
  }
  stop_for_seconds = false;
}

void moving_car_script::on_destroy() { stop_routine(routine_); }

void moving_car_script::describe(engine::TypeBuilder<moving_car_script>& t) {
  t.name("moving_car_script");
  t.field<&moving_car_script::position>("position", "route points, driven there and back");
  t.field<&moving_car_script::i>("i", "route point to start with");
}

// --- car_drive ---------------------------------------------------------------------------------

void car_drive::update() { transform().translate(engine::Vec3::forward() * (speed * engine::time().delta)); }

void car_drive::describe(engine::TypeBuilder<car_drive>& t) {
  t.name("car_drive");
  t.field<&car_drive::speed>("speed", "units/s");
}

} // namespace enemies
