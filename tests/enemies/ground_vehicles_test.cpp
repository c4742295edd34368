// Ground vehicles: the navigating humvee drives to its end point, stops short of it and lets its
// gun mount fire; its health and its one count; the car that drives its route there and back.

#include <optional>

#include "enemies/enemy_projectiles.h"
#include "enemies/enemy_weapon_controller.h"
#include "enemies/ground_vehicles.h"
#include "engine/models/models.h"
#include "vehicle_fixture.h"

namespace enemies::testing {
namespace {

// Drives ground vehicles through a scripted scene and checks where they stop, when their guns may
// fire and how they are destroyed. Each fixture resets the session and builds a scene with start
// and end groups or a route; its humvees are then copied from a template and, as a rule, told a
// spawn id, which picks the end point. From there the tests only step the world and send messages.
// Destruction is counted in a static session counter as soon as the message arrives, while the
// object itself is gone after the next step.
const std::vector<engine::Vec3> HUMVEE_STARTS{{-40, 0, 90}, {40, 0, 90}};
// The position in the list is the spawn id, so 0 and 1 are the valid ids and the tests look up the
// expected end point by the same number.
const std::vector<engine::Vec3> HUMVEE_ENDS{{-10, 0, 30}, {15, 0, 25}};

class NavHumvee : public ::testing::Test {
protected:
  // Order matters: the navigation mesh can be built only once the scene with its walkable field is
  // loaded, and the first step comes after that. The field must cover all the start and end
  // points. Its text ends in a comma because further scene objects follow it.
  void SetUp() override {
    reset_vehicle_session();
    register_vehicle_types();
    world.add_system(navigation);
    VehicleScene scene;
    scene.groups = {{"humvee_spawn_pos", HUMVEE_STARTS}, {"humvee_end_pos", HUMVEE_ENDS}};
    scene.extra = R"({"name": "field", "components": [{"type": "NavWalkable", "size": [240, 0, 240]}]},)";
    ASSERT_TRUE(world.load_scene_text("ground", vehicle_scene_json(scene)));
    ASSERT_TRUE(navigation.build());
    world.step(FRAME);
  }
  /// The navigating humvee, copied at a start point and told its spawn id as the spawner does.
  engine::GameObject& spawn(int start, int spawn_id, const char* name = "enemy_humvee_nav") {
    engine::GameObject* humvee =
        world.instantiate(world.load_template(name), HUMVEE_STARTS[start], engine::Quat::identity());
    EXPECT_NE(humvee, nullptr);
    // The id is sent before the first step, so the humvee already knows its end point when its
    // first frame runs.
    humvee->send_message("set_spawn_id", spawn_id);
    humvee->get_component<humvee_controller>()->weapon.get()->add_component<Heard>();
    world.step(FRAME);
    return *humvee;
  }

