// The match benchmark: a busy level played headless by the automatic player, from the start panel
// to its end. Prints what a frame of the game's logic and physics costs (median and 99th
// percentile), the frames per second that makes on one core, and the peak memory of the process.
//
//   match_bench [--level N] [--seed S] [--seconds T]

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/log.h"

namespace {

// Among the busiest of mission 1: many soldiers at once, helicopters and humvees.
constexpr int BUSY_LEVEL = 30;

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(i, values.size() - 1)];
}

} // namespace

int main(int argc, char** argv) {
  app::Options options;
  options.headless = true;
  options.bot = true;
  options.report_json = true;
  options.level = BUSY_LEVEL;
  options.seed = 1;
  options.max_seconds = 600;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--level") options.level = std::atoi(argv[i + 1]);
    else if (flag == "--seed") options.seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (flag == "--seconds") options.max_seconds = std::atof(argv[i + 1]);
  }
  auto folder = std::filesystem::temp_directory_path() / ("gunsight_match_bench_" + std::to_string(::getpid()));
  options.data_dir = folder.string();
  engine::set_log_quiet(true);

  app::FrameTimes times;
  int code = app::run(options, &times);
  std::filesystem::remove_all(folder);
  if (code != 0 || times.step_ms.empty()) {
    std::fprintf(stderr, "match_bench: the match did not run (exit %d)\n", code);
    return 1;
  }
  const double total = std::accumulate(times.step_ms.begin(), times.step_ms.end(), 0.0);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("match level %d, %zu frames\n", options.level, times.step_ms.size());
  std::printf("  logic and physics per frame: median %.3f ms, 99th percentile %.3f ms, worst %.3f ms\n",
              percentile(times.step_ms, 0.5), percentile(times.step_ms, 0.99),
              *std::max_element(times.step_ms.begin(), times.step_ms.end()));
  std::printf("  frames per second on one core: %.0f\n", 1000.0 * static_cast<double>(times.step_ms.size()) / total);
  std::printf("  peak memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}
