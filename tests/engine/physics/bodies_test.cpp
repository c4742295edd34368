// Rigid bodies under gravity and forces, their settings, transforms in step both ways, the
// character motor, and physics worlds coming and going.

#include <cmath>
#include <memory>
#include <vector>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

using Bodies = PhysicsTest;

// The expected values below are worked out from these two, so they must match the gravity and the
// fixed step the worlds run with.
constexpr float G = 9.81f;
constexpr float STEP = 0.02f;

TEST_F(Bodies, ABodyFallsUnderGravityAndAKinematicOneStaysPut) {
  GameObject& falling = box("falling", {0, 100, 0});
  Rigidbody& rb = body(falling);
  GameObject& held = box("held", {5, 100, 0});
  body(held, true);
  GameObject& floating = box("floating", {10, 100, 0});
  body(floating).use_gravity = false;

  run(50); // one second
  // Bullet integrates velocity first, then position: after n steps the fall is g dt² n(n+1)/2.
  const float fall = G * STEP * STEP * 50 * 51 / 2;
  EXPECT_NEAR(falling.transform().position().y, 100 - fall, 1e-2f);
  EXPECT_NEAR(rb.velocity().y, -G, 1e-2f);
  // Exact comparison: a body that does not move must not pick up rounding from the physics side.
  EXPECT_EQ(held.transform().position(), (Vec3{5, 100, 0}));
  EXPECT_EQ(floating.transform().position(), (Vec3{10, 100, 0}));
}

TEST_F(Bodies, NothingMovesWhileTheGameIsFrozen) {
  GameObject& falling = box("falling", {0, 100, 0});
  body(falling);
  world.time().time_scale = 0;
  run(20);
  EXPECT_EQ(falling.transform().position(), (Vec3{0, 100, 0}));
  world.time().time_scale = 1;
  // The same body must fall at the first step after the freeze, so a scale of 0 only pauses it.
  run(1);
  EXPECT_LT(falling.transform().position().y, 100);
}

TEST_F(Bodies, ABodyComesToRestOnTheGround) {
  // Centre -0.5 and height 1 put the top at y 0, so a crate of height 1 rests with its centre at
  // 0.5.
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& crate = box("crate", {0, 3, 0});
  body(crate);
  // The 2.5 m drop takes about 0.7 s; three seconds leave time to settle.
  run(150);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(crate.get_component<Rigidbody>()->velocity().y, 0, 0.05f);
}

// The world keeps 512 touching pairs ready; more than that are made as they come, and hold alike.
TEST_F(Bodies, MoreCratesOnTheGroundThanTheWorldKeepsContactsReadyForAllComeToRest) {
  box("ground", {0, -0.5f, 0}, {100, 1, 100});
  constexpr int SIDE = 25; // 625 crates, each touching the ground
  std::vector<GameObject*> crates;
  for (int x = 0; x < SIDE; ++x)
    for (int z = 0; z < SIDE; ++z) {
      // Crates stand 2 m apart so that they touch only the ground, and start 0.1 m above their
      // resting height. Their centres run from -25 to 23, well inside the ground's 50 m reach each
      // way.
      GameObject& crate = box("crate", {x * 2.0f - SIDE, 0.6f, z * 2.0f - SIDE});
      body(crate);
      crates.push_back(&crate);
    }
  run(50);
  // An assertion that stops at the first bad crate, instead of up to 625 failures.
  for (GameObject* crate : crates) ASSERT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

TEST_F(Bodies, EachForceModeChangesTheVelocityByItsOwnMeasure) {
  struct Case {
    ForceMode mode;
    float expected; // m/s after one step, for 10 units on a 2 kg body
  };
  // In numbers: 0.1, 0.2, 5 and 10 m/s. Force and Impulse divide by the mass, Force and
  // Acceleration multiply by the step.
  const Case cases[] = {
      {ForceMode::Force, 10 / 2.0f * STEP},
      {ForceMode::Acceleration, 10 * STEP},
      {ForceMode::Impulse, 10 / 2.0f},
      {ForceMode::VelocityChange, 10},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Bodies of earlier cases stay in the world and drift on along x, so the gaps keep them from
    // meeting.
    GameObject& o = box("crate " + std::to_string(n), {n * 10.0f, 0, 0});
    ++n;
    Rigidbody& rb = body(o);
    rb.mass = 2;
    rb.use_gravity = false;
    rb.add_force({10, 0, 0}, c.mode);
    run(1);
    EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);
    run(1); // a force lasts one step
    EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);
  }
}

