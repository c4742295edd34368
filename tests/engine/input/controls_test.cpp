/*
 * Checks that named actions follow the key, controller button or trigger bound to them. The tests
 * feed raw events into an Input and then ask a Controls, which is never handed that Input and
 * reads whichever one is current, so an Input must be alive while actions are queried. Each
 * begin_frame starts a new frame and drops the pressed and released edges of the last one, so
 * events go in after it and the questions follow. The final test takes the longer way, from a
 * virtual SDL device through SdlInputSource into the Input.
 */
#include "engine/input/controls.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/log.h"

namespace engine {
namespace {

// Each test gets a fresh fixture, so a binding changed in one test is back to these four in the
// next.
class ControlsTest : public ::testing::Test {
protected:
  ControlsTest() {
    c.declare("fire", "space", PadInput::trigger(ControllerAxis::RightTrigger));
    c.declare("zoom", "z", PadInput::trigger(ControllerAxis::LeftTrigger));
    c.declare("reload", "r", PadInput::of(ControllerButton::X));
    c.declare("pause", "escape", PadInput::of(ControllerButton::Start));
  }
  void frame() { in.begin_frame(); }
  Input in; // current while it lives
  Controls c;
};

TEST_F(ControlsTest, AnActionIsHeldByItsKeyItsButtonOrItsTriggerPulledPastHalfWay) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table can capture nothing and reach the
    // input only through their parameter.
    void (*act)(Input&);
    const char* action;
    bool held;
  };
  const Case cases[] = {
      {"key", [](Input& i) { i.key_down("space"); }, "fire", true},
      {"another key", [](Input& i) { i.key_down("x"); }, "fire", false},
      {"button", [](Input& i) { i.controller_button(ControllerButton::X, true); }, "reload", true},
      {"another button", [](Input& i) { i.controller_button(ControllerButton::Y, true); }, "reload", false},
      {"trigger past half way", [](Input& i) { i.controller_axis_moved(ControllerAxis::RightTrigger, 0.8f); }, "fire", true},
      {"trigger short of half way", [](Input& i) { i.controller_axis_moved(ControllerAxis::RightTrigger, 0.4f); }, "fire", false},
      {"the other trigger", [](Input& i) { i.controller_axis_moved(ControllerAxis::LeftTrigger, 1); }, "fire", false},
      {"undeclared action", [](Input& i) { i.key_down("space"); }, "jump", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Lets go of whatever the last case held. The frame that follows drops the release edges this
    // leaves, so each case starts from rest.
    in.release_all();
    frame();
    k.act(in);
    EXPECT_EQ(c.held(k.action), k.held);
    EXPECT_EQ(c.pressed(k.action), k.held);
    // Nothing was let go, so the action stays held in the second frame while its pressed edge is
    // gone.
    frame();
    EXPECT_EQ(c.held(k.action), k.held);
    EXPECT_FALSE(c.pressed(k.action));
  }
}

// Code that asks once a frame must not miss a quick tap. Input::key_held is already false after
// such a down and up, so an action's held has to count the press made in this frame as well.
TEST_F(ControlsTest, ATapWithinOneFrameIsHeldForThatFrameOnly) {
  frame();
  in.key_down("space");
  in.key_up("space");
  EXPECT_TRUE(c.held("fire"));
  EXPECT_TRUE(c.pressed("fire"));
  EXPECT_TRUE(c.released("fire"));
  frame();
  EXPECT_FALSE(c.held("fire"));
  // A trigger squeezed and let go between two frames reads the same.
  in.controller_axis_moved(ControllerAxis::RightTrigger, 1);
  in.controller_axis_moved(ControllerAxis::RightTrigger, 0);
  EXPECT_TRUE(c.held("fire"));
  frame();
  EXPECT_FALSE(c.held("fire"));
}

TEST_F(ControlsTest, ReleasingATriggerOrLosingTheFocusReleasesItsAction) {
  frame();
  in.controller_axis_moved(ControllerAxis::LeftTrigger, 1);
  frame();
  // 0.2 is not fully let go, but it is below half way, and that is what releases the action.
  in.controller_axis_moved(ControllerAxis::LeftTrigger, 0.2f);
  EXPECT_TRUE(c.released("zoom"));
  frame();
  in.controller_axis_moved(ControllerAxis::LeftTrigger, 1);
  frame();
  // No axis event follows the pull to 1 here; losing the focus alone has to count as letting go.
  in.set_focus(false);
  EXPECT_TRUE(c.released("zoom"));
  frame();
  EXPECT_FALSE(c.held("zoom"));
}

TEST_F(ControlsTest, ARebindingTakesTheKeyFromWhoeverHeldItAndGivesThemTheOldOne) {
  // Fire had space and reload had r. The two swap, so no key serves two actions and neither action
  // is left without one.
  ASSERT_TRUE(c.rebind_key("fire", "r"));
  EXPECT_EQ(c.key_of("fire"), "r");
  EXPECT_EQ(c.key_of("reload"), "space");
  frame();
  in.key_down("r");
  EXPECT_TRUE(c.held("fire"));
  EXPECT_FALSE(c.held("reload"));
  // The controller's bindings stay.
  EXPECT_EQ(c.pad_of("fire"), PadInput::trigger(ControllerAxis::RightTrigger));

  LogCapture log;
  // Two refusals, each with its own log line: jump was never declared, and an empty key name
  // cannot be bound.
  EXPECT_FALSE(c.rebind_key("jump", "j"));
  EXPECT_FALSE(c.rebind_key("fire", ""));
  EXPECT_EQ(log.count("cannot bind"), 2);
  EXPECT_EQ(c.key_of("fire"), "r");
  // The actions keep the order of their declaration through a rebinding, and the refused jump was
  // not added.
  EXPECT_EQ(c.actions(), (std::vector<std::string>{"fire", "zoom", "reload", "pause"}));
}

TEST_F(ControlsTest, TheLastDeviceIsTheOneLastPlayedWith) {
  EXPECT_EQ(in.last_device(), InputDevice::KeyboardAndMouse);
  in.controller_axis_moved(ControllerAxis::RightX, 0.3f); // a resting stick's drift is not play
  EXPECT_EQ(in.last_device(), InputDevice::KeyboardAndMouse);
  in.controller_axis_moved(ControllerAxis::RightX, 0.9f);
  EXPECT_EQ(in.last_device(), InputDevice::Controller);
  in.key_down("q");
  EXPECT_EQ(in.last_device(), InputDevice::KeyboardAndMouse);
  in.controller_button(ControllerButton::A, true);
  EXPECT_EQ(in.last_device(), InputDevice::Controller);
  // Touch has no value of its own here: it is reported as KeyboardAndMouse and takes over from the
  // controller.
  in.touch_down(0, {10, 10});
  EXPECT_EQ(in.last_device(), InputDevice::KeyboardAndMouse);
}

TEST(PadGlyph, NamesWhatIsPrintedOnTheController) {
  EXPECT_EQ(pad_glyph(PadInput::of(ControllerButton::A)), "A");
  EXPECT_EQ(pad_glyph(PadInput::of(ControllerButton::LeftShoulder)), "LB");
  EXPECT_EQ(pad_glyph(PadInput::of(ControllerButton::DpadDown)), "D-pad down");
  EXPECT_EQ(pad_glyph(PadInput::trigger(ControllerAxis::RightTrigger)), "RT");
  // A stick axis is not a trigger and has no glyph, so it gives an empty string, as does a
  // PadInput that is bound to nothing.
  EXPECT_EQ(pad_glyph(PadInput::trigger(ControllerAxis::LeftX)), "");
  EXPECT_EQ(pad_glyph({}), "");
}

/// A controller plugged in as SDL's virtual device reaches the actions through SDL's own
/// game-controller mapping, as a real one does.
TEST(VirtualController, ItsButtonsAndTriggersReachTheActions) {
  // Keep this first: nothing else in the test starts SDL before its joystick calls.
  SdlInputSource source;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // With as many axes and buttons as the game-controller enums have, the enum values can be passed
  // below as raw axis and button numbers.
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  Input in;
  Controls c;
  c.declare("reload", "r", PadInput::of(ControllerButton::X));
  c.declare("fire", "space", PadInput::trigger(ControllerAxis::RightTrigger));
  // The order matters. SDL first takes up the virtual device's new state and queues its events;
  // begin_frame then clears the old edges, and only after that are the events fed. Feeding before
  // begin_frame would wipe the new pressed and released edges before the test could read them.
  auto frame = [&] {
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
    SDL_PumpEvents();
    in.begin_frame();
    source.feed(in);
  };
  frame(); // the device's arrival
  ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_X, 1), 0);
  // 32767 is the top of SDL's signed 16-bit axis range, so the trigger is pulled all the way.
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), 0);
  frame();
  EXPECT_TRUE(c.pressed("reload"));
  EXPECT_TRUE(c.held("fire"));
  EXPECT_EQ(in.last_device(), InputDevice::Controller);
  ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_X, 0), 0);
  frame();
  EXPECT_TRUE(c.released("reload"));
  // The handle is closed while its device still exists, and only then is the device detached.
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
}

} // namespace
} // namespace engine
