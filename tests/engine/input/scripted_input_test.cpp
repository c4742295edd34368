// Scripted input played through a World's frames, as the tests and the automatic player use it.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/input/input.h"

namespace engine::testing {
namespace {

/// Writes down, each frame, the first touch as a component sees it through engine::input().
class TouchWatcher : public Component {
public:
  // What one frame showed. With no touch, phase holds a filler value and the vectors stay zero, so
  // look at count before relying on the rest.
  struct Seen {
    int count;
    TouchPhase phase;
    Vec2 position, delta;
  };
  std::vector<Seen> frames;
  std::vector<bool> space_pressed;
  void update() override {
    Input& in = input();
    Seen s{in.touch_count(), TouchPhase::Cancelled, {}, {}};
    if (in.touch_count() > 0) {
      s.phase = in.touch(0).phase;
      s.position = in.touch(0).position;
      s.delta = in.touch(0).delta_position;
    }
    frames.push_back(s);
    space_pressed.push_back(in.key_pressed("space"));
  }
  static void describe(TypeBuilder<TouchWatcher>& t) { t.name("TestTouchWatcher"); }
};

// A world whose frames are fed from a script. The tests never call the input system themselves:
// world.step() alone makes each scripted frame show up in both `in` and engine::input().
class Scripted : public ::testing::Test {
protected:
  Scripted() { types().add<TouchWatcher>(); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.step(1.0f / 60);
  }
  World world;
  Input in;
  ScriptedInput script;
  // Declared last because it is built from the three members above, which must exist before it and
  // outlive it.
  InputSystem system{world, script, in};
};

TEST_F(Scripted, ADragGivesBeganThenMovedWithEvenDeltasThenEnded) {
  auto* watcher = world.create_object("watcher").add_component<TouchWatcher>();
  // Four moves starting at frame 1: the finger lands on frame 1, moves on frames 2 to 5 by (100/4,
  // 60/4) = (25, 15) each, lifts on frame 6 and is gone by frame 7.
  script.drag(0, {100, 100}, {200, 160}, 4, 1);
  run(8);
  const auto& f = watcher->frames;
  ASSERT_EQ(f.size(), 8u);
  EXPECT_EQ(f[0].count, 0);
  EXPECT_EQ(f[1].phase, TouchPhase::Began);
  EXPECT_EQ(f[1].position, (Vec2{100, 100}));
  for (int k = 2; k <= 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(f[k].phase, TouchPhase::Moved);
    EXPECT_NEAR(f[k].delta.x, 25, 1e-4f);
    EXPECT_NEAR(f[k].delta.y, 15, 1e-4f);
  }
  EXPECT_EQ(f[5].position, (Vec2{200, 160}));
  EXPECT_EQ(f[6].phase, TouchPhase::Ended);
  // The last move already reached the end point on frame 5, so the lift adds no movement of its
  // own.
  EXPECT_EQ(f[6].delta, (Vec2{0, 0}));
  EXPECT_EQ(f[7].count, 0);
  EXPECT_TRUE(script.finished());
}

TEST_F(Scripted, TwoFingersKeepTheirOwnIdsAndPhases) {
  // Frames count from 0, so run(2) plays frames 0 and 1. By then the drag has made one of its
  // three moves, 30/3 = 10, while the tap has only just landed.
  script.drag(0, {0, 0}, {30, 0}, 3, 0);
  script.tap(1, {500, 400}, 1);
  run(2);
  ASSERT_EQ(in.touch_count(), 2);
  EXPECT_EQ(in.touch(0).finger_id, 0);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.touch(0).delta_position, (Vec2{10, 0}));
  EXPECT_EQ(in.touch(1).finger_id, 1);
  EXPECT_EQ(in.touch(1).phase, TouchPhase::Began);
  run(1);
  EXPECT_EQ(in.touch(1).phase, TouchPhase::Ended);
  // Frame 3: the tap has left the list, and the drag is on its third and last move, still down.
  run(1);
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touch(0).finger_id, 0);
}

TEST_F(Scripted, AKeyPressIsSeenOnItsFrameOnlyAndTheMouseMovesTheAxes) {
  auto* watcher = world.create_object("watcher").add_component<TouchWatcher>();
  script.press_key("space", 2, 3);
  script.at(1).mouse_move({40, -10});
  // Six frames outlast both the key press and the mouse move on frame 1, so the final checks see
  // the key up and the axis back at zero.
  run(6);
  EXPECT_EQ(watcher->space_pressed, (std::vector<bool>{false, false, true, false, false, false}));
  EXPECT_FALSE(in.key_held("space"));
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0);
}

TEST_F(Scripted, TheMouseAxesReadOnTheFrameTheScriptMovesIt) {
  // An axis reads a tenth of the movement: 40 gives 4 and -10 gives -1. The position adds up from
  // zero and is not held inside a screen, hence the negative y.
  script.at(0).mouse_move({40, -10});
  run(1);
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 4);
  EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -1);
  EXPECT_EQ(in.mouse_position(), (Vec2{40, -10}));
  run(1);
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0);
}

TEST_F(Scripted, WritingAFrameThatHasBeenPlayedIsLoggedAndDropped) {
  // Plays frames 0 to 2, which puts frame 1 in the past. Had the late touch been kept, the final
  // position could not be trusted to come from the second write.
  run(3);
  LogCapture log;
  script.at(1).touch_down(0, {1, 1});
  EXPECT_TRUE(log.contains("played already"));
  script.at(script.now()).touch_down(0, {2, 2}); // the automatic player writes the next frame
  run(1);
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touch(0).position, (Vec2{2, 2}));
}

} // namespace
} // namespace engine::testing