  engine::World world{4};
  engine::NavigationSystem navigation{world};
};

// Each humvee starts at the other id's start point, which shows that the id, not the nearest
// point, decides where it goes. The longest way is about 85 units, some 12 s at the lowest speed
// of 7, well inside the 40 s allowed.
TEST_F(NavHumvee, DrivesToTheEndPointOfItsSpawnIdStopsShortOfItAndOpensFire) {
  for (int id : {0, 1}) {
    Heard::clear();
    engine::GameObject& humvee = spawn(1 - id, id);
    auto* c = humvee.get_component<humvee_controller>();
    EXPECT_GE(c->stopping_distance, 5.0f);
    EXPECT_LE(c->stopping_distance, 14.0f);
    const float speed = humvee.get_component<engine::NavAgent>()->speed;
    EXPECT_GE(speed, 7.0f);
    EXPECT_LE(speed, 9.0f);
    EXPECT_EQ(Heard::count("gun", "start_firing"), 0);
    ASSERT_TRUE(run_until(world, 40, [&] { return !c->is_moving; })) << id;
    const float left = engine::distance(humvee.transform().position(), HUMVEE_ENDS[id]);
    EXPECT_LE(left, c->stopping_distance) << id;
    EXPECT_GT(left, c->stopping_distance - 1.0f) << id; // it stopped as soon as it came that close
    EXPECT_EQ(Heard::count("gun", "start_firing"), 1) << id;
    const engine::Vec3 parked = humvee.transform().position();
    run_for(world, 2);
    EXPECT_LT(engine::distance(humvee.transform().position(), parked), 0.5f);
    EXPECT_EQ(Heard::count("gun", "start_firing"), 1);
    // The step removes the humvee before the next one is spawned.
    world.destroy(humvee);
    world.step(FRAME);
  }
}

TEST_F(NavHumvee, TheMatchsHumveeTakesThePlayersHitsAsItsOwnDamageUntilItsArmourIsGone) {
  engine::GameObject& humvee = spawn(0, 0, "enemy_humvee_nav_field");
  engine::ObjectRef ref = &humvee;
  auto* c = humvee.get_component<humvee_controller>();
  EXPECT_EQ(c->total_health, 1500);
  humvee.send_message("damage_is", 1499.6f); // a round to the nearest point
  world.step(FRAME);
  EXPECT_EQ(c->total_health, 0);
  ASSERT_NE(ref.get(), nullptr); // at exactly 0 it still drives
  humvee.send_message("damage_is", 10000.0f); // an air strike
  EXPECT_EQ(session::GameManager::humvee_destroyed, 1);
  world.step(FRAME);
  EXPECT_EQ(ref.get(), nullptr);
}

// Only ids 0 and 1 have an end point here. For 5 the humvee replaces its `my_pos_id` with a drawn
// one.
TEST_F(NavHumvee, ASpawnIdBeyondTheEndGroupDrawsOneOfItsPoints) {
  engine::GameObject& humvee = spawn(0, 5);
  const int drawn = humvee.get_component<humvee_controller>()->my_pos_id;
  EXPECT_TRUE(drawn == 0 || drawn == 1);
}

// The 10000 has no effect because it comes as `damage_is`; 100 sent as `damage` uses up the health
// exactly. The next point destroys it, and the hit and explosion that follow in the same frame
// must not count again.
TEST_F(NavHumvee, IgnoresThePlayersDamageMessageAndDiesOnlyByItsOwnOrByExplosion) {
  engine::GameObject& humvee = spawn(0, 0);
  engine::ObjectRef ref = &humvee;
  humvee.send_message("damage_is", 10000);
  world.step(FRAME);
  ASSERT_NE(ref.get(), nullptr);
  humvee.send_message("damage", 100);
  world.step(FRAME);
  ASSERT_NE(ref.get(), nullptr); // at exactly 0 it still drives
  EXPECT_EQ(humvee.get_component<humvee_controller>()->total_health, 0);
  humvee.send_message("damage", 1);
  humvee.send_message("damage", 50);
  humvee.send_message("explode");
  EXPECT_EQ(session::GameManager::humvee_destroyed, 1);
  world.step(FRAME);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_NE(world.find("humvee_wreck"), nullptr);
  EXPECT_NE(world.find("fx_explosion"), nullptr);
}

// Unlike destruction by damage, `explode` brings no explosion effect, but the wreck still appears.
// The second message arrives before the object is removed.
TEST_F(NavHumvee, ALauncherProjectileLeavesOnlyTheWreckAndCountsOnce) {
  engine::GameObject& humvee = spawn(0, 0);
  humvee.send_message("explode");
  humvee.send_message("explode");
  world.step(FRAME);
  EXPECT_EQ(session::GameManager::humvee_destroyed, 1);
  EXPECT_NE(world.find("humvee_wreck"), nullptr);
  EXPECT_EQ(world.find("fx_explosion"), nullptr);
}

// --- the car --------------------------------------------------------------------------------------

class Car : public ::testing::Test {
protected:
  // The scene is loaded but not stepped, so a test sees the car from its very first frame. The
  // route points are ten units apart, and the first is ten units from the car.
  void SetUp() override {
    reset_vehicle_session();
    register_vehicle_types();
    VehicleScene scene;
    scene.extra = R"({"name": "route", "children": [{"name": "A", "position": [0, 0, 10]},
                       {"name": "B", "position": [10, 0, 10]}, {"name": "C", "position": [10, 0, 20]}]},
                     {"name": "car", "template": "enemy_car", "position": [0, 0, 0],
                      "set": {"moving_car_script": {"position": ["route/A", "route/B", "route/C"]}}},)";
    ASSERT_TRUE(world.load_scene_text("car", vehicle_scene_json(scene)));
  }
  engine::World world{6};
};

