// The game's own soldier clips and controller, on a soldier made of six parts.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/animation/animation.h"

namespace engine {
namespace {

constexpr float STEP = 1.0f / 30;

// The rest position is local to the soldier. It places the part in SetUp and later gives the spot
// where that part must lie after a fall.
struct Part {
  const char* name;
  Vec3 rest;
};
constexpr Part PARTS[] = {{"torso", {0, 1.15f, 0}},      {"head", {0, 1.65f, 0}},
                          {"left_arm", {-0.3f, 1.45f, 0}}, {"right_arm", {0.3f, 1.45f, 0}},
                          {"left_leg", {-0.12f, 0.9f, 0}}, {"right_leg", {0.12f, 0.9f, 0}}};

class SoldierContent : public ::testing::Test {
protected:
  void SetUp() override {
    register_animation_types();
    soldier = &world.create_object("soldier");
    // The parts are direct children, so a bare name finds them and their local positions are
    // measured from the soldier's own origin.
    for (const Part& p : PARTS) world.create_object(p.name, soldier).transform().set_local_position(p.rest);
    soldier->add_component<ClipPlayer>()->clips = "soldier_clips";
    animator = soldier->add_component<Animator>();
    animator->controller = "soldier";
  }
  Transform& part(const char* name) { return soldier->transform().find(name)->transform(); }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / STEP)); ++i) world.step(STEP);
  }

  World world{1, GUNSIGHT_CONTENT_DIR};
  // Both pointers refer to things the world holds, so they are good only as long as the world and
  // the soldier are.
  GameObject* soldier = nullptr;
  Animator* animator = nullptr;
};

TEST_F(SoldierContent, TheClipsAndTheControllerLoadWithoutAComplaint) {
  LogCapture log;
  EXPECT_EQ(animator->state_name(), "stand");
  run(1);
  for (const char* clip : {"stand", "walk", "crouch", "aim", "flinch", "fall"})
    EXPECT_TRUE(soldier->get_component<ClipPlayer>()->has_clip(clip)) << clip;
  // Fails once for each captured line, so the test output shows the text of every complaint and
  // not just that there was one.
  for (const LogLine& line : log.lines()) ADD_FAILURE() << line.text;
}

TEST_F(SoldierContent, EachParameterLeadsToItsState) {
  struct Case {
    const char* what;
    std::function<void(Animator&)> set;
    const char* state;
    const char* tag;
  };
  const Case cases[] = {
      {"walk", [](Animator& a) { a.set_bool("walk", true); }, "walk", "move"},
      {"crouch", [](Animator& a) { a.set_bool("crouch", true); }, "crouch", "cover"},
      {"shoot", [](Animator& a) { a.set_trigger("shoot"); }, "aim", "firing"},
      {"hit", [](Animator& a) { a.set_trigger("hit"); }, "flinch", "hit"},
      {"dead", [](Animator& a) { a.set_bool("dead", true); }, "fall", "dead"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The soldier is put back by hand and the flags are cleared before the next step, since a flag
    // left over from the previous case would lead straight out of "stand". Triggers need no
    // clearing because taking the transition uses them up.
    ASSERT_TRUE(animator->play("stand"));
    for (const char* flag : {"walk", "crouch", "dead"}) animator->set_bool(flag, false);
    world.step(STEP);
    c.set(*animator);
    world.step(STEP);
    EXPECT_EQ(animator->state_name(), c.state);
    EXPECT_EQ(animator->state_tag(), c.tag);
  }
}

TEST_F(SoldierContent, WalkingSwingsTheLegsAgainstEachOther) {
  animator->set_bool("walk", true);
  run(0.5f); // past the cross-fade from standing
  float left_before = part("left_leg").forward().z, swing = 0;
  for (int i = 0; i < 15; ++i) {
    world.step(STEP);
    Vec3 left = part("left_leg").forward(), right = part("right_leg").forward();
    // Mirror images about the body's plane: one foot forward while the other is back.
    EXPECT_NEAR(left.y, -right.y, 0.02f);
    // Two legs at rest would pass the mirror check as well, so the test also needs proof that the
    // left leg really turned during these 15 frames.
    swing = std::max(swing, std::abs(part("left_leg").forward().z - left_before));
  }
  EXPECT_GT(swing, 0.05f);
}

TEST_F(SoldierContent, ASoldierThatDiesFallsOnItsBackAndStaysThere) {
  animator->set_bool("dead", true);
  // With both set in the same frame, the death must win and the waiting hit must not pull the
  // soldier out of "fall" later.
  animator->set_trigger("hit"); // a dead soldier no longer flinches
  run(1.5f);
  EXPECT_EQ(animator->state_name(), "fall");
  for (const Part& p : PARTS) {
    SCOPED_TRACE(p.name);
    EXPECT_NEAR(part(p.name).local_position().y, 0.15f, 0.01f);
    // Lying on the back turns height into distance behind the feet: the head, at height 1.65 when
    // standing, ends at z -1.65 and 0.15 above the ground.
    EXPECT_NEAR(part(p.name).local_position().z, -p.rest.y, 0.01f);
    EXPECT_GT(dot(part(p.name).up(), {0, 0, -1}), 0.99f); // the parts' tops point back
  }
  run(1);
  EXPECT_EQ(animator->state_name(), "fall");
  EXPECT_NEAR(part("torso").local_position().y, 0.15f, 0.01f);
}

TEST_F(SoldierContent, AnAimIsOnePlayThenTheSoldierStandsOrCrouchesAgain) {
  for (bool crouching : {false, true}) {
    SCOPED_TRACE(crouching ? "crouching" : "standing");
    ASSERT_TRUE(animator->play("stand"));
    animator->set_bool("crouch", crouching);
    animator->set_trigger("shoot");
    world.step(STEP);
    // Two frames are allowed because the crouch flag and the trigger are set together, and the
    // soldier may pass through "crouch" before it aims.
    world.step(STEP);
    EXPECT_EQ(animator->state_name(), "aim");
    // Longer than one play of the aim. The trigger is spent by then, so the crouch flag alone
    // decides where the soldier ends up.
    run(1.1f);
    EXPECT_EQ(animator->state_name(), crouching ? "crouch" : "stand");
  }
}

} // namespace
} // namespace engine
