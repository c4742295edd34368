// The way into a match and back, on the real "preloading" and "main_menu" scenes, played through
// taps on what the screen shows and the keys a desktop player presses.

#include <gtest/gtest.h>

#include "app/menu_player.h"
#include "menu_fixture.h"
#include "menus/level_locks.h"
#include "menus/show_random_texts.h"
#include "player/MouseLook.h"
#include "session/stored_keys.h"

namespace menus::testing {
namespace {

namespace keys = session::stored_keys;

// The dialog and the loading bar take turns on screen: these tests expect the bar to stay hidden
// until the question has been answered.
constexpr const char* DIALOG = "preloading/consent_dialog";
constexpr const char* BAR = "preloading/loading_panel";
constexpr const char* M = "menu/";

class Preloading : public MenuTest {};

// SetUp leaves the settings without an earlier launch's values, so what is read back here was
// written by the scene itself within two frames. The closing wait of 600 frames is ten seconds,
// longer than the bar's six, so a result of -1 shows that the bar's time does not run behind the
// question.
TEST_F(Preloading, AFirstLaunchWritesANewPlayersValuesAndAsksForConsent) {
  MenuRun run;
  ASSERT_TRUE(run.world.load_scene("preloading"));
  run.frames(2);
  EXPECT_EQ(store().get_int(keys::TOTAL_COINS), 10);
  EXPECT_EQ(store().get_int(keys::AIR_STRIKE_COUNT), 3);
  EXPECT_EQ(store().get_int(keys::MEDIC_PACK_COUNT), 2);
  EXPECT_EQ(store().get_int(keys::ROCKET_COUNT), 2);
  // The fallback of -7 tells a 0 that was really written from a key that was never stored, which a
  // fallback of 0 would hide.
  EXPECT_EQ(store().get_int(keys::TUT, -7), 0);
  EXPECT_EQ(store().get_int(keys::YES_NO_RATE_US), -1);
  EXPECT_FLOAT_EQ(store().get_float(keys::FAKE_LOADING_TIME_FACTOR), 6);
  EXPECT_FLOAT_EQ(player::GameManager1::sound_volume, 0.5f);
  EXPECT_FLOAT_EQ(player::GameManager1::music_volume, 0.5f);
  EXPECT_FALSE(preloadingscene::ignore_country);
  EXPECT_TRUE(run.shown(DIALOG));
  EXPECT_FALSE(run.shown(BAR));
  // Nothing goes on while the question waits.
  EXPECT_EQ(run.frames_until_scene("main_menu", 600), -1);
}

// The whole list of pressable buttons is compared, so a button of the page underneath that could
// still be reached would show up as an extra caption and fail the test.
TEST_F(Preloading, WhileTheQuestionIsAskedOnlyItsAnswersCanBePressed) {
  MenuRun run;
  ASSERT_TRUE(run.world.load_scene("preloading"));
  run.frames(2);
  std::vector<std::string> captions;
  for (const app::ScreenButton& b : app::buttons_on_screen(run.world, run.ui)) captions.push_back(b.caption);
  // Sorted so that the test does not depend on the order in which the buttons are found on screen.
  std::sort(captions.begin(), captions.end());
  EXPECT_EQ(captions, (std::vector<std::string>{"NO", "YES"}));
}

// The main menu is loaded into the same world straight after the preloading scene, so it starts
// from the settings a first launch has just left. With the sensitivity at 1, the slider stands at
// 1 / 2 = 0.5.
TEST_F(Preloading, AFirstLaunchLooksAtTheDefaultSpeedWithTheSensitivitySliderInTheMiddle) {
  MenuRun run;
  ASSERT_TRUE(run.world.load_scene("preloading"));
  run.frames(2);
  store().set_int(keys::LANGUAGE_SELECTED, 1); // past the first launch's language question
  ASSERT_TRUE(run.world.load_scene("main_menu"));
  run.frames(3);
  ASSERT_TRUE(run.tap("menu/main_menu_panel/settings_button"));
  const engine::GameObject* track = run.object("menu/setting_menu_panel/card/sensitivity/track");
  ASSERT_TRUE(track);
  // The slider holds half the setting, which runs from 0.1 to 2 around the look's own speed, 1.
  EXPECT_FLOAT_EQ(track->get_component<engine::Slider>()->value(), 0.5f);
  EXPECT_FLOAT_EQ(player::MouseLook::sensitivity, 1);
}

// Both answers must lead on to the menu: yes is kept as 1 and no as 2, and either one swaps the
// dialog for the bar.
TEST_F(Preloading, TheMainMenuComesInOnlyAfterTheBarHasRunItsStoredTime) {
  struct Case {
    const char* answer;
    int stored;
  };
  for (const Case& c : {Case{"yes_button", 1}, Case{"no_button", 2}}) {
    SCOPED_TRACE(c.answer);
    // SetUp runs once per test and not once per case, so the second case needs its own new
    // settings. With the first case's answer still stored, the question would not be asked again.
    engine::install_settings(engine::SettingsStore::open(""));
    MenuRun run;
    ASSERT_TRUE(run.world.load_scene("preloading"));
    run.frames(2);
    ASSERT_TRUE(run.tap(std::string(DIALOG) + "/card/" + c.answer));
    EXPECT_EQ(store().get_int(keys::USER_CONSENT), c.stored);
    EXPECT_FALSE(run.shown(DIALOG));
    EXPECT_TRUE(run.shown(BAR));
    // Six seconds at 60 frames a second, counted from the answer, however fast the menu loaded.
    const int frames = run.frames_until_scene("main_menu", 1000);
    // The stored factor of 6 gives 6 * 60 = 360 frames. The tap has already stepped three of them
    // before the count begins, so about 357 are expected, and the range leaves room for a few
    // frames either way.
    EXPECT_GE(frames, 355);
    EXPECT_LE(frames, 370);
  }
}

// The values have to be in the store before the scene loads, because that is when it decides
// between a first launch and a later one. They differ from a new player's, 55 coins against 10 for
// example, so an overwrite would be noticed.
TEST_F(Preloading, ASecondLaunchChangesNothingAndAsksNothing) {
  // An answer that is already stored, here the 2 of a no, is what keeps the dialog away and lets
  // the bar start at once.
  store().set_int(keys::USER_CONSENT, 2);
  store().set_int(keys::TOTAL_COINS, 55);
  store().set_int(keys::TUT, 100);
  store().set_float(keys::SOUND_VALUE, 0.2f);
  store().set_float(keys::SOUND_VOLUME, 0.2f);
  store().set_float(keys::MUSIC_VALUE, 0.3f);
  store().set_float(keys::FAKE_LOADING_TIME_FACTOR, 1);
  MenuRun run;
  ASSERT_TRUE(run.world.load_scene("preloading"));
  run.frames(2);
  EXPECT_FALSE(run.shown(DIALOG));
  EXPECT_TRUE(run.shown(BAR));
  EXPECT_EQ(store().get_int(keys::TOTAL_COINS), 55);
  EXPECT_EQ(store().get_int(keys::TUT), 100);
  EXPECT_EQ(store().get_int(keys::USER_CONSENT), 2);
  EXPECT_FLOAT_EQ(player::GameManager1::sound_volume, 0.2f); // the stored value holds from the first screen on
  const int frames = run.frames_until_scene("main_menu", 200);
  // A factor of 1 makes the wait about 60 frames, two of which were stepped before the count.
  // Together with the six second case this shows that the time comes from the store and is not
  // fixed.
  EXPECT_GE(frames, 55);
  EXPECT_LE(frames, 70);
  // Two more frames let the main menu start up, to show that it too keeps the stored volumes and
  // does not put 0.5 back.
  run.frames(2);
  EXPECT_FLOAT_EQ(player::GameManager1::sound_volume, 0.2f);
  EXPECT_FLOAT_EQ(player::GameManager1::music_volume, 0.3f);
}

TEST_F(Preloading, TheTestingModeOfADebugBuildStartsRichAndIgnoresTheCountry) {
  // The flag is static and outlives the run, so it must be set before the scene loads; SetUp turns
  // it off again for the next test.
  preloadingscene::testing_mode = true;
  MenuRun run;
  ASSERT_TRUE(run.world.load_scene("preloading"));
  run.frames(2);
  EXPECT_EQ(store().get_int(keys::TOTAL_COINS), 999999);
  EXPECT_TRUE(preloadingscene::ignore_country);
}

// --- the main menu -------------------------------------------------------------------------------

class MainMenu : public MenuTest {
protected:
  // The base SetUp has to come first, since it installs a new settings store and values written
  // earlier would be lost with the old one. The language counts as chosen, so the menu opens on
  // its main panel, and -1 is the value a first launch writes, with the exit question still
  // unanswered.
  void SetUp() override {
    MenuTest::SetUp();
    store().set_int(keys::LANGUAGE_SELECTED, 1);
    store().set_int(keys::YES_NO_RATE_US, -1);
  }
  /// The main menu scene after its first frames.
  void open(MenuRun& run) {
    // A failed ASSERT returns from this helper alone, not from the test that called it.
    ASSERT_TRUE(run.world.load_scene("main_menu"));
    run.frames(2);
  }
};

TEST_F(MainMenu, AFirstVisitOpensLevelOneAndTheLanguageIsAskedOnce) {
  // Replaces the store that SetUp prepared, because its chosen language would keep the languages
  // panel from showing.
  engine::install_settings(engine::SettingsStore::open(""));
  {
    // The first run ends with this block, before the second begins. The settings live outside the
    // world, so they are what carries the chosen language over to the next visit.
    MenuRun run;
    open(run);
    EXPECT_EQ(store().get_int(keys::LEVELS_UNLOCKED), 1);
    EXPECT_EQ(store().get_int(keys::LANGUAGE_SELECTED), 1); // before the player picks
    EXPECT_TRUE(run.shown("menu/languages_panel"));
    EXPECT_FALSE(run.shown("menu/main_menu_panel"));
    ASSERT_TRUE(run.tap("menu/languages_panel/card/english_button"));
    EXPECT_TRUE(run.shown("menu/main_menu_panel"));
  }
  MenuRun again;
  open(again);
  EXPECT_FALSE(again.shown("menu/languages_panel"));
  EXPECT_TRUE(again.shown("menu/main_menu_panel"));
}

TEST_F(MainMenu, TheMissionAndLevelLocksFollowTheUnlockedLevels) {
  struct Case {
    int unlocked;
    bool missions_open[3];
    int open_in_mission_1;
  };
  // A mission has 30 levels, so the count open in mission 1 stops there: 61 unlocked still gives
  // 30. The second mission's card is already open at 30 unlocked, while the third is still closed
  // at 31 and open at 61.
  for (const Case& c : {Case{1, {true, false, false}, 1}, Case{30, {true, true, false}, 30},
                        Case{31, {true, true, false}, 30}, Case{61, {true, true, true}, 30}}) {
    SCOPED_TRACE("levels_unlocked " + std::to_string(c.unlocked));
    store().set_int(keys::LEVELS_UNLOCKED, c.unlocked);
    MenuRun run;
    open(run);
    ASSERT_TRUE(run.tap("menu/main_menu_panel/play_button"));
    for (int m = 0; m < 3; ++m) {
      const std::string card = "menu/level_selection_panel/missions_view/mission_" + std::to_string(m + 1);
      EXPECT_EQ(run.shown(card + "/unlocked"), c.missions_open[m]) << "mission " << m + 1;
      EXPECT_EQ(run.shown(card + "/locked"), !c.missions_open[m]) << "mission " << m + 1;
    }
    ASSERT_TRUE(run.tap("menu/level_selection_panel/missions_view/mission_1/unlocked"));
    auto* locks = run.object("menu/level_selection_panel/levels_view");
    ASSERT_NE(locks, nullptr);
    int open = 0;
    for (int i = 1; i <= 30; ++i) {
      const std::string level = "level " + std::to_string(i);
      // Each level's open button and lock show the reverse of each other, whichever page is shown.
      auto* lists = locks->get_component<level_selection_locking>();
      ASSERT_NE(lists, nullptr);
      // Lookup by path finds nothing for an object that is hidden, so the buttons and locks are
      // taken from the component's own lists. These are indexed by the level number itself,
      // starting at 1.
      engine::GameObject* on = lists->unlocked_levels[static_cast<size_t>(i)].get();
      engine::GameObject* off = lists->locked_levels[static_cast<size_t>(i)].get();
      ASSERT_TRUE(on && off);
      EXPECT_NE(on->active_self(), off->active_self()) << level;
      open += on->active_self() ? 1 : 0;
    }
    EXPECT_EQ(open, c.open_in_mission_1);
  }
}

// The buttons count from 1 within each mission, while the session counts through all missions:
// (mission - 1) * 30 + button. Mission 3, button 15 gives 60 + 15 = 75, just the newest level
// unlocked here.
TEST_F(MainMenu, ChoosingAMissionPlaysItsOwnLevels) {
  struct Case {
    int mission; // 1-based, as the cards read
    int level_on_button;
    int session_level;
  };
  store().set_int(keys::LEVELS_UNLOCKED, 75);
  for (const Case& c : {Case{1, 4, 4}, Case{2, 1, 31}, Case{2, 30, 60}, Case{3, 15, 75}}) {
    SCOPED_TRACE("mission " + std::to_string(c.mission) + " level " + std::to_string(c.level_on_button));
    MenuRun run;
    open(run);
    ASSERT_TRUE(run.tap("menu/main_menu_panel/play_button"));
    ASSERT_TRUE(run.tap("menu/level_selection_panel/missions_view/mission_" + std::to_string(c.mission) + "/unlocked"));
    // Ten levels to a page: button 4 is on page 1, button 15 on page (15 - 1) / 10 + 1 = 2, and
    // button 30 on page 3.
    const int page = (c.level_on_button - 1) / 10 + 1;
    const std::string levels = "menu/level_selection_panel/levels_view/";
    // The view opens at the newest open level's page, which for mission 1 is page 3, so reaching
    // button 4 relies on the next button going round to page 1. The limit of three turns makes a
    // page that never appears fail at the tap below instead of looping forever.
    for (int turns = 0; turns < 3 && !run.shown(levels + "page_" + std::to_string(page)); ++turns)
      ASSERT_TRUE(run.tap(levels + "next_button"));
    ASSERT_TRUE(run.tap(levels + "page_" + std::to_string(page) + "/level_" + std::to_string(c.level_on_button) + "/open"));
    EXPECT_EQ(session::GameManager::level_no, c.session_level);
    EXPECT_TRUE(run.shown("menu/Weapon_Selection"));
    EXPECT_FALSE(run.shown("menu/level_selection_panel"));
  }
}

TEST_F(MainMenu, TheLevelPagesOpenAtTheNewestOpenLevel) {
  struct Case {
    int unlocked;
    int mission; // 1-based
    int page;
  };
  // The page follows the newest open level within the mission, held to its 30 levels. With 45
  // unlocked, mission 2 has 45 - 30 = 15 open and shows page 2, while mission 1 is fully open and
  // shows page 3. The pair 10 and 11 checks the edge between two pages.
  for (const Case& c : {Case{1, 1, 1}, Case{10, 1, 1}, Case{11, 1, 2}, Case{25, 1, 3}, Case{45, 1, 3}, Case{45, 2, 2}}) {
    SCOPED_TRACE(std::to_string(c.unlocked) + " unlocked, mission " + std::to_string(c.mission));
    store().set_int(keys::LEVELS_UNLOCKED, c.unlocked);
    MenuRun run;
    open(run);
    ASSERT_TRUE(run.tap("menu/main_menu_panel/play_button"));
    ASSERT_TRUE(run.tap("menu/level_selection_panel/missions_view/mission_" + std::to_string(c.mission) + "/unlocked"));
    for (int p = 1; p <= 3; ++p)
      EXPECT_EQ(run.shown("menu/level_selection_panel/levels_view/page_" + std::to_string(p)), p == c.page) << "page " << p;
  }
}

TEST_F(MainMenu, EscapeGoesBackOnePanelAndAsksTheExitQuestionOncePerVisit) {
  MenuRun run;
  open(run);
  ASSERT_TRUE(run.tap("menu/main_menu_panel/play_button"));
  ASSERT_TRUE(run.tap("menu/level_selection_panel/missions_view/mission_1/unlocked"));
  run.press("escape");
  EXPECT_TRUE(run.shown("menu/level_selection_panel/missions_view"));
  run.press("escape");
  EXPECT_TRUE(run.shown("menu/main_menu_panel"));
  EXPECT_FALSE(run.shown("menu/level_selection_panel"));
  // On the main panel escape counts as wanting to leave, so it raises the question. A further
  // escape closes the question without quitting and without an answer, yet the question still
  // counts as asked for this visit.
  run.press("escape");
  EXPECT_TRUE(run.shown("menu/want_to_rate"));
  run.press("escape");
  EXPECT_FALSE(run.shown("menu/want_to_rate"));
  EXPECT_FALSE(engine::quit_requested());
  // Asked once this visit: the second exit leaves at once.
  ASSERT_TRUE(run.tap("menu/main_menu_panel/exit_button"));
  EXPECT_TRUE(engine::quit_requested());
}

// SetUp stored -1, so the first exit asks. Saying no replaces it with 0 and quits, without a
// second press of the exit button.
TEST_F(MainMenu, SayingNoToTheExitQuestionQuitsAndIsKept) {
  MenuRun run;
  open(run);
  ASSERT_TRUE(run.tap("menu/main_menu_panel/exit_button"));
  ASSERT_TRUE(run.tap("menu/want_to_rate/card/no_button"));
  EXPECT_EQ(store().get_int(keys::YES_NO_RATE_US), 0);
  EXPECT_TRUE(engine::quit_requested());
}

TEST_F(MainMenu, TheVolumeSlidersStoreWhatThePlayerDragsThemTo) {
  MenuRun run;
  open(run);
  EXPECT_FLOAT_EQ(store().get_float(keys::MUSIC_VALUE), 0.5f); // stored on the first visit
  ASSERT_TRUE(run.tap("menu/main_menu_panel/settings_button"));
  for (const char* name : {"music", "sound"}) {
    SCOPED_TRACE(name);
    engine::GameObject* track = run.object(std::string("menu/setting_menu_panel/card/") + name + "/track");
    ASSERT_NE(track, nullptr);
    engine::Rect r = run.ui.screen_rect(*track);
    // From the middle to well past the right end: the value stops at 1.
    run.script.drag(2, r.centre(), {r.max.x + 200, r.centre().y}, 6, run.script.now());
    // Gives the scripted drag time to play out before the next slider is touched or the values are
    // read.
    run.frames(10);
  }
  EXPECT_FLOAT_EQ(store().get_float(keys::MUSIC_VALUE), 1);
  EXPECT_FLOAT_EQ(store().get_float(keys::SOUND_VALUE), 1);
  // The stored value and the static one used while playing are separate copies, and a drag has to
  // change both.
  EXPECT_FLOAT_EQ(player::GameManager1::music_volume, 1);
  EXPECT_FLOAT_EQ(player::GameManager1::sound_volume, 1);
}

TEST_F(MainMenu, TheLoadingPanelShows99PercentForFifteenFramesThenDoneThenTheMatch) {
  MenuRun run;
  open(run);
  ASSERT_TRUE(run.tap("menu/main_menu_panel/play_button"));
  ASSERT_TRUE(run.tap("menu/level_selection_panel/missions_view/mission_1/unlocked"));
  ASSERT_TRUE(run.tap("menu/level_selection_panel/levels_view/page_1/level_1/open"));
  ASSERT_TRUE(run.tap("menu/Weapon_Selection/play_button"));
  EXPECT_EQ(session::GameManager::level_no, 1);
  run.frames(1);
  // Under the bar, one of the panel's tips.
  auto* tips = run.object("menu/loading_panel/tip");
  ASSERT_NE(tips, nullptr);
  const auto& all = tips->get_component<show_random_texts>()->texts;
  EXPECT_NE(std::find(all.begin(), all.end(), run.text_of("menu/loading_panel/tip")), all.end());
  int at_99 = 0;
  bool done = false;
  // Ends when the match scene replaces the menu, or after 600 frames if it never does, in which
  // case the last check on the scene name fails.
  for (int frame = 0; frame < 600 && run.world.scene_name() == "main_menu"; ++frame) {
    // Read once before each step, so every frame that shows 99% is counted exactly once. While the
    // panel has no such text, text_of gives a placeholder that matches nothing.
    const std::string shown = run.text_of("menu/loading_panel/percent");
    if (shown == "99%") {
      EXPECT_FALSE(done) << "99% after DONE";
      ++at_99;
    }
    // By the time this step returns the menu may already be gone, and its percent text with it.
    // That is why DONE is looked for in the list of what was drawn and not through text_of.
    run.world.step(MenuRun::FRAME);
    // The frame that lets the match in is drawn with "DONE" before the scene changes.
    for (const engine::UiItem& item : run.ui.draw_list().items)
      if (item.kind == engine::UiItem::Kind::Text && item.text == "DONE") done = true;
  }
  EXPECT_EQ(at_99, 15);
  EXPECT_TRUE(done);
  EXPECT_EQ(run.world.scene_name(), "assult_scene");
}

TEST_F(MainMenu, AfterANextLevelButtonTheMenuOpensAtTheLevelSelection) {
  // Static, so it can be set before there is a world, and it must be set before the scene loads to
  // affect the panel the menu opens with. Despite its name, it leads to the level selection.
  player::GameManager1::make_weapon_selection = true;
  MenuRun run;
  open(run);
  EXPECT_TRUE(run.shown("menu/level_selection_panel"));
  EXPECT_FALSE(run.shown("menu/main_menu_panel"));
}

TEST_F(MainMenu, EscapeLeavesTheStoreForTheWeaponSelectionAndThatForTheLevels) {
  MenuRun run;
  open(run);
  ASSERT_TRUE(run.tap("menu/main_menu_panel/play_button"));
  ASSERT_TRUE(run.tap("menu/level_selection_panel/missions_view/mission_1/unlocked"));
  ASSERT_TRUE(run.tap("menu/level_selection_panel/levels_view/page_1/level_1/open"));
  ASSERT_TRUE(run.tap("menu/Weapon_Selection/store_button"));
  EXPECT_TRUE(run.shown("menu/store_panel"));
  run.press("escape");
  EXPECT_FALSE(run.shown("menu/store_panel"));
  EXPECT_TRUE(run.shown("menu/Weapon_Selection"));
  // Going back from the weapon selection lands on the levels of the chosen mission, not on the
  // mission cards.
  run.press("escape");
  EXPECT_FALSE(run.shown("menu/Weapon_Selection"));
  EXPECT_TRUE(run.shown("menu/level_selection_panel/levels_view"));
}

// The same store panel as in the test above, but entered from the main panel, so escape must lead
// there and not to the weapon selection.
TEST_F(MainMenu, TheStoreOpenedFromTheMenuGoesBackWhereItWasOpened) {
  MenuRun run;
  open(run);
  ASSERT_TRUE(run.tap("menu/main_menu_panel/store_button"));
  EXPECT_TRUE(run.shown("menu/store_panel"));
  EXPECT_FALSE(run.shown("menu/main_menu_panel"));
  run.press("escape");
  EXPECT_FALSE(run.shown("menu/store_panel"));
  EXPECT_TRUE(run.shown("menu/main_menu_panel"));
}

} // namespace
} // namespace menus::testing
