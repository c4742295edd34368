// The input state: touch phases and deltas frame by frame, keys, mouse and controller axes.

#include <gtest/gtest.h>

#include <functional>

#include "engine/input/input.h"
#include "engine/log.h"

namespace engine::testing {
namespace {

struct Expected {
  TouchPhase phase;
  Vec2 position;
  Vec2 delta;
};

// ASSERT_LT leaves only this helper, not the calling test, but that is enough to keep touch(index)
// from being asked for a touch that is not listed.
void expect_touch(const Input& in, int index, int finger, Expected e) {
  ASSERT_LT(index, in.touch_count());
  const Touch& t = in.touch(index);
  EXPECT_EQ(t.finger_id, finger);
  EXPECT_EQ(t.phase, e.phase);
  EXPECT_EQ(t.position, e.position);
  EXPECT_EQ(t.delta_position, e.delta);
}

TEST(Input, ATouchGoesThroughBeganMovedStationaryAndEndedThenIsGone) {
  Input in;
  in.begin_frame();
  in.touch_down(0, {100, 200});
  expect_touch(in, 0, 0, {TouchPhase::Began, {100, 200}, {0, 0}});

  in.begin_frame();
  in.touch_move(0, {110, 195});
  in.touch_move(0, {120, 190}); // two moves in a frame: one delta from the frame's start
  // The delta runs from where the frame began, {100, 200}, to the latest position, {120, 190},
  // giving {20, -10}.
  expect_touch(in, 0, 0, {TouchPhase::Moved, {120, 190}, {20, -10}});

  in.begin_frame();
  expect_touch(in, 0, 0, {TouchPhase::Stationary, {120, 190}, {0, 0}});

  in.begin_frame();
  in.touch_up(0, {125, 190});
  // The lift brings its own position, so the last frame can still carry movement: 125 - 120 = 5.
  // The ended touch stays listed until the next begin_frame.
  expect_touch(in, 0, 0, {TouchPhase::Ended, {125, 190}, {5, 0}});

  in.begin_frame();
  EXPECT_EQ(in.touch_count(), 0);
}

TEST(Input, ATouchLiftedInTheFrameItBeganEndsOnTheNextSoBothPhasesAreSeen) {
  Input in;
  in.begin_frame();
  in.touch_down(3, {10, 10});
  in.touch_move(3, {40, 10});
  in.touch_up(3, {52, 10});
  // The position is already the lifting point, but the phase stays Began with no delta. Showing
  // Ended at once would hide the start from code that looks once a frame.
  expect_touch(in, 0, 3, {TouchPhase::Began, {52, 10}, {0, 0}});
  in.begin_frame();
  // A whole drag inside one slow frame: the end tells all of its way from where it came down.
  expect_touch(in, 0, 3, {TouchPhase::Ended, {52, 10}, {42, 0}});
  in.begin_frame();
  EXPECT_EQ(in.touch_count(), 0);
}

TEST(Input, HowFarATouchWentInTheFrameItBeganShowsOnTheNext) {
  Input in;
  in.begin_frame();
  in.touch_down(0, {100, 100});
  in.touch_move(0, {130, 90});
  expect_touch(in, 0, 0, {TouchPhase::Began, {130, 90}, {0, 0}});
  in.begin_frame();
  // No event came in this frame. The way covered in the first frame, {130, 90} minus {100, 100},
  // was held back then and is given now, so adding up the deltas gives the whole path.
  expect_touch(in, 0, 0, {TouchPhase::Moved, {130, 90}, {30, -10}});
  in.touch_move(0, {150, 90}); // and on, in the same frame: counted from where it came down
  // 150 - 100 = 50: the held-back movement and the new one make a single delta.
  expect_touch(in, 0, 0, {TouchPhase::Moved, {150, 90}, {50, -10}});
  in.begin_frame();
  expect_touch(in, 0, 0, {TouchPhase::Stationary, {150, 90}, {0, 0}});
  // A touch that came down and rested gives nothing the frame after.
  in.touch_down(1, {5, 5});
  in.begin_frame();
  expect_touch(in, 1, 1, {TouchPhase::Stationary, {5, 5}, {0, 0}});
}

TEST(Input, TouchesAreListedInTheOrderTheFingersCameDown) {
  Input in;
  in.begin_frame();
  in.touch_down(5, {1, 1});
  in.begin_frame();
  in.touch_down(2, {2, 2});
  // A cancelled touch keeps its place in the list for the rest of the frame, so index 0 is still
  // finger 5.
  in.touch_cancel(5);
  ASSERT_EQ(in.touch_count(), 2);
  EXPECT_EQ(in.touch(0).finger_id, 5);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Cancelled);
  EXPECT_EQ(in.touch(1).finger_id, 2);
  in.begin_frame();
  ASSERT_EQ(in.touch_count(), 1);
  // With finger 5 gone, finger 2 moves from index 1 to index 0. Code that follows a finger from
  // frame to frame has to match finger_id and not the index.
  EXPECT_EQ(in.touch(0).finger_id, 2);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
}

TEST(Input, MovesAndLiftsOfFingersThatAreNotDownAreIgnored) {
  Input in;
  in.begin_frame();
  // Neither call may create a touch: only touch_down adds a finger to the list.
  in.touch_move(1, {5, 5});
  in.touch_up(1, {5, 5});
  EXPECT_EQ(in.touch_count(), 0);
  LogCapture log;
  in.touch_down(1, {5, 5});
  in.begin_frame();
  in.touch_down(1, {8, 5}); // already down: a move
  EXPECT_TRUE(log.contains("already down"));
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
  // The delta is counted from where the finger already was, 8 - 5 = 3, so the second down neither
  // restarts the touch nor adds another.
  EXPECT_EQ(in.touch(0).delta_position, (Vec2{3, 0}));
}

// An index past the end gives back an empty touch, with finger -1 and phase Cancelled, so a caller
// that reads it anyway sees no live finger.
TEST(Input, AskingForATouchThatIsNotThereIsLoggedAndReadsEmpty) {
  Input in;
  LogCapture log;
  const Touch& t = in.touch(0);
  EXPECT_EQ(t.finger_id, -1);
  EXPECT_EQ(t.phase, TouchPhase::Cancelled);
  EXPECT_TRUE(log.contains("touch 0"));
}

TEST(Input, KeysAreHeldPressedAndReleasedFrameByFrame) {
  Input in;
  in.begin_frame();
  in.key_down("space");
  in.key_down("space"); // a repeat changes nothing
  EXPECT_TRUE(in.key_held("space"));
  EXPECT_TRUE(in.key_pressed("space"));
  EXPECT_FALSE(in.key_released("space"));
  EXPECT_FALSE(in.key_held("r"));
  in.begin_frame();
  EXPECT_TRUE(in.key_held("space"));
  EXPECT_FALSE(in.key_pressed("space"));
  in.key_up("space");
  // Held follows the key at once, in the middle of a frame, while the released edge lasts until
  // the next begin_frame.
  EXPECT_FALSE(in.key_held("space"));
  EXPECT_TRUE(in.key_released("space"));
  in.begin_frame();
  EXPECT_FALSE(in.key_released("space"));
  // Down and up within one frame: pressed and released, not held.
  in.key_down("q");
  in.key_up("q");
  EXPECT_TRUE(in.key_pressed("q"));
  EXPECT_TRUE(in.key_released("q"));
  EXPECT_FALSE(in.key_held("q"));
}

TEST(Input, TheMouseAxesAreThisFramesMovementScaledAndReturnToZero) {
  Input in;
  in.begin_frame();
  in.mouse_move({110, 100}, {10, 0});
  in.mouse_move({115, 80}, {5, -20});
  // The moves of one frame add up: 10 + 5 = 15 across and 0 - 20 = -20 down the other axis. The
  // position is simply the last one reported, and unlike the axes it outlives the frame.
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 15 * MOUSE_AXIS_PER_PIXEL);
  EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -20 * MOUSE_AXIS_PER_PIXEL);
  EXPECT_EQ(in.mouse_position(), (Vec2{115, 80}));
  in.mouse_wheel(2);
  // Two wheel steps read as 0.2, so one step is worth 0.1.
  EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 0.2f);
  in.begin_frame();
  EXPECT_EQ(in.axis("Mouse X"), 0);
  EXPECT_EQ(in.axis("Mouse Y"), 0);
  EXPECT_EQ(in.axis("Mouse ScrollWheel"), 0);
  EXPECT_EQ(in.mouse_position(), (Vec2{115, 80}));
}

