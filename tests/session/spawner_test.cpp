// The wave rhythm: the threshold, one soldier a frame at positions in turn, the vehicles each wave
// brings and those owed after the last, the session told once every wave is out, the rocket
// allowance; the environment's wave objects and towers; the timed spawner; the real level lists.

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/register.h"
#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/storage/settings_store.h"
#include "session/GameManager.h"
#include "session/Wave_manager.h"
#include "session/enemy_spawner.h"
#include "session/match_counters.h"
#include "session/register.h"
#include "session/stored_keys.h"
#include "ui/InGameGUI.h"
#include "ui/register.h"

#include "../message_recorder.h"

namespace session::testing {
namespace {

using test_support::Hears;

// The step used throughout, so that frame counts turn into time: 30 steps are half a second.
constexpr float FRAME = 1.0f / 60;

/// Keeps what the spawned objects and the voice-line player are told, in order.
using Spawned = test_support::MessageRecorder<"Spawned", Hears<"my_spawn_id", int>, Hears<"set_spawn_id", int>,
                                              Hears<"start_shooting">, Hears<"play_wave_sound">, Hears<"increase_speed">,
                                              Hears<"SetDestination", engine::GameObject*>>;

// The inputs of one test scene. The list fields are JSON text pasted into the scene as it stands,
// and they are indexed by level number, so entry 0 is filler and "[0, 3]" gives level 1 three
// waves.
struct Level {
  std::string waves = "[0, 3]";
  std::string bound = "[0, 6]";
  std::string helis = "[0, 0]";
  std::string humvees = "[0, 0]";
  // Goes into the spawner's number_of_tank list, whose template in this scene is the one named
  // boat.
  std::string boats = "[0, 0]";
  int min_enemies = 0;
  int positions = 3;
  std::string standing; // enemies in the scene at the start
  bool with_vehicle_templates = true;
  // Pasted directly behind the first component, so the text has to begin with a comma. The
  // standing field above must not, as load adds one for it.
  std::string env_components; // more components on the environment's root
};

class WaveRhythm : public ::testing::Test {
protected:
  void SetUp() override {
    engine::register_render_types();
    common::register_types();
    ui::register_types();
    session::register_types();
    engine::types().add<Spawned>();
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    // The settings and the process state are global and would otherwise pass from one test to the
    // next. The level is set after the reset so that it holds whatever the reset leaves behind.
    reset_process_state();
    GameManager::level_no = 1;
    Spawned::clear();
  }

