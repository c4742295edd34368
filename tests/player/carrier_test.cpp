/*
 * Flies the waypoint carrier through small scenes built as JSON text and checks where it goes, how
 * fast, and whom it tells. A test describes its path as a CarrierScene, loads it into a new world,
 * then steps fixed frames and reads the carrier's public fields, the Heard counters and the match
 * manager. The first step makes the carrier take its first target, so expectations about targets
 * and speeds come after it. Flags, settings and message counts live outside the world, which is
 * why they are reset around each test and inside loops that load several scenes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "carrier_fixture.h"
#include "player/bird_movement.h"
#include "player/heli_static_movement.h"
#include "player/speed_giver.h"
#include "session/GameManager.h"
#include "ui/InGameGUI.h"

namespace player::testing {
namespace {

using engine::Vec3;

// Owns one world at a time and gives shorthand access to the objects the tests look at. The
// accessors search the current world on each call, so they stay right after a reload, while
// references kept from an earlier load do not.
class Carrier : public ::testing::Test {
protected:
  void SetUp() override {
    register_carrier_types();
    reset_player_session();
  }
  // The golden bullet and tutorial flags are process-wide, so a test that stops halfway through
  // must not leave them set for the next one.
  void TearDown() override { reset_player_session(); }

  // Replaces the previous world, so a test may load again in a loop. The ASSERT inside returns
  // from this helper only: a scene that fails to load is reported, but the calling test carries
  // on.
  void load(const CarrierScene& s) {
    world = std::make_unique<engine::World>(1);
    ASSERT_TRUE(world->load_scene_text("assult_scene", carrier_scene_json(s)));
  }
  engine::GameObject& rig() { return *world->find_with_tag("Player"); }
  // Asks for the base type route_carrier, which lets one accessor serve both the bird and the boat
  // variants.
  route_carrier& carrier() { return *rig().get_component<route_carrier>(); }
  // Dereferences the lookup unchecked, so it needs a scene loaded with the display; with with_gui
  // = false neither this nor gui() may be called.
  session::GameManager& manager() { return *world->find_with_tag("ingamegui")->get_component<session::GameManager>(); }
  ui::InGameGUI& gui() { return *world->find_with_tag("ingamegui")->get_component<ui::InGameGUI>(); }
  Vec3 where() { return rig().transform().position(); }

  // A frame is 1/60 s, so step(60) is one second of game time and step(30) half a second.
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->step(FRAME);
  }
  /// Steps until `done` holds, at most `seconds` of game time; false when it never did.
  bool fly_until(const std::function<bool()>& done, float seconds) {
    // The frame budget is the time divided by the frame length with the fraction dropped; the
    // default 120 s gives about 7200 frames.
    for (int i = 0; i < static_cast<int>(seconds / FRAME); ++i) {
      // Steps before asking, so a condition that already holds still costs one frame.
      step();
      if (done()) return true;
    }
    return false;
  }
  /// Steps until the carrier aims at another waypoint than now.
  bool fly_to_next_point(float seconds = 120) {
    // Arrival is seen as a change of the target index. A path whose index comes back to the same
    // value, as with a single waypoint, would run out the time and return false.
    const int from = carrier().current_pt;
    return fly_until([&] { return carrier().current_pt != from; }, seconds);
  }

  std::unique_ptr<engine::World> world;
};

// A square at height 20 in front of the rig, which starts at (0, 20, 0) facing +z.
std::vector<Waypoint> square() {
  // The legs A to B and B to C are 60 units long and the way back from C to A about 85. At the
  // default speed of 5 a 60-unit leg takes around 12 s, far below the 120 s limit.
  return {{"A", {0, 20, 60}}, {"B", {60, 20, 60}}, {"C", {60, 20, 0}}};
}

// The container itself sits at index 0 of way_points, so the route starts at 1 and wraps from 3
// back to 1, not to 0.
TEST_F(Carrier, VisitsItsWaypointsInOrderAndLoopsBackToTheFirst) {
  load({.points = square()});
  step();
  ASSERT_EQ(carrier().way_points.size(), 4u); // the container, then A, B, C
  EXPECT_EQ(carrier().current_pt, 1);
  std::vector<int> targets{carrier().current_pt};
  for (int leg = 0; leg < 4; ++leg) {
    // Index and position are read before flying, because the flight ends by moving current_pt on
    // to the next waypoint.
    const int reached = carrier().current_pt;
    const Vec3 point = carrier().way_points[static_cast<size_t>(reached)]->transform().position();
    ASSERT_TRUE(fly_to_next_point()) << "leg " << leg;
    // The arrival is decided after the frame's move, so the rig stands within reach of the point.
    EXPECT_LT(engine::distance(where(), point), route_carrier::ARRIVAL_DISTANCE) << "leg " << leg;
    targets.push_back(carrier().current_pt);
  }
  EXPECT_EQ(targets, (std::vector<int>{1, 2, 3, 1, 2}));
}

// The first leg runs at 4, a speed none of the tested values share, so the change on arrival at A
// is visible.
TEST_F(Carrier, EachLegRunsAtTheSpeedOfItsWaypoint) {
  for (float speed : {12.0f, 5.0f, 7.5f}) {
    // Straight ahead, so every unit of speed shows as distance along +z.
    load({.points = {{"A", {0, 20, 30}, 4}, {"B", {0, 20, 300}, speed}}});
    step();
    EXPECT_FLOAT_EQ(carrier().chasing_speed, 4);
    ASSERT_TRUE(fly_to_next_point());
    const float z = where().z;
    // Sixty frames are one second, so the distance covered equals the speed: 7.5 units at speed
    // 7.5. B lies at z = 300, too far to be reached and cut the measurement short.
    step(60);
    EXPECT_FLOAT_EQ(carrier().chasing_speed, speed);
    EXPECT_NEAR(where().z - z, speed, 1e-3f) << speed;
  }
}

TEST_F(Carrier, TurnsGraduallyTowardsThePointOffItsHeading) {
  load({.points = {{"A", {60, 20, 60}}, {"B", {0, 20, 0}}}}); // A is 45 degrees right of the heading
  step();
  const float first_yaw = rig().transform().euler_angles().y;
  EXPECT_GT(first_yaw, 0.1f);  // a positive yaw turns towards the right
  EXPECT_LT(first_yaw, 2.0f);  // a small share of the turn per frame, not a snap
  // Tracks the angle between heading and target, which starts at 45 degrees, must not grow from
  // frame to frame beyond a rounding margin, and has to be under 20 after two seconds.
  float off = 45;
  for (int i = 0; i < 120; ++i) {
    step();
    // The direction is worked out anew each frame, because the rig moves while it turns and the
    // bearing to A shifts with it.
    const Vec3 to_point = (Vec3{60, 20, 60} - where()).normalized();
    // Rounding can push the dot product of two unit vectors just past 1, where acos yields NaN and
    // the comparison below would fail; the clamp prevents that.
    const float now = std::acos(engine::clamp(engine::dot(rig().transform().forward(), to_point), -1, 1)) *
                      engine::RAD_TO_DEG;
    EXPECT_LT(now, off + 1e-3f) << "frame " << i;
    off = now;
  }
  EXPECT_LT(off, 20);
  EXPECT_TRUE(fly_to_next_point()); // and it gets there
}

// The alarm belongs to the point being reached, not to the one aimed at next: both soldiers hear
// it on arrival at A, and the arrival at B adds nothing.
TEST_F(Carrier, AnAlarmPointAlertsEverySoldierOnceOnArrival) {
  load({.points = {{"A", {0, 20, 40}, 8, /*alert*/ true}, {"B", {0, 20, 120}, 8}}});
  step();
  ASSERT_TRUE(fly_to_next_point());
  EXPECT_EQ(Heard::count("soldier 0", "start_action"), 1);
  EXPECT_EQ(Heard::count("soldier 1", "start_action"), 1);
  ASSERT_TRUE(fly_to_next_point()); // B is no alarm point
  EXPECT_EQ(Heard::count("soldier 0", "start_action"), 1);
  EXPECT_EQ(Heard::count("soldier 1", "start_action"), 1);
  // An alarm on its own does not end the match.
  EXPECT_FALSE(manager().game_end_called);
}

