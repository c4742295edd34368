// Sections: creation and first frame; counters and health; pause and the scene changes; consumables and the
// weapon switch; ads; end of match and coins; rating, sharing and doubling; desktop keys; the frame-rate
// sampler; registration.

#include "ui/InGameGUI.h"

#include <cmath>
#include <optional>

#include "common/game_controls.h"
#include "ads/ad_pacing.h"
#include "ads/Advertisements.h"
#include "common/names.h"
#include "engine/audio/audio.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/storage/settings_store.h"
#include "menus/level_analytics.h"
#include "menus/links.h"
#include "player/Gun.h"
#include "player/game_data.h"
#include "player/player_damage_controller.h"
#include "session/GameManager.h"
#include "session/enemy_spawner.h"
#include "session/match_end.h"
#include "session/stored_keys.h"
#include "ui/store.h"

namespace ui {

namespace keys = session::stored_keys;
using session::GameManager;

namespace {

// The player's full health when the rig carries no damage controller (a scene without one): the
// controller's own default.
constexpr int FULL_HEALTH = 100;

// A reference that is unset or whose object is gone is skipped, so the methods below switch panels
// without checking each one first, and a scene may leave some of them unassigned.
void set_active(const engine::ObjectRef& o, bool active) {
  if (engine::GameObject* object = o.get()) object->set_active(active);
}

// Shares the tolerance of set_active: with no label the number is simply not drawn, while the
// caller's own field keeps its value.
void show_number(const engine::Ref<engine::Text>& label, int value) {
  if (engine::Text* text = label.get()) text->text = std::to_string(value);
}

} // namespace

// --- creation and first frame -------------------------------------------------------------------

void InGameGUI::on_create() {
  Mode = PLAYING;
  player_health = FULL_HEALTH;
  if (engine::Image* bar = health_img.get()) bar->fill_amount = 1;
  // The rig is looked up by tag once and kept. If it is absent, or has no damage controller, both
  // references stay empty: max_health() then falls back to FULL_HEALTH and switch_gun() sends no
  // message to the rig.
  if (engine::GameObject* rig = game_object().world().find_with_tag(common::tags::PLAYER)) {
    player = rig;
    damage_controller_script = rig->get_component<player::player_damage_controller>();
  }
  engine::set_sleep_timeout(engine::SLEEP_NEVER);
  engine::set_screen_orientation(engine::ScreenOrientation::LandscapeLeft);
}

// Pulls in the values that belong to other parts of the session: the level, the rocket limit and
// the store controller. The last two calls then draw the first numbers, and health_changes(0)
// means no damage, so the bar starts at 1 and the label at full health.
void InGameGUI::on_start() {
  level_no = GameManager::level_no;
  total_level_rockets = session::enemy_spawner::max_rockets;
  engine::GameObject* controller = game_object().world().find_with_tag(common::tags::STORE_ITEM_CONTROLLER);
  store_controller = controller ? controller->get_component<store_item_controller>() : nullptr;
  red_cross_hair = false;
  can_fire = false;
  update_soldier_killed();
  health_changes(0);
}

// --- counters and health ------------------------------------------------------------------------

void InGameGUI::update_soldier_killed() {
  show_number(enemies_killed_count, GameManager::soldier_killed);
  // The end panel's label is kept in step with the HUD on each update, so score() has no kill
  // count to fill in. It copies the HUD's text rather than the counter, so it stays as it was when
  // the HUD label is missing.
  if (engine::Text* end_label = game_end_enimies_killed_count.get())
    if (engine::Text* label = enemies_killed_count.get()) end_label->text = label->text;
}

int InGameGUI::max_health() const {
  const player::player_damage_controller* controller = damage_controller_script.get();
  return controller ? controller->health : FULL_HEALTH;
}

// The damage is the total taken from full health, not the latest hit: the result comes from
// max_health() and the argument, without the previous player_health. With full health 100, a call
// with 30 gives 70 and a later call with 50 gives 50, not 20.
void InGameGUI::health_changes(int damage) {
  const int h = max_health();
  player_health = h - damage;
  // The ratio uses the raw difference, so clamping is needed: 130 damage out of 100 gives -0.3,
  // drawn as an empty bar. A full health of zero would divide by zero and is drawn as empty too.
  if (engine::Image* bar = health_img.get())
    bar->fill_amount = h > 0 ? engine::clamp01(static_cast<float>(h - damage) / static_cast<float>(h)) : 0.0f;
  if (player_health < 0) player_health = 0;
  show_number(health_value_count, player_health);
}

// These counts decide what the buttons do: above zero an item is used, otherwise the store opens.
// Shields and rocket packs are only stored here; the rocket label is written by
// update_rocket_value(), which gets its number separately.
void InGameGUI::set_items_gui_values(int air_strike_value, int medic_pack_value, int shield_count_value, int rocket) {
  total_air_strikes = air_strike_value;
  total_medic_packs = medic_pack_value;
  total_shields = shield_count_value;
  total_rocket_pack = rocket;
  show_number(air_strike_count, total_air_strikes);
  show_number(medi_kit_count, total_medic_packs);
}

void InGameGUI::update_rocket_value(int value) {
  show_number(rocket_count, value);
  // A positive count takes the warning away, but zero does not raise it. Only rocket_finished()
  // and switch_gun() touch it otherwise.
  if (value > 0) set_active(out_of_rockets, false);
}

void InGameGUI::rocket_finished() { set_active(out_of_rockets, true); }

// Charges a rocket to the store controller only while owned packs are left. The count is not
// lowered here; a new one arrives through set_items_gui_values().
void InGameGUI::rocket_used() {
  if (total_rocket_pack > 0)
    if (store_item_controller* controller = store_controller.get()) controller->consume_rocket();
}

void InGameGUI::refresh_values() {
  if (store_item_controller* controller = store_controller.get()) controller->calculate_variable_values();
}

// --- pause and the scene changes ----------------------------------------------------------------

void InGameGUI::click_sound() const {
  if (engine::GameObject* camera = game_object().world().find_with_tag(common::tags::MAIN_CAMERA))
    camera->send_message(common::messages::PLAY_CLICK_SOUND);
}

// Freezes the match by setting the time scale to 0 and Mode to PAUSED together. Both matter:
// update() and close_not_enough_panel() decide by Mode, while the frame-rate sampler stops by the
// time scale.
void InGameGUI::paused_btn_pressed() {
  stop_sounds();
  set_active(ingame_penel, false);
  set_active(pause_panel, true);
  engine::time().time_scale = 0;
  Mode = PAUSED;
  Show_Banner();
  // The empty name asks for the automatic choice, which alternates between two networks.
  show_ad_without_date_checker("");
  click_sound();
}

void InGameGUI::resume_pressed() {
  play_sounds();
  Hide_Banner();
  Mode = PLAYING;
  // The scale is not simply set to 1: the shared helper chooses it and is handed this object, so
  // Mode is already PLAYING by the time it is asked.
  engine::time().time_scale = common::resumed_time_scale(this);
  set_active(ingame_penel, true);
  set_active(pause_panel, false);
  click_sound();
}

// The common way out for restart, home and next level. The loading panel does the scene change: it
// is switched on first and then told by message either to load the main menu or, without a scene
// name, to start its other loading path.
void InGameGUI::leave_match(bool to_menu) {
  // The match is left: no panel of it holds the clock of the next scene as it closes.
  panels_holding = 0;
  // A match left from the pause panel has the scale at 0, so it is put back to 1 before loading
  // starts.
  engine::time().time_scale = 1;
  set_active(loading_obj, true);
  is_game_end = false;
  engine::GameObject* loading = loading_obj.get();
  // This check comes after the clock and the flag are reset, so a scene without a loading panel
  // logs the error and stays where it is with time running.
  if (!loading) {
    engine::log_error("InGameGUI has no loading panel: the scene cannot change");
    return;
  }
  if (to_menu) loading->send_message(common::messages::START_LOADING, common::scenes::MAIN_MENU, engine::Receiver::Required);
  else loading->send_message(common::messages::START_LOADING_LOADED, {}, engine::Receiver::Required);
}

void InGameGUI::restart_btn_pressed() {
  leave_match(false);
  click_sound();
}

void InGameGUI::home_btn_pressed() {
  leave_match(true);
  click_sound();
}

void InGameGUI::next_button_pressed() {
  level_no += 1;
  // The raised number has to go back to GameManager, because on_start() reads the level from there
  // in the next scene. After level 4, both this field and the shared one hold 5 before the menu
  // loads.
  GameManager::level_no = level_no;
  // The main menu opens straight at the level selection.
  player::GameManager1::make_weapon_selection = true;
  leave_match(true);
}

// Reloads the current scene by its own name, directly in the world and without the loading panel
// that leave_match() uses.
void InGameGUI::start_play() {
  panels_holding = 0;
  engine::time().time_scale = 1;
  game_object().world().load_scene(game_object().world().scene_name());
}

// --- consumables and the weapon switch ----------------------------------------------------------

void InGameGUI::open_store_from(engine::GameObject* back_to) {
  // Opens the store and tells it which panel to return to: the HUD for items wanted during play,
  // the failure panel for the buy button. The panel is switched on before the message is sent. A
  // missing panel is logged and nothing else changes.
  engine::GameObject* panel = store_panel.get();
  if (!panel) {
    engine::log_error("InGameGUI has no store panel");
    return;
  }
  panel->set_active(true);
  panel->send_message(common::messages::SET_PREV_PANEL, back_to);
}

void InGameGUI::air_strike_pressed() {
  // The buttons still show for a moment after the result; nothing is spent then.
  if (common::match_decided()) return;
  // With one or more in stock the strike is passed to the store controller and the count here is
  // left alone. With none, the press becomes an offer to buy: the ambient sound is muted and the
  // store opens over the HUD.
  if (total_air_strikes > 0) {
    if (store_item_controller* controller = store_controller.get()) controller->bombard_enemies();
    if (engine::GameObject* camera = game_object().world().find_with_tag(common::tags::MAIN_CAMERA))
      camera->send_message(common::messages::PLAY_REQUEST_AIR_STRIKE);
    return;
  }
  stop_sounds();
  open_store_from(ingame_penel.get());
}

void InGameGUI::medi_kit_pressed() {
  if (common::match_decided()) return;
  if (total_medic_packs > 0) {
    if (store_item_controller* controller = store_controller.get()) controller->use_medic_kit();
    return;
  }
  stop_sounds();
  open_store_from(ingame_penel.get());
}

void InGameGUI::buy_rockets() { open_store_from(ingame_penel.get()); }

void InGameGUI::buy_button_pressed() {
  open_store_from(level_fail_panel.get());
  click_sound();
}

// Puts back whatever state lay under the panel. Paused keeps the clock at 0 and the pause panel
// up; playing restarts the clock and the ambient sound and hides the banner; after the result
// neither branch runs, so the clock is left as it is.
void InGameGUI::close_not_enough_panel() {
  set_active(not_enough_panel, false);
  if (Mode == PAUSED) {
    engine::time().time_scale = 0; // the pause panel is still up: the match stays frozen under it
    // Mode alone is not enough here: game_is_ended() sets its flag at once but leaves the change
    // to ENDED to a delayed call, so for a while a finished match still has Mode PLAYING.
    set_active(pause_panel, true);
  } else if (Mode == PLAYING && !is_game_ended) {
    engine::time().time_scale = 1;
    play_sounds();
    Hide_Banner();
  }
  click_sound();
}

void InGameGUI::coins_add_pressed() { set_active(not_enough_panel, true); }

void InGameGUI::nec_open() {
  // An open panel is left alone, so repeated messages do not activate it again.
  if (engine::GameObject* panel = not_enough_panel.get(); panel && !panel->active_self()) panel->set_active(true);
}

void InGameGUI::switch_gun() {
  if (engine::Image* image = but.get()) {
    // The button's picture is the only record of the weapon kept here. While it shows the rocket
    // sprite, a press hides the rocket counter and the warning and puts the machine gun picture
    // up; any other picture leads to the rocket. Changing the sprite elsewhere would therefore
    // reverse the next press.
    if (image->sprite == rocket_sprite) {
      set_active(out_of_rockets, false);
      set_active(rocket_count_left, false);
      image->sprite = machine_gun_sprite;
    } else {
      set_active(rocket_count_left, true);
      image->sprite = rocket_sprite;
    }
  }
  // The rig is told even when the button image is missing, so the switch itself does not depend on
  // the picture.
  if (engine::GameObject* rig = player.get()) rig->send_message(common::messages::SWITCH_GUN);
  set_active(cross, true);
}

namespace {
// Works on one ambient object found by tag. When it or its audio source is missing, nothing
// happens.
void mute_ambient(const engine::World& world, bool mute) {
  engine::GameObject* ambient = world.find_with_tag(common::tags::RANDOM_SOUNDS);
  if (auto* source = ambient ? ambient->get_component<engine::AudioSource>() : nullptr) source->set_mute(mute);
}
} // namespace

void InGameGUI::stop_sounds() { mute_ambient(game_object().world(), true); }
void InGameGUI::play_sounds() { mute_ambient(game_object().world(), false); }

// --- ads ----------------------------------------------------------------------------------------

void InGameGUI::Show_Banner() {
  ads::Advertisements::Instance(game_object().world()).ShowBanner(ads::BannerPosition::BOTTOM, ads::BannerType::SmartBanner);
}

void InGameGUI::Hide_Banner() { ads::Advertisements::Instance(game_object().world()).HideBanner(); }

void InGameGUI::show_ad_without_date_checker(std::string ad_is) {
  if (ad_is.empty()) {
    // The flag is read before it is flipped, so successive empty calls take the second name, the
    // first, the second and so on. It is static and carries over from one scene to the next. A
    // call with a name of its own leaves the turn unchanged.
    ad_is = switch_ad ? "ludica" : "admob";
    switch_ad = !switch_ad;
  }
  ads::SupportedAdvertisers advertiser;
  // A name that matches no advertiser still leads to an interstitial, through the overload that
  // takes no advertiser.
  if (ads::Advertisements::advertiser_named(ad_is, advertiser))
    ads::Advertisements::Instance(game_object().world()).ShowInterstitial(advertiser, ads::InterstitialClosed{});
  else
    ads::Advertisements::Instance(game_object().world()).ShowInterstitial(ads::InterstitialClosed{});
}

void InGameGUI::show_ad_with_date_checker(std::string ad_is) {
  // Both gates must be open, or the request is dropped without an ad. Unlike the version above, an
  // empty name is not replaced here, and the alternation is not advanced.
  if (ads::country_gate_shut() || !ads::read_date::dev_release) return;
  ads::SupportedAdvertisers advertiser;
  if (ads::Advertisements::advertiser_named(ad_is, advertiser))
    ads::Advertisements::Instance(game_object().world()).ShowInterstitial(advertiser, ads::InterstitialClosed{});
  else
    ads::Advertisements::Instance(game_object().world()).ShowInterstitial(ads::InterstitialClosed{});
}

// --- end of match and coins ---------------------------------------------------------------------

void InGameGUI::game_is_ended(bool status) {
  // Two flags with different lives: is_game_end is set on each call and cleared by leave_match(),
  // while is_game_ended latches for the life of this object. The latch makes the first result
  // final: a loss reported after a win changes neither game_status nor the coins, since score()
  // runs once.
  is_game_end = true;
  if (is_game_ended) return;
  is_game_ended = true;
  game_status = status;
  engine::log_info(status ? "match won" : "match lost");
  score();
  // Mode changes to ENDED through a delayed call by name, so code that needs the result at once
  // must look at the flags and not at Mode.
  invoke(common::messages::MAKE_GAME_END_MODE.text(), 1);
}

// Collects the match's counters, has the session bank them, and only then opens a result panel, so
// the panel can show the coins that were actually banked.
void InGameGUI::score() {
  stop_sounds();
  soldier_killed = GameManager::soldier_killed;
  infantry_units_killed = GameManager::humvee_destroyed;
  heli_destroyed = GameManager::heli_destroyed;
  const int head_shots = player::Gun::head_shot_count;
  // No sample yet (a match shorter than a second since the program started) gives no average;
  // the stored one stays.
  std::optional<float> average_fps;
  // The sum and the count cover all samples since the program started, not just this match: three
  // samples adding up to 150 give an average of 50.
  if (HUDFPS::frame_counter > 0) average_fps = static_cast<float>(HUDFPS::frame_rates / HUDFPS::frame_counter);
  // Decided before bank_match_end(), which writes the progress and could move the stored level.
  // With 5 stored, winning level 5 is reported to analytics and replaying level 3 is not.
  const bool newest_cleared = game_status && level_no >= engine::settings().get_int(keys::LEVELS_UNLOCKED, 0);
  if (newest_cleared)
    if (engine::GameObject* panel = level_success_panel.get())
      if (auto* analytics = panel->get_component<menus::level_complete_analytics>())
        analytics->push_level_complete_data(level_no);
  total_coins = session::bank_match_end(game_status, level_no, head_shots, rocket_remaining, average_fps);

  set_active(ingame_penel, false);
  set_active(pause_panel, false);
  if (game_status) {
    // The share offer pays once: a player who shared is not asked again.
    if (engine::settings().get_int(keys::SHARE_US_PROPMT) != 0) set_active(share_us_panel, false);
    // Runs after the share check and before the success panel opens, so the offers are already
    // shown or hidden when the player sees it.
    oprn_rate_check();
    set_active(level_success_panel, true);
    show_number(game_end_total_coins, total_coins);
    show_number(game_end_headshot_count, head_shots);
  } else {
    set_active(level_fail_panel, true);
  }
  Show_Banner();
  show_ad_without_date_checker("");
}

void InGameGUI::success_effect_completed() { engine::log_info("success panel in place"); }

// --- rating, sharing and doubling ---------------------------------------------------------------

void InGameGUI::oprn_rate_check() {
  engine::SettingsStore& prefs = engine::settings();
  // The stored answer has three states. At -1 the player is asked whether to rate; at 1 the rating
  // panel appears on even levels until RATE_US_PRESSED is set; at 0 nothing is touched. With
  // answer 1 and no press stored, level 4 shows the panel, while level 5 hides it and the share
  // offer as well.
  const int asked = prefs.get_int(keys::YES_NO_RATE_US);
  if (asked == -1) {
    set_active(rate_us_check_panel, true);
  } else if (asked == 1) {
    if (prefs.get_int(keys::RATE_US_PRESSED, 0) == 0 && level_no % 2 == 0) {
      set_active(rate_us_panel, true);
    } else {
      set_active(rate_us_panel, false);
      set_active(share_us_panel, false);
    }
  }
}

// Stores the answer that oprn_rate_check() reads after later wins, so the question is not put
// again. A yes leads straight to the rating panel, whatever the level; values other than 0 and 1
// are ignored.
void InGameGUI::yes_or_no(int temp) {
  if (temp == 1) {
    set_active(rate_us_check_panel, false);
    engine::settings().set_int(keys::YES_NO_RATE_US, 1);
    set_active(rate_us_panel, true);
  } else if (temp == 0) {
    set_active(rate_us_check_panel, false);
    engine::settings().set_int(keys::YES_NO_RATE_US, 0);
    // The first rate_us_check found has its on_enable() run by hand, after the new answer is
    // stored, so it starts from that answer.
    if (auto checks = game_object().world().find_objects_of_type<menus::rate_us_check>(true); !checks.empty())
      checks.front()->on_enable();
  }
}

void InGameGUI::rate_us_pressed() {
  engine::open_url(menus::links::rate_us_link);
  click_sound();
}

void InGameGUI::open_more_games() { engine::open_url(menus::links::more_games_link1); }

// Uses the first share component in the scene. The result matters to share_game(), which pays by
// it; simple_share() drops it and pays nothing.
bool InGameGUI::call_share() const {
  auto shares = game_object().world().find_objects_of_type<menus::Share>();
  if (shares.empty()) {
    engine::log_warning("InGameGUI: the scene has no share component; nothing is shared");
    return false;
  }
  return shares.front()->CallShare();
}

void InGameGUI::share_game() {
  // The reward is for a share that was made: a share that went nowhere leaves the offer open.
  if (!call_share()) return;
  // The flag is what makes score() hide the offer after later wins, so it is stored together with
  // the payment.
  engine::settings().set_int(keys::SHARE_US_PROPMT, 1);
  share_add_coins();
  set_active(share_us_panel, false);
  set_active(share_added_coins, true);
}

void InGameGUI::simple_share() { call_share(); }

// The bonus goes to two separate amounts: the stored balance and this match's figure. With 900
// stored and 250 from the match, they become 1000 and 350. A doubling afterwards works on the 350.
void InGameGUI::share_add_coins() {
  engine::SettingsStore& prefs = engine::settings();
  prefs.set_int(keys::TOTAL_COINS, prefs.get_int(keys::TOTAL_COINS) + 100);
  total_coins += 100;
  show_number(game_end_total_coins, total_coins);
}

void InGameGUI::share_close_btn() { set_active(share_us_panel, false); }

void InGameGUI::ok_pressed_share_added_coins() {
  set_active(share_us_panel, false);
  set_active(share_added_coins, false);
}

void InGameGUI::reward_video_add_coins() {
  engine::SettingsStore& prefs = engine::settings();
  // The match's coins are already in the balance, so adding them once more doubles them. This has
  // to come before total_coins is doubled: with 250 earned and 1250 stored, the balance becomes
  // 1500 and the panels show 500; the other order would add 500.
  prefs.set_int(keys::TOTAL_COINS, prefs.get_int(keys::TOTAL_COINS) + total_coins);
  set_active(doubled_panel, true);
  total_coins *= 2;
  show_number(double_coins_text, total_coins);
  show_number(game_end_total_coins, total_coins);
}

void InGameGUI::ok_pressed_doubled() { set_active(doubled_panel, false); }

// --- desktop keys -------------------------------------------------------------------------------

void InGameGUI::update() {
  const engine::Input& in = engine::input();
  // Catches the one frame in which focus goes, not the whole time it is away. had_focus_ is
  // refreshed before any return below, so a loss is never seen again on a later frame.
  const bool focus_lost = had_focus_ && !in.has_focus();
  had_focus_ = in.has_focus();
  engine::GameObject* store_object = store_panel.get();
  const bool store_open = store_object && store_object->active_in_hierarchy();
  // One press does one thing, then the frame ends. In a match that has ended with no pop-up open,
  // the key has no effect.
  if (engine::controls().pressed(common::controls::PAUSE)) {
    // Escape closes the top-most pop-up first: the not-enough-coins panel (wherever it was opened
    // from) goes, and the match is back as it was beneath it, paused or playing.
    if (engine::GameObject* nec = not_enough_panel.get(); nec && nec->active_in_hierarchy()) {
      close_not_enough_panel();
    } else if (store_open) {
      if (auto* shop = store_object->get_component<store_selection>()) shop->back_pressed();
    } else if (Mode == PLAYING) {
      paused_btn_pressed();
    } else if (Mode == PAUSED) {
      resume_pressed();
    }
    return;
  }
  // A player who switches to another window finds the match waiting; the store already holds it.
  if (focus_lost && Mode == PLAYING && !store_open) {
    // Focus coming back does not resume the match; the player has to do that.
    paused_btn_pressed();
    return;
  }
  // The item keys go through the same methods as the buttons, so an empty stock opens the store
  // from the keyboard too. Paused play and an open store block them here, because those methods
  // check only for a decided match.
  if (Mode != PLAYING || store_open || common::match_decided()) return;
  if (engine::controls().pressed(common::controls::MEDIC)) medi_kit_pressed();
  if (engine::controls().pressed(common::controls::AIR_STRIKE)) air_strike_pressed();
}

// --- the frame-rate sampler ---------------------------------------------------------------------

void HUDFPS::on_start() {
  timeleft = updateInterval;
  // Outside debug builds only the label is turned off; sampling goes on, since score() needs the
  // average.
  if (engine::Text* label = text.get(); label && !engine::is_debug_build()) label->set_enabled(false);
}

void HUDFPS::update() {
  const engine::Time& t = engine::time();
  // A stopped clock gives no usable frame: it would add zeros to the average, and a zero delta
  // would divide by zero.
  if (t.time_scale <= 0 || t.delta <= 0) return;
  timeleft -= t.delta;
  // Dividing the scale by the delta keeps slow motion from distorting the rate: scale 1 with delta
  // 0.02 gives 50, and so does scale 0.5 with delta 0.01.
  accum += t.time_scale / t.delta;
  frames += 1;
  if (timeleft > 0) return;
  // This is the mean of the single frames' rates, not frames divided by time: two frames at 50 and
  // 100 give 75.
  const double fps = accum / frames;
  if (engine::Text* label = text.get(); label && engine::is_debug_build()) {
    char line[32];
    std::snprintf(line, sizeof line, "%.2f FPS", fps);
    label->text = line;
    // Red below 10, yellow from 10 up to but not including 30, green from 30.
    label->color = fps < 10 ? engine::Color{1, 0, 0, 1} : fps < 30 ? engine::Color{1, 1, 0, 1} : engine::Color{0, 1, 0, 1};
  }
  // The sums are static and never reset here, so a single infinite sample would spoil every later
  // average.
  if (!std::isinf(fps)) {
    frame_rates += fps;
    frame_counter += 1;
  }
  // The next interval starts at full length; any time by which the last frame overran is dropped,
  // not carried over.
  timeleft = updateInterval;
  accum = 0;
  frames = 0;
}

// --- registration -------------------------------------------------------------------------------

void InGameGUI::describe(engine::TypeBuilder<InGameGUI>& t) {
  t.name("InGameGUI");
  t.field<&InGameGUI::loading_obj>("loading_obj", "the loading panel");
  t.field<&InGameGUI::ingame_penel>("ingame_penel", "the HUD panel");
  t.field<&InGameGUI::pause_panel>("pause_panel");
  t.field<&InGameGUI::level_success_panel>("level_success_panel");
  t.field<&InGameGUI::level_fail_panel>("level_fail_panel");
  t.field<&InGameGUI::store_panel>("store_panel");
  t.field<&InGameGUI::not_enough_panel>("not_enough_panel");
  t.field<&InGameGUI::rate_us_panel>("rate_us_panel");
  t.field<&InGameGUI::rate_us_check_panel>("rate_us_check_panel");
  t.field<&InGameGUI::share_us_panel>("share_us_panel");
  t.field<&InGameGUI::share_added_coins>("share_added_coins");
  t.field<&InGameGUI::doubled_panel>("doubled_panel");
  t.field<&InGameGUI::enemies_killed_count>("enemies_killed_count", "text: kills");
  t.field<&InGameGUI::health_value_count>("health_value_count", "text: health");
  t.field<&InGameGUI::air_strike_count>("air_strike_count", "text: air strikes owned");
  t.field<&InGameGUI::medi_kit_count>("medi_kit_count", "text: medic kits owned");
  t.field<&InGameGUI::rocket_count>("rocket_count", "text: rockets left");
  t.field<&InGameGUI::double_coins_text>("double_coins_text");
  t.field<&InGameGUI::game_end_total_coins>("game_end_total_coins");
  t.field<&InGameGUI::game_end_enimies_killed_count>("game_end_enimies_killed_count");
  t.field<&InGameGUI::game_end_headshot_count>("game_end_headshot_count");
  t.field<&InGameGUI::health_img>("health_img", "image filled 0..1 by the health");
  t.field<&InGameGUI::but>("but", "image of the weapon switch button");
  t.field<&InGameGUI::rocket_sprite>("rocket_sprite", "picture name");
  t.field<&InGameGUI::machine_gun_sprite>("machine_gun_sprite", "picture name");
  t.field<&InGameGUI::rocket_count_left>("rocket_count_left");
  t.field<&InGameGUI::out_of_rockets>("out_of_rockets");
  t.field<&InGameGUI::cross>("cross", "the cross-hair");
  t.message<&InGameGUI::game_is_ended>(common::messages::GAME_IS_ENDED);
  t.message<&InGameGUI::update_soldier_killed>("update_soldier_killed");
  t.message<&InGameGUI::stop_sounds>(common::messages::STOP_SOUNDS);
  t.message<&InGameGUI::play_sounds>(common::messages::PLAY_SOUNDS);
  t.message<&InGameGUI::Show_Banner>(common::messages::SHOW_BANNER);
  t.message<&InGameGUI::Hide_Banner>(common::messages::HIDE_BANNER);
  t.message<&InGameGUI::show_ad_without_date_checker>(common::messages::SHOW_AD_WITHOUT_DATE_CHECKER);
  t.message<&InGameGUI::show_ad_with_date_checker>("show_ad_with_date_checker");
  t.message<&InGameGUI::reward_video_add_coins>("reward_video_add_coins");
  // The delayed call in game_is_ended() finds its method by this name. Without the entry Mode
  // would not reach ENDED that way.
  t.message<&InGameGUI::make_game_end_mode>(common::messages::MAKE_GAME_END_MODE);
  t.message<&InGameGUI::success_effect_completed>(common::messages::SUCCESS_EFFECT_COMPLETED);
  t.message<&InGameGUI::health_changes>(common::messages::HEALTH_CHANGES);
  t.message<&InGameGUI::update_rocket_value>(common::messages::UPDATE_ROCKET_VALUE);
  t.message<&InGameGUI::rocket_finished>(common::messages::ROCKET_FINISHED);
  t.message<&InGameGUI::rocket_used>(common::messages::ROCKET_USED);
  t.message<&InGameGUI::refresh_values>(common::messages::REFRESH_VALUES);
  t.message<&InGameGUI::start_play>("start_play");
  t.message<&InGameGUI::paused_btn_pressed>("paused_btn_pressed");
  t.message<&InGameGUI::resume_pressed>("resume_pressed");
  t.message<&InGameGUI::restart_btn_pressed>("restart_btn_pressed");
  t.message<&InGameGUI::home_btn_pressed>("home_btn_pressed");
  t.message<&InGameGUI::next_button_pressed>("next_button_pressed");
  t.message<&InGameGUI::buy_button_pressed>("buy_button_pressed");
  t.message<&InGameGUI::air_strike_pressed>("air_strike_pressed");
  t.message<&InGameGUI::medi_kit_pressed>("medi_kit_pressed");
  t.message<&InGameGUI::buy_rockets>("buy_rockets");
  t.message<&InGameGUI::switch_gun>(common::messages::SWITCH_GUN_BUTTON);
  t.message<&InGameGUI::rate_us_pressed>("rate_us_pressed");
  t.message<&InGameGUI::yes_or_no>("yes_or_no");
  t.message<&InGameGUI::share_game>("share_game");
  t.message<&InGameGUI::simple_share>("simple_share");
  t.message<&InGameGUI::share_close_btn>("share_close_btn");
  t.message<&InGameGUI::ok_pressed_doubled>("ok_pressed_doubled");
  t.message<&InGameGUI::ok_pressed_share_added_coins>("ok_pressed_share_added_coins");
  t.message<&InGameGUI::open_more_games>("open_more_games");
  t.message<&InGameGUI::coins_add_pressed>("coins_add_pressed");
  t.message<&InGameGUI::nec_open>("nec_open");
}

// Only the label is registered as a field; the sampling interval keeps its default of one second
// unless code sets it.
void HUDFPS::describe(engine::TypeBuilder<HUDFPS>& t) {
  t.name("HUDFPS");
  t.field<&HUDFPS::text>("text", "shows the frame rate in debug builds");
}

} // namespace ui
