// The movement family: the route walk, the idles, and the hand-over to the attack on alarm and on
// hit, for the wandering soldier and the tower and island ones.

#include "enemies/enemy_movement.h"

#include <gtest/gtest.h>

#include "enemies/enemy_attacking.h"
#include "enemies/enemy_damage.h"
#include "engine/animation/animation.h"
#include "player/golden_effect_controller.h"
#include "session/match_counters.h"
#include "soldier_fixture.h"

namespace enemies::testing {
namespace {

// The fixture lays out two routes and spawns one soldier that carries enemy_damage, a movement
// component and two disabled attack components. The tests send it alarms and hits, run frames
// while this controller moves through its states, and watch which component is enabled, since the
// hand-over turns the movement off and one attack on. The controller walks when mover_speed
// exceeds 0.15 and idles when it falls below 0.11; in between it keeps its state, and the default
// of 0.1 leaves it standing. The reaction, hit and idle states play once and return to "stand",
// which bounds how long a hand-over can take.
constexpr const char* CONTROLLER = R"({"parameters": {"mover_speed": {"type": "float", "default": 0.1},
    "rand_idle": "float", "rand_reaction": "float", "being_hit": "bool", "being_react": "bool",
    "running": "bool", "died": "bool", "scared_run": "bool", "hide": "bool", "attack": "bool", "shoot": "bool",
    "rand_running": "float"},
  "layers": [{"name": "base", "default": "stand",
    "states": {"stand": {"length": 0.2}, "walk_state": {"length": 1}, "idle_state": {"length": 0.3, "loop": false},
               "hit_state": {"length": 0.3, "loop": false}, "hit_state_2": {"length": 0.3, "loop": false},
               "first_reaction_state": {"length": 0.4, "loop": false}, "run": {"length": 1}, "dead": {}},
    "transitions": [
      {"from": "any", "to": "dead", "when": ["died"]},
      {"from": ["stand", "idle_state"], "to": "hit_state_2", "when": ["being_hit"]},
      {"from": "walk_state", "to": "hit_state", "when": ["being_hit"]},
      {"from": ["stand", "walk_state", "idle_state"], "to": "first_reaction_state", "when": ["being_react"]},
      {"from": "stand", "to": "run", "when": ["running"]},
      {"from": "stand", "to": "walk_state", "when": ["mover_speed > 0.15"]},
      {"from": "walk_state", "to": "idle_state", "when": ["mover_speed < 0.11"]},
      {"from": ["idle_state", "hit_state", "hit_state_2", "first_reaction_state"], "to": "stand", "exit_time": 1}]}]})";

// The movement type is the only part that varies. Both attacks are present but disabled, so a test
// can tell which one the hand-over chose.
std::string soldier_json(const char* movement) {
  return std::string(R"({"name": "walker", "tag": "enemy_soldier", "components": [
      {"type": "Animator"}, {"type": "enemy_damage"}, {"type": ")") + movement + R"("},
      {"type": "enemy_attacking_1", "enabled": false}, {"type": "enemy_attacking_tower", "enabled": false}]})";
}

class Movement : public ::testing::Test {
protected:
  // The field is made with the fixture, so the types are known before any test's fixture is.
  static void SetUpTestSuite() { register_soldier_types(); }
  // The field is a member, so it already exists when this runs, and the session is reset after the
  // world is made but before a soldier is spawned. Level 3 gives the soldiers 3 * 20 = 60 health.
  void SetUp() override {
    reset_soldier_session(3);
    engine::World& world = field.world();
    engine::GameObject& routes = world.create_object("routes");
    routes.set_tag("dest_wand");
    auto* list = routes.add_component<common::array_class_of_trans>();
    for (int r = 0; r < 2; ++r) {
      engine::GameObject& group = world.create_object("route" + std::to_string(r), &routes);
      auto* points = group.add_component<common::class_of_trans>();
      for (int i = 0; i < 3; ++i) {
        engine::GameObject& p = world.create_object("p" + std::to_string(r) + std::to_string(i), &group);
        // Points lie 6 apart along x and routes 20 apart along z, so route 1 runs through (0, 0,
        // 20), (6, 0, 20) and (12, 0, 20).
        p.transform().set_position({static_cast<float>(i * 6), 0, static_cast<float>(r * 20)});
        points->trasn.emplace_back(&p);
      }
      list->class_of_trans_array.emplace_back(points);
    }
  }
  // Runs even when an ASSERT ends the test early, and before the field member is destroyed.
  void TearDown() override { session::reset_process_state(); }