TEST_F(Bodies, ATorqueSpinsABodyUnlessItsRotationIsFrozen) {
  GameObject& free_box = box("free", {0, 0, 0});
  Rigidbody& spinning = body(free_box);
  spinning.use_gravity = false;
  // Without this the spin would decay and the angle fall short of one radian.
  spinning.angular_drag = 0;
  GameObject& frozen_box = box("frozen", {10, 0, 0});
  Rigidbody& frozen = body(frozen_box);
  frozen.use_gravity = false;
  frozen.freeze_rotation = true;
  // VelocityChange leaves inertia out of it, so 2 means 2 rad/s whatever the shape.
  for (Rigidbody* rb : {&spinning, &frozen}) rb->add_torque({0, 2, 0}, ForceMode::VelocityChange);
  run(25); // half a second at 2 rad/s: one radian
  EXPECT_NEAR(spinning.angular_velocity().y, 2, 1e-3f);
  // The angle is measured in degrees, so one radian reads as about 57.3.
  EXPECT_NEAR(angle_between(free_box.transform().rotation(), Quat::identity()), RAD_TO_DEG, 0.5f);
  EXPECT_EQ(frozen.angular_velocity(), Vec3{});
  EXPECT_EQ(frozen_box.transform().rotation(), Quat::identity());
}

TEST_F(Bodies, AForceAtAnOffsetAlsoTurnsTheBody) {
  GameObject& o = box("plank", {0, 0, 0}, {4, 0.2f, 1});
  Rigidbody& rb = body(o);
  rb.use_gravity = false;
  // The arm (2, 0, 0) crossed with the impulse (0, 5, 0) gives (0, 0, 10), a turn about +Z. The
  // full impulse still moves the centre, at 5 m/s for a mass of 1.
  rb.add_force_at_position({0, 5, 0}, {2, 0, 0}, ForceMode::Impulse);
  run(1);
  EXPECT_NEAR(rb.velocity().y, 5, 1e-3f);
  EXPECT_GT(rb.angular_velocity().z, 0.1f); // lifting the +X end turns it about +Z
}

TEST_F(Bodies, FrozenPositionAxesDoNotMove) {
  GameObject& o = box("bead", {0, 10, 0});
  Rigidbody& rb = body(o);
  // Gravity stays on here, so the frozen axis has to hold against a steady pull while x runs free.
  rb.freeze_position_y = true;
  rb.add_force({3, 0, 0}, ForceMode::VelocityChange);
  run(10);
  EXPECT_NEAR(o.transform().position().y, 10, 1e-4f);
  EXPECT_NEAR(o.transform().position().x, 3 * STEP * 10, 1e-3f);
}

TEST_F(Bodies, DragSlowsABody) {
  GameObject& o = box("puck", {0, 0, 0});
  Rigidbody& rb = body(o);
  rb.use_gravity = false;
  rb.drag = 1;
  rb.set_velocity({10, 0, 0});
  run(1);
  // The speed is divided by 1 + drag * step, giving 9.804. Multiplying by 1 - drag * step would
  // give 9.8, outside the tolerance.
  EXPECT_NEAR(rb.velocity().x, 10 / (1 + STEP), 1e-3f);
}

TEST_F(Bodies, SwitchingKinematicOffAndGravityOnLetsABodyFall) {
  GameObject& o = box("paratrooper", {0, 50, 0});
  Rigidbody& rb = body(o, true);
  rb.use_gravity = false;
  run(10);
  EXPECT_EQ(o.transform().position().y, 50);
  // Changed after the body has already been stepped, so a live body must take up new settings, not
  // just a new one.
  rb.is_kinematic = false;
  rb.use_gravity = true;
  run(10);
  // Ten steps drop it about 0.22 m and bring it to nearly 2 m/s, so both limits leave room.
  EXPECT_LT(o.transform().position().y, 49.9f);
  EXPECT_LT(rb.velocity().y, -1);
}

TEST_F(Bodies, AKinematicBodyFollowsItsTransformAndPushesWhatItMeets) {
  box("ground", {0, -0.5f, 0}, {40, 1, 40});
  GameObject& crate = box("crate", {2, 0.5f, 0});
  body(crate);
  GameObject& pusher = box("pusher", {0, 0.5f, 0}, {1, 1, 1});
  body(pusher, true);
  run(20); // settle
  for (int i = 0; i < 50; ++i) {
    pusher.transform().translate({0.05f, 0, 0}, Space::World); // 2.5 m/s
    run(1);
  }
  EXPECT_NEAR(pusher.transform().position().x, 2.5f, 1e-4f);
  // The pusher's front face ends at x 3, which puts a touching crate's centre at 3.5. The lower
  // limit allows for some overlap in the contact.
  EXPECT_GT(crate.transform().position().x, 3.2f); // pushed ahead of it
}

