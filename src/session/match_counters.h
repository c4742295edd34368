#pragma once
// The match's class-wide counters (kills, vehicles, head shots, the first-shot alarm, ...) are reset
// in one place, when a match scene starts. Each area keeps its own counters and registers their
// reset here with its types, so a weapon first shown mid-match, or any other late first frame,
// can never wipe what the match has counted so far.

namespace session {

/// Resets `GameManager`'s per-match counters and runs every registered reset. The match's
/// `GameManager` calls it on its first frame; `level_no` and `level_start_count` carry over.
void reset_match_counters();

/// Adds `reset` to what `reset_match_counters` runs. Registering the same function again adds nothing.
void add_match_counter_reset(void (*reset)());

} // namespace session
