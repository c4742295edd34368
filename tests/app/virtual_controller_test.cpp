// A game controller as SDL reports one: SDL's virtual joystick, read through the program's own SDL
// input source, plays the real match scene and moves through the real main menu.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "dpad_toward.h"
#include "app/game.h"
#include "app/match_report.h"
#include "app/touches_to_interface.h"
#include "common/match_state.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "player/Gun.h"
#include "player/game_data.h"
#include "session/GameManager.h"
#include "session/match_counters.h"
#include "session/stored_keys.h"

namespace app {
namespace {

// Plugs a virtual joystick into SDL and drives the world with it: a test sets a button or axis,
// frames lets SDL report it and steps the world, and the test then looks at the interface or the
// match. The input source is built with the fixture, before SetUp attaches the pad, so it has to
// notice a controller that arrives later.
class VirtualPad : public ::testing::Test {
protected:
  void SetUp() override {
    register_all_types();
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    // Set after the new store is installed, since installing replaces the store that settings()
    // returns.
    engine::settings().set_int(session::stored_keys::LANGUAGE_SELECTED, 1);
    session::reset_process_state();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual pad";
    index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    world.add_system(touches);
    world.add_system(ui);
  }
  void TearDown() override {
    // TearDown runs even when an assertion in SetUp failed, so the stick may be null and the index
    // still -1. The stick is closed before its device is detached.
    if (stick) SDL_JoystickClose(stick);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
  }
  // A virtual button or axis set by a test takes effect at SDL's next joystick update, so SDL is
  // updated ahead of the step that should see the change.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      SDL_JoystickUpdate();
      SDL_GameControllerUpdate();
      SDL_PumpEvents();
      world.step(1.0f / 60);
    }
  }
  // Holds the button for two frames and lets three pass after its release, so press and release
  // fall in different frames and a second tap of the same button counts as a new press.
  void tap(SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(stick, b, 1);
    frames(2);
    SDL_JoystickSetVirtualButton(stick, b, 0);
    frames(3);
  }
  bool shown(const char* path) {
    engine::GameObject* o = world.find(path);
    return o && o->active_in_hierarchy();
  }
  /// As a player does: the d-pad pressed the way `path` lies from what is outlined now, and an ad
  /// over the screen closed with A first.
  void reach(const char* path) {
    engine::GameObject* target = world.find(path);
    ASSERT_NE(target, nullptr) << path;
    // At most 12 tries, so a layout the d-pad can't cross fails the test instead of hanging it.
    // Closing an ad uses up one of them.
    for (int i = 0; i < 12 && ui.focused(world) != target; ++i) {
      engine::GameObject* at = ui.focused(world);
      if (at && at->name() == "close") {
        tap(SDL_CONTROLLER_BUTTON_A);
        // Closing the ad may move the outline, so the focus is read again before a direction is
        // chosen.
        continue;
      }
      // The direction is worked out afresh at each try from the centres of the two rectangles.
      // With nothing outlined there is no starting point, and a press of down is used to get an
      // outline.
      const engine::ControllerButton pad =
          at ? dpad_toward(ui.screen_rect(*at).centre(), ui.screen_rect(*target).centre()) : engine::ControllerButton::DpadDown;
      tap(pad == engine::ControllerButton::DpadUp      ? SDL_CONTROLLER_BUTTON_DPAD_UP
          : pad == engine::ControllerButton::DpadDown  ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
          : pad == engine::ControllerButton::DpadLeft  ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                                                       : SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    }
    // A failed assertion here ends reach but not the test that called it, which goes on with its
    // next line.
    ASSERT_EQ(ui.focused(world), target) << "the d-pad did not reach " << path;
  }
  std::string focused() {
    engine::GameObject* o = ui.focused(world);
    return o ? o->name() : "";
  }

  int index = -1;
  SDL_Joystick* stick = nullptr;
  engine::World world{7};
  // Members are built in this order and destroyed in reverse: the world comes before the systems
  // that take it, and ui before the touches that refer to it.
  engine::SdlInputSource source; // before the input system that feeds from it
  engine::Input input;
  engine::InputSystem system{world, source, input};
  engine::UiSystem ui;
  TouchesToInterface touches{ui};
  engine::PhysicsWorld physics{world};
};

TEST_F(VirtualPad, ItsTriggerFiresItsStartPausesAndItsDpadAndAResume) {
  session::GameManager::level_no = 1;
  ASSERT_TRUE(world.load_scene("assult_scene"));
  frames(2);
  ASSERT_TRUE(press_start(world));
  frames(30);
  // 32767 is the top of SDL's axis range, a trigger pulled all the way. It is held for 60 frames,
  // one second of play, and then let go before the pause is tried.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  frames(60);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  frames(2);
  EXPECT_GT(player::Gun::shots_fired_total, 0);
  EXPECT_EQ(input.last_device(), engine::InputDevice::Controller);
  tap(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(shown("ingamegui/pause_panel"));
  reach("ingamegui/pause_panel/card/resume_button");
  tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(shown("ingamegui/pause_panel"));
  // The hidden panel alone would not show that play goes on, so the match's own mode is checked
  // too.
  EXPECT_EQ(common::match_state::of(world)->Mode, common::match_state::PLAYING);
}

TEST_F(VirtualPad, ItsDpadAndAOpenTheSettingsAndBGoesBack) {
  ASSERT_TRUE(world.load_scene("main_menu"));
  frames(5);
  ASSERT_TRUE(shown("menu/main_menu_panel"));
  reach("menu/main_menu_panel/settings_button");
  tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(shown("menu/setting_menu_panel"));
  tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(shown("menu/setting_menu_panel"));
  EXPECT_TRUE(shown("menu/main_menu_panel"));
}

} // namespace
} // namespace app