  // Builds the scene from the given lists and may be called again on the same world, as the rocket
  // test does. The settings and static counters then carry over from the earlier load.
  void load(const Level& l) {
    world.load_template_text("soldier", R"({"name": "soldier", "tag": "enemy_soldier", "components": [{"type": "Spawned"}]})");
    world.load_template_text("heli", R"({"name": "heli", "tag": "Enemy", "components": [{"type": "Spawned"}]})");
    world.load_template_text("humvee", R"({"name": "humvee", "tag": "Enemy", "components": [{"type": "Spawned"}]})");
    world.load_template_text("boat", R"({"name": "boat", "tag": "Enemy", "components": [{"type": "Spawned"}]})");
    // This template and nav_humvee are not among the spawner's own; they are here for an
    // environment that names them through level_vehicles.
    world.load_template_text("tank", R"({"name": "tank", "tag": "Enemy", "components": [{"type": "Spawned"}]})");
    world.load_template_text("nav_humvee", R"({"name": "nav_humvee", "tag": "Enemy", "components": [{"type": "Spawned"}]})");
    std::string positions, paths;
    for (int i = 0; i < l.positions; ++i) {
      // Each entry ends in a comma because the fixed spawn points follow it in the children list.
      // The paths are collected separately, as the component refers to its positions by name.
      positions += R"({"name": "p)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i * 10) + R"(, 0, 50]},)";
      paths += std::string(i ? ", " : "") + "\"env/p" + std::to_string(i) + "\"";
    }
    // Without templates the three fields are left out of the scene altogether, rather than written
    // as null.
    const std::string vehicles = l.with_vehicle_templates
                                     ? R"(, "heli_prefab": "heli", "humvee_prefab": "humvee", "tank_prefab": "boat")"
                                     : "";
    ASSERT_TRUE(world.load_scene_text("assult_scene", R"({"objects": [
      {"name": "voice", "tag": "interactive_sound", "components": [{"type": "Spawned"}]},
      {"name": "ingamegui", "tag": "ingamegui", "components": [{"type": "InGameGUI"}]},
      {"name": "spawner", "tag": "enemy_spawner", "components": [{"type": "enemy_spawner",
        "number_of_waves": )" + l.waves + R"(, "max_number_of_waves": )" + l.bound + R"(,
        "number_of_helis": )" + l.helis + R"(, "number_of_humvees": )" + l.humvees + R"(, "number_of_tank": )" + l.boats +
                                                         R"(, "min_enemies": )" + std::to_string(l.min_enemies) +
                                                         R"(, "enemy_soldier_prefab": "soldier")" + vehicles + R"(}]},
      {"name": "env", "tag": "env", "components": [{"type": "array_start_pos", "array_enemy_pos": [)" + paths + R"(]})" +
                                                         l.env_components + R"(],
       "children": [)" + positions + R"(
         {"name": "heli_points", "tag": "heli_spawn_pos", "components": [{"type": "class_of_trans", "trasn": ["env/heli_points/a", "env/heli_points/b"]}],
          "children": [{"name": "a", "position": [0, 40, 90]}, {"name": "b", "position": [20, 40, 90]}]},
         {"name": "humvee_points", "tag": "humvee_spawn_pos", "components": [{"type": "class_of_trans", "trasn": ["env/humvee_points/a"]}],
          "children": [{"name": "a", "position": [0, 0, 90]}]},
         {"name": "boat_points", "tag": "tank_spawn_pos", "components": [{"type": "class_of_trans", "trasn": ["env/boat_points/a"]}],
          "children": [{"name": "a", "position": [0, 0, 70]}]},
         {"name": "boat_ends", "tag": "tank_end_pos", "components": [{"type": "class_of_trans", "trasn": ["env/boat_ends/end"]}],
          "children": [{"name": "end", "position": [0, 0, 20]}]}]})" +
                                                         (l.standing.empty() ? "" : ", " + l.standing) + "]}"));
  }
  enemy_spawner& spawner() { return *world.find("spawner")->get_component<enemy_spawner>(); }
  std::vector<engine::GameObject*> soldiers() { return world.find_all_with_tag("enemy_soldier"); }
  // All vehicle kinds share the tag Enemy, so they are told apart by the name they take from their
  // template.
  int vehicles(const std::string& name) {
    int n = 0;
    for (engine::GameObject* o : world.find_all_with_tag("Enemy")) n += o->name() == name;
    return n;
  }
  // Destruction lands at the end of a step, so the scene is empty only after the next one.
  // Vehicles go as well as soldiers, which brings the enemy count down to the threshold and keeps
  // the next wave's vehicles countable on their own.
  void kill_all() {
    for (engine::GameObject* o : world.find_all_with_tag("enemy_soldier")) world.destroy(*o);
    for (engine::GameObject* o : world.find_all_with_tag("Enemy")) world.destroy(*o);
  }
  /// Steps until the current wave is out (every soldier of it spawned).
  void spawn_out_wave() {
    // Two waits: first for the wave to open, then for its last soldier. At one soldier a frame and
    // ten at most, 40 frames are enough, and the limit turns a stuck spawner into a failure. The
    // wave's vehicles come one frame later, so tests that count them step once more.
    for (int i = 0; i < 40 && !spawner().can_gen_enemies; ++i) world.step(FRAME);
    ASSERT_TRUE(spawner().can_gen_enemies);
    for (int i = 0; i < 40 && spawner().can_gen_enemies; ++i) world.step(FRAME);
    ASSERT_FALSE(spawner().can_gen_enemies);
  }

