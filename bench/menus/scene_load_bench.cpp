// The scene-load benchmark: a new player's way from the first screen into the first match, played
// headless by the automatic player through the menus. The main menu and the match scene load in the
// background behind their bars; the frames must go on meanwhile. Prints the longest frames of the
// run and the median, in wall milliseconds of the game's step (logic, physics, interface, loads).
//
//   scene_load_bench [--seconds T]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game.h"

int main(int argc, char** argv) {
  app::Options options;
  options.headless = true;
  options.bot = true;
  options.seed = 1;
  options.max_seconds = 14; // the preloading bar, the menu's taps, the match load and its first seconds
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "--seconds") options.max_seconds = std::atof(argv[i + 1]);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "gunsight_scene_load_bench";
  std::filesystem::remove_all(dir);
  options.data_dir = dir.string();
  app::FrameTimes times;
  if (app::run(options, &times) != 0) return 1;
  std::vector<double> sorted = times.step_ms;
  std::sort(sorted.begin(), sorted.end());
  if (sorted.empty()) return 1;
  std::printf("scene_load_bench: %zu frames, median %.2f ms, longest:", sorted.size(), sorted[sorted.size() / 2]);
  for (size_t i = 0; i < 5 && i < sorted.size(); ++i) std::printf(" %.1f", sorted[sorted.size() - 1 - i]);
  std::printf(" ms\n");
  // Where they fall: a load's steps, a scene's switch, or the match itself.
  std::vector<size_t> order(times.step_ms.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return times.step_ms[a] > times.step_ms[b]; });
  std::printf("scene_load_bench: the longest at frames");
  for (size_t i = 0; i < 5 && i < order.size(); ++i) std::printf(" %zu", order[i] + 1);
  std::printf("\n");
  std::filesystem::remove_all(dir);
  return 0;
}
