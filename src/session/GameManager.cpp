#include "session/GameManager.h"

#include <algorithm>

#include "common/match_state.h"
#include "common/names.h"
#include "session/enemy_spawner.h"
#include "session/match_counters.h"

namespace session {

using common::tags::ENEMY;
using common::tags::ENEMY_SOLDIER;

namespace {

int quota(const std::vector<int>& per_level, int level, const char* list) {
  if (level < 0 || level >= static_cast<int>(per_level.size())) {
    engine::log_error(std::string("enemy_spawner.") + list + " has no entry for level " + std::to_string(level) +
                      "; the quota is 0");
    return 0;
  }
  return per_level[static_cast<size_t>(level)];
}

} // namespace

const char* end_cause_text(EndCause cause) {
  switch (cause) {
  case EndCause::None: return "";
  case EndCause::PlayerDead: return "player_dead";
  case EndCause::FailPoint: return "fail_point";
  case EndCause::Cleared: return "cleared";
  }
  return "";
}

void GameManager::on_start() {
  reset_match_counters();
  is_game_end = false;
  common::match_state::is_game_end = false;
  read_quota();
}

void GameManager::read_quota() {
  // The level number is `game_starter`'s to decide, during the scene's creation; the quota is read
  // after it, on the first frame, so it is always the quota of the level that was built.
  engine::GameObject* spawner_object = game_object().world().find_with_tag(common::tags::ENEMY_SPAWNER);
  enemy_spawner* spawner = spawner_object ? spawner_object->get_component<enemy_spawner>() : nullptr;
  if (!spawner) {
    engine::log_error("no enemy_spawner in the scene: the level has no vehicle quota");
    return;
  }
  spawner_ = spawner;
  max_humvee = quota(spawner->number_of_humvees, level_no, "number_of_humvees");
  max_heli = quota(spawner->number_of_helis, level_no, "number_of_helis");
}

void GameManager::update() {
  // Once an end has been called the match is decided: a later win must not rewrite the result
  // that the display is about to be told.
  if (is_game_end || game_end_called || !waves_completed) return;
  if (++counter < 6) return;
  counter = 0;
  const engine::World& world = game_object().world();
  if (world.count_with_tag(ENEMY_SOLDIER) + world.count_with_tag(ENEMY) > 0) return;
  // The quota counts the vehicles the spawner has brought: one it never brings (a level of no
  // waves, no template, no spawn point) leaves the field clear, and a cleared field wins.
  const enemy_spawner* spawner = spawner_.get();
  const int humvees = spawner ? std::min(max_humvee, spawner->humvees_brought) : max_humvee;
  const int helis = spawner ? std::min(max_heli, spawner->helis_brought) : max_heli;
  if (humvee_destroyed >= humvees && heli_destroyed >= helis) {
    is_game_end = true;
    decide(EndCause::Cleared, true);
  }
}

void GameManager::player_dead() { decide(EndCause::PlayerDead, false); }

void GameManager::game_lost_called() { decide(EndCause::FailPoint, false); }

void GameManager::decide(EndCause cause, bool won) {
  // The first decision stands: a death in the moments after a win leaves it a win.
  if (game_end_called) return;
  end_cause = cause;
  is_game_status = won;
  call_game_end();
}

void GameManager::call_game_end() {
  // The first request decides the match; a loss after a win, or a win after a loss, changes nothing.
  if (game_end_called) return;
  game_end_called = true;
  // From here nothing hurts anyone: the enemies hold their fire and the player's weapons stop.
  common::match_state::is_game_end = true;
  invoke(common::messages::SEND_MSG_FOR_GAME_END.text(), 0.4f);
  if (engine::GameObject* voice = game_object().world().find_with_tag(common::tags::INTERACTIVE_SOUND))
    voice->send_message(is_game_status ? common::messages::PLAY_MISSION_ACCOMPLISHED
                                       : common::messages::PLAY_GENERIC_MISSION_FAIL);
}

void GameManager::send_msg_for_game_end() {
  // The display on this object answers it: it adds up the coins and opens the end panel.
  game_object().send_message(common::messages::GAME_IS_ENDED, is_game_status);
}

void GameManager::describe(engine::TypeBuilder<GameManager>& t) {
  t.name("GameManager");
  t.message<&GameManager::player_dead>(common::messages::PLAYER_DEAD);
  t.message<&GameManager::game_lost_called>(common::messages::GAME_LOST_CALLED);
  t.message<&GameManager::call_game_end>(common::messages::CALL_GAME_END);
  t.message<&GameManager::send_msg_for_game_end>(common::messages::SEND_MSG_FOR_GAME_END);
}

} // namespace session
