// Rating, sharing, the coin doubling and the level analytics on the real match scene, played
// through taps where a player taps: the question and the pop-up after a win, the rating button's
// two faces, the share offer that pays only for a share made, the doubling by a video from the
// tools' ad server, the analytics events of starts, clears and losses, and a kill during the
// doubling's write.

#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "../ads/ad_server_process.h"
#include "../ads/analytics_capture.h"
#include "../menus/menu_fixture.h"
#include "app/menu_player.h"
#include "ads/Advertisements.h"
#include "ads/ad_pacing.h"
#include "ads/Get_Data_From_Server.h"
#include "common/servers.h"
#include "engine/net/http.h"
#include "menus/links.h"
#include "player/Gun.h"
#include "session/enemy_spawner.h"
#include "session/first_run_defaults.h"
#include "session/match_counters.h"
#include "session/stored_keys.h"
#include "ui/InGameGUI.h"

namespace app {
namespace {

namespace keys = session::stored_keys;
using gunsight_testing::AnalyticsCapture;
using menus::testing::MenuRun;
using session::GameManager;

// Ends with a slash so that tests can append a child's path, as in SUCCESS + "next_button". The
// paths below it are complete, and tests append "/label" or "/card/..." to them with the slash
// written out.
constexpr const char* SUCCESS = "ingamegui/level_success_panel/card/";
constexpr const char* RATE_BUTTON = "ingamegui/level_success_panel/card/rate_button";
constexpr const char* QUESTION = "ingamegui/rate_us_check_panel";
constexpr const char* POP_UP = "ingamegui/rate_us_panel";
// A caption, not an object path. on_screen and tap_caption compare it for equality, so it must
// match the button's text to the letter.
constexpr const char* DOUBLING = "VIDEO: COINS x2";

// Fixture for matches played in the real scene. A test calls start, then win or lose, then taps.
// Stored settings carry over from one match to the next within a test, and several tests rely on
// that to check what a second match does.
class MatchPacing : public menus::testing::MenuTest {
protected:
  void SetUp() override {
    MenuTest::SetUp();
    session::write_first_run_defaults(store());
    store().set_int(keys::LEVELS_UNLOCKED, 1); // the main menu's first visit makes it
    ads::read_date::dev_release = true;        // the release date has passed
    // Offline no in-house interstitial covers the result panels; the doubling's test goes online.
    engine::set_internet_reachability_override(engine::InternetReachability::NotReachable);
    // Records each address instead of opening a browser, and returns true so the caller sees the
    // opening as a success.
    engine::set_url_opener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  // The release flag and the server addresses outlive the fixture, so both are put back before the
  // base class tears down.
  void TearDown() override {
    ads::read_date::dev_release = false;
    common::set_servers({});
    MenuTest::TearDown();
  }

  /// The cross-promotion client as the first screens leave it: kept across the scene loads.
  std::string add_client(MenuRun& run) {
    run.world.instantiate(run.world.load_template("cross_promotion_client"), {}, {});
    auto* client = ads::Get_Data_From_Server::find(run.world);
    EXPECT_NE(client, nullptr);
    // EXPECT_NE does not stop the function, so a missing client still has to be handled here. The
    // empty name it then returns is what the first analytics test asserts against.
    return client ? client->account_name_is : std::string();
  }

  /// Loads the match scene at `level` and presses its start.
  ui::InGameGUI& start(MenuRun& run, int level) {
    // Set before the load, because the scene builds its level from this static value.
    GameManager::level_no = level;
    EXPECT_TRUE(run.world.load_scene("assult_scene"));
    run.frames(3);
    // The scene loads with its time scale at 0, so the match clock stands still until this press.
    // EXPECT_TRUE is used because the ASSERT macros compile only in functions returning void.
    EXPECT_TRUE(press_start(run.world));
    run.frames(30);
    // The reference belongs to the scene just loaded. After another start, use the one that call
    // returns.
    return *run.world.find("ingamegui")->get_component<ui::InGameGUI>();
  }

  /// Ends the match as won: every enemy gone, every wave out, the counters of a small fight.
  void win(MenuRun& run, ui::InGameGUI& gui) {
    // Written directly, since the enemies below are removed by the world's destroy and not shot.
    GameManager::soldier_killed = 10;
    GameManager::humvee_destroyed = 2;
    GameManager::heli_destroyed = 1;
    for (engine::GameObject* enemy : run.world.find_all_with_tag("enemy_soldier")) run.world.destroy(*enemy);
    for (engine::GameObject* enemy : run.world.find_all_with_tag("Enemy")) run.world.destroy(*enemy);
    auto* spawner = run.world.find_with_tag("enemy_spawner")->get_component<session::enemy_spawner>();
    // An empty field is not enough while waves are still to come, so the spawner is also moved to
    // its last one.
    spawner->current_wave = spawner->max_waves;
    // The end is noticed by the running game and not by the lines above, so frames are played
    // until the flag turns, 120 at the most. A failed ASSERT below leaves this helper, not the
    // calling test.
    for (int i = 0; i < 120 && !gui.is_game_ended; ++i) run.frames(1);
    ASSERT_TRUE(gui.is_game_ended);
    ASSERT_TRUE(gui.game_status);
    run.frames(90); // the panel's first frames
  }

  // Ends the match as lost through the HUD's own message, then waits for the flag as win does.
  // game_status tells the two ends apart: true for a win, false for a loss.
  void lose(MenuRun& run, ui::InGameGUI& gui) {
    run.world.find("ingamegui")->send_message("player_dead");
    for (int i = 0; i < 120 && !gui.is_game_ended; ++i) run.frames(1);
    ASSERT_TRUE(gui.is_game_ended);
    ASSERT_FALSE(gui.game_status);
    run.frames(30);
  }

  /// Taps the button on screen that reads `caption` (as the automatic player finds it); false when none does.
  static bool tap_caption(MenuRun& run, std::string_view caption) {
    for (const ScreenButton& b : buttons_on_screen(run.world, run.ui))
      if (b.caption == caption) {
        // Taps at the button's centre at the script's current time. The three frames that follow
        // let the tap be taken in before the caller looks at the result.
        run.script.tap(1, b.centre, run.script.now());
        run.frames(3);
        return true;
      }
    return false;
  }
  // Same search as tap_caption but without a tap, so it can be polled without changing the game.
  static bool on_screen(MenuRun& run, std::string_view caption) {
    for (const ScreenButton& b : buttons_on_screen(run.world, run.ui))
      if (b.caption == caption) return true;
    return false;
  }
  /// Plays frames, pumping the network, until `caption` is on screen; the interstitial after a
  /// match is closed on the way. False after `frames` frames.
  static bool until_on_screen(MenuRun& run, std::string_view caption, int frames = 60 * 40) {
    // The caption is looked for before "X" is tapped, so a screen that already shows it is left
    // alone. The default of 60 * 40 is 2400 frames.
    for (int i = 0; i < frames; ++i) {
      if (on_screen(run, caption)) return true;
      tap_caption(run, "X");
      engine::http().update();
      run.frames(1);
      // Frames here run faster than real time. The short sleep gives the ad server, a separate
      // process, time to answer: 2400 frames wait at least 1.2 seconds in all.
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
  }

  // Addresses the game asked to open, in order, filled by the opener from SetUp.
  std::vector<std::string> opened;
};

// --- level analytics ----------------------------------------------------------------------------

TEST_F(MatchPacing, AFreshInstallReportsTheFirstStartOfEachLevelInOrderAndOnce) {
  AnalyticsCapture analytics;
  MenuRun run;
  const std::string account = add_client(run);
  ASSERT_FALSE(account.empty());
  for (int level : {1, 1, 2, 4}) start(run, level);
  // Level 1 again is a replay, level 4 skips ahead: neither is the next level in order.
  EXPECT_EQ(analytics.named("level_number", "_Level"),
            (std::vector<std::string>{account + "_Level_Start 1", account + "_Level_Start 2"}));
  // The count holds the next level to report and begins at 1. The first start of level 1 makes it
  // 2, the replay does not match 2, level 2 makes it 3, and level 4 does not match 3.
  EXPECT_EQ(store().get_int(keys::LEVEL_START_COUNT), 3);
}

// The stored fail count is the number the next loss will send. The first loss on level 3 sends 1
// and stores 2, and the second sends 2. For level 6 not even the key is written.
TEST_F(MatchPacing, AFirstLossOnLevelThreeReportsOneAndALossBeyondLevelFiveNothing) {
  AnalyticsCapture analytics;
  MenuRun run;
  const std::string account = add_client(run);
  store().set_int(keys::LEVEL_START_COUNT, 10); // no start event in the way
  lose(run, start(run, 3));
  EXPECT_EQ(analytics.named("_Fail_count_is", "_Level"), (std::vector<std::string>{account + "_Level_no_3 1"}));
  EXPECT_EQ(store().get_int(keys::level_fail_count(3)), 2);
  lose(run, start(run, 3));
  lose(run, start(run, 6));
  EXPECT_EQ(analytics.named("_Fail_count_is", "_Level"),
            (std::vector<std::string>{account + "_Level_no_3 1", account + "_Level_no_3 2"}));
  EXPECT_FALSE(store().has_key(keys::level_fail_count(6)));
}

// Starts and clears share the event name "level_number". The start count of 10 matches neither
// level played here, so the list holds clears alone.
TEST_F(MatchPacing, OnlyTheFirstClearOfTheNewestLevelIsReported) {
  AnalyticsCapture analytics;
  MenuRun run;
  const std::string account = add_client(run);
  store().set_int(keys::LEVEL_START_COUNT, 10);
  win(run, start(run, 1));
  win(run, start(run, 1)); // cleared already
  win(run, start(run, 2));
  EXPECT_EQ(analytics.named("level_number", "_Level"),
            (std::vector<std::string>{account + "_Level_Complete 1", account + "_Level_Complete 2"}));
}

// Both counters are expected at 1, their value before any event is sent. A count that moved
// without the client would lose that event for good, since the next one would carry a later
// number.
TEST_F(MatchPacing, WithoutTheClientNoLevelEventIsSentAndNoCounterMoves) {
  AnalyticsCapture analytics;
  MenuRun run;
  start(run, 1);
  lose(run, start(run, 2));
  EXPECT_TRUE(analytics.named("level_number", "_Level").empty());
  EXPECT_EQ(store().get_int(keys::LEVEL_START_COUNT), 1);
  EXPECT_EQ(store().get_int(keys::level_fail_count(2)), 1);
}

// --- rating -------------------------------------------------------------------------------------

TEST_F(MatchPacing, ANoToTheQuestionTurnsTheRatingButtonToTheMakersOtherGamesAtOnce) {
  // The label is read right after the tap, in the same scene, so the button has to change when the
  // answer is stored and not at the next load.
  MenuRun run;
  win(run, start(run, 1));
  ASSERT_TRUE(run.shown(QUESTION)) << "a new player is asked after a win";
  EXPECT_EQ(run.text_of(std::string(RATE_BUTTON) + "/label"), "RATE US");
  ASSERT_TRUE(run.tap(std::string(QUESTION) + "/card/no_button"));
  EXPECT_FALSE(run.shown(QUESTION));
  EXPECT_FALSE(run.shown(POP_UP));
  EXPECT_EQ(store().get_int(keys::YES_NO_RATE_US), 0);
  EXPECT_EQ(run.text_of(std::string(RATE_BUTTON) + "/label"), "MORE GAMES");
  ASSERT_TRUE(run.tap(RATE_BUTTON));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://play.google.com/store/apps/developer?id=Gunsight+Games"}));
}

TEST_F(MatchPacing, TheRatingButtonReadsAndLeadsByTheAnswerGiven) {
  struct Case {
    int answer;
    const char* words;
    const char* page;
  };
  // The stored answer is -1 while the question is open, 1 after a yes and 0 after a no. Only the
  // no leads to the developer's page.
  const Case cases[] = {{-1, "RATE US", "https://play.google.com/store/apps/details?id=com.gunsight.game"},
                        {1, "RATE US", "https://play.google.com/store/apps/details?id=com.gunsight.game"},
                        {0, "MORE GAMES", "https://play.google.com/store/apps/developer?id=Gunsight+Games"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    store().set_int(keys::YES_NO_RATE_US, c.answer);
    store().set_int(keys::RATE_US_PRESSED, 1); // no pop-up over the button
    // The fixture's list is shared by all cases, so the address opened by the case before has to
    // go.
    opened.clear();
    MenuRun run;
    // A lost match shows no question, so the button is in reach after the win the button is on.
    win(run, start(run, 1));
    // With the answer at -1 the question may lie over the button. It is hidden directly, because
    // tapping yes or no would overwrite the answer under test.
    if (run.shown(QUESTION)) run.object(QUESTION)->set_active(false);
    EXPECT_EQ(run.text_of(std::string(RATE_BUTTON) + "/label"), c.words);
    ASSERT_TRUE(run.tap(RATE_BUTTON));
    EXPECT_EQ(opened, (std::vector<std::string>{c.page}));
  }
}

TEST_F(MatchPacing, BeforeTheReleaseDateTheRatingButtonStaysAway) {
  ads::read_date::dev_release = false;
  store().set_int(keys::YES_NO_RATE_US, 0);
  MenuRun run;
  win(run, start(run, 1));
  EXPECT_FALSE(run.shown(RATE_BUTTON));
  // Shows that the success panel itself is open, so the missing rating button is not just a
  // missing panel.
  EXPECT_TRUE(run.shown(std::string(SUCCESS) + "next_button"));
}

TEST_F(MatchPacing, AYesOpensThePopUpWhoseRateButtonOpensTheGamesPageAndEndsTheAsking) {
  MenuRun run;
  win(run, start(run, 1));
  ASSERT_TRUE(run.tap(std::string(QUESTION) + "/card/yes_button"));
  EXPECT_EQ(store().get_int(keys::YES_NO_RATE_US), 1);
  ASSERT_TRUE(run.shown(POP_UP));
  ASSERT_TRUE(run.tap(std::string(POP_UP) + "/card/rate_button"));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.gunsight.game"}));
  EXPECT_EQ(store().get_int(keys::RATE_US_PRESSED), 1);
  EXPECT_FALSE(run.shown(POP_UP));
  // Level 2 is even, where a player who said yes would get the pop-up again. Its absence therefore
  // comes from RATE_US_PRESSED.
  win(run, start(run, 2));
  EXPECT_FALSE(run.shown(POP_UP)) << "rated already";
  EXPECT_FALSE(run.shown(QUESTION));
}

TEST_F(MatchPacing, APlayerWhoLikesTheGameIsOfferedThePopUpAfterWinsOnEvenLevelsUntilHeRates) {
  store().set_int(keys::YES_NO_RATE_US, 1);
  MenuRun run;
  win(run, start(run, 1));
  EXPECT_FALSE(run.shown(POP_UP));
  win(run, start(run, 2));
  ASSERT_TRUE(run.shown(POP_UP));
  ASSERT_TRUE(run.tap(std::string(POP_UP) + "/card/later_button"));
  EXPECT_FALSE(run.shown(POP_UP));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(store().get_int(keys::RATE_US_PRESSED), 0);
  // Level 4 is even and the player has not rated, so a win here would bring the pop-up. The loss
  // is the one thing that keeps it away.
  lose(run, start(run, 4));
  EXPECT_FALSE(run.shown(POP_UP)) << "a loss asks nothing";
}

// --- sharing ------------------------------------------------------------------------------------

TEST_F(MatchPacing, TheShareTextEndsWithTheRatingLinkOfTheScene) {
  MenuRun run;
  start(run, 1);
  EXPECT_EQ(menus::links::rate_us_link, "https://play.google.com/store/apps/details?id=com.gunsight.game");
  EXPECT_EQ(menus::Share::share_text(), "Try this game as a challenge https://play.google.com/store/apps/details?id=com.gunsight.game");
}

TEST_F(MatchPacing, TheShareOfferPaysAHundredCoinsOnlyForAShareThatWasMadeAndOnlyOnce) {
  store().set_int(keys::YES_NO_RATE_US, 0); // no question over the panel
  const std::string offer = std::string(SUCCESS) + "share_us_panel/share_button";
  {
    MenuRun run;
    ui::InGameGUI& gui = start(run, 1);
    win(run, gui);
    // Two totals are followed: TOTAL_COINS is the player's stored balance, gui.total_coins what
    // this match earned. A paid share must raise both by 100.
    const int balance = store().get_int(keys::TOTAL_COINS);
    const int coins = gui.total_coins;
    // No video, no clipboard: nothing was shared, nothing is paid, the offer stays.
    ASSERT_TRUE(run.tap(offer));
    EXPECT_EQ(store().get_int(keys::TOTAL_COINS), balance);
    EXPECT_EQ(gui.total_coins, coins);
    EXPECT_TRUE(run.shown(offer));
    EXPECT_FALSE(run.shown("ingamegui/share_added_coins"));
    EXPECT_EQ(run.text_of("ingamegui/share_note/strip/words"), "Could not copy the text to the clipboard.");
    EXPECT_EQ(store().get_int(keys::SHARE_US_PROPMT), 0);

    // SDL's clipboard calls need the video subsystem, and the offscreen driver provides it without
    // a display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_TRUE(run.tap(offer));
    // SDL hands over a buffer that the caller must release with SDL_free, and it may be null.
    char* clipboard = SDL_GetClipboardText();
    EXPECT_EQ(std::string(clipboard ? clipboard : ""), menus::Share::share_text());
    SDL_free(clipboard);
    EXPECT_EQ(store().get_int(keys::TOTAL_COINS), balance + 100);
    EXPECT_EQ(gui.total_coins, coins + 100);
    run.frames(60); // the label counts up to it
    EXPECT_EQ(run.text_of(std::string(SUCCESS) + "coins/value"), std::to_string(coins + 100));
    EXPECT_FALSE(run.shown(offer));
    EXPECT_TRUE(run.shown("ingamegui/share_added_coins"));
    EXPECT_EQ(run.text_of("ingamegui/share_note/strip/words"), "Copied to the clipboard: " + menus::Share::share_text());
    ASSERT_TRUE(run.tap("ingamegui/share_added_coins/card/ok_button"));
    EXPECT_FALSE(run.shown("ingamegui/share_added_coins"));
    win(run, start(run, 2));
    EXPECT_FALSE(run.shown(offer)) << "a player who shared is not asked again";
  }
  // Placed after the inner block, so the MenuRun is destroyed before the video subsystem is shut
  // down.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// --- the coin doubling --------------------------------------------------------------------------

TEST_F(MatchPacing, AVideoWatchedToItsEndDoublesTheMatchsCoinsAndOneClosedEarlyPaysNothing) {
  engine::set_internet_reachability_override(engine::InternetReachability::ViaLocalAreaNetwork);
  ads::testing::AdServerProcess server({});
  ASSERT_FALSE(server.url().empty()) << server.first_line();
  common::ServerAddresses addresses;
  addresses.ad_server = server.url();
  // The addresses are in place before Initialize, so the ad manager finds this server when it
  // starts loading.
  common::set_servers(addresses);
  store().set_int(keys::YES_NO_RATE_US, 0);
  // The store is kept between the two passes, so each one reads its own balance after the win and
  // compares against that.
  for (const bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "watched" : "closed early");
    MenuRun run;
    ads::Advertisements& manager = ads::Advertisements::Instance(run.world);
    manager.Initialize();
    ui::InGameGUI& gui = start(run, 1);
    // The deadline is in real time because the video comes from another process. Counting frames
    // would say little about how long that process had.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!manager.IsRewardVideoAvailable() && std::chrono::steady_clock::now() < give_up) {
      engine::http().update();
      run.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(manager.IsRewardVideoAvailable());
    win(run, gui);
    ASSERT_TRUE(until_on_screen(run, DOUBLING)) << "a loaded video shows the button";
    const int balance = store().get_int(keys::TOTAL_COINS);
    const int coins = gui.total_coins;
    ASSERT_GT(coins, 0);
    ASSERT_TRUE(tap_caption(run, DOUBLING));
    if (!watched) {
      ASSERT_TRUE(until_on_screen(run, "SKIP"));
      ASSERT_TRUE(tap_caption(run, "SKIP"));
      run.frames(10);
      EXPECT_EQ(store().get_int(keys::TOTAL_COINS), balance);
      EXPECT_EQ(gui.total_coins, coins);
      EXPECT_FALSE(run.shown("ingamegui/doubled_panel"));
    } else {
      ASSERT_TRUE(until_on_screen(run, "CLOSE")) << "the countdown ends";
      EXPECT_EQ(store().get_int(keys::TOTAL_COINS), balance) << "paid once the video is closed";
      ASSERT_TRUE(tap_caption(run, "CLOSE"));
      run.frames(3);
      // The win has already stored the match's coins, so doubling adds the same amount once more.
      // With a balance of 50 that includes 40 from this match, the store goes to 90 and the match
      // total to 80.
      EXPECT_EQ(store().get_int(keys::TOTAL_COINS), balance + coins);
      EXPECT_EQ(gui.total_coins, 2 * coins);
      run.frames(60); // the labels count up to it
      ASSERT_TRUE(run.shown("ingamegui/doubled_panel"));
      EXPECT_EQ(run.text_of("ingamegui/doubled_panel/card/coins"), std::to_string(2 * coins));
      EXPECT_EQ(run.text_of(std::string(SUCCESS) + "coins/value"), std::to_string(2 * coins));
      EXPECT_FALSE(run.shown(std::string(SUCCESS) + "double_coins_button")) << "one doubling a match";
      ASSERT_TRUE(tap_caption(run, "OK"));
      EXPECT_FALSE(run.shown("ingamegui/doubled_panel"));
    }
    // Drops requests still under way while this pass's world exists, so the next pass does not
    // inherit them.
    engine::http().cancel_all();
    engine::http().update();
  }
}

// --- a kill during the doubling ----------------------------------------------------------------

// One stored integer, read with SQLite itself; -1 when there is none.
int stored_int(const std::string& file, const char* key) {
  sqlite3* db = nullptr;
  int value = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
    }
    // Finalize and close both accept null, so the failed paths need no branch. Close also runs
    // after a failed open, which can still leave a handle to release.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return value;
}

// Waits for one whole int. If the writer is gone and the pipe is empty, poll returns at once and
// read gives 0 bytes, so the result is false without waiting out the deadline. With 0 seconds it
// just looks at what is there.
bool read_with_deadline(int fd, int& value, int seconds) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, seconds * 1000) == 1 && read(fd, &value, sizeof value) == sizeof value;
}

// The match's coins are on the disk before the doubling starts and the doubled ones once its write
// returns; a kill at any moment in between leaves the one or the other in the file, never less and
// never a damaged file.
TEST_F(MatchPacing, AKillDuringTheDoublingsCoinWriteLosesNeitherTheMatchsCoinsNorTheDoubledOnes) {
  // mkdtemp writes the chosen name over the X's in place, so the string has to be writable.
  std::string folder = (std::filesystem::temp_directory_path() / "gunsight-doubling-kill-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string file = folder + "/prefs.sqlite3";
  constexpr int START = 10;
  int killed_mid_write = 0, killed_after = 0;
  // The delays are dense near zero and widen to 6400 microseconds, to spread the kills over the
  // time before, during and after the write.
  for (int delay_us : {0, 0, 30, 60, 100, 150, 200, 300, 400, 600, 800, 1200, 1600, 2400, 3200, 6400}) {
    SCOPED_TRACE("kill " + std::to_string(delay_us) + " us after the match's coins were stored");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(report[0]);
      engine::set_log_quiet(true);
      // The child opens its own store after the fork, because an SQLite connection must not be
      // carried across one. It leaves through _exit, so the test runner's exit handlers do not run
      // twice, and the codes 3, 4 and 5 name the step that failed.
      engine::install_settings(engine::SettingsStore::open(folder));
      if (engine::settings().file_path().empty()) _exit(3);
      session::write_first_run_defaults(store());
      store().set_int(keys::LEVELS_UNLOCKED, 1);
      store().set_int(keys::TOTAL_COINS, START);
      MenuRun run;
      ui::InGameGUI& gui = start(run, 1);
      win(run, gui);
      const int coins = gui.total_coins;
      auto buttons = run.world.find_objects_of_type<ads::reward_video_interface>(true);
      // Sent once the match's coins are stored and before the doubling begins. The parent's delay
      // counts from the arrival of this value.
      if (buttons.empty() || write(report[1], &coins, sizeof coins) != sizeof coins) _exit(4);
      // Calls the video's completion directly, as if it had been watched to the end, so no ad
      // server is needed here.
      buttons.front()->CompleteMethod(true, "Admob");
      const int doubled = gui.total_coins;
      if (write(report[1], &doubled, sizeof doubled) != sizeof doubled) _exit(5);
      // Keeps the child alive until the kill, so the parent can take any other ending as an error.
      pause();
      _exit(0);
    }
    // With the parent's copy of the write end closed, the child's death shows as end of file, and
    // the wait of up to 120 seconds ends early.
    close(report[1]);
    int coins = 0, doubled = 0;
    const bool banked = read_with_deadline(report[0], coins, 120);
    if (banked) std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Read after waitpid, when nothing more can be written. A value sent before the kill is still
    // in the pipe, so no waiting is needed.
    const bool reported_doubling = banked && read_with_deadline(report[0], doubled, 0);
    close(report[0]);
    ASSERT_TRUE(banked) << "the child did not finish its match, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;
    ASSERT_GT(coins, 0);

    sqlite3* db = nullptr;
    // Opened for writing so that SQLite can recover from a journal the killed process left behind.
    // This comes before stored_int, which opens the file read-only.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* integrity = nullptr;
    // The row's text is gone once the callback returns, so it is copied with SQLite's allocator
    // and released with sqlite3_free.
    sqlite3_exec(db, "PRAGMA integrity_check", [](void* out, int, char** values, char**) {
      *static_cast<char**>(out) = sqlite3_mprintf("%s", values[0]);
      return 0;
    }, &integrity, nullptr);
    EXPECT_STREQ(integrity, "ok");
    sqlite3_free(integrity);
    sqlite3_close(db);
    const int total = stored_int(file, "total_coins");
    // With START at 10 and 40 coins from the match, the file may hold 50 or 90. A total of 10
    // would mean the match's coins were lost.
    EXPECT_TRUE(total == START + coins || total == START + 2 * coins) << total << " with " << coins << " coins";
    // A missing report does not prove the write was cut short, as the kill may fall between the
    // write and the report. Only a received report demands the doubled total.
    if (reported_doubling) {
      EXPECT_EQ(doubled, 2 * coins);
      EXPECT_EQ(total, START + 2 * coins) << "the doubling had returned";
      ++killed_after;
    } else {
      ++killed_mid_write;
    }
  }
  std::filesystem::remove_all(folder);
  // How the kills split depends on the machine's speed, so the numbers are printed and not
  // asserted.
  std::printf("kills before the doubling returned: %d, after: %d\n", killed_mid_write, killed_after);
}

} // namespace
} // namespace app