TEST_F(Bodies, AMovedBodyGoesOnFromWhereTheGamePutIt) {
  GameObject& o = box("crate", {0, 100, 0});
  Rigidbody& rb = body(o);
  run(10);
  // Taken before the move, to show below that moving a body keeps its speed.
  const Vec3 speed = rb.velocity();
  o.transform().set_position({50, 10, 0});
  run(1);
  EXPECT_NEAR(o.transform().position().x, 50, 1e-4f);
  EXPECT_LT(o.transform().position().y, 10);
  // At about 2.2 m/s one step falls some 0.04 m, so the body must lie just under the new height.
  EXPECT_GT(o.transform().position().y, 9.9f);
  EXPECT_LT(rb.velocity().y, speed.y); // still falling, faster
}

TEST_F(Bodies, ABodyCarriesTheCollidersOfItsChildrenAndTheyFollowIt) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  // The cart has no collider of its own; all its contact comes from the two wheels.
  GameObject& cart = world.create_object("cart");
  cart.transform().set_position({0, 5, 0});
  body(cart);
  for (float x : {-1.0f, 1.0f}) {
    GameObject& wheel = world.create_object(x < 0 ? "left" : "right", &cart);
    wheel.transform().set_local_position({x, 0, 0});
    wheel.add_component<SphereCollider>()->radius = 0.5f;
  }
  run(150);
  // It rests on its two wheels, level.
  EXPECT_NEAR(cart.transform().position().y, 0.5f, 0.03f);
  RaycastHit hit;
  // Straight down over the right wheel, whose top is at 0.5 + 0.5 = 1. The hit names the child
  // that owns the collider, not the cart that owns the body.
  ASSERT_TRUE(raycast(world, {1, 10, 0}, {0, -1, 0}, 20, ALL_LAYERS, hit));
  EXPECT_EQ(hit.object->name(), "right");
  EXPECT_NEAR(hit.point.y, 1, 0.03f);
}

TEST_F(Bodies, ABodyEnabledAfterItsColliderTakesItInAndGivesItBackWhenDisabled) {
  GameObject& o = box("crate", {0, 10, 0});
  EXPECT_EQ(physics.object_count(), 1); // a fixed collider
  Rigidbody& rb = body(o);
  run(5);
  EXPECT_LT(o.transform().position().y, 10);
  EXPECT_EQ(physics.object_count(), 1); // now a part of the body
  // Only the body goes; its collider must return to the physics world as a fixed one.
  rb.set_enabled(false);
  const Vec3 stopped = o.transform().position();
  run(5);
  EXPECT_EQ(o.transform().position(), stopped); // fixed again
  RaycastHit hit;
  ASSERT_TRUE(raycast(world, {0, 20, 0}, {0, -1, 0}, 30, ALL_LAYERS, hit));
  EXPECT_EQ(hit.object.get(), &o);
  // The collider is still hit, but no body claims it any longer.
  EXPECT_FALSE(hit.rigidbody);
  EXPECT_EQ(physics.object_count(), 1);
}

TEST_F(Bodies, AColliderPutUnderABodyJoinsItWhenAnyBodyNextComesOrGoes) {
  GameObject& cart = box("cart", {0, 0, 0});
  // Kinematic, so the cart stays put and the rays below keep meeting the same layout.
  Rigidbody& cart_body = body(cart, true);
  GameObject& crate = box("crate", {0, 5, 0});
  run(1);
  crate.transform().set_parent(&cart);
  run(1);
  RaycastHit hit;
  // The ray comes from above and meets the crate's top at 5.5 before it could reach the cart.
  ASSERT_TRUE(raycast(world, {0, 20, 0}, {0, -1, 0}, 30, ALL_LAYERS, hit));
  EXPECT_EQ(hit.object.get(), &crate);
  EXPECT_FALSE(hit.rigidbody); // not yet: nothing came or went
  GameObject& elsewhere = box("elsewhere", {50, 0, 0});
  // Far away and unrelated: its arrival alone makes the crate join the cart's body.
  body(elsewhere, true);
  run(1);
  ASSERT_TRUE(raycast(world, {0, 20, 0}, {0, -1, 0}, 30, ALL_LAYERS, hit));
  EXPECT_EQ(hit.rigidbody.get(), &cart_body);
  EXPECT_EQ(physics.object_count(), 2); // the two bodies, the crate a part of the cart's
}

