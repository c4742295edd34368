// The attack helicopter on its hover point, its gun mount, its health and its one count at
// destruction; the three small helicopter movers and the force-driven flight model.

#include <cmath>

#include "enemies/heli_controller.h"
#include "enemies/enemy_projectiles.h"
#include "enemies/enemy_weapon_controller.h"
#include "enemies/heli_mov.h"
#include "engine/log.h"
#include "engine/models/models.h"
#include "player/bird_movement.h"
#include "session/game_starter.h"
#include "vehicle_fixture.h"

namespace enemies::testing {
namespace {

// Flies helicopters through stepped scenes and checks their flight, aim, fire and destruction. For
// the attack helicopter, `spawn` copies the real template and sends a spawn id, which picks the
// hover point; it flies there, turns to the player and only then tells its gun mount to fire.
// Damage arrives as messages, and a static session counter records each loss. The smaller movers
// and the flight model use a second fixture in which each test loads its own scene, with a physics
// world only where forces matter.
const std::vector<engine::Vec3> HOVER_POINTS{{0, 20, 60}, {-20, 22, 70}, {20, 24, 65}};

// Returns the cosine of the angle between the nose and the line to the target: 1 is dead on, 0 is
// side on. A bound of cos(2 degrees), about 0.9994, therefore asks for an aim within two degrees.
float facing_cosine(const engine::GameObject& heli, const engine::GameObject& target) {
  const engine::Vec3 to = (target.transform().position() - heli.transform().position()).normalized();
  return engine::dot(to, heli.transform().forward());
}

class Helicopter : public ::testing::Test {
protected:
  void SetUp() override {
    reset_vehicle_session();
    register_vehicle_types();
    VehicleScene scene;
    scene.groups = {{"heli_dest_pos", HOVER_POINTS}};
    ASSERT_TRUE(world.load_scene_text("heli", vehicle_scene_json(scene)));
    world.step(FRAME);
  }

  /// The real helicopter template, copied as the spawner does: no rotation, then its spawn id.
  engine::GameObject& spawn(int spawn_id, engine::Vec3 at = {0, 30, 200}) {
    engine::GameObject* heli = world.instantiate(world.load_template("enemy_heli"), at, engine::Quat::identity());
    EXPECT_NE(heli, nullptr);
    // The id has to arrive before the first frame, as with the spawner. The recorder is added to
    // the weapon before that step too, so no firing order is missed.
    heli->send_message("my_spawn_id", spawn_id);
    heli->get_component<heli_controller>()->weapon.get()->add_component<Heard>();
    world.step(FRAME); // its first frame
    return *heli;
  }
  heli_controller& controller(engine::GameObject& heli) { return *heli.get_component<heli_controller>(); }

