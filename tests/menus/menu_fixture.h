#pragma once
// The real menu scenes with what a player's run has around them (the interface, physics for the
// match they lead to, input from a script), and a player's hand: taps on what the screen shows.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app/game.h"
#include "app/touches_to_interface.h"
#include "engine/device/device.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "menus/main_menu_1.h"
#include "menus/preloadingscene.h"
#include "player/game_data.h"
#include "session/GameManager.h"
#include "session/match_counters.h"

namespace menus::testing {

class MenuRun {
public:
  explicit MenuRun(std::uint64_t seed = 1)
      : world(seed), physics(world), navigation(world), system(world, script, input), touches(ui) {
    world.add_system(touches);
    world.add_system(ui);
    world.add_system(navigation);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(FRAME);
  }

  /// Steps until the world shows `scene`, at most `limit` frames; the frames it took, or -1.
  int frames_until_scene(std::string_view scene, int limit) {
    for (int i = 1; i <= limit; ++i) {
      world.step(FRAME);
      if (world.scene_name() == scene) return i;
    }
    return -1;
  }

  engine::GameObject* object(std::string_view path) const { return world.find(path); }
  bool shown(std::string_view path) const { return world.find(path) != nullptr; }

  /// A finger tap in the middle of what `path` shows, as a player's; false when it is not on screen.
  bool tap(std::string_view path) {
    engine::GameObject* target = world.find(path);
    if (!target) {
      ADD_FAILURE() << "nothing on screen at " << path;
      return false;
    }
    engine::Vec2 at = ui.screen_rect(*target).centre();
    EXPECT_EQ(ui.hit_test(world, at) ? ui.hit_test(world, at)->get_component_in_parent<engine::Button>() : nullptr,
              target->get_component_in_parent<engine::Button>())
        << path << " is covered by something else";
    script.tap(1, at, script.now());
    frames(3);
    return true;
  }

  void press(std::string_view key) {
    script.press_key(key, script.now());
    frames(3);
  }

  std::string text_of(std::string_view path) const {
    engine::GameObject* o = world.find(path);
    engine::Text* t = o ? o->get_component<engine::Text>() : nullptr;
    return t ? t->text : std::string("<no text at ") + std::string(path) + ">";
  }

  static constexpr float FRAME = 1.0f / 60;
  engine::World world;
  engine::PhysicsWorld physics;
  engine::NavigationSystem navigation;
  engine::UiSystem ui;
  engine::Input input;
  engine::ScriptedInput script;
  engine::InputSystem system;
  app::TouchesToInterface touches;
};

/// A fresh player's settings in memory, the class-wide menu state as at a process start, and
/// the component types registered once.
class MenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    static bool registered = false;
    if (!registered) app::register_all_types();
    registered = true;
    engine::install_settings(engine::SettingsStore::open(""));
    engine::reset_device();
    session::reset_process_state();
    preloadingscene::testing_mode = false;
  }
  void TearDown() override {
    engine::install_settings(engine::SettingsStore::open(""));
    engine::reset_device();
    session::reset_process_state();
  }
  engine::SettingsStore& store() { return engine::settings(); }
};

} // namespace menus::testing
