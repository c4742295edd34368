/*
 * Decides when ad-related elements may appear, counts the ads shown and pays for watched videos.
 * The date check leaves its result in a static flag and in the settings store; gated elements read
 * that flag, so the check has to run before they are activated. The country rule is applied apart
 * from the date, both when the gate would open and when an element shows itself. The counters and
 * the coin payments go through the same settings store, while a rewarded video reports back
 * through a callback that may arrive after its button is gone.
 */
#include "ads/ad_pacing.h"

#include <ctime>

#include "ads/Advertisements.h"
#include "ads/Get_Data_From_Server.h"
#include "common/names.h"
#include "engine/net/analytics.h"
#include "engine/storage/settings_store.h"
#include "session/stored_keys.h"

namespace ads {

namespace keys = session::stored_keys;

// The stored country has to match exactly, capitals included; any other value, an empty one too,
// leaves the gate open.
bool country_gate_shut() {
  return !ignore_country &&
         engine::settings().get_string(keys::WHICH_COUNTRY) == RESTRICTED_COUNTRY;
}

// --- the release-date gate ----------------------------------------------------------------------

void read_date::on_create() { Check_For_Release(); }

// A stored non-zero flag opens the gate without looking at the clock, so setting the device's date
// back later does not shut it. Otherwise today's UTC date is read and compared.
void read_date::Check_For_Release() {
  engine::SettingsStore& prefs = engine::settings();
  if (!prefs.has_key(keys::DEV_REL)) prefs.set_int(keys::DEV_REL, 0);
  if (prefs.get_int(keys::DEV_REL) != 0) {
    dev_release = true;
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The C library counts months from 0 and years from 1900, while the expected date is written as
  // people write it: 4 becomes May as 5, and 116 becomes 2016.
  date = utc.tm_mday;
  month = utc.tm_mon + 1;
  year = utc.tm_year + 1900;
  compare_to_release();
}

void read_date::compare_to_release() {
  // Compares year, then month, then day, each only when the larger units are equal. For 28 May
  // 2016, the 27th is still before, the 28th itself is not, and 1 June passes on its month
  // although its day is smaller.
  const bool before = year < expected_year || (year == expected_year && month < expected_month) ||
                      (year == expected_year && month == expected_month && date < expected_date);
  if (before) {
    dev_release = false;
    return;
  }
  // Nothing is stored here, so the next check judges the country afresh and can still open the
  // gate.
  if (country_gate_shut()) return;
  dev_release = true;
  // Stored for later launches, which then skip both the date and the country in this check.
  engine::settings().set_int(keys::DEV_REL, 1);
}

// --- elements behind the gates ------------------------------------------------------------------

void can_enable::apply() {
  // The two exemptions lift the date rule only; an exempt element still has to pass the country
  // rule below. This method only hides: an element that passes is left as it is.
  if (!can_show_without_date && !is_language_changer_button && !read_date::dev_release) {
    game_object().set_active(false);
    return;
  }
  if (country_gate_shut()) game_object().set_active(false);
}

// --- the ad counters ----------------------------------------------------------------------------

void Ads_Count_Analytics::on_start() { server_script = Get_Data_From_Server::find(game_object().world()); }

void Ads_Count_Analytics::Push_Ad_Data(std::string Ad_is) {
  // Looks again when the handle is empty, as the client may not have existed when this component
  // started.
  if (!server_script) server_script = Get_Data_From_Server::find(game_object().world());
  struct Kind {
    std::string_view name, key, suffix;
  };
  // Ties each kind to its own stored counter and event suffix. A new kind needs a row here, and
  // the names must match the caller's text exactly.
  static constexpr Kind KINDS[] = {{"admob", keys::ADMOB_AD_COUNT, "_For_Admob"},
                                   {"ludica", keys::LUDICA_AD_COUNT, "_For_Ludica"},
                                   {"home", keys::HOME_AD_COUNT, "_For_Home"},
                                   {"reward", keys::REWARD_AD_COUNT, "_For_Reward"}};
  const Kind* kind = nullptr;
  for (const Kind& k : KINDS)
    if (k.name == Ad_is) kind = &k;
  const Get_Data_From_Server* client = server_script.get();
  // Without the client there is no name to send under, and the count waits for it.
  if (!kind || !client) return;
  engine::SettingsStore& prefs = engine::settings();
  // The event carries the count from before this ad: a stored 4 is sent as 4 and then saved as 5.
  const int n = prefs.get_int(kind->key);
  engine::analytics().custom_event(client->account_name_is + std::string(kind->suffix), {{"_Ad_count", n}});
  prefs.set_int(kind->key, n + 1);
}

// --- the rewarded-video button ------------------------------------------------------------------

void reward_video_interface::show_when_loaded() {
  // The stand-in network really loads videos on the desktop too, so the button follows it
  // everywhere: a button that shows while nothing can play would take the tap and do nothing.
  const bool loaded = Advertisements::Instance(game_object().world()).IsRewardVideoAvailable();
  if (game_object().active_self() != loaded) game_object().set_active(loaded);
}

// The callback holds a handle by value because it runs after this method has returned, possibly in
// another scene.
void reward_video_interface::double_coins_pressed() {
  engine::Ref<reward_video_interface> self(this);
  Advertisements::Instance(game_object().world()).ShowRewardedVideo(RewardedClosedFrom([self](bool completed, std::string advertiser) {
    // The scene may have changed while the video ran: then nobody is left to pay.
    if (reward_video_interface* button = self.get()) button->CompleteMethod(completed, std::move(advertiser));
  }));
}

// Pays one reward at most. Doubling is tested first, so a button with both flags set never reaches
// the panel reward, and one with neither flag pays nothing.
void reward_video_interface::CompleteMethod(bool completed, std::string advertiser) {
  if (!completed) {
    engine::log_info("rewarded video from " + advertiser + " was not watched to the end: no reward");
    return;
  }
  if (is_double_coins) {
    if (engine::GameObject* hud = game_object().world().find_with_tag(common::tags::INGAMEGUI))
      hud->send_message("reward_video_add_coins");
    // The button goes once it has paid, so it cannot be pressed again for the same doubling while
    // hidden.
    game_object().set_active(false);
    return;
  }
  if (!is_any_panel_to_enable) return;
  if (engine::GameObject* panel = panel_to_enable_for_reward.get()) panel->set_active(true);
  // The upper end is exclusive: the defaults 0 and 10 give 0 to 9 coins, so a random reward can be
  // nothing.
  const int coins = random_coins_or_not ? game_object().world().random().range(random_range_start, random_range_end)
                                        : how_much_coins_to_give;
  // Panel and label are optional; the coins are added to the stored total even when neither is
  // assigned.
  if (engine::Text* label = coins_text.get()) label->text = std::to_string(coins);
  engine::SettingsStore& prefs = engine::settings();
  prefs.set_int(keys::TOTAL_COINS, prefs.get_int(keys::TOTAL_COINS) + coins);
}

// Takes the button away together with the panel, which ends this reward until something activates
// the button again.
void reward_video_interface::panel_close_button() {
  if (engine::GameObject* panel = panel_to_enable_for_reward.get()) panel->set_active(false);
  game_object().set_active(false);
}

// --- registration -------------------------------------------------------------------------------

void read_date::describe(engine::TypeBuilder<read_date>& t) {
  t.name("read_date");
  t.field<&read_date::expected_date>("expected_date", "day of the release date, UTC", engine::FieldRange{1, 31});
  t.field<&read_date::expected_month>("expected_month", "month of the release date", engine::FieldRange{1, 12});
  t.field<&read_date::expected_year>("expected_year", "year of the release date");
  t.message<&read_date::Check_For_Release>("Check_For_Release");
}

void can_enable::describe(engine::TypeBuilder<can_enable>& t) {
  t.name("can_enable");
  t.field<&can_enable::can_show_without_date>("can_show_without_date", "shown before the release date too");
  t.field<&can_enable::is_language_changer_button>("is_language_changer_button",
                                                    "the language button: shown before the release date too");
}

void Ads_Count_Analytics::describe(engine::TypeBuilder<Ads_Count_Analytics>& t) {
  t.name("Ads_Count_Analytics");
  t.message<&Ads_Count_Analytics::Push_Ad_Data>("Push_Ad_Data");
}

void reward_video_interface::describe(engine::TypeBuilder<reward_video_interface>& t) {
  t.name("reward_video_interface");
  t.field<&reward_video_interface::is_double_coins>("is_double_coins", "doubles the match's coins on the end screen");
  t.field<&reward_video_interface::is_any_panel_to_enable>("is_any_panel_to_enable", "opens a reward panel and pays coins");
  t.field<&reward_video_interface::random_coins_or_not>("random_coins_or_not", "a random payment, not a fixed one");
  t.field<&reward_video_interface::how_much_coins_to_give>("how_much_coins_to_give", "coins, the fixed payment");
  t.field<&reward_video_interface::random_range_start>("random_range_start", "coins, lowest random payment");
  // To let a payment of 50 come up, this has to be 51.
  t.field<&reward_video_interface::random_range_end>("random_range_end", "coins, random payments stay below it");
  t.field<&reward_video_interface::panel_to_enable_for_reward>("panel_to_enable_for_reward");
  t.field<&reward_video_interface::coins_text>("coins_text", "text: the coins paid");
  t.message<&reward_video_interface::double_coins_pressed>("double_coins_pressed");
  t.message<&reward_video_interface::panel_close_button>("panel_close_button");
}

} // namespace ads