  engine::World world{3};
  engine::PhysicsWorld physics{world};
};

// Three more seconds after arrival give it time to turn; the distance is then checked again,
// because turning must not carry it off its point.
TEST_F(Helicopter, FliesToTheHoverPointOfItsSpawnIdAndTurnsToFaceThePlayer) {
  engine::GameObject& heli = spawn(1);
  heli_controller& c = controller(heli);
  ASSERT_TRUE(run_until(world, 30, [&] { return !c.flying; }));
  EXPECT_LT(engine::distance(heli.transform().position(), HOVER_POINTS[1]), heli_controller::ARRIVAL_DISTANCE);
  run_for(world, 3);
  EXPECT_GT(facing_cosine(heli, *world.find("Player")), std::cos(2 * engine::DEG_TO_RAD));
  // It stays on its point once there.
  EXPECT_LT(engine::distance(heli.transform().position(), HOVER_POINTS[1]), heli_controller::ARRIVAL_DISTANCE);
}

TEST_F(Helicopter, KeepsItsNoseOnThePlayerAsThePlayerMoves) {
  engine::GameObject& heli = spawn(0);
  ASSERT_TRUE(run_until(world, 30, [&] { return !controller(heli).flying; }));
  run_for(world, 2);
  engine::GameObject& player = *world.find("Player");
  player.transform().set_position({40, 20, 10});
  run_for(world, 3);
  EXPECT_GT(facing_cosine(heli, player), std::cos(2 * engine::DEG_TO_RAD));
}

// The check runs after every step, so it also covers the frame in which the flight ends: the order
// to fire must come later, when the nose is within the facing angle. After three more seconds the
// count is still 1, so the order is not repeated.
TEST_F(Helicopter, TellsItsGunMountToFireOnceItHoversFacingThePlayerAndNeverBefore) {
  engine::GameObject& heli = spawn(2);
  heli_controller& c = controller(heli);
  while (c.flying && world.time().time < 30) {
    world.step(FRAME);
    ASSERT_EQ(Heard::count("gun", "start_firing"), 0) << "told to fire in flight";
  }
  ASSERT_FALSE(c.flying);
  ASSERT_TRUE(run_until(world, 5, [] { return Heard::count("gun", "start_firing") > 0; }));
  EXPECT_GT(facing_cosine(heli, *world.find("Player")), std::cos(heli_controller::FACING_ANGLE * engine::DEG_TO_RAD));
  run_for(world, 3);
  EXPECT_EQ(Heard::count("gun", "start_firing"), 1);
}

// With three hover points the valid ids are 0 to 2, so 3, -1 and 7 each force a draw. The target
// must be the point of the drawn number, not just any point of the group.
TEST_F(Helicopter, ASpawnIdBeyondTheHoverGroupDrawsOneOfItsPoints) {
  for (int id : {3, -1, 7}) {
    engine::GameObject& heli = spawn(id);
    world.step(FRAME);
    const int drawn = controller(heli).my_pos_id;
    EXPECT_GE(drawn, 0) << id;
    EXPECT_LT(drawn, 3) << id;
    EXPECT_EQ(controller(heli).temp_target.get(), world.find("heli_dest_pos/p" + std::to_string(drawn)));
  }
}

struct Hits {
  // Sent in order within a single frame.
  std::vector<int> damage;
  int health_left; // after the hits, when it survives
  bool destroyed;
};

// Health has to fall below 0: after 2000 the helicopter is at exactly 0 and flies on, and one more
// point destroys it. The counter is set back for each case, and a survivor is removed so that the
// next case starts without it.
TEST_F(Helicopter, HasTwoThousandHealthAndSurvivesAtExactlyZero) {
  const std::vector<Hits> cases{
      {{2000}, 0, false},
      {{1999, 1}, 0, false},
      {{2000, 1}, 0, true},
      {{2001}, 0, true},
      {{10000}, 0, true}, // an air strike
      {{500, 500}, 1000, false},
  };
  for (const Hits& h : cases) {
    session::GameManager::heli_destroyed = 0;
    engine::GameObject& heli = spawn(0);
    world.step(FRAME);
    EXPECT_EQ(controller(heli).total_health, 2000);
    // The reference follows the object's life and turns null on removal, when `heli` itself may no
    // longer be used.
    engine::ObjectRef ref = &heli;
    for (int d : h.damage) heli.send_message("damage_is", d);
    world.step(FRAME);
    EXPECT_EQ(ref.get() == nullptr, h.destroyed) << h.damage.front();
    EXPECT_EQ(session::GameManager::heli_destroyed, h.destroyed ? 1 : 0) << h.damage.front();
    if (engine::GameObject* alive = ref.get()) {
      EXPECT_EQ(controller(*alive).total_health, h.health_left);
      world.destroy(*alive);
      world.step(FRAME);
    }
  }
}

// All four messages arrive before the helicopter is removed by the next step, so it must remember
// that it has already been counted.
TEST_F(Helicopter, IsCountedOnceWhateverHitsItAfterItsDestruction) {
  engine::GameObject& heli = spawn(0);
  world.step(FRAME);
  heli.send_message("damage_is", 10000);
  heli.send_message("damage_is", 10000);
  heli.send_message("explode");
  heli.send_message("damage_is", 50);
  EXPECT_EQ(session::GameManager::heli_destroyed, 1);
  world.step(FRAME);
  EXPECT_EQ(session::GameManager::heli_destroyed, 1);
  EXPECT_EQ(world.find("enemy_heli"), nullptr);
}

TEST_F(Helicopter, GoingDownByDamageLeavesItsWreckAndExplosionAndSoundsTheBlast) {
  engine::GameObject& heli = spawn(0, {5, 25, 40});
  const engine::Vec3 there = heli.transform().position();
  heli.send_message("damage_is", 2001);
  // The wreck exists as soon as the message returns, while the helicopter is still there, and it
  // takes over the position. The effects are looked up only after a step.
  engine::GameObject* wreck = world.find("heli_wreck");
  ASSERT_NE(wreck, nullptr);
  EXPECT_EQ(wreck->transform().position(), there);
  world.step(FRAME);
  EXPECT_NE(world.find("fx_explosion"), nullptr);
  EXPECT_NE(wreck->transform().find("fire"), nullptr);
  EXPECT_NE(wreck->transform().find("smoke"), nullptr);
  EXPECT_EQ(Heard::count("voice", "barrel_shot_sound"), 1);
  // The wreck falls to the ground and burns there.
  run_for(world, 6);
  EXPECT_LT(wreck->transform().position().y, 3.0f);
  EXPECT_NE(world.find("fx_explosion/smoke_column"), nullptr); // the smoke column lingers
  // Together with the six seconds above this makes fifteen, by which time the whole effect has
  // removed itself, smoke column included.
  run_for(world, 9);
  EXPECT_EQ(world.find("fx_explosion"), nullptr);
}

// In contrast to destruction by damage, neither wreck nor explosion effect appears, yet the loss
// is counted all the same.
TEST_F(Helicopter, ALauncherProjectileRemovesItAtOnceWithoutAWreck) {
  engine::GameObject& heli = spawn(0);
  world.step(FRAME);
  heli.send_message("explode");
  world.step(FRAME);
  EXPECT_EQ(world.find("enemy_heli"), nullptr);
  EXPECT_EQ(world.find("heli_wreck"), nullptr);
  EXPECT_EQ(world.find("fx_explosion"), nullptr);
  EXPECT_EQ(session::GameManager::heli_destroyed, 1);
}

// The "Enemy" tag belongs on the root and "metal" on the direct children that carry box colliders.
// Rotor angles are compared in local rotation, so a turn of the whole helicopter cannot pass for a
// spinning rotor.
TEST_F(Helicopter, TheTemplateIsAnEnemyWithMetalCollidersAndSpinningRotors) {
  engine::GameObject& heli = spawn(0);
  EXPECT_TRUE(heli.compare_tag("Enemy"));
  ASSERT_NE(heli.get_component<engine::Rigidbody>(), nullptr);
  int colliders = 0;
  for (engine::GameObject* part : heli.children())
    if (part->get_component<engine::BoxCollider>()) {
      ++colliders;
      EXPECT_TRUE(part->compare_tag("metal")) << part->name();
    }
  EXPECT_GE(colliders, 3);
  auto* model = heli.get_component<engine::Model>();
  ASSERT_NE(model, nullptr);
  engine::GameObject* rotor = model->node("main_rotor");
  engine::GameObject* tail_rotor = model->node("tail_rotor");
  ASSERT_NE(rotor, nullptr);
  ASSERT_NE(tail_rotor, nullptr);
  const engine::Quat before = rotor->transform().local_rotation();
  const engine::Quat tail_before = tail_rotor->transform().local_rotation();
  world.step(FRAME);
  world.step(FRAME);
  EXPECT_GT(engine::angle_between(before, rotor->transform().local_rotation()), 1.0f);
  EXPECT_GT(engine::angle_between(tail_before, tail_rotor->transform().local_rotation()), 1.0f);
}

// --- the small movers ---------------------------------------------------------------------------

class HeliMovers : public ::testing::Test {
protected:
  void SetUp() override {
    reset_vehicle_session();
    register_vehicle_types();
  }
  // `extra` must end in a comma, because further scene objects follow it.
  void load(const std::string& extra) {
    VehicleScene scene;
    scene.extra = extra;
    ASSERT_TRUE(world.load_scene_text("movers", vehicle_scene_json(scene)));
  }
  engine::World world{8};
};

// Index 0 stands for the container itself and 1 to 3 for its points. The first value recorded may
// date from before a pick, so the checks begin with the second one.
TEST_F(HeliMovers, AHoppingHelicopterNeverTakesTheSamePointTwiceInARow) {
  load(R"({"name": "box", "tag": "heli_moving_container", "position": [0, 20, 50], "children": [
            {"name": "a", "position": [10, 0, 0]}, {"name": "b", "position": [-10, 0, 0]},
            {"name": "c", "position": [0, 5, 10]}]},
          {"name": "hopper", "position": [0, 20, 40], "components": [{"type": "heli_moving", "speed": 30}]},)");
  auto* hopper = world.find("hopper")->get_component<heli_moving>();
  std::vector<int> picks;
  // No index has this value, so whatever the first frame shows is recorded.
  int last = -2;
  for (int i = 0; i < 60 * 40 && picks.size() < 12; ++i) {
    world.step(FRAME);
    if (hopper->current_pt != last) {
      last = hopper->current_pt;
      picks.push_back(last);
    }
  }
  ASSERT_GE(picks.size(), 8u);
  for (size_t i = 1; i < picks.size(); ++i) {
    EXPECT_NE(picks[i], picks[i - 1]);
    EXPECT_GE(picks[i], 1); // the container itself is no stop while it has points
  }
  // Between hops it faces the player.
  engine::GameObject& h = *world.find("hopper");
  const engine::Vec3 to = (world.find("Player")->transform().position() - h.transform().position()).normalized();
  EXPECT_GT(engine::dot(to, h.transform().forward()), 0.5f);
}

