// The gates and counters that pace the ads: the release-date gate and its sticky "dev_rel", the
// country rule, the elements behind them, the ad counters' events and the rewarded-video button.

#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "ads/ad_pacing.h"
#include "ads/Get_Data_From_Server.h"
#include "ads_fixture.h"
#include "analytics_capture.h"
#include "session/stored_keys.h"

#include "../message_recorder.h"

namespace ads::testing {
namespace {

namespace keys = session::stored_keys;
using gunsight_testing::AnalyticsCapture;

/// Stands in for the display: records the doublings it is asked for.
using DoublingProbe = test_support::MessageRecorder<"DoublingProbe", test_support::Hears<"reward_video_add_coins">>;

// Gives each pacing test a world with both gate switches off. They are static or global and
// outlive the world, so they are reset on the way in and on the way out; a flag left open would
// otherwise show gated elements in tests that expect them hidden.
class AdPacing : public AdsTest {
protected:
  void SetUp() override {
    AdsTest::SetUp();
    // The type must be registered before a scene text names "DoublingProbe", and its records are
    // shared by the whole process, so they are emptied for each test.
    engine::types().add<DoublingProbe>();
    DoublingProbe::clear();
    read_date::dev_release = false;
    ads::ignore_country = false;
  }
  void TearDown() override {
    read_date::dev_release = false;
    ads::ignore_country = false;
    AdsTest::TearDown();
  }
  /// Loads the objects and plays a frame; the first T among them, active or not (an element
  /// behind a gate may have switched itself off).
  template <class T> T& load(const std::string& objects_json) {
    // The text is a comma-separated list of objects without the surrounding brackets, so one call
    // can load a button together with its panel or display.
    EXPECT_TRUE(world_->load_scene_text("pacing", R"({"objects": [)" + objects_json + "]}"));
    // The frame lets the components run their start code, where a gated element decides whether it
    // stays visible. Flags, settings and country that should count must therefore be set before
    // load() is called.
    step();
    auto found = world_->find_objects_of_type<T>(true);
    // An exception ends the test here because the fatal assertions of the test library cannot be
    // used in a function that returns a value. The reference returned is good only until the world
    // is replaced.
    if (found.empty()) throw std::runtime_error("nothing of the type asked for was loaded");
    return *found.front();
  }
};

TEST_F(AdPacing, TheReleaseDateOpensTheGateOnItsDayOutsideTheRestrictedCountry) {
  // One gate serves all the cases. The tests below set its date fields by hand and call the
  // comparison directly, so today's clock plays no part in the results.
  read_date& gate = load<read_date>(R"({"name": "thing", "components": [{"type": "read_date"}]})");
  struct Case {
    int day, month, year;
    const char* country;
    bool ignore_country, flag_before, flag_after;
    int dev_rel_after;
  };
  // The release date is the code's default: 28 May 2016.
  const Case cases[] = {
    {27, 5, 2016, "", false, true, false, 0},  // the day before clears the flag
    {28, 5, 2016, "", false, false, true, 1},  // the day itself opens it
    {1, 6, 2016, "", false, false, true, 1},   // a later month, an earlier day
    {30, 4, 2016, "", false, false, false, 0}, // an earlier month, a later day
    {31, 12, 2015, "", false, false, false, 0},
    {1, 1, 2017, "", false, false, true, 1},
    {28, 5, 2016, "Pakistan", false, false, false, 0}, // the flag keeps its value...
    {28, 5, 2016, "Pakistan", false, true, true, 0},   // ...whichever it is, and nothing is stored
    {28, 5, 2016, "Pakistan", true, false, true, 1},   // unless the country rule is ignored
    {28, 5, 2016, "Norway", false, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.day) + "." + std::to_string(c.month) + "." + std::to_string(c.year) + " " + c.country);
    // The frame played in load() may already have stored a result, and the case before has stored
    // its own. A new store removes both, along with the country, which is written again only when
    // the case names one.
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    if (*c.country) engine::settings().set_string(keys::WHICH_COUNTRY, c.country);
    engine::settings().set_int(keys::DEV_REL, 0);
    ads::ignore_country = c.ignore_country;
    // Starting from a chosen value is what separates "set to false" from "left alone": in the
    // restricted country a flag of true stays true, while the day before the release turns it to
    // false.
    read_date::dev_release = c.flag_before;
    gate.date = c.day;
    gate.month = c.month;
    gate.year = c.year;
    gate.compare_to_release();
    EXPECT_EQ(read_date::dev_release, c.flag_after);
    EXPECT_EQ(engine::settings().get_int(keys::DEV_REL), c.dev_rel_after);
  }
}

TEST_F(AdPacing, OnceOpenTheGateStaysOpenWhateverTheClockAndTheCountrySay) {
  read_date& gate = load<read_date>(R"({"name": "thing", "components": [{"type": "read_date"}]})");
  // A release date far ahead: today's clock is before it.
  gate.expected_year = 9000;
  engine::install_settings(std::make_unique<engine::SettingsStore>());
  read_date::dev_release = true;
  gate.Check_For_Release();
  EXPECT_FALSE(read_date::dev_release) << "before the release the flag is cleared";
  // The key's presence is checked, and the value is read with -1 as the default, so a key that was
  // never written cannot pass for a stored 0.
  EXPECT_TRUE(engine::settings().has_key(keys::DEV_REL)) << "a first run stores 0";
  EXPECT_EQ(engine::settings().get_int(keys::DEV_REL, -1), 0);

  // A stored 1 now stands against everything else: the release year is still 9000, the country is
  // the restricted one, and the flag was cleared a moment ago. The gate opens all the same.
  engine::settings().set_int(keys::DEV_REL, 1);
  engine::settings().set_string(keys::WHICH_COUNTRY, "Pakistan");
  // Year 0 is a marker. Reading the clock would overwrite it, so finding it unchanged proves that
  // the stored value was acted on first.
  gate.year = 0;
  gate.Check_For_Release();
  EXPECT_TRUE(read_date::dev_release);
  EXPECT_EQ(gate.year, 0) << "the clock is not even read";
}

TEST_F(AdPacing, GatedElementsShowAfterTheReleaseDateAndNeverInTheRestrictedCountry) {
  struct Case {
    bool without_date, language_button, released;
    const char* country;
    bool ignore_country, shown;
  };
  // The order is without date, language button, released, country, country ignored, shown. Either
  // of the first two lets an element show before the release. For a language button, as for a
  // released element, the restricted country still hides it unless the rule is ignored.
  const Case cases[] = {
    {false, false, false, "", false, false}, {false, false, true, "", false, true},
    {true, false, false, "", false, true},   {false, true, false, "", false, true},
    {false, true, false, "Pakistan", false, false}, {false, true, false, "Pakistan", true, true},
    {false, false, true, "Pakistan", false, false}, {false, false, true, "Pakistan", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.without_date ? "without date " : "") + (c.language_button ? "language " : "") +
                 (c.released ? "released " : "") + c.country + (c.ignore_country ? " ignored" : ""));
    // Each case needs its own world: the element decides as it starts, and an object left from the
    // case before could be the one load() finds.
    new_world();
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    if (*c.country) engine::settings().set_string(keys::WHICH_COUNTRY, c.country);
    read_date::dev_release = c.released;
    ads::ignore_country = c.ignore_country;
    engine::GameObject& thing =
      load<can_enable>(std::string(R"({"name": "thing", "components": [{"type": "can_enable", "can_show_without_date": )") +
           (c.without_date ? "true" : "false") + R"(, "is_language_changer_button": )" +
           (c.language_button ? "true" : "false") + "}]}").game_object();
    EXPECT_EQ(thing.active_self(), c.shown);
  }
}