TEST(Input, HorizontalAndVerticalComeFromTheKeysAndTheLeftStick) {
  struct Case {
    const char* key;
    float stick_x;
    float horizontal;
  };
  // A stick at 0.1 reads as 0 because it lies in the dead zone, while 0.5 comes through unchanged.
  // The key d together with the stick at 0.6 gives 1 and not 1.6, so the axis stays within its
  // range.
  const Case cases[] = {
      {"", 0, 0}, {"d", 0, 1}, {"left", 0, -1}, {"", 0.5f, 0.5f}, {"", 0.1f, 0}, {"d", 0.6f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stick_x));
    // A new Input for each case, so no key or stick position carries over from the one before.
    Input in;
    in.begin_frame();
    if (*c.key) in.key_down(c.key);
    in.controller_axis_moved(ControllerAxis::LeftX, c.stick_x);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), c.horizontal);
  }
  Input in;
  in.key_down("w");
  EXPECT_EQ(in.axis("Vertical"), 1);
}

TEST(Input, AnUnknownAxisIsLoggedOnceAndReadsZero) {
  Input in;
  LogCapture log;
  EXPECT_EQ(in.axis("Fire9"), 0);
  EXPECT_EQ(in.axis("Fire9"), 0);
  // An axis is typically read every frame, so a wrong name must not add a line each time.
  EXPECT_EQ(log.count("Fire9"), 1);
}