// A stop lasts many frames, so a point is noted only in the frame where waiting begins. At either
// end the car turns round and reaches the same point again, hence C twice and A twice. Eight stops
// cover the way there, the way back and the start of the next lap.
TEST_F(Car, DrivesItsRouteToTheEndAndBackReachingEachEndTwice) {
  auto* steer = world.find("car")->get_component<moving_car_script>();
  std::vector<std::string> reached;
  bool waiting = false;
  for (int i = 0; i < 60 * 60 && reached.size() < 8; ++i) {
    world.step(FRAME);
    if (steer->stop_for_seconds && !waiting) reached.push_back(steer->target_transform.get()->name());
    waiting = steer->stop_for_seconds;
  }
  EXPECT_EQ(reached, (std::vector<std::string>{"A", "B", "C", "C", "B", "A", "A", "B"}));
}

TEST_F(Car, ItsWheelsSpinAsItDrives) {
  engine::GameObject* wheel = world.find("car")->get_component<engine::Model>()->node("wheel.FL");
  ASSERT_NE(wheel, nullptr);
  world.step(FRAME);
  const engine::Quat before = wheel->transform().local_rotation();
  world.step(FRAME);
  world.step(FRAME);
  EXPECT_GT(engine::angle_between(before, wheel->transform().local_rotation()), 5.0f);
}

} // namespace
} // namespace enemies::testing

namespace enemies::testing {
namespace {

// --- the straight-driving humvee ------------------------------------------------------------------

class StraightHumvee : public ::testing::Test {
protected:
  void SetUp() override {
    reset_vehicle_session();
    register_vehicle_types();
    VehicleScene scene;
    scene.player_at = {0, 20, -150}; // out of the gun mount's own range
    scene.groups = {{"humvee_spawn_pos", HUMVEE_STARTS}, {"humvee_end_pos", HUMVEE_ENDS}};
    ASSERT_TRUE(world.load_scene_text("ground", vehicle_scene_json(scene)));
    world.step(FRAME);
  }
  // Without an id no message is sent at all, which is a different case from an id out of range.
  engine::GameObject& spawn(int start, std::optional<int> spawn_id) {
    engine::GameObject* humvee =
        world.instantiate(world.load_template("enemy_humvee"), HUMVEE_STARTS[start], engine::Quat::identity());
    EXPECT_NE(humvee, nullptr);
    if (spawn_id) humvee->send_message("set_spawn_id", *spawn_id);
    world.step(FRAME);
    return *humvee;
  }
  static enemy_weapon_controller& gun(engine::GameObject& humvee) {
    return *humvee.get_component<Humvee_Mover>()->weapon.get()->get_component<enemy_weapon_controller>();
  }
  // Counts the bullets alive at this moment, not the number fired so far.
  size_t bullets() const { return world.find_objects_of_type<enemy_bullet_mover>().size(); }

