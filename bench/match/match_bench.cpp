// The match benchmark: the busiest level of mission 1 played headless by the automatic player, from
// the start panel to its end. Prints what a frame of the game's logic and physics costs (median and
// 99th percentile), the frames per second that makes on one core, and the peak memory of the process;
// then the same frames by how many enemies were alive (median, 99th percentile and the cost per live
// enemy of each band), and the worst frame after the first second. A frame's cost is given twice:
// the wall time, and the processor time of the thread that ran it, which a busy machine does not
// inflate by running another program in the middle of the frame (on a shared machine the wall
// time's worst frames are mostly such pauses).
//
//   match_bench [--level N] [--seed S] [--seconds T] [--stress N]
//
// --stress N keeps N enemies alive at once: before each frame the level's own soldier template is
// copied into the match at the environment's enemy positions until N stand (the bot keeps shooting
// them, so the field is topped up as they fall). It plays --seconds (default 60) game seconds.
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
#include "common/level_data.h"
#include "common/names.h"
#include "engine/content_dir.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/storage/settings_store.h"
#include "session/enemy_spawner.h"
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

constexpr double FRAME_SECONDS = 1.0 / 60; // the headless run's fixed step
constexpr double SETTLE_SECONDS = 1.0;      // the scene's loading and first copies, left out of the worst frame
constexpr double STRESS_SECONDS = 60;
constexpr float STRESS_SPACING = 1.5f; // metres between soldiers sharing one enemy position

int enemies_alive(const engine::World& world) {
  return static_cast<int>(world.count_with_tag(common::tags::ENEMY_SOLDIER) + world.count_with_tag(common::tags::ENEMY));
}

/// Copies the spawner's soldier template until `target` enemies are alive. Soldiers sharing a
/// position stand in a row beside it rather than inside one another.
void top_up(engine::World& world, int target, long& copies) {
  engine::GameObject* spawner_object = world.find_with_tag(common::tags::ENEMY_SPAWNER);
  engine::GameObject* env = world.find_with_tag(common::tags::ENV);
  auto* spawner = spawner_object ? spawner_object->get_component<session::enemy_spawner>() : nullptr;
  auto* positions = env ? env->get_component<common::array_start_pos>() : nullptr;
  if (!spawner || !positions || !spawner->enemy_soldier_prefab || positions->array_enemy_pos.empty()) return;
  const auto spots = static_cast<long>(positions->array_enemy_pos.size());
  for (int alive = enemies_alive(world); alive < target; ++alive, ++copies) {
    const long at = copies % spots;
    engine::GameObject* spot = positions->array_enemy_pos[static_cast<size_t>(at)].get();
    if (!spot) continue;
    const float row = static_cast<float>((copies / spots) % 8);
    const engine::Vec3 where = spot->transform().position() + engine::Vec3{row * STRESS_SPACING, 0, 0};
    if (engine::GameObject* soldier = world.instantiate(spawner->enemy_soldier_prefab, where, engine::Quat::identity())) {
      soldier->send_message(common::messages::START_SHOOTING);
      soldier->send_message(common::messages::MY_SPAWN_ID, static_cast<int>(at));
    }
  }
}

struct Band {
  int low, high; // enemies alive, both included
  const char* name;
};
constexpr Band BANDS[] = {{0, 0, "0"},       {1, 4, "1-4"},   {5, 9, "5-9"},
                          {10, 19, "10-19"}, {20, 49, "20-49"}, {50, 1 << 30, "50+"}};

/// The frames by enemies alive: each band's share, median and 99th percentile, and the median
/// cost per live enemy (the band's frames' cost over their enemies).
void print_bands(const app::FrameTimes& times) {
  std::printf("  by enemies alive (band: frames, median ms, 99th percentile ms, median us per live enemy):\n");
  const size_t n = times.step_ms.size();
  std::vector<double> all_per_enemy;
  for (const Band& band : BANDS) {
    std::vector<double> ms, per_enemy;
    for (size_t i = 0; i < n; ++i) {
      const int alive = times.enemies_alive[i];
      if (alive < band.low || alive > band.high) continue;
      ms.push_back(times.step_ms[i]);
      if (alive > 0) per_enemy.push_back(1000.0 * times.step_ms[i] / alive);
    }
    if (ms.empty()) {
      std::printf("    %-6s no frames\n", band.name);
      continue;
    }
    all_per_enemy.insert(all_per_enemy.end(), per_enemy.begin(), per_enemy.end());
    std::printf("    %-6s %6zu (%4.1f %%)  %.3f  %.3f", band.name, ms.size(), 100.0 * static_cast<double>(ms.size()) / static_cast<double>(n),
                percentile(ms, 0.5), percentile(ms, 0.99));
    if (per_enemy.empty()) std::printf("\n");
    else std::printf("  %.1f\n", percentile(per_enemy, 0.5));
  }
  std::printf("  us per live enemy, median over frames with enemies: %.1f\n", percentile(all_per_enemy, 0.5));
  const size_t settled = std::min(n, static_cast<size_t>(SETTLE_SECONDS / FRAME_SECONDS));
  if (settled < n) {
    auto worst_of = [&](const std::vector<double>& ms, const char* what) {
      auto worst = std::max_element(ms.begin() + static_cast<long>(settled), ms.end());
      const auto frame = static_cast<size_t>(worst - ms.begin());
      std::printf("  worst frame after the first second, %s: %.3f ms (frame %zu, %d enemies alive)\n", what, *worst,
                  frame, times.enemies_alive[frame]);
    };
    worst_of(times.step_ms, "wall");
    worst_of(times.step_cpu_ms, "processor");
  }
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
  int stress = 0;
  bool seconds_given = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--level") options.level = std::atoi(argv[i + 1]);
    else if (flag == "--seed") options.seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (flag == "--seconds") {
      options.max_seconds = std::atof(argv[i + 1]);
      seconds_given = true;
    }
    else if (flag == "--stress") stress = std::atoi(argv[i + 1]);
  }
  if (stress > 0 && !seconds_given) options.max_seconds = STRESS_SECONDS;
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
  long copies = 0;
  if (stress > 0) times.before_step = [stress, &copies](engine::World& world) { top_up(world, stress, copies); };
  int code = app::run(options, &times);
  std::filesystem::remove_all(folder);
  if (code != 0 || times.step_ms.empty()) {
    std::fprintf(stderr, "match_bench: the match did not run (exit %d)\n", code);
    return 1;
  }
  const double total = std::accumulate(times.step_ms.begin(), times.step_ms.end(), 0.0);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  if (stress > 0) std::printf("match level %d under stress: %d enemies kept alive, %ld soldiers copied in, %zu frames\n", options.level, stress, copies, times.step_ms.size());
  else std::printf("match level %d, %zu frames\n", options.level, times.step_ms.size());
  std::printf("  logic and physics per frame: median %.3f ms, 99th percentile %.3f ms, worst %.3f ms\n",
              percentile(times.step_ms, 0.5), percentile(times.step_ms, 0.99),
              *std::max_element(times.step_ms.begin(), times.step_ms.end()));
  std::printf("  processor time of a frame: median %.3f ms, 99th percentile %.3f ms\n", percentile(times.step_cpu_ms, 0.5),
              percentile(times.step_cpu_ms, 0.99));
  std::printf("  frames per second on one core: %.0f\n", 1000.0 * static_cast<double>(times.step_ms.size()) / total);
  std::printf("  peak memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  print_bands(times);
  return 0;
}
