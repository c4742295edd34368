// The display: the coins of a match and the progress stored at its end, the counters and health,
// pause and resume, the scene changes, and the desktop's keys.

#include <gtest/gtest.h>

#include "ads/Advertisements.h"
#include "ads/placeholder_ads.h"
#include "engine/log.h"
#include "hud_fixture.h"
#include "session/match_end.h"
#include "session/stored_keys.h"

namespace ui::testing {
namespace {

namespace keys = session::stored_keys;
using session::GameManager;

// The reset before each test gives it empty settings and level 1; the one after it keeps its
// counters and settings from reaching whatever runs next. No Hud is built here, so that a test can
// write settings and choose the level before the display starts.
class HudTest : public ::testing::Test {
protected:
  void SetUp() override {
    register_hud_types();
    reset_session();
  }
  void TearDown() override { reset_session(); }
};

// The kills of one match, the coins each soldier is worth (r), and the total expected. Soldiers
// pay r each, humvees 5, helicopters 10 and tanks 20: {10, 2, 1, 2, 5} gives 50 + 10 + 10 + 40 =
// 110.
struct CoinCase {
  int soldiers, humvees, helis, tanks, r, coins;
};

TEST(MatchCoins, CountEachKindOfKillAtItsOwnRate) {
  const CoinCase cases[] = {
    {0, 0, 0, 0, 4, 0},  {1, 0, 0, 0, 3, 3},  {1, 0, 0, 0, 5, 5},  {7, 0, 0, 0, 4, 28},
    {0, 1, 0, 0, 4, 5},  {0, 3, 0, 0, 4, 15}, {0, 0, 1, 0, 4, 10}, {0, 0, 2, 0, 4, 20},
    {0, 0, 0, 1, 4, 20}, {0, 0, 0, 3, 4, 60}, {10, 2, 1, 0, 4, 60}, {10, 2, 1, 2, 5, 110},
  };
  for (const CoinCase& c : cases)
    EXPECT_EQ(session::match_coins(c.soldiers, c.humvees, c.helis, c.tanks, c.r), c.coins)
      << c.soldiers << " soldiers, " << c.humvees << " humvees, " << c.helis << " helis, " << c.tanks << " boats, r " << c.r;
}

// The match of the worked example: 10 soldiers, 2 humvees, 1 helicopter, 3 head shots, r = 4. The
// scene's first frame resets the counters, so the fight is told after it.
void play_example() {
  GameManager::soldier_killed = 10;
  GameManager::humvee_destroyed = 2;
  GameManager::heli_destroyed = 1;
  player::Gun::head_shot_count = 3;
}

// Level 4 is the newest because it equals the number of levels unlocked. The kills are worth 40 +
// 10 + 10 = 60, doubled to 120, and the three head shots add 15 that are not doubled, which makes
// 135 and raises the stored 500 to 635.
TEST_F(HudTest, AWinOfTheNewestLevelDoublesTheCoinsAndUnlocksTheNextLevel) {
  engine::settings().set_int(keys::LEVELS_UNLOCKED, 4);
  engine::settings().set_int(keys::TOTAL_COINS, 500);
  session::GameManager::level_no = 4;
  Hud hud(seed_for_r(4));
  play_example();
  hud.gui().game_is_ended(true);
  EXPECT_EQ(hud.gui().total_coins, 135);
  EXPECT_EQ(engine::settings().get_int(keys::TOTAL_COINS), 635);
  EXPECT_EQ(engine::settings().get_int(keys::LEVELS_UNLOCKED), 5);
  EXPECT_TRUE(hud.active("ingamegui/success"));
  EXPECT_FALSE(hud.active("ingamegui/hud"));
  EXPECT_EQ(hud.text("ingamegui/success/coins"), "135");
  EXPECT_EQ(hud.text("ingamegui/success/head_shots"), "3");
  EXPECT_TRUE(common::match_state::is_game_end);
}

// Level 2 lies below the 6 unlocked, so the same fight pays 60 + 15 = 75 without doubling, and the
// stored level count must stay as it was.
TEST_F(HudTest, AWinOfAnOlderLevelEarnsSingleCoinsAndLeavesTheProgress) {
  engine::settings().set_int(keys::LEVELS_UNLOCKED, 6);
  engine::settings().set_int(keys::TOTAL_COINS, 500);
  session::GameManager::level_no = 2;
  Hud hud(seed_for_r(4));
  play_example();
  hud.gui().game_is_ended(true);
  EXPECT_EQ(hud.gui().total_coins, 75);
  EXPECT_EQ(engine::settings().get_int(keys::TOTAL_COINS), 575);
  EXPECT_EQ(engine::settings().get_int(keys::LEVELS_UNLOCKED), 6);
}

// Both conditions matter: the level is 9 and it is the newest. The stored 2 air strikes become 5,
// and the second half shows that clearing level 10 as the newest leaves them at 2.
TEST_F(HudTest, ClearingTheNinthLevelAddsThreeAirStrikesOnce) {
  engine::settings().set_int(keys::LEVELS_UNLOCKED, 9);
  engine::settings().set_int(keys::AIR_STRIKE_COUNT, 2);
  session::GameManager::level_no = 9;
  Hud hud(seed_for_r(4));
  play_example();
  hud.gui().game_is_ended(true);
  // The repeated end and the 90 frames, one and a half seconds, would expose a bonus paid twice,
  // either at once or by the delayed part of the ending. The count would then be 8 and the
  // unlocked levels 11.
  hud.gui().game_is_ended(true);
  hud.run(90);
  EXPECT_EQ(engine::settings().get_int(keys::AIR_STRIKE_COUNT), 5);
  EXPECT_EQ(engine::settings().get_int(keys::LEVELS_UNLOCKED), 10);
  // Another level cleared as the newest adds none.
  reset_session();
  // The reset has discarded the store used above, so both values have to be written again for the
  // second match.
  engine::settings().set_int(keys::LEVELS_UNLOCKED, 10);
  engine::settings().set_int(keys::AIR_STRIKE_COUNT, 2);
  session::GameManager::level_no = 10;
  Hud next(seed_for_r(4));
  play_example();
  next.gui().game_is_ended(true);
  EXPECT_EQ(engine::settings().get_int(keys::AIR_STRIKE_COUNT), 2);
}

// The fight is told here too, so the kills would be worth coins and level 3 would unlock the next
// one. Only the argument false keeps the coins at 40 and the levels at 3.
TEST_F(HudTest, ALostMatchAddsNoCoinsAndShowsTheFailurePanel) {
  engine::settings().set_int(keys::LEVELS_UNLOCKED, 3);
  engine::settings().set_int(keys::TOTAL_COINS, 40);
  engine::settings().set_int(keys::YES_NO_RATE_US, -1);
  session::GameManager::level_no = 3;
  Hud hud(seed_for_r(4));
  play_example();
  hud.gui().game_is_ended(false);
  EXPECT_EQ(engine::settings().get_int(keys::TOTAL_COINS), 40);
  EXPECT_EQ(engine::settings().get_int(keys::LEVELS_UNLOCKED), 3);
  EXPECT_TRUE(hud.active("ingamegui/fail"));
  EXPECT_FALSE(hud.active("ingamegui/success"));
}

// A win stores the rockets left, even when that is fewer than before. A loss stores the smaller of
// saved and left: 2 saved and 5 left keep 2, while 4 saved and 1 left keep 1.
TEST_F(HudTest, AWinKeepsEveryRocketLeftAndALossNoMoreThanWereSaved) {
  const struct {
    bool won;
    int saved, left, kept;
  } cases[] = {{true, 0, 3, 3}, {true, 2, 5, 5}, {true, 4, 0, 0}, {false, 0, 3, 0}, {false, 2, 5, 2}, {false, 4, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.won ? "won" : "lost") + ", saved " + std::to_string(c.saved) + ", left " + std::to_string(c.left));
    engine::settings().set_int(keys::SAVED_MISSILES, c.saved);
    Hud hud(seed_for_r(4));
    // Set after the Hud has run its first frames, so the start of the scene cannot replace the
    // number this case is about.
    hud.gui().rocket_remaining = c.left;
    hud.gui().game_is_ended(c.won);
    // The default of -1 keeps a missing key from passing for a stored count of 0.
    EXPECT_EQ(engine::settings().get_int(keys::SAVED_MISSILES, -1), c.kept);
  }
}

// The first call decides the match: the later false neither changes the coins nor turns
// game_status back. Mode changes separately, after a delay.
TEST_F(HudTest, TwoEndsOfTheMatchScoreOnceAndTheModeEndsASecondLater) {
  engine::settings().set_int(keys::LEVELS_UNLOCKED, 1);
  session::GameManager::level_no = 1;
  Hud hud(seed_for_r(4));
  play_example();
  hud.gui().game_is_ended(true);
  const int coins = engine::settings().get_int(keys::TOTAL_COINS);
  hud.gui().game_is_ended(false);
  EXPECT_EQ(engine::settings().get_int(keys::TOTAL_COINS), coins);
  EXPECT_TRUE(hud.gui().game_status);
  hud.run(50);
  // 50 frames are about 0.83 seconds and the 20 more make about 1.17, so the two checks stand on
  // either side of the one-second delay.
  EXPECT_EQ(hud.gui().Mode, InGameGUI::PLAYING);
  hud.run(20);
  EXPECT_EQ(hud.gui().Mode, InGameGUI::ENDED);
}

// HUDFPS keeps its sum and its sample count in statics, so both are cleared first. The scene text
// has no sampler, and the test adds one.
TEST_F(HudTest, TheEndOfAMatchStoresTheAverageFrameRate) {
  HUDFPS::frame_rates = 0;
  HUDFPS::frame_counter = 0;
  Hud hud;
  engine::GameObject& sampler = hud.world().create_object("fps");
  sampler.add_component<HUDFPS>();
  // Three seconds give three samples, one per second; the five extra frames leave room for
  // rounding in the summed frame times.
  hud.run(60 * 3 + 5);
  EXPECT_EQ(HUDFPS::frame_counter, 3);
  EXPECT_NEAR(HUDFPS::frame_rates / HUDFPS::frame_counter, 60, 0.5);
  hud.gui().game_is_ended(false);
  EXPECT_NEAR(engine::settings().get_float(keys::LEVEL_END_TOTAL_FPS), 60, 0.5);
  // Frozen time takes no samples.
  engine::time().time_scale = 0;
  hud.run(200);
  EXPECT_EQ(HUDFPS::frame_counter, 3);
  // The scale is set through engine::time() and not through the Hud, so the test puts it back
  // itself.
  engine::time().time_scale = 1;
}

// The message carries the damage, not the new health: 100 - 30 leaves 70 and a bar filled to 0.7.
// The second hit of 130 would give -60, and number, label and bar must all stop at 0.
TEST_F(HudTest, HealthShowsWhatIsLeftAndNeverGoesBelowZero) {
  Hud hud;
  InGameGUI& gui = hud.gui();
  EXPECT_EQ(hud.text("ingamegui/hud/health"), "100");
  gui.game_object().send_message("health_changes", 30);
  EXPECT_EQ(gui.player_health, 70);
  EXPECT_EQ(hud.text("ingamegui/hud/health"), "70");
  EXPECT_FLOAT_EQ(hud.object("ingamegui/hud/bar")->get_component<engine::Image>()->fill_amount, 0.7f);
  gui.game_object().send_message("health_changes", 130);
  EXPECT_EQ(gui.player_health, 0);
  EXPECT_EQ(hud.text("ingamegui/hud/health"), "0");
  EXPECT_FLOAT_EQ(hud.object("ingamegui/hud/bar")->get_component<engine::Image>()->fill_amount, 0);
}

// The label does not watch the counter; update_soldier_killed copies it to the HUD and to the
// success panel. The counter is written after the Hud is built because the first frame resets it.
TEST_F(HudTest, TheKillLabelFollowsTheSessionCounter) {
  Hud hud;
  GameManager::soldier_killed = 4;
  hud.gui().update_soldier_killed();
  EXPECT_EQ(hud.text("ingamegui/hud/kills"), "4");
  EXPECT_EQ(hud.text("ingamegui/success/kills"), "4");
}

// The world is still stepped during the pause, so an unchanged clock shows that the time scale
// holds it and not a lack of frames. After resuming, 30 frames add 30 / 60 = 0.5 seconds.
TEST_F(HudTest, PauseFreezesGameTimeAndResumeLetsItRun) {
  Hud hud;
  InGameGUI& gui = hud.gui();
  hud.run(10);
  gui.paused_btn_pressed();
  EXPECT_EQ(gui.Mode, InGameGUI::PAUSED);
  EXPECT_TRUE(hud.active("ingamegui/pause"));
  EXPECT_FALSE(hud.active("ingamegui/hud"));
  const double frozen = hud.world().time().time;
  hud.run(30);
  EXPECT_EQ(hud.world().time().time, frozen);
  EXPECT_TRUE(hud.object("ambience")->get_component<engine::AudioSource>()->mute());
  gui.resume_pressed();
  EXPECT_EQ(gui.Mode, InGameGUI::PLAYING);
  EXPECT_FALSE(hud.active("ingamegui/pause"));
  EXPECT_TRUE(hud.active("ingamegui/hud"));
  EXPECT_FALSE(hud.object("ambience")->get_component<engine::AudioSource>()->mute());
  hud.run(30);
  EXPECT_NEAR(hud.world().time().time - frozen, 0.5, 1e-3);
  EXPECT_TRUE(heard("Main Camera:play_click_sound"));
}

// Escape toggles between PAUSED and PLAYING, while the focus works one way only: losing it pauses
// and regaining it changes nothing. Each event is scripted for the current moment and then given
// two frames to take effect.
TEST_F(HudTest, EscapePausesAndResumesAndLosingTheFocusPauses) {
  Hud hud;
  InGameGUI& gui = hud.gui();
  engine::ScriptedInput& script = hud.script();
  script.press_key("escape", script.now());
  hud.run(2);
  EXPECT_EQ(gui.Mode, InGameGUI::PAUSED);
  script.press_key("escape", script.now());
  hud.run(2);
  EXPECT_EQ(gui.Mode, InGameGUI::PLAYING);
  EXPECT_EQ(engine::time().time_scale, 1);
  script.at(script.now()).focus(false);
  hud.run(2);
  EXPECT_EQ(gui.Mode, InGameGUI::PAUSED);
  EXPECT_EQ(engine::time().time_scale, 0);
  // Coming back leaves the match paused until the player resumes it.
  script.at(script.now()).focus(true);
  hud.run(2);
  EXPECT_EQ(gui.Mode, InGameGUI::PAUSED);
}

// Mode is forced by hand. Escape is tried while WAITING and the loss of focus while ENDED, and
// neither may turn the mode into PAUSED.
TEST_F(HudTest, EscapeDoesNothingBeforeTheStartOrAfterTheEnd) {
  Hud hud;
  InGameGUI& gui = hud.gui();
  gui.Mode = InGameGUI::WAITING;
  hud.script().press_key("escape", hud.script().now());
  hud.run(2);
  EXPECT_EQ(gui.Mode, InGameGUI::WAITING);
  gui.Mode = InGameGUI::ENDED;
  hud.script().at(hud.script().now()).focus(false);
  hud.run(2);
  EXPECT_EQ(gui.Mode, InGameGUI::ENDED);
}

TEST_F(HudTest, RestartLoadsTheMatchAgainAtNormalSpeed) {
  Hud hud;
  hud.gui().paused_btn_pressed();
  // Set by hand so that the check below can show the restart clearing it.
  common::match_state::is_game_end = true;
  hud.gui().restart_btn_pressed();
  EXPECT_EQ(engine::time().time_scale, 1);
  EXPECT_FALSE(common::match_state::is_game_end);
  EXPECT_TRUE(hud.active("ingamegui/loading"));
  // The old and the new scene share one name, so scene_name cannot tell when the reload is done.
  // This reference turns false once the old display is destroyed, and the loop below waits for
  // that, at most 120 frames.
  const engine::ObjectRef before = hud.object("ingamegui")->ref();
  // The scene text is not on disk, so the reload reads the scene file of that name: the real one,
  // loaded in the background behind the loading panel while the old display stays.
  int frames = 0;
  for (; before && frames < 120; ++frames) hud.run(1);
  EXPECT_GT(frames, 15);
  EXPECT_FALSE(before) << "the old display went with the old scene";
  EXPECT_EQ(hud.world().scene_name(), "assult_scene");
  // The fixture's scene has no "controls" under "ingamegui", so finding it proves that the scene
  // file was read.
  EXPECT_NE(hud.object("ingamegui/controls"), nullptr);
}

// Starts from level 4 so that the raise to 5 cannot be confused with a reset to the default level
// 1.
TEST_F(HudTest, NextLevelRaisesTheLevelAndOpensTheMainMenuAtTheLevelSelection) {
  reset_session(4);
  Hud hud;
  hud.gui().next_button_pressed();
  // A scene that never appears yields -1, which fails this check as well. The lower bound of 15
  // demands that the change is not immediate.
  EXPECT_GT(hud.frames_until_scene("main_menu", 120), 15);
  EXPECT_EQ(GameManager::level_no, 5);
  EXPECT_TRUE(player::GameManager1::make_weapon_selection);
  EXPECT_EQ(engine::time().time_scale, 1);
}

// Unlike the next button, going home must leave the level number alone.
TEST_F(HudTest, HomeOpensTheMainMenu) {
  Hud hud;
  hud.gui().home_btn_pressed();
  EXPECT_GT(hud.frames_until_scene("main_menu", 120), 15);
  EXPECT_EQ(GameManager::level_no, 1);
}

/// A network that always has an interstitial and notes each one it is asked to show.
class RecordingNetwork : public ads::PlaceholderAds {
public:
  ads::SupportedAdvertisers network = ads::SupportedAdvertisers::Admob;
  // One list shared by all instances, so that requests to different networks are kept in the order
  // they came. It outlives the test's world and has to be cleared before use.
  static std::vector<std::string>& asked() {
    static std::vector<std::string> a;
    return a;
  }
  bool IsInterstitialAvailable() override { return true; }
  // The callback is dropped, so the caller is never told that the interstitial closed.
  void ShowInterstitial(ads::InterstitialClosed) override { asked().emplace_back(ads::name_of(network)); }
  ads::SupportedAdvertisers advertiser() const override { return network; }
  static void describe(engine::TypeBuilder<RecordingNetwork>& t) { t.name("RecordingNetwork"); }
};

TEST_F(HudTest, AutomaticInterstitialsAlternateStartingWithTheFirstNetwork) {
  Hud hud;
  // The type has to be known to the engine before add_component can create it below.
  engine::types().add<RecordingNetwork>();
  ads::Advertisements& manager = ads::Advertisements::Instance(hud.world());
  for (ads::SupportedAdvertisers a : {ads::SupportedAdvertisers::Admob, ads::SupportedAdvertisers::Ludica}) {
    auto* network = manager.game_object().add_component<RecordingNetwork>();
    network->network = a;
    ads::MediationSettings ranking(a);
    ranking.interstitialSettings.Order(1); // the same rank: only the name the display gives decides
    manager.allAdvertisers.emplace_back(network, ranking, std::vector<ads::PlatformSettings>{});
  }
  // Called once both networks are in the list, so that the settings cover the two of them.
  manager.ApplySettings();
  RecordingNetwork::asked().clear();
  // Three requests are needed: the second shows the switch to the other network and the third the
  // return to the first.
  for (int i = 0; i < 3; ++i) hud.gui().show_ad_without_date_checker("");
  EXPECT_EQ(RecordingNetwork::asked(), (std::vector<std::string>{"Admob", "Ludica", "Admob"}));
}

} // namespace
} // namespace ui::testing
