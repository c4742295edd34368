#pragma once
// What the end of a match adds to the player's progress: the match's coins from the session's
// counters, and the progress written in one transaction (coins, the unlocked level, the air strikes
// of a finished mission, the rockets kept, the frame-rate average). The display shows what this returns.

#include <optional>

namespace session {

/// The coins of one match, before they are doubled for the newest level: 5 per humvee, `r` (a
/// random 3 to 5) per soldier, 10 per helicopter, 20 per boat.
int match_coins(int soldiers, int humvees, int helis, int tanks, int r);

/// Adds up the coins of the match that just ended, from `GameManager`'s counters and one draw of
/// the random source, and stores the progress in one transaction. `won` is the match's result,
/// `level_no` its level, `head_shots` the player's head shots (5 coins each on a win),
/// `rockets_left` the rockets not fired (all kept as saved missiles on a win); `average_fps` is stored when there is one. Returns the match's coins (0 added on a loss).
int bank_match_end(bool won, int level_no, int head_shots, int rockets_left, std::optional<float> average_fps);

} // namespace session
