/*
 * Turns the command line into options and hands them to the balance report or the game, whose
 * return value becomes the exit code; refused options exit with 2.
 */
#include <iostream>

#include "app/balance.h"
#include "app/game.h"
#include "app/replay.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::parse_options(args, error);
  if (!options) {
    std::cerr << "gunsight: " << error << "\n";
    return 2;
  }
  if (options->help) {
    std::cout << app::usage();
    return 0;
  }
  if (options->version) {
    std::cout << app::replay_game_version() << "\n";
    return 0;
  }
  if (options->balance) return app::run_balance(*options);
  return app::run(*options);
}
