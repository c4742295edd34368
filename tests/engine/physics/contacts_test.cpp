// Triggers and collisions: which pairs are reported, when, to whom and with what.

#include "physics_fixture.h"

namespace engine::testing {
namespace {

using Contacts = PhysicsTest;

// Builds small scenes, runs them for a fixed number of 0.02 s frames and checks the hooks that
// ContactLog components wrote down as text. A log records from the moment it is added, so it goes
// on before the run it has to witness. Counts match the start of a line: "trigger enter" takes in
// every partner, while "trigger enter hitbox" takes in one. The helper here adds a new log at each
// call, so one object can carry two. Expected counts and heights follow from sizes, speeds and the
// number of steps.
ContactLog& log_on(GameObject& o) { return *o.add_component<ContactLog>(); }

// The ball goes 50 times 0.2 m, from x = -5 to x = 5. The zone reaches 1 m to each side and the
// ball is 0.1 m in radius, so they overlap while x is between -1.1 and 1.1, which is about 11
// steps.
TEST_F(Contacts, AKinematicBodyPassingThroughATriggerEntersAndLeavesItOnce) {
  GameObject& zone = box("zone", {0, 0, 0}, {2, 2, 2});
  zone.get_component<BoxCollider>()->is_trigger = true;
  ContactLog& zone_log = log_on(zone);
  GameObject& bullet = ball("bullet", {-5, 0, 0}, 0.1f);
  body(bullet, true);
  ContactLog& bullet_log = log_on(bullet);

  // One move per step lets physics see every position on the way. A single move of 10 m would jump
  // over the zone.
  for (int i = 0; i < 50; ++i) {
    bullet.transform().translate({0.2f, 0, 0}, Space::World);
    run(1);
  }
  EXPECT_EQ(zone_log.count("trigger enter"), 1);
  EXPECT_EQ(zone_log.count("trigger exit"), 1);
  EXPECT_GT(zone_log.count("trigger stay"), 5);
  EXPECT_EQ(zone_log.lines.front(), "trigger enter bullet");
  EXPECT_EQ(zone_log.lines.back(), "trigger exit bullet");
  EXPECT_EQ(bullet_log.count("trigger enter"), 1);
  EXPECT_EQ(bullet_log.lines.front(), "trigger enter zone");
  EXPECT_EQ(bullet_log.count("trigger exit"), 1);
  // The bare prefix covers collision enter, stay and exit together: a trigger gives none of them.
  EXPECT_EQ(zone_log.count("collision"), 0);
}

// The shot advances 0.5 m a step and ends at x = 0. It is inside the crate at x = -2, and first
// overlaps the hitbox, whose near face is at -0.5, on the fifth step.
TEST_F(Contacts, ATriggerMovedByItsTransformMeetsAColliderOfAMotorOrBody) {
  // The enemy's shot has no body; the player's collider sits under the character motor.
  GameObject& player = world.create_object("player");
  player.add_component<CharacterMotor>();
  GameObject& hitbox = box("hitbox", {0, 3, 0}, {1, 1, 1});
  hitbox.transform().set_parent(&player);
  // The log sits on the child that holds the collider, not on the object with the motor.
  ContactLog& player_log = log_on(hitbox);
  GameObject& shot = ball("shot", {-3, 3, 0}, 0.1f);
  shot.get_component<SphereCollider>()->is_trigger = true;
  ContactLog& shot_log = log_on(shot);
  box("crate", {-2, 3, 0}, {0.5f, 0.5f, 0.5f}); // fixed, on the shot's way
  for (int i = 0; i < 6; ++i) {
    shot.transform().translate({0.5f, 0, 0}, Space::World);
    run(1);
  }
  EXPECT_EQ(shot_log.count("trigger enter hitbox"), 1);
  EXPECT_EQ(player_log.count("trigger enter shot"), 1);
  // Neither the shot nor the crate moves by physics: they pass each other unheard.
  EXPECT_EQ(shot_log.count("trigger enter crate"), 0);
}

// The ground's top is at y = 0 and the crate's underside at 0.3 - 0.5 = -0.2, so the two overlap
// from the first step on.
TEST_F(Contacts, AKinematicBodyTurnedDynamicCollidesWithWhatItAlreadyOverlaps) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& crate = box("crate", {0, 0.3f, 0}); // sunk 0.2 m into the ground
  Rigidbody& rb = body(crate, true);
  ContactLog& crate_log = log_on(crate);
  run(10);
  EXPECT_EQ(crate_log.count("collision"), 0);
  // Nothing is moved or added again: changing the flag has to be enough for the existing overlap
  // to become a collision.
  rb.is_kinematic = false;
  run(10);
  EXPECT_EQ(crate_log.count("collision enter ground"), 1);
  EXPECT_GT(crate.transform().position().y, 0.3f); // pushed out
}

// The rock lies wholly inside the zone, so the silence comes from neither of them having a body or
// moving, not from a lack of overlap.
TEST_F(Contacts, FixedCollidersAndTriggersThatNeverMoveReportNothing) {
  GameObject& zone = box("zone", {0, 0, 0}, {4, 4, 4});
  zone.get_component<BoxCollider>()->is_trigger = true;
  ContactLog& zone_log = log_on(zone);
  GameObject& rock = box("rock", {0, 0, 0});
  ContactLog& rock_log = log_on(rock);
  run(10);
  EXPECT_TRUE(zone_log.lines.empty());
  EXPECT_TRUE(rock_log.lines.empty());
}

TEST_F(Contacts, AFallingBodyTouchesTheGroundOnceAndStaysWithContactPoints) {
  GameObject& ground = box("ground", {0, -0.5f, 0}, {20, 1, 20});
  ground.set_tag("ground");
  ContactLog& ground_log = log_on(ground);
  GameObject& rocket = box("rocket", {0, 2, 0});
  body(rocket);
  ContactLog& rocket_log = log_on(rocket);
  run(60);
  // Asserted rather than expected, because the reads of the first recorded collision below need at
  // least one entry.
  ASSERT_EQ(rocket_log.count("collision enter"), 1);
  EXPECT_EQ(rocket_log.count("collision exit"), 0);
  EXPECT_GT(rocket_log.count("collision stay"), 10);
  EXPECT_EQ(rocket_log.lines.front(), "collision enter ground");
  EXPECT_EQ(ground_log.count("collision enter"), 1);
  EXPECT_EQ(ground_log.lines.front(), "collision enter rocket");

  const Collision& first = rocket_log.collisions.front();
  EXPECT_TRUE(first.other->compare_tag("ground"));
  ASSERT_FALSE(first.contacts.empty());
  for (const ContactPoint& c : first.contacts) {
    EXPECT_NEAR(c.normal.y, 1, 1e-3f); // from the ground towards the rocket
    EXPECT_NEAR(c.point.y, 0, 0.05f);
  }
  EXPECT_LT(first.relative_velocity.y, -4); // it came down at some speed
  // The same contact told from the other side: both the normal and the relative velocity change
  // sign.
  const Collision& seen_by_ground = ground_log.collisions.front();
  EXPECT_NEAR(seen_by_ground.contacts.front().normal.y, -1, 1e-3f);
  EXPECT_GT(seen_by_ground.relative_velocity.y, 4);
}

// The box starts resting exactly on the ground, so the enter comes without a fall.
TEST_F(Contacts, ABodyLeavingTheGroundEndsTheCollision) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& heli = box("heli", {0, 0.5f, 0});
  Rigidbody& rb = body(heli);
  ContactLog& heli_log = log_on(heli);
  run(10);
  EXPECT_EQ(heli_log.count("collision enter"), 1);
  // Without gravity the 5 m/s lasts: 10 steps of 0.02 s lift the box by 1 m, well clear of the
  // ground.
  rb.use_gravity = false;
  rb.set_velocity({0, 5, 0});
  run(10);
  EXPECT_EQ(heli_log.count("collision exit"), 1);
  EXPECT_EQ(heli_log.lines.back(), "collision exit ground");
}