  // T has to be the component type that `movement` names, because the lookup result is
  // dereferenced unchecked. The controller and the spawn id are both given before the first frame,
  // so the components have them when they first run.
  template <class T> T& make(const char* movement, int spawn_id = 1) {
    engine::World& world = field.world();
    world.load_template_text(movement, soldier_json(movement));
    engine::GameObject* o = world.instantiate(world.load_template(movement), {3, 0, 26}, engine::Quat::identity());
    o->get_component<engine::Animator>()->load_controller_text(CONTROLLER);
    o->send_message("my_spawn_id", spawn_id);
    field.run(1);
    return *o->get_component<T>();
  }
  /// Runs until `done` or `seconds` pass; whether `done` came.
  template <class F> bool run_until(F done, float seconds = 10) {
    // The condition is tested before each frame, so one that already holds costs no frame. The
    // default of 10 seconds is 600 frames, and the last call below covers the final frame.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      field.run(1);
    }
    return done();
  }
  SoldierField field;
};

TEST_F(Movement, ASoldierWalksItsRouteInOrderForEverAndIdlesAtEachWaypoint) {
  auto& walker = make<enemy_movement2>("enemy_movement2");
  std::vector<int> visited;
  bool idled = false;
  // At most 720 frames, or 12 seconds, and fewer once five changes are recorded. Five are needed
  // to see the route of three points wrap round: 0, 1, 2, then 0 and 1 again.
  for (int i = 0; i < 60 * 12 && visited.size() < 5; ++i) {
    const int before = walker.switcher;
    field.run(1);
    // The idle lasts only 0.3 seconds, about 18 frames, so it is looked for on every frame, not
    // once at the end.
    idled = idled || walker.anim_controller->is_state("idle_state");
    // Only changes are recorded. The first entry is 0, so the switcher holds some other value
    // until the soldier picks its first waypoint.
    if (walker.switcher != before) visited.push_back(walker.switcher);
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1}));
  EXPECT_TRUE(idled);
  EXPECT_TRUE(walker.enabled());
}

TEST_F(Movement, AnAlarmWhileIdlingHandsOverToTheAttackAtOnce) {
  auto& walker = make<enemy_movement2>("enemy_movement2");
  ASSERT_TRUE(run_until([&] { return walker.anim_controller->is_state("idle_state"); }));
  // No frame runs between this message and the checks, so the hand-over must happen inside the
  // call, with no reaction played first.
  walker.game_object().send_message("start_shooting"); // through enemy_damage, as the first shot alarms
  auto* attack = walker.game_object().get_component<enemy_attacking_1>();
  EXPECT_FALSE(walker.enabled());
  EXPECT_TRUE(attack->enabled());
  // The movement passes its spawn id on to the attack; 1 is the default given by make().
  EXPECT_EQ(attack->my_spawn_id_is, 1);
}

TEST_F(Movement, AnAlarmWhileWalkingPlaysTheReactionFirstAndHandsOverWhenItEnds) {
  auto& walker = make<enemy_movement2>("enemy_movement2");
  ASSERT_TRUE(run_until([&] { return walker.is_normal_moving; }));
  walker.game_object().send_message("start_action"); // the carrier's alarm
  EXPECT_FALSE(walker.is_normal_moving);
  // The alarm is only noted here. The movement stays enabled because it has to see the reaction
  // through before it hands over.
  EXPECT_TRUE(walker.is_chukanna);
  EXPECT_TRUE(walker.enabled());
  auto* attack = walker.game_object().get_component<enemy_attacking_1>();
  EXPECT_FALSE(attack->enabled());
  // Gives the Animator time to leave "walk_state" for the reaction, which lasts 0.4 seconds and so
  // is still playing after two frames.
  field.run(2);
  EXPECT_TRUE(walker.anim_controller->is_state("first_reaction_state"));
  walker.start_action(); // a second alarm starts no second reaction
  EXPECT_EQ(walker.current_state_name, "first_reaction_state");
  // Two seconds is ample for a reaction of 0.4, so running out of time means the hand-over never
  // came.
  ASSERT_TRUE(run_until([&] { return attack->enabled(); }, 2));
  EXPECT_FALSE(walker.enabled());
}

TEST_F(Movement, AHitWhileWalkingFlinchesReactsAndHandsOverAndLaterAlarmsAreIgnored) {
  auto& walker = make<enemy_movement2>("enemy_movement2");
  ASSERT_TRUE(run_until([&] { return walker.is_normal_moving; }));
  walker.game_object().send_message("damage_is", 5); // 60 health on level 3
  EXPECT_TRUE(walker.is_hitted);
  EXPECT_FALSE(walker.is_normal_moving);
  // The movement's own current_state_name changes within the message, before the Animator has run
  // a frame. It names the state being waited for, not the one being shown.
  EXPECT_EQ(walker.current_state_name, "hit_state");
  // An alarm during the flinch must not replace the awaited state, or the hit would be cut short.
  walker.start_action();
  EXPECT_EQ(walker.current_state_name, "hit_state");
  auto* attack = walker.game_object().get_component<enemy_attacking_1>();
  // The order is fixed: the 0.3-second flinch, then the 0.4-second reaction, then the attack. The
  // check that follows makes sure the attack does not start between the first two.
  ASSERT_TRUE(run_until([&] { return walker.current_state_name == "first_reaction_state"; }, 2));
  EXPECT_FALSE(attack->enabled());
  ASSERT_TRUE(run_until([&] { return attack->enabled(); }, 2));
  EXPECT_FALSE(walker.enabled());
}