// Passing the ordinary point A leaves the match running; only the arrival at B ends it. The route
// then wraps to index 1, since losing does not stop the carrier.
TEST_F(Carrier, ReachingAFailPointLosesTheMatchAndTheCarrierGoesOn) {
  load({.points = {{"A", {0, 20, 40}, 8}, {"B", {0, 20, 100}, 8, false, /*fail*/ true}}});
  step();
  ASSERT_TRUE(fly_to_next_point());
  EXPECT_FALSE(manager().game_end_called);
  ASSERT_TRUE(fly_to_next_point());
  EXPECT_TRUE(manager().game_end_called);
  EXPECT_FALSE(manager().is_game_status);
  // Thirty frames are 0.5 s, just past the 0.4 s delay, which takes 24 frames.
  step(30); // the display hears of it 0.4 s later
  EXPECT_TRUE(gui().is_game_ended);
  EXPECT_FALSE(gui().game_status);
  EXPECT_TRUE(carrier().is_moving);
  EXPECT_EQ(carrier().current_pt, 1);
}

// The match is won while the carrier is still on its way to A. Reaching the fail point afterwards
// must not turn the stored result into a loss.
TEST_F(Carrier, AFailPointAfterAWinLeavesTheMatchWon) {
  load({.points = {{"A", {0, 20, 40}, 8, false, /*fail*/ true}, {"B", {0, 20, 100}, 8}}});
  step();
  manager().is_game_status = true;
  manager().call_game_end();
  ASSERT_TRUE(fly_to_next_point());
  step(30);
  EXPECT_TRUE(gui().is_game_ended);
  EXPECT_TRUE(gui().game_status);
}

