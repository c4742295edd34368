#pragma once
// The locks of the mission and level buttons, read from the stored "levels_unlocked" (the
// highest open level, counted over all missions), and the level pages that open at the newest
// open level.
//
// Levels are numbered 1 to 90 over three missions of 30. A mission is open once the levels before
// it are (mission m when m <= L / 30); in the chosen mission the first L mod 30 levels are open, all
// 30 in a mission already passed, none in one still ahead.

#include <vector>

#include "engine/engine.h"

namespace menus {

/// Open levels of mission `mission` (0-based) when `levels_unlocked` is stored.
int open_levels_in_mission(int levels_unlocked, int mission);

class mission_sel_locking : public engine::Component {
public:
  static constexpr int MISSIONS = 3;
  static inline int levels_in_mission = 30;

  int levels_unlocked = 0;
  /// One entry per mission, three missions.
  std::vector<engine::ObjectRef> mission_locked, mission_unlocked;

  void on_enable() override;
  static void describe(engine::TypeBuilder<mission_sel_locking>& t);
};

class level_selection_locking : public engine::Component {
public:
  int mission_selected = 0; ///< the mission shown, as last read
  int levels_unlocked = 0;
  /// Indexed by the level in the mission, 1 to 30; entry 0 is not read.
  std::vector<engine::ObjectRef> unlocked_levels, locked_levels;

  void on_enable() override;
  static void describe(engine::TypeBuilder<level_selection_locking>& t);
};

/// The level buttons on pages of `how_many_level_in_one_panel`; each activation shows the page of
/// the chosen mission's newest open level.
class level_next_controller : public engine::Component {
public:
  /// Page 0 is not used.
  std::vector<engine::ObjectRef> panels;
  int level_no = 0;
  float panel_no = 0;
  int count = 1;
  int how_many_level_in_one_panel = 10;

  void on_enable() override;
  void next_btn_click();
  void pre_btn_click();
  static void describe(engine::TypeBuilder<level_next_controller>& t);

private:
  void show_newest();
  void show_page(int page);
  int last_page() const { return static_cast<int>(panels.size()) - 1; }
};

} // namespace menus
