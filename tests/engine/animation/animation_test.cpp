/*
 * Exercises keyframe playback on an object's child parts and the state machine that drives it, by
 * stepping a small world and reading back poses, times, weights and log lines. Most tests build
 * the same body, whose ClipPlayer holds the clips and writes poses into the children, while an
 * optional Animator picks states from parameters and plays their clips on that player. Parameters
 * and plays are set first, then frames are stepped, because poses and transitions come about
 * during a step. The fixture files in the test content supply the expected numbers; tests of bad
 * input pass JSON text instead and check both the message and what still works.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animation.h"

namespace engine {
namespace {

// Frame length in seconds for nearly all tests. Expected values are worked out in whole frames of
// this size, so changing it shifts the moments at which transitions are seen.
constexpr float STEP = 0.05f;

// The tolerance applies to each axis separately. It leaves room for the rounding that builds up
// when time is summed over many frames.
void expect_near(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class Animation : public ::testing::Test {
protected:
  // Runs before each test body, so the component types are registered before anything is added by
  // code or by type name from a scene.
  void SetUp() override { register_animation_types(); }

  // A body with an arm (holding a hand) and a tail, and a clip player knowing the test clips.
  GameObject& body(bool with_animator) {
    GameObject& b = world.create_object("body");
    GameObject& arm = world.create_object("arm", &b);
    world.create_object("hand", &arm);
    world.create_object("tail", &b);
    // The player is always added, even for animator tests, because the animator's states play
    // their clips on it.
    b.add_component<ClipPlayer>()->clips = "test_clips";
    if (with_animator) b.add_component<Animator>()->controller = "test_controller";
    return b;
  }
  ClipPlayer& player(GameObject& b) { return *b.get_component<ClipPlayer>(); }
  Animator& animator(GameObject& b) { return *b.get_component<Animator>(); }
  Transform& arm(GameObject& b) { return b.transform().find("arm")->transform(); }
  // Rounds to the nearest whole number of frames. A plain cast would drop a frame whenever the
  // float division lands just under an integer, such as 9.9999 for 0.5 s. Times that are not
  // multiples of STEP can't be reached this way; such a test calls world.step itself.
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / STEP)); ++i) world.step(STEP);
  }

  // googletest builds a new fixture for each test, so objects, time and time scale start afresh.
  // Inside a test that loops over cases the world is shared, and each case has to put back what it
  // changed.
  World world{1, GUNSIGHT_TEST_DIR "/content"};
};

// --- the clip player ------------------------------------------------------------------------------

TEST_F(Animation, AClipMovesAChildPartBetweenItsKeyFrames) {
  GameObject& b = body(false);
  ASSERT_TRUE(player(b).play("raise"));
  // Half of a one-second clip: the arm is halfway to y = 2 and halfway to a 90 degree turn, so
  // position and rotation are both seen to interpolate.
  run(0.5f);
  expect_near(arm(b).local_position(), {0, 1, 0});
  EXPECT_NEAR(arm(b).local_euler_angles().y, 45.0f, 0.05f);
  EXPECT_NEAR(player(b).normalized_time("raise"), 0.5f, 1e-4f);
  EXPECT_TRUE(player(b).is_playing("raise"));
  run(1.0f); // a clip that does not loop holds its last pose
  expect_near(arm(b).local_position(), {0, 2, 0});
  EXPECT_NEAR(arm(b).local_euler_angles().y, 90.0f, 0.05f);
  EXPECT_FALSE(player(b).is_playing("raise"));
  EXPECT_FALSE(player(b).is_playing());
}

TEST_F(Animation, ALoopingClipStartsOverAtItsEnd) {
  GameObject& b = body(false);
  player(b).play("slide");
  // One and a quarter rounds of a one-second clip that moves the arm 4 units. The pose uses the
  // wrapped time, 0.25 x 4 = 1, whereas normalized_time keeps counting whole rounds and reads
  // 1.25.
  run(1.25f);
  expect_near(arm(b).local_position(), {1, 0, 0});
  EXPECT_TRUE(player(b).is_playing("slide"));
  EXPECT_NEAR(player(b).normalized_time("slide"), 1.25f, 1e-4f);
}

TEST_F(Animation, ACrossFadeBlendsTheTwoClipsByWeight) {
  GameObject& b = body(false);
  player(b).play("at_x");
  run(0.1f);
  expect_near(arm(b).local_position(), {2, 0, 0});
  ASSERT_TRUE(player(b).cross_fade("at_y", 1.0f));
  // Halfway through a one-second fade the weights are 0.5 each, so (2, 0, 0) and (0, 2, 0) blend
  // to (1, 1, 0).
  run(0.5f);
  EXPECT_NEAR(player(b).weight("at_x"), 0.5f, 1e-3f);
  EXPECT_NEAR(player(b).weight("at_y"), 0.5f, 1e-3f);
  expect_near(arm(b).local_position(), {1, 1, 0});
  // Now 1.25 s into the fade, past its end: the old clip must have stopped by itself, not merely
  // have reached weight 0.
  run(0.75f);
  expect_near(arm(b).local_position(), {0, 2, 0});
  EXPECT_FALSE(player(b).is_playing("at_x"));
  EXPECT_TRUE(player(b).is_playing("at_y"));
}

TEST_F(Animation, ClipSpeedAndNormalisedTimeSetTheClipsPace) {
  GameObject& b = body(false);
  player(b).play("slide");
  player(b).set_speed("slide", 2);
  // 0.25 s at double speed is 0.5 s of clip time, and 0.5 x 4 = 2.
  run(0.25f);
  expect_near(arm(b).local_position(), {2, 0, 0});
  player(b).set_normalized_time("slide", 0.75f);
  // Speed 0 freezes the clip at the time just set. Frames are still needed to write the pose for
  // 0.75, which is 3 on x.
  player(b).set_speed("slide", 0);
  run(0.1f);
  expect_near(arm(b).local_position(), {3, 0, 0});
}

TEST_F(Animation, NestedPartsAndScalesFollowTheirCurves) {
  GameObject& b = body(false);
  player(b).play("grow");
  run(1.0f);
  // Curve paths are relative to the object that has the player, so a grandchild is named through
  // its parent.
  expect_near(b.transform().find("arm/hand")->transform().local_scale(), {2, 2, 2});
  expect_near(b.transform().find("tail")->transform().local_position(), {0, 0, 4.5f});
}

TEST_F(Animation, PartsNoPlayingClipMovesKeepTheGamesPose) {
  GameObject& b = body(false);
  Transform& tail = b.transform().find("tail")->transform();
  // "slide" has no curve for the tail, so the player must leave this position alone instead of
  // resetting it to some rest pose.
  tail.set_local_position({5, 5, 5});
  player(b).play("slide");
  run(0.5f);
  expect_near(tail.local_position(), {5, 5, 5});
  player(b).stop();
  // Set after stop(): a stopped player must not keep writing its last pose over what the game
  // sets.
  arm(b).set_local_position({7, 0, 0});
  run(0.5f);
  expect_near(arm(b).local_position(), {7, 0, 0});
}

TEST_F(Animation, AHigherLayerOverridesTheLowerOneByItsWeight) {
  GameObject& b = body(false);
  player(b).play("at_x");
  // The second argument is the layer. Layer 1 starts at full weight, so it hides layer 0
  // completely until the weight is lowered.
  player(b).play("at_y", 1);
  run(0.1f);
  expect_near(arm(b).local_position(), {0, 2, 0});
  player(b).set_layer_weight(1, 0.5f);
  run(0.1f);
  expect_near(arm(b).local_position(), {1, 1, 0});
  // Being covered doesn't stop the lower layer's clip; it has to keep running to be there when the
  // upper weight drops.
  EXPECT_TRUE(player(b).is_playing("at_x"));
}

TEST_F(Animation, AClipPlayerFollowsGameTimeUnlessItAsksForRealTime) {
  struct Case {
    bool unscaled;
    float time_scale;
    float expected_x;
  };
  // The arm moves 4 units per second, so 0.5 s gives 2 at scale 1, 1 at scale 0.5 and 0 when
  // frozen. The last case freezes game time yet still expects 2, as the player runs on real time.
  for (Case c : {Case{false, 1, 2}, Case{false, 0, 0}, Case{false, 0.5f, 1}, Case{true, 0, 2}}) {
    SCOPED_TRACE("unscaled " + std::to_string(c.unscaled) + ", time scale " + std::to_string(c.time_scale));
    GameObject& b = body(false);
    player(b).unscaled_time = c.unscaled;
    player(b).play("slide");
    world.time().time_scale = c.time_scale;
    run(0.5f);
    expect_near(arm(b).local_position(), {c.expected_x, 0, 0});
    // The time scale belongs to the shared world, so it is put back before the next case. The
    // zero-length step after the destroy runs a frame without advancing time.
    world.time().time_scale = 1;
    world.destroy(b);
    world.step(0);
  }
}

TEST_F(Animation, AMissingClipOrPartIsLoggedOnceAndTheRestPlays) {
  GameObject& b = body(false);
  world.destroy(*b.transform().find("tail"));
  // The tail is removed and a frame run before the log capture starts, so only messages about
  // playing are counted.
  world.step(STEP);
  LogCapture log;
  EXPECT_FALSE(player(b).play("dance"));
  EXPECT_FALSE(player(b).play("dance"));
  EXPECT_EQ(log.count("no clip \"dance\""), 1);
  ASSERT_TRUE(player(b).play("grow"));
  // Split into two runs so that the missing part is met on many frames, yet must be logged once.
  // The hand's curve goes on regardless and reaches 2.5 after 1.5 s.
  run(1.0f);
  run(0.5f);
  EXPECT_EQ(log.count("\"tail\", which the object does not have"), 1);
  expect_near(b.transform().find("arm/hand")->transform().local_scale(), {2.5f, 2.5f, 2.5f});
}

TEST_F(Animation, ABrokenClipFileIsLoggedAndThePlayerHasNoClips) {
  GameObject& b = world.create_object("b");
  ClipPlayer& p = *b.add_component<ClipPlayer>();
  p.clips = "broken_clips";
  // The capture starts after the file name was assigned and still sees the parse error, so the
  // file is read when a clip is first asked for, not on assignment.
  LogCapture log;
  EXPECT_FALSE(p.has_clip("half"));
  EXPECT_FALSE(p.play("half"));
  EXPECT_TRUE(log.contains("not valid JSON"));
  run(0.1f);
  // This text is valid JSON of the wrong shape, which takes a different path and message than a
  // syntax error.
  EXPECT_FALSE(p.load_clips_text(R"({"clips": 3})"));
  EXPECT_TRUE(log.contains("needs a \"clips\" object"));
}

TEST_F(Animation, BadCurvesAreLeftOutAndTheGoodOnesKept) {
  GameObject& b = body(false);
  LogCapture log;
  // Only the first of the four curves is usable: the second has key times 1 then 0, the third a
  // word in place of a vector, the fourth no path. Loading still succeeds, and the length of 1
  // comes from the good curve's last key.
  ASSERT_TRUE(player(b).load_clips_text(R"({"clips": {"mixed": {"curves": [
      {"path": "arm", "position": [[0, [0, 0, 0]], [1, [1, 0, 0]]]},
      {"path": "tail", "position": [[1, [0, 0, 0]], [0, [1, 0, 0]]]},
      {"path": "arm", "rotation": [[0, "up"]]},
      {"position": [[0, [0, 0, 0]]]}]}}})"));
  EXPECT_TRUE(log.contains("key times go back"));
  EXPECT_TRUE(log.contains("a key is not [time, [x, y, z]]"));
  EXPECT_TRUE(log.contains("a curve needs a \"path\""));
  EXPECT_NEAR(player(b).clip_length("mixed"), 1.0f, 1e-6f);
  player(b).play("mixed");
  run(0.5f);
  expect_near(arm(b).local_position(), {0.5f, 0, 0});
}

// --- the animator --------------------------------------------------------------------------------

TEST_F(Animation, ABoolMovesTheAnimatorBetweenStates) {
  GameObject& b = body(true);
  Animator& a = animator(b);
  // Read before any frame has run: asking for the state is enough to have the controller loaded
  // and the default state entered.
  EXPECT_EQ(a.state_name(), "idle");
  EXPECT_EQ(a.state_tag(), "rest");
  a.set_bool("walk", true);
  world.step(STEP);
  EXPECT_EQ(a.state_name(), "walk");
  EXPECT_EQ(a.state_tag(), "move");
  EXPECT_TRUE(a.get_bool("walk"));
  // A bool isn't used up by the transition it causes, so the state holds until the bool is
  // changed.
  run(0.5f);
  EXPECT_EQ(a.state_name(), "walk");
  a.set_bool("walk", false);
  world.step(STEP);
  EXPECT_EQ(a.state_name(), "idle");
}

TEST_F(Animation, ATriggerMovesTheAnimatorOnceAndIsUsedUp) {
  GameObject& b = body(true);
  Animator& a = animator(b);
  a.set_bool("walk", true);
  world.step(STEP);
  a.set_trigger("hit");
  world.step(STEP);
  EXPECT_EQ(a.state_name(), "flinch");
  EXPECT_TRUE(a.has_tag("hurt"));
  // Cleared while in "flinch", so that leaving it ends in "idle" and not back in "walk".
  a.set_bool("walk", false);
  run(0.6f); // flinch lasts 0.5 s and leaves by its exit time; the used trigger does not bring it back
  EXPECT_EQ(a.state_name(), "idle");
  run(0.5f);
  EXPECT_EQ(a.state_name(), "idle");
}

TEST_F(Animation, AResetTriggerNeverFires) {
  GameObject& b = body(true);
  Animator& a = animator(b);
  a.set_trigger("hit");
  // Both calls come before a frame, so the trigger is withdrawn before a transition could look at
  // it.
  a.reset_trigger("hit");
  run(0.2f);
  EXPECT_EQ(a.state_name(), "idle");
}

TEST_F(Animation, ATriggerSetDuringItsOwnStateWaitsUntilThatStateIsLeft) {
  GameObject& b = body(true);
  Animator& a = animator(b);
  a.set_trigger("hit");
  world.step(STEP);
  run(0.2f);
  float before = a.normalized_time();
  a.set_trigger("hit"); // "any" does not re-enter flinch while in it...
  world.step(STEP);
  EXPECT_EQ(a.state_name(), "flinch");
  EXPECT_GT(a.normalized_time(), before);
  // Without re-entry the time would stand at (0.3 + 0.4) / 0.5 = 1.4. A restarted "flinch" has run
  // at most 0.2 s by now, which is 0.4 of its length, hence the bound of 0.5 below.
  run(0.4f); // ...so once flinch ends at its exit time, the waiting trigger sends it back at once
  EXPECT_EQ(a.state_name(), "flinch");
  EXPECT_LT(a.normalized_time(), 0.5f);
}

TEST_F(Animation, AnExitTimeTransitionWaitsForTheStatesNormalisedTime) {
  GameObject& b = body(true);
  Animator& a = animator(b);
  a.set_trigger("hit");
  world.step(STEP);
  ASSERT_EQ(a.state_name(), "flinch");
  EXPECT_NEAR(a.state_length(), 0.5f, 1e-6f);
  // The frame that enters a state also advances it, so the state has run 0.05 + 0.4 = 0.45 s, and
  // 0.45 / 0.5 = 0.9.
  run(0.4f);
  EXPECT_EQ(a.state_name(), "flinch");
  EXPECT_NEAR(a.normalized_time(), 0.9f, 1e-3f);
  // An odd step length on purpose: 0.45 + 0.075 = 0.525 s, or 1.05 of the length. Transitions are
  // tested before time advances, so this frame still saw 0.9 and stayed.
  world.step(0.075f);
  EXPECT_EQ(a.state_name(), "flinch"); // past 1.0 now; the transition goes at the next frame
  EXPECT_NEAR(a.normalized_time(), 1.05f, 1e-3f);
  world.step(STEP);
  EXPECT_EQ(a.state_name(), "idle");
  // "idle" lasts 2 s and gets this whole frame. The 0.025 s by which "flinch" overran is not
  // carried over.
  EXPECT_NEAR(a.normalized_time(), 0.05f / 2, 1e-4f);
}

TEST_F(Animation, NumberConditionsCompareTheParameter) {
  struct Case {
    const char* what;
    float speed;
    int count;
    const char* expected;
  };
  // From "walk": "speed > 2" leads to "run"; from "idle": "count == 3" leads to "third".
  for (Case c : {Case{"speed at the bound", 2.0f, 1, "walk"}, Case{"speed above", 2.5f, 1, "run"},
                 Case{"count three", 0, 3, "third"}, Case{"count two", 0, 2, "idle"}}) {
    SCOPED_TRACE(c.what);
    GameObject& b = body(true);
    Animator& a = animator(b);
    a.set_integer("count", c.count);
    // A speed of 0 marks the cases that are meant to start from "idle". The others must reach
    // "walk" first, as the speed condition only leads out of that state. A speed of exactly 2
    // stays in "walk" because the comparison is strict.
    if (c.speed > 0) {
      a.set_bool("walk", true);
      world.step(STEP);
      a.set_float("speed", c.speed);
    }
    run(0.1f);
    EXPECT_EQ(a.state_name(), c.expected);
    world.destroy(b);
    world.step(0);
  }
}

TEST_F(Animation, NormalisedTimeFollowsSpeedAndGameTimeUnlessUnscaled) {
  struct Case {
    float speed;
    float time_scale;
    bool unscaled;
    float expected; // after 0.5 s in "idle", which lasts 2 s
  };
  // 0.5 s of a 2 s state is 0.25, doubled at speed 2. A frozen game gives 0 unless the animator is
  // unscaled. With speed -1 the time is held at 0 instead of going negative.
  for (Case c : {Case{1, 1, false, 0.25f}, Case{2, 1, false, 0.5f}, Case{1, 0, false, 0}, Case{1, 0, true, 0.25f},
                 Case{-1, 1, false, 0}}) {
    SCOPED_TRACE("speed " + std::to_string(c.speed) + ", scale " + std::to_string(c.time_scale));
    GameObject& b = body(true);
    Animator& a = animator(b);
    a.speed = c.speed;
    a.unscaled_time = c.unscaled;
    world.time().time_scale = c.time_scale;
    run(0.5f);
    EXPECT_EQ(a.state_name(), "idle");
    EXPECT_NEAR(a.normalized_time(), c.expected, 1e-4f);
    world.time().time_scale = 1;
    world.destroy(b);
    world.step(0);
  }
}

TEST_F(Animation, TheAnimatorsStatesPlayTheirClipsOnTheClipPlayer) {
  GameObject& b = body(true);
  Animator& a = animator(b);
  a.set_bool("walk", true);
  world.step(STEP);
  ASSERT_EQ(a.state_name(), "walk");
  EXPECT_NEAR(a.state_length(), 1.0f, 1e-6f); // the length of "slide"
  // With the entering frame the state has run 0.3 s, so the arm should be at 4 x 0.3 = 1.2. The
  // check uses the animator's own time, so it fails if clip and state drift apart.
  run(0.25f);
  EXPECT_TRUE(player(b).is_playing("slide"));
  // The state and its clip keep step: the arm is where the clip's time says.
  EXPECT_NEAR(player(b).normalized_time("slide"), a.normalized_time(), 1e-4f);
  expect_near(arm(b).local_position(), {4 * a.normalized_time(), 0, 0});
  // The second layer takes over the arm once its state plays "raise".
  a.set_integer("count", 5);
  world.step(STEP);
  EXPECT_EQ(a.state_name(1), "raised");
  // Long enough for "raise" to finish. The lower layer is still in "walk" and moving the arm along
  // x, so x = 0 shows that the upper layer wins.
  run(1.0f);
  expect_near(arm(b).local_position(), {0, 2, 0});
}

TEST_F(Animation, PlayJumpsToAStateAndUnknownNamesAreRefused) {
  GameObject& b = body(true);
  Animator& a = animator(b);
  a.set_bool("walk", true); // else "walk" leaves for "idle" at the first frame
  ASSERT_TRUE(a.play("walk", 0, 0.5f));
  EXPECT_EQ(a.state_name(), "walk");
  EXPECT_NEAR(a.normalized_time(), 0.5f, 1e-4f);
  world.step(STEP);
  // The clip starts where the state was told to start, not at 0: 0.5 plus one frame of 0.05 on a
  // one-second clip.
  EXPECT_NEAR(player(b).normalized_time("slide"), 0.55f, 1e-3f);
  LogCapture log;
  EXPECT_FALSE(a.play("swim"));
  EXPECT_FALSE(a.play("walk", 7));
  EXPECT_TRUE(log.contains("no state \"swim\""));
  EXPECT_TRUE(log.contains("no layer 7"));
  // Reading a layer that doesn't exist gives an empty name and time 0 instead of indexing out of
  // range.
  EXPECT_EQ(a.state_name(7), "");
  EXPECT_EQ(a.normalized_time(7), 0.0f);
}

TEST_F(Animation, UnknownParametersAndWrongKindsAreLoggedOnceAndIgnored) {
  GameObject& b = body(true);
  Animator& a = animator(b);
  LogCapture log;
  a.set_bool("fly", true);
  a.set_bool("fly", true);
  // A write of the wrong kind must not be converted: 3 would count as true, but the bool is still
  // false below.
  a.set_float("walk", 3);
  EXPECT_FALSE(a.get_bool("fly"));
  EXPECT_EQ(log.count("no parameter \"fly\""), 1);
  EXPECT_TRUE(log.contains("\"walk\" is a bool, not a float"));
  EXPECT_FALSE(a.get_bool("walk"));
  EXPECT_EQ(a.get_integer("count"), 1); // its default
  EXPECT_TRUE(a.has_parameter("hit"));
  EXPECT_FALSE(a.has_parameter("fly"));
}

TEST_F(Animation, BrokenControllersAreLoggedAndLeaveAnAnimatorWithoutStates) {
  struct Case {
    const char* text;
    const char* logged;
  };
  // Three stages of failure: text that doesn't parse, JSON without layers, and a layer list in
  // which no layer has states.
  for (Case c : {Case{"{\"layers\": ", "not valid JSON"}, Case{R"({"states": {}})", "needs a \"layers\" list"},
                 Case{R"({"layers": [{"name": "x"}]})", "no usable layer"}}) {
    SCOPED_TRACE(c.text);
    GameObject& b = world.create_object("b");
    Animator& a = *b.add_component<Animator>();
    LogCapture log;
    EXPECT_FALSE(a.load_controller_text(c.text));
    EXPECT_TRUE(log.contains(c.logged));
    EXPECT_EQ(a.state_name(), "");
    EXPECT_EQ(a.layer_count(), 0);
    // An animator without states still has to accept calls and be stepped; here it has no clip
    // player beside it either.
    a.set_trigger("hit");
    run(0.1f);
    world.destroy(b);
  }
}

TEST_F(Animation, FilesNestedMillionsDeepAreRefusedWithoutRecursing) {
  // A parser that recursed per bracket would run out of stack on this. The nesting is tried as the
  // whole text, inside a clip's curves and inside a controller's layers, and each must be refused
  // with one message.
  const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  GameObject& b = body(true);
  LogCapture log;
  EXPECT_FALSE(player(b).load_clips_text(deep));
  EXPECT_FALSE(player(b).load_clips_text(R"({"clips": {"x": {"curves": )" + deep + "}}}"));
  EXPECT_FALSE(animator(b).load_controller_text(R"({"layers": )" + deep + "}"));
  EXPECT_EQ(log.count("nests deeper than"), 3);
}

TEST_F(Animation, NumbersNoFloatOrIntHoldsAreRefusedWithTheirDefaults) {
  GameObject& b = body(false);
  LogCapture log;
  // 1e300 fits a double but not a float, whose limit is about 3.4e38. It appears as the length, a
  // key time and a scale component; the two curves are dropped, and the rotation curve's last key
  // gives the length of 1.
  ASSERT_TRUE(player(b).load_clips_text(R"({"clips": {"far": {"length": 1e300, "curves": [
      {"path": "arm", "position": [[0, [0, 0, 0]], [1e300, [1, 0, 0]]]},
      {"path": "arm", "scale": [[0, [1, 1e300, 1]]]},
      {"path": "arm", "rotation": [[0, [0, 0, 0]], [1, [90, 0, 0]]]}]}}})"));
  EXPECT_EQ(log.count("numbers a float holds"), 2);
  EXPECT_NEAR(player(b).clip_length("far"), 1.0f, 1e-6f); // the length refused, the last key's time kept
  Animator& a = *world.create_object("c").add_component<Animator>();
  // 2147483647 is the largest 32-bit int and must come back exactly. Passing it through a float
  // would round it to 2147483648, which no longer fits. The two defaults out of range fall back to
  // 0.
  ASSERT_TRUE(a.load_controller_text(R"({"parameters": {"count": {"type": "int", "default": 1e30},
      "big": {"type": "int", "default": 2147483647}, "speed": {"type": "float", "default": -1e300}},
      "layers": [{"states": {"idle": {"speed": 1e300}}, "default": "idle"}]})"));
  EXPECT_EQ(log.count("has a default that does not fit"), 2);
  EXPECT_EQ(a.get_integer("count"), 0);
  EXPECT_EQ(a.get_integer("big"), 2147483647);
  EXPECT_EQ(a.get_float("speed"), 0.0f);
  run(0.1f);
}

TEST_F(Animation, BadTransitionsAreLeftOutAndTheRestOfTheControllerWorks) {
  GameObject& b = world.create_object("b");
  Animator& a = *b.add_component<Animator>();
  LogCapture log;
  // Parameters may be given as a bare kind name as well as an object with a type. Of the
  // conditions, "n >" lacks its number and "!n" negates a float, so both get the same syntax
  // message. An unknown default falls back to "a".
  ASSERT_TRUE(a.load_controller_text(R"({"parameters": {"go": "bool", "n": "float", "odd": "colour"},
    "layers": [{"default": "nowhere", "states": {"a": {"length": 1}, "b": {"length": 1}},
      "transitions": [
        {"from": "a", "to": "c", "when": ["go"]},
        {"from": "a", "to": "b", "when": ["stop"]},
        {"from": "a", "to": "b", "when": ["n >"]},
        {"from": "a", "to": "b", "when": ["!n"]},
        {"from": "a", "to": "b", "when": ["go"]},
        {"from": "b", "to": "a"}]}]})"));
  EXPECT_TRUE(log.contains("parameter \"odd\" has no kind"));
  EXPECT_TRUE(log.contains("default state \"nowhere\" is unknown"));
  EXPECT_TRUE(log.contains("transition to unknown state \"c\""));
  EXPECT_TRUE(log.contains("condition \"stop\" names no parameter"));
  EXPECT_EQ(log.count("is not \"name\", \"!name\" or \"name op number\""), 2);
  EXPECT_TRUE(log.contains("neither conditions nor an exit time"));
  EXPECT_EQ(a.state_name(), "a");
  a.set_bool("go", true);
  world.step(STEP);
  EXPECT_EQ(a.state_name(), "b");
  // Otherwise "a" would lead straight back to "b" once it is reached.
  a.set_bool("go", false);
  run(1.1f); // "b" goes back to "a" when it ends
  EXPECT_EQ(a.state_name(), "a");
}

TEST_F(Animation, ASceneSetsTheFilesAndFlagsOfBothComponents) {
  std::string scene = R"({"objects": [{"name": "body",
    "components": [{"type": "ClipPlayer", "clips": "test_clips", "unscaled_time": true},
                   {"type": "Animator", "controller": "test_controller", "speed": 0.5}],
    "children": [{"name": "arm"}]}]})";
  // Fields are set by name from the scene's JSON. The body has only an arm here, which is all that
  // the "walk" clip moves.
  ASSERT_TRUE(world.load_scene_text("s", scene));
  GameObject& b = *world.find("body");
  EXPECT_TRUE(player(b).unscaled_time);
  EXPECT_EQ(animator(b).speed, 0.5f);
  animator(b).set_bool("walk", true);
  run(0.5f);
  EXPECT_EQ(animator(b).state_name(), "walk");
  EXPECT_NEAR(animator(b).normalized_time(), 0.25f, 1e-3f); // half speed, from the first frame
}

} // namespace
} // namespace engine
