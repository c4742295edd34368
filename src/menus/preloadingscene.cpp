/*
 * Runs the launch sequence as a chain that ends with the main menu being let in. on_start stores
 * the defaults, begins the background load with activation held back, and either stops at the
 * consent dialog or goes straight on. Both routes meet in consent_taken, which starts the ads and
 * shows the loading panel. The fake_loading bar then counts frame time and calls now_start when
 * its time is up. The held load, asyncOperation, is what links these steps: until now_start
 * releases it, the main menu stays out.
 */
#include "menus/preloadingscene.h"

#include "ads/ad_pacing.h"
#include "ads/Advertisements.h"
#include "common/names.h"
#include "engine/storage/settings_store.h"
#include "menus/show_values.h"
#include "player/game_data.h"
#include "session/first_run_defaults.h"
#include "session/stored_keys.h"

namespace menus {

namespace keys = session::stored_keys;

namespace {
constexpr float FIRST_RUN_VOLUME = 0.5f;
} // namespace

// Runs before on_start, which relies on the two fields chosen here: can_ignour_country is copied
// to the ads' flag and default_coins goes into the first-run choices. Outside testing mode both
// are overwritten, so values set for them in the scene have no effect.
void preloadingscene::on_create() {
  if (!testing_mode) {
    can_ignour_country = false;
    default_coins = 10;
    return;
  }
  // A tester sees the date-gated ads and buttons whatever today's date is.
  if (engine::GameObject* checker = date_checker.get(); checker && !doNotAlterDateChecker)
    if (auto* dates = checker->get_component<ads::read_date>()) {
      // The year is set first so that Check_For_Release runs with it.
      dates->expected_year = 2010;
      dates->Check_For_Release();
    }
  can_ignour_country = true;
  default_coins = doNotIncreaseCoins ? 20 : 999999;
}

void preloadingscene::on_start() {
  ignore_country = can_ignour_country;
  write_defaults();
  asyncOperation = game_object().world().load_scene_async(common::scenes::MAIN_MENU);
  // Held back before anything else can happen, so a fast load cannot replace this scene while the
  // consent question or the bar is still up.
  asyncOperation->allow_activation = false;
  engine::GameObject* asking = dialog.get();
  // With the question open the sequence pauses here; yes_consent picks it up again through
  // consent_taken. Without a dialog nobody could answer, so the launch goes on rather than waiting
  // for ever.
  if (!ads::Advertisements::Instance(game_object().world()).UserConsentWasSet() && asking) {
    asking->set_active(true);
    return;
  }
  if (!asking) engine::log_error("preloadingscene has no consent dialog; consent stays unset");
  else asking->set_active(false);
  consent_taken();
}

void preloadingscene::write_defaults() {
  engine::SettingsStore& store = engine::settings();
  // The volumes the sound code reads are set with their keys, on the first launch only.
  const bool new_sound = !store.has_key(keys::SOUND_VALUE) || !store.has_key(keys::SOUND_VOLUME);
  // Both flags are taken before write_first_run_defaults, because once the keys are stored a first
  // launch looks like a later one.
  const bool new_music = !store.has_key(keys::MUSIC_VALUE);
  session::FirstRunChoices choices;
  choices.default_coins = default_coins;
  choices.can_show_direct_rate_us = can_show_direct_rate_us;
  session::write_first_run_defaults(store, choices);
  if (new_sound) player::GameManager1::sound_volume = FIRST_RUN_VOLUME;
  if (new_music) player::GameManager1::music_volume = FIRST_RUN_VOLUME;
  // Labels may have read the store before the defaults were written, so they are read again now.
  show_values::refresh_all(game_object().world());
}

// The answer is stored before consent_taken initializes the ads, so that they start with the
// player's choice known.
void preloadingscene::yes_consent(bool temp) {
  ads::Advertisements::Instance(game_object().world()).SetUserConsent(temp);
  if (engine::GameObject* asking = dialog.get()) asking->set_active(false);
  consent_taken();
}

void preloadingscene::consent_taken() {
  ads::Advertisements::Instance(game_object().world()).Initialize();
  if (engine::GameObject* panel = loading_panel.get()) panel->set_active(true);
  else {
    engine::log_error("preloadingscene has no loading panel: the main menu comes in at once");
    now_start();
  }
}

// Called by the bar when it is full and by consent_taken when there is no panel. Before on_start
// has begun the load there is nothing to release, and the call does nothing.
void preloadingscene::now_start() {
  if (asyncOperation) asyncOperation->allow_activation = true;
}

void preloadingscene::describe(engine::TypeBuilder<preloadingscene>& t) {
  t.name("preloadingscene");
  t.field<&preloadingscene::can_show_direct_rate_us>("can_show_direct_rate_us",
                                                     "a new player is never asked whether they like the game");
  t.field<&preloadingscene::can_ignour_country>("can_ignour_country", "the ads' country rule is ignored");
  t.field<&preloadingscene::doNotIncreaseCoins>("doNotIncreaseCoins", "testing mode: 20 coins, not 999999");
  t.field<&preloadingscene::date_checker>("date_checker", "the object with the release-date gate (read_date)");
  t.field<&preloadingscene::doNotAlterDateChecker>("doNotAlterDateChecker", "testing mode: the date checker is left alone");
  t.field<&preloadingscene::loading_panel>("loading_panel", "the panel with the fake_loading bar");
  t.field<&preloadingscene::dialog>("dialog", "the consent question");
  t.field<&preloadingscene::default_coins>("default_coins", "first-run balance");
  t.message<&preloadingscene::yes_consent>("yes_consent");
  t.message<&preloadingscene::now_start>("now_start");
}

// --- fake_loading --------------------------------------------------------------------------------

void fake_loading::on_enable() {
  // Each activation restarts the bar from empty and reads the duration again. An image without a
  // fill method gets a horizontal one, since fill_amount needs a fill method to show.
  if (engine::Image* bar = buttonToLoad.get()) {
    if (bar->fill_method == engine::FillMethod::None) bar->fill_method = engine::FillMethod::Horizontal;
    bar->fill_amount = 0;
  }
  canRun = true;
  originalTime = engine::settings().get_float(keys::FAKE_LOADING_TIME_FACTOR);
  timeToLoad = 0;
}

void fake_loading::update() {
  if (!canRun) return;
  timeToLoad += engine::time().delta;
  // With 4 seconds stored, the bar stands at 0.25 after 1 second. A duration of 0 or less shows a
  // full bar at once and avoids the division.
  if (engine::Image* bar = buttonToLoad.get()) bar->fill_amount = originalTime > 0 ? timeToLoad / originalTime : 1;
  if (timeToLoad <= originalTime) return;
  // Cleared before the call so that now_start is sent once per activation; later frames leave at
  // the top of update.
  canRun = false;
  if (preloadingscene* scene = preloadingscene_script.get()) scene->now_start();
  else engine::log_error("fake_loading has no preloadingscene to let the main menu in");
}

void fake_loading::describe(engine::TypeBuilder<fake_loading>& t) {
  t.name("fake_loading");
  t.field<&fake_loading::buttonToLoad>("buttonToLoad", "the bar, a filled image");
  t.field<&fake_loading::preloadingscene_script>("preloadingscene_script");
}

} // namespace menus
