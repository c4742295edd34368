/*
 * Runs one strike as a chain: on_start places the object and books START_RUN, that message sets
 * can_move, and update then moves the object and deals the damage on its first moving frame.
 * Vehicles are told in a single pass, while soldiers go to a routine that spreads their deaths
 * over time.
 */
#include "player/air_strike_movement.h"

#include "common/names.h"
#include "player/names.h"
#include "player/strike_counts.h"

namespace player {

void air_strike_movement::on_create() { strike_counts::air_strikes += 1; }

void air_strike_movement::on_start() {
  engine::World& world = game_object().world();
  // Booked before the player is looked up, so the object also goes when there is none and the run
  // never starts.
  world.destroy(game_object(), LIFETIME);
  engine::GameObject* player = world.find_with_tag(common::tags::PLAYER);
  if (!player) {
    engine::log_warning("Player not found");
    return;
  }
  player_trans = player;
  // Taken before look_at changes the rotation it depends on. The run covers 50 + 150 = 200 units,
  // about 1.7 s at SPEED.
  const engine::Vec3 v = transform().inverse_transform_direction(engine::Vec3::forward());
  const engine::Vec3 at = player->transform().position();
  start_pos = at - v * BEHIND_PLAYER;
  final_pos = at + v * PAST_PLAYER;
  transform().set_position(start_pos);
  transform().look_at(at);
  if (engine::GameObject* voices = world.find_with_tag(common::tags::INTERACTIVE_SOUND))
    voices->send_message(common::messages::PLAY_REQUEST_AIR_SUPPORT);
  invoke(messages::START_RUN.text(), WAIT_BEFORE_RUN);
}

void air_strike_movement::update() {
  if (!can_move || !player_trans) return;
  const engine::Vec3 here = transform().position();
  const engine::Vec3 to_end = final_pos - here;
  const float step = SPEED * engine::time().delta;
  // A step that would overshoot lands on final_pos, so a zero-length vector is never normalized.
  transform().set_position(to_end.length() <= step ? final_pos : here + to_end.normalized() * step);
  if (call_destruction) return;
  call_destruction = true;
  destroy_enemies();
}

void air_strike_movement::destroy_enemies() {
  engine::World& world = game_object().world();
  for (engine::GameObject* vehicle : world.find_all_with_tag(common::tags::ENEMY))
    vehicle->send_message(common::messages::DAMAGE_IS, VEHICLE_DAMAGE);
  // The soldiers there now; one that comes later is not part of this strike.
  std::vector<engine::ObjectRef> soldiers;
  for (engine::GameObject* soldier : world.find_all_with_tag(common::tags::ENEMY_SOLDIER)) soldiers.emplace_back(soldier);
  start_routine(kill_soldiers(std::move(soldiers)));
}

// Takes the list by value because the routine outlives its caller. A soldier already gone is
// skipped, but its interval still passes.
engine::Routine air_strike_movement::kill_soldiers(std::vector<engine::ObjectRef> soldiers) {
  for (const engine::ObjectRef& ref : soldiers) {
    if (engine::GameObject* soldier = ref.get()) soldier->send_message(common::messages::DIE_WITH_AIR_STRIKE);
    co_await engine::seconds(SOLDIER_INTERVAL);
  }
}

void air_strike_movement::describe(engine::TypeBuilder<air_strike_movement>& t) {
  t.name("air_strike_movement");
  t.message<&air_strike_movement::start_run>(messages::START_RUN);
}

} // namespace player
