// The levels of the match scene as the content lays them out: the village's and the mountain
// pass's helicopter paths and the river's and the harbour's boat paths are flown to their fail
// points, the boat on the water all the way, and the outpost hovers.

#include <gtest/gtest.h>

#include <map>

#include "carrier_fixture.h"
#include "engine/physics/physics.h"
#include "player/bird_movement.h"
#include "player/heli_static_movement.h"
#include "player/speed_giver.h"
#include "session/GameManager.h"
#include "session/game_starter.h"
#include "ui/InGameGUI.h"

namespace player::testing {
namespace {

using engine::Vec3;

class LevelPaths : public ::testing::Test {
protected:
  void SetUp() override {
    register_carrier_types();
    reset_player_session();
  }
  void TearDown() override { reset_player_session(); }

  /// The match scene at `level`, started as the start button would.
  void start_level(int level) {
    session::GameManager::level_no = level;
    world = std::make_unique<engine::World>(1);
    ASSERT_TRUE(world->load_scene("assult_scene"));
    world->step(FRAME);
    world->step(FRAME);
    auto starters = world->find_objects_of_type<session::game_starter>();
    ASSERT_EQ(starters.size(), 1u);
    starters.front()->start_the_game();
  }
  engine::GameObject& rig() { return *world->find_with_tag("Player"); }
  ui::InGameGUI& gui() { return *world->find_with_tag("ingamegui")->get_component<ui::InGameGUI>(); }
  session::GameManager& manager() {
    return *world->find_with_tag("ingamegui")->get_component<session::GameManager>();
  }

  struct Flight {
    std::vector<int> targets;  // every waypoint aimed at, in order
    Vec3 lost_at;              // where the rig was when the match was lost
    std::string lost_near;     // the waypoint reached then
    double seconds = 0;
  };
  /// Flies until the display has been told of the end, or `limit` game seconds.
  Flight fly(route_carrier& carrier, double limit) {
    Flight f;
    bool lost = false;
    while (world->time().time < limit && !gui().is_game_ended) {
      const int aimed = carrier.current_pt;
      world->step(FRAME);
      if (carrier.current_pt != aimed) f.targets.push_back(carrier.current_pt);
      if (!lost && manager().game_end_called) {
        lost = true;
        f.lost_at = rig().transform().position();
        f.lost_near = carrier.way_points[static_cast<size_t>(aimed)]->name();
      }
    }
    f.seconds = world->time().time;
    return f;
  }

