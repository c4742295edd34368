#pragma once
// The session's counters and the end of the match, on the object tagged "ingamegui" beside the
// display. The counters are class-wide: they outlive scene loads, and each match scene resets the
// per-match ones on its first frame (session/match_counters.h).

#include "engine/engine.h"

namespace session {

class enemy_spawner;

/// How a match ended: the first decision, kept for the report.
enum class EndCause { None, PlayerDead, FailPoint, Cleared };
/// "player_dead", "fail_point", "cleared"; empty for none.
const char* end_cause_text(EndCause cause);

class GameManager : public engine::Component {
public:
  // The session, for the whole run of the program.
  static inline int level_no = 0; // 1-based; 0 until a level is chosen
  static inline int soldier_killed = 0;
  static inline int humvee_destroyed = 0;
  static inline int heli_destroyed = 0;
  static inline int tank_destroyed = 0; // the spawner's tank kind: the enemy boats
  static inline bool waves_completed = false;
  static inline int level_start_count = 0;

  int counter = 0; // frames of the win test's rhythm
  bool is_game_end = false;
  int max_humvee = 0;
  int max_heli = 0;
  bool game_end_called = false;
  bool is_game_status = false; // true won, false lost
  EndCause end_cause = EndCause::None;

  /// The match starts: resets the match's counters (all of them, in one place) and reads the
  /// level's vehicle quota from the spawner.
  void on_start() override;
  /// The win test, on every sixth frame once all waves are out.
  void update() override;

  void player_dead();
  void game_lost_called();
  void call_game_end();
  void send_msg_for_game_end();
  bool is_game_ended() const { return game_end_called; }

  static void describe(engine::TypeBuilder<GameManager>& t);

private:
  void read_quota();
  engine::Ref<enemy_spawner> spawner_;
  /// The first decision names the cause and the result; the end itself is `call_game_end`'s.
  void decide(EndCause cause, bool won);
};

} // namespace session
