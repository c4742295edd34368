// Ray casts, overlap spheres and what they report.

#include <cmath>
#include <functional>
#include <string>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Checks ray casts and overlap spheres against scenes whose distances can be worked out by hand.
// Most rays run along +X, so a 1 m box at x = 10 is met at 9.5. Tests then change a scene and
// repeat the query to pin down when the change is seen: activity and enabling count at once, while
// moves and layers are read at the next frame, and moves also by sync_transforms. Flat faces are
// compared to within this 1 mm, curved shapes and terrain more loosely.
constexpr float NEAR = 1e-3f;

using Queries = PhysicsTest;

TEST_F(Queries, ARayStopsAtTheNearestColliderOfTheLayersItsMaskLetsThrough) {
  // Three 1 m boxes along +X at 5, 10 and 15 m, on layers 8, 0 and 3.
  box("first", {5, 0, 0}, Vec3::one(), 8);
  box("second", {10, 0, 0}, Vec3::one(), 0);
  box("third", {15, 0, 0}, Vec3::one(), 3);
  struct Case {
    uint32_t mask;
    // Null means that the ray must find nothing.
    const char* expected;
    float distance;
  };
  // Clearing bit 8 hides the first box, so the ray goes on to the second at 10 - 0.5 = 9.5. Bit 3
  // alone leaves the third, and bit 5 matches no box.
  const Case cases[] = {
      {ALL_LAYERS, "first", 4.5f},
      {ALL_LAYERS & ~(1u << 8), "second", 9.5f},
      {1u << 3, "third", 14.5f},
      {1u << 5, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    RaycastHit hit;
    bool found = raycast(world, {0, 0, 0}, {1, 0, 0}, 100, c.mask, hit);
    if (!c.expected) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.object->name(), c.expected);
    EXPECT_EQ(&hit.collider->game_object(), hit.object.get());
    // None of these boxes belongs to a body, so the hit carries no rigidbody.
    EXPECT_FALSE(hit.rigidbody);
    EXPECT_NEAR(hit.distance, c.distance, NEAR);
    EXPECT_NEAR(hit.point.x, c.distance, NEAR);
    EXPECT_NEAR(hit.normal.x, -1, NEAR);
    EXPECT_NEAR(hit.normal.y, 0, NEAR);
  }
}

// The wall's near face is at 9.5 m, so 9.4 falls short and 9.6 reaches it. With a direction 1000
// long the distance still comes back in metres, not in multiples of that vector.
TEST_F(Queries, ARayShorterThanTheWayToAColliderMissesIt) {
  box("wall", {10, 0, 0});
  RaycastHit hit;
  EXPECT_FALSE(raycast(world, {0, 0, 0}, {1, 0, 0}, 9.4f, ALL_LAYERS, hit));
  EXPECT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 9.6f, ALL_LAYERS, hit));
  // The direction's length does not matter.
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1000, 0, 0}, 20, ALL_LAYERS, hit));
  EXPECT_NEAR(hit.distance, 9.5f, NEAR);
}