// The truck has a body but no collider of its own. Its contact comes through the wheel, and one
// touch must reach both logs.
TEST_F(Contacts, HooksReachTheBodysObjectAsWellAsThePartThatTouched) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& truck = world.create_object("truck");
  truck.transform().set_position({0, 2, 0});
  body(truck);
  ContactLog& truck_log = log_on(truck);
  GameObject& wheel = ball("wheel", {0, 2, 0}, 0.5f);
  wheel.transform().set_parent(&truck);
  ContactLog& wheel_log = log_on(wheel);
  run(60);
  EXPECT_EQ(truck_log.count("collision enter ground"), 1);
  EXPECT_EQ(wheel_log.count("collision enter ground"), 1);
}

// The plank's top is at y = 1 and spans x from -3 to 3, so both wheels, at x = -1 and 1, drop 1 m
// onto it. There are two moving bodies, yet enters are counted for each pair of parts.
TEST_F(Contacts, TwoBodiesNameThePartsOfEachOtherThatTouch) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& deck = world.create_object("deck");
  deck.transform().set_position({0, 0.5f, 0});
  body(deck).mass = 50;
  GameObject& plank = box("plank", {0, 0.5f, 0}, {6, 1, 2});
  plank.transform().set_parent(&deck);
  ContactLog& plank_log = log_on(plank);
  // It stands on the ground beside the plank, out of the wheels' reach, so it hears the ground and
  // neither wheel.
  GameObject& post = box("post", {5, 0.5f, 5}, {1, 1, 1}); // a part that touches nothing
  post.transform().set_parent(&deck);
  ContactLog& post_log = log_on(post);
  GameObject& cart = world.create_object("cart");
  cart.transform().set_position({0, 2.5f, 0});
  body(cart);
  for (float x : {-1.0f, 1.0f}) {
    GameObject& wheel = ball(x < 0 ? "left" : "right", {x, 2.5f, 0}, 0.5f);
    wheel.transform().set_parent(&cart);
    log_on(wheel);
  }
  run(60);
  EXPECT_EQ(plank_log.count("collision enter left"), 1);
  EXPECT_EQ(plank_log.count("collision enter right"), 1);
  EXPECT_EQ(plank_log.count("collision enter ground"), 1);
  EXPECT_EQ(world.find("cart/left")->get_component<ContactLog>()->count("collision enter plank"), 1);
  EXPECT_EQ(post_log.count("collision enter left"), 0);
  EXPECT_EQ(post_log.count("collision enter ground"), 1);
}