TEST(Input, ControllerButtonsAndMouseButtonsHaveTheirEdges) {
  Input in;
  in.begin_frame();
  in.controller_button(ControllerButton::A, true);
  in.mouse_button(MouseButton::Right, true);
  EXPECT_TRUE(in.controller_pressed(ControllerButton::A));
  EXPECT_TRUE(in.controller_held(ControllerButton::A));
  EXPECT_TRUE(in.mouse_pressed(MouseButton::Right));
  in.begin_frame();
  in.controller_button(ControllerButton::A, false);
  // The new frame dropped the pressed edge, and letting go adds a released one. The mouse button
  // had no event in this frame and so remains held.
  EXPECT_FALSE(in.controller_pressed(ControllerButton::A));
  EXPECT_TRUE(in.controller_released(ControllerButton::A));
  EXPECT_TRUE(in.mouse_held(MouseButton::Right));
}

TEST(Input, LettingGoOfEverythingReleasesKeysAndCancelsTouches) {
  Input in;
  in.begin_frame();
  in.key_down("e");
  in.touch_down(0, {1, 1});
  // A frame passes first, so the key and the touch are already under way and what is read below
  // comes from release_all alone.
  in.begin_frame();
  in.controller_axis_moved(ControllerAxis::LeftY, 0.8f);
  in.release_all();
  EXPECT_FALSE(in.key_held("e"));
  EXPECT_TRUE(in.key_released("e"));
  // Cancelled and not Ended, so code that waits for a finger to lift does not take this for a tap.
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Cancelled);
  EXPECT_EQ(in.controller_axis(ControllerAxis::LeftY), 0);
}

// What a hostile replay feeds: thousands of fingers and key names down at once, frame after frame.
TEST(Input, ThousandsOfFingersAndKeysHeldAtOnceStayCheapAndTheFingersAreCapped) {
  Input in;
  LogCapture log;
  for (int frame = 0; frame < 50; ++frame) {
    in.begin_frame();
    for (int i = 0; i < 2000; ++i) {
      // The ids never repeat between frames: 50 frames of 2000 make 100000 different fingers, and
      // as many key names, with none let go on the way.
      in.touch_down(frame * 2000 + i, {1, 1});
      in.key_down("k" + std::to_string(frame) + "_" + std::to_string(i));
    }
    ASSERT_LE(in.touch_count(), MAX_TOUCHES);
  }
  // Tens of thousands of fingers are turned away, yet the log gets one line.
  EXPECT_EQ(log.count("fingers down at once"), 1);
  // Keys are not capped as fingers are: the first one is still held 49 frames later, though its
  // pressed edge is long gone.
  EXPECT_TRUE(in.key_held("k0_0"));
  EXPECT_TRUE(in.key_pressed("k49_1999"));
  EXPECT_FALSE(in.key_pressed("k0_0"));
  in.release_all();
  EXPECT_FALSE(in.key_held("k49_1999"));
  EXPECT_TRUE(in.key_released("k0_0"));
}

TEST(Input, AnInputMadeFirstStaysCurrentWhenTheProcessWideOneIsFirstAskedFor) {
  Input mine;
  // An Input that already exists is the one input() hands out; asking for it must not put another
  // in its place.
  EXPECT_EQ(&input(), &mine);
  mine.key_down("f1");
  EXPECT_TRUE(input().key_held("f1"));
}