TEST_F(Queries, EachShapeIsHitOnItsSurface) {
  // Each shape sits at x = 10 and is met by a ray along +X at height `y`.
  struct Case {
    const char* name;
    float y;
    float distance;
  };
  GameObject& s = world.create_object("sphere");
  s.transform().set_position({10, 0, 0});
  s.add_component<SphereCollider>()->radius = 2;

  GameObject& cap = world.create_object("capsule");
  cap.transform().set_position({10, 10, 0});
  auto* k = cap.add_component<CapsuleCollider>();
  k->radius = 1;
  // The height is the whole length with both caps included: half of 6 puts the tip at 10 - 3 = 7.
  k->height = 6;
  k->direction = Axis::X; // lies along the ray: its cap is met 3 m before its middle

  GameObject& scaled = world.create_object("scaled box");
  scaled.transform().set_position({10, 20, 0});
  scaled.transform().set_local_scale({4, 1, 1});
  auto* b = scaled.add_component<BoxCollider>();
  b->size = {1, 1, 1};
  // The scale of 4 applies to size and centre alike: the box is 4 m long with its middle at x =
  // 11, so its face is at 11 - 2 = 9.
  b->center = {0.25f, 0, 0}; // in the object's scale: 1 m further

  GameObject& mesh = world.create_object("mesh");
  mesh.transform().set_position({10, 30, 0});
  // A square wall in the YZ plane, 2 m a side, facing -X.
  mesh.add_component<MeshCollider>()->set_mesh({{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}}, {0, 1, 2, 0, 2, 3});

  // The mesh is a sheet without thickness, so it is met at its own x = 10.
  const Case cases[] = {
      {"sphere", 0, 8},
      {"capsule", 10, 7},
      {"scaled box", 20, 9},
      {"mesh", 30, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    ASSERT_TRUE(raycast(world, {0, c.y, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
    EXPECT_EQ(hit.object->name(), c.name);
    EXPECT_NEAR(hit.distance, c.distance, 1e-2f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-2f);
  }
}

TEST_F(Queries, ATerrainIsHitAtTheHeightOfItsSamples) {
  GameObject& ground = world.create_object("ground");
  // The object's position is the corner of the terrain, not its middle: 100 m from -50 puts the
  // three columns of samples at x = -50, 0 and 50.
  ground.transform().set_position({-50, 0, -50});
  // 3 x 3 samples over 100 m: a ridge of 10 m along the middle column (x = 0).
  ground.add_component<TerrainCollider>()->set_heights(3, 3, {0, 10, 0, 0, 10, 0, 0, 10, 0});
  ground.get_component<TerrainCollider>()->size = {100, 100};
  struct Case {
    float x;
    float height;
  };
  // Heights between samples are interpolated: x = 25 is halfway down from the ridge, giving 5, and
  // x = -40 is 10 m into a 50 m rise of 10 m, giving 2. The rows are alike, so the ray's z of 3
  // does not matter.
  for (Case c : {Case{0, 10}, Case{25, 5}, Case{-40, 2}}) {
    SCOPED_TRACE(c.x);
    RaycastHit hit;
    ASSERT_TRUE(raycast(world, {c.x, 100, 3}, {0, -1, 0}, 200, ALL_LAYERS, hit));
    EXPECT_NEAR(hit.point.y, c.height, 1e-2f);
    // The slope is 10 m in 50 m, so the normal is nearly upright; the sign shows that it faces up,
    // towards the ray.
    EXPECT_GT(hit.normal.y, 0.5f);
  }
}

// Triggers count as hits by default. With Ignore the ray passes through the zone to the wall
// behind it.
TEST_F(Queries, TriggersAreHitUnlessTheQueryIgnoresThem) {
  box("zone", {5, 0, 0}).get_component<BoxCollider>()->is_trigger = true;
  box("wall", {10, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_EQ(hit.object->name(), "zone");
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit, QueryTriggers::Ignore));
  EXPECT_EQ(hit.object->name(), "wall");
}

// The boxes are created out of order, so the sorted result must come from their distances and not
// from the order of creation.
TEST_F(Queries, RaycastAllGivesEveryColliderOnceNearestFirst) {
  box("c", {30, 0, 0}, Vec3::one(), 2);
  box("a", {10, 0, 0});
  box("b", {20, 0, 0}, Vec3::one(), 1);
  auto hits = raycast_all(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].object->name(), "a");
  EXPECT_EQ(hits[1].object->name(), "b");
  EXPECT_EQ(hits[2].object->name(), "c");
  EXPECT_NEAR(hits[2].distance, 29.5f, NEAR);
  auto masked = raycast_all(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS & ~(1u << 1));
  ASSERT_EQ(masked.size(), 2u);
  // Masking out layer 1 removes "b", so "c" moves up to second place.
  EXPECT_EQ(masked[1].object->name(), "c");
}

// The same ray is repeated after each change: whichever box it names tells whether the near one is
// still in the physics world.
TEST_F(Queries, ARayPassesWhereADeactivatedOrDestroyedBoxWas) {
  GameObject& near_box = box("near", {5, 0, 0});
  GameObject& far_box = box("far", {10, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_EQ(hit.object.get(), &near_box);

  near_box.set_active(false); // leaves at once
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_EQ(hit.object.get(), &far_box);

  near_box.set_active(true); // and comes back
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_EQ(hit.object.get(), &near_box);

  // Switching off the collider alone is enough, although its object stays active.
  near_box.get_component<BoxCollider>()->set_enabled(false);
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_EQ(hit.object.get(), &far_box);
  // Back on before the destroy, so that the next miss can be put down to the destruction.
  near_box.get_component<BoxCollider>()->set_enabled(true);

  world.destroy(near_box); // at the end of the frame
  run(1);
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_EQ(hit.object.get(), &far_box);
  world.destroy(far_box);
  run(1);
  EXPECT_FALSE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_EQ(physics.object_count(), 0);
}

// Each move is followed by a ray, with a frame, a sync or nothing in between, to tell which of
// them makes physics read the transform.
TEST_F(Queries, AMovedColliderIsFoundWhereItWentFromTheNextFrameOrAtOnceAfterASync) {
  GameObject& wall = box("wall", {10, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_NEAR(hit.distance, 9.5f, NEAR);
  wall.transform().set_position({20, 0, 0});
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_NEAR(hit.distance, 9.5f, NEAR); // not read yet
  run(1);
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_NEAR(hit.distance, 19.5f, NEAR);

  wall.transform().set_position({30, 0, 0});
  wall.transform().set_euler_angles({0, 45, 0}); // turned: its edge faces the ray
  physics.sync_transforms();
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  // A 1 m box turned by 45° reaches half its diagonal, about 0.707 m, towards the ray, so the edge
  // is met near 29.29.
  EXPECT_NEAR(hit.distance, 30 - std::sqrt(0.5f), 0.05f);

  // A frozen game (time scale 0) takes no physics steps, but still reads moves each frame.
  world.time().time_scale = 0;
  wall.transform().set_euler_angles({0, 0, 0});
  wall.transform().set_position({40, 0, 0});
  // The collider's size is read again along with its pose: 40 - 1.5 = 38.5.
  wall.get_component<BoxCollider>()->size = {3, 3, 3};
  run(1);
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_NEAR(hit.distance, 38.5f, NEAR);
}

// poses_given is a running total, so the test compares its value before and after. It must stand
// still while nothing moves, rise after a move and then stand still again.
TEST_F(Queries, OnlyWhatMovedIsGivenToBulletAndRaysFindItWhereItWent) {
  for (int i = 0; i < 20; ++i) box("crate " + std::to_string(i), {10, 0, 3.0f * static_cast<float>(i)});
  GameObject& cart = world.create_object("cart");
  GameObject& load = box("load", {20, 0, 0});
  load.transform().set_parent(&cart);
  // A soldier: a kinematic body whose arm is a part on a child, moved as an animation moves it.
  GameObject& soldier = world.create_object("soldier");
  soldier.transform().set_position({30, 0, 0});
  body(soldier, true);
  GameObject& arm = world.create_object("arm", &soldier);
  arm.add_component<BoxCollider>()->size = {0.2f, 0.2f, 0.6f};
  // Lets the poses of the new objects be handed over before the count is taken.
  run(3);

  const uint64_t still = physics.poses_given();
  run(20);
  EXPECT_EQ(physics.poses_given(), still); // twenty frames of nothing moving cost no pose

  struct Case {
    const char* what;
    std::function<void()> move;
    Vec3 ray_from;
    GameObject* found;
  };
  GameObject& crate = *world.find("crate 4");
  // The cases run in order on one scene and build on each other: the last ray is at y = 3 because
  // the arm was raised by the case before. Each target ends up on a line that no other collider
  // crosses.
  const Case cases[] = {
      {"one crate moved", [&] { crate.transform().set_position({10, 5, 12}); }, {0, 5, 12}, &crate},
      {"the parent of a collider moved", [&] { cart.transform().set_position({0, 7, 0}); }, {0, 7, 0}, &load},
      {"a part moved on its body", [&] { arm.transform().set_local_position({0, 3, 0}); }, {0, 3, 0}, &arm},
      {"the body moved", [&] { soldier.transform().set_position({30, 0, 40}); }, {0, 3, 40}, &arm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t before = physics.poses_given();
    c.move();
    run(1);
    // Greater rather than one more, so the test does not fix how many poses a single move costs.
    EXPECT_GT(physics.poses_given(), before);
    const uint64_t after = physics.poses_given();
    run(5);
    EXPECT_EQ(physics.poses_given(), after); // and then it is still again
    RaycastHit hit;
    ASSERT_TRUE(raycast(world, c.ray_from, {1, 0, 0}, 100, ALL_LAYERS, hit));
    EXPECT_EQ(hit.object.get(), c.found);
  }
}

// The ray crosses four colliders. The target owns two of them, the sphere met at 10 - 2 = 8 and
// the box at 9.5; the others stand nearer but belong to a child and to another object.
TEST_F(Queries, ARayAtOneObjectSeesItsOwnCollidersAsARayThroughTheWorldWould) {
  GameObject& target = box("target", {10, 0, 0}, {1, 1, 1});
  auto* shell = target.add_component<SphereCollider>();
  shell->radius = 2;
  shell->is_trigger = true;
  GameObject& child = box("child", {5, 0, 0});
  child.transform().set_parent(&target);
  box("in front", {3, 0, 0});

  const std::vector<RaycastHit> own = raycast_object(target, {0, 0, 0}, {1, 0, 0}, 100);
  ASSERT_EQ(own.size(), 2u); // the child and the box in front are not its colliders
  EXPECT_EQ(own[0].collider.get(), shell);
  EXPECT_NEAR(own[0].distance, 8, NEAR);
  EXPECT_EQ(own[1].collider.get(), target.get_component<BoxCollider>());
  EXPECT_NEAR(own[1].distance, 9.5f, NEAR);
  std::vector<RaycastHit> all;
  for (const RaycastHit& h : raycast_all(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS))
    if (h.object.get() == &target) all.push_back(h);
  // Equal sizes are required first, since the loop indexes both lists together.
  ASSERT_EQ(all.size(), own.size());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].collider.get(), own[i].collider.get());
    // Compared exactly, with no tolerance: both kinds of query must give the same numbers.
    EXPECT_EQ(all[i].point, own[i].point);
    EXPECT_EQ(all[i].normal, own[i].normal);
  }

  ASSERT_EQ(raycast_object(target, {0, 0, 0}, {1, 0, 0}, 100, QueryTriggers::Ignore).size(), 1u);
  EXPECT_TRUE(raycast_object(target, {0, 0, 0}, {1, 0, 0}, 7).empty()); // too short
  // A part of a body is seen where the body carries it.
  body(target, true);
  // The box now belongs to a kinematic body. After one frame it must be found at z = 20, at the
  // same 9.5 m, and the hit must name the body.
  target.transform().set_position({10, 0, 20});
  run(1);
  const std::vector<RaycastHit> carried = raycast_object(target, {0, 0, 20}, {1, 0, 0}, 100, QueryTriggers::Ignore);
  ASSERT_EQ(carried.size(), 1u);
  EXPECT_TRUE(carried[0].rigidbody);
  EXPECT_NEAR(carried[0].distance, 9.5f, NEAR);
}

// Both masks are tried after the change: the old layer must stop matching and the new one must
// start.
TEST_F(Queries, AChangeOfLayerIsSeenByTheNextFrame) {
  GameObject& wall = box("wall", {10, 0, 0});
  RaycastHit hit;
  EXPECT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, 1u << 0, hit));
  wall.set_layer(8);
  run(1);
  EXPECT_FALSE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, 1u << 0, hit));
  EXPECT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, 1u << 8, hit));
}