// The sensor overlaps the hull and is a trigger, so as separate moving objects they would report
// an enter. The log is on the body's object, which also hears the hooks of its parts.
TEST_F(Contacts, PartsOfOneBodyNeverMeetEachOther) {
  GameObject& tank = world.create_object("tank");
  body(tank).use_gravity = false;
  ContactLog& tank_log = log_on(tank);
  GameObject& hull = box("hull", {0, 0, 0}, {3, 1, 3});
  hull.transform().set_parent(&tank);
  GameObject& sensor = box("sensor", {0, 0, 0}, {2, 2, 2});
  sensor.get_component<BoxCollider>()->is_trigger = true;
  sensor.transform().set_parent(&tank);
  run(5);
  EXPECT_TRUE(tank_log.lines.empty());
}

TEST_F(Contacts, LayersTheMatrixKeepsApartPassThroughEachOther) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20}, 0);
  GameObject& ghost = box("ghost", {0, 1, 0}, Vec3::one(), 8);
  body(ghost);
  ContactLog& ghost_log = log_on(ghost);
  GameObject& crate = box("crate", {5, 1, 0}, Vec3::one(), 9);
  body(crate);
  // Set before the first step, so no contact has begun. The pair is then read back in the opposite
  // order, because the matrix is symmetric.
  physics.set_layers_collide(0, 8, false);
  EXPECT_FALSE(physics.layers_collide(8, 0));
  EXPECT_TRUE(physics.layers_collide(0, 9));
  run(50);
  // One second of falling is nearly 5 m, so the ghost ends far below the ground, while the crate
  // rests with its centre half a metre above it.
  EXPECT_LT(ghost.transform().position().y, -1); // fell through
  EXPECT_TRUE(ghost_log.lines.empty());
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
  // Turned back on, and the pair meets again.
  physics.set_layers_collide(0, 8, true);
  ghost.transform().set_position({0, 1, 0});
  // Clears the speed gathered in the first fall, about 10 m/s, so that the second drop starts from
  // rest.
  ghost.get_component<Rigidbody>()->set_velocity({});
  run(50);
  EXPECT_NEAR(ghost.transform().position().y, 0.5f, 0.02f);
  EXPECT_EQ(ghost_log.count("collision enter"), 1);
}