// The GameManager sits on the display object, so this scene has none. The carrier has to cope with
// the missing manager and still move on to index 2.
TEST_F(Carrier, AFailPointWithoutTheDisplayHasNoEffect) {
  load({.points = {{"A", {0, 20, 40}, 8, false, true}, {"B", {0, 20, 100}, 8}}, .with_gui = false});
  step();
  ASSERT_TRUE(fly_to_next_point());
  EXPECT_TRUE(carrier().is_moving);
  EXPECT_EQ(carrier().current_pt, 2);
}

TEST_F(Carrier, StandingExactlyOnAFailPointBetweenArrivalTestsStillLosesTheMatch) {
  // A still leg (speed 0) whose point is where the rig stands: it arrives on the first frame, which
  // is not one of the fifth-frame distance tests.
  load({.points = {{"A", {0, 20, 0}, 0, false, true}, {"B", {0, 20, 50}, 6}}});
  // One frame is enough: the arrival advances the target to B and reports the loss within the same
  // step.
  step();
  EXPECT_EQ(carrier().current_pt, 2);
  EXPECT_TRUE(manager().game_end_called);
  EXPECT_FALSE(manager().is_game_status);
}

// Both flags must freeze the carrier in the same way, so the loop takes a pointer to each and runs
// the same flight twice.
TEST_F(Carrier, HoldsStillWhileAGoldenBulletFliesOrATutorialStepShows) {
  for (bool* flag : {&common::match_state::is_golden_bullet, &common::match_state::is_tut_running}) {
    reset_player_session();
    load({.points = {{"A", {0, 20, 60}, 8}, {"B", {0, 20, 120}, 8}}});
    step(30);
    *flag = true;
    // Taken after the flag is set, so the position must match exactly after two seconds, with no
    // allowance for a last bit of drift.
    const Vec3 held = where();
    step(120);
    EXPECT_EQ(where(), held);
    EXPECT_EQ(carrier().current_pt, 1);
    *flag = false;
    // A single frame after the flag clears must already show movement; the carrier needs no
    // restart and keeps aiming at A.
    step();
    EXPECT_GT(where().z, held.z);
    EXPECT_TRUE(fly_to_next_point());
  }
}

// One carrier variant with the container tag it looks for. The counts are running totals, so 1, 2,
// 4, 5 means that aiming at C added two messages.
struct SpeedUpCase {
  const char* carrier;
  const char* container;
  std::vector<int> show_enemy_after_each_point; // after aiming at A, B, C, D
};