TEST_F(Bodies, AnExplosionPushesBodiesAwayAndFadesWithDistance) {
  struct Case {
    Vec3 at;
    bool pushed;
  };
  // The push fades linearly over the radius of 10: at 2 m it is 100 * 0.8 = 80, at 6 m it is 40,
  // and 12 m lies outside.
  const Case cases[] = {{{2, 0, 0}, true}, {{0, 0, 6}, true}, {{12, 0, 0}, false}};
  std::vector<Rigidbody*> bodies;
  for (const Case& c : cases) {
    GameObject& o = box("debris", c.at);
    Rigidbody& rb = body(o);
    rb.use_gravity = false;
    rb.add_explosion_force(100, {0, 0, 0}, 10, 0, ForceMode::Impulse);
    bodies.push_back(&rb);
  }
  run(1);
  for (size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(i);
    Vec3 v = bodies[i]->velocity();
    if (!cases[i].pushed) {
      EXPECT_EQ(v, Vec3{});
      continue;
    }
    Vec3 away = cases[i].at.normalized();
    // Two unit vectors with a dot product of 1 point the same way, so the push is straight out
    // from the centre.
    EXPECT_NEAR(dot(v.normalized(), away), 1, 1e-4f);
    EXPECT_NEAR(v.length(), 100 * (1 - cases[i].at.length() / 10), 1e-3f);
  }
}

TEST_F(Bodies, ABadMassIsLoggedAndOneKilogramUsed) {
  LogCapture log;
  GameObject& o = box("crate", {0, 0, 0});
  Rigidbody& rb = body(o);
  // Bullet takes a mass of 0 for a body that never moves, so the impulse would do nothing without
  // the replacement.
  rb.mass = 0;
  rb.use_gravity = false;
  rb.add_force({1, 0, 0}, ForceMode::Impulse);
  run(1);
  EXPECT_TRUE(log.contains("mass"));
  // An impulse of 1 gives 1 m/s only if the mass in use is 1.
  EXPECT_NEAR(rb.velocity().x, 1, 1e-4f);
}

TEST_F(Bodies, BrokenMeshesAndTerrainsAreLoggedAndCollideWithNothing) {
  LogCapture log;
  GameObject& mesh = world.create_object("mesh");
  // Index 2 points past the two vertices given, so the only triangle cannot be built.
  mesh.add_component<MeshCollider>()->set_mesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
  GameObject& land = world.create_object("land");
  // A 3 by 3 grid needs nine heights and gets three.
  land.add_component<TerrainCollider>()->set_heights(3, 3, {0, 1, 2});
  run(1);
  EXPECT_TRUE(log.contains("no triangles"));
  EXPECT_TRUE(log.contains("columns x rows"));
  // Neither collider may leave an empty object behind in the physics world.
  EXPECT_EQ(physics.object_count(), 0);
}

TEST_F(Bodies, TheCharacterMotorStopsAtAWallSlidesAlongItAndReportsItsVelocity) {
  box("floor", {0, -0.5f, 0}, {40, 1, 40});
  box("wall", {3, 1, 0}, {1, 2, 20}); // its face at x = 2.5
  GameObject& player = world.create_object("player");
  // Half the height of 2 is 1, so the motor starts 0.02 m above the floor.
  player.transform().set_position({0, 1.02f, 0});
  auto* motor = player.add_component<CharacterMotor>();
  motor->radius = 0.5f;
  motor->height = 2;
  run(1);

  // A move acts at once: the position is read back without a world step in between.
  motor->move({1, 0, 0});
  EXPECT_NEAR(player.transform().position().x, 1, 1e-3f);
  // The velocity is the distance moved over the step length: 1 / 0.02 = 50 m/s.
  EXPECT_NEAR(motor->velocity().x, 1 / STEP, 0.05f);

  motor->move({3, 0, 1}); // into the wall and along it
  EXPECT_NEAR(player.transform().position().x, 2.5f - 0.5f - motor->skin_width, 0.01f);
  // The wall takes only the x part; most of the 1 m along z must survive.
  EXPECT_GT(player.transform().position().z, 0.5f);

  motor->move({0, -1, 0}); // onto the floor
  EXPECT_TRUE(motor->is_grounded());
  EXPECT_NEAR(player.transform().position().y, 1 + motor->skin_width, 0.01f);

  // Ray casts find it where it went.
  RaycastHit hit;
  // Cast at the player's own z, since the slide moved it, and with no step since the last move.
  ASSERT_TRUE(raycast(world, {-10, 1, player.transform().position().z}, {1, 0, 0}, 20, ALL_LAYERS, hit));
  EXPECT_EQ(hit.object.get(), &player);
}

