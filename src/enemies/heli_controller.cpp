/*
 * Flies the attack helicopter to its hover point and keeps it aimed at the player, and holds three
 * simpler movers. The attack helicopter has two phases: fly() runs until arrival, then
 * face_player() takes over and gives the gun mount a single order to fire. Hits arrive as
 * messages, and is_destroyed keeps one loss from being counted twice. The hopping mover alternates
 * between update(), which travels, and a routine, which pauses and draws the next point. It and
 * the route-joining mover flatten their container with collect(), whose order decides which index
 * they may use.
 */
#include "enemies/heli_controller.h"

#include <cmath>

#include "common/match_state.h"
#include "common/names.h"
#include "enemies/vehicle_names.h"
#include "enemies/vehicle_parts.h"
#include "player/bird_movement.h"
#include "player/golden_effect_controller.h"
#include "player/names.h"
#include "session/GameManager.h"

namespace enemies {

namespace {
constexpr float TURN_IN_FLIGHT = 0.03f;   // share of the turn toward the hover point, per 60th of a second
constexpr float TURN_TO_PLAYER = 0.06f;   // share of the turn toward the player, per 60th of a second

// Every object under `o`, depth first, `o` itself first.
void collect(engine::GameObject& o, std::vector<engine::ObjectRef>& out) {
  // The root must come first: heli_moving draws from index 1 up and heli_movement heads for index
  // 1, so both skip the container itself.
  out.push_back(&o);
  for (engine::GameObject* child : o.children()) collect(*child, out);
}

engine::GameObject* player_object(const engine::World& world) { return world.find_with_tag(common::tags::PLAYER); }
} // namespace

// --- heli_controller ---------------------------------------------------------------------------

void heli_controller::on_start() {
  if (engine::GameObject* p = player_object(game_object().world())) player = p;
  const std::vector<engine::ObjectRef> points = waypoint_group(game_object().world(), common::tags::HELI_DEST_POS);
  const int size = static_cast<int>(points.size());
  // An id outside the group, such as the default -1, is replaced by a random one. With 5 points,
  // ids 0 to 4 are kept and 5 is drawn again.
  if (my_pos_id < 0 || my_pos_id >= size) my_pos_id = engine::random().range(0, size);
  // In an empty group no index is valid, so temp_target is left alone.
  if (my_pos_id < size) temp_target = points[my_pos_id];
  flying = true;
  total_health = FULL_HEALTH;
}

void heli_controller::update() {
  // Everything holds still while the kill camera rides the golden bullet.
  if (is_destroyed || common::kill_camera_running()) return;
  if (flying) fly();
  else if (need_rotation) face_player();
}

void heli_controller::fly() {
  engine::GameObject* target = temp_target.get();
  if (!target) return; // a level without hover points: it waits where it came in
  engine::Transform& t = transform();
  const float dt = engine::time().delta;
  const engine::Vec3 goal = target->transform().position();
  turn_toward(t, goal, per_frame_share(TURN_IN_FLIGHT, dt));
  // It moves along its own nose, not straight at the goal, so the path curves while the turn
  // catches up. At speed 20 and 60 frames a second, a step is about 0.33 units.
  t.set_position(t.position() + t.forward() * (static_cast<float>(speed) * dt));
  need_rotation = true;
  ++counter;
  // The counter must exceed 6, so the seventh flown frame is the first that can end the flight.
  // Nothing here sets flying again, so the hover is final.
  if (counter > FRAMES_BEFORE_ARRIVAL && engine::distance(t.position(), goal) < ARRIVAL_DISTANCE) flying = false;
}

void heli_controller::face_player() {
  engine::GameObject* p = player.get();
  if (!p) return;
  engine::Transform& t = transform();
  const engine::Vec3 at = p->transform().position();
  turn_toward(t, at, per_frame_share(TURN_TO_PLAYER, engine::time().delta));
  // The helicopter keeps its nose on the player for as long as it hovers (the player's carrier
  // moves); the gun mount is told once, the first time the nose comes round onto the player.
  const engine::Vec3 to_player = (at - t.position()).normalized();
  // The dot product of two unit vectors is the cosine of the angle between them, and it grows as
  // the angle shrinks. 5 degrees gives about 0.996, so 0.999 passes and 0.98 does not. The flag is
  // set even when there is no gun mount.
  if (!told_to_fire_ && engine::dot(to_player, t.forward()) >= std::cos(FACING_ANGLE * engine::DEG_TO_RAD)) {
    told_to_fire_ = true;
    if (engine::GameObject* gun = weapon.get()) gun->send_message(common::messages::START_FIRING);
  }
}

// Callers test is_destroyed first, so a second hit that arrives before the object is gone adds
// nothing to the count.
void heli_controller::count_destruction() {
  is_destroyed = true;
  session::GameManager::heli_destroyed += 1;
}

void heli_controller::damage_is(int damage) {
  if (is_destroyed) return;
  total_health -= damage;
  // Health of exactly 0 still flies: after 2000 points of damage it is up, and one more point
  // brings it down.
  if (total_health >= 0) return;
  count_destruction();
  const engine::Transform& t = transform();
  leave_effect(game_object().world(), air_strike_explosion, t.position());
  tell_sound_player(common::messages::BARREL_SHOT_SOUND, game_object());
  leave_wreck(game_object().world(), Destroyed_Heli_Prefab, t.position(), t.rotation());
  // Destruction comes last because the explosion, the sound and the wreck all use this object or
  // its transform.
  game_object().world().destroy(game_object());
}

void heli_controller::explode() {
  if (is_destroyed) return;
  count_destruction();
  game_object().world().destroy(game_object());
}

void heli_controller::describe(engine::TypeBuilder<heli_controller>& t) {
  t.name("heli_controller");
  t.field<&heli_controller::speed>("speed", "units/s");
  t.field<&heli_controller::my_pos_id>("my_pos_id", "hover point; -1 draws one");
  t.field<&heli_controller::weapon>("weapon", "gun mount with enemy_weapon_controller");
  t.field<&heli_controller::Destroyed_Heli_Prefab>("Destroyed_Heli_Prefab", "wreck template");
  t.field<&heli_controller::air_strike_explosion>("air_strike_explosion", "explosion template");
  t.message<&heli_controller::my_spawn_id>(common::messages::MY_SPAWN_ID);
  t.message<&heli_controller::damage_is>(common::messages::DAMAGE_IS);
  t.message<&heli_controller::explode>(common::messages::EXPLODE);
  // The handler's body is empty, so this message changes nothing; the order to fire comes from
  // face_player().
  t.message<&heli_controller::SendMessageForFiring>(messages::SEND_MESSAGE_FOR_FIRING);
}

// --- heli_moving -------------------------------------------------------------------------------

void heli_moving::on_start() {
  engine::World& world = game_object().world();
  if (engine::GameObject* p = player_object(game_object().world())) player = p;
  way_points.clear();
  if (engine::GameObject* container = world.find_with_tag(common::tags::HELI_MOVING_CONTAINER)) collect(*container, way_points);
  else engine::log_warning("Heli Container Could not found");
  if (!way_points.empty()) start_routine(next_point());
}

engine::Routine heli_moving::next_point() {
  co_await engine::seconds(PAUSE_SECONDS);
  const int count = static_cast<int>(way_points.size());
  // Entry 0 is the container itself; it is taken only when there is no other point. A container
  // with one point besides itself offers nothing new after the first hop, so the helicopter stays.
  if (count <= 2 && current_pt >= 0) co_return;
  int pick = current_pt;
  // The first call enters with current_pt at -1, so at least one draw is made. Later, with count 4
  // and current_pt 2, a drawn 2 is rejected and the loop draws again. The early return above keeps
  // it from spinning forever when only one point exists.
  while (pick == current_pt) {
    pick = engine::random().range(1, count);
    // With the container alone, count is 1 and the draw from 1 is out of range, so it falls back
    // to entry 0.
    if (pick >= count) pick = 0;
  }
  current_pt = pick;
  if (engine::GameObject* point = way_points[pick].get()) {
    // The position is taken once per hop, so a point that moves afterwards is not followed.
    current_target = point->transform().position();
    is_moving = true;
  }
}

void heli_moving::update() {
  if (!is_moving) return;
  engine::Transform& t = transform();
  const float dt = engine::time().delta;
  // The clamp keeps a long frame from turning past the player. At 0.9 per second, a frame of 1/60
  // second takes a share of 0.015.
  if (engine::GameObject* p = player.get()) turn_toward(t, p->transform().position(), engine::clamp01(dt * damping));
  t.set_position(move_toward(t.position(), current_target, speed * dt));
  // Being within 3.3 units counts only on every fifth frame; on the frames between, only an exact
  // landing does.
  if (++frame_counter >= ARRIVAL_TEST_EVERY) {
    frame_counter = 0;
    if (engine::distance(t.position(), current_target) < ARRIVAL_DISTANCE) arrive();
  } else if (t.position() == current_target) {
    arrive();
  }
}

void heli_moving::arrive() {
  // Cleared before the routine starts, so update() stays idle during the pause and cannot start a
  // second routine.
  is_moving = false;
  start_routine(next_point());
}

void heli_moving::describe(engine::TypeBuilder<heli_moving>& t) {
  t.name("heli_moving");
  t.field<&heli_moving::speed>("speed", "units/s");
  t.field<&heli_moving::damping>("damping", "turn toward the player, share per second");
}

// --- heli_movement -----------------------------------------------------------------------------

void heli_movement::on_start() {
  if (engine::GameObject* route = game_object().world().find_with_tag(player::tags::HELI_WANDERING_POS)) {
    // The level's route replaces the preset points entirely; otherwise index 1 would not be the
    // first point under the route object.
    way_points.clear();
    collect(*route, way_points);
  }
  if (way_points.size() > 1) target_transform = way_points[1];
  // The nose is set once here; update() only shifts the position.
  if (engine::GameObject* target = target_transform.get()) transform().look_at(target->transform());
}

void heli_movement::update() {
  engine::GameObject* target = target_transform.get();
  if (!target) return;
  engine::Transform& t = transform();
  const engine::Vec3 goal = target->transform().position();
  t.set_position(move_toward(t.position(), goal, speed * engine::time().delta));
  if (++counter < ARRIVAL_TEST_EVERY) return;
  counter = 0;
  if (engine::distance(t.position(), goal) >= ARRIVAL_DISTANCE) return;
  // The route mover is switched on before this one switches itself off, so the two do not go on
  // moving the same object together.
  if (auto* route = game_object().get_component<player::bird_movement_1>()) route->set_enabled(true);
  set_enabled(false);
}

void heli_movement::describe(engine::TypeBuilder<heli_movement>& t) {
  t.name("heli_movement");
  t.field<&heli_movement::speed>("speed", "units/s");
  t.field<&heli_movement::way_points>("way_points", "route used when the level has none");
}

// --- heli_to_look ------------------------------------------------------------------------------

void heli_to_look::on_start() {
  // A marker in the level overrides start_pos; without one, a reference that is already set is
  // used.
  if (engine::GameObject* marker = game_object().world().find_with_tag(common::tags::LOOKINGPOS)) start_pos = marker;
  if (engine::GameObject* marker = start_pos.get()) transform().set_rotation(marker->transform().rotation());
}

void heli_to_look::describe(engine::TypeBuilder<heli_to_look>& t) { t.name("heli_to_look"); }

} // namespace enemies
