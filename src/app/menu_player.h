#pragma once
// The automatic player outside the match: it goes through the game as a new player would, from the
// first screen, only through what the screen shows. It answers the consent question, picks the
// language, waits for the bars, presses PLAY, opens the newest open mission and its newest open
// level, shops at the weapon selection as the balance report's player does (the store's rockets
// and medic kits, then the weapon's upgrades and the next weapon, see `shopping_list`), presses
// PLAY there and START in the match, lets the match bot play, and on the result panel says no to
// the rating question, watches the video that doubles the match's coins when one is offered, and
// presses NEXT (or RESTART after a loss). An ad is closed as soon as its close button shows; the
// video it asked for is watched to its end.
//
// What it reads of the screen are the buttons that a pointer would reach (not covered by another
// panel) and the words on them; what it does are taps, written into the scripted input.

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/balance.h"
#include "app/bot.h"
#include "app/match_report.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/widgets/widgets.h"

namespace app {

/// A button a player can press now, and the words on it.
struct ScreenButton {
  engine::Vec2 centre; ///< pixels, origin bottom left
  std::string caption; ///< its texts, in order, joined by spaces
};

/// The buttons of the screen that a tap in their middle would reach.
std::vector<ScreenButton> buttons_on_screen(engine::World& world, const engine::UiSystem& ui);

class MenuPlayer {
public:
  MenuPlayer(float skill, std::uint64_t seed) : skill_(skill), seed_(seed) {}

  /// After each frame. Returns the report of a match that ended in this frame.
  std::optional<MatchReport> after_frame(engine::World& world, const engine::UiSystem& ui, engine::ScriptedInput& script);
  /// The report of the match under way, if one is.
  std::optional<MatchReport> match_under_way(const engine::World& world) const;

private:
  void in_menus(engine::World& world, const engine::UiSystem& ui, const std::vector<ScreenButton>& screen,
                engine::ScriptedInput& script);
  /// One tap of this visit's shopping at the weapon selection, or PLAY once it is done.
  void at_weapon_selection(engine::World& world, const engine::UiSystem& ui, const std::vector<ScreenButton>& screen,
                           engine::ScriptedInput& script);
  /// Taps the button at `path` if a tap would reach it; false otherwise.
  bool tap_at(engine::World& world, const engine::UiSystem& ui, const std::vector<ScreenButton>& screen,
              std::string_view path, engine::ScriptedInput& script);
  std::optional<MatchReport> in_match(engine::World& world, const std::vector<ScreenButton>& screen,
                                      engine::ScriptedInput& script);
  void tap(const ScreenButton& button, engine::ScriptedInput& script);
  MatchReport report_of(const engine::World& world) const;

  float skill_;
  std::uint64_t seed_;
  int matches_ = 0;
  std::optional<Bot> bot_;        // for the match under way
  engine::ObjectRef match_;       // the match scene's display, while it stands
  bool started_ = false;          // START pressed in this match
  bool video_asked_ = false;      // the coin doubling's video asked for in this match
  bool ended_ = false;            // the end of this match has been reported
  int ended_frames_ = 0;          // frames the result has been on screen
  long start_frame_ = 0;
  double start_time_ = 0, start_wall_ = 0;
  int wait_ = 0;                  // frames before the next tap: a player's pace
  std::set<int> empty_missions_;  // open missions that showed no open level
  int chosen_mission_ = 0;
  std::optional<std::deque<Purchase>> shopping_; // this visit's purchases still to make, once planned
  bool in_store_ = false;                        // the store was opened for this visit's packs
};

} // namespace app
