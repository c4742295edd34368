/*
 * Keeps two lists of reset functions, one run for each match and one only for a full process
 * reset, which runs the match list first.
 */
#include "session/match_counters.h"

#include <algorithm>
#include <vector>

#include "session/GameManager.h"

namespace session {

namespace {
using Resets = std::vector<void (*)()>;

// A static inside a function is built on its first call, so registering works even during static
// initialisation elsewhere.
Resets& match_resets() {
  static Resets list;
  return list;
}

Resets& process_resets() {
  static Resets list;
  return list;
}

void add_once(Resets& list, void (*reset)()) {
  if (std::find(list.begin(), list.end(), reset) == list.end()) list.push_back(reset);
}
} // namespace

void reset_match_counters() {
  GameManager::soldier_killed = 0;
  GameManager::humvee_destroyed = 0;
  GameManager::heli_destroyed = 0;
  GameManager::tank_destroyed = 0;
  GameManager::waves_completed = false;
  // Runs after GameManager's own counters are cleared, so a registered reset already sees them at
  // zero.
  for (void (*reset)() : match_resets()) reset();
}

void add_match_counter_reset(void (*reset)()) { add_once(match_resets(), reset); }

void add_process_state_reset(void (*reset)()) { add_once(process_resets(), reset); }

void reset_process_state() {
  reset_match_counters();
  GameManager::level_no = 0;
  GameManager::level_start_count = 0;
  for (void (*reset)() : process_resets()) reset();
}

} // namespace session