TEST_F(Bodies, ACopiedTemplateEntersTheWorldWhereTheCopyIsPut) {
  // The body sits on the root and the collider on the child, so a copy must link the two across
  // the hierarchy.
  TemplateRef humvee = world.load_template_text("humvee", R"({"name": "humvee", "layer": 3,
    "components": [{"type": "Rigidbody", "mass": 1500, "is_kinematic": true}],
    "children": [{"name": "hull", "tag": "metal", "components": [{"type": "BoxCollider", "size": [2, 1.5, 4]}]}]})");
  ASSERT_TRUE(humvee);
  GameObject* a = world.instantiate(humvee, {20, 0, 0}, Quat::identity());
  GameObject* b = world.instantiate(humvee, {40, 0, 0}, Quat::identity());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(physics.object_count(), 2); // the original is dormant and takes no part
  RaycastHit hit;
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_EQ(hit.object.get(), a->transform().child(0));
  EXPECT_TRUE(hit.object->compare_tag("metal"));
  EXPECT_EQ(hit.rigidbody.get(), a->get_component<Rigidbody>());
  // The hull is 2 m wide along x, so its near face is 1 m before the centre at 20.
  EXPECT_NEAR(hit.distance, 19, 1e-3f);
  world.destroy(*a);
  // Destruction waits for the step; after it the ray passes the gap and reaches the second copy.
  run(1);
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_EQ(hit.rigidbody.get(), b->get_component<Rigidbody>());
}

TEST_F(Bodies, ASceneSwitchTakesTheOldScenesCollidersOut) {
  // Nearer to the ray's start than the new wall at 30, so if it stayed behind it would be hit
  // first.
  box("old wall", {10, 0, 0});
  ASSERT_TRUE(world.load_scene_text("next", R"({"objects": [
    {"name": "new wall", "position": [30, 0, 0], "components": [{"type": "BoxCollider"}]}]})"));
  RaycastHit hit;
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_EQ(hit.object->name(), "new wall");
  EXPECT_EQ(physics.object_count(), 1);
}

TEST_F(Bodies, APhysicsWorldMadeAfterTheObjectsTakesThemIn) {
  World late;
  GameObject& o = late.create_object("crate");
  o.transform().set_position({0, 10, 0});
  o.add_component<BoxCollider>();
  o.add_component<Rigidbody>();
  // Left at the origin, 10 m below the crate, so the two do not meet within the ten steps.
  late.create_object("wall").add_component<BoxCollider>();
  // Declared after the world it is built on, so it is destroyed before it.
  PhysicsWorld late_physics(late);
  EXPECT_EQ(late_physics.object_count(), 2);
  for (int i = 0; i < 10; ++i) late.step(STEP);
  EXPECT_LT(o.transform().position().y, 10);
}

TEST_F(Bodies, ManyWorldsComeAndGoInOneProcess) {
  for (int round = 0; round < 30; ++round) {
    auto w = std::make_unique<World>(static_cast<uint64_t>(round + 1));
    auto p = std::make_unique<PhysicsWorld>(*w);
    GameObject& ground = w->create_object("ground");
    ground.add_component<BoxCollider>()->size = {10, 1, 10};
    GameObject& crate = w->create_object("crate");
    crate.transform().set_position({0, 2, 0});
    crate.add_component<SphereCollider>();
    crate.add_component<Rigidbody>();
    crate.add_component<ContactLog>();
    // The ground's top is at 0.5, so the fall is at most 1.5 m or about 0.55 s; 40 steps are 0.8
    // s.
    for (int i = 0; i < 40; ++i) w->step(STEP);
    // Exactly one: a bounce that broke contact and landed again would count twice.
    ASSERT_EQ(crate.get_component<ContactLog>()->count("collision enter"), 1) << round;
    // Every other round the World goes with its objects still in the physics world.
    if (round % 2 == 0) w->destroy(crate);
    // Carries out the destruction asked for in even rounds, while the physics world is still there
    // to see it.
    w->step(STEP);
    p.reset();
    w.reset();
  }
  // The fixture's world is current again and its physics still answers.
  box("wall", {10, 0, 0});
  RaycastHit hit;
  EXPECT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
}

} // namespace
} // namespace engine::testing
