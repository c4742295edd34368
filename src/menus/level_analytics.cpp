/*
 * Sends analytics events for level starts, completions and failures, named after the account of
 * the client found in the world. The start and failure components each keep a stored counter, read
 * before the event and raised after it; the completion component sends whatever level its caller
 * passes. Without the client they send nothing.
 */
#include "menus/level_analytics.h"

#include "ads/Get_Data_From_Server.h"
#include "engine/net/analytics.h"
#include "engine/storage/settings_store.h"
#include "session/GameManager.h"
#include "session/stored_keys.h"

namespace menus {

namespace keys = session::stored_keys;
using session::GameManager;

void level_Start_analytics::on_start() {
  server_script = ads::Get_Data_From_Server::find(game_object().world());
  engine::SettingsStore& prefs = engine::settings();
  int level = GameManager::level_no;
  const int next = prefs.get_int(keys::LEVEL_START_COUNT);
  // A level number of 0 is written back as 1 for later readers too, whether or not an event
  // follows.
  if (level <= 0) {
    level += 1;
    GameManager::level_no = level;
  }
  const ads::Get_Data_From_Server* client = server_script.get();
  // The counter holds the next level to report: at 4, starting level 4 sends the event and stores
  // 5, while replaying level 3 or 4 afterwards sends nothing.
  if (next != level || !client) return;
  engine::analytics().custom_event(client->account_name_is + "_Level_Start", {{"level_number", next}});
  prefs.set_int(keys::LEVEL_START_COUNT, prefs.get_int(keys::LEVEL_START_COUNT) + 1);
}

void level_complete_analytics::on_start() { server_script = ads::Get_Data_From_Server::find(game_object().world()); }

void level_complete_analytics::push_level_complete_data(int level_no) {
  // Covers a call made before `on_start`, or a client that was not there when it ran.
  if (!server_script) server_script = ads::Get_Data_From_Server::find(game_object().world());
  const ads::Get_Data_From_Server* client = server_script.get();
  if (!client) return;
  engine::analytics().custom_event(client->account_name_is + "_Level_Complete", {{"level_number", level_no}});
}

void Level_Fail_Analytics::on_start() {
  const int level = GameManager::level_no;
  if (level > keys::COUNTED_FAIL_LEVELS) return;
  server_script = ads::Get_Data_From_Server::find(game_object().world());
  const ads::Get_Data_From_Server* client = server_script.get();
  if (!client) return;
  engine::SettingsStore& prefs = engine::settings();
  const std::string key = keys::level_fail_count(level);
  // Read before it is raised: with 2 stored, this failure sends 2 and stores 3.
  const int failures = prefs.get_int(key);
  engine::analytics().custom_event(client->account_name_is + "_Level_no_" + std::to_string(level),
                                   {{"_Fail_count_is", failures}});
  prefs.set_int(key, failures + 1);
}

void level_Start_analytics::describe(engine::TypeBuilder<level_Start_analytics>& t) { t.name("level_Start_analytics"); }

void level_complete_analytics::describe(engine::TypeBuilder<level_complete_analytics>& t) {
  t.name("level_complete_analytics");
  t.message<&level_complete_analytics::push_level_complete_data>("push_level_complete_data");
}

void Level_Fail_Analytics::describe(engine::TypeBuilder<Level_Fail_Analytics>& t) { t.name("Level_Fail_Analytics"); }

} // namespace menus
