#pragma once
// The match's heads-up display and the owner of the match flow, on the object tagged "ingamegui".
// Other components poll its `Mode` and `can_fire`.
//
// This holds what the level start and the end of a match need so far: the mode, the permit to
// fire and the end-of-match latch. The counters, panels, coins and result screens come with the
// display itself.

#include <string>

#include "engine/engine.h"

namespace ui {

class InGameGUI : public engine::Component {
public:
  static constexpr int WAITING = -1, PLAYING = 0, PAUSED = 1, ENDED = 2;

  int Mode = PLAYING;
  bool can_fire = false;
  bool is_game_ended = false;
  bool game_status = false; // true won, false lost

  void on_create() override;

  /// The end of the match, from GameManager 0.4 s after the decision; only the first call counts.
  void game_is_ended(bool status);
  /// Run as a timed routine by the start of the match: firing is permitted 0.3 s later.
  engine::Routine permit_to_fire();
  /// Mute / unmute the ambient sounds: the audio source of the object tagged "random_sounds".
  void stop_sounds();
  void play_sounds();
  void Show_Banner();
  void Hide_Banner();
  void show_ad_without_date_checker(std::string ad_is);
  void make_game_end_mode() { Mode = ENDED; }

  static void describe(engine::TypeBuilder<InGameGUI>& t);
};

} // namespace ui
