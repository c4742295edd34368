/*
 * Drives the enemy's ground vehicles and handles their destruction. Humvee_Mover moves itself
 * straight between paired start and end points, holding its gun's fire on the way, while
 * humvee_controller leaves the driving to a navigation agent and tells its gun to start when it
 * stops. Both count a destroyed humvee once, guarded by is_destroyed. For plain cars,
 * moving_car_script only turns the car toward its next route point, and car_drive supplies forward
 * motion.
 */
#include "enemies/ground_vehicles.h"

#include <algorithm>
#include <cmath>

#include "common/match_state.h"
#include "common/names.h"
#include "enemies/enemy_weapon_controller.h"
#include "enemies/names.h"
#include "enemies/vehicle_names.h"
#include "enemies/vehicle_parts.h"
#include "player/golden_effect_controller.h"
#include "session/GameManager.h"

namespace enemies {

namespace {
constexpr float AGENT_SPEED_MIN = 7, AGENT_SPEED_MAX = 9;
constexpr int STOPPING_MIN = 5, STOPPING_MAX = 14; // both ends possible
} // namespace

// --- Humvee_Mover ------------------------------------------------------------------------------

void Humvee_Mover::find_groups() {
  if (start_pos.empty()) start_pos = waypoint_group(game_object().world(), common::tags::HUMVEE_SPAWN_POS);
  if (end_pos.empty()) end_pos = waypoint_group(game_object().world(), common::tags::HUMVEE_END_POS);
}

// One id picks the same index in both groups, so a humvee shuttles between its own pair of points.
// A bad id is logged and leaves nextposition as it was; if that is empty, update does nothing.
void Humvee_Mover::set_spawn_id(int id) {
  my_pos_id = id;
  is_forward = true;
  find_groups();
  if (id >= 0 && id < static_cast<int>(end_pos.size())) nextposition = end_pos[id];
  else engine::log_error("humvee " + game_object().name() + " has no end point " + std::to_string(id));
  canProceed = true;
}

void Humvee_Mover::on_start() {
  // Speed and health are set here, over any value they held before.
  speed = DRIVING_SPEED;
  total_health = FULL_HEALTH;
  find_groups();
  if (engine::GameObject* mount = weapon.get()) gun_ = mount->get_component<enemy_weapon_controller>();
  // A humvee built on a model has its wheels spun by its model's node spinners.
  if (tires.empty())
    for (spin_node* wheel : game_object().get_components<spin_node>()) tires.push_back(wheel->spinner);
}

// Writes can_fire directly because the gun's start_firing can only switch it on. It does nothing
// until on_start has found the gun.
void Humvee_Mover::allow_fire(bool allowed) {
  if (enemy_weapon_controller* gun = gun_.get()) gun->can_fire = allowed;
}

void Humvee_Mover::update() {
  if (!canProceed || is_destroyed || common::kill_camera_running()) return;
  engine::GameObject* next = nextposition.get();
  if (!next) return;
  // Repeated on every driving frame, since the gun's own range watch may set can_fire again when
  // the player comes near.
  allow_fire(false);
  engine::Transform& t = transform();
  const float dt = engine::time().delta;
  const engine::Vec3 goal = next->transform().position();
  t.set_position(move_toward(t.position(), goal, static_cast<float>(speed) * dt));
  turn_toward(t, goal, per_frame_share(TURN, dt));
  // Arrival is tested after the move, so the frame that comes within distance_check also stops the
  // wheels, frees the gun and ends the driving.
  if (engine::distance(t.position(), goal) >= distance_check) return;
  for (const auto& tire : tires)
    if (player::rotate* spinner = tire.get()) spinner->set_enabled(false);
  allow_fire(true);
  canProceed = false;
}

// The first call after set_spawn_id picks the start point, the next one the end point, and so on
// in turn. From a standstill the new goal is only stored here, as update stays idle until the
// delay has passed.
void Humvee_Mover::AssignPosition() {
  const std::vector<engine::ObjectRef>& group = is_forward ? start_pos : end_pos;
  if (my_pos_id >= 0 && my_pos_id < static_cast<int>(group.size())) nextposition = group[my_pos_id];
  is_forward = !is_forward;
  start_routine(drive_on_after(DRIVE_BACK_DELAY));
}

engine::Routine Humvee_Mover::drive_on_after(float seconds) {
  co_await engine::seconds(seconds);
  // The gun may fire through the whole wait and is silenced as the humvee sets off.
  allow_fire(false);
  canProceed = true;
}

void Humvee_Mover::damage_is(int damage) {
  if (is_destroyed) return;
  total_health -= damage;
  // Zero health still survives: with 10 left, a hit of 10 leaves the humvee standing and one of 11
  // destroys it.
  if (total_health >= 0) return;
  tell_sound_player(common::messages::BARREL_SHOT_SOUND, game_object());
  // Set before the object is destroyed, so a further hit or an explode message cannot count the
  // same humvee again.
  is_destroyed = true;
  session::GameManager::humvee_destroyed += 1;
  const engine::Transform& t = transform();
  // The wreck comes with the explosion: a humvee without one was built to vanish.
  if (air_strike_explosion) {
    leave_wreck(game_object().world(), Destroyed_Humvee, t.position(), t.rotation());
    leave_effect(game_object().world(), air_strike_explosion, t.position());
  }
  game_object().world().destroy(game_object());
}

// Destroys at once whatever the health, and leaves neither wreck nor explosion effect.
void Humvee_Mover::explode() {
  if (is_destroyed) return;
  is_destroyed = true;
  session::GameManager::humvee_destroyed += 1;
  game_object().world().destroy(game_object());
}

void Humvee_Mover::describe(engine::TypeBuilder<Humvee_Mover>& t) {
  t.name("Humvee_Mover");
  t.field<&Humvee_Mover::distance_check>("distance_check", "arrival distance, units");
  t.field<&Humvee_Mover::weapon>("weapon", "gun mount with enemy_weapon_controller");
  t.field<&Humvee_Mover::tires>("tires", "wheel spinners, stopped on arrival");
  t.field<&Humvee_Mover::air_strike_explosion>("air_strike_explosion", "explosion template");
  t.field<&Humvee_Mover::Destroyed_Humvee>("Destroyed_Humvee", "wreck template");
  t.message<&Humvee_Mover::set_spawn_id>(common::messages::SET_SPAWN_ID);
  t.message<&Humvee_Mover::damage_is>(common::messages::DAMAGE_IS);
  t.message<&Humvee_Mover::explode>(common::messages::EXPLODE);
  t.message<&Humvee_Mover::AssignPosition>(messages::ASSIGN_POSITION);
}

// --- humvee_controller -------------------------------------------------------------------------

void humvee_controller::on_start() {
  is_destroyed = false;
  start_pos_script = waypoint_group(game_object().world(), common::tags::HUMVEE_SPAWN_POS);
  end_pos_script = waypoint_group(game_object().world(), common::tags::HUMVEE_END_POS);
  agent = game_object().get_component<engine::NavAgent>();
  const int size = static_cast<int>(end_pos_script.size());
  // A valid id given beforehand is kept; any other is replaced by a random end point. The check
  // against size below also covers an empty group.
  if (my_pos_id < 0 || my_pos_id >= size) my_pos_id = engine::random().range(0, size);
  engine::NavAgent* a = agent.get();
  engine::GameObject* end = my_pos_id < size ? end_pos_script[my_pos_id].get() : nullptr;
  if (!a || !end) {
    engine::log_error("humvee " + game_object().name() + " has no agent or no end point to drive to");
    // Returning before is_moving is set means this humvee does not send START_FIRING to its gun.
    return;
  }
  target_point = end->transform().position();
  a->set_destination(target_point);
  a->speed = engine::random().range(AGENT_SPEED_MIN, AGENT_SPEED_MAX);
  is_moving = true;
  // The upper end is excluded, hence the + 1: whole distances from 5 to 14 can come up, so humvees
  // sharing an end point may halt at different distances from it.
  stopping_distance = static_cast<float>(engine::random().range(STOPPING_MIN, STOPPING_MAX + 1));
}

void humvee_controller::update() {
  // The counter advances only while driving, and the distance is measured once every
  // ARRIVAL_TEST_EVERY frames, so the humvee may roll a little past its stopping distance.
  if (!is_moving || ++counter_ < ARRIVAL_TEST_EVERY) return;
  counter_ = 0;
  if (engine::distance(transform().position(), target_point) > stopping_distance) return;
  if (engine::NavAgent* a = agent.get()) a->stop();
  // Clearing this makes the stop and the START_FIRING message happen once. Unlike Humvee_Mover,
  // nothing here holds the gun back on the way, so its range watch can open fire earlier.
  is_moving = false;
  if (engine::GameObject* gun = weapon.get()) gun->send_message(common::messages::START_FIRING);
}

void humvee_controller::damage(int amount) {
  if (is_destroyed) return;
  total_health -= amount;
  // Destruction needs health below zero, as with Humvee_Mover: exactly 0 survives.
  if (total_health >= 0) return;
  is_destroyed = true;
  session::GameManager::humvee_destroyed += 1;
  const engine::Transform& t = transform();
  leave_wreck(game_object().world(), destroyed_car, t.position(), engine::Quat::euler(t.local_euler_angles()));
  leave_effect(game_object().world(), air_strike_explosion, t.position());
  game_object().world().destroy(game_object());
}

// Skips health and leaves the wreck without the explosion effect that damage adds.
void humvee_controller::explode() {
  if (is_destroyed) return;
  is_destroyed = true;
  session::GameManager::humvee_destroyed += 1;
  const engine::Transform& t = transform();
  leave_wreck(game_object().world(), destroyed_car, t.position(), engine::Quat::euler(t.local_euler_angles()));
  game_object().world().destroy(game_object());
}

// Turns a DAMAGE_IS hit into the whole-number DAMAGE message that humvee_controller handles.
// Halves round away from zero, so 2.5 becomes 3, while 0.4 becomes 0 and takes no health.
void hits_as_damage::damage_is(float amount) {
  game_object().send_message(messages::DAMAGE, static_cast<int>(std::lround(amount)));
}

void hits_as_damage::describe(engine::TypeBuilder<hits_as_damage>& t) {
  t.name("hits_as_damage");
  t.message<&hits_as_damage::damage_is>(common::messages::DAMAGE_IS);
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
  // A starting index outside the route leaves the target empty, and update then does nothing.
  if (i >= 0 && i < static_cast<int>(position.size())) target_transform = position[i];
}

void moving_car_script::update() {
  if (stop_for_seconds) return;
  engine::GameObject* target = target_transform.get();
  if (!target) return;
  const engine::Vec3 goal = target->transform().position();
  // The car is turned on every frame, but not when it stands exactly on the goal, where there is
  // no direction to face.
  if (goal != transform().position()) transform().look_at(goal);
  if (++counter < ARRIVAL_TEST_EVERY) return;
  counter = 0;
  if (engine::distance(transform().position(), goal) < ARRIVAL_DISTANCE) {
    // Set before the routine starts, so update cannot start a second one while the next point is
    // being chosen.
    stop_for_seconds = true;
    routine_ = start_routine(next_point());
  }
}

engine::Routine moving_car_script::next_point() {
  co_await engine::next_frame();
  // The route advances only if the target is still its current point; a target set from elsewhere
  // is left alone. Unless the route is empty, i must be a valid index here.
  if (!position.empty() && target_transform == position[i]) {
    i += 1;
    if (i >= static_cast<int>(position.size())) {
      // The route is driven back from its end, which counts as its first point again.
      i = 0;
      // On a route A, B, C, arriving at C takes i from 2 to 3, so the list becomes C, B, A with i
      // at 0. C is the target once more, and the next arrival there leads on to B.
      std::reverse(position.begin(), position.end());
    }
    target_transform = position[i];
  }
  stop_for_seconds = false;
}

// Stops a pending next_point, which would otherwise resume and write to a destroyed component.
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
