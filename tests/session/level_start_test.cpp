/*
 * Drives a small match scene through loading, starting and ending, and checks how the level
 * number, enemies, clock, counters and end decision come out. A test usually sets GameManager's
 * static fields, calls load to build a new world that picks them up, starts the match and then
 * steps frames. The statics, the lines kept by Probe and the installed settings outlive a world,
 * so they are reset before each fixture test, while a second load within one test inherits them.
 * No wave ever comes in this scene, so the win tests set the kill counters and waves_completed by
 * hand.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "match_fixture.h"
#include "session/enemy_spawner.h"
#include "session/level_optimizer.h"

namespace session::testing {
namespace {

using Lines = std::vector<std::string>;

class LevelStart : public ::testing::Test {
protected:
  void SetUp() override {
    // The scene and its templates name their components by string, so the types have to be
    // registered before the first load.
    register_match_types();
    reset_session();
  }
  std::unique_ptr<engine::World> world;
  void load(const MatchOptions& o = {}, uint64_t seed = 1) {
    // The old world is destroyed only when the new one is assigned over it. Pointers and
    // references taken from an earlier load are dead afterwards, which is why the accessors below
    // look their component up on each call.
    world = std::make_unique<engine::World>(seed);
    // A failed ASSERT returns from this helper alone; the calling test goes on.
    ASSERT_TRUE(load_match(*world, o));
  }
  game_starter& starter() { return *world->find("starter")->get_component<game_starter>(); }
  ui::InGameGUI& gui() { return *world->find_with_tag("ingamegui")->get_component<ui::InGameGUI>(); }
  GameManager& manager() { return *world->find_with_tag("ingamegui")->get_component<GameManager>(); }
  // Counts since the last reset_session, so lines from several loads in one test add up.
  size_t heard(const std::string& line) const { return static_cast<size_t>(Probe::count(line)); }
};

TEST_F(LevelStart, LevelZeroIsBuiltAsLevelOneAndStoredBack) {
  GameManager::level_no = 0;
  load();
  EXPECT_EQ(GameManager::level_no, 1);
  EXPECT_EQ(starter().level_no, 1);
  EXPECT_NE(world->find_with_tag("env"), nullptr);
}

TEST_F(LevelStart, ALevelBeyondTheEnvironmentsIsLoggedAndLevelOneIsBuilt) {
  // The environment list has three entries, of which 0 is null, so 3 is the first number past its
  // end. The log capture is made anew for each level and before load, because the message appears
  // during loading.
  for (int level : {3, 17, -2}) {
    GameManager::level_no = level;
    engine::LogCapture log;
    load();
    EXPECT_EQ(log.count("level number is greater than what we have made"), 1) << level;
    EXPECT_EQ(GameManager::level_no, 1) << level;
    EXPECT_NE(world->find_with_tag("env"), nullptr) << level;
  }
}

TEST_F(LevelStart, EnemiesArePlacedFromTheRandomFirstPositionOnwardsWithSpawnIds) {
  load({.level_elements = "[0, 0, 3, 0]", .positions = 5}, seed_with_first_draw(5, 3));
  // Soldiers at positions 3 and 4 (spawn ids 3 and 4), template 3 at position 0 with no spawn id,
  // a soldier at position 1 (spawn id 1).
  auto soldiers = world->find_all_with_tag("enemy_soldier");
  auto trucks = world->find_all_with_tag("Enemy");
  ASSERT_EQ(soldiers.size(), 3u);
  ASSERT_EQ(trucks.size(), 1u);
  std::vector<std::pair<float, int>> placed;
  // The x of a position is ten times its index, which lets a place be compared with the spawn id
  // given there. Sorting removes any dependence on the order in which the tag search returns the
  // objects.
  for (auto* s : soldiers) placed.push_back({s->transform().position().x, spawn_id_of(*s)});
  std::sort(placed.begin(), placed.end());
  EXPECT_EQ(placed, (std::vector<std::pair<float, int>>{{10, 1}, {30, 3}, {40, 4}}));
  EXPECT_FLOAT_EQ(trucks[0]->transform().position().x, 0);
  EXPECT_EQ(spawn_id_of(*trucks[0]), -1);
  // The position's own z is 50 and the environment is placed at level_base, z 100.
  EXPECT_FLOAT_EQ(soldiers[0]->transform().position().z, 150); // the environment's placement counts
}

TEST_F(LevelStart, ABadEnemyIndexIsLoggedAndSkippedWithoutUsingAPosition) {
  engine::LogCapture log;
  uint64_t seed = seed_with_first_draw(5, 2);
  // Index 9 is past the four templates. The first soldier takes position 2, the bad entry is
  // skipped, and the next soldier takes 3; had the bad entry used up a position, the ids would be
  // 2 and 4.
  load({.level_elements = "[0, 9, 0]", .positions = 5, .templates = 4}, seed);
  EXPECT_EQ(log.count("see your input regarding generation of the enemies"), 1);
  auto soldiers = world->find_all_with_tag("enemy_soldier");
  ASSERT_EQ(soldiers.size(), 2u);
  std::vector<int> ids;
  for (auto* s : soldiers) ids.push_back(spawn_id_of(*s));
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{2, 3}));
}

TEST_F(LevelStart, TheEnvironmentMovesThePlayerAndSetsTheCarrierMode) {
  for (bool is_static : {false, true}) {
    load({.is_static = is_static});
    engine::GameObject* player = world->find_with_tag("Player");
    // The environment's start point is (0, 30, -5) and level_base adds 100 to z, which gives 95.
    EXPECT_EQ(player->transform().position(), (engine::Vec3{0, 30, 95}));
    EXPECT_EQ(player->get_component<PathCarrier>()->enabled(), !is_static);
    EXPECT_EQ(player->get_component<HoverCarrier>()->enabled(), is_static);
  }
}

TEST_F(LevelStart, TheMatchWaitsFrozenUntilTheStartButton) {
  load();
  engine::ObjectRef controls = world->find("controls"), panel = world->find("start_panel");
  world->step(0.1f);
  EXPECT_EQ(world->time().time_scale, 0.0f);
  EXPECT_EQ(gui().Mode, ui::InGameGUI::WAITING);
  EXPECT_FALSE(controls->active_self());
  EXPECT_TRUE(panel->active_self());

  starter().start_the_game();
  EXPECT_EQ(world->time().time_scale, 1.0f);
  EXPECT_EQ(gui().Mode, ui::InGameGUI::PLAYING);
  EXPECT_TRUE(controls->active_self());
  EXPECT_FALSE(panel->active_self());
  EXPECT_TRUE(starter().tutorial_panel->active_self()); // the stored tutorial step is not 3
  EXPECT_FALSE(starter().enabled());
  EXPECT_EQ(heard("tut:custom_start"), 1u);
  EXPECT_EQ(heard("Main Camera:play_click_sound"), 1u);

  // The two steps bracket the delay before firing is allowed: still locked after 0.2 s, open by
  // 0.35 s.
  EXPECT_FALSE(gui().can_fire);
  world->step(0.2f);
  EXPECT_FALSE(gui().can_fire);
  world->step(0.15f);
  EXPECT_TRUE(gui().can_fire);

  starter().start_the_game(); // a second press does nothing
  EXPECT_EQ(heard("tut:custom_start"), 1u);
}

TEST_F(LevelStart, TheStartPanelShowsTheLevelAndTheAmbienceIsMutedUntilTheStart) {
  GameManager::level_no = 2;
  load();
  world->step(0.02f);
  auto* text = world->find("start_panel/level_text")->get_component<engine::Text>();
  auto* ambience = world->find_with_tag("random_sounds")->get_component<engine::AudioSource>();
  EXPECT_EQ(text->text, "2");
  EXPECT_TRUE(ambience->mute());
  starter().start_the_game();
  EXPECT_FALSE(ambience->mute());
}

TEST_F(LevelStart, StartingWithoutATutorialManagerSaysSoAndGoesOn) {
  // Goes into the store installed by SetUp, and before load, so the starter sees step 3 however
  // early it reads it.
  engine::settings().set_int("tut", 3);
  load({.with_tut_manager = false});
  engine::LogCapture log;
  starter().start_the_game();
  EXPECT_TRUE(log.contains("tut_manager not found"));
  EXPECT_EQ(gui().Mode, ui::InGameGUI::PLAYING);
  EXPECT_FALSE(starter().tutorial_panel->active_self()); // step 3 reached: no tutorial panel
}

TEST_F(LevelStart, TheOpeningVoiceLineAlwaysPlaysOnLevelOneAndSometimesLater) {
  size_t level_one = 0, level_two = 0;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    for (int level : {1, 2}) {
      // The reset clears the heard lines, so each start adds 0 or 1 to its sum. It also sets the
      // level back to 1, so the level has to be assigned after it.
      reset_session();
      GameManager::level_no = level;
      load({}, seed);
      starter().start_the_game();
      (level == 1 ? level_one : level_two) += heard("voice:play_kill_them_all");
    }
  }
  // Level one must play the line for every seed. Level two is held only between the extremes,
  // which shows a random choice without fixing its odds.
  EXPECT_EQ(level_one, 20u);
  EXPECT_GT(level_two, 0u);
  EXPECT_LT(level_two, 20u);
}

TEST_F(LevelStart, EverySecondMatchStartAsksTheCrossPromotionClientForPictures) {
  // The start count is static and survives each new world, so four loads count to 4 and the second
  // and fourth ask for pictures.
  for (int start = 1; start <= 4; ++start) load({.with_ads_obj = true});
  EXPECT_EQ(GameManager::level_start_count, 4);
  EXPECT_EQ(heard("ads:check_more_inst_images"), 2u);
}

TEST_F(LevelStart, TheQuotaComesFromTheSpawnersListsForTheLevel) {
  GameManager::level_no = 2;
  load();
  world->step(1.0f / 60);
  // Entry 2 of the spawner's lists: humvees [0, 1, 2] and helicopters [0, 1, 0].
  EXPECT_EQ(manager().max_humvee, 2);
  EXPECT_EQ(manager().max_heli, 0);
}

// The display's object (with GameManager) comes before the starter in the scene, so its creation
// hook runs first: the quota must still be the one of the level the starter decides on.
TEST_F(LevelStart, TheQuotaIsThatOfTheLevelTheStarterBuilds) {
  for (int asked : {0, 5, -1}) {
    // All three numbers fall back to level 1, whose quota is one of each. A quota taken from the
    // number asked for would differ: entry 0 holds zeros, and 5 and -1 lie outside the lists.
    GameManager::level_no = asked;
    load();
    world->step(1.0f / 60);
    EXPECT_EQ(GameManager::level_no, 1) << asked;
    EXPECT_EQ(manager().max_humvee, 1) << asked;
    EXPECT_EQ(manager().max_heli, 1) << asked;
  }
}

TEST_F(LevelStart, TheMatchsCountersAreResetOnceAtMatchStart) {
  GameManager::soldier_killed = 7;
  GameManager::heli_destroyed = 2;
  GameManager::waves_completed = true;
  load();
  world->step(1.0f / 60);
  EXPECT_EQ(GameManager::soldier_killed, 0);
  EXPECT_EQ(GameManager::heli_destroyed, 0);
  EXPECT_FALSE(GameManager::waves_completed);
  // Counted during the match, a kill survives every later first frame of the scene.
  GameManager::soldier_killed = 3;
  world->instantiate(world->find("starter")->get_component<game_starter>()->prefabs_enemy_objs[0], {}, {});
  world->step(1.0f / 60);
  EXPECT_EQ(GameManager::soldier_killed, 3);
}

class WinTest : public LevelStart {
protected:
  // Leaves a running match with no enemies. The step comes last because the first frame resets the
  // match counters, so a test has to set its counters after this call or they are wiped.
  void start_empty_match() {
    load({.level_elements = "[]"});
    starter().start_the_game();
    world->step(1.0f / 60);
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world->step(1.0f / 60);
  }
};

TEST_F(WinTest, NeverFiresWhileWavesAreStillToComeEvenWithNoEnemiesLeft) {
  start_empty_match();
  // Both quotas of level 1 are met and no enemy stands, so waves_completed is the one condition
  // left open for these two seconds.
  GameManager::humvee_destroyed = 1;
  GameManager::heli_destroyed = 1;
  run(120);
  EXPECT_FALSE(manager().is_game_ended());
}

TEST_F(WinTest, FiresWithinSixFramesOfTheLastEnemyOnceQuotasAreMet) {
  load({.level_elements = "[0, 3]"});
  starter().start_the_game();
  world->step(1.0f / 60); // the first frame resets the match counters
  GameManager::waves_completed = true;
  GameManager::humvee_destroyed = 1;
  GameManager::heli_destroyed = 1;
  run(30);
  EXPECT_FALSE(manager().is_game_ended()); // a soldier and a vehicle remain
  // Enemies are counted by tag, so a new tag takes the soldier out of the count while its object
  // stays in the scene.
  world->find_with_tag("enemy_soldier")->set_tag("dead_soldier");
  run(30);
  EXPECT_FALSE(manager().is_game_ended());
  world->destroy(*world->find_with_tag("Enemy"));
  int frames = 0;
  // The cap of 20 frames makes a win that never comes fail the test instead of hanging it.
  while (!manager().is_game_ended() && frames < 20) {
    world->step(1.0f / 60);
    ++frames;
  }
  EXPECT_TRUE(manager().is_game_ended());
  EXPECT_LE(frames, 7); // the destruction lands at the end of the first of them
  EXPECT_TRUE(manager().is_game_status);
  EXPECT_EQ(heard("voice:play_mission_accomplished"), 1u);
  EXPECT_FALSE(gui().is_game_ended); // announced to the display 0.4 s later
  run(30);
  EXPECT_TRUE(gui().is_game_ended);
  EXPECT_TRUE(gui().game_status);
  EXPECT_EQ(manager().end_cause, EndCause::Cleared);
}

TEST_F(WinTest, TheCauseIsTheFirstDecisionsAndAWinAfterADeathChangesNothing) {
  start_empty_match();
  // The death comes before the win conditions are filled in, so the win test has a full second in
  // which it could overwrite the cause.
  world->find("ingamegui")->send_message("player_dead");
  GameManager::waves_completed = true;
  GameManager::humvee_destroyed = 1;
  GameManager::heli_destroyed = 1;
  run(60);
  EXPECT_EQ(manager().end_cause, EndCause::PlayerDead);
  EXPECT_FALSE(gui().game_status);
  EXPECT_STREQ(end_cause_text(manager().end_cause), "player_dead");
}

TEST_F(WinTest, DestroyedBoatsDoNotCountTowardsTheQuota) {
  start_empty_match();
  // Level 1 asks for one humvee and one helicopter, and the spawner has brought them.
  auto* spawner = world->find_with_tag("enemy_spawner")->get_component<session::enemy_spawner>();
  spawner->humvees_brought = spawner->helis_brought = 1;
  GameManager::waves_completed = true;
  // Five destroyed boats are more than the whole quota, yet the match goes on until the one humvee
  // is counted.
  GameManager::tank_destroyed = 5;
  GameManager::humvee_destroyed = 0;
  GameManager::heli_destroyed = 1;
  run(60);
  EXPECT_FALSE(manager().is_game_ended());
  GameManager::humvee_destroyed = 1;
  run(7);
  EXPECT_TRUE(manager().is_game_ended());
}

TEST_F(WinTest, TheFirstEndRequestDecides) {
  start_empty_match();
  engine::LogCapture log;
  GameManager::waves_completed = true;
  GameManager::humvee_destroyed = 1;
  GameManager::heli_destroyed = 1;
  world->find_with_tag("ingamegui")->send_message("player_dead");
  run(60); // the win test would fire in here
  EXPECT_FALSE(manager().is_game_status);
  EXPECT_EQ(heard("voice:play_generic_mission_fail"), 1u);
  EXPECT_EQ(heard("voice:play_mission_accomplished"), 0u);
  EXPECT_EQ(log.count("match lost"), 1);
  EXPECT_EQ(log.count("match won"), 0);
  // A second request, this time for a loss by another message, must not log or announce the end
  // again.
  world->find_with_tag("ingamegui")->send_message("game_lost_called");
  run(60);
  EXPECT_EQ(log.count("match lost"), 1);
  EXPECT_FALSE(gui().game_status);
}

TEST(QualityTiers, StoredFrameRatesSwitchOffTheirLists) {
  register_match_types();
  struct Case {
    float fps;
    std::vector<bool> off; // lists 1 to 4
  };
  // The outcome does not simply grow as the frame rate falls: 56 switches off list 1, 55 nothing,
  // 52 lists 1 and 2, 47 nothing, and 30 all four. Keep the neighbouring values when changing a
  // case.
  const Case cases[] = {
      {56, {true, false, false, false}}, {55, {false, false, false, false}}, {52, {true, true, false, false}},
      {47, {false, false, false, false}}, {30, {true, true, true, true}},   {60, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    // The settings are global, so each case installs an empty store before its world exists;
    // otherwise the previous frame rate would carry over.
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    engine::settings().set_float("level_end_total_fps", c.fps);
    engine::World world;
    engine::GameObject& env = world.create_object("env");
    std::vector<engine::GameObject*> lists;
    for (int i = 0; i < 4; ++i) lists.push_back(&world.create_object("list" + std::to_string(i + 1), &env));
    auto* optimizer = env.add_component<level_optimizer>();
    // The lists are filled after the component is added and before the first step, which is when
    // the optimizer acts on them.
    optimizer->list1 = {lists[0]};
    optimizer->list2 = {lists[1]};
    optimizer->list3 = {lists[2]};
    optimizer->list4 = {lists[3]};
    world.step(0.02f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(!lists[i]->active_self(), c.off[i]) << c.fps << " list " << i + 1;
  }
}

} // namespace
} // namespace session::testing