  std::unique_ptr<engine::World> world;
};

struct PathLevel {
  int level;
  const char* container;
  int points;
};

TEST_F(LevelPaths, ThePathLevelsAreFlownInOrderToTheirFailPointAndLost) {
  std::map<int, double> seconds;
  for (const PathLevel& p : {PathLevel{1, "heli_wandering_pos", 9}, PathLevel{2, "boat_wandering_pos", 19},
                             PathLevel{31, "heli_wandering_pos", 9}, PathLevel{62, "boat_wandering_pos", 27}}) {
    reset_player_session();
    start_level(p.level);
    engine::GameObject* container = world->find_with_tag(p.container);
    ASSERT_NE(container, nullptr) << p.level;
    route_carrier* carrier = nullptr;
    for (route_carrier* c : rig().get_components<route_carrier>())
      if (c->is_moving) carrier = c;
    ASSERT_NE(carrier, nullptr) << "no carrier moves on level " << p.level;
    ASSERT_EQ(carrier->way_points.size(), static_cast<size_t>(p.points + 1)) << p.level;
    EXPECT_EQ(carrier->way_points[0].get(), container);

    // Exactly one alarm point and one fail point, the fail point at the end.
    int alarms = 0;
    for (int i = 1; i <= p.points; ++i) {
      const speed_giver* g = carrier->way_points[static_cast<size_t>(i)]->get_component<speed_giver>();
      ASSERT_NE(g, nullptr) << p.level << " point " << i;
      alarms += g->can_alert;
      EXPECT_EQ(g->can_fail_level, i == p.points) << p.level << " point " << i;
    }
    EXPECT_EQ(alarms, 1) << p.level;

    Flight f = fly(*carrier, 600);
    ASSERT_TRUE(gui().is_game_ended) << "level " << p.level << " never ended";
    EXPECT_FALSE(gui().game_status) << p.level;
    std::vector<int> in_order;
    for (int i = 2; i <= p.points; ++i) in_order.push_back(i);
    in_order.push_back(1); // aimed at once the fail point is reached
    EXPECT_EQ(f.targets, in_order) << p.level;
    EXPECT_EQ(f.lost_near, "wp_" + std::to_string(p.points)) << p.level;
    const Vec3 fail_point = carrier->way_points[static_cast<size_t>(p.points)]->transform().position();
    EXPECT_LT(engine::distance(f.lost_at, fail_point), route_carrier::ARRIVAL_DISTANCE) << p.level;
    seconds[p.level] = f.seconds;
  }
  // The level lists hold a flown path's waves to what falls before the village's fail point: the
  // pass takes about as long to fly.
  EXPECT_NEAR(seconds[31], seconds[1], 0.1 * seconds[1]);
}

struct Voyage {
  int level;
  double shortest, longest; // game seconds to the fail point
};

TEST_F(LevelPaths, TheBoatSailsOnTheWaterClearOfTheBanksIslandsAndShipsForTheWholeFlight) {
  // What lies under the hull, its bow, stern and both sides, every half second of the flight: water
  // only. The flight leaves a player who shoots well the time to clear the waves: the river's one
  // loop, the harbour's two.
  engine::register_physics_types();
  for (const Voyage& v : {Voyage{2, 120, 160}, Voyage{62, 200, 260}}) {
    SCOPED_TRACE("level " + std::to_string(v.level));
    reset_player_session();
    session::GameManager::level_no = v.level;
    world = std::make_unique<engine::World>(1);
    engine::PhysicsWorld physics(*world);
    ASSERT_TRUE(world->load_scene("assult_scene"));
    world->step(FRAME);
    world->step(FRAME);
    world->find_objects_of_type<session::game_starter>().front()->start_the_game();
    constexpr float BEAM = 3, LENGTH = 4; // metres from the middle of the hull, with room to spare
    int samples = 0;
    for (int frame = 0; world->time().time < 600 && !gui().is_game_ended; ++frame) {
      world->step(FRAME);
      if (frame % 30) continue;
      const engine::Transform& hull = rig().transform();
      const Vec3 ahead = Vec3{hull.forward().x, 0, hull.forward().z}.normalized();
      const Vec3 side{ahead.z, 0, -ahead.x};
      for (Vec3 offset : {Vec3{}, ahead * LENGTH, ahead * -LENGTH, side * BEAM, side * -BEAM}) {
        engine::RaycastHit hit;
        const Vec3 from = hull.position() + offset;
        ASSERT_TRUE(engine::raycast(*world, from, {0, -1, 0}, 50, ~0u, hit, engine::QueryTriggers::Ignore));
        EXPECT_TRUE(hit.object->compare_tag("water"))
            << "at " << world->time().time << " s the boat has " << hit.object->name() << " under it at (" << from.x
            << ", " << from.z << ")";
      }
      ++samples;
    }
    EXPECT_TRUE(gui().is_game_ended);
    EXPECT_GE(world->time().time, v.shortest);
    EXPECT_LE(world->time().time, v.longest);
    EXPECT_GT(samples, 200);
  }
}

TEST_F(LevelPaths, TheOutpostHoversWhereTheLevelPutsTheRig) {
  start_level(3);
  auto* hover = rig().get_component<heli_static_movement>();
  ASSERT_NE(hover, nullptr);
  EXPECT_TRUE(hover->enabled());
  EXPECT_FALSE(rig().get_component<bird_movement_1>()->enabled());
  const Vec3 start = rig().transform().position();
  for (int i = 0; i < 60 * 60; ++i) world->step(FRAME);
  EXPECT_EQ(rig().transform().position(), start);
  EXPECT_EQ(rig().transform().rotation(), engine::Quat::identity());
  EXPECT_FALSE(manager().game_end_called);
}

} // namespace
} // namespace player::testing
