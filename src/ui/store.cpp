/*
 * Sells and spends the consumables, with the settings store as the common record.
 * store_item_controller keeps copies of the counts, lowers them as items are used, writes them
 * back and pushes them to InGameGUI. store_selection writes a purchase to the settings, re-reads
 * its totals and, in a match, has the controller re-read its copies too. The store and the
 * not-enough-coins panel hold the match clock while open, through on_enable() and on_disable(),
 * and hand over to each other through prev_panel.
 */
#include "ui/store.h"

#include <algorithm>

#include "common/names.h"
#include "engine/animation/animation.h"
#include "engine/camera/camera.h"
#include "engine/storage/settings_store.h"
#include "menus/show_values.h"
#include "player/game_data.h"
#include "player/player_damage_controller.h"
#include "session/stored_keys.h"
#include "ui/InGameGUI.h"

namespace ui {

namespace keys = session::stored_keys;

namespace {

// The sound's name is itself the message, sent to the object tagged as the main camera. Without
// such an object nothing sounds.
void interface_sound(engine::World& world, engine::Name sound) {
  if (engine::GameObject* camera = world.find_with_tag(common::tags::MAIN_CAMERA)) camera->send_message(sound);
}

InGameGUI* hud_of(engine::World& world) {
  engine::GameObject* hud = world.find_with_tag(common::tags::INGAMEGUI);
  return hud ? hud->get_component<InGameGUI>() : nullptr;
}

void set_active(const engine::ObjectRef& o, bool active) {
  if (engine::GameObject* object = o.get()) object->set_active(active);
}

// Takes one from a stored count: a count never goes below 0.
bool spend(int& count, std::string_view key) {
  if (count <= 0) return false;
  count -= 1;
  // Writes the caller's copy less one, not the stored value less one, so the copy must be up to
  // date before anything is spent.
  engine::settings().set_int(key, count);
  return true;
}

} // namespace

// --- store_item_controller ----------------------------------------------------------------------

void store_item_controller::set_player_prefs() {
  engine::SettingsStore& prefs = engine::settings();
  const std::pair<std::string_view, int> fallbacks[] = {
    {keys::AIR_STRIKE_COUNT, 1}, {keys::MEDIC_PACK_COUNT, 1}, {keys::SHIELD_COUNT, 0}, {keys::ROCKET_COUNT, 1}};
  // Fills missing keys alone, so a count used up to 0 stays 0. store::on_create() has other
  // fallbacks for air strikes and medic packs (4 and 2 against 1 and 1 here), and whichever runs
  // first decides.
  for (const auto& [key, value] : fallbacks)
    if (!prefs.has_key(key)) prefs.set_int(key, value);
}

void store_item_controller::on_start() {
  // The counts are read before the display is looked up. The push inside is skipped while
  // gui_script is empty, so set_gui_values() follows once it is found.
  calculate_variable_values();
  gui_script = hud_of(game_object().world());
  set_gui_values();
  // A failed search leaves player as it was. While it is empty, use_medic_kit() and
  // consume_rocket() do nothing and spend nothing.
  if (engine::GameObject* rig = game_object().world().find_with_tag(common::tags::PLAYER)) player = rig;
}

void store_item_controller::calculate_variable_values() {
  const engine::SettingsStore& prefs = engine::settings();
  air_strike_count = prefs.get_int(keys::AIR_STRIKE_COUNT);
  medic_pack_count = prefs.get_int(keys::MEDIC_PACK_COUNT);
  shield_count = prefs.get_int(keys::SHIELD_COUNT);
  rocket_count = prefs.get_int(keys::ROCKET_COUNT);
  if (gui_script) set_gui_values();
}

void store_item_controller::set_gui_values() {
  if (InGameGUI* gui = gui_script.get())
    gui->set_items_gui_values(air_strike_count, medic_pack_count, shield_count, rocket_count);
}

void store_item_controller::bombard_enemies() {
  // Checked here as well as in spend(), because the jet is launched before the strike is taken
  // from the count.
  if (air_strike_count <= 0) return;
  engine::World& world = game_object().world();
  engine::Vec3 target;
  if (engine::GameObject* rig = world.find_with_tag(common::tags::PLAYER)) target = rig->transform().position();
  else if (engine::Camera* camera = engine::Camera::main(world)) target = camera->transform().position();
  if (jet) {
    // The jet starts 10 units off along x and 2 below the target, then turns to face it: a target
    // at {50, 3, 20} gives a start at {40, 1, 20}.
    engine::GameObject* plane =
      world.instantiate(jet, {target.x - 10, target.y - 2, target.z}, engine::Quat::identity());
    if (plane) plane->transform().look_at(target);
  } else {
    engine::log_warning("store_item_controller has no jet template: the air strike is spent without a jet");
  }
  consume_air_strike();
}

void store_item_controller::consume_air_strike() {
  if (spend(air_strike_count, keys::AIR_STRIKE_COUNT)) set_gui_values();
}

// The message goes to the player first and the count drops after. A player object without a
// player_damage_controller skips the full-health test, so the kit is used and spent.
void store_item_controller::use_medic_kit() {
  engine::GameObject* rig = player.get();
  if (!rig || medic_pack_count <= 0) return;
  // A kit at full health would heal nothing: it stays in the pack.
  if (auto* health = rig->get_component<player::player_damage_controller>(); health && health->overall_damage <= 0) return;
  rig->send_message(common::messages::USE_MEDIC_KIT);
  spend(medic_pack_count, keys::MEDIC_PACK_COUNT);
  set_gui_values();
}

void store_item_controller::consume_rocket() {
  // The order of the tests matters: spend() changes the stored count, so it must not run when
  // there is no player.
  if (!player || !spend(rocket_count, keys::ROCKET_COUNT)) return;
  set_gui_values();
}

void store_item_controller::describe(engine::TypeBuilder<store_item_controller>& t) {
  t.name("store_item_controller");
  t.field<&store_item_controller::jet>("jet", "the air-strike jet template");
  t.message<&store_item_controller::bombard_enemies>("bombard_enemies");
  t.message<&store_item_controller::use_medic_kit>("use_medic_kit");
  t.message<&store_item_controller::consume_rocket>("consume_rocket");
  t.message<&store_item_controller::calculate_variable_values>("calculate_variable_values");
}

// --- purchase_meta ------------------------------------------------------------------------------

void purchase_meta::on_start() {
  if (engine::Text* label = text_label.get()) label->text = std::to_string(price);
}

void purchase_meta::describe(engine::TypeBuilder<purchase_meta>& t) {
  t.name("purchase_meta");
  t.field<&purchase_meta::text_label>("text_label", "text showing the price; may be empty");
  t.field<&purchase_meta::number_of_items>("number_of_items", "items in the pack");
  t.field<&purchase_meta::price>("price", "coins");
}

// --- store_selection ----------------------------------------------------------------------------

void store_selection::on_start() {
  is_game_play = game_object().world().find_with_tag(common::tags::PLAYER) != nullptr;
  get_count_of_items();
}

void store_selection::on_enable() {
  // The first activation comes before the first frame: whether this is a match is known already.
  is_game_play = game_object().world().find_with_tag(common::tags::PLAYER) != nullptr;
  // The flag has to be settled before this line, since it decides whether the clock is held.
  if (is_game_play) common::hold_clock(common::match_state::of(game_object().world()));
  get_count_of_items();
  interface_sound(game_object().world(), common::messages::CLICK);
}

void store_selection::on_disable() {
  // Uses the flag that on_enable() went by. If it changed while the panel was open, holds and
  // releases would no longer pair up.
  if (is_game_play) common::release_clock(common::match_state::of(game_object().world()));
}

// Refreshes this panel's copies, the displayed values and, in a match, the controller. It reads
// the settings, so a change must be written there before the call.
void store_selection::get_count_of_items() {
  const engine::SettingsStore& prefs = engine::settings();
  total_coins = prefs.get_int(keys::TOTAL_COINS);
  total_medi_pack = prefs.get_int(keys::MEDIC_PACK_COUNT);
  total_air_strike_pack = prefs.get_int(keys::AIR_STRIKE_COUNT);
  total_grenade_pack = prefs.get_int(keys::GRENADE_COUNT);
  total_rocket_pack = prefs.get_int(keys::ROCKET_COUNT);
  menus::show_values::refresh_all(game_object().world());
  if (!is_game_play) return;
  // The controller writes its own copy back when it spends, so it must re-read after a purchase.
  // With a copy of 1 and 3 bought, the store holds 4; using one from the old copy would write 0
  // instead of 3.
  if (auto controllers = game_object().world().find_objects_of_type<store_item_controller>(); !controllers.empty())
    controllers.front()->calculate_variable_values();
}

// The three buy messages differ only in the key they pass. The pack's size and price come from the
// purchase_meta on the clicked object, and without one nothing is sold.
void store_selection::buy(engine::GameObject* obj_clicked, std::string_view key) {
  engine::World& world = game_object().world();
  purchase_meta* pack = obj_clicked ? obj_clicked->get_component<purchase_meta>() : nullptr;
  if (!pack) {
    engine::log_error("store: the buy button carries no purchase_meta");
    return;
  }
  engine::SettingsStore& prefs = engine::settings();
  // Read again so that coins gained or spent since the last refresh are counted.
  total_coins = prefs.get_int(keys::TOTAL_COINS);
  // A price equal to the coins held is affordable and leaves 0.
  if (total_coins < pack->price) {
    // The other panel is opened and told where to return before this one closes. Its OK
    // reactivates this object, and on_enable() then reads the counts afresh.
    if (engine::GameObject* nec = nec_panel.get()) {
      nec->set_active(true);
      nec->send_message(common::messages::SET_PREV_PANEL, &game_object());
    }
    game_object().set_active(false);
    interface_sound(world, common::messages::CLICK);
    return;
  }
  // The coins and the pack go to the disk together: a quit in between loses neither.
  engine::SettingsBatch batch;
  // With 500 coins, a price of 200, 1 item held and 3 in the pack, the batch holds 300 coins and 4
  // items.
  batch.set_int(keys::TOTAL_COINS, total_coins - pack->price);
  batch.set_int(key, prefs.get_int(key) + pack->number_of_items);
  prefs.write_batch(batch);
  get_count_of_items();
  // The gun is told after get_count_of_items(), when the controller's rocket count already
  // includes the purchase.
  if (key == keys::ROCKET_COUNT && is_game_play)
    if (engine::GameObject* gun = world.find_with_tag(common::tags::GUN)) gun->send_message(common::messages::UPDATE_ROCKET);
  interface_sound(world, common::messages::BUY);
}

void store_selection::buy_medic_pack(engine::GameObject* obj_clicked) { buy(obj_clicked, keys::MEDIC_PACK_COUNT); }
void store_selection::buy_air_strike_pack(engine::GameObject* obj_clicked) { buy(obj_clicked, keys::AIR_STRIKE_COUNT); }
void store_selection::buy_rocket_pack(engine::GameObject* obj_clicked) { buy(obj_clicked, keys::ROCKET_COUNT); }

// In a match, closing the panel leads back to play, so prev_panel is not used and the banner is
// hidden. Elsewhere the panel that led here is shown again. The world is fetched first because the
// click is sent after the panel has closed.
void store_selection::back_pressed() {
  engine::World& world = game_object().world();
  if (is_game_play) {
    game_object().set_active(false);
    if (InGameGUI* gui = hud_of(world)) {
      gui->Hide_Banner();
      gui->play_sounds();
    }
  } else {
    set_active(prev_panel, true);
    game_object().set_active(false);
  }
  interface_sound(world, common::messages::CLICK);
}

// Closes without showing prev_panel, hiding the banner or clicking. In a match, on_disable() still
// releases the clock.
void store_selection::back_simple() { game_object().set_active(false); }

void store_selection::highlight_obj(engine::GameObject* obj_) {
  if (!obj_) return;
  if (auto* animator = obj_->get_component<engine::Animator>()) animator->set_trigger("Pressed");
}

// This handler and the next ignore their number and just sound the click; pages are switched by
// store_item_open.
void store_selection::button_item_clicked(int) { interface_sound(game_object().world(), common::messages::CLICK); }
void store_selection::open_store_panel_no(int) { interface_sound(game_object().world(), common::messages::CLICK); }

void store_selection::set_prev_panel(engine::GameObject* panel) { prev_panel = panel; }

// Unlike set_prev_panel(), this also closes the store.
void store_selection::prev_panel_store(engine::GameObject* panel) {
  prev_panel = panel;
  game_object().set_active(false);
}

void store_selection::describe(engine::TypeBuilder<store_selection>& t) {
  t.name("store_selection");
  // prev_panel is not a scene field: it is filled at run time through the two messages that take a
  // panel.
  t.field<&store_selection::nec_panel>("nec_panel", "the not-enough-coins panel");
  t.message<&store_selection::buy_medic_pack>("buy_medic_pack");
  t.message<&store_selection::buy_air_strike_pack>("buy_air_strike_pack");
  t.message<&store_selection::buy_rocket_pack>("buy_rocket_pack");
  t.message<&store_selection::back_pressed>("back_pressed");
  t.message<&store_selection::back_simple>("back_simple");
  t.message<&store_selection::highlight_obj>("highlight_obj");
  t.message<&store_selection::button_item_clicked>("button_item_clicked");
  t.message<&store_selection::open_store_panel_no>("open_store_panel_no");
  t.message<&store_selection::set_prev_panel>("set_prev_panel");
  t.message<&store_selection::prev_panel_store>("prev_panel_store");
}

// --- store_item_open ----------------------------------------------------------------------------

// The equipped weapon as the catalogue reads it: a fresh install's first visit has it as 1.
void store_item_open::on_start() { open(player::game_data::instance(game_object().world()).get_ist_weapon_no()); }

void store_item_open::item_clicked(int no) {
  open(no);
  interface_sound(game_object().world(), common::messages::CLICK);
}

void store_item_open::open(int no) {
  // All three lists are hidden before the number is checked, so one out of range leaves no page
  // showing.
  for (auto* list : {&items, &items_button, &items_upgrade})
    for (const auto& o : *list) set_active(o, false);
  if (no < 0 || no >= static_cast<int>(items.size())) {
    engine::log_error("store_item_open has no page " + std::to_string(no));
    return;
  }
  const auto at = static_cast<size_t>(no);
  set_active(items[at], true);
  // items alone sets the valid range. The other two lists may be shorter, so each is checked
  // before it is indexed, and set_active() passes over empty entries.
  if (at < items_button.size()) set_active(items_button[at], true);
  if (at < items_upgrade.size()) set_active(items_upgrade[at], true);
}

void store_item_open::describe(engine::TypeBuilder<store_item_open>& t) {
  t.name("store_item_open");
  t.field<&store_item_open::items>("items", "one page per weapon number");
  t.field<&store_item_open::items_upgrade>("items_upgrade", "entries may be empty");
  t.field<&store_item_open::items_button>("items_button");
  t.message<&store_item_open::item_clicked>("item_clicked");
}

// --- StoreItemPlusMinus -------------------------------------------------------------------------

void StoreItemPlusMinus::show_current() {
  for (const auto& o : items) set_active(o, false);
  // The range check also covers an empty list, where no value of current is valid.
  if (current >= 0 && current < static_cast<int>(items.size())) set_active(items[static_cast<size_t>(current)], true);
}

void StoreItemPlusMinus::on_start() {
  current = 0;
  show_current();
}

void StoreItemPlusMinus::plus() {
  // Stops at the last item: with 3 items and current at 2, min(3, 2) stays 2. The size is cast
  // before 1 is taken off, because an unsigned 0 - 1 would wrap. An empty list gives -1, which
  // show_current() passes over.
  current = std::min(current + 1, static_cast<int>(items.size()) - 1);
  show_current();
  interface_sound(game_object().world(), common::messages::CLICK);
}

void StoreItemPlusMinus::minus() {
  current = std::max(current - 1, 0);
  show_current();
  interface_sound(game_object().world(), common::messages::CLICK);
}

void StoreItemPlusMinus::describe(engine::TypeBuilder<StoreItemPlusMinus>& t) {
  t.name("StoreItemPlusMinus");
  t.field<&StoreItemPlusMinus::items>("items");
  t.message<&StoreItemPlusMinus::plus>("plus");
  t.message<&StoreItemPlusMinus::minus>("minus");
}

// --- nec_selection ------------------------------------------------------------------------------

// Over a match the panel holds the clock as the store does: a failed buy closes the store under it.
void nec_selection::on_enable() { common::hold_clock(common::match_state::of(game_object().world())); }
// Gives back the hold taken in on_enable(), however the panel was closed. Unlike the store panel,
// this pair runs without asking whether a match is on.
void nec_selection::on_disable() { common::release_clock(common::match_state::of(game_object().world())); }

void nec_selection::set_prev_panel(engine::GameObject* setter_obj) { prev_panel = setter_obj; }

// Shows the panel recorded by set_prev_panel() before closing this one. If none was recorded, the
// panel just closes.
void nec_selection::ok_pressed() {
  set_active(prev_panel, true);
  game_object().set_active(false);
  interface_sound(game_object().world(), common::messages::CLICK);
}

void nec_selection::show_val() { menus::show_values::refresh_all(game_object().world()); }

void nec_selection::describe(engine::TypeBuilder<nec_selection>& t) {
  t.name("nec_selection");
  t.message<&nec_selection::set_prev_panel>("set_prev_panel");
  t.message<&nec_selection::ok_pressed>("ok_pressed");
  t.message<&nec_selection::show_val>("show_val");
}

// --- store --------------------------------------------------------------------------------------

void store::on_create() {
  engine::SettingsStore& prefs = engine::settings();
  const std::pair<std::string_view, int> fallbacks[] = {
    {keys::TOTAL_COINS, 0}, {keys::AIR_STRIKE_COUNT, 4}, {keys::MEDIC_PACK_COUNT, 2}};
  // Here too a stored value is left alone, even 0. Shields and rockets get their fallbacks from
  // store_item_controller::set_player_prefs().
  for (const auto& [key, value] : fallbacks)
    if (!prefs.has_key(key)) prefs.set_int(key, value);
}

void store::on_start() {
  // The message goes to the component's own object. The flag is a scene field here, whereas
  // store_selection works its own out from the presence of a player.
  if (is_game_play) game_object().send_message(common::messages::REFRESH_VALUES);
}

void store::describe(engine::TypeBuilder<store>& t) {
  t.name("store");
  t.field<&store::is_game_play>("is_game_play", "on in the match scene");
}

} // namespace ui
