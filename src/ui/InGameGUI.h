#pragma once
// The match's heads-up display and the owner of the match flow, on the object tagged "ingamegui".
// It is the match's state record (common/match_state.h), which the rig, the enemies and the session
// poll; the session tells it the end of the match by the message "game_is_ended".
//
// It shows the kills, the health bar, the consumables and the rockets; runs pause, resume,
// restart, home and next level; and at the end of the match has the session add up the coins and
// write the progress (session/match_end.h), shows them and opens the success or failure panel.
// On the desktop Escape pauses and resumes, losing the window's focus pauses, and the medic kit
// and the air strike have keys of their own (shown on their buttons).
//
// Sections of InGameGUI.cpp: creation and first frame; counters and health; pause and the scene
// changes; consumables and the weapon switch; ads; end of match and coins; rating, sharing and
// doubling; desktop keys; registration.

#include <string>

#include "common/match_state.h"
#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace player {
class player_damage_controller;
}

namespace ui {

class store_item_controller;

class InGameGUI : public common::match_state {
public:
  /// The keys that work the buttons on the desktop; the buttons show them.

  // The match.
  bool is_game_ended = false;
  bool game_status = false; // true won, false lost
  int soldier_killed = 0;
  int infantry_units_killed = 0; // the humvee counter, whatever the name says
  int heli_destroyed = 0;
  int total_coins = 0; // this match's coins, not the balance
  int player_health = 100;
  int level_no = 0;
  int total_air_strikes = 0, total_medic_packs = 0, total_shields = 0, total_rocket_pack = 0;

  /// Which network the next automatic interstitial asks for; alternates, "admob" first.
  static inline bool switch_ad = false;

  // Scene objects.
  engine::Ref<store_item_controller> store_controller;
  engine::Ref<player::player_damage_controller> damage_controller_script;
  engine::ObjectRef player;
  engine::ObjectRef loading_obj;
  engine::ObjectRef ingame_penel, pause_panel, level_success_panel, level_fail_panel, store_panel, not_enough_panel;
  engine::ObjectRef rate_us_panel, rate_us_check_panel, share_us_panel, share_added_coins, doubled_panel;
  engine::Ref<engine::Text> enemies_killed_count, health_value_count, air_strike_count, medi_kit_count, rocket_count;
  engine::Ref<engine::Text> double_coins_text, game_end_total_coins, game_end_enimies_killed_count,
    game_end_headshot_count;
  engine::Ref<engine::Image> health_img;
  engine::Ref<engine::Image> but; // the weapon switch button's image
  std::string rocket_sprite;
  std::string machine_gun_sprite;
  engine::ObjectRef rocket_count_left, out_of_rockets, cross;

  void on_create() override;
  void on_start() override;
  /// The desktop's keys and the window's focus.
  void update() override;

  // Called by other components.
  void update_soldier_killed();
  void game_is_ended(bool status);
  void set_items_gui_values(int air_strike_value, int medic_pack_value, int shield_count_value, int rocket);
  void reward_video_add_coins();
  void Show_Banner();
  void Hide_Banner();
  void show_ad_without_date_checker(std::string ad_is);
  void show_ad_with_date_checker(std::string ad_is);
  void stop_sounds();
  void play_sounds();

  // Named messages.
  void health_changes(int damage);
  void update_rocket_value(int value);
  void rocket_finished();
  void rocket_used();
  void refresh_values();
  void start_play();
  void make_game_end_mode() { Mode = ENDED; }
  /// The success panel's card has slid far enough in to show its rows (its slide tells it).
  void success_effect_completed();

  // Buttons.
  void paused_btn_pressed();
  void resume_pressed();
  void restart_btn_pressed();
  void home_btn_pressed();
  void next_button_pressed();
  void buy_button_pressed();
  void air_strike_pressed();
  void medi_kit_pressed();
  void buy_rockets();
  void switch_gun();
  void rate_us_pressed();
  void yes_or_no(int temp);
  void share_game();
  void simple_share();
  void share_close_btn();
  void ok_pressed_doubled();
  void ok_pressed_share_added_coins();
  void open_more_games();
  void coins_add_pressed();
  void nec_open();

  static void describe(engine::TypeBuilder<InGameGUI>& t);

private:
  void score();
  void oprn_rate_check();
  void share_add_coins();
  /// The scene's share component shares the game; false when there is none or nothing was shared.
  bool call_share() const;
  void open_store_from(engine::GameObject* back_to);
  void close_not_enough_panel();
  void leave_match(bool to_menu);
  void click_sound() const;
  int max_health() const;
  bool had_focus_ = true;
};

/// Samples the frame rate once a second while the game runs; the average of every sample since
/// the program started is stored at the end of each match (and picks the scenery tier).
class HUDFPS : public engine::Component {
public:
  double updateInterval = 1.0; // seconds
  double accum = 0;
  double frames = 0;
  double timeleft = 0;
  engine::Ref<engine::Text> text; // shown in debug builds only

  static inline double frame_rates = 0;   // sum of the samples
  static inline double frame_counter = 0; // number of samples

  void on_start() override;
  void update() override;

  static void describe(engine::TypeBuilder<HUDFPS>& t);
};

} // namespace ui
