// Every level of the three missions played on the real match scene: every kind of enemy comes in
// some level of each mission, each mission shows skies of its own, the second mission's helicopter
// levels play in the mountain pass and the third mission's boat levels in the harbour, where every
// kind their lists ask for comes.
//
// Each level is played headless for a while: the soldiers of every wave are shot down a few
// seconds after they come, so the waves and the vehicles they bring follow one another, while the
// vehicles are left alone so the match lasts until the carrier has flown or sailed past the points
// where the environment's paratroopers drop and its rockets fly. The player cannot die meanwhile.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/match_report.h"
#include "common/level_data.h"
#include "engine/navigation/navigation.h"
#include "engine/render/render.h"
#include "engine/storage/settings_store.h"
#include "player/game_data.h"
#include "player/bird_movement.h"
#include "player/player_damage_controller.h"
#include "session/GameManager.h"
#include "session/enemy_kind.h"
#include "session/match_counters.h"
#include "started_match.h"

namespace {

constexpr int MISSION = 30;
constexpr float FRAME = 1.0f / 30;
constexpr float SHOT_DOWN_AFTER = 3;  // game seconds a soldier is left to stand
constexpr float PATH_SECONDS = 34;    // past the carrier's third point on either path, where the rockets fly
constexpr float HOVER_SECONDS = 25;   // the hover levels bring everything with their waves

const std::set<std::string> EVERY_KIND = {"soldier", "tower_soldier", "island_soldier", "paratrooper",
                                         "sliding_paratrooper", "helicopter", "humvee", "navigating_humvee",
                                         "boat", "tank", "car", "rocket", "cover_soldier"};

// Starts `level` on the real match scene with its navigation, and finds its environment there (by
// `landmark`, one of its objects) on the mesh baked for it, not one built as it loads.
void start_on_its_baked_mesh(app::StartedMatch& m, engine::NavigationSystem& navigation, int level,
                             const std::string& landmark, const engine::LogCapture& log) {
  session::GameManager::level_no = level;
  m.world.add_system(navigation);
  ASSERT_TRUE(m.start());
  m.world.step(FRAME);
  ASSERT_NE(m.world.find(landmark), nullptr);
  EXPECT_TRUE(navigation.has_mesh());
  EXPECT_FALSE(log.contains("building instead of the baked mesh"));
}

// Plays on while `going` holds, shooting each wave's soldiers down a few seconds after they come
// and leaving the vehicles alone.
template <class Going>
void shoot_soldiers_down_while(engine::World& world, Going going) {
  float since_shot = 0;
  while (going()) {
    world.step(FRAME);
    since_shot += FRAME;
    if (since_shot < SHOT_DOWN_AFTER) continue;
    since_shot = 0;
    for (engine::GameObject* soldier : world.find_all_with_tag("enemy_soldier")) soldier->send_message("damage_is", 100000.0f);
  }
}

bool carrier_hovers(engine::World& world) {
  engine::GameObject* env = world.find_with_tag("env");
  auto* level = env ? env->get_component<common::array_start_pos>() : nullptr;
  return level && level->is_static;
}

class LevelsContent : public ::testing::Test {
protected:
  void SetUp() override {
    app::register_all_types();
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    session::reset_process_state();
  }

  static std::set<std::string> play_mission(int mission) {
    std::set<std::string> kinds;
    for (int level = mission * MISSION + 1; level <= (mission + 1) * MISSION; ++level) {
      SCOPED_TRACE("level " + std::to_string(level));
      session::GameManager::level_no = level;
      app::StartedMatch m(static_cast<std::uint64_t>(level));
      EXPECT_TRUE(m.start());
      m.world.step(FRAME);
      engine::GameObject* rig = m.world.find_with_tag("Player");
      if (auto* health = rig ? rig->get_component<player::player_damage_controller>() : nullptr) health->health = 1000000;
      const bool hovers = carrier_hovers(m.world);
      const float seconds = hovers ? HOVER_SECONDS : PATH_SECONDS;
      shoot_soldiers_down_while(m.world, [&] { return m.world.time().time < seconds && !app::match_ended(m.world); });
      for (const auto& [kind, count] : session::enemy_kind::spawned())
        if (count > 0) kinds.insert(kind);
    }
    return kinds;
  }

  static nlohmann::json read_json(const std::string& path) {
    std::ifstream file(std::string(GUNSIGHT_CONTENT_DIR) + "/" + path);
    return nlohmann::json::parse(file, nullptr, false);
  }

