// SDL's events, pushed on the queue as a window would, turned into input. No window is needed:
// events that name none are measured against the source's screen size.

#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>

#include "engine/input/input.h"

namespace engine::testing {
namespace {

constexpr int WIDTH = 800, HEIGHT = 600;

// Drives a source by hand: push() queues an SDL event and frame() applies whatever is queued, so a
// test decides exactly which events share a frame.
class SdlSource : public ::testing::Test {
protected:
  SdlSource() { source.set_screen_size(WIDTH, HEIGHT); }

  /// The frame: what was pushed since the last one is applied.
  void frame() {
    // Must come before feed(): it closes the last frame, so that presses, releases and movement
    // fed now belong to the new one.
    in.begin_frame();
    source.feed(in);
  }
  // SDL_PushEvent gives 1 for a queued event, 0 for a filtered one and a negative number on
  // failure, so comparing with 1 catches both ways of losing it. SDL copies the event, so the
  // local one may go.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event mouse_button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // The position and the relative movement are set separately and need not agree. `which` tells a
  // real mouse from SDL's imitation of one for touches.
  static SDL_Event mouse_motion(int x, int y, int dx, int dy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
  }
  static SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  // SDL gives finger positions as fractions of the window from its top left corner, not in pixels.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    // The same device for every finger, so fingers differ by fingerId alone.
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }

  Input in;
  SdlInputSource source;
};

TEST_F(SdlSource, TheLeftButtonHeldIsFingerZeroMeasuredFromTheBottomLeft) {
  push(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50));
  frame();
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touch(0).finger_id, 0);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
  // SDL counts rows downwards from 0, so row 50 of 600 becomes 549 and the bottom row, 599,
  // becomes 0.
  EXPECT_EQ(in.touch(0).position, (Vec2{100, HEIGHT - 1 - 50}));
  EXPECT_TRUE(in.mouse_held(MouseButton::Left));

  // SDL's y falls from 50 to 40, so the touch rises by 10. The axes read a tenth of the same
  // movement, 3 and 1.
  push(mouse_motion(130, 40, 30, -10));
  frame();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.touch(0).delta_position, (Vec2{30, 10})); // up the screen is up
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 3);
  EXPECT_FLOAT_EQ(in.axis("Mouse Y"), 1);

  push(mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 130, 40));
  frame();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
  // The ended touch is reported for one frame; the next one drops it.
  frame();
  EXPECT_EQ(in.touch_count(), 0);
}

TEST_F(SdlSource, MouseMovementWithoutAButtonMovesOnlyTheAxes) {
  // Two movements in one frame add up: x is 4 + 2 = 6, read as 0.6, and y is 2 downwards, read as
  // -0.2.
  push(mouse_motion(10, 10, 4, 2));
  push(mouse_motion(12, 10, 2, 0));
  frame();
  EXPECT_EQ(in.touch_count(), 0);
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.6f);
  EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -0.2f);
  // SDL's own mouse copies of touches are not counted twice.
  push(mouse_motion(50, 50, 100, 100, SDL_TOUCH_MOUSEID));
  frame();
  EXPECT_EQ(in.axis("Mouse X"), 0);
}

TEST_F(SdlSource, KeysAreNamedInLowerCaseAndRepeatsAreNotPresses) {
  struct Case {
    SDL_Keycode sym;
    const char* name;
  };
  const Case cases[] = {{SDLK_SPACE, "space"}, {SDLK_r, "r"}, {SDLK_ESCAPE, "escape"}, {SDLK_F1, "f1"},
                        {SDLK_LSHIFT, "left shift"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    push(key(SDL_KEYDOWN, c.sym));
    frame();
    EXPECT_TRUE(in.key_pressed(c.name));
    // What the system sends while a key stays down: the key must stay held without a second press.
    push(key(SDL_KEYDOWN, c.sym, true));
    frame();
    EXPECT_TRUE(in.key_held(c.name));
    EXPECT_FALSE(in.key_pressed(c.name));
    push(key(SDL_KEYUP, c.sym));
    frame();
    EXPECT_TRUE(in.key_released(c.name));
    EXPECT_FALSE(in.key_held(c.name));
  }
}

TEST_F(SdlSource, FingersGetSmallIdsAndPixelPositions) {
  // Ids follow the order of landing, so 9001 becomes 0 and 42 becomes 1. The first finger lies at
  // x 0.5 * 799 = 399.5 and, a quarter down from the top, at y 0.75 * 599 = 449.25. The second is
  // in the bottom left corner.
  push(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
  push(finger(SDL_FINGERDOWN, 42, 0, 1));
  frame();
  ASSERT_EQ(in.touch_count(), 2);
  EXPECT_EQ(in.touch(0).finger_id, 0);
  EXPECT_EQ(in.touch(1).finger_id, 1);
  EXPECT_NEAR(in.touch(0).position.x, 0.5f * (WIDTH - 1), 1e-3f);
  EXPECT_NEAR(in.touch(0).position.y, 0.75f * (HEIGHT - 1), 1e-3f);
  EXPECT_EQ(in.touch(1).position, (Vec2{0, 0}));
  push(finger(SDL_FINGERUP, 9001, 0.5f, 0.25f));
  push(finger(SDL_FINGERMOTION, 42, 0.1f, 1));
  frame();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.touch(1).phase, TouchPhase::Moved);
  // Lets the ended touch leave the list, which frees its id before another finger lands.
  frame();
  // The freed id is given to the next finger.
  push(finger(SDL_FINGERDOWN, 77, 0.9f, 0.9f));
  frame();
  ASSERT_EQ(in.touch_count(), 2);
  // The list is in order of landing, not of id: the finger that stayed is now touch 0 with id 1,
  // and the new one is touch 1 with id 0.
  EXPECT_EQ(in.touch(1).finger_id, 0);
}

TEST_F(SdlSource, LosingTheFocusLetsGoOfEverything) {
  push(key(SDL_KEYDOWN, SDLK_z));
  push(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1));
  frame();
  // No key-up or button-up follows, so the source has to let go by itself. The touch ends as
  // Cancelled, which a game can tell from a lifted finger.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(focus);
  frame();
  EXPECT_FALSE(in.key_held("z"));
  EXPECT_FALSE(in.mouse_held(MouseButton::Left));
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Cancelled);
}

TEST_F(SdlSource, AControllersStickIsUpAndRightPositiveAndItsButtonsHaveEdges) {
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // SDL's stick y is negative upwards, so the sign is turned round: -32767 reads as 1. The
  // "Vertical" axis follows the left stick.
  axis.caxis.value = -32767; // pushed away from the player
  push(axis);
  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  push(button);
  frame();
  EXPECT_FLOAT_EQ(in.controller_axis(ControllerAxis::LeftY), 1);
  EXPECT_FLOAT_EQ(in.axis("Vertical"), 1);
  EXPECT_TRUE(in.controller_pressed(ControllerButton::A));
  button.type = SDL_CONTROLLERBUTTONUP;
  push(button);
  frame();
  EXPECT_TRUE(in.controller_released(ControllerButton::A));
  EXPECT_FALSE(in.controller_held(ControllerButton::A));
}

TEST_F(SdlSource, EventsPushedOnAnotherThreadAreIgnored) {
  // push() is static, so the lambda needs nothing from the fixture. Joining before frame() makes
  // sure the event was pushed in time, so the key is missing because of its thread and not by
  // chance of timing.
  std::thread other([] { push(key(SDL_KEYDOWN, SDLK_q)); });
  other.join();
  frame();
  EXPECT_FALSE(in.key_held("q"));
}

} // namespace
} // namespace engine::testing
