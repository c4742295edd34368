#pragma once
// The game's class-wide state, reset from one registry. The match's counters (kills, vehicles,
// head shots, the first-shot alarm, ...) are reset in one place, when a match scene starts: each
// area keeps its own counters and registers their reset here with its types, so a weapon first
// shown mid-match, or any other late first frame, can never wipe what the match has counted so
// far. What lives across matches (the chosen level, the volumes, the menus' mission, the ad
// manager and its console, ...) registers a reset to its process-start values too, which
// `reset_process_state` runs: a test starts from it as a fresh process would.

namespace session {

/// Resets `GameManager`'s per-match counters and runs every registered per-match reset. The match's
/// `GameManager` calls it on its first frame; `level_no` and `level_start_count` carry over.
void reset_match_counters();

/// Adds `reset` to what `reset_match_counters` runs. Registering the same function again adds nothing.
void add_match_counter_reset(void (*reset)());

/// Adds `reset` to what `reset_process_state` runs besides the per-match resets: it puts back the
/// values a class-wide holder had when the process started. The same function again adds nothing.
void add_process_state_reset(void (*reset)());

/// Every registered class-wide value as when the process started: the per-match counters,
/// `GameManager`'s level and start count, and every process reset. Only what the folders
/// registered so far is reset, so call it after registering the types.
void reset_process_state();

} // namespace session
