/*
 * Zeroes the shared match counters, then runs the registered resets in the order they were added.
 */
#include "session/match_counters.h"

#include <algorithm>
#include <vector>

#include "session/GameManager.h"

namespace session {

namespace {
// Built on first use, so a reset registered during static initialisation finds the list ready.
std::vector<void (*)()>& resets() {
  static std::vector<void (*)()> list;
  return list;
}
} // namespace

void reset_match_counters() {
  GameManager::soldier_killed = 0;
  GameManager::humvee_destroyed = 0;
  GameManager::heli_destroyed = 0;
  GameManager::tank_destroyed = 0;
  GameManager::waves_completed = false;
  for (void (*reset)() : resets()) reset();
}

void add_match_counter_reset(void (*reset)()) {
  if (std::find(resets().begin(), resets().end(), reset) == resets().end()) resets().push_back(reset);
}

} // namespace session