TEST_F(HeliMovers, AHoppingHelicopterWithoutItsContainerSaysSoAndStays) {
  // Set up before the scene loads, so that a message logged at any time from loading on is caught.
  engine::LogCapture log;
  load(R"({"name": "hopper", "position": [0, 20, 40], "components": [{"type": "heli_moving"}]},)");
  run_for(world, 3);
  EXPECT_EQ(world.find("hopper")->transform().position(), engine::Vec3(0, 20, 40));
  bool said = false;
  for (const engine::LogLine& line : log.lines()) said = said || line.text == "Heli Container Could not found";
  EXPECT_TRUE(said);
}

// The only point lies at (10, 20, 50), about 14 units away. Once there, no different point is left
// to draw, and a draw repeated until it differs would not end; that the test finishes at all is
// part of the check.
TEST_F(HeliMovers, AContainerWithOnePointBesidesItselfLeavesTheHelicopterThereInsteadOfHanging) {
  load(R"({"name": "box", "tag": "heli_moving_container", "position": [0, 20, 50], "children": [
            {"name": "a", "position": [10, 0, 0]}]},
          {"name": "hopper", "position": [0, 20, 40], "components": [{"type": "heli_moving", "speed": 30}]},)");
  run_for(world, 6);
  EXPECT_LT(engine::distance(world.find("hopper")->transform().position(), {10, 20, 50}), 3.3f);
}

