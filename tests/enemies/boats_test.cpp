// Boats (the spawner's tank kind): the drive to the destination, the soldiers set down there, the
// turret's shots at random intervals, the health and the one count; and the paratrooper who drops
// his parachute after four seconds and attacks where he stands.

#include <algorithm>

#include "enemies/boats.h"
#include "enemies/enemy_attacking.h"
#include "enemies/enemy_projectiles.h"
#include "vehicle_fixture.h"

namespace enemies::testing {
namespace {

const engine::Vec3 BOAT_START{0, 0, 120};
const engine::Vec3 DESTINATION{6, 0, 80};

class Boat : public ::testing::Test {
protected:
  // The order matters: leftovers of earlier tests are cleared first, and the types are registered
  // before the scene text that names them is loaded.
  void SetUp() override {
    reset_vehicle_session();
    register_vehicle_types();
    VehicleScene scene;
    // The group's single point becomes the object that the tests find as tank_end_pos/p0.
    scene.groups = {{"tank_end_pos", {DESTINATION}}};
    ASSERT_TRUE(world.load_scene_text("river", vehicle_scene_json(scene)));
    world.step(FRAME);
  }
  /// The real boat, copied and sent off as the spawner does.
  engine::GameObject& launch() {
    engine::GameObject* boat = world.instantiate(world.load_template("enemy_boat"), BOAT_START, engine::Quat::identity());
    EXPECT_NE(boat, nullptr);
    // Sent before the boat's first frame, so it has a destination from its first step on.
    boat->send_message("SetDestination", world.find("tank_end_pos/p0"));
    world.step(FRAME);
    return *boat;
  }
  engine::GameObject& launch_and_arrive() {
    engine::GameObject& boat = launch();
    auto* mover = boat.get_component<BoatMovement>();
    EXPECT_TRUE(run_until(world, 60, [&] { return !mover->move; }));
    return boat;
  }
  /// Shot times (game seconds) and targets over `seconds`.
  std::vector<std::pair<double, engine::Vec3>> shots(engine::GameObject& boat, float seconds) {
    // Watches bullet_count once a frame and records a shot whenever it has changed. Shots fired
    // before the call are left out, because counting starts from the present value.
    auto* turret = boat.get_component<enemy_boat_attacking>();
    std::vector<std::pair<double, engine::Vec3>> out;
    int seen = turret->bullet_count;
    for (int i = 0; i < static_cast<int>(seconds / FRAME); ++i) {
      world.step(FRAME);
      if (turret->bullet_count == seen) continue;
      seen = turret->bullet_count;
      engine::Vec3 target;
      // The bullet just fired is the one still exactly at the muzzle; earlier ones have flown on.
      // If none is there, the target stays a default vector.
      for (enemy_bullet_mover* b : world.find_objects_of_type<enemy_bullet_mover>())
        if (b->transform().position() == turret->bullet_fire_pos.get()->transform().position()) target = b->target;
      out.emplace_back(world.time().time, target);
    }
    return out;
  }

