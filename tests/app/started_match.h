#pragma once
// The real match scene with the systems a played match runs (physics, the display, input from a
// script), for tests that play it through the player's controls.

#include <cstdint>

#include "app/game.h"
#include "app/match_report.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/widgets/widgets.h"

namespace app {

class StartedMatch {
public:
  /// The level is the session's (`GameManager::level_no`), read when the scene loads.
  explicit StartedMatch(std::uint64_t seed) : world(seed), physics(world), system(world, script, input) {
    world.add_system(ui);
  }

  /// Loads the match scene and leaves it as the start button does; false when either fails.
  bool start() {
    if (!world.load_scene("assult_scene")) return false;
    world.step(FRAME);
    world.step(FRAME);
    return press_start(world);
  }

  static constexpr float FRAME = 1.0f / 60;
  engine::World world;
  engine::PhysicsWorld physics;
  engine::UiSystem ui;
  engine::Input input;
  engine::ScriptedInput script;
  engine::InputSystem system;
};

} // namespace app
