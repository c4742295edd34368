#pragma once
// The weapon selection panel of the main menu, between the level pages and the match: one weapon
// shown at a time (its model turning on a stand, its name and its upgrade bars), paged with the
// arrows; a locked weapon is bought for the coins its price label shows, an owned one equipped,
// and each of its stats (damage, clip size, stability) upgraded step by step for the prices of its
// bar. PLAY, shown while the shown weapon is the equipped one, starts the match.
//
// What the match reads is stored: the equipped weapon "weapon_sel_1", the owned weapons
// "weapons_unlocked_" + n and the levels "weapon_" + n + "_" + stat. Prices are scene data: the
// text of each weapon's price label and each bar's `upgrade_prices`. A purchase writes the coins
// and what was bought in one transaction of the settings store, so a quit at any moment keeps
// either both or neither.
//
// Sounds go to the main camera as named messages: "Next" when paging, "Click" on buy, back, rate
// and equip, "Play" when the match starts.

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace menus {

/// The panel's controller, on the object named "Weapon_Selection" under the menu.
class weapon_selection : public engine::Component {
public:
  /// One display object per weapon; entry 0 is not used, weapons are 1 to size - 1.
  std::vector<engine::ObjectRef> guns;
  int total_weapons = 3; ///< size of `guns` - 1 once the panel has been shown
  int current_weapon = 1; ///< the weapon shown
  engine::ObjectRef loading_panel, not_enough_coinobj, level_sel_panel, store_panel;

  void on_enable() override;

  void next_weapon_btn_click(int num);
  void next_weapon_btn_click_2();
  void prev_weapon_btn_click();
  /// Buys the shown weapon for the whole number its price label (`coins_req`) shows.
  void buy_weapon(engine::GameObject* coins_req);
  /// Equips the shown weapon: stores it as "weapon_sel_1" and holds its levels in the catalogue.
  void set_game_data_values();
  void show_total_coins();
  void next_pressed();
  void back_pressed();
  void rate_us_pressed();
  void open_store();

  static void describe(engine::TypeBuilder<weapon_selection>& t);

private:
  void show_equipped();
  void show_only(int weapon);
  void sound(engine::Name name);
};

/// Each weapon display's lock: the locked or the unlocked parts, as the store says.
class guns : public engine::Component {
public:
  int this_weapon_no = 1;
  engine::ObjectRef locked_obj, unlocked_obj;
  std::string weapon_string; ///< the weapon number as text

  void on_create() override;
  void on_enable() override;
  static void describe(engine::TypeBuilder<guns>& t);
};

/// Each weapon display's EQUIP button, or the EQUIPPED mark and the PLAY button.
class equip_weapon_buttons : public engine::Component {
public:
  engine::ObjectRef equip_btn_obj, equiped_btn_obj, play_button;
  int my_weapon_no = -1; ///< the equipped weapon, as last read
  int weapon_no = 0;     ///< the display's weapon, as last read

  void on_start() override { refresh(); }
  void on_enable() override { refresh(); }
  void btn_equip();
  static void describe(engine::TypeBuilder<equip_weapon_buttons>& t);

private:
  void refresh();
};

/// One stat of one weapon: its level as a bar and the price of the next step.
class inventory : public engine::Component {
public:
  std::string inventory_name;  ///< the stat: "damage", "clipsize" or "stability"
  int weapon_number = 1;
  int initial_value = 1;
  int final_value = 3;         ///< the highest level
  engine::Ref<engine::Text> upgrade_price_text;
  engine::ObjectRef upgrade_btn, not_enough_coinobj;
  /// The panel the bar is on: hidden under the not-enough-coins panel and shown again on its OK.
  /// Empty: the weapon selection (the store has bars of its own).
  engine::ObjectRef panel;
  engine::Ref<engine::Image> bar_image;
  std::vector<int> upgrade_prices; ///< indexed by the level a step gives
  std::string weapon_name;         ///< the stored key
  int next_invent_no = 0;          ///< the level the next purchase gives

  void on_create() override;
  void on_enable() override { fill(); }
  void fill();
  void upgrade_pressed();
  static void describe(engine::TypeBuilder<inventory>& t);
};

/// Turns its object about the up axis at a steady rate, the same at any frame rate: the weapon on
/// its stand.
class weapon_turntable : public engine::Component {
public:
  float degrees_per_second = 30;

  void update() override;
  static void describe(engine::TypeBuilder<weapon_turntable>& t);
};

/// The whole number a price label shows, or -1 (logged) when it shows something else.
int price_on_label(const engine::Text* label);

} // namespace menus
