#pragma once
// The in-game store and the consumables: the controller that spends medic kits, air strikes and
// rockets in a match and mirrors their counts on the display; the store panel that sells packs
// for coins (the same panel serves the main menu); the widgets of the store pages; the
// not-enough-coins panel; and the old `store` component on the display's object.
//
// Every count lives in the settings store and is written at every change, so a quit at any time
// keeps it.

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace ui {

class InGameGUI;

/// The consumables of a match, on the object tagged "store_item_controller".
class store_item_controller : public engine::Component {
public:
  engine::ObjectRef player;
  engine::Ref<InGameGUI> gui_script;
  int air_strike_count = 0, medic_pack_count = 0, shield_count = 0, rocket_count = 0;
  engine::TemplateRef jet; // the air-strike jet

  void on_create() override { set_player_prefs(); }
  void on_start() override;

  /// Writes a fallback for each missing count.
  void set_player_prefs();
  /// Re-reads the stored counts and pushes them to the display.
  void calculate_variable_values();
  void set_gui_values();
  void bombard_enemies();
  void consume_air_strike();
  void use_medic_kit();
  void consume_rocket();

  static void describe(engine::TypeBuilder<store_item_controller>& t);
};

/// One buy button's pack: how many items for how many coins.
class purchase_meta : public engine::Component {
public:
  engine::Ref<engine::Text> text_label; // shows the price; may be empty
  int number_of_items = 1;
  int price = 0;

  void on_start() override;
  static void describe(engine::TypeBuilder<purchase_meta>& t);
};

/// The store panel.
class store_selection : public engine::Component {
public:
  engine::ObjectRef nec_panel;
  bool is_game_play = false;
  int total_coins = 0, total_medi_pack = 0, total_air_strike_pack = 0, total_grenade_pack = 0, total_rocket_pack = 0;
  engine::ObjectRef prev_panel;

  void on_start() override;
  void on_enable() override;
  void on_disable() override;

  void buy_medic_pack(engine::GameObject* obj_clicked);
  void buy_air_strike_pack(engine::GameObject* obj_clicked);
  void buy_rocket_pack(engine::GameObject* obj_clicked);
  void back_pressed();
  void back_simple();
  void highlight_obj(engine::GameObject* obj_);
  void button_item_clicked(int no);
  void open_store_panel_no(int temp);
  void set_prev_panel(engine::GameObject* panel);
  void prev_panel_store(engine::GameObject* panel);
  void get_count_of_items();

  static void describe(engine::TypeBuilder<store_selection>& t);

private:
  void buy(engine::GameObject* obj_clicked, std::string_view key);
};

/// The store's tabs, one per weapon number: each its page, its upgrades and its tab's mark. The
/// equipped weapon's tab shows first.
class store_item_open : public engine::Component {
public:
  std::vector<engine::ObjectRef> items{3}, items_upgrade{3}, items_button{3};

  void on_start() override;
  /// A tab pressed: its page, and the click.
  void item_clicked(int no);
  static void describe(engine::TypeBuilder<store_item_open>& t);

private:
  void open(int no);
};

/// Pages through a row of items, one shown at a time, stopping at either end. The first frame
/// shows the first without a click: only a press clicks.
class StoreItemPlusMinus : public engine::Component {
public:
  std::vector<engine::ObjectRef> items;
  int current = 0;

  void on_start() override;
  void plus();
  void minus();
  static void describe(engine::TypeBuilder<StoreItemPlusMinus>& t);

private:
  void show_current();
};

/// The not-enough-coins panel: OK goes back to the panel that opened it.
class nec_selection : public engine::Component {
public:
  engine::ObjectRef prev_panel;

  void on_enable() override;
  void on_disable() override;
  void set_prev_panel(engine::GameObject* setter_obj);
  void ok_pressed();
  void show_val();
  static void describe(engine::TypeBuilder<nec_selection>& t);
};

/// The old store component on the display's object: fallbacks for missing counts, and a refresh
/// of the display's counts on the first frame of a match.
class store : public engine::Component {
public:
  bool is_game_play = false;

  void on_create() override;
  void on_start() override;
  static void describe(engine::TypeBuilder<store>& t);
};

} // namespace ui