  // The fixed seed makes the drawn wave sizes the same in every run.
  engine::World world{7};
};

TEST_F(WaveRhythm, NothingHappensInTheFirstFourFramesThenAWaveStartsWhenNoEnemyIsLeft) {
  load({});
  for (int i = 0; i < 4; ++i) world.step(FRAME);
  EXPECT_FALSE(spawner().can_gen_enemies);
  world.step(FRAME);
  // The frame that opens a wave raises the flag and plays the sound; the first soldier follows on
  // the next step.
  EXPECT_TRUE(spawner().can_gen_enemies);
  EXPECT_EQ(Spawned::count("voice:play_wave_sound"), 1);
}

TEST_F(WaveRhythm, ANewWaveWaitsUntilNoMoreThanTheThresholdOfEnemiesIsLeft) {
  Level l;
  l.min_enemies = 2;
  // Three enemies under both tags against a threshold of 2: the wave waits if soldiers and
  // vehicles are counted together.
  l.standing = R"({"name": "e1", "tag": "enemy_soldier"}, {"name": "e2", "tag": "Enemy"}, {"name": "e3", "tag": "enemy_soldier"})";
  load(l);
  for (int i = 0; i < 20; ++i) world.step(FRAME);
  EXPECT_FALSE(spawner().can_gen_enemies);
  world.destroy(*world.find("e1"));
  // The destroyed soldier is gone at the end of this step, so the next step is the first that can
  // count two enemies.
  world.step(FRAME);
  world.step(FRAME);
  EXPECT_TRUE(spawner().can_gen_enemies);
}

TEST_F(WaveRhythm, OneSoldierAFrameAtThePositionsInTurnWrappingAtTheEnd) {
  load({});
  for (int i = 0; i < 5; ++i) world.step(FRAME);
  ASSERT_TRUE(spawner().can_gen_enemies);
  // Replaces the drawn size so that the wave runs past the three positions and has to wrap. It is
  // set after the wave has opened, as the draw would otherwise overwrite it.
  spawner().number_to_generate = 5;
  Spawned::clear();
  const float xs[] = {0, 10, 20, 0, 10};
  for (int i = 0; i < 5; ++i) {
    world.step(FRAME);
    ASSERT_EQ(soldiers().size(), static_cast<size_t>(i + 1)) << "frame " << i;
    const std::vector<std::string> heard = Spawned::lines();
    // The last two lines belong to the newest soldier: it is told to shoot first and then given
    // its spawn id. From the fourth soldier on the places repeat, so the id is what shows the
    // wrap: soldier 3 gets 0 and soldier 4 gets 1.
    EXPECT_EQ(heard.back(), "soldier:my_spawn_id " + std::to_string(i % 3));
    EXPECT_EQ(heard[heard.size() - 2], "soldier:start_shooting");
    bool found = false;
    for (engine::GameObject* s : soldiers()) found |= s->transform().position().x == xs[i];
    EXPECT_TRUE(found) << "frame " << i;
  }
}

TEST_F(WaveRhythm, AWaveHasTwoToTenSoldiersBelowTheLevelsBound) {
  struct Case {
    int bound;
    int fewest, most;
  };
  for (Case c : {Case{2, 2, 2}, Case{3, 2, 2}, Case{6, 2, 5}, Case{30, 2, 10}}) {
    engine::World w{static_cast<uint64_t>(c.bound)};
    for (int trial = 0; trial < 30; ++trial) {
      // The upper end of range is excluded and the draw is then clamped to the wave limits. A
      // bound of 6 draws 1 to 5 and gives 2 to 5 soldiers; a bound of 2 can draw only 1, which is
      // raised to 2.
      int n = std::clamp(w.random().range(1, c.bound), enemy_spawner::WAVE_MIN, enemy_spawner::WAVE_MAX);
      EXPECT_GE(n, c.fewest);
      EXPECT_LE(n, c.most);
    }
  }
  Level l;
  // The same rule through the spawner itself: a bound of 2 leaves no room for chance, so each of
  // the four waves must have exactly two soldiers.
  l.bound = "[0, 2]";
  l.waves = "[0, 4]";
  load(l);
  for (int wave = 0; wave < 4; ++wave) {
    spawn_out_wave();
    EXPECT_EQ(soldiers().size(), 2u) << "wave " << wave;
    kill_all();
  }
}

TEST_F(WaveRhythm, EachWaveBringsOneVehicleOfAKindStillOwedAndTheLastBringsTheRest) {
  Level l;
  // With three waves the five helicopters come as 1, 1 and 3, the two humvees as 1, 1 and 0, and
  // the single boat in the first wave. The counts after each wave below follow this split.
  l.waves = "[0, 3]";
  l.helis = "[0, 5]";
  l.humvees = "[0, 2]";
  l.boats = "[0, 1]";
  load(l);
  spawn_out_wave();
  world.step(FRAME); // the wave's end
  EXPECT_EQ(vehicles("heli"), 1);
  EXPECT_EQ(vehicles("humvee"), 1);
  EXPECT_EQ(vehicles("boat"), 1);
  EXPECT_FALSE(GameManager::waves_completed);
  // Clears this wave's vehicles too, so the next counts show what the second wave alone brought.
  kill_all();
  spawn_out_wave();
  world.step(FRAME);
  EXPECT_EQ(vehicles("heli"), 1);
  EXPECT_EQ(vehicles("humvee"), 1);
  EXPECT_EQ(vehicles("boat"), 0);
  kill_all();
  spawn_out_wave();
  world.step(FRAME);
  EXPECT_EQ(vehicles("heli"), 3);
  EXPECT_EQ(vehicles("humvee"), 0);
  // The generated fields count over the whole level, unlike the vehicles found in the scene, which
  // are those of the last wave.
  EXPECT_EQ(spawner().heli_generated, 5);
  EXPECT_EQ(spawner().humvee_generated, 2);
  EXPECT_EQ(spawner().tank_generated, 1);
  EXPECT_TRUE(GameManager::waves_completed);
  // The five helicopters share two spawn points, so both ids have to turn up at least once. The
  // humvees have a single point, so both get id 0, and they are told through a different message
  // than the helicopters.
  EXPECT_GE(Spawned::count("heli:my_spawn_id 0"), 1);
  EXPECT_GE(Spawned::count("heli:my_spawn_id 1"), 1);
  EXPECT_EQ(Spawned::count("humvee:set_spawn_id 0"), 2);
  // The boat is sent the object it should travel to, and the recorder writes that object by its
  // name.
  EXPECT_EQ(Spawned::count("boat:SetDestination end"), 1);
  // All out: no more waves, whatever is left.
  kill_all();
  // An empty scene would normally open a wave within a few frames; half a second without one shows
  // that the spawner has stopped.
  for (int i = 0; i < 30; ++i) world.step(FRAME);
  EXPECT_TRUE(soldiers().empty());
  EXPECT_EQ(spawner().current_wave, 3);
}

TEST_F(WaveRhythm, TheEnvironmentsVehiclesTakeTheSlotsItNamesAndTheSpawnersOwnTheRest) {
  Level l;
  // A single wave is also the last one, so it brings everything owed at once, both boats included.
  l.waves = "[0, 1]";
  l.helis = "[0, 1]";
  l.humvees = "[0, 1]";
  l.boats = "[0, 2]";
  // Names a tank and a humvee but no helicopter, so the helicopter has to come from the spawner's
  // own template.
  l.env_components = R"(, {"type": "level_vehicles", "tank_prefab": "tank", "humvee_prefab": "nav_humvee"})";
  load(l);
  spawn_out_wave();
  world.step(FRAME);
  EXPECT_EQ(vehicles("tank"), 2);
  EXPECT_EQ(vehicles("boat"), 0);
  EXPECT_EQ(vehicles("nav_humvee"), 1);
  EXPECT_EQ(vehicles("humvee"), 0);
  EXPECT_EQ(vehicles("heli"), 1);
  // The replacement gets the same destination message as the boat whose slot it takes.
  EXPECT_EQ(Spawned::count("tank:SetDestination end"), 2);
  EXPECT_EQ(Spawned::count("nav_humvee:set_spawn_id 0"), 1);
}

TEST_F(WaveRhythm, ALevelWithoutWavesIsAllOutOnTheFirstFrame) {
  Level l;
  l.waves = "[0, 0]";
  load(l);
  world.step(FRAME);
  // Completion comes on the very first frame, without the four idle frames that precede an
  // ordinary wave. Both the static flag that the session reads and the spawner's own field are
  // set.
  EXPECT_TRUE(GameManager::waves_completed);
  EXPECT_TRUE(spawner().waves_completed);
  for (int i = 0; i < 20; ++i) world.step(FRAME);
  EXPECT_TRUE(soldiers().empty());
}

TEST_F(WaveRhythm, AMissingVehicleTemplateIsLoggedOnceAndNothingIsSpawned) {
  engine::LogCapture log;
  Level l;
  l.waves = "[0, 2]";
  l.helis = "[0, 3]";
  l.with_vehicle_templates = false;
  load(l);
  spawn_out_wave();
  kill_all();
  spawn_out_wave();
  world.step(FRAME);
  EXPECT_EQ(vehicles("heli"), 0);
  // Vehicles without a template still count as generated: one in the first wave and two in the
  // last. That lets the level finish its waves although nothing appeared, and the three attempts
  // log a single warning.
  EXPECT_EQ(spawner().heli_generated, 3);
  EXPECT_EQ(log.count("no template for the helicopters"), 1); // a warning: the content is short of a vehicle
  EXPECT_TRUE(GameManager::waves_completed);
}

TEST_F(WaveRhythm, TheRocketAllowanceIsTheLevelsHelicoptersAndHumveesPlusTheSavedMissiles) {
  Level l;
  l.helis = "[0, 2, 0]";
  l.humvees = "[0, 3, 1]";
  load(l);
  world.step(FRAME);
  // Two helicopters and three humvees, with no missiles saved.
  EXPECT_EQ(enemy_spawner::max_rockets, 5);
  // The fallback of -1 shows that a 0 has been stored under the key during the first frame.
  EXPECT_EQ(engine::settings().get_int(stored_keys::SAVED_MISSILES, -1), 0);

  engine::settings().set_int(stored_keys::SAVED_MISSILES, 4);
  GameManager::level_no = 2;
  load(l);
  world.step(FRAME);
  // Level 2 has no helicopter and one humvee, and the four saved missiles bring the sum to 5
  // again. The display below is given the level's own share of 1.
  EXPECT_EQ(enemy_spawner::max_rockets, 5);
  EXPECT_EQ(world.find("ingamegui")->get_component<ui::InGameGUI>()->total_level_rockets, 1); // without the saved

  engine::LogCapture log;
  // The lists end at entry 2. The allowance is static, so its change from 5 shows that it is set
  // for this level too, and the mismatch is logged once.
  GameManager::level_no = 3; // beyond the lists
  load(l);
  world.step(FRAME);
  EXPECT_EQ(enemy_spawner::max_rockets, 7);
  EXPECT_EQ(log.count("problem is with the level number and array in enemy_spawner"), 1);
}

TEST_F(WaveRhythm, ALevelWithoutAWaveBoundDrawsOneAndSaysSo) {
  engine::LogCapture log;
  Level l;
  // Holds entry 0 alone, so level 1 finds no bound and one from 10 to 14 is drawn.
  l.bound = "[0]";
  load(l);
  world.step(FRAME);
  EXPECT_GE(spawner().max_of_wave, 10);
  EXPECT_LT(spawner().max_of_wave, 15);
  EXPECT_EQ(log.count("maximum number of waves is not defined in aray"), 1);
}

// --- wave objects, towers and the timed spawner ------------------------------------------------------

class WaveObjects : public WaveRhythm {};

TEST_F(WaveObjects, TheCarrierShowsTheWaveObjectsOneByOneAndThenNothingMore) {
  ASSERT_TRUE(world.load_scene_text("assult_scene", R"({"objects": [
    {"name": "env", "tag": "env", "components": [{"type": "Wave_manager", "wave": ["env/w0", "env/w1"], "tower_pos": []}],
     "children": [{"name": "w0", "active": false, "children": [{"name": "s", "tag": "enemy_soldier"}]},
                  {"name": "w1", "active": false, "children": [{"name": "s", "tag": "enemy_soldier"}, {"name": "t", "tag": "enemy_soldier"}]}]}]})"));
  world.step(FRAME);
  // Objects under an inactive parent are not found by tag, so the number of soldiers found tells
  // which wave objects are shown: none at first, one with w0, and three once w1 adds its two. A
  // further request changes neither that number nor wave_count.
  EXPECT_EQ(soldiers().size(), 0u);
  engine::GameObject& env = *world.find("env");
  env.send_message("show_enemy");
  EXPECT_EQ(soldiers().size(), 1u);
  env.send_message("show_enemy");
  EXPECT_EQ(soldiers().size(), 3u);
  env.send_message("show_enemy");
  EXPECT_EQ(soldiers().size(), 3u);
  EXPECT_EQ(env.get_component<Wave_manager>()->wave_count, 2);
}