TEST_F(Movement, AHitWhileIdlingHandsOverAfterTheSecondHitState) {
  auto& walker = make<enemy_movement2>("enemy_movement2");
  ASSERT_TRUE(run_until([&] { return walker.anim_controller->is_state("idle_state"); }));
  walker.game_object().send_message("damage_is", 5);
  // A hit taken while idling uses a state of its own, because the controller leads from
  // "idle_state" to "hit_state_2" and from "walk_state" to "hit_state". Waiting for the wrong one
  // would never end.
  EXPECT_EQ(walker.current_state_name, "hit_state_2");
  auto* attack = walker.game_object().get_component<enemy_attacking_1>();
  ASSERT_TRUE(run_until([&] { return attack->enabled(); }, 2));
  EXPECT_FALSE(walker.enabled());
}

TEST_F(Movement, NothingMovesWhileTheKillCameraRunsAndAStoppedSoldierWalksOnAfterwards) {
  auto& walker = make<enemy_movement2>("enemy_movement2");
  ASSERT_TRUE(run_until([&] { return walker.is_normal_moving; }));
  // Set by hand in place of a running kill camera. The message then stops the soldier, and the
  // flag keeps it from setting off again.
  common::match_state::is_golden_bullet = true;
  walker.game_object().send_message("golden_shot_stop_navmesh_agent");
  const engine::Vec3 at = walker.transform().position();
  // Half a second of frames; the position is compared exactly, so even the smallest drift fails.
  field.run(30);
  EXPECT_EQ(walker.transform().position(), at);
  // Clearing the flag is all it takes: no message tells the soldier to go on, so the movement has
  // to notice by itself within two frames.
  common::match_state::is_golden_bullet = false;
  field.run(2);
  EXPECT_TRUE(walker.is_normal_moving);
  EXPECT_NE(walker.transform().position(), at);
}

TEST_F(Movement, ADeadSoldierStopsWalking) {
  auto& walker = make<enemy_movement2>("enemy_movement2");
  ASSERT_TRUE(run_until([&] { return walker.is_normal_moving; }));
  // 100 against 60 health is lethal. Death disables the movement without the usual hand-over, so
  // the attack must stay off as well.
  walker.game_object().send_message("damage_is", 100);
  EXPECT_FALSE(walker.enabled());
  EXPECT_FALSE(walker.game_object().get_component<enemy_attacking_1>()->enabled());
}

TEST_F(Movement, ASoldierWithoutASpawnIdStaysWhereItIs) {
  // With an id of -1 the soldier gets no route. A full second later it still stands exactly where
  // make() put it.
  auto& walker = make<enemy_movement2>("enemy_movement2", -1);
  field.run(60);
  EXPECT_FALSE(walker.is_normal_moving);
  EXPECT_EQ(walker.transform().position(), (engine::Vec3{3, 0, 26}));
}

TEST_F(Movement, TowerSoldiersHandOverToTheTowerAttackOnTheAlarmAndHitsDoNotInterruptThem) {
  auto& tower = make<enemy_movement_tower>("enemy_movement_tower", 2);
  field.run(2);
  // 5 of 60 health, so the soldier lives. A walking soldier would flinch and then attack, but this
  // one neither marks the hit nor leaves its movement.
  tower.game_object().send_message("damage_is", 5);
  EXPECT_FALSE(tower.is_hitted);
  EXPECT_TRUE(tower.enabled());
  tower.game_object().send_message("start_shooting");
  auto* attack = tower.game_object().get_component<enemy_attacking_tower>();
  EXPECT_FALSE(tower.enabled());
  EXPECT_TRUE(attack->enabled());
  EXPECT_EQ(attack->my_spawn_id_is, 2);
  // The template carries both attacks, so this confirms that the tower movement turned on its own
  // kind and left the wanderer's alone.
  EXPECT_FALSE(tower.game_object().get_component<enemy_attacking_1>()->enabled());
}

TEST_F(Movement, IslandSoldiersHearOnlyTheCarriersAlarm) {
  auto& island = make<enemy_movement_tower_island>("enemy_movement_tower_island", 0);
  field.run(2);
  // The same message that makes the tower soldier above attack is ignored here; only
  // "start_action" brings the hand-over, and it goes to the tower attack.
  island.game_object().send_message("start_shooting");
  EXPECT_TRUE(island.enabled());
  island.game_object().send_message("start_action");
  EXPECT_FALSE(island.enabled());
  EXPECT_TRUE(island.game_object().get_component<enemy_attacking_tower>()->enabled());
}

} // namespace
} // namespace enemies::testing
