#pragma once
// The state of the match that the player's rig, the enemies and the session poll, on the object
// tagged "ingamegui". The display inherits it, so the scene holds one component that both shows
// the match and answers for it; the folders below the display read it here without including it.
//
// Each question the match's components ask of it has one answer, asked through the functions
// below, never by reading the fields or the flags: whether the match is playing, whether the
// player's weapons may fire, whether the kill camera holds the scene, and whether the soldiers'
// attack is frozen. A scene without the record (a test of one enemy, a bench scene) is playing:
// nothing holds it. A pause needs no question of its own: it stops the clock (time scale 0).
//
// A panel over the match (the store, the not-enough-coins panel) holds the clock while it is open;
// the clock runs again when the last of them closes only if the match is playing then, so a panel
// opened and closed over a paused match leaves it paused.

#include "engine/engine.h"

namespace common {

class match_state : public engine::Component {
public:
  static constexpr int WAITING = -1, PLAYING = 0, PAUSED = 1, ENDED = 2;

  // Class-wide: they are read by components that have no match object at hand, and a new match
  // clears them (golden_bullet_setter, the display's end and leave).
  /// A golden bullet is in flight: the carrier and the enemies hold still while it is set.
  static inline bool is_golden_bullet = false;
  /// The match is decided, won or lost: set by the session's decision, before the display is told.
  static inline bool is_game_end = false;
  /// A tutorial step is showing: the carrier holds still while it is set.
  static inline bool is_tut_running = false;

  int Mode = PLAYING;
  bool can_fire = false; // the player's weapons may fire: set 0.3 s after the start
  bool red_cross_hair = false; // the sight is on an enemy
  bool should_show_crosshair = false; // the missile launcher's current weapon aims with the crosshair
  int rocket_remaining = 0;
  int total_level_rockets = 0;
  int panels_holding = 0; // panels open over the match that hold its clock

  /// The record of `world`'s match, or null where the scene has none.
  static match_state* of(const engine::World& world);

  /// Run as a timed routine by the start of the match: firing is permitted 0.3 s later.
  engine::Routine permit_to_fire();

private:
  friend void hold_clock(match_state* state);
  friend void release_clock(match_state* state);
  float clock_before_hold_ = 1; // the time scale when the first holding panel opened
};

/// A panel opens over the match: the clock stops until every holding panel has closed. Nothing
/// without a record (the main menu's store).
void hold_clock(match_state* state);
/// A holding panel closes. With none left open the clock runs if the match is playing, stays
/// stopped if it is paused, and is otherwise (waiting, ended) as the first panel found it.
void release_clock(match_state* state);
/// The time scale for a match that is resumed: stopped while a panel still holds it.
float resumed_time_scale(const match_state* state);

/// The match is playing: not waiting behind the start panel, paused or ended. True without a record.
bool match_playing(const match_state* state);
/// The player's weapons may fire: the match is playing, its start has let them and its result is
/// not decided. False without a record.
bool fire_permitted(const match_state* state);
/// A golden bullet is in flight: the carrier, the enemies' moves and shots and the gun hold still.
bool kill_camera_running();
/// The match's result is decided: from then on nothing hurts anyone, and the first result stands.
bool match_decided();
/// The enemies' attack stands still and they make no shot: the kill camera runs or the match is decided.
bool enemies_frozen();

} // namespace common
