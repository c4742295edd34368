#pragma once
// Running the game: the component types, the world, the first scene and the frame loop, with a
// window or without one.

#include <vector>

#include "app/options.h"

namespace app {

/// Registers every component type the game's content can name.
void register_all_types();

/// What each frame of a headless run cost: the wall milliseconds of its step (the game's logic,
/// physics, navigation and interface; nothing is drawn). For the match benchmark.
struct FrameTimes {
  std::vector<double> step_ms;
};

/// Runs until the player quits or a limit of the options is reached; returns the exit code. With
/// `times`, a headless run writes down each frame's cost.
int run(const Options& options, FrameTimes* times = nullptr);

} // namespace app