  engine::World world{17};
  // Declared after the world it is built on, so it is also destroyed before it.
  engine::PhysicsWorld physics{world};
};

TEST_F(Boat, DrivesToItsDestinationWithoutFiringAndSetsDownItsThreeSoldiersThere) {
  engine::GameObject& boat = launch();
  auto* mover = boat.get_component<BoatMovement>();
  auto* turret = boat.get_component<enemy_boat_attacking>();
  EXPECT_TRUE(mover->move);
  // Collected while the boat still carries them, since on arrival they stop being its children.
  std::vector<engine::ObjectRef> riders;
  for (engine::GameObject* child : boat.children())
    if (child->compare_tag("enemy_soldier")) riders.push_back(child);
  ASSERT_EQ(riders.size(), 3u);
  while (mover->move && world.time().time < 60) {
    world.step(FRAME);
    // The turret may already be enabled in the arrival frame, so the checks below hold only for
    // frames that end with the boat still driving.
    if (!mover->move) break; // arrived in this frame
    ASSERT_FALSE(turret->enabled());
    ASSERT_EQ(turret->bullet_count, 0);
  }
  ASSERT_FALSE(mover->move);
  EXPECT_LT(engine::distance(boat.transform().position(), DESTINATION), BoatMovement::ARRIVAL_DISTANCE);
  EXPECT_TRUE(turret->enabled());
  std::vector<int> spawn_ids;
  for (const engine::ObjectRef& ref : riders) {
    engine::GameObject* soldier = ref.get();
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->parent(), nullptr) << soldier->name(); // set down: no longer carried
    EXPECT_LT(engine::distance(soldier->transform().position(), boat.transform().position()), 4.0f);
    auto* attack = soldier->get_component<enemy_attacking_1>();
    ASSERT_NE(attack, nullptr);
    EXPECT_TRUE(attack->enabled()) << soldier->name();
    spawn_ids.push_back(attack->my_spawn_id_is);
  }
  // The order in which the riders got their ids does not matter, only that they are 0, 1 and 2
  // without a repeat.
  std::sort(spawn_ids.begin(), spawn_ids.end());
  EXPECT_EQ(spawn_ids, (std::vector<int>{0, 1, 2}));
  // The boat drives on no more, and leaves its soldiers where it set them down.
  const engine::Vec3 first = riders[0].get()->transform().position();
  // A soldier still attached would be carried these 10 units along with the boat.
  boat.transform().set_position(boat.transform().position() + engine::Vec3{0, 0, 10});
  EXPECT_EQ(riders[0].get()->transform().position(), first);
}

TEST_F(Boat, ItsTurretFiresAtRandomIntervalsOfOneToFiveSecondsAndEveryFifthShotAtThePlayer) {
  engine::GameObject& boat = launch_and_arrive();
  const auto fired = shots(boat, 80);
  // With gaps of at most 5 seconds, 80 seconds hold about 16 shots or more; 14 leaves some slack
  // at both ends.
  ASSERT_GE(fired.size(), 14u);
  std::vector<double> gaps;
  for (size_t i = 1; i < fired.size(); ++i) gaps.push_back(fired[i].first - fired[i - 1].first);
  for (double gap : gaps) {
    // Shots are noticed only at frame ends, so a measured gap can differ from the drawn interval
    // by a frame or so.
    EXPECT_GE(gap, 1.0 - FRAME);
    EXPECT_LE(gap, 5.0 + 2 * FRAME);
  }
  // A spread of over a second rules out a turret that fires at a fixed interval within the limits.
  EXPECT_GT(*std::max_element(gaps.begin(), gaps.end()) - *std::min_element(gaps.begin(), gaps.end()), 1.0);
  const engine::Vec3 player = world.find("Player")->transform().position();
  const engine::Vec3 eye = world.find("Main Camera")->transform().position();
  // The running number of the first recorded shot, as the turret may have fired before recording
  // began. With a final count of 20 and 18 recorded it is 3, so fired[2] is the fifth shot and
  // must go to the player.
  const int first = boat.get_component<enemy_boat_attacking>()->bullet_count - static_cast<int>(fired.size()) + 1;
  for (size_t i = 0; i < fired.size(); ++i) {
    const engine::Vec3 aim = fired[i].second;
    if ((first + static_cast<int>(i)) % 5 == 0) {
      EXPECT_EQ(aim, player) << i;
    } else {
      EXPECT_GE(aim.x - eye.x, -2.0f) << i;
      EXPECT_LE(aim.x - eye.x, 1.0f) << i;
      EXPECT_GE(aim.y - eye.y, -1.5f) << i;
      EXPECT_LE(aim.y - eye.y, 0.5f) << i;
      // The scatter is in x and y only, and its ranges are lopsided: further to -x than to +x, and
      // further down than up.
      EXPECT_EQ(aim.z, eye.z) << i;
    }
  }
  // Compared with the turret's full count, not with the recorded shots, because the sound is also
  // heard for shots before recording.
  EXPECT_EQ(Heard::count("voice", "play_rocket_sound"), boat.get_component<enemy_boat_attacking>()->bullet_count);
}

TEST_F(Boat, ItsTurretTurnsToThePlayer) {
  engine::GameObject& boat = launch_and_arrive();
  run_for(world, 2);
  engine::Transform& turret = boat.get_component<enemy_boat_attacking>()->Tank_Turret.get()->transform();
  const engine::Vec3 to = (world.find("Player")->transform().position() - turret.position()).normalized();
  // A dot product of 0.99 allows the turret about 8 degrees of error.
  EXPECT_GT(engine::dot(to, turret.forward()), 0.99f);
}

TEST_F(Boat, NoShotLeavesWhileTheGoldenBulletFliesAndTheTurretStillRearms) {
  engine::GameObject& boat = launch_and_arrive();
  common::match_state::is_golden_bullet = true;
  // Longer than two of the longest intervals, so a turret that ignored the flag would have fired
  // by now.
  run_for(world, 12);
  auto* turret = boat.get_component<enemy_boat_attacking>();
  EXPECT_EQ(turret->bullet_count, 0);
  EXPECT_TRUE(world.find_objects_of_type<enemy_bullet_mover>().empty());
  common::match_state::is_golden_bullet = false;
  // The longest interval is 5 seconds, so 6 are enough if the turret kept rearming while it was
  // held back.
  ASSERT_TRUE(run_until(world, 6, [&] { return turret->bullet_count > 0; }));
}

TEST_F(Boat, HasTwoThousandHealthGoesDownAtZeroAndIsCountedOnce) {
  engine::GameObject& boat = launch();
  engine::ObjectRef ref = &boat;
  EXPECT_FLOAT_EQ(boat.get_component<BoatHealth>()->health, 2000);
  // Leaves 0.5 of 2000, which shows that fractions of damage count and that the boat lives on any
  // health above zero.
  boat.send_message("damage_is", 1999.5f);
  world.step(FRAME);
  ASSERT_NE(ref.get(), nullptr);
  boat.send_message("damage_is", 0.5f); // exactly nothing left
  // Arrives in the same frame, before the destroyed boat is gone, and must not count it a second
  // time.
  boat.send_message("damage_is", 10000);
  EXPECT_EQ(session::GameManager::tank_destroyed, 1);
  EXPECT_EQ(Heard::count("voice", "barrel_shot_sound"), 1);
  world.step(FRAME);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_NE(world.find("boat_wreck"), nullptr);
  EXPECT_NE(world.find("fx_explosion"), nullptr);
  EXPECT_EQ(session::GameManager::tank_destroyed, 1);
}

TEST_F(Boat, TheTankIsTheSameVehicleOnLand) {
  engine::GameObject* tank = world.instantiate(world.load_template("enemy_tank"), BOAT_START, engine::Quat::identity());
  ASSERT_NE(tank, nullptr);
  tank->send_message("SetDestination", world.find("tank_end_pos/p0"));
  // The tank template carries the boat's own movement and attack components, so a change to either
  // class alters both vehicles.
  auto* mover = tank->get_component<BoatMovement>();
  ASSERT_TRUE(run_until(world, 60, [&] { return !mover->move; }));
  auto* turret = tank->get_component<enemy_boat_attacking>();
  EXPECT_TRUE(turret->enabled());
  ASSERT_TRUE(run_until(world, 6, [&] { return turret->bullet_count > 0; }));
  tank->send_message("damage_is", 2000);
  EXPECT_EQ(session::GameManager::tank_destroyed, 1);
}

// --- the paratrooper --------------------------------------------------------------------------------

TEST_F(Boat, AParatrooperFallsUnderItsCanopyForFourSecondsThenDropsItAndAttacksWhereItStands) {
  // Taken before the copy is made, so the four seconds are measured from the spawn itself.
  const double spawned_at = world.time().time;
  engine::GameObject* para =
      world.instantiate(world.load_template("paratrooper"), {10, 40, 60}, engine::Quat::identity());
  ASSERT_NE(para, nullptr);
  auto* attack = para->get_component<enemy_attacking_tower>();
  ASSERT_NE(attack, nullptr);
  engine::GameObject* canopy = para->transform().find("parachute");
  ASSERT_NE(canopy, nullptr);
  run_for(world, 1);
  EXPECT_LT(para->transform().position().y, 39.0f); // falling
  EXPECT_FALSE(para->get_component<engine::Rigidbody>()->is_kinematic);
  EXPECT_FALSE(attack->enabled());
  EXPECT_TRUE(canopy->active_self());
  // Now 3.9 seconds after the spawn, just short of the drop; the next wait allows until 4.1.
  run_for(world, 2.9f);
  EXPECT_FALSE(attack->enabled());
  ASSERT_TRUE(run_until(world, 0.2f, [&] { return attack->enabled(); }));
  EXPECT_FALSE(canopy->active_self());
  EXPECT_NEAR(world.time().time - spawned_at, 4.0, 0.05);
  // Where it stands: it goes nowhere across the ground.
  const engine::Vec3 there = para->transform().position();
  run_for(world, 3);
  // Height is left out, as only movement across the ground is ruled out here.
  EXPECT_NEAR(para->transform().position().x, there.x, 0.05f);
  EXPECT_NEAR(para->transform().position().z, there.z, 0.05f);
}

} // namespace
} // namespace enemies::testing
