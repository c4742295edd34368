#pragma once
// The real match scene played at a chosen frame rate through the program's own wiring of input:
// scripted touches and keys go to the interface and to the look, as they do in the window. Shared
// by the tests that play a match through its controls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/touches_to_interface.h"
#include "common/game_controls.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "player/Gun.h"
#include "player/GunHanddle.h"
#include "player/MouseLook.h"
#include "player/game_data.h"
#include "session/GameManager.h"
#include "session/match_counters.h"

namespace app {

using engine::Vec2;
using player::Gun;

/// A match of the real scene at `fps` frames per second, driven by scripted touches and keys.
class Match {
public:
  explicit Match(int level = 1, float fps = 60) : frame_(1.0f / fps) {
    world.add_system(touches);
    world.add_system(ui);
    session::GameManager::level_no = level;
    EXPECT_TRUE(world.load_scene("assult_scene"));
    step(2);
  }

  /// Presses START as a finger would and lets the game run a moment.
  void press_start() {
    tap("ingamegui/start_panel/start_button");
    step_for(0.5f);
  }

  engine::GameObject& object(const std::string& path) {
    engine::GameObject* o = world.find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  /// Whether the control at `path` is shown (an inactive object is not found by path).
  bool shown(const std::string& path) {
    engine::GameObject* o = world.find(path);
    return o && o->active_in_hierarchy();
  }
  Vec2 centre(const std::string& path) { return ui.screen_rect(object(path)).centre(); }

  void tap(const std::string& path) {
    script.tap(next_finger(), centre(path), script.now());
    step(3);
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) world.step(frame_);
  }
  void step_for(float seconds) { step(frames_in(seconds)); }
  int frames_in(float seconds) const { return static_cast<int>(std::lround(seconds / frame_)); }
  /// A finger drawn from `from` to `to` over `seconds`, then lifted; runs until it is lifted.
  void drag(Vec2 from, Vec2 to, float seconds) {
    const int frames = std::max(1, frames_in(seconds));
    script.drag(next_finger(), from, to, frames, script.now());
    step(frames + 2);
  }
  int next_finger() { return finger_++ % 5; }

  engine::Transform& look() { return object("Player/view/look").transform(); }
  /// The view's heading and pitch relative to the carrier, degrees.
  float heading() { return signed_angle(look().local_euler_angles().y); }
  float pitch() { return signed_angle(look().local_euler_angles().x); }
  float field_of_view() { return object("Player/view/look/Main Camera").get_component<engine::Camera>()->field_of_view; }
  player::GunHanddle& holder() { return *object("Player").get_component<player::GunHanddle>(); }
  Gun& gun() { return *holder().CurrentGun.get(); }

  engine::World world{7};
  engine::ScriptedInput script;
  engine::InputSystem input{world, script};
  engine::UiSystem ui;
  TouchesToInterface touches{ui};
  engine::PhysicsWorld physics{world};

private:
  static float signed_angle(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
  }
  float frame_;
  int finger_ = 0;
};

class MatchControls : public ::testing::Test {
protected:
  void SetUp() override {
    register_all_types();
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    session::reset_process_state();
  }
  engine::SettingsStore& store() { return engine::settings(); }
};

inline const std::string CONTROLS = "ingamegui/controls/";

/// Zooms with the zoom button and waits for the sight to come up.
inline void zoom_in(Match& m) {
  m.tap(CONTROLS + "non_zoom_panel/zoom_button");
  m.step_for(1.5f);
}

/// Draws the radial control from its centre to the bottom of the screen: the whole dial.
inline void radial_to_the_end(Match& m) {
  const Vec2 from = m.centre(CONTROLS + "zoom_panel/radial_zoom");
  m.drag(from, {from.x, 0}, 0.5f);
  m.step(5);
}

} // namespace app