TEST_F(Queries, ARayOnABodyNamesThePartItHitAndTheBodyAndEachPartKeepsItsLayer) {
  GameObject& soldier = world.create_object("soldier");
  soldier.transform().set_position({10, 0, 0});
  body(soldier, true);
  GameObject& torso = world.create_object("torso", &soldier);
  torso.set_tag("body");
  torso.add_component<BoxCollider>()->size = {1, 1.5f, 1};
  GameObject& head = world.create_object("head", &soldier);
  head.set_tag("head");
  head.set_layer(9);
  // The head spans y from 0.9 to 1.5 and the torso ends at 0.75, so a ray at 1.2 passes over the
  // torso and meets the head at 10 - 0.3 = 9.7.
  head.transform().set_local_position({0, 1.2f, 0});
  head.add_component<SphereCollider>()->radius = 0.3f;

  RaycastHit hit;
  ASSERT_TRUE(raycast(world, {0, 1.2f, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_EQ(hit.object.get(), &head);
  EXPECT_EQ(hit.rigidbody.get(), soldier.get_component<Rigidbody>());
  EXPECT_NEAR(hit.distance, 9.7f, 1e-2f);
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_EQ(hit.object.get(), &torso);
  // With the head's layer masked out the ray finds nothing, although the body's object is on
  // another layer: the mask is checked against the part.
  EXPECT_FALSE(raycast(world, {0, 1.2f, 0}, {1, 0, 0}, 100, ALL_LAYERS & ~(1u << 9), hit));
  // One Bullet object: the body, with both parts in it.
  EXPECT_EQ(physics.object_count(), 1);
}

// No frame is run, so the crate has not fallen when the sphere looks. It and its lid are parts of
// one body, yet each is listed, and listed once.
TEST_F(Queries, AnOverlapSphereFindsWhatItTouchesOnce) {
  box("inside", {0, 0, 0});
  box("edge", {3.4f, 0, 0}); // its face at 2.9 m
  box("outside", {4, 0, 0}); // its face at 3.5 m
  GameObject& crate = world.create_object("crate");
  crate.transform().set_position({0, 0, 2});
  body(crate);
  crate.add_component<BoxCollider>();
  GameObject& lid = world.create_object("lid", &crate);
  lid.transform().set_local_position({0, 1, 0});
  lid.add_component<BoxCollider>();
  auto found = overlap_sphere(world, {0, 0, 0}, 3, ALL_LAYERS);
  std::vector<std::string> names;
  for (Collider* c : found) names.push_back(c->game_object().name());
  // Sorted so that the test does not depend on the order in which the query returns colliders.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"crate", "edge", "inside", "lid"}));
}

// A zero direction cannot be normalised, so the ray reports a miss and logs a message that
// mentions the direction.
TEST_F(Queries, QueriesWithoutAPhysicsWorldOrWithAZeroDirectionFindNothing) {
  box("wall", {10, 0, 0});
  RaycastHit hit;
  // Created before the call whose message it has to catch.
  LogCapture log;
  EXPECT_FALSE(raycast(world, {0, 0, 0}, {0, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_TRUE(log.contains("direction"));
  World other; // without physics
  EXPECT_FALSE(raycast(other, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit));
  EXPECT_TRUE(raycast_all(other, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS).empty());
  EXPECT_TRUE(overlap_sphere(other, {0, 0, 0}, 100, ALL_LAYERS).empty());
  // The second world has no physics of its own, and its empty answers must not disturb queries on
  // the first.
  EXPECT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, ALL_LAYERS, hit)) << "the other world's physics is not this one's";
}

TEST_F(Queries, CollidersFromAContentFileTakeTheirFieldsFromIt) {
  // The wall is a 4 m trigger on layer 4, so its face is at 10 - 2 = 8. The pole names no layer
  // and is found on layer 0.
  const char* scene = R"({"objects": [
    {"name": "wall", "layer": 4, "position": [10, 0, 0],
     "components": [{"type": "BoxCollider", "size": [4, 4, 4], "is_trigger": true}]},
    {"name": "pole", "position": [20, 0, 0],
     "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 3, "direction": "Z"}]}]})";
  ASSERT_TRUE(world.load_scene_text("test", scene));
  RaycastHit hit;
  ASSERT_TRUE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, 1u << 4, hit));
  EXPECT_NEAR(hit.distance, 8, NEAR);
  EXPECT_FALSE(raycast(world, {0, 0, 0}, {1, 0, 0}, 100, 1u << 4, hit, QueryTriggers::Ignore));
  // Lying along Z, the pole is met on its side: its radius from its axis.
  ASSERT_TRUE(raycast(world, {0, 0, 1}, {1, 0, 0}, 100, 1u << 0, hit));
  // The ray runs at z = 1, which a pole 0.5 m in radius reaches only if it lies along Z. A hit
  // here therefore proves that the direction was read from the text.
  EXPECT_NEAR(hit.distance, 19.5f, 1e-2f);
}

} // namespace
} // namespace engine::testing
