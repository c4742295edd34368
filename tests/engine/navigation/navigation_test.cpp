/*
 * Builds small worlds of walkable boxes and obstacles, bakes a navigation mesh from them and
 * checks the paths found on it and the agents that walk it. The fixture adds its navigation system
 * to the world, so stepping the world is what moves the agents. Most tests lay the ground, call
 * build, create agents with a destination and then step until they should have arrived. Others
 * cover agents made before the mesh exists, a scene that builds its own mesh, and meshes saved to
 * and loaded from a file. Time advances in fixed steps of a sixtieth of a second.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/navigation/navigation.h"

namespace engine {
namespace {

constexpr float FRAME = 1.0f / 60;

class Navigation : public ::testing::Test {
protected:
  // The types are registered first so that scene text can name them. Without add_system,
  // world.step would not run this navigation system and the agents would stay where they are.
  void SetUp() override {
    register_navigation_types();
    world.add_system(nav);
  }

  GameObject& ground(Vec3 size = {30, 0, 30}, Vec3 at = {}) {
    GameObject& g = world.create_object("ground");
    g.transform().set_position(at);
    // The default size is flat and reaches 15 m from the centre each way, so the usual walks
    // between -10 and 10 stay on it.
    g.add_component<NavWalkable>()->size = size;
    return g;
  }
  GameObject& obstacle(Vec3 at, Vec3 size) {
    GameObject& o = world.create_object("wall");
    o.transform().set_position(at);
    o.add_component<NavObstacle>()->size = size;
    return o;
  }
  NavAgent& agent(Vec3 at, const char* name = "agent") {
    GameObject& o = world.create_object(name);
    o.transform().set_position(at);
    return *o.add_component<NavAgent>();
  }
  void run(float seconds) {
    // Rounded, so that 0.05 seconds gives 3 steps and one second gives 60.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / FRAME)); ++i) world.step(FRAME);
  }
  // Steps until the agent stops short of its destination, at most `seconds`.
  void walk(NavAgent& a, float seconds) {
    // Being near enough is not sufficient, since an agent may still be moving when it comes within
    // its stopping distance; it must also have come to rest. The step comes before the check, so
    // an agent that has not set off yet gets a frame to start. Running out of time is not reported
    // here, so the caller has to check the position.
    for (float t = 0; t < seconds; t += FRAME) {
      world.step(FRAME);
      if (a.remaining_distance() <= a.stopping_distance && a.velocity().length() < 0.01f) return;
    }
  }

  // The world must be declared before nav, which is constructed from it. Members are destroyed in
  // reverse order, so nav goes first.
  World world;
  NavigationSystem nav{world};
};

// A wall across the straight line from start to goal: 10 m wide along x, at z = 0.
constexpr Vec3 WALL_AT{0, 1, 0};
// Centred on WALL_AT, the wall covers x from -5 to 5 and z from -0.5 to 0.5, so a way round it has
// to reach at least 5 m to one side.
constexpr Vec3 WALL_SIZE{10, 2, 1};

TEST_F(Navigation, APathBendsAroundAnObstacleThatStandsInTheWay) {
  ground();
  obstacle(WALL_AT, WALL_SIZE);
  ASSERT_TRUE(nav.build());
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav.find_path({0, 0, -6}, {0, 0, 6}, corners));
  ASSERT_GE(corners.size(), 3u);
  bool rounds_an_end = false;
  // Looks only at the corners between start and goal, as both ends lie at x = 0.
  for (size_t i = 1; i + 1 < corners.size(); ++i) rounds_an_end |= std::abs(corners[i].x) >= 5.0f;
  EXPECT_TRUE(rounds_an_end);
  EXPECT_NEAR(corners.back().z, 6.0f, 0.1f);
}

TEST_F(Navigation, AnAgentWalksAroundAnObstacleAndArrivesWithinItsStoppingDistance) {
  ground();
  obstacle(WALL_AT, WALL_SIZE);
  ASSERT_TRUE(nav.build());
  // The three agents use the same mesh one after another, each leaving the world before the next
  // one sets off.
  for (float stopping : {0.0f, 1.0f, 3.0f}) {
    SCOPED_TRACE("stopping distance " + std::to_string(stopping));
    NavAgent& a = agent({0, 0, -6});
    a.stopping_distance = stopping;
    ASSERT_TRUE(a.set_destination({0, 0, 6}));
    bool went_through_wall = false;
    float widest = 0;
    // Steps by hand instead of calling walk, because the position has to be checked against the
    // wall after each frame.
    for (float t = 0; t < 20; t += FRAME) {
      world.step(FRAME);
      Vec3 p = a.transform().position();
      went_through_wall |= std::abs(p.x) < 5.0f && std::abs(p.z) < 0.5f;
      widest = std::max(widest, std::abs(p.x));
      if (a.remaining_distance() <= stopping && a.velocity().length() < 0.01f) break;
    }
    Vec3 end = a.transform().position();
    EXPECT_FALSE(went_through_wall);
    EXPECT_GT(widest, 5.0f);
    // Allows 0.15 m for a stopping distance of 0, then 1.05 and 3.05 m for the other two.
    EXPECT_LE(distance(end, {0, 0, 6}), std::max(stopping, 0.1f) + 0.05f);
    EXPECT_GT(distance(end, {0, 0, -6}), 10.0f);
    EXPECT_TRUE(a.has_path());
    EXPECT_LT(a.velocity().length(), 0.01f);
    // The extra step lets the destruction take effect, so that the old agent is not in the next
    // one's way.
    world.destroy(a.game_object());
    world.step(FRAME);
  }
}

TEST_F(Navigation, AStoppedAgentStaysPutAndGoesOnAfterResume) {
  ground();
  ASSERT_TRUE(nav.build());
  NavAgent& a = agent({-10, 0, 0});
  ASSERT_TRUE(a.set_destination({10, 0, 0}));
  run(1);
  Vec3 before_stop = a.transform().position();
  EXPECT_GT(before_stop.x, -9.0f);
  a.stop();
  EXPECT_TRUE(a.is_stopped());
  // Three frames are allowed for halting, in which the agent may drift less than 1 cm. After that
  // it must hold still for two seconds and keep its path, so resume needs no new destination.
  run(0.05f);
  Vec3 held = a.transform().position();
  EXPECT_LT(distance(held, before_stop), 0.01f);
  run(2);
  EXPECT_LT(distance(a.transform().position(), held), 1e-4f);
  EXPECT_LT(a.velocity().length(), 1e-4f);
  EXPECT_TRUE(a.has_path());
  a.resume();
  EXPECT_FALSE(a.is_stopped());
  walk(a, 15);
  EXPECT_LT(distance(a.transform().position(), {10, 0, 0}), 0.2f);
}

TEST_F(Navigation, AgentsStandStillWhileTheTimeScaleIsZero) {
  ground();
  ASSERT_TRUE(nav.build());
  NavAgent& a = agent({-10, 0, 0});
  ASSERT_TRUE(a.set_destination({10, 0, 0}));
  run(0.5f);
  world.time().time_scale = 0;
  Vec3 frozen = a.transform().position();
  run(1);
  // Compared exactly: the world is still stepped 60 times, but with a time scale of zero not even
  // a tiny drift is allowed.
  EXPECT_EQ(a.transform().position(), frozen);
  world.time().time_scale = 1;
  run(0.5f);
  EXPECT_GT(a.transform().position().x, frozen.x + 0.5f);
}

TEST_F(Navigation, AnAgentTurnsToFaceWhereItWalks) {
  ground();
  ASSERT_TRUE(nav.build());
  NavAgent& a = agent({0, 0, -10});
  ASSERT_TRUE(a.set_destination({0, 0, 10})); // due forward first...
  run(1);
  // A dot product of 0.99 allows about 8 degrees of error, and the 0.95 further down about 18. The
  // second goal takes the agent's current z, so the way there runs straight to the right.
  EXPECT_GT(dot(a.transform().forward(), Vec3::forward()), 0.99f);
  ASSERT_TRUE(a.set_destination({12, 0, a.transform().position().z})); // ...then to the right
  run(1.5f);
  EXPECT_GT(dot(a.transform().forward(), Vec3::right()), 0.95f);
}

TEST_F(Navigation, ResettingThePathForgetsTheDestinationAndTheAgentComesToRest) {
  ground();
  ASSERT_TRUE(nav.build());
  NavAgent& a = agent({-10, 0, 0});
  ASSERT_TRUE(a.set_destination({10, 0, 0}));
  run(1);
  // The path and the remaining distance are gone at once, without a step, but the speed is not.
  // The first second is for slowing down, and the next one shows that the agent has come to rest.
  a.reset_path();
  EXPECT_FALSE(a.has_path());
  EXPECT_EQ(a.remaining_distance(), 0.0f);
  run(1); // it slows down at its acceleration
  Vec3 rest = a.transform().position();
  run(1);
  EXPECT_LT(distance(a.transform().position(), rest), 1e-3f);
  EXPECT_LT(rest.x, 5.0f);
}

TEST_F(Navigation, ADestinationFarFromTheMeshIsRefusedWithALogLine) {
  ground();
  ASSERT_TRUE(nav.build());
  NavAgent& a = agent({0, 0, 0});
  LogCapture log;
  EXPECT_FALSE(a.set_destination({200, 0, 0}));
  EXPECT_TRUE(log.contains("no navigation mesh near the destination"));
  EXPECT_FALSE(a.has_path());
  run(0.5f);
  EXPECT_LT(a.transform().position().length(), 0.01f);
}

// Takes agents out in three ways: by deactivating the object, disabling the component and
// destroying the object. The first two lower the count at once, while the destroyed agent is
// counted after a step. b stays inactive to the end, so the final count of 1 is c alone.
TEST_F(Navigation, DisabledAndDestroyedAgentsLeaveTheCrowd) {
  ground();
  ASSERT_TRUE(nav.build());
  NavAgent& a = agent({-5, 0, 0}, "a");
  NavAgent& b = agent({0, 0, 5}, "b");
  NavAgent& c = agent({5, 0, 0}, "c");
  for (NavAgent* x : {&a, &b, &c}) x->set_destination(x->transform().position() + Vec3{0, 0, -8});
  EXPECT_EQ(nav.agent_count(), 3);
  b.game_object().set_active(false);
  EXPECT_EQ(nav.agent_count(), 2);
  c.set_enabled(false);
  EXPECT_EQ(nav.agent_count(), 1);
  Vec3 b_at = b.transform().position(), c_at = c.transform().position();
  run(1);
  EXPECT_EQ(b.transform().position(), b_at);
  EXPECT_EQ(c.transform().position(), c_at);
  EXPECT_LT(a.transform().position().z, -1.0f);
  world.destroy(a.game_object());
  world.step(FRAME);
  EXPECT_EQ(nav.agent_count(), 0);
  // Coming back, an agent joins again where it stands, without its old path.
  c.set_enabled(true);
  EXPECT_EQ(nav.agent_count(), 1);
  EXPECT_FALSE(c.has_path());
}

TEST_F(Navigation, AnAgentMadeBeforeTheMeshWalksOnceTheMeshIsBuilt) {
  ground();
  NavAgent& a = agent({-5, 0, 0});
  // With no mesh yet the destination is accepted and kept, whereas a far one is refused once a
  // mesh exists. The agent waits at exactly x = -5 and sets off after build without being told
  // again.
  EXPECT_TRUE(a.set_destination({5, 0, 0}));
  run(0.5f);
  EXPECT_EQ(a.transform().position().x, -5.0f);
  ASSERT_TRUE(nav.build());
  walk(a, 10);
  EXPECT_LT(distance(a.transform().position(), {5, 0, 0}), 0.2f);
}

TEST_F(Navigation, WarpingMovesTheAgentWithoutWalkingAndKeepsItsDestination) {
  ground();
  ASSERT_TRUE(nav.build());
  NavAgent& a = agent({-10, 0, 0});
  ASSERT_TRUE(a.set_destination({10, 0, 0}));
  // The target floats 0.3 above the ground, and only x and z are checked afterwards. From there
  // about 5.4 m remain to the old destination, which is not set again.
  ASSERT_TRUE(a.warp({8, 0.3f, 5}));
  EXPECT_NEAR(a.transform().position().x, 8.0f, 0.01f);
  EXPECT_NEAR(a.transform().position().z, 5.0f, 0.01f);
  walk(a, 10);
  EXPECT_LT(distance(a.transform().position(), {10, 0, 0}), 0.2f);
}

TEST_F(Navigation, ASpeedChangedWhileWalkingTakesEffect) {
  // The way is 50 m long and the agent covers at most 4 + 12 m in the four seconds, so it is not
  // yet slowing for its goal when the speed is measured.
  ground({60, 0, 10});
  ASSERT_TRUE(nav.build());
  NavAgent& a = agent({-25, 0, 0});
  a.speed = 2;
  ASSERT_TRUE(a.set_destination({25, 0, 0}));
  run(2);
  EXPECT_NEAR(a.velocity().length(), 2.0f, 0.05f);
  a.speed = 6;
  run(2);
  EXPECT_NEAR(a.velocity().length(), 6.0f, 0.05f);
}

TEST_F(Navigation, RaisedWalkableBoxesAreWallsAndTheirTopsAreGround) {
  ground();
  // A 3 m high block: too high to climb, so the way from one side to the other goes round it.
  GameObject& block = world.create_object("block");
  block.transform().set_position({0, 1.5f, 0});
  // Centred at a height of 1.5, the block stands from 0 to 3 and covers x and z from -3 to 3,
  // right across the straight way.
  block.add_component<NavWalkable>()->size = {6, 3, 6};
  ASSERT_TRUE(nav.build());
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav.find_path({-6, 0, 0}, {6, 0, 0}, corners));
  ASSERT_GE(corners.size(), 3u);
  Vec3 top;
  // The search starts at 3.2 and reaches half a metre at most, so it can find the top of the block
  // but not the ground below it.
  ASSERT_TRUE(nav.nearest_point({0, 3.2f, 0}, {0.5f, 0.5f, 0.5f}, top));
  EXPECT_NEAR(top.y, 3.0f, 0.3f);
}

TEST_F(Navigation, BuildingWithNothingWalkableFailsWithALogLine) {
  LogCapture log;
  EXPECT_FALSE(nav.build());
  EXPECT_FALSE(nav.has_mesh());
  EXPECT_TRUE(log.contains("navigation mesh"));
}

TEST_F(Navigation, ASavedMeshLoadsIntoAnotherWorldWithTheSamePaths) {
  ground();
  obstacle(WALL_AT, WALL_SIZE);
  ASSERT_TRUE(nav.build());
  // The process id in the name keeps test processes running at the same time from using each
  // other's file.
  std::string path = (std::filesystem::temp_directory_path() / ("navanim_saved_mesh_" + std::to_string(::getpid()) + ".nav")).string();
  ASSERT_TRUE(nav.save(path));
  std::vector<Vec3> built;
  ASSERT_TRUE(nav.find_path({0, 0, -6}, {0, 0, 6}, built));

  // This world has no ground or wall, so the paths found in it can come only from the loaded file.
  // They must match the built ones exactly, corner by corner.
  World other;
  NavigationSystem loaded(other);
  ASSERT_TRUE(loaded.load(path));
  std::vector<Vec3> again;
  ASSERT_TRUE(loaded.find_path({0, 0, -6}, {0, 0, 6}, again));
  ASSERT_EQ(again.size(), built.size());
  for (size_t i = 0; i < built.size(); ++i) EXPECT_EQ(again[i], built[i]);
  std::filesystem::remove(path);
}

TEST_F(Navigation, AFileThatIsNotASavedMeshIsRefusedAndTheOldMeshStays) {
  ground();
  ASSERT_TRUE(nav.build());
  std::string path = (std::filesystem::temp_directory_path() / ("navanim_not_a_mesh_" + std::to_string(::getpid()) + ".nav")).string();
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // load reads it.
  std::ofstream(path) << "GSNAV001 but then nothing that fits";
  LogCapture log;
  EXPECT_FALSE(nav.load(path));
  EXPECT_FALSE(nav.load(path + ".missing"));
  // One line for the unreadable file and one for the missing file.
  EXPECT_EQ(log.count("navigation mesh"), 2);
  EXPECT_TRUE(nav.has_mesh());
  std::vector<Vec3> corners;
  EXPECT_TRUE(nav.find_path({-5, 0, 0}, {5, 0, 0}, corners));
  std::filesystem::remove(path);
}

TEST_F(Navigation, ASceneWithANavSurfaceBuildsItsMeshOnTheFirstFrame) {
  std::string scene = R"({"objects": [
    {"name": "ground", "components": [{"type": "NavWalkable", "size": [20, 0, 20]}]},
    {"name": "pillar", "position": [0, 1, 0], "components": [{"type": "NavObstacle", "size": [2, 2, 2]}]},
    {"name": "nav", "components": [{"type": "NavSurface", "agent_radius": 0.4, "cell_size": 0.25}]},
    {"name": "soldier", "position": [0, 0, -6],
     "components": [{"type": "NavAgent", "speed": 5, "stopping_distance": 0.5}]}]})";
  ASSERT_TRUE(world.load_scene_text("s", scene));
  NavAgent* a = world.find("soldier")->get_component<NavAgent>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->speed, 5.0f);
  // Loading the scene does not build the mesh; the first step does, from the NavSurface. The
  // pillar stands on the straight line between the soldier and its goal.
  EXPECT_FALSE(nav.has_mesh());
  world.step(FRAME);
  ASSERT_TRUE(nav.has_mesh());
  EXPECT_TRUE(a->is_on_navmesh());
  ASSERT_TRUE(a->set_destination({0, 0, 6}));
  walk(*a, 10);
  EXPECT_LE(distance(a->transform().position(), {0, 0, 6}), 0.55f);
}

TEST_F(Navigation, FiftyAgentsCrossingAFieldTogetherAllArrive) {
  ground({100, 0, 100});
  ASSERT_TRUE(nav.build());
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 50; ++i) {
    // Ten columns about 8.9 m apart and five rows 2 m apart. Agent 23 is in column 3 and row 2, so
    // it starts near (-13.3, -36) and goes to (13.3, 36). All the straight lines cross at the
    // centre, which forces the agents to make way for each other.
    float x = -40.0f + 80.0f * static_cast<float>(i % 10) / 9.0f, z = -40.0f + 2.0f * static_cast<float>(i / 10);
    NavAgent& a = agent({x, 0, z});
    a.stopping_distance = 1.5f;
    a.speed = 5;
    ASSERT_TRUE(a.set_destination({-x, 0, 40.0f - 2.0f * static_cast<float>(i / 10)}));
    agents.push_back(&a);
  }
  // The longest way, from corner to corner, is about 113 m or 23 seconds at 5 m/s, which leaves
  // some 17 seconds for the crowding in the middle.
  run(40);
  int arrived = 0;
  for (NavAgent* a : agents) arrived += a->remaining_distance() <= a->stopping_distance + 0.5f;
  EXPECT_EQ(arrived, 50);
}

} // namespace
} // namespace engine