// The counter takes the account's name from the client, so both components sit on one object.
constexpr const char* COUNTER = R"({"name": "thing", "tag": "ads_obj", "components": [{"type": "Get_Data_From_Server"}, {"type": "Ads_Count_Analytics"}]})";

TEST_F(AdPacing, EachShownAdIsCountedAndSentUnderTheAccountsName) {
  AnalyticsCapture analytics;
  engine::GameObject& holder = load<Ads_Count_Analytics>(COUNTER).game_object();
  const std::string account = holder.get_component<Get_Data_From_Server>()->account_name_is;
  ASSERT_FALSE(account.empty());
  engine::SettingsStore& prefs = engine::settings();
  prefs.set_int(keys::LUDICA_AD_COUNT, 4);
  prefs.set_int(keys::ADMOB_AD_COUNT, 1);
  // "Home_ad_count" and "Reward_ad_count" are missing: they count from 0.
  for (const char* kind : {"ludica", "admob", "home", "reward", "banner", "Ludica", "admob"})
    holder.send_message("Push_Ad_Data", std::string(kind));
  // The number sent is the count before this ad, and the store then holds one more: ludica sends 4
  // and stores 5, while admob sends 1, then 2, and ends at 3. Kinds are matched by exact spelling,
  // so "Ludica" with a capital sends nothing and does not raise the count to 6.
  EXPECT_EQ(analytics.named("_Ad_count"),
            (std::vector<std::string>{account + "_For_Ludica 4", account + "_For_Admob 1", account + "_For_Home 0",
                                      account + "_For_Reward 0", account + "_For_Admob 2"}));
  EXPECT_EQ(prefs.get_int(keys::LUDICA_AD_COUNT), 5);
  EXPECT_EQ(prefs.get_int(keys::ADMOB_AD_COUNT), 3);
  EXPECT_EQ(prefs.get_int(keys::HOME_AD_COUNT), 1);
  EXPECT_EQ(prefs.get_int(keys::REWARD_AD_COUNT), 1);
  EXPECT_FALSE(prefs.has_key(keys::BANNER_AD_COUNT)) << "an unknown kind is not counted";
}