TEST_F(WaveObjects, TheWaveObjectStepSpeedsTheCarrierUpAndWithNoneLeftTheWavesAreOut) {
  ASSERT_TRUE(world.load_scene_text("assult_scene", R"({"objects": [
    {"name": "voice", "tag": "interactive_sound", "components": [{"type": "Spawned"}]},
    {"name": "Player", "tag": "Player", "components": [{"type": "Spawned"}]},
    {"name": "env", "tag": "env", "components": [{"type": "Wave_manager", "wave": ["env/w0"]}],
     "children": [{"name": "w0", "active": false}]}]})"));
  world.step(FRAME);
  engine::GameObject& env = *world.find("env");
  env.send_message("enable_next_wave");
  EXPECT_NE(world.find("env/w0"), nullptr);
  EXPECT_EQ(Spawned::count("Player:increase_speed"), 1);
  EXPECT_EQ(Spawned::count("voice:play_wave_sound"), 1);
  // Showing the last wave object does not complete the waves. That happens on the next request,
  // when none is left to show.
  EXPECT_FALSE(GameManager::waves_completed);
  env.send_message("enable_next_wave");
  EXPECT_TRUE(GameManager::waves_completed);
}

TEST_F(WaveObjects, TowersStandAtTheirPositionsInTurnFromARandomOne) {
  world.load_template_text("tower", R"({"name": "tower", "tag": "metal"})");
  ASSERT_TRUE(world.load_scene_text("assult_scene", R"({"objects": [
    {"name": "env", "tag": "env", "components": [{"type": "Wave_manager", "tower": ["tower", "tower"],
      "tower_pos": ["env/a", "env/b", "env/c"]}],
     "children": [{"name": "a", "position": [1, 0, 0]}, {"name": "b", "position": [2, 0, 0], "rotation": [0, 90, 0]},
                  {"name": "c", "position": [3, 0, 0]}]}]})"));
  world.step(FRAME);
  std::vector<float> xs;
  for (engine::GameObject* t : world.find_all_with_tag("metal")) xs.push_back(t->transform().position().x);
  ASSERT_EQ(xs.size(), 2u);
  // A start at c places the towers at 3 and then, wrapping, at 1; sorting turns that into {1, 3},
  // so three pairs cover every start.
  std::sort(xs.begin(), xs.end());
  // two neighbours in the ring a, b, c
  EXPECT_TRUE((xs == std::vector<float>{1, 2}) || (xs == std::vector<float>{2, 3}) || (xs == std::vector<float>{1, 3}));
}

