// The match benchmark: the busiest level of mission 1 played headless by the automatic player, from
// the start panel to its end. Prints what a frame of the game's logic and physics costs (median and
// 99th percentile), the frames per second that makes on one core, and the peak memory of the process.
//
//   match_bench [--level N] [--seed S] [--seconds T]
//
// The player carries the machine gun at its best, a stack of medic kits and no air strike: the
// fight should last, waves, vehicles and deaths and all, with every enemy left standing until the
// bot shoots it, or the figures would be those of an empty field.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "engine/content_dir.h"
#include "engine/log.h"
#include "engine/storage/settings_store.h"
#include "session/stored_keys.h"

namespace {

constexpr int MISSION_LEVELS = 30;
constexpr int FALLBACK_LEVEL = 30;
constexpr int MEDIC_KITS = 99;
constexpr int BEST_WEAPON = 3; // the machine gun

/// The level of mission 1 with the most enemies alive at once, by the spawner's lists in the match
/// scene: its largest wave (the bound is excluded, a wave is clamped to 2..10) and every vehicle of
/// the level, which the last wave's end sends all at once. A tie goes to the later level.
int busiest_level() {
  std::ifstream file(engine::content_dir() + "/scenes/assult_scene.json");
  const nlohmann::json scene = nlohmann::json::parse(file, nullptr, false);
  if (scene.is_discarded() || !scene.contains("objects")) return FALLBACK_LEVEL;
  for (const nlohmann::json& object : scene["objects"]) {
    if (object.value("tag", "") != "enemy_spawner") continue;
    for (const nlohmann::json& c : object.value("components", nlohmann::json::array())) {
      if (c.value("type", "") != "enemy_spawner") continue;
      auto at = [&c](const char* list, int level) {
        const nlohmann::json& l = c.value(list, nlohmann::json::array());
        return level < static_cast<int>(l.size()) && l[level].is_number_integer() ? l[level].get<int>() : 0;
      };
      int best = FALLBACK_LEVEL, most = -1;
      for (int level = 1; level <= MISSION_LEVELS; ++level) {
        const int wave = std::clamp(at("max_number_of_waves", level) - 1, 2, 10);
        const int alive = wave + at("number_of_helis", level) + at("number_of_humvees", level) + at("number_of_tank", level);
        if (alive >= most) {
          most = alive;
          best = level;
        }
      }
      return best;
    }
  }
  return FALLBACK_LEVEL;
}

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
  options.level = busiest_level();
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
  {
    std::filesystem::create_directories(folder);
    auto store = engine::SettingsStore::open(folder.string());
    engine::SettingsBatch batch;
    batch.set_int(session::stored_keys::LEVELS_UNLOCKED, options.level);
    batch.set_int(session::stored_keys::MEDIC_PACK_COUNT, MEDIC_KITS);
    batch.set_int(session::stored_keys::AIR_STRIKE_COUNT, 0);
    // The arms a player has by the end of the mission: with the first rifle the level's soldiers
    // outlast the flight, the waves never come and the field stays empty.
    batch.set_int(session::stored_keys::WEAPON_SEL_1, BEST_WEAPON);
    batch.set_int(session::stored_keys::weapons_unlocked(BEST_WEAPON), 1);
    for (const std::string& stat : {session::stored_keys::weapon_damage(BEST_WEAPON),
                                    session::stored_keys::weapon_clipsize(BEST_WEAPON),
                                    session::stored_keys::weapon_stability(BEST_WEAPON)})
      batch.set_int(stat, 3);
    store->write_batch(batch);
  }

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