TEST_F(AdPacing, WithoutTheCrossPromotionClientNoAdIsCountedOrSent) {
  AnalyticsCapture analytics;
  engine::GameObject& holder = load<Ads_Count_Analytics>(R"({"name": "thing", "components": [{"type": "Ads_Count_Analytics"}]})").game_object();
  engine::settings().set_int(keys::LUDICA_AD_COUNT, 4);
  // There is no client to supply an account name, and the call must return before it touches the
  // stored count, which stays at 4.
  holder.get_component<Ads_Count_Analytics>()->Push_Ad_Data("ludica");
  EXPECT_TRUE(analytics.events().empty());
  EXPECT_EQ(engine::settings().get_int(keys::LUDICA_AD_COUNT), 4);
}

TEST_F(AdPacing, TheRewardButtonPaysOnlyForAVideoWatchedToTheEnd) {
  engine::GameObject& button = load<reward_video_interface>(R"({"name": "thing", "components": [{"type": "reward_video_interface",
      "is_any_panel_to_enable": true, "how_much_coins_to_give": 25, "panel_to_enable_for_reward": "reward_panel",
      "coins_text": "reward_panel/amount"}]},
    {"name": "reward_panel", "active": false, "children": [{"name": "amount", "components": [{"type": "Text"}]}]})").game_object();
  auto& reward = *button.get_component<reward_video_interface>();
  engine::settings().set_int(keys::TOTAL_COINS, 100);
  // The first argument says whether the video was watched to the end. With false, neither the
  // coins nor the panel may change.
  reward.CompleteMethod(false, "Admob");
  EXPECT_EQ(engine::settings().get_int(keys::TOTAL_COINS), 100);
  // The lookup passes over inactive objects, so a null result here means hidden, not missing. The
  // button itself still has to reach the panel while it is inactive, or it could not show it
  // later.
  EXPECT_EQ(world_->find("reward_panel"), nullptr) << "still hidden";
  reward.CompleteMethod(true, "Admob");
  EXPECT_EQ(engine::settings().get_int(keys::TOTAL_COINS), 125);
  ASSERT_NE(world_->find("reward_panel"), nullptr);
  // The text shows the coins of this reward, 25, and not the new total of 125.
  EXPECT_EQ(world_->find("reward_panel/amount")->get_component<engine::Text>()->text, "25");
  reward.panel_close_button();
  EXPECT_EQ(world_->find("reward_panel"), nullptr);
  EXPECT_FALSE(button.active_self());
}

TEST_F(AdPacing, ARandomRewardIsDrawnFromItsStartUpToButNotIncludingItsEnd) {
  engine::GameObject& button = load<reward_video_interface>(R"({"name": "thing", "components": [{"type": "reward_video_interface",
      "is_any_panel_to_enable": true, "random_coins_or_not": true, "random_range_start": 0, "random_range_end": 10}]})").game_object();
  auto& reward = *button.get_component<reward_video_interface>();
  std::set<int> paid;
  // Coins add up in the store, so each reward is measured as the difference across one call. With
  // ten equally likely values, 400 draws miss one of them with a chance far below one in a
  // billion.
  for (int i = 0; i < 400; ++i) {
    const int before = engine::settings().get_int(keys::TOTAL_COINS);
    reward.CompleteMethod(true, "Ludica");
    paid.insert(engine::settings().get_int(keys::TOTAL_COINS) - before);
  }
  // The set is sorted, so its two ends are the smallest and largest rewards. Ten different values
  // between 0 and 9 then mean that each of them was paid at least once.
  EXPECT_EQ(*paid.begin(), 0);
  EXPECT_EQ(*paid.rbegin(), 9);
  EXPECT_EQ(paid.size(), 10u);
}

// No video is loaded here, so the button keeps itself hidden; what it asks of the display is the point.
TEST_F(AdPacing, TheDoublingButtonAsksTheDisplayOnceForAWatchedVideoAndNothingWithoutADisplay) {
  auto& lone = load<reward_video_interface>(
    R"({"name": "thing", "components": [{"type": "reward_video_interface", "is_double_coins": true}]})");
  EXPECT_FALSE(lone.game_object().active_self()) << "no video loaded: no button";
  // The call is made directly on the component, so it runs although the object has switched itself
  // off. No object carries the display's tag here, and the call must get past that without
  // failing.
  lone.CompleteMethod(true, "Admob");
  EXPECT_EQ(DoublingProbe::count("hud", "reward_video_add_coins"), 0);

  // The new world destroys the first button, so `lone` must not be used from here on. The display
  // is found by its "ingamegui" tag, while the probe's records go by the object's name, "hud".
  new_world();
  auto& reward = load<reward_video_interface>(R"({"name": "thing", "components": [{"type": "reward_video_interface", "is_double_coins": true}]},
      {"name": "hud", "tag": "ingamegui", "components": [{"type": "DoublingProbe"}]})");
  reward.CompleteMethod(false, "Admob");
  EXPECT_EQ(DoublingProbe::count("hud", "reward_video_add_coins"), 0);
  reward.CompleteMethod(true, "Admob");
  EXPECT_EQ(DoublingProbe::count("hud", "reward_video_add_coins"), 1);
}

} // namespace
} // namespace ads::testing
