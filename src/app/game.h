#pragma once
// Running the game: the component types, the world, the first scene and the frame loop, with a
// window or without one.

#include <functional>
#include <vector>

#include "app/options.h"

namespace engine {
class World;
}

namespace app {

/// Registers every component type the game's content can name.
void register_all_types();

/// What each frame of a headless run cost: the wall milliseconds of its step (the game's logic,
/// physics, navigation and interface; nothing is drawn), the processor milliseconds the step took
/// on its thread (which a busy machine does not inflate by running something else meanwhile), and
/// the enemies (soldiers and vehicles) alive as it began. For the match benchmark.
struct FrameTimes {
  std::vector<double> step_ms;
  std::vector<double> step_cpu_ms;
  std::vector<int> enemies_alive;
  /// When set, called before each frame's step, outside its time: a benchmark's own setup.
  std::function<void(engine::World&)> before_step;
};

/// Runs until the player quits or a limit of the options is reached; returns the exit code. With
/// `times`, a headless run writes down each frame's cost.
int run(const Options& options, FrameTimes* times = nullptr);

} // namespace app