  static nlohmann::json component_of(const nlohmann::json& scene, const char* type) {
    for (const auto& o : scene["objects"])
      for (const auto& c : o.value("components", nlohmann::json::array()))
        if (c["type"] == type) return c;
    return {};
  }

  static void expect_every_kind(const std::set<std::string>& kinds) {
    for (const std::string& kind : EVERY_KIND) EXPECT_TRUE(kinds.count(kind)) << kind << " never came";
  }
};

TEST_F(LevelsContent, EveryKindOfEnemyComesInSomeLevelOfTheFirstMission) { expect_every_kind(play_mission(0)); }
TEST_F(LevelsContent, EveryKindOfEnemyComesInSomeLevelOfTheSecondMission) { expect_every_kind(play_mission(1)); }
TEST_F(LevelsContent, EveryKindOfEnemyComesInSomeLevelOfTheThirdMission) { expect_every_kind(play_mission(2)); }

TEST_F(LevelsContent, EachMissionShowsSkiesThatNoOtherMissionShows) {
  // Each level's environment, as the level build names and copies it, under the match scene's
  // render settings; the look is set on its first frame.
  const nlohmann::json scene = read_json("scenes/assult_scene.json");
  const nlohmann::json env_array = component_of(scene, "game_starter")["env_array"];
  ASSERT_EQ(env_array.size(), 3u * MISSION + 1);
  std::set<std::string> skies[3];
  for (int level = 1; level <= 3 * MISSION; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    session::GameManager::level_no = level;
    engine::World world(static_cast<std::uint64_t>(level));
    ASSERT_TRUE(world.load_scene_text("look", R"({"objects": [{"name": "look", "components": [{"type": "RenderSettings"}]}]})"));
    ASSERT_TRUE(world.instantiate(world.load_template(env_array[static_cast<size_t>(level)].get<std::string>()), {},
                                  engine::Quat::identity()));
    world.step(FRAME);
    const engine::RenderSettings* look = engine::RenderSettings::of(world);
    ASSERT_NE(look, nullptr);
    skies[(level - 1) / MISSION].insert(look->sky_material);
  }
  for (int a = 0; a < 3; ++a) {
    EXPECT_GE(skies[a].size(), 2u) << "mission " << a + 1;
    for (int b = a + 1; b < 3; ++b)
      for (const std::string& sky : skies[a]) EXPECT_FALSE(skies[b].count(sky)) << sky << " in missions " << a + 1 << " and " << b + 1;
  }
}

/// The ground a level plays on: its environment, or the one its copy names.
std::string ground_of(const nlohmann::json& env_array, int level) {
  const std::string name = env_array[static_cast<size_t>(level)].get<std::string>();
  std::ifstream file(std::string(GUNSIGHT_CONTENT_DIR) + "/templates/" + name + ".json");
  const nlohmann::json t = nlohmann::json::parse(file, nullptr, false);
  return t.is_object() && t.contains("template") ? t["template"].get<std::string>() : name;
}

TEST_F(LevelsContent, TheHarbourIsTheThirdMissionsOwnAndTakesTheRiversTurnThere) {
  const nlohmann::json scene = read_json("scenes/assult_scene.json");
  const nlohmann::json env_array = component_of(scene, "game_starter")["env_array"];
  ASSERT_EQ(env_array.size(), 3u * MISSION + 1);
  std::set<std::string> grounds[3];
  for (int level = 1; level <= 3 * MISSION; ++level) grounds[(level - 1) / MISSION].insert(ground_of(env_array, level));
  EXPECT_TRUE(grounds[2].count("env_harbour"));
  EXPECT_FALSE(grounds[2].count("env_river"));
  EXPECT_FALSE(grounds[0].count("env_harbour"));
  EXPECT_FALSE(grounds[1].count("env_harbour"));
  for (int level = 2 * MISSION + 1; level <= 3 * MISSION; ++level)
    if (level % 3 == 2) {
      EXPECT_EQ(ground_of(env_array, level), "env_harbour") << "level " << level;
    }
}

TEST_F(LevelsContent, TheHarbourLevelsLoadTheirNavigationAndBringEveryKindTheirListsAskFor) {
  // Two harbour levels, the ground itself and its copy with the navigating humvees, on the real
  // match scene:
  // the level's environment is there with its baked mesh, and every kind of enemy the spawner's
  // lists and the level's copy ask for comes, the soldiers shot down a few seconds after they
  // come (the vehicles left alone, they come with the waves).
  const nlohmann::json scene = read_json("scenes/assult_scene.json");
  const nlohmann::json spawner = component_of(scene, "enemy_spawner");
  const nlohmann::json env_array = component_of(scene, "game_starter")["env_array"];
  for (int level : {62, 65}) {
    SCOPED_TRACE("level " + std::to_string(level));
    const std::string name = env_array[static_cast<size_t>(level)].get<std::string>();
    ASSERT_EQ(ground_of(env_array, level), "env_harbour");
    const nlohmann::json copy = read_json("templates/" + name + ".json");
    std::set<std::string> asked = {"soldier", "tower_soldier", "island_soldier"};
    auto listed = [&](const char* list) { return spawner[list][static_cast<size_t>(level)].get<int>(); };
    if (listed("number_of_helis") > 0) asked.insert("helicopter");
    if (listed("number_of_tank") > 0) asked.insert("boat");
    bool navigating = false;
    for (const auto& c : copy.value("components", nlohmann::json::array()))
      navigating = navigating || (c["type"] == "level_vehicles" && c.contains("humvee_prefab"));
    if (listed("number_of_humvees") > 0) asked.insert(navigating ? "navigating_humvee" : "humvee");
    for (const auto& child : copy.value("children", nlohmann::json::array())) {
      const std::string n = child["name"];
      if (n.rfind("drop_", 0) == 0) asked.insert("paratrooper");
      if (n.rfind("rocket_", 0) == 0) asked.insert("rocket");
    }
    ASSERT_TRUE(asked.count("boat") && asked.count("helicopter")); // the water brings boats, the mission helicopters

    engine::LogCapture log;
    app::StartedMatch m(static_cast<std::uint64_t>(level));
    engine::NavigationSystem navigation(m.world);
    ASSERT_NO_FATAL_FAILURE(start_on_its_baked_mesh(m, navigation, level, name + "/docks", log));
    engine::GameObject* rig = m.world.find_with_tag("Player");
    if (auto* health = rig ? rig->get_component<player::player_damage_controller>() : nullptr) health->health = 1000000;
    auto all_came = [&] {
      for (const std::string& kind : asked)
        if (session::enemy_kind::spawned().count(kind) == 0 || session::enemy_kind::spawned().at(kind) == 0) return false;
      return true;
    };
    shoot_soldiers_down_while(m.world, [&] { return m.world.time().time < 150 && !app::match_ended(m.world) && !all_came(); });
    for (const std::string& kind : asked) {
      const auto& came = session::enemy_kind::spawned();
      EXPECT_TRUE(came.count(kind) && came.at(kind) > 0) << kind << " never came";
    }
  }
}

// The mountain pass is the second mission's own: it takes the village's turn there and no other
// mission flies it. On the real match scene its levels load with their baked navigation mesh under
// the helicopter's carrier, and every kind of enemy the spawner's lists and the level's copy ask
// for comes before the helicopter is back at its fail point.
TEST_F(LevelsContent, TheMountainPassIsTheSecondMissionsOwnAndBringsEveryEnemyItsLevelsAskFor) {
  const nlohmann::json scene = read_json("scenes/assult_scene.json");
  const nlohmann::json spawner = component_of(scene, "enemy_spawner");
  const nlohmann::json env_array = component_of(scene, "game_starter")["env_array"];
  ASSERT_EQ(env_array.size(), 3u * MISSION + 1);
  std::vector<int> pass_levels;
  for (int level = 1; level <= 3 * MISSION; ++level) {
    const bool in_the_pass = ground_of(env_array, level) == "env_pass";
    if (in_the_pass) pass_levels.push_back(level);
    EXPECT_EQ(in_the_pass, (level - 1) / MISSION == 1 && level % 3 == 1) << "level " << level;
  }
  ASSERT_EQ(pass_levels.size(), static_cast<size_t>(MISSION / 3));

  // The first with the navigating humvees, the second with the plain ones.
  for (int level : {pass_levels[0], pass_levels[1]}) {
    SCOPED_TRACE("level " + std::to_string(level));
    const std::string name = env_array[static_cast<size_t>(level)].get<std::string>();
    const nlohmann::json copy = read_json("templates/" + name + ".json");
    const std::string holds = read_json("templates/env_pass.json").dump() + copy.dump();
    auto has = [&](const std::string& what) { return holds.find(what) != std::string::npos; };
    auto listed = [&](const char* list) { return spawner[list][static_cast<size_t>(level)].get<int>(); };
    std::set<std::string> asked = {"soldier"};
    if (listed("number_of_helis") > 0) asked.insert("helicopter");
    if (listed("number_of_humvees") > 0) asked.insert(has(R"("humvee_prefab")") ? "navigating_humvee" : "humvee");
    if (has(R"("template":"enemy_soldier_tower")")) asked.insert("tower_soldier");
    if (has(R"("template":"enemy_soldier_cover")")) asked.insert("cover_soldier");
    if (has(R"("template":"paratrooper")")) asked.insert("paratrooper");
    if (has(R"("template":"ambush_rocket")")) asked.insert("rocket");
    if (has(R"("template":"enemy_car")")) asked.insert("car");
    // The spawner's soldiers and vehicles, the towers and half of the kinds the pass carries (its
    // levels take turns with them: the other half comes on the next).
    ASSERT_GE(asked.size(), 6u);

    session::reset_process_state();
    engine::LogCapture log;
    app::StartedMatch m(static_cast<std::uint64_t>(level));
    engine::NavigationSystem navigation(m.world);
    ASSERT_NO_FATAL_FAILURE(start_on_its_baked_mesh(m, navigation, level, name + "/road", log));
    EXPECT_FALSE(carrier_hovers(m.world));
    engine::GameObject* rig = m.world.find_with_tag("Player");
    ASSERT_NE(rig, nullptr);
    auto* helicopter = rig->get_component<player::bird_movement_1>();
    ASSERT_NE(helicopter, nullptr);
    EXPECT_TRUE(helicopter->enabled());
    if (auto* health = rig->get_component<player::player_damage_controller>()) health->health = 1000000;
    // Until the helicopter is back at its fail point.
    shoot_soldiers_down_while(m.world, [&] { return !app::match_ended(m.world) && m.world.time().time < 200; });
    const app::MatchReport report = app::read_match(m.world);
    EXPECT_EQ(report.cause, "fail_point");
    for (const std::string& kind : asked) {
      const auto it = report.spawned.find(kind);
      EXPECT_TRUE(it != report.spawned.end() && it->second > 0) << kind << " never came";
    }
    for (const engine::LogLine& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  }
}

TEST_F(LevelsContent, TheBoatShowsTheRiversWaveObjectsAndTheirEnemiesComeOnRiverLevels) {
  // Sailed past its third point, the boat has shown the river's own two groups of soldiers and
  // the level's paratrooper drop and rocket, and the report counts what came of them.
  struct Case {
    int level;
    int paratroopers, rockets;
  };
  const nlohmann::json scene = read_json("scenes/assult_scene.json");
  const nlohmann::json env_array = component_of(scene, "game_starter")["env_array"];
  for (const Case& c : {Case{11, 1, 0}, Case{32, 3, 1}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    ASSERT_EQ(ground_of(env_array, c.level), "env_river");
    const std::string name = env_array[static_cast<size_t>(c.level)].get<std::string>();
    session::reset_process_state();
    session::GameManager::level_no = c.level;
    app::StartedMatch m(static_cast<std::uint64_t>(c.level));
    ASSERT_TRUE(m.start());
    m.world.step(FRAME);
    engine::GameObject* rig = m.world.find_with_tag("Player");
    if (auto* health = rig ? rig->get_component<player::player_damage_controller>() : nullptr) health->health = 1000000;
    shoot_soldiers_down_while(m.world, [&] { return m.world.time().time < PATH_SECONDS && !app::match_ended(m.world); });
    for (const char* group : {"/waves/wave_0", "/waves/wave_1", "/drop_0"}) {
      engine::GameObject* shown = m.world.find(name + group);
      ASSERT_NE(shown, nullptr) << group;
      EXPECT_TRUE(shown->active_self()) << group;
    }
    const app::MatchReport report = app::read_match(m.world);
    auto came = [&](const char* kind) {
      const auto it = report.spawned.find(kind);
      return it == report.spawned.end() ? 0 : it->second;
    };
    EXPECT_EQ(came("paratrooper"), c.paratroopers);
    EXPECT_EQ(came("rocket"), c.rockets);
  }
}

} // namespace
