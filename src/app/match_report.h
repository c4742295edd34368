#pragma once
// The one line a headless match run prints: what happened, for scripts and benchmarks.

#include <map>
#include <string>

namespace engine {
class World;
}

namespace app {

struct MatchReport {
  int level = 0;
  std::string result = "timeout"; ///< "won", "lost" or "timeout"
  std::string cause = "time_limit"; ///< "player_dead", "fail_point", "cleared" or "time_limit"
  int player_health = 0;            ///< health minus the damage taken, at the end
  long frames = 0;
  double game_seconds = 0;
  int soldiers_killed = 0;
  int shots_fired = 0;
  int heli_destroyed = 0;
  int humvee_destroyed = 0;
  /// Enemy boats sunk: the session's tank counter, which by the game's rules counts the boats.
  int boats_destroyed = 0;
  /// Flights of the golden bullet's kill camera: one for each shot at a soldier who was the last
  /// one standing at that moment (a wave's last as well as the match's).
  int golden_bullets = 0;
  int rockets_fired = 0;
  int air_strikes = 0;
  int head_shots = 0;
  int coins = 0;        ///< the coins the match's end credited (0 unless won)
  int damage_taken = 0; ///< the damage the player took, healed or not
  int damage_after_end = 0; ///< the damage the player took after the result was decided
  int enemy_shots_in_kill_camera = 0; ///< enemy projectiles made while the kill camera ran
  double wall_ms = 0;
  std::map<std::string, int> spawned; ///< enemies that came, by kind
};

/// The match as it stands in `world`: its result once the display has been told of the end.
MatchReport read_match(const engine::World& world);
/// Whether the match in `world` has ended (the display has been told).
bool match_ended(const engine::World& world);
/// Presses the match scene's start: what the start button does.
bool press_start(engine::World& world);
std::string to_json(const MatchReport& report);

} // namespace app
