#pragma once
// What the player's special shots did in this match, for the match report: golden bullets fired,
// rockets launched (by the gun's launcher and by the missile launcher), air strikes called. They
// are reset with the match's other counters (session/match_counters.h).

namespace player {

struct strike_counts {
  static inline int golden_bullets = 0;
  static inline int rockets_fired = 0;
  static inline int air_strikes = 0;

  static void reset() { golden_bullets = rockets_fired = air_strikes = 0; }
};

} // namespace player
