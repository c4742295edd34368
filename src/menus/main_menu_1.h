#pragma once
// The main menu's scene controller. It switches between the menu's panels one at a time (main
// menu, settings, level selection with its missions, weapon selection, store, not-enough-coins,
// language, rating and sharing pop-ups), keeps the chosen mission and level, and answers the exit
// button with the rating question once a visit. The weapon selection starts the match.
//
// Its operations are bound to the panels' buttons; Escape goes back one panel, as the panel's
// back button would.

#include <string>

#include "engine/engine.h"

namespace menus {

class main_menu_1 : public engine::Component {
public:
  /// The mission whose levels the level buttons play, 0 to 2; chosen on the mission buttons.
  static inline int mission_no = 0;

  engine::ObjectRef main_menu_panel, setting_menu_panel, loading_panel, level_selection_panel, Weapon_Selection,
      languages_panel, rate_us_panel, want_to_rate, ShareUsPanel, store_panel, nec_panel, controls_panel;
  /// The level selection's two views: the mission cards, and the chosen mission's level pages.
  engine::ObjectRef missions_view, levels_view;
  int level_no = 0;
  int levels_unlocked = 1;
  bool once = false;

  void on_create() override;
  void on_start() override;
  void update() override;

  void play_btn_presssed();
  void setting_btn_pressed();
  void back_of_level_selection_pressed();
  void back_of_setting_pressed();
  void weapon_button_pressed();
  /// Opens the level pages of mission `mission` (0 to 2).
  void mission_btn_pressed(int mission);
  /// From the level pages back to the mission cards.
  void back_to_missions_pressed();
  void level_btn_pressed(int level_no_pressed);
  void store_open();
  void nec_open();
  void language_change();
  /// The settings' controls button: the controls panel over the settings.
  void controls_open();
  void language_selection_panel(int lang_id);
  void exit();
  void exit_rate();
  void yes_or_no(int temp);
  void RateUsPressed();
  void show_pop_up();
  /// The rating panel's "later".
  void close_rate_us_panel();
  void rate_us_btn_pressed();
  void more_game_pressed();
  void open_more_games();
  void open_more_games1();
  void privacy();
  void ShareUsPressed();
  void CloseSharePanelMainMenu();
  void share_game();
  void quit();

  static void describe(engine::TypeBuilder<main_menu_1>& t);

private:
  void choose_first_panel();
  /// Escape: closes the top pop-up or goes back one panel; on the main menu, the exit question.
  void go_back();
  void click();
};

} // namespace menus
