/*
 * Gathers the figures of a match from the world and from static counters, writes them as one line
 * of JSON, and can start the match. The object tagged INGAMEGUI carries both the display, which
 * knows whether the match ended and was won, and the session manager, which knows why. Reading a
 * match before its end leaves the result and cause at their defaults, so an unfinished match reads
 * as a timeout.
 */
#include "app/match_report.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "common/names.h"
#include "enemies/enemy_projectiles.h"
#include "player/Gun.h"
#include "player/player_damage_controller.h"
#include "player/strike_counts.h"
#include "session/GameManager.h"
#include "session/enemy_kind.h"
#include "session/game_starter.h"
#include "ui/InGameGUI.h"

namespace app {
namespace {

// Null both when no object carries the tag and when that object has no display, so callers test
// one pointer.
const ui::InGameGUI* display(const engine::World& world) {
  engine::GameObject* hud = world.find_with_tag(common::tags::INGAMEGUI);
  return hud ? hud->get_component<ui::InGameGUI>() : nullptr;
}

const session::GameManager* session_of(const engine::World& world) {
  engine::GameObject* hud = world.find_with_tag(common::tags::INGAMEGUI);
  return hud ? hud->get_component<session::GameManager>() : nullptr;
}

} // namespace

bool match_ended(const engine::World& world) {
  const ui::InGameGUI* gui = display(world);
  return gui && gui->is_game_ended;
}

MatchReport read_match(const engine::World& world) {
  MatchReport r;
  r.level = session::GameManager::level_no;
  if (match_ended(world)) {
    r.result = display(world)->game_status ? "won" : "lost";
    if (const session::GameManager* manager = session_of(world); manager && manager->end_cause != session::EndCause::None)
      r.cause = session::end_cause_text(manager->end_cause);
  }
  if (engine::GameObject* rig = world.find_with_tag(common::tags::PLAYER))
    if (const auto* health = rig->get_component<player::player_damage_controller>()) r.player_health = health->health_left();
  // Frames and time are the world's running totals; MenuPlayer::report_of subtracts the values at
  // which its match began.
  r.frames = static_cast<long>(world.time().frame_count);
  r.game_seconds = world.time().time;
  // These counters are static, shared by the whole program rather than held by the world passed
  // in.
  r.soldiers_killed = session::GameManager::soldier_killed;
  r.shots_fired = player::Gun::shots_fired_total;
  r.heli_destroyed = session::GameManager::heli_destroyed;
  r.humvee_destroyed = session::GameManager::humvee_destroyed;
  r.boats_destroyed = session::GameManager::tank_destroyed;
  r.golden_bullets = player::strike_counts::golden_bullets;
  r.rockets_fired = player::strike_counts::rockets_fired;
  r.air_strikes = player::strike_counts::air_strikes;
  r.head_shots = player::Gun::head_shot_count;
  if (const ui::InGameGUI* gui = display(world); gui && gui->is_game_ended && gui->game_status) r.coins = gui->total_coins;
  if (engine::GameObject* rig = world.find_with_tag(common::tags::PLAYER))
    if (const auto* health = rig->get_component<player::player_damage_controller>()) {
      // The cast drops any fraction, so 12.7 becomes 12.
      r.damage_taken = static_cast<int>(health->damage_taken);
      // Rounded up: any damage at all after the decision shows.
      r.damage_after_end = static_cast<int>(std::ceil(health->damage_after_end));
    }
  r.enemy_shots_in_kill_camera = enemies::enemy_shot_counts::in_kill_camera;
  r.spawned = session::enemy_kind::spawned();
  return r;
}

bool press_start(engine::World& world) {
  auto starters = world.find_objects_of_type<session::game_starter>();
  if (starters.empty()) {
    engine::log_error("the scene has no game_starter to start");
    return false;
  }
  starters.front()->start_the_game();
  return true;
}

std::string to_json(const MatchReport& r) {
  // The ordered type keeps the keys as they are assigned, so the lines below fix their order in
  // the output.
  nlohmann::ordered_json j;
  j["level"] = r.level;
  j["result"] = r.result;
  j["cause"] = r.cause;
  j["frames"] = r.frames;
  // Rounds to thousandths: 12.3456 becomes 12345.6, then 12346, then 12.346.
  j["game_seconds"] = std::round(r.game_seconds * 1000) / 1000;
  j["soldiers_killed"] = r.soldiers_killed;
  j["shots_fired"] = r.shots_fired;
  j["heli_destroyed"] = r.heli_destroyed;
  j["humvee_destroyed"] = r.humvee_destroyed;
  j["boats_destroyed"] = r.boats_destroyed;
  j["golden_bullets"] = r.golden_bullets;
  j["rockets_fired"] = r.rockets_fired;
  j["air_strikes"] = r.air_strikes;
  j["head_shots"] = r.head_shots;
  j["player_health"] = r.player_health;
  j["coins"] = r.coins;
  j["damage_taken"] = r.damage_taken;
  j["damage_after_end"] = r.damage_after_end;
  j["enemy_shots_in_kill_camera"] = r.enemy_shots_in_kill_camera;
  j["spawned"] = r.spawned;
  j["wall_ms"] = std::round(r.wall_ms * 10) / 10;
  // Without an indent argument dump puts in no line breaks, which keeps the report to one line.
  return j.dump();
}

} // namespace app