  engine::World world{12};
};

// The way is about 85 units, so at speed 4 it takes some 21 s. The time limit only keeps the loop
// from running on; the check after it tells a parked humvee from one that ran out of time.
TEST_F(StraightHumvee, DrivesStraightToItsEndPointWithItsGunSilentThenParksWheelsStillAndFires) {
  engine::GameObject& humvee = spawn(0, 1);
  auto* mover = humvee.get_component<Humvee_Mover>();
  EXPECT_EQ(mover->speed, 4);
  EXPECT_EQ(mover->total_health, 2000);
  ASSERT_EQ(mover->tires.size(), 4u);
  // The player comes within the mount's own range half-way: still it may not fire while driving.
  world.find("Player")->transform().set_position({0, 20, 40});
  while (mover->canProceed && world.time().time < 60) {
    world.step(FRAME);
    if (!mover->canProceed) break; // parked in this frame, and free to fire in it
    ASSERT_EQ(bullets(), 0u) << "fired on the move";
    for (const auto& tire : mover->tires) ASSERT_TRUE(tire->enabled());
  }
  ASSERT_FALSE(mover->canProceed);
  EXPECT_LT(engine::distance(humvee.transform().position(), HUMVEE_ENDS[1]), mover->distance_check);
  EXPECT_TRUE(gun(humvee).can_fire);
  for (const auto& tire : mover->tires) EXPECT_FALSE(tire->enabled());
  run_for(world, 1);
  EXPECT_GT(bullets(), 0u);
}

// An exact comparison of positions is enough, since a humvee without a goal is not moved at all.
TEST_F(StraightHumvee, WithoutASpawnIdItHasNowhereToGoAndStays) {
  engine::GameObject& humvee = spawn(0, std::nullopt);
  run_for(world, 3);
  EXPECT_EQ(humvee.transform().position(), HUMVEE_STARTS[0]);
}

// The two runs bracket the five seconds: after 4.9 s it is still parked and may fire, after 5.1 s
// it drives and may not. `AssignPosition` turns the goal from the end point to the start point.
TEST_F(StraightHumvee, SentBackItWaitsFiveSecondsFiringThenDrivesToItsStartWithTheGunSilent) {
  engine::GameObject& humvee = spawn(0, 0);
  auto* mover = humvee.get_component<Humvee_Mover>();
  ASSERT_TRUE(run_until(world, 60, [&] { return !mover->canProceed; }));
  humvee.send_message("AssignPosition");
  run_for(world, 4.9f);
  EXPECT_FALSE(mover->canProceed);
  EXPECT_TRUE(gun(humvee).can_fire);
  run_for(world, 0.2f);
  EXPECT_TRUE(mover->canProceed);
  EXPECT_FALSE(gun(humvee).can_fire);
  ASSERT_TRUE(run_until(world, 60, [&] { return !mover->canProceed; }));
  EXPECT_LT(engine::distance(humvee.transform().position(), HUMVEE_STARTS[0]), mover->distance_check);
}

// 1500 and 500 bring the health to exactly 0, which neither destroys nor counts. The next point
// does, and the larger hit and the explosion sent in the same frame add no second count or sound.
TEST_F(StraightHumvee, HasTwoThousandHealthSurvivesAtZeroAndIsCountedOnceWhateverHitsItAfter) {
  engine::GameObject& humvee = spawn(0, 0);
  engine::ObjectRef ref = &humvee;
  humvee.send_message("damage_is", 1500);
  humvee.send_message("damage_is", 500);
  world.step(FRAME);
  ASSERT_NE(ref.get(), nullptr);
  EXPECT_EQ(humvee.get_component<Humvee_Mover>()->total_health, 0);
  EXPECT_EQ(session::GameManager::humvee_destroyed, 0);
  humvee.send_message("damage_is", 1);
  humvee.send_message("damage_is", 10000);
  humvee.send_message("explode");
  EXPECT_EQ(session::GameManager::humvee_destroyed, 1);
  EXPECT_EQ(Heard::count("voice", "barrel_shot_sound"), 1);
  world.step(FRAME);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_NE(world.find("humvee_wreck"), nullptr);
  EXPECT_NE(world.find("fx_explosion"), nullptr);
}

// The first wreck is removed before the second humvee comes, so finding none at the end proves
// that `explode` left none. The counter is not reset in between and therefore ends at 2.
TEST_F(StraightHumvee, AnAirStrikeDestroysItAndALauncherProjectileRemovesItWithoutAWreck) {
  engine::GameObject& struck = spawn(0, 0);
  struck.send_message("damage_is", 10000);
  world.step(FRAME);
  EXPECT_EQ(session::GameManager::humvee_destroyed, 1);
  ASSERT_NE(world.find("humvee_wreck"), nullptr);
  world.destroy(*world.find("humvee_wreck"));
  world.step(FRAME);
  engine::GameObject& hit = spawn(1, 1);
  hit.send_message("explode");
  world.step(FRAME);
  EXPECT_EQ(session::GameManager::humvee_destroyed, 2);
  EXPECT_EQ(world.find("humvee_wreck"), nullptr);
  EXPECT_EQ(world.find("enemy_humvee"), nullptr);
}

} // namespace
} // namespace enemies::testing
