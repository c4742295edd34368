#include "session/match_end.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/storage/settings_store.h"
#include "session/GameManager.h"
#include "session/stored_keys.h"

namespace session {

namespace keys = stored_keys;

int match_coins(int soldiers, int humvees, int helis, int tanks, int r) {
  return 5 * humvees + r * soldiers + 10 * helis + 20 * tanks;
}

int bank_match_end(bool won, int level_no, int head_shots, int rockets_left, std::optional<float> average_fps) {
  const int r = engine::random().range(3, 6);
  int coins = match_coins(GameManager::soldier_killed, GameManager::humvee_destroyed, GameManager::heli_destroyed,
                          GameManager::tank_destroyed, r);

  engine::SettingsStore& prefs = engine::settings();
  // Everything the end of a match stores goes to the disk in one transaction: a kill during the
  // write keeps either the old progress or the new, never the coins without the level.
  engine::SettingsBatch batch;
  if (average_fps) batch.set_float(keys::LEVEL_END_TOTAL_FPS, *average_fps);
  // The saved missiles came first in the match's allowance: a won match keeps every rocket left for
  // the next, a lost one keeps no more than were saved before it.
  const int saved = prefs.get_int(keys::SAVED_MISSILES, 0);
  batch.set_int(keys::SAVED_MISSILES, won ? rockets_left : std::min(saved, rockets_left));
  if (won) {
    const int unlocked = prefs.get_int(keys::LEVELS_UNLOCKED, 0);
    if (level_no >= unlocked) {
      coins *= 2;
      if (unlocked == 9) batch.set_int(keys::AIR_STRIKE_COUNT, prefs.get_int(keys::AIR_STRIKE_COUNT) + 3);
      batch.set_int(keys::LEVELS_UNLOCKED, unlocked + 1);
    }
    coins += 5 * head_shots;
    batch.set_int(keys::TOTAL_COINS, prefs.get_int(keys::TOTAL_COINS) + coins);
  }
  prefs.write_batch(batch);
  engine::log_info("match coins " + std::to_string(coins));
  return coins;
}

} // namespace session