TEST_F(Contacts, AColliderThatLeavesEndsItsContactsForTheOtherSide) {
  GameObject& zone = box("zone", {0, 0, 0}, {4, 4, 4});
  zone.get_component<BoxCollider>()->is_trigger = true;
  ContactLog& zone_log = log_on(zone);
  GameObject& soldier = ball("soldier", {0, 0, 0}, 0.5f);
  body(soldier, true);
  GameObject& other = ball("other", {1, 0, 0}, 0.5f);
  body(other, true);
  run(3);
  EXPECT_EQ(zone_log.count("trigger enter"), 2);
  // Deactivation keeps the object alive, whereas destruction removes it. The two exit counts below
  // together show that only the first is reported.
  soldier.set_active(false);
  world.destroy(other);
  run(3);
  // The deactivated soldier still exists: its leaving is reported. The destroyed one is gone.
  EXPECT_EQ(zone_log.count("trigger exit soldier"), 1);
  EXPECT_EQ(zone_log.count("trigger exit"), 1);
  soldier.set_active(true);
  run(1);
  // The log is cumulative: one enter from the start and one from the return.
  EXPECT_EQ(zone_log.count("trigger enter soldier"), 2);
}

// Hooks run in the order the components were added, so the first log switches the zone off before
// the second gets its turn.
TEST_F(Contacts, AComponentDeactivatedByAnEarlierHookIsSkipped) {
  GameObject& zone = box("zone", {0, 0, 0}, {4, 4, 4});
  zone.get_component<BoxCollider>()->is_trigger = true;
  ContactLog& first = log_on(zone);
  first.deactivate_on_contact = true;
  ContactLog& second = log_on(zone);
  GameObject& mover = ball("mover", {0, 0, 0}, 0.5f);
  body(mover, true);
  ContactLog& mover_log = log_on(mover);
  ContactLog& disabled = log_on(mover);
  disabled.set_enabled(false);
  run(1);
  // Comparing the whole list also rules out any stay or exit line.
  EXPECT_EQ(first.lines, (std::vector<std::string>{"trigger enter mover"}));
  EXPECT_TRUE(second.lines.empty());
  // The zone left the world; the mover hears of its entry and then of its leaving.
  EXPECT_EQ(mover_log.lines, (std::vector<std::string>{"trigger enter zone"}));
  run(1);
  EXPECT_EQ(mover_log.lines, (std::vector<std::string>{"trigger enter zone", "trigger exit zone"}));
  EXPECT_TRUE(disabled.lines.empty());
}

// All three balls, at x = -1, 0 and 1, are inside the zone at the first step, so objects are
// destroyed while other contacts of that step may still be waiting to be delivered.
TEST_F(Contacts, AHookMayDestroyWhatItTouches) {
  class Eraser : public Component {
  public:
    void on_trigger_enter(GameObject& other) override { other.world().destroy(other); }
    static void describe(TypeBuilder<Eraser>& t) { t.name("TestEraser"); }
  };
  types().add<Eraser>();
  GameObject& zone = box("zone", {0, 0, 0}, {4, 4, 4});
  zone.get_component<BoxCollider>()->is_trigger = true;
  zone.add_component<Eraser>();
  for (int i = 0; i < 3; ++i) {
    GameObject& b = ball("b" + std::to_string(i), {static_cast<float>(i) - 1, 0, 0}, 0.3f);
    body(b, true);
    log_on(b);
  }
  run(2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(world.find("b" + std::to_string(i)), nullptr);
  // The zone's own object is what remains: the three destroyed bodies have left the physics world
  // too.
  EXPECT_EQ(physics.object_count(), 1);
}

} // namespace
} // namespace engine::testing