TEST_F(WaveObjects, TheTimedSpawnerCopiesWhileFewEnemiesAreAbout) {
  world.load_template_text("bird", R"({"name": "bird", "tag": "Enemy"})");
  ASSERT_TRUE(world.load_scene_text("assult_scene", R"({"objects": [
    {"name": "nest", "position": [0, 0, 0], "components": [{"type": "Spawner", "ObjectSpawn": "bird", "TimeSpawn": 1,
      "ObjectCount": 2, "Radiun": 5}]}]})"));
  world.step(FRAME);
  // The first copy appears on the first frame, without waiting out the spawn time.
  ASSERT_EQ(world.count_with_tag("Enemy"), 1u);
  const engine::Vec3 p = world.find_with_tag("Enemy")->transform().position();
  EXPECT_FLOAT_EQ(p.y, 20);
  // Place and scale are random, so they are held to ranges whose upper end is excluded. Five is
  // the radius given in the scene, measured from the nest at the origin.
  EXPECT_GE(p.x, -5);
  EXPECT_LT(p.x, 5);
  const float s = world.find_with_tag("Enemy")->transform().local_scale().x;
  EXPECT_GE(s, 5);
  EXPECT_LT(s, 20);
  // At a spawn time of one second, 31 frames are too few for the second copy and 71 are enough.
  // The 200 frames after that would allow three more, but two enemies already meet ObjectCount.
  for (int i = 0; i < 30; ++i) world.step(FRAME);
  EXPECT_EQ(world.count_with_tag("Enemy"), 1u);
  for (int i = 0; i < 40; ++i) world.step(FRAME);
  EXPECT_EQ(world.count_with_tag("Enemy"), 2u);
  for (int i = 0; i < 200; ++i) world.step(FRAME);
  EXPECT_EQ(world.count_with_tag("Enemy"), 2u);
}

} // namespace
} // namespace session::testing

