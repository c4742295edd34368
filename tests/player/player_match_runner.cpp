// The game's program with the player's components registered ahead of the rest: runs a headless
// match on the real content exactly as gunsight does, until the program registers them itself.

#include <iostream>

#include "app/game.h"
#include "player/register.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::parse_options(args, error);
  if (!options) {
    std::cerr << "player_match_runner: " << error << "\n";
    return 2;
  }
  if (options->help) {
    std::cout << app::usage();
    return 0;
  }
  player::register_types();
  return app::run(*options);
}
