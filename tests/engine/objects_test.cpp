/*
 * Pins down what a world promises about its objects: look-ups by tag, name and path, destruction
 * and the handles it empties, and world poses that follow the hierarchy, along with Euler
 * conversion and random ranges. Most tests share a fixture that gives each of them a fresh world.
 * Destruction takes effect while the world steps, so those tests destroy, then step, then read the
 * handles. The last test carries handles from one world into the next.
 */
#include <gtest/gtest.h>

#include <functional>

#include "test_components.h"

namespace engine::testing {
namespace {

using Lines = std::vector<std::string>;

class Objects : public ::testing::Test {
protected:
  // The world member is built before SetUp runs, so the types are registered after the world
  // exists but before a test adds components.
  void SetUp() override { register_test_types(); }
  World world{1, test_content()};
};

TEST_F(Objects, TagLookUpsSeeActiveObjectsOnlyAndFollowRetagging) {
  GameObject& a = world.create_object("a");
  GameObject& b = world.create_object("b");
  GameObject& c = world.create_object("c", &b);
  for (GameObject* o : {&a, &b, &c}) o->set_tag("enemy_soldier");
  EXPECT_EQ(world.count_with_tag("enemy_soldier"), 3u);
  b.set_active(false); // takes its child with it, at once
  EXPECT_EQ(world.count_with_tag("enemy_soldier"), 1u);
  EXPECT_EQ(world.find_with_tag("enemy_soldier"), &a);
  // Retagged while b and c are inactive, so no active object keeps the old tag.
  a.set_tag("dead_soldier");
  EXPECT_EQ(world.count_with_tag("enemy_soldier"), 0u);
  EXPECT_EQ(world.find_with_tag("enemy_soldier"), nullptr);
  b.set_active(true);
  auto all = world.find_all_with_tag("enemy_soldier");
  // These are b and its child c, which came back together; a now answers to the other tag.
  EXPECT_EQ(all.size(), 2u);
  EXPECT_EQ(world.find_all_with_tag("dead_soldier"), std::vector<GameObject*>{&a});
  EXPECT_TRUE(a.compare_tag("dead_soldier"));
  EXPECT_EQ(world.find_with_tag("never_used_tag"), nullptr);
}

TEST_F(Objects, FindByNameAndPathSeesActiveObjectsOnly) {
  GameObject& root = world.create_object("canvas");
  GameObject& panel = world.create_object("panel", &root);
  world.create_object("button", &panel);
  EXPECT_EQ(world.find("panel"), &panel);
  EXPECT_EQ(world.find("canvas/panel/button")->name(), "button");
  EXPECT_EQ(world.find("panel/button"), nullptr); // a path starts at a root
  panel.set_active(false);
  EXPECT_EQ(world.find("panel"), nullptr);
}

TEST_F(Objects, DestructionHappensAtTheEndOfTheFrameAndLeavesHandlesEmpty) {
  GameObject& parent = world.create_object("p");
  GameObject& child = world.create_object("c", &parent);
  Recorder* r = child.add_component<Recorder>();
  ObjectRef parent_ref = &parent, child_ref = &child;
  Ref<Recorder> recorder = r;
  world.step(0.02f);
  // Drops whatever creation and the first step wrote, so the list checked below covers only the
  // frame in which the object dies.
  journal().clear();
  world.destroy(parent);
  EXPECT_TRUE(parent_ref); // still there during the frame
  world.step(0.02f);
  EXPECT_FALSE(parent_ref);
  EXPECT_FALSE(child_ref);
  EXPECT_EQ(recorder.get(), nullptr);
  // The doomed child still gets its whole frame, and only then is disabled and destroyed, although
  // just its parent was named.
  EXPECT_EQ(journal(), (Lines{"c.fixed", "c.update", "c.late", "c.disable", "c.destroy"}));
}

TEST_F(Objects, ASlotReusedByANewObjectDoesNotReviveAnOldHandle) {
  ObjectRef old = &world.create_object("old");
  world.destroy(*old.get());
  world.step(0.02f);
  GameObject& fresh = world.create_object("fresh");
  // Shows that the slot really was reused; otherwise the empty handle would say nothing about
  // reuse.
  EXPECT_EQ(fresh.id().index, old.id().index);
  EXPECT_FALSE(old);
}

TEST_F(Objects, ADelayedDestructionWaitsForGameTime) {
  ObjectRef o = &world.create_object("o");
  world.destroy(*o.get(), 0.5f);
  for (int i = 0; i < 4; ++i) world.step(0.1f);
  EXPECT_TRUE(o);
  // Four steps make 0.4 s, short of the 0.5 s delay; this one makes 0.55 s, clear of rounding at
  // the limit.
  world.step(0.15f);
  EXPECT_FALSE(o);
}

TEST_F(Objects, TransformsComposeThroughTheHierarchy) {
  GameObject& parent = world.create_object("p");
  parent.transform().set_position({10, 0, 0});
  parent.transform().set_euler_angles({0, 90, 0});
  GameObject& child = world.create_object("c", &parent);
  child.transform().set_local_position({0, 0, 2}); // 2 m ahead of the parent, which faces +x
  // The quarter turn takes the local (0, 0, 2) to (2, 0, 0), and the parent's x of 10 makes it 12.
  Vec3 p = child.transform().position();
  EXPECT_NEAR(p.x, 12, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);
  EXPECT_NEAR(child.transform().forward().x, 1, 1e-4);
  child.transform().set_parent(nullptr, true); // stays where it is in the world
  EXPECT_NEAR(child.transform().local_position().x, 12, 1e-4);
  // From (12, 0, 0) the target lies straight along -z, hence the forward z of -1.
  child.transform().look_at(Vec3{12, 0, -5});
  EXPECT_NEAR(child.transform().forward().z, -1, 1e-4);
}

/// A world pose composed afresh through the parent chain, to hold the kept one against.
void composed(const Transform& t, Vec3& position, Quat& rotation, Vec3& scale_out) {
  const GameObject* p = t.parent();
  if (!p) {
    position = t.local_position();
    rotation = t.local_rotation();
    scale_out = t.local_scale();
    return;
  }
  Vec3 pp, ps;
  Quat pr;
  composed(p->transform(), pp, pr, ps);
  // The parent's scale comes first, then its turn, then its position. With a parent at x 10, scale
  // 2 and no turn, a local x of 3 lands at 16.
  position = pp + pr * scale(ps, t.local_position());
  // The parent's rotation stands on the left, so the local one is applied first; swapping them
  // gives another pose.
  rotation = pr * t.local_rotation();
  scale_out = scale(ps, t.local_scale());
}

TEST_F(Objects, KeptWorldPosesFollowEveryChangeAboveThemToTheLastBit) {
  GameObject& root = world.create_object("root");
  GameObject& arm = world.create_object("arm", &root);
  GameObject& hand = world.create_object("hand", &arm);
  GameObject& other = world.create_object("other");
  hand.transform().set_local_position({0.3f, 0.1f, 0.7f});
  // The changes run in order on the same objects, each starting from the result of the one before.
  // "other moved" reaches the hand only because the entry before it put the hand under other.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"root moved", [&] { root.transform().set_position({3, 1, -2}); }},
      {"root turned", [&] { root.transform().set_euler_angles({10, 35, -5}); }},
      {"root scaled", [&] { root.transform().set_local_scale({2, 0.5f, 1.5f}); }},
      {"arm turned in place", [&] { arm.transform().rotate({0, 20, 0}); }},
      {"arm turned about the world", [&] { arm.transform().rotate({5, 0, 0}, Space::World); }},
      {"arm moved locally", [&] { arm.transform().set_local_position({0, 1, 0}); }},
      {"hand put at a world point", [&] { hand.transform().set_position({1, 2, 3}); }},
      {"hand under another parent, kept in place", [&] { hand.transform().set_parent(&other, true); }},
      {"other moved", [&] { other.transform().translate({0, 0, 4}); }},
      {"hand back under the arm, local values kept", [&] { hand.transform().set_parent(&arm, false); }},
      {"arm looks somewhere", [&] { arm.transform().look_at(Vec3{-4, 0, 9}); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // Read first, so that what changes is a kept value.
    (void)hand.transform().position();
    const uint32_t before = hand.transform().revision();
    const uint32_t other_before = other.transform().revision();
    change();
    Vec3 p, s;
    Quat q;
    composed(hand.transform(), p, q, s);
    // Compared without tolerance, so a kept pose must come from the same arithmetic as a fresh
    // one.
    EXPECT_EQ(hand.transform().position(), p);
    EXPECT_EQ(hand.transform().rotation(), q);
    EXPECT_EQ(hand.transform().lossy_scale(), s);
    EXPECT_NE(hand.transform().revision(), before);
    // Gaining or losing a child must not count as a change to other's own pose, so its revision
    // stands in all cases but the one that moves it.
    if (std::string(what) != "other moved") {
      EXPECT_EQ(other.transform().revision(), other_before);
    }
  }
  // Nothing changed: the revision stands however often it is read.
  const uint32_t still = hand.transform().revision();
  (void)hand.transform().position();
  other.transform().set_position({9, 9, 9}); // not above the hand any more
  EXPECT_EQ(hand.transform().revision(), still);
}

TEST_F(Objects, ReparentingUnderAnInactiveParentDeactivates) {
  GameObject& hidden = world.create_object("hidden");
  hidden.set_active(false);
  GameObject& o = world.create_object("o");
  o.set_tag("Player");
  o.transform().set_parent(&hidden);
  // The object was never switched off itself; its parent's state decides, and the tag count
  // follows.
  EXPECT_FALSE(o.active_in_hierarchy());
  EXPECT_EQ(world.count_with_tag("Player"), 0u);
}

TEST(Euler, AnglesRoundTripThroughRotations) {
  const Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 200, 30}, {350, 10, 5}, {80, 120, 0}};
  for (Vec3 e : cases) {
    Vec3 back = Quat::euler(e).euler_angles();
    // Rotations are compared, not angles, because different triples can mean the same turn: a
    // pitch of 350 equals one of -10. The limit is in degrees.
    EXPECT_LT(angle_between(Quat::euler(back), Quat::euler(e)), 0.05f) << e.x << " " << e.y << " " << e.z;
  }
  Vec3 f = Quat::euler(0, 90, 0) * Vec3::forward();
  EXPECT_NEAR(f.x, 1, 1e-5); // a positive yaw turns forward towards right
  Vec3 down = Quat::euler(90, 0, 0) * Vec3::forward();
  EXPECT_NEAR(down.y, -1, 1e-5); // a positive pitch looks down
}

TEST(RandomSource, IntegerRangesExcludeTheirMaximumAndRealRangesIncludeBothEnds) {
  Random r(42);
  bool saw_min = false;
  for (int i = 0; i < 2000; ++i) {
    int v = r.range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    // With three possible values, 2000 draws that all miss 0 are out of the question, and the
    // fixed seed makes every run alike.
    saw_min |= v == 0;
    float f = r.range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(saw_min);
  // An empty integer range gives back its bound, the one case where the maximum is returned.
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
  Random a(7), b(7), c(8);
  EXPECT_EQ(a.next_u32(), b.next_u32());
  // A fresh generator is used because a has already moved on by one draw.
  EXPECT_NE(Random(7).next_u32(), c.next_u32());
}

} // namespace
} // namespace engine::testing

namespace engine::testing {
namespace {

TEST(Handles, AHandleFromAnEndedWorldReadsEmptyInTheNextOne) {
  register_test_types();
  ObjectRef old;
  Ref<Recorder> old_recorder;
  {
    // This world ends with the block while both handles live on outside it.
    World first;
    GameObject& o = first.create_object("first");
    old = &o;
    old_recorder = o.add_component<Recorder>();
  }
  World second;
  GameObject& o = second.create_object("second"); // takes the same slot
  o.add_component<Idle>();
  EXPECT_EQ(o.id().index, old.id().index);
  EXPECT_FALSE(old);
  EXPECT_EQ(old_recorder.get(), nullptr);
}

} // namespace
} // namespace engine::testing