TEST(Input, TheLatestInputMadeIsTheCurrentOneUntilItGoes) {
  // Kept to compare addresses at the end: as each inner scope closes, the Input that was current
  // before it comes back.
  Input& before = input();
  {
    Input outer;
    EXPECT_EQ(&input(), &outer);
    {
      Input inner;
      EXPECT_EQ(&input(), &inner);
    }
    EXPECT_EQ(&input(), &outer);
  }
  EXPECT_EQ(&input(), &before);
}

} // namespace
} // namespace engine::testing

namespace engine {
namespace {

// What one frame's feeding leaves behind, for comparing two inputs.
std::string state_of(const Input& in) {
  // Turns the state into one string, so a mismatch shows both sides in the failure message. After
  // a key's name, H means held, P pressed and R released; a key at rest leaves just its name.
  std::string s;
  for (int i = 0; i < in.touch_count(); ++i) {
    const Touch& t = in.touch(i);
    s += "t" + std::to_string(t.finger_id) + ":" + std::to_string(static_cast<int>(t.phase)) + "@" +
         std::to_string(t.position.x) + "," + std::to_string(t.position.y) + "d" + std::to_string(t.delta_position.x) + " ";
  }
  for (const char* k : {"space", "z", "left shift"})
    s += std::string(k) + (in.key_held(k) ? "H" : "") + (in.key_pressed(k) ? "P" : "") + (in.key_released(k) ? "R" : "") + " ";
  s += "m" + std::to_string(in.mouse_delta().x) + (in.mouse_held(MouseButton::Left) ? "L" : "") +
       " wheel" + std::to_string(in.axis("Mouse ScrollWheel")) + " lx" + std::to_string(in.controller_axis(ControllerAxis::LeftX)) +
       (in.controller_held(ControllerButton::A) ? " A" : "");
  return s;
}

TEST(InputJournal, AppliedAgainTheNotedCallsLeaveTheSameInputFrameAfterFrame) {
  Input played;
  Input replayed;
  // The frames build on one another. Finger 1 comes down in the first, moves in the second and is
  // cancelled by release_all in the third, so the lift in the fourth is for a finger no longer
  // down and both inputs have to ignore it.
  std::vector<std::function<void(Input&)>> frames = {
      [](Input& in) {
        in.touch_down(1, {10, 20});
        in.key_down("space");
        in.mouse_button(MouseButton::Left, true);
      },
      [](Input& in) {
        in.touch_move(1, {30, 25});
        in.touch_down(1, {31, 26}); // already down: taken as a move, noted once
        in.mouse_move({5, 5}, {3, -1});
        in.mouse_wheel(2);
        in.controller_axis_moved(ControllerAxis::LeftX, 0.5f);
        in.controller_button(ControllerButton::A, true);
        in.key_down("left shift");
      },
      [](Input& in) { in.release_all(); },
      [](Input& in) { in.touch_up(1, {40, 40}); },
  };
  for (const auto& feed : frames) {
    std::vector<InputEvent> journal;
    played.begin_frame();
    // The journal is set after begin_frame and holds the calls of one frame. Frame starts are not
    // replayed from it: the loop calls begin_frame on both inputs itself.
    played.set_journal(&journal);
    feed(played);
    // The journal lives only for this turn of the loop, so the input must let go of the pointer
    // before it is destroyed.
    played.set_journal(nullptr);
    replayed.begin_frame();
    for (const InputEvent& e : journal) replayed.apply(e);
    // Compared after every frame and not just at the end, since edges and deltas are gone one
    // frame later.
    EXPECT_EQ(state_of(replayed), state_of(played));
  }
}

TEST(InputJournal, ACallThatFeedsThroughOthersIsNotedOnce) {
  Input in;
  std::vector<InputEvent> journal;
  // The key and the finger go down before the journal is set, so they are not noted, yet they give
  // release_all something to let go of.
  in.key_down("space");
  in.touch_down(2, {1, 1});
  in.set_journal(&journal);
  in.release_all();
  in.set_journal(nullptr);
  // One entry is enough, because applying ReleaseAll again lets go of the key and the finger by
  // itself. Noting those inner steps too would feed them twice on replay.
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].kind, InputEvent::Kind::ReleaseAll);
}

} // namespace
} // namespace engine