// `heli_movement` flies to the first route point, then switches itself off and `bird_movement_1`
// on, which starts out disabled. Eight units at 3.5 a second take about 2.29 s, and the tolerance
// allows for stopping within the arrival distance.
TEST_F(HeliMovers, ThePlayersHelicopterFliesToItsFirstRoutePointAndHandsOverToItsRoute) {
  load(R"({"name": "route", "tag": "heli_wandering_pos", "children": [
            {"name": "wp_1", "position": [0, 20, 8], "components": [{"type": "speed_giver"}]},
            {"name": "wp_2", "position": [20, 20, 30], "components": [{"type": "speed_giver"}]}]},
          {"name": "own_heli", "position": [0, 20, 0], "components": [{"type": "heli_movement"},
            {"type": "bird_movement_1", "enabled": false}]},)");
  engine::GameObject& heli = *world.find("own_heli");
  auto* mover = heli.get_component<heli_movement>();
  auto* route = heli.get_component<player::bird_movement_1>();
  world.step(FRAME);
  EXPECT_GT(engine::dot(heli.transform().forward(), {0, 0, 1}), 0.99f);
  ASSERT_TRUE(run_until(world, 5, [&] { return !mover->enabled(); }));
  EXPECT_TRUE(route->enabled());
  EXPECT_LT(engine::distance(heli.transform().position(), {0, 20, 8}), heli_movement::ARRIVAL_DISTANCE);
  // Three and a half units a second over eight units.
  EXPECT_NEAR(world.time().time, 8 / 3.5, 0.2);
}

TEST_F(HeliMovers, AHelicopterTurnsOnceToTheLookingMarker) {
  load(R"({"name": "marker", "tag": "lookingpos", "rotation": [0, 135, 0]},
          {"name": "parked", "components": [{"type": "heli_to_look"}]},)");
  world.step(FRAME);
  EXPECT_LT(engine::angle_between(world.find("parked")->transform().rotation(), engine::Quat::euler(0, 135, 0)), 0.01f);
}

// Gravity is off, so any change in height comes from the model's lift alone. With the same mass
// and engine force, the one at 10 climbs more than two units in a second while the one at 150 does
// not move.
TEST_F(HeliMovers, TheFlightModelLiftsBelowItsEffectiveHeightAndNotAboveIt) {
  load(R"({"name": "low", "position": [0, 10, 0], "components": [{"type": "Rigidbody", "use_gravity": false, "mass": 2},
            {"type": "heli_mov", "HelicopterModel": "low", "_engineForce": 20}]},
          {"name": "high", "position": [30, 150, 0], "components": [{"type": "Rigidbody", "use_gravity": false, "mass": 2},
            {"type": "heli_mov", "HelicopterModel": "high", "_engineForce": 20}]},)");
  engine::PhysicsWorld physics(world);
  run_for(world, 1);
  EXPECT_GT(world.find("low")->transform().position().y, 12.0f);
  EXPECT_NEAR(world.find("high")->transform().position().y, 150.0f, 0.01f);
}