// --- the real lists --------------------------------------------------------------------------------

namespace session::testing {
namespace {

// Reads the game's own match scene from the content folder and returns a copy of the spawner
// component's JSON. If no object carries it the result is null, which holds no list, so the
// contains check in the first test fails. A file that can't be read makes parse throw.
nlohmann::json match_spawner() {
  std::ifstream file(std::string(GUNSIGHT_CONTENT_DIR) + "/scenes/assult_scene.json");
  const nlohmann::json scene = nlohmann::json::parse(file);
  // Objects need not have a tag, so the lookup below supplies an empty one instead of failing on
  // them.
  for (const auto& o : scene["objects"])
    if (o.value("tag", "") == "enemy_spawner")
      for (const auto& c : o["components"])
        if (c["type"] == "enemy_spawner") return c;
  return {};
}

TEST(LevelLists, TheMatchSceneCarriesEveryListForAllNinetyLevels) {
  const nlohmann::json spawner = match_spawner();
  for (const char* list : {"number_of_waves", "max_number_of_waves", "number_of_helis", "number_of_humvees", "number_of_tank"}) {
    ASSERT_TRUE(spawner.contains(list)) << list;
    // Ninety levels plus the unused entry 0, since the lists are indexed by the level number
    // itself.
    EXPECT_EQ(spawner[list].size(), 91u) << list;
  }
  EXPECT_EQ(spawner["enemy_soldier_prefab"], "enemy_soldier_walker"); // alarmed as it is copied, it fights at once
}

TEST(LevelLists, EachGroundRisesThroughItsMissionAndEachMissionStartsWithABreather) {
  const nlohmann::json s = match_spawner();
  // No 1 is subtracted from the level. The unchecked lookup relies on the list being there and
  // long enough, which the test above establishes.
  auto at = [&](const char* list, int level) { return s[list][static_cast<size_t>(level)].get<int>(); };
  for (int level = 1; level <= 90; ++level) {
    EXPECT_GE(at("number_of_waves", level), 2) << level;
    EXPECT_GE(at("max_number_of_waves", level), 3) << level; // every wave can hold at least two
    // A path level (every level but the outposts, every third) must fall before its fail point:
    // its waves stop rising at four.
    if (level % 3 != 0) EXPECT_LE(at("number_of_waves", level), 4) << level;
    // Each place (the level three before is on the same ground) rises on its own.
    if ((level - 1) % 30 < 3) continue;
    // The first three levels of each thirty are skipped just above, because the level three before
    // them belongs to the previous mission or does not exist. Level 34 is thus compared with 31,
    // but 31 is not compared with 28. The boats' list is not held to this rise.
    for (const char* list : {"number_of_waves", "max_number_of_waves", "number_of_helis", "number_of_humvees"})
      EXPECT_GE(at(list, level), at(list, level - 3)) << list << " at level " << level;
  }
  // A new mission starts with fewer waves than the last one ended, of no smaller soldiers' groups
  // than the last one started with; what rises from mission to mission is the soldiers' health
  // (20 a level).
  for (int start : {31, 61}) {
    // Compares levels 31 and 61 with 30 and 60 for the number of waves; the line below compares
    // them with 1 and 31 for the group size.
    EXPECT_LT(at("number_of_waves", start), at("number_of_waves", start - 1)) << start;
    EXPECT_GE(at("max_number_of_waves", start), at("max_number_of_waves", start - 30)) << start;
  }
  // The opening levels are won by shooting soldiers alone.
  for (int level = 1; level <= 3; ++level) {
    // Exact zeros, so a change that gives these levels a vehicle of either kind has to change this
    // test too.
    EXPECT_EQ(at("number_of_helis", level), 0);
    EXPECT_EQ(at("number_of_humvees", level), 0);
  }
}

} // namespace
} // namespace session::testing
