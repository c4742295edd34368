#pragma once
// Running the game: the component types, the world, the first scene and the frame loop, with a
// window or without one.

#include "app/options.h"

namespace app {

/// Registers every component type the game's content can name.
void register_all_types();

/// Runs until the player quits or a limit of the options is reached; returns the exit code.
int run(const Options& options);

} // namespace app
