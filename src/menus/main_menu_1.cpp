/*
 * Runs the main menu by switching panel objects on and off; which panel is open is read back from
 * the objects themselves, not kept in a variable. Startup fills in missing settings and picks the
 * first panel, then button messages and Escape move between panels. The chosen mission and the
 * pressed button give a level number, which is handed to the session before the weapon selection
 * opens. The stored answer to the rating question decides whether leaving asks, offers the rating
 * panel or quits.
 */
#include "menus/main_menu_1.h"

#include "common/match_state.h"
#include "common/names.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/storage/settings_store.h"
#include "menus/Language_Changer_Manager.h"
#include "menus/level_locks.h"
#include "menus/links.h"
#include "menus/preloadingscene.h"
#include "player/game_data.h"
#include "session/GameManager.h"
#include "session/stored_keys.h"

namespace menus {

namespace keys = session::stored_keys;

namespace {

constexpr const char* BACK_KEY = "escape";
constexpr float FIRST_VOLUME = 0.5f;
const engine::Name OK_PRESSED{"ok_pressed"};
const engine::Name BACK_PRESSED{"back_pressed"};

// A reference without an object counts as not shown, so the checks in go_back also hold for scenes
// that lack a panel.
bool shown(const engine::ObjectRef& o) {
  const engine::GameObject* object = o.get();
  return object && object->active_self();
}

void show(const engine::ObjectRef& o, bool on) {
  if (engine::GameObject* object = o.get()) object->set_active(on);
}

/// The stored volume, 0.5 stored first when the key is missing.
float stored_volume(std::string_view key) {
  engine::SettingsStore& store = engine::settings();
  // Tests for the key and not the value, so a stored volume of 0 stays 0.
  if (!store.has_key(key)) store.set_float(key, FIRST_VOLUME);
  return store.get_float(key, FIRST_VOLUME);
}

} // namespace

void main_menu_1::on_create() {
  engine::set_target_frame_rate(60);
  common::match_state::is_game_end = false;
}

void main_menu_1::on_start() {
  player::GameManager1::music_volume = stored_volume(keys::MUSIC_VALUE);
  player::GameManager1::sound_volume = stored_volume(keys::SOUND_VALUE);
  engine::SettingsStore& store = engine::settings();
  // A new player starts with level 1 open. By the rule in level_locks.h, 1 / 30 = 0 opens only
  // mission 0, and 1 mod 30 = 1 opens one level in it.
  if (!store.has_key(keys::LEVELS_UNLOCKED)) store.set_int(keys::LEVELS_UNLOCKED, 1);
  levels_unlocked = store.get_int(keys::LEVELS_UNLOCKED);
  // With this flag set the menu opens on the level selection. choose_first_panel is skipped, so
  // the language is neither asked nor marked as chosen on this start.
  if (player::GameManager1::make_weapon_selection) {
    show(main_menu_panel, false);
    show(level_selection_panel, true);
  } else {
    choose_first_panel();
  }
  engine::set_sleep_timeout(engine::SLEEP_NEVER);
  engine::set_screen_orientation(engine::ScreenOrientation::LandscapeLeft);
}

void main_menu_1::choose_first_panel() {
  engine::SettingsStore& store = engine::settings();
  // The country rule skips the language question without storing anything, so the question can
  // still come on a later start where the rule no longer holds.
  const bool country_rule = store.get_string(keys::WHICH_COUNTRY) == "Pakistan" && !preloadingscene::ignore_country;
  if (country_rule || store.has_key(keys::LANGUAGE_SELECTED)) {
    show(languages_panel, false);
    show(main_menu_panel, true);
    return;
  }
  // The first launch: the language is asked once, and counts as chosen from now on.
  store.set_int(keys::LANGUAGE_SELECTED, 1);
  // The key already holds 1 here, with or without a panel. It stays 1 until
  // language_selection_panel stores another id, so a player who quits at the question is not asked
  // again.
  if (languages_panel.get()) {
    show(languages_panel, true);
    show(main_menu_panel, false);
  } else {
    show(main_menu_panel, true);
  }
}

void main_menu_1::update() {
  if (engine::input().key_pressed(BACK_KEY)) go_back();
}

// The order of the checks matters, because several objects can be active at once and only the
// first match is handled. Pop-ups and panels that lie over others come before what is under them:
// the controls panel leaves the settings active, so it has to be tested first. The store, nec,
// controls and weapon panels are sent a message to close themselves; the rest are switched here.
void main_menu_1::go_back() {
  if (shown(loading_panel)) return; // the next scene is on its way
  if (engine::GameObject* nec = nec_panel.get(); nec && nec->active_self()) {
    nec->send_message(OK_PRESSED);
  } else if (engine::GameObject* store = store_panel.get(); store && store->active_self()) {
    store->send_message(BACK_PRESSED);
  } else if (shown(want_to_rate)) {
    // Closing the question stores no answer. As once is already true, the next exit_rate quits if
    // the answer is still -1.
    show(want_to_rate, false);
  } else if (shown(rate_us_panel)) {
    show(rate_us_panel, false);
  } else if (shown(ShareUsPanel)) {
    CloseSharePanelMainMenu();
  } else if (engine::GameObject* controls = controls_panel.get(); controls && controls->active_self()) {
    controls->send_message("controls_back");
  } else if (shown(languages_panel)) {
    show(languages_panel, false);
    show(main_menu_panel, true);
  } else if (engine::GameObject* weapons = Weapon_Selection.get(); weapons && weapons->active_self()) {
    weapons->send_message(BACK_PRESSED);
  } else if (shown(level_selection_panel)) {
    // Asked only while the level selection itself is shown: level_btn_pressed hides that panel but
    // leaves levels_view switched on, so levels_view alone does not tell that the level pages are
    // open.
    if (shown(levels_view)) back_to_missions_pressed();
    else back_of_level_selection_pressed();
  } else if (shown(setting_menu_panel)) {
    back_of_setting_pressed();
  } else {
    exit_rate();
  }
}

// Passes the click on to the object with the main camera's tag; without one in the scene nothing
// happens.
void main_menu_1::click() {
  if (engine::GameObject* camera = game_object().world().find_with_tag(common::tags::MAIN_CAMERA))
    camera->send_message(common::messages::CLICK);
}

// --- the panels ----------------------------------------------------------------------------------

void main_menu_1::play_btn_presssed() {
  show(main_menu_panel, false);
  show(level_selection_panel, true);
  click();
}

void main_menu_1::setting_btn_pressed() {
  show(main_menu_panel, false);
  show(setting_menu_panel, true);
  click();
}

void main_menu_1::back_of_level_selection_pressed() {
  show(level_selection_panel, false);
  show(main_menu_panel, true);
  click();
}

void main_menu_1::back_of_setting_pressed() {
  show(setting_menu_panel, false);
  show(main_menu_panel, true);
  click();
}

void main_menu_1::weapon_button_pressed() {
  show(main_menu_panel, false);
  show(Weapon_Selection, true);
  click();
}

void main_menu_1::mission_btn_pressed(int mission) {
  // Refused before mission_no changes, so a wrong button argument leaves the earlier choice and
  // the views as they were.
  if (mission < 0 || mission >= mission_sel_locking::MISSIONS) {
    engine::log_error("main_menu_1: there is no mission " + std::to_string(mission));
    return;
  }
  mission_no = mission;
  show(missions_view, false);
  // Shown afresh, so the level locks and the page follow the mission just chosen.
  show(levels_view, false);
  show(levels_view, true);
  click();
}

void main_menu_1::back_to_missions_pressed() {
  show(levels_view, false);
  show(missions_view, true);
  click();
}

void main_menu_1::level_btn_pressed(int level_no_pressed) {
  // Turns the button's number within the mission into the number over all missions. Button 5 in
  // mission 1 gives 5 + 1 * 30 = 35, and button 30 in mission 2 gives the last level, 90.
  level_no = level_no_pressed + mission_no * mission_sel_locking::levels_in_mission;
  // The session's copy is class-wide, so it does not depend on this component, which belongs to
  // the menu scene.
  session::GameManager::level_no = level_no;
  show(level_selection_panel, false);
  show(Weapon_Selection, true);
  click();
}

void main_menu_1::store_open() {
  engine::World& world = game_object().world();
  show(store_panel, true);
  engine::GameObject* store = world.find_with_tag(common::tags::STORE);
  // Each open panel is reported as the one to return to, then hidden; the report has to come
  // first, while shown still finds it. If several are open, the one latest in this list is
  // reported last. The nec panel is in the list, and the store is in nec_open's, so either can be
  // opened from the other.
  for (const engine::ObjectRef* from : {&main_menu_panel, &setting_menu_panel, &level_selection_panel, &Weapon_Selection, &nec_panel}) {
    if (!shown(*from)) continue;
    if (store) store->send_message(common::messages::SET_PREV_PANEL, *from);
    show(*from, false);
  }
  click();
}

void main_menu_1::nec_open() {
  engine::World& world = game_object().world();
  show(nec_panel, true);
  engine::GameObject* nec = world.find_with_tag(common::tags::NEC);
  for (const engine::ObjectRef* from : {&main_menu_panel, &Weapon_Selection, &setting_menu_panel, &level_selection_panel, &store_panel}) {
    if (!shown(*from)) continue;
    if (nec) nec->send_message(common::messages::SET_PREV_PANEL, *from);
    show(*from, false);
  }
  click();
}

void main_menu_1::language_change() {
  show(languages_panel, true);
  show(main_menu_panel, false);
  click();
}

void main_menu_1::controls_open() {
  show(controls_panel, true);
  click();
}

void main_menu_1::language_selection_panel(int lang_id) {
  // Stored before the manager is told, so whatever reads the key in answer to the change finds the
  // new id.
  engine::settings().set_int(keys::LANGUAGE_SELECTED, lang_id);
  if (Language_Changer_Manager* languages = Language_Changer_Manager::Instance()) languages->language_has_been_changed();
  show(languages_panel, false);
  // The language button stands on the settings: they go too, rather than stay under the main
  // menu in the language before, and show in the new one when opened again.
  show(setting_menu_panel, false);
  show(main_menu_panel, true);
  click();
}

// --- leaving, rating and sharing -----------------------------------------------------------------

void main_menu_1::exit() {
  // Shows the rating panel whatever the stored answer is; exit_rate is the one that looks at it.
  show(rate_us_panel, true);
  click();
}

// Three outcomes: an unanswered question (-1) is put once in this component's life, a yes (1)
// brings the rating panel every time, and the rest quits. For example, with -1 stored the first
// call asks, and a second call without an answer falls through to quit.
void main_menu_1::exit_rate() {
  const int answer = engine::settings().get_int(keys::YES_NO_RATE_US);
  if (!once && answer == -1) {
    show(want_to_rate, true);
    once = true;
  } else if (answer == 1) {
    show(rate_us_panel, true);
  } else {
    quit();
  }
}

void main_menu_1::yes_or_no(int temp) {
  // A yes goes on to the rating panel and a no quits at once. Both are stored first, so later
  // exits do not ask again, and rate_us_check follows the answer too. Any other number changes
  // nothing and leaves the question open.
  if (temp == 1) {
    show(want_to_rate, false);
    engine::settings().set_int(keys::YES_NO_RATE_US, 1);
    show(rate_us_panel, true);
  } else if (temp == 0) {
    show(want_to_rate, false);
    engine::settings().set_int(keys::YES_NO_RATE_US, 0);
    quit();
  }
}

void main_menu_1::RateUsPressed() { show(rate_us_panel, true); }
void main_menu_1::show_pop_up() { show(rate_us_panel, true); }
void main_menu_1::close_rate_us_panel() { show(rate_us_panel, false); }

void main_menu_1::rate_us_btn_pressed() {
  engine::open_url(links::rate_us_link);
  click();
}

// Uses more_games_link, the page of the chosen store, while the two open_more_games methods use
// more_games_link1 from the servers file. On iOS links::assign makes both the same.
void main_menu_1::more_game_pressed() {
  engine::open_url(links::more_games_link);
  click();
}

void main_menu_1::open_more_games() { engine::open_url(links::more_games_link1); }
void main_menu_1::open_more_games1() { engine::open_url(links::more_games_link1); }
void main_menu_1::privacy() { engine::open_url(links::privacy_link); }
void main_menu_1::ShareUsPressed() { show(ShareUsPanel, true); }
void main_menu_1::CloseSharePanelMainMenu() { show(ShareUsPanel, false); }

void main_menu_1::share_game() {
  // Only the first Share found is used, so with several in a scene the search order decides whose
  // note appears.
  auto shares = game_object().world().find_objects_of_type<Share>();
  if (shares.empty()) engine::log_warning("main_menu_1: this scene has no share component, so nothing is shared");
  else shares.front()->share_game();
}

void main_menu_1::quit() { engine::request_quit(); }

void main_menu_1::describe(engine::TypeBuilder<main_menu_1>& t) {
  t.name("main_menu_1");
  t.field<&main_menu_1::main_menu_panel>("main_menu_panel");
  t.field<&main_menu_1::setting_menu_panel>("setting_menu_panel");
  t.field<&main_menu_1::loading_panel>("loading_panel", "the loading_text panel");
  t.field<&main_menu_1::level_selection_panel>("level_selection_panel");
  t.field<&main_menu_1::Weapon_Selection>("Weapon_Selection");
  t.field<&main_menu_1::languages_panel>("languages_panel", "absent: the first launch asks no language");
  t.field<&main_menu_1::rate_us_panel>("rate_us_panel");
  t.field<&main_menu_1::want_to_rate>("want_to_rate", "the question whether the player likes the game");
  t.field<&main_menu_1::ShareUsPanel>("ShareUsPanel");
  t.field<&main_menu_1::store_panel>("store_panel", "tagged \"store\"");
  t.field<&main_menu_1::nec_panel>("nec_panel", "tagged \"nec\"");
  t.field<&main_menu_1::controls_panel>("controls_panel", "the settings' keys and display options");
  t.field<&main_menu_1::missions_view>("missions_view", "the mission cards of the level selection");
  t.field<&main_menu_1::levels_view>("levels_view", "the chosen mission's level pages");
  // Buttons reach the methods by these strings, so a renamed method must keep its string or the
  // senders must change with it.
  t.message<&main_menu_1::play_btn_presssed>("play_btn_presssed");
  t.message<&main_menu_1::setting_btn_pressed>("setting_btn_pressed");
  t.message<&main_menu_1::back_of_level_selection_pressed>("back_of_level_selection_pressed");
  t.message<&main_menu_1::back_of_setting_pressed>("back_of_setting_pressed");
  t.message<&main_menu_1::weapon_button_pressed>("weapon_button_pressed");
  t.message<&main_menu_1::mission_btn_pressed>("mission_btn_pressed");
  t.message<&main_menu_1::back_to_missions_pressed>("back_to_missions_pressed");
  t.message<&main_menu_1::level_btn_pressed>("level_btn_pressed");
  t.message<&main_menu_1::store_open>("store_open");
  t.message<&main_menu_1::nec_open>("nec_open");
  t.message<&main_menu_1::language_change>("language_change");
  t.message<&main_menu_1::controls_open>("controls_open");
  t.message<&main_menu_1::language_selection_panel>("language_selection_panel");
  t.message<&main_menu_1::exit>("exit");
  t.message<&main_menu_1::exit_rate>("exit_rate");
  t.message<&main_menu_1::yes_or_no>("yes_or_no");
  t.message<&main_menu_1::RateUsPressed>("RateUsPressed");
  t.message<&main_menu_1::show_pop_up>("show_pop_up");
  t.message<&main_menu_1::close_rate_us_panel>("close_rate_us_panel");
  t.message<&main_menu_1::rate_us_btn_pressed>("rate_us_btn_pressed");
  t.message<&main_menu_1::more_game_pressed>("more_game_pressed");
  t.message<&main_menu_1::open_more_games>("open_more_games");
  t.message<&main_menu_1::open_more_games1>("open_more_games1");
  t.message<&main_menu_1::privacy>("privacy");
  t.message<&main_menu_1::ShareUsPressed>("ShareUsPressed");
  t.message<&main_menu_1::CloseSharePanelMainMenu>("CloseSharePanelMainMenu");
  t.message<&main_menu_1::share_game>("share_game");
  t.message<&main_menu_1::quit>("quit");
}

} // namespace menus