// The label drops the fraction instead of rounding, so 42.7 shows as 42, while the stored value
// keeps it. The setter writes the text at once; no step is needed.
TEST_F(HeliMovers, TheFlightModelShowsItsEngineValueAsAWholeNumber) {
  load(R"({"name": "label", "components": [{"type": "Text"}]},
          {"name": "model", "components": [{"type": "heli_mov", "engine_force_text": "label"}]},)");
  auto* model = world.find("model")->get_component<heli_mov>();
  model->set_EngineForce(42.7f);
  EXPECT_FLOAT_EQ(model->EngineForce(), 42.7f);
  EXPECT_EQ(world.find("label")->get_component<engine::Text>()->text, "Engine value [ 42 ] ");
}

// A model that has touched nothing still counts as on the ground, so half a second of steering
// input does nothing. Once `IsOnGround` is cleared by hand, the same input builds up turn, tilt
// and a spin about the vertical axis.
TEST_F(HeliMovers, TheFlightModelTurnsAndBanksOnlyOnceOffTheGround) {
  load(R"({"name": "model", "position": [0, 10, 0], "components": [{"type": "Rigidbody", "use_gravity": false},
            {"type": "heli_mov", "HelicopterModel": "model", "right_left_val": 0.5}]},)");
  engine::PhysicsWorld physics(world);
  auto* model = world.find("model")->get_component<heli_mov>();
  run_for(world, 0.5f);
  EXPECT_EQ(model->hTurn, 0.0f); // never touched anything: it waits as on the ground
  model->IsOnGround = false;
  run_for(world, 0.5f);
  EXPECT_GT(model->hTurn, 0.0f);
  EXPECT_GT(model->hTilt.x, 0.0f);
  EXPECT_GT(world.find("model")->get_component<engine::Rigidbody>()->angular_velocity().y, 0.0f);
}

} // namespace
} // namespace enemies::testing

namespace enemies::testing {
namespace {

// The flag is static and outlives the world, so it is cleared here both to let the helicopter move
// again and to leave later tests unaffected.
TEST_F(Helicopter, HoldsStillWhileTheGoldenBulletFlies) {
  engine::GameObject& heli = spawn(0);
  common::match_state::is_golden_bullet = true;
  const engine::Vec3 there = heli.transform().position();
  run_for(world, 1);
  EXPECT_EQ(heli.transform().position(), there);
  common::match_state::is_golden_bullet = false;
  run_for(world, 0.2f);
  EXPECT_NE(heli.transform().position(), there);
}

} // namespace
} // namespace enemies::testing

namespace enemies::testing {
namespace {

// It starts at z = 260, beyond the mount's own range, because within range the mount may allow
// itself to fire. The loop stops five units short of that range, and until then neither permission
// nor a bullet may appear.
TEST_F(Helicopter, ItsGunMountFiresNothingUntilAllowedAndKeepsFiringOnceAllowed) {
  engine::GameObject& heli = spawn(0, {0, 30, 260});
  engine::GameObject& gun = *controller(heli).weapon.get();
  auto* mount = gun.get_component<enemy_weapon_controller>();
  ASSERT_NE(mount, nullptr);
  engine::GameObject& player = *world.find("Player");
  auto shots = [&] { return world.find_objects_of_type<enemy_bullet_mover>().size(); };
  // Out of the mount's range and not yet told: silent.
  while (engine::distance(heli.transform().position(), player.transform().position()) > mount->min_distance + 5) {
    world.step(FRAME);
    ASSERT_FALSE(mount->can_fire);
    ASSERT_EQ(shots(), 0u);
    // Ends the loop if the helicopter does not come closer.
    ASSERT_LT(world.time().time, 30);
  }
  ASSERT_TRUE(run_until(world, 30, [&] { return !controller(heli).flying; }));
  run_for(world, 3);
  EXPECT_TRUE(mount->can_fire);
  EXPECT_GT(shots(), 0u);
}

} // namespace
} // namespace enemies::testing