// Speeds run 4, then 10 after the message, 10 at B although B says 6, 8 at C because the
// interjection point ends the speed-up, and 3 at D.
TEST_F(Carrier, AfterASpeedUpTheCarrierKeepsSpeedTenUntilAnInterjectionPoint) {
  const std::vector<SpeedUpCase> cases = {
      {"bird_movement_1", "heli_wandering_pos", {1, 2, 4, 5}}, // one per point, one more at the interjection
      {"bird_movement_Boat", "boat_wandering_pos", {1, 2, 4, 5}}, // the boat shows its river's as well
  };
  for (const SpeedUpCase& c : cases) {
    reset_player_session();
    load({.points = {{"A", {0, 20, 40}, 4},
                     {"B", {0, 20, 80}, 6},
                     {"C", {0, 20, 120}, 8, false, false, /*interjection*/ true},
                     {"D", {0, 20, 160}, 3}},
          .carrier = c.carrier,
          .container_tag = c.container});
    step();
    EXPECT_EQ(Heard::count("env", "show_enemy"), c.show_enemy_after_each_point[0]) << c.carrier;
    // No frame is stepped between the message and the checks, so the new speed has to apply at
    // once and not at the next waypoint.
    rig().send_message("increase_speed");
    EXPECT_TRUE(carrier().increase_speed_bool);
    EXPECT_FLOAT_EQ(carrier().chasing_speed, 10);
    ASSERT_TRUE(fly_to_next_point()); // aiming at B: an ordinary point keeps the speed-up
    EXPECT_FLOAT_EQ(carrier().chasing_speed, 10) << c.carrier;
    EXPECT_EQ(Heard::count("env", "show_enemy"), c.show_enemy_after_each_point[1]) << c.carrier;
    ASSERT_TRUE(fly_to_next_point()); // aiming at C: the interjection point ends it
    EXPECT_FLOAT_EQ(carrier().chasing_speed, 8) << c.carrier;
    EXPECT_FALSE(carrier().increase_speed_bool);
    EXPECT_FALSE(carrier().slow_speed);
    EXPECT_EQ(Heard::count("env", "show_enemy"), c.show_enemy_after_each_point[2]) << c.carrier;
    ASSERT_TRUE(fly_to_next_point()); // aiming at D: its own speed again
    EXPECT_FLOAT_EQ(carrier().chasing_speed, 3) << c.carrier;
    EXPECT_EQ(Heard::count("env", "show_enemy"), c.show_enemy_after_each_point[3]) << c.carrier;
  }
}

// The counterpart of the speed-up case: with nothing to end, the interjection point sends only the
// one ordinary show_enemy and leaves slow_speed set, where ending a speed-up leaves it false.
TEST_F(Carrier, AnInterjectionPointWithoutASpeedUpOnlySetsItsSpeed) {
  load({.points = {{"A", {0, 20, 40}, 7, false, false, true}}});
  step();
  EXPECT_FLOAT_EQ(carrier().chasing_speed, 7);
  EXPECT_TRUE(carrier().slow_speed);
  EXPECT_EQ(Heard::count("env", "show_enemy"), 1);
}

// Two cases have no container and two hold the other variant's, which shows that neither carrier
// accepts a path under the wrong tag.
TEST_F(Carrier, WithoutItsWaypointContainerTheCarrierLogsAndStays) {
  struct Case {
    const char* carrier;
    const char* container_tag; // what the scene holds
    bool with_container;
  };
  for (const Case& c : {Case{"bird_movement_1", "heli_wandering_pos", false},
                        Case{"bird_movement_Boat", "boat_wandering_pos", false},
                        Case{"bird_movement_Boat", "heli_wandering_pos", true},
                        Case{"bird_movement_1", "boat_wandering_pos", true}}) {
    // A new capture per case, opened before loading, so the count covers this case alone. One line
    // after 60 frames shows that the search is not repeated each frame.
    engine::LogCapture log;
    load({.points = square(), .carrier = c.carrier, .container_tag = c.container_tag,
          .with_container = c.with_container});
    step(60);
    EXPECT_EQ(log.count("heli_wandering_pos Container Could not found"), 1) << c.carrier << " " << c.container_tag;
    EXPECT_EQ(where(), (Vec3{0, 20, 0}));
    EXPECT_FALSE(carrier().is_moving);
  }
}

