// The display in the real match scene: its panels are wired, a won match stores the formula's
// coins and progress in prefs.sqlite3 (read back here with SQLite itself, not the game's store),
// and the panels fit the screens a player has.

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "enemies/register.h"
#include "engine/log.h"
#include "engine/navigation/navigation.h"
#include "hud_fixture.h"
#include "player/player_damage_controller.h"
#include "session/enemy_spawner.h"
#include "session/game_starter.h"
#include "session/stored_keys.h"

namespace ui::testing {
namespace {

namespace keys = session::stored_keys;
using session::GameManager;

// Owns one uniquely named directory for the length of a test: the constructor makes it and the
// destructor deletes it with all its contents. Keep it as a single object, since a copy would hold
// the same path and the first destructor to run would delete the folder for both.
class TempFolder {
public:
  TempFolder() {
    // mkdtemp needs the six trailing X characters and overwrites them in place, so the pattern is
    // a mutable string that holds the real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "gunsight-hud-XXXXXX").string();
    // On failure path_ stays empty, which the destructor takes as nothing to delete.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    // With an error_code, remove_all reports a file system error there instead of throwing, which
    // inside a destructor would end the whole test program.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

// One integer row of the file, as any SQLite client reads it; -1 when there is none.
int stored_int(const std::string& file, const std::string& key) {
  sqlite3* db = nullptr;
  int value = -1;
  // Read-only mode makes a missing file an error instead of creating an empty database, so a file
  // that was never written gives -1.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    // The kind is part of the match: a key stored under another kind counts as missing and gives
    // -1.
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1 AND kind = 'int'", -1, &st, nullptr) == SQLITE_OK) {
      // Parameters are numbered from 1. SQLITE_TRANSIENT has SQLite take its own copy of the key.
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
    }
    // Finalizing a null statement does nothing, so this also serves a failed prepare. It must come
    // before the close, which refuses while a statement is still open.
    sqlite3_finalize(st);
  }
  // Runs after a failed open too, because SQLite usually hands out a handle even then and it has
  // to be released.
  sqlite3_close(db);
  return value;
}

// Registers the component types before a test loads the scene that names them. The session is
// reset on both sides of each test, because the tests write state that outlives a world, such as
// GameManager's static counters and the installed settings.
class MatchContent : public ::testing::Test {
protected:
  void SetUp() override {
    register_hud_types();
    engine::register_navigation_types();
    enemies::register_types(); // the match scene's soldiers
    reset_session(2);
  }
  void TearDown() override { reset_session(); }
};

TEST_F(MatchContent, AWonMatchLeavesTheFormulasCoinsProgressAndRocketsLeftInTheFile) {
  TempFolder folder;
  {
    // The store is filled and installed before the world exists, so the scene's components start
    // from these numbers. The inner block ends the life of the local pointer, which is empty after
    // the move.
    auto store = engine::SettingsStore::open(folder.path());
    store->set_int(keys::LEVELS_UNLOCKED, 2);
    store->set_int(keys::TOTAL_COINS, 300);
    store->set_int(keys::SAVED_MISSILES, 1);
    engine::install_settings(std::move(store));
  }
  // Capturing starts before the scene is loaded, so errors logged during loading also fail the
  // check at the end.
  engine::LogCapture log;
  engine::World world(11);
  engine::PhysicsWorld physics(world);
  engine::NavigationSystem navigation(world);
  world.add_system(navigation);
  engine::UiSystem ui;
  world.add_system(ui);
  ASSERT_TRUE(world.load_scene("assult_scene"));
  for (int i = 0; i < 3; ++i) world.step(FRAME);
  world.find("game_starter")->get_component<session::game_starter>()->start_the_game();
  for (int i = 0; i < 30; ++i) world.step(FRAME);

  // The level's fight, told by its counters: every enemy gone, every wave out.
  GameManager::soldier_killed = 6;
  GameManager::humvee_destroyed = 1;
  GameManager::heli_destroyed = 1;
  GameManager::tank_destroyed = 1;
  // No shot is fired in this test, so the head shots are set by hand. Two of them add 2 * 5 = 10
  // coins.
  player::Gun::head_shot_count = 2;
  // Setting the counters removes nobody from the scene, so the enemies themselves are destroyed
  // here, under both of the tags they use.
  for (engine::GameObject* enemy : world.find_all_with_tag("enemy_soldier")) world.destroy(*enemy);
  for (engine::GameObject* enemy : world.find_all_with_tag("Enemy")) world.destroy(*enemy);
  auto* spawner = world.find_with_tag("enemy_spawner")->get_component<session::enemy_spawner>();
  spawner->current_wave = spawner->max_waves; // every wave out: the spawner tells the session
  InGameGUI& gui = *world.find("ingamegui")->get_component<InGameGUI>();
  // The wait is capped at 120 frames, so a match that never ends fails the assertion below instead
  // of hanging the run.
  for (int i = 0; i < 120 && !gui.is_game_ended; ++i) world.step(FRAME);
  ASSERT_TRUE(gui.is_game_ended);
  ASSERT_TRUE(gui.game_status);

  // The panel brings its rows on one after the other and counts each up: read the coins once
  // they stand.
  for (int i = 0; i < 240; ++i) world.step(FRAME);
  engine::GameObject* coins_label = world.find("ingamegui/level_success_panel/card/coins/value");
  ASSERT_NE(coins_label, nullptr);
  const std::string shown = coins_label->get_component<engine::Text>()->text;
  // With r = 3 the sum is 6 * 3 + 35 = 53, doubled to 106, plus 10 for head shots: 116. With r = 4
  // it is 128 and with r = 5 it is 140.
  const int coins = std::stoi(shown);
  // r is 3, 4 or 5: (6 r + 5 + 10 + 20) doubled for the newest level, and 5 per head shot.
  EXPECT_TRUE(coins == 2 * (18 + 35) + 10 || coins == 2 * (24 + 35) + 10 || coins == 2 * (30 + 35) + 10) << coins;
  // The label is animated and the field is not, so equality also shows that the counting has
  // finished.
  EXPECT_EQ(gui.total_coins, coins);
  // The file is read while the game's store is still installed, which shows that the values have
  // reached the disk without waiting for the store to be closed.
  const std::string file = folder.path() + "/prefs.sqlite3";
  // The reward is added to the 300 coins stored at the start, so a reward of 116 leaves 416.
  EXPECT_EQ(stored_int(file, "total_coins"), 300 + coins);
  EXPECT_EQ(stored_int(file, "levels_unlocked"), 3);
  // No rocket was fired: the level's own and the one saved before are all kept for the next match.
  EXPECT_GT(session::enemy_spawner::max_rockets, 0);
  EXPECT_EQ(stored_int(file, "saved_missiles"), session::enemy_spawner::max_rockets);
  EXPECT_TRUE(world.find("ingamegui/level_success_panel")->active_self());
  EXPECT_FALSE(gui.ingame_penel->active_self());
  for (const engine::LogLine& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  // Gives up the store while its folder still exists. The folder is the first local of the test
  // and is therefore destroyed last.
  engine::install_settings(nullptr);
}

TEST_F(MatchContent, EveryPanelOfTheDisplayIsAssigned) {
  engine::LogCapture log;
  engine::World world(3);
  engine::PhysicsWorld physics(world);
  ASSERT_TRUE(world.load_scene("assult_scene"));
  world.step(FRAME);
  world.step(FRAME);
  InGameGUI& gui = *world.find("ingamegui")->get_component<InGameGUI>();
  // The references are listed by hand and grouped by type, panels here and labels below, so a new
  // reference in the display is checked only once it is added to a list.
  for (const engine::ObjectRef* panel : {&gui.loading_obj, &gui.ingame_penel, &gui.pause_panel, &gui.level_success_panel,
                                         &gui.level_fail_panel, &gui.store_panel, &gui.not_enough_panel, &gui.rocket_count_left,
                                         &gui.out_of_rockets, &gui.cross})
    EXPECT_TRUE(*panel);
  for (const engine::Ref<engine::Text>* label :
       {&gui.enemies_killed_count, &gui.health_value_count, &gui.air_strike_count, &gui.medi_kit_count, &gui.rocket_count,
        &gui.game_end_total_coins, &gui.game_end_enimies_killed_count, &gui.game_end_headshot_count})
    EXPECT_TRUE(*label);
  EXPECT_TRUE(gui.health_img);
  EXPECT_TRUE(gui.but);
  EXPECT_TRUE(gui.store_controller) << "found on the first frame";
  // An assertion rather than an expectation, because the next check reads through this reference.
  ASSERT_TRUE(gui.damage_controller_script);
  // The bar is full at the rig's own health, which the equipped weapon sets.
  EXPECT_EQ(gui.health_value_count->text, std::to_string(gui.damage_controller_script->health));
  EXPECT_EQ(gui.health_img->fill_amount, 1);
  for (const engine::LogLine& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST_F(MatchContent, TheAirStrikeButtonSendsTheJetOfTheMatchScene) {
  // Stored before the scene loads, because the display keeps its own copy of the count, checked
  // below before the button is pressed.
  engine::settings().set_int(keys::AIR_STRIKE_COUNT, 1);
  engine::LogCapture log;
  engine::World world(3);
  engine::PhysicsWorld physics(world);
  ASSERT_TRUE(world.load_scene("assult_scene"));
  for (int i = 0; i < 3; ++i) world.step(FRAME);
  world.find("game_starter")->get_component<session::game_starter>()->start_the_game();
  world.step(FRAME);
  InGameGUI& gui = *world.find("ingamegui")->get_component<InGameGUI>();
  EXPECT_EQ(gui.total_air_strikes, 1);
  gui.air_strike_pressed();
  // No frame is stepped after the press: the jet, the stored count and the label must all have
  // changed by the time the call returns.
  EXPECT_NE(world.find("air_strike_jet"), nullptr);
  EXPECT_EQ(engine::settings().get_int(keys::AIR_STRIKE_COUNT), 0);
  EXPECT_EQ(gui.air_strike_count->text, "0");
  // Ten more frames let the jet's own components run, so that errors they log are caught too.
  for (int i = 0; i < 10; ++i) world.step(FRAME);
  for (const engine::LogLine& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST_F(MatchContent, TheStoreShowsTheBalanceAndSellsAPackOfTheMatchScene) {
  engine::settings().set_int(keys::TOTAL_COINS, 650);
  engine::settings().set_int(keys::MEDIC_PACK_COUNT, 2);
  engine::World world(3);
  engine::PhysicsWorld physics(world);
  ASSERT_TRUE(world.load_scene("assult_scene"));
  for (int i = 0; i < 3; ++i) world.step(FRAME);
  InGameGUI& gui = *world.find("ingamegui")->get_component<InGameGUI>();
  // Opens the store panel, whose labels are read after one more frame.
  gui.buy_rockets();
  world.step(FRAME);
  auto text_of = [&world](const char* path) { return world.find(path)->get_component<engine::Text>()->text; };
  EXPECT_EQ(text_of("ingamegui/store_panel/card/balance/value"), "650");
  EXPECT_EQ(text_of("ingamegui/store_panel/card/medic/buy_button/price"), "150");
  // The handler is called directly with the button object as its argument. The pack costs 150 and
  // holds three kits: 650 - 150 = 500 coins, and 2 + 3 = 5 kits on both the store's label and the
  // display's.
  world.find("ingamegui/store_panel")->get_component<store_selection>()->buy_medic_pack(
    world.find("ingamegui/store_panel/card/medic/buy_button"));
  EXPECT_EQ(text_of("ingamegui/store_panel/card/balance/value"), "500");
  EXPECT_EQ(text_of("ingamegui/store_panel/card/medic/owned"), "5");
  EXPECT_EQ(gui.medi_kit_count->text, "5");
}

// Every widget of a panel lies on the screen, at the sizes of a laptop, a desktop and a tall phone.
TEST_F(MatchContent, ThePanelsFitLandscapeScreensOfEveryShape) {
  engine::World world(3);
  engine::PhysicsWorld physics(world);
  engine::UiSystem ui;
  world.add_system(ui);
  ASSERT_TRUE(world.load_scene("assult_scene"));
  world.step(FRAME);
  engine::GameObject* gui = world.find("ingamegui");
  // Two screens are 16:9, one is the wider 20:9 and one the narrower 4:3, so the layout is tried
  // on both sides of the usual shape.
  for (engine::Vec2 screen : {engine::Vec2{1280, 720}, engine::Vec2{1920, 1080}, engine::Vec2{2400, 1080}, engine::Vec2{1024, 768}}) {
    ui.set_screen_size(screen);
    for (const char* panel : {"controls", "pause_panel", "level_success_panel", "level_fail_panel", "store_panel",
                              "not_enough_panel", "rate_us_check_panel"}) {
      // Searched from the display's transform, because a look-up by name in the world skips
      // inactive objects and a panel may be hidden.
      engine::GameObject* root = gui->transform().find(panel);
      ASSERT_NE(root, nullptr) << panel;
      // Walks the panel's whole tree with an explicit stack instead of recursion, starting with
      // the panel itself.
      std::vector<engine::GameObject*> todo{root};
      while (!todo.empty()) {
        engine::GameObject* o = todo.back();
        todo.pop_back();
        // Children are queued before the test for a rectangle, so a plain grouping object is
        // skipped itself while the widgets below it are still measured.
        for (engine::GameObject* child : o->children()) todo.push_back(child);
        if (!o->get_component<engine::UiRect>()) continue;
        const engine::Rect r = ui.screen_rect(*o);
        // Half a pixel of tolerance on each side absorbs rounding in the layout.
        EXPECT_GE(r.min.x, -0.5f) << panel << "/" << o->name() << " at " << screen.x << "x" << screen.y;
        EXPECT_GE(r.min.y, -0.5f) << panel << "/" << o->name() << " at " << screen.x << "x" << screen.y;
        EXPECT_LE(r.max.x, screen.x + 0.5f) << panel << "/" << o->name() << " at " << screen.x << "x" << screen.y;
        EXPECT_LE(r.max.y, screen.y + 0.5f) << panel << "/" << o->name() << " at " << screen.x << "x" << screen.y;
      }
    }
  }
}

} // namespace
} // namespace ui::testing
