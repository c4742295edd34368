/*
 * Runs the weapon shop: browsing the displays, buying, equipping, upgrading stats and starting the
 * match. weapon_selection holds the weapon on display in current_weapon and passes it with its
 * stats to player::game_data, which carries the choice out of the menu. The guns,
 * equip_weapon_buttons and inventory components show ownership, the equipped mark and stat levels
 * for one weapon each. They share the settings store, where purchases and coins are written in one
 * batch. Displays read it when they are activated or refreshed, so a change to it must be followed
 * by one of these.
 */
#include "menus/weapon_selection.h"

#include "common/names.h"
#include "engine/from_chars.h"
#include "engine/storage/settings_store.h"
#include "engine/device/device.h"
#include "menus/Language_Changer_Manager.h"
#include "menus/links.h"
#include "menus/show_values.h"
#include "player/game_data.h"
#include "session/stored_keys.h"

namespace menus {

namespace keys = session::stored_keys;

namespace {

constexpr const char* MATCH_SCENE = "assult_scene";
// A bar is full at level 5; the stats stop at level 3 today, so a bar ends at three fifths.
constexpr float BAR_PER_LEVEL = 0.2f;

// An empty reference is skipped, so panels and buttons a scene leaves out need no check at the
// call.
void set_active(const engine::ObjectRef& o, bool on) {
  if (engine::GameObject* object = o.get()) object->set_active(on);
}

void interface_sound(engine::World& world, engine::Name name) {
  if (engine::GameObject* camera = world.find_with_tag(common::tags::MAIN_CAMERA)) camera->send_message(name);
}

/// Opens the not-enough-coins panel over `from`, which it returns to on OK.
void open_not_enough(const engine::ObjectRef& nec, engine::GameObject& from) {
  engine::GameObject* panel = nec.get();
  // Without the panel `from` stays open, so the player is not left with an empty screen.
  if (!panel) return;
  panel->set_active(true);
  panel->send_message(common::messages::SET_PREV_PANEL, &from);
  from.set_active(false);
}

} // namespace

// Reads a price back from its label, with -1 meaning that there is none and nothing may be sold.
// "250" gives 250, while an empty text, "-" or "12a" gives -1. Callers must test for a negative
// result before using it, since any balance would cover -1 coins.
int price_on_label(const engine::Text* label) {
  if (!label) {
    engine::log_error("weapon selection: a price has no label");
    return -1;
  }
  const std::string& text = label->text;
  int price = -1;
  const auto [end, error] = engine::from_chars(text.data(), text.data() + text.size(), price);
  // The end check refuses text after the number: "12a" parses as 12 but stops before the last
  // character.
  if (error != std::errc() || end != text.data() + text.size() || price < 0) {
    engine::log_error("weapon selection: the price label \"" + text + "\" holds no whole number");
    return -1;
  }
  return price;
}

// --- weapon_selection ----------------------------------------------------------------------------

void weapon_selection::sound(engine::Name name) { interface_sound(game_object().world(), name); }

// Entry 0 of guns is unused, so the loop starts at 1. All displays go off before the chosen one
// comes on, which also makes a display that was already showing run its activation again. A number
// outside the list leaves them all off but is still kept in current_weapon.
void weapon_selection::show_only(int weapon) {
  for (size_t n = 1; n < guns.size(); ++n) set_active(guns[n], false);
  current_weapon = weapon;
  if (weapon >= 1 && weapon < static_cast<int>(guns.size())) set_active(guns[static_cast<size_t>(weapon)], true);
}

// Takes the weapon from game_data, not from current_weapon, so browsing that was not followed by
// equipping is dropped here. A number past the list or below 1 falls back to weapon 1, and the
// corrected number is what gets stored.
void weapon_selection::show_equipped() {
  int equipped = player::game_data::instance(game_object().world()).get_ist_weapon_no();
  if (equipped >= static_cast<int>(guns.size())) {
    engine::log_warning("guns number is wrongly selected");
    equipped = 1;
  }
  if (equipped < 1) equipped = 1;
  show_only(equipped);
  engine::settings().set_int(keys::CURRENT_WEAPON, current_weapon);
}

void weapon_selection::on_enable() {
  show_values::refresh_all(game_object().world());
  show_equipped();
  set_game_data_values();
  // One less than the list's size because of the unused entry 0: 8 entries make 7 weapons. The
  // browsing buttons use this as the last valid number.
  total_weapons = static_cast<int>(guns.size()) - 1;
}

// Equips whatever is on display: its number and its stored stat levels are copied into game_data.
// It depends on current_weapon being set first, and it has to run again after a stat changes for
// game_data to see the new level. Zoom has no stored stat of its own and takes the stability
// level.
void weapon_selection::set_game_data_values() {
  engine::SettingsStore& store = engine::settings();
  player::game_data& catalogue = player::game_data::instance(game_object().world());
  catalogue.set_ist_weapon_no(current_weapon);
  catalogue.ist_clip_size = store.get_int(keys::weapon_clipsize(current_weapon));
  catalogue.ist_damage = store.get_int(keys::weapon_damage(current_weapon));
  catalogue.zoom = catalogue.ist_stability = store.get_int(keys::weapon_stability(current_weapon));
}

void weapon_selection::show_total_coins() { show_values::refresh_all(game_object().world()); }

void weapon_selection::next_weapon_btn_click(int num) {
  // A number outside 1 to total_weapons shows weapon 1. Browsing changes only the display and
  // current_weapon; game_data keeps the equipped weapon until set_game_data_values runs.
  show_only(num > total_weapons || num < 1 ? 1 : num);
  sound(common::messages::NEXT);
}

void weapon_selection::next_weapon_btn_click_2() {
  // Wraps at the end: with 7 weapons, 7 is followed by 1.
  show_only(current_weapon >= total_weapons ? 1 : current_weapon + 1);
  sound(common::messages::NEXT);
}

void weapon_selection::prev_weapon_btn_click() {
  // Wraps the other way: from weapon 1 it goes to the last one.
  show_only(current_weapon <= 1 ? total_weapons : current_weapon - 1);
  sound(common::messages::NEXT);
}

// Buys the weapon on display. `coins_req` is the object whose Text holds the price; a missing
// object or an unreadable price ends the purchase before the store is touched.
void weapon_selection::buy_weapon(engine::GameObject* coins_req) {
  sound(common::messages::CLICK);
  const int price = price_on_label(coins_req ? coins_req->get_component<engine::Text>() : nullptr);
  if (price < 0) return;
  engine::SettingsStore& store = engine::settings();
  const int coins = store.get_int(keys::TOTAL_COINS);
  // A balance equal to the price is enough and leaves 0. With 500 coins and a price of 300, the
  // batch below stores 200.
  if (coins < price) {
    open_not_enough(not_enough_coinobj, game_object());
    return;
  }
  // The weapon, its being equipped and the coins it took go to the disk together.
  engine::SettingsBatch batch;
  // Any value but 0 counts as owned when guns::on_enable reads this key.
  batch.set_int(keys::weapons_unlocked(current_weapon), 1);
  batch.set_int(keys::CURRENT_WEAPON, current_weapon);
  batch.set_int(keys::WEAPON_SEL_1, current_weapon);
  batch.set_int(keys::TOTAL_COINS, coins - price);
  store.write_batch(batch);
  // Shown afresh, so the display trades its lock for the equip buttons.
  for (size_t n = 1; n < guns.size(); ++n) set_active(guns[n], false);
  // Comes after the batch is written, because the display decides between lock and equip buttons
  // from the store when it is activated.
  show_equipped();
  set_game_data_values();
  show_total_coins();
}

// Equips the weapon on display and hands over to the loading panel, which is told the scene to
// load.
void weapon_selection::next_pressed() {
  set_game_data_values();
  engine::GameObject* loading = loading_panel.get();
  // Checked before this panel is hidden, so a scene without a loading panel leaves the player here
  // instead of on a blank screen.
  if (!loading) {
    engine::log_error("weapon_selection has no loading panel: the match cannot start");
    return;
  }
  game_object().set_active(false);
  loading->set_active(true);
  loading->send_message(common::messages::START_LOADING, MATCH_SCENE, engine::Receiver::Required);
  // The sound is sent to the main camera, so it does not depend on this panel still being active.
  sound(common::messages::PLAY);
}

void weapon_selection::back_pressed() {
  set_active(level_sel_panel, true);
  sound(common::messages::CLICK);
  game_object().set_active(false);
}

void weapon_selection::rate_us_pressed() {
  engine::open_url(links::rate_us_link);
  sound(common::messages::CLICK);
}

void weapon_selection::open_store() {
  // As with the not-enough-coins panel, the store is told which panel to return to before this one
  // is hidden; without a store panel nothing changes.
  engine::GameObject* store = store_panel.get();
  if (!store) return;
  store->set_active(true);
  store->send_message(common::messages::SET_PREV_PANEL, &game_object());
  game_object().set_active(false);
}

// The handlers are reached by message name from outside the class: btn_equip, for one, sends a
// message to run set_game_data_values, so that entry has to stay registered.
void weapon_selection::describe(engine::TypeBuilder<weapon_selection>& t) {
  t.name("weapon_selection");
  t.field<&weapon_selection::guns>("guns", "one display per weapon; entry 0 unused");
  t.field<&weapon_selection::loading_panel>("loading_panel", "the loading_text panel");
  t.field<&weapon_selection::not_enough_coinobj>("not_enough_coinobj", "the not-enough-coins panel");
  t.field<&weapon_selection::level_sel_panel>("level_sel_panel", "where BACK goes");
  t.field<&weapon_selection::store_panel>("store_panel", "tagged \"store\"");
  t.message<&weapon_selection::next_weapon_btn_click>("next_weapon_btn_click");
  t.message<&weapon_selection::next_weapon_btn_click_2>("next_weapon_btn_click_2");
  t.message<&weapon_selection::prev_weapon_btn_click>("prev_weapon_btn_click");
  t.message<&weapon_selection::buy_weapon>("buy_weapon");
  t.message<&weapon_selection::set_game_data_values>("set_game_data_values");
  t.message<&weapon_selection::show_total_coins>("show_total_coins");
  t.message<&weapon_selection::next_pressed>("next_pressed");
  t.message<&weapon_selection::back_pressed>("back_pressed");
  t.message<&weapon_selection::rate_us_pressed>("rate_us_pressed");
  t.message<&weapon_selection::open_store>("open_store");
}

// --- guns ----------------------------------------------------------------------------------------

void guns::on_create() {
  weapon_string = std::to_string(this_weapon_no);
  engine::SettingsStore& store = engine::settings();
  const std::string key = keys::weapons_unlocked(this_weapon_no);
  // A missing key starts as locked, while a stored purchase is left alone. Weapon 1 is written as
  // owned on each creation, so the player has a weapon to fall back on whatever was stored.
  if (!store.has_key(key)) store.set_int(key, 0);
  if (this_weapon_no == 1) store.set_int(key, 1);
}

void guns::on_enable() {
  // Ownership is read on activation only. A display that is already showing keeps its lock after a
  // purchase until it is switched off and on, which buy_weapon does.
  const bool owned = engine::settings().get_int(keys::weapons_unlocked(this_weapon_no)) != 0;
  set_active(locked_obj, !owned);
  set_active(unlocked_obj, owned);
}

void guns::describe(engine::TypeBuilder<guns>& t) {
  t.name("guns");
  t.field<&guns::this_weapon_no>("this_weapon_no", "1-based");
  t.field<&guns::locked_obj>("locked_obj", "shown while the weapon is not owned: its price and BUY");
  t.field<&guns::unlocked_obj>("unlocked_obj", "shown once it is owned");
}

// --- equip_weapon_buttons ------------------------------------------------------------------------

void equip_weapon_buttons::refresh() {
  // Compares the weapon equipped in game_data with the one the guns component on this same object
  // stands for. Without that component the number is 0, which is no weapon, as they count from 1.
  my_weapon_no = player::game_data::instance(game_object().world()).get_ist_weapon_no();
  const guns* display = game_object().get_component<guns>();
  weapon_no = display ? display->this_weapon_no : 0;
  const bool equipped = my_weapon_no == weapon_no;
  set_active(equiped_btn_obj, equipped);
  // PLAY goes with the EQUIPPED mark, so another weapon has to be equipped before its display
  // offers to start the match.
  set_active(play_button, equipped);
  set_active(equip_btn_obj, !equipped);
}

void equip_weapon_buttons::btn_equip() {
  std::vector<weapon_selection*> panels = game_object().world().find_objects_of_type<weapon_selection>(true);
  if (panels.empty()) engine::log_error("equip_weapon_buttons: the scene has no weapon_selection");
  else panels.front()->game_object().send_message(common::messages::SET_GAME_DATA_VALUES);
  // After the message, so that the buttons are chosen from the weapon number it has just set.
  refresh();
  interface_sound(game_object().world(), common::messages::CLICK);
}

void equip_weapon_buttons::describe(engine::TypeBuilder<equip_weapon_buttons>& t) {
  t.name("equip_weapon_buttons");
  t.field<&equip_weapon_buttons::equip_btn_obj>("equip_btn_obj", "EQUIP, while another weapon is equipped");
  t.field<&equip_weapon_buttons::equiped_btn_obj>("equiped_btn_obj", "the EQUIPPED mark");
  t.field<&equip_weapon_buttons::play_button>("play_button", "PLAY, shown with the mark");
  t.message<&equip_weapon_buttons::btn_equip>("btn_equip");
}

// --- inventory -----------------------------------------------------------------------------------

void inventory::on_create() {
  // The key is built from the weapon's number and the stat's name, so each bar has its own stored
  // level. The other methods use it and need this to have run first.
  weapon_name = keys::weapon_stat(weapon_number, inventory_name);
  engine::SettingsStore& store = engine::settings();
  // Only a missing level gets the initial value; an upgraded one survives the next creation.
  if (!store.has_key(weapon_name)) store.set_int(weapon_name, initial_value);
}

// Draws the bar and prepares the next upgrade: it sets next_invent_no and writes the price that
// upgrade_pressed later reads. A level of 2 fills the bar to 0.2 * 2 = 0.4.
void inventory::fill() {
  const int level = engine::settings().get_int(weapon_name);
  if (engine::Image* bar = bar_image.get()) bar->fill_amount = BAR_PER_LEVEL * static_cast<float>(level);
  engine::Text* price = upgrade_price_text.get();
  if (level < final_value) {
    // Prices are indexed by the level reached, not the one left: going from level 1 to 2 costs
    // upgrade_prices[2].
    next_invent_no = level + 1;
    if (next_invent_no < 0 || next_invent_no >= static_cast<int>(upgrade_prices.size())) {
      engine::log_error("inventory " + weapon_name + " has no price for level " + std::to_string(next_invent_no));
      set_active(upgrade_btn, false);
      // The dash is not a number, so price_on_label refuses it and upgrade_pressed cannot sell a
      // step that has no price.
      if (price) price->text = "-";
      return;
    }
    if (price) price->text = std::to_string(upgrade_prices[static_cast<size_t>(next_invent_no)]);
  } else {
    set_active(upgrade_btn, false);
    if (price) show_text(*price, translated_text("UPGRADED"));
    next_invent_no = level;
  }
}

void inventory::upgrade_pressed() {
  engine::SettingsStore& store = engine::settings();
  const int coins = store.get_int(keys::TOTAL_COINS);
  // The sum charged is the number on the label, as fill() last wrote it. Other text there, or a
  // grouped form such as "1,000", stops the upgrade.
  const int price = price_on_label(upgrade_price_text.get());
  if (price < 0) return;
  if (coins >= price) {
    // The level and the coins it took go to the disk together.
    engine::SettingsBatch batch;
    batch.set_int(weapon_name, next_invent_no);
    batch.set_int(keys::TOTAL_COINS, coins - price);
    store.write_batch(batch);
    // Runs after the batch is stored, since it reads the new level back to move the bar and set up
    // the following step.
    fill();
    // Every coin label of the scene, the one of whichever panel the bar is on among them.
    show_values::refresh_all(game_object().world());
    return;
  }
  // The panel to hide and come back to is the one named in the scene, or else the first
  // weapon_selection found. If neither exists, the not-enough-coins panel is not opened, as it
  // would have nowhere to return to.
  engine::GameObject* on = panel.get();
  if (!on) {
    std::vector<weapon_selection*> panels = game_object().world().find_objects_of_type<weapon_selection>(true);
    on = panels.empty() ? nullptr : &panels.front()->game_object();
  }
  if (on && not_enough_coinobj) open_not_enough(not_enough_coinobj, *on);
}

void inventory::describe(engine::TypeBuilder<inventory>& t) {
  t.name("inventory");
  t.field<&inventory::inventory_name>("inventory_name", "the stat: damage, clipsize or stability");
  t.field<&inventory::weapon_number>("weapon_number", "1-based");
  t.field<&inventory::initial_value>("initial_value", "the level a new player has");
  t.field<&inventory::final_value>("final_value", "the highest level");
  t.field<&inventory::upgrade_price_text>("upgrade_price_text", "the next step's price, or UPGRADED");
  t.field<&inventory::upgrade_btn>("upgrade_btn", "hidden at the highest level");
  t.field<&inventory::not_enough_coinobj>("not_enough_coinobj", "the not-enough-coins panel");
  t.field<&inventory::panel>("panel", "the panel the bar is on; empty: the weapon selection");
  t.field<&inventory::bar_image>("bar_image", "filled a fifth a level");
  t.field<&inventory::upgrade_prices>("upgrade_prices", "coins, indexed by the level a step gives");
  t.message<&inventory::upgrade_pressed>("upgrade_pressed");
}

// --- weapon_turntable ----------------------------------------------------------------------------

void weapon_turntable::update() { transform().rotate({0, degrees_per_second * engine::time().delta, 0}); }

void weapon_turntable::describe(engine::TypeBuilder<weapon_turntable>& t) {
  t.name("weapon_turntable");
  t.field<&weapon_turntable::degrees_per_second>("degrees_per_second", "about the up axis");
}

} // namespace menus