// Here the container is found but has no children, so a different message is expected than for a
// missing container, and the carrier stays just as still.
TEST_F(Carrier, AnEmptyWaypointContainerIsLoggedAndTheCarrierStays) {
  engine::LogCapture log;
  load({.points = {}});
  step(60);
  EXPECT_EQ(log.count("holds no waypoints"), 1);
  EXPECT_EQ(where(), (Vec3{0, 20, 0}));
  EXPECT_FALSE(carrier().is_moving);
}

// Without the environment the container stands at the top level and is still found, so the route
// works. The waypoint's settings are not taken over: A's alarm and B's fail flag have no effect.
TEST_F(Carrier, WithoutTheEnvironmentItMovesOnKeepingItsSpeedAndFlags) {
  engine::LogCapture log;
  load({.points = {{"A", {0, 20, 40}, 3, true}, {"B", {0, 20, 80}, 4, false, true}}, .with_env = false});
  step();
  EXPECT_EQ(log.count("Bird_Movement_1 ::: Not able to get env"), 1);
  ASSERT_TRUE(fly_to_next_point());
  ASSERT_TRUE(fly_to_next_point());
  // The message is logged once per target taken: at the start and after each of the two arrivals.
  EXPECT_EQ(log.count("Bird_Movement_1 ::: Not able to get env"), 3);
  EXPECT_FLOAT_EQ(carrier().chasing_speed, 10); // never given a waypoint's speed
  EXPECT_FALSE(carrier().can_alert_local);
  EXPECT_FALSE(carrier().can_fail_level_local);
  EXPECT_EQ(Heard::count("soldier 0", "start_action"), 0);
  EXPECT_FALSE(manager().game_end_called);
}

// A missing speed_giver keeps the old speed but clears the flags. B therefore runs at A's 6, while
// A's alarm and fail flag must not fire a second time on arrival at B.
TEST_F(Carrier, AWaypointWithoutSpeedGiverKeepsTheSpeedAndCountsAsOrdinary) {
  engine::LogCapture log;
  Waypoint bare{"B", {0, 20, 80}};
  bare.has_speed_giver = false;
  load({.points = {{"A", {0, 20, 40}, 6, true, true}, bare, {"C", {0, 20, 120}, 9}}});
  step();
  ASSERT_TRUE(fly_to_next_point());
  EXPECT_EQ(log.count("waypoint B has no speed_giver"), 1);
  EXPECT_FLOAT_EQ(carrier().chasing_speed, 6);
  EXPECT_FALSE(carrier().can_alert_local);
  EXPECT_FALSE(carrier().can_fail_level_local);
  ASSERT_TRUE(fly_to_next_point());
  EXPECT_FLOAT_EQ(carrier().chasing_speed, 9);
  EXPECT_EQ(Heard::count("soldier 0", "start_action"), 1); // A's alarm only
}

// B is destroyed while the carrier still flies to A. Its slot stays in the list, so the index
// jumps from 1 to 3 and C keeps its number.
TEST_F(Carrier, AWaypointDestroyedDuringTheMatchIsPassedOver) {
  load({.points = square()});
  step();
  world->destroy(*world->find("env/path/B"));
  step();
  ASSERT_TRUE(fly_to_next_point());
  EXPECT_EQ(carrier().current_pt, 3);
  EXPECT_EQ(carrier().current_target, (Vec3{60, 20, 0}));
}

TEST_F(Carrier, TheStaticHoverLevelsTheRigAndNeverMovesIt) {
  CarrierScene s{.points = square(), .carrier = "heli_static_movement", .rig_at = {5, 30, -10}};
  load(s);
  // Tilted and turned before the first frame, so the identity rotation afterwards proves that the
  // hover levels it, heading included.
  rig().transform().set_euler_angles({10, 45, 0});
  step();
  EXPECT_EQ(rig().get_component<heli_static_movement>()->trans.get(), &rig());
  EXPECT_EQ(rig().transform().rotation(), engine::Quat::identity());
  // Ten seconds of game time with waypoints in the scene: the hover ignores them and sends the
  // environment no show_enemy.
  step(600);
  EXPECT_EQ(where(), (Vec3{5, 30, -10}));
  EXPECT_EQ(Heard::count("env", "show_enemy"), 0);
}

} // namespace
} // namespace player::testing
