#include "app/balance.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content_dir.h"
#include "engine/log.h"
#include "engine/storage/settings_store.h"
#include "session/stored_keys.h"

extern char** environ;

namespace app {
namespace {

namespace keys = session::stored_keys;
namespace fs = std::filesystem;

// Long enough for any level's waves and its carrier's whole path.
constexpr const char* RUN_SECONDS = "900";
// Rockets a player keeps beyond one a vehicle: a rocket can miss a vehicle on the move.
constexpr int ROCKETS_TO_SPARE = 1;
// Runs of one level played side by side (the machine is shared).
constexpr size_t RUNS_AT_ONCE = 4;

// The scene is read as the game's loader reads it: values of another type than the reader wants
// (a message that is a number, a count of 1e300) are passed over, never thrown at the reader.
// Deeper than this the game's loader refuses a file.
constexpr int MAX_SCENE_NESTING = 64;
// Far above any level's vehicles, so that a rocket each and one to spare stays an int.
constexpr int MAX_VEHICLES = 100000;

std::string text_of(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

/// A whole number an int holds, as the game's loader takes it, or nothing.
std::optional<int> whole_number(const nlohmann::json& j) {
  if (!j.is_number()) return std::nullopt;
  const double d = j.get<double>();
  if (!(d >= INT_MIN && d <= INT_MAX) || d != std::trunc(d)) return std::nullopt;
  return static_cast<int>(d);
}

int whole_number_or(const nlohmann::json& j, const char* key, int fallback) {
  auto it = j.find(key);
  return it != j.end() ? whole_number(*it).value_or(fallback) : fallback;
}

double number_or(const nlohmann::json& j, const char* key, double fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

/// A list of whole numbers; empty when it is missing or any entry is not one (the game's loader
/// refuses such a list whole).
std::vector<int> whole_numbers(const nlohmann::json& j, const char* key) {
  std::vector<int> out;
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return out;
  for (const nlohmann::json& e : *it) {
    const std::optional<int> n = whole_number(e);
    if (!n) return {};
    out.push_back(*n);
  }
  return out;
}

/// Finds, anywhere in the scene, the list of components holding a button that sends
/// `click_message` and the pack it sells.
bool find_pack(const nlohmann::json& node, const std::string& click_message, Pack& pack, int depth = 0) {
  if (depth > MAX_SCENE_NESTING) return false;
  if (node.is_array()) {
    const nlohmann::json* meta = nullptr;
    bool sends = false;
    for (const nlohmann::json& item : node) {
      if (!item.is_object()) continue;
      if (text_of(item, "type") == "Button" && text_of(item, "click_message") == click_message) sends = true;
      if (text_of(item, "type") == "purchase_meta") meta = &item;
    }
    if (sends && meta) {
      pack = {whole_number_or(*meta, "number_of_items", 0), whole_number_or(*meta, "price", 0)};
      return true;
    }
  }
  if (node.is_array() || node.is_object())
    for (const nlohmann::json& child : node)
      if (find_pack(child, click_message, pack, depth + 1)) return true;
  return false;
}

Purse read_purse(const std::string& folder) {
  auto store = engine::SettingsStore::open(folder);
  const int weapon = store->get_int(keys::WEAPON_SEL_1, 1);
  const Arms arms{weapon, store->get_int(keys::weapon_damage(weapon), 1),
                  store->get_int(keys::weapon_clipsize(weapon), 1), store->get_int(keys::weapon_stability(weapon), 1)};
  return {store->get_int(keys::TOTAL_COINS), store->get_int(keys::MEDIC_PACK_COUNT),
          store->get_int(keys::AIR_STRIKE_COUNT), store->get_int(keys::ROCKET_COUNT), arms};
}

/// A fresh data folder for one run: the level is the newest one unlocked, and the purse is what
/// the player brings (absent on the first level: the game's first-run defaults are the purse).
std::string prepare_folder(int level, int seed, const Purse* purse) {
  std::string pattern = (fs::temp_directory_path() / ("gunsight_balance_" + std::to_string(level) + "_" +
                                                      std::to_string(seed) + "_XXXXXX"))
                            .string();
  if (!mkdtemp(pattern.data())) return {};
  auto store = engine::SettingsStore::open(pattern);
  engine::SettingsBatch batch;
  batch.set_int(keys::LEVELS_UNLOCKED, level);
  if (purse) {
    batch.set_int(keys::TOTAL_COINS, purse->coins);
    batch.set_int(keys::MEDIC_PACK_COUNT, purse->medic_kits);
    batch.set_int(keys::AIR_STRIKE_COUNT, purse->air_strikes);
    batch.set_int(keys::ROCKET_COUNT, purse->rockets);
    const Arms& arms = purse->arms;
    batch.set_int(keys::WEAPON_SEL_1, arms.weapon);
    for (int weapon = 1; weapon <= arms.weapon; ++weapon) batch.set_int(keys::weapons_unlocked(weapon), 1);
    batch.set_int(keys::weapon_damage(arms.weapon), arms.damage);
    batch.set_int(keys::weapon_clipsize(arms.weapon), arms.clip_size);
    batch.set_int(keys::weapon_stability(arms.weapon), arms.stability);
  }
  store->write_batch(batch);
  return pattern;
}

/// Runs this program on one level in `folder` and returns what it printed. No shell is involved:
/// the arguments reach the program as they are.
std::string play(const Options& options, int level, int seed, const std::string& folder) {
  const std::string program = fs::read_symlink("/proc/self/exe").string();
  std::vector<std::string> args = {program, "--headless", "--level", std::to_string(level), "--bot",
                                   "--skill", std::to_string(options.skill), "--seed", std::to_string(seed),
                                   "--max-seconds", RUN_SECONDS, "--report", "json", "--data-dir", folder};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (folder + "/stderr.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string printed;
  char buffer[4096];
  for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, n);
  close(out[0]);
  if (spawned == 0) waitpid(pid, nullptr, 0);
  return printed;
}

BalanceRun play_run(const Options& options, int level, int seed, const std::optional<Purse>& purse) {
  BalanceRun run;
  run.seed = seed;
  run.cause = "no_report";
  const std::string folder = prepare_folder(level, seed, purse ? &*purse : nullptr);
  if (folder.empty()) {
    engine::log_error("cannot make a data folder for a balance run");
    return run;
  }
  std::istringstream printed(play(options, level, seed, folder));
  for (std::string line; std::getline(printed, line);)
    if (read_report_line(line, run)) run.report_line = line;
  run.after = read_purse(folder);
  std::error_code ec;
  fs::remove_all(folder, ec);
  return run;
}

/// Every seed's run of `level`, a few at a time.
std::vector<BalanceRun> play_level(const Options& options, int level, const std::optional<Purse>& purse) {
  std::vector<BalanceRun> runs;
  for (int first = 1; first <= options.seeds; first += RUNS_AT_ONCE) {
    std::vector<std::future<BalanceRun>> batch;
    for (int seed = first; seed <= options.seeds && seed < first + static_cast<int>(RUNS_AT_ONCE); ++seed)
      batch.push_back(std::async(std::launch::async, play_run, std::cref(options), level, seed, std::cref(purse)));
    for (auto& run : batch) runs.push_back(run.get());
  }
  return runs;
}

/// What the player brings to a level, for the line before its runs.
std::string describe(const std::optional<Purse>& purse) {
  if (!purse) return "first_run_defaults";
  return "coins " + std::to_string(purse->coins) + " medic_kits " + std::to_string(purse->medic_kits) +
         " air_strikes " + std::to_string(purse->air_strikes) + " rockets " + std::to_string(purse->rockets);
}

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

} // namespace

namespace {
nlohmann::json read_scene(const char* name) {
  std::ifstream file(engine::content_dir() + "/scenes/" + name + ".json");
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, false);
}
nlohmann::json read_match_scene() { return read_scene("assult_scene"); }

/// The object at `path` ("menu/panel/label") among the scene's objects, or null.
const nlohmann::json* object_at(const nlohmann::json& scene, const std::string& path) {
  const nlohmann::json* level = scene.is_object() && scene.contains("objects") ? &scene["objects"] : nullptr;
  const nlohmann::json* found = nullptr;
  for (size_t from = 0; level && level->is_array() && from <= path.size();) {
    const size_t slash = std::min(path.find('/', from), path.size());
    const std::string name = path.substr(from, slash - from);
    found = nullptr;
    for (const nlohmann::json& o : *level)
      if (o.is_object() && text_of(o, "name") == name) {
        found = &o;
        break;
      }
    if (!found || slash == path.size()) return found;
    level = found->contains("children") ? &(*found)["children"] : nullptr;
    from = slash + 1;
  }
  return nullptr;
}

/// The whole number a label object's text shows, as the weapon selection reads its price labels.
std::optional<int> label_number(const nlohmann::json* label) {
  if (!label || !label->contains("components") || !(*label)["components"].is_array()) return std::nullopt;
  for (const nlohmann::json& c : (*label)["components"]) {
    if (!c.is_object() || text_of(c, "type") != "Text") continue;
    const std::string text = text_of(c, "text");
    int n = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error == std::errc() && end == text.data() + text.size() && n >= 0) return n;
  }
  return std::nullopt;
}

/// Walks the scene for the weapon displays (`guns`), their BUY buttons and their upgrade bars.
void collect_prices(const nlohmann::json& scene, const nlohmann::json& node, int weapon, WeaponCatalogue& prices,
                    std::array<bool, WEAPONS + 1>& priced, int depth = 0) {
  if (depth > MAX_SCENE_NESTING) return;
  if (node.is_object() && node.contains("components") && node["components"].is_array()) {
    for (const nlohmann::json& c : node["components"]) {
      if (!c.is_object()) continue;
      const std::string type = text_of(c, "type");
      if (type == "guns") weapon = whole_number_or(c, "this_weapon_no", 1);
      if (weapon < 1 || weapon > WEAPONS) continue;
      WeaponPrices& p = prices[static_cast<size_t>(weapon)];
      if (type == "Button" && text_of(c, "click_message") == "buy_weapon") {
        if (const std::optional<int> price = label_number(object_at(scene, text_of(c, "click_object")))) {
          p.weapon = *price;
          priced[static_cast<size_t>(weapon)] = true;
        }
      } else if (type == "inventory") {
        const int bar = whole_number_or(c, "weapon_number", 1);
        if (bar < 1 || bar > WEAPONS) continue;
        const std::string stat = text_of(c, "inventory_name");
        WeaponPrices& q = prices[static_cast<size_t>(bar)];
        std::array<int, TOP_UPGRADE + 1>* steps = stat == "damage" ? &q.damage : stat == "clipsize" ? &q.clip_size
                                                  : stat == "stability" ? &q.stability : nullptr;
        const std::vector<int> listed = whole_numbers(c, "upgrade_prices");
        if (steps)
          for (size_t level = 2; level <= TOP_UPGRADE && level < listed.size(); ++level)
            if (listed[level] >= 0) (*steps)[level] = listed[level];
      }
    }
  }
  if (node.is_object() && node.contains("children") && node["children"].is_array())
    for (const nlohmann::json& child : node["children"]) collect_prices(scene, child, weapon, prices, priced, depth + 1);
}
} // namespace

StorePacks read_store_packs() { return store_packs_of(read_match_scene()); }

WeaponCatalogue read_weapon_prices() { return weapon_prices_of(read_scene("main_menu")); }

WeaponCatalogue weapon_prices_of(const nlohmann::json& scene) {
  WeaponCatalogue prices;
  for (WeaponPrices& p : prices) {
    p.weapon = NOT_FOR_SALE;
    p.damage.fill(NOT_FOR_SALE);
    p.clip_size.fill(NOT_FOR_SALE);
    p.stability.fill(NOT_FOR_SALE);
  }
  std::array<bool, WEAPONS + 1> priced{};
  if (scene.is_object() && scene.contains("objects") && scene["objects"].is_array())
    for (const nlohmann::json& object : scene["objects"]) collect_prices(scene, object, 0, prices, priced);
  prices[1].weapon = 0; // owned from the start
  bool complete = true;
  for (int weapon = 1; weapon <= WEAPONS; ++weapon) {
    const WeaponPrices& p = prices[static_cast<size_t>(weapon)];
    complete = complete && (weapon == 1 || priced[static_cast<size_t>(weapon)]);
    for (int level = 2; level <= TOP_UPGRADE; ++level)
      complete = complete && p.damage[level] != NOT_FOR_SALE && p.clip_size[level] != NOT_FOR_SALE &&
                 p.stability[level] != NOT_FOR_SALE;
  }
  if (!complete)
    engine::log_error("the main menu's weapon prices cannot all be read: the balance runs buy none of what is missing");
  return prices;
}

std::vector<int> read_level_vehicles() { return level_vehicles_of(read_match_scene()); }

StorePacks store_packs_of(const nlohmann::json& scene) {
  StorePacks packs;
  if (scene.is_discarded() || !find_pack(scene, "buy_medic_pack", packs.medic_kits) ||
      !find_pack(scene, "buy_air_strike_pack", packs.air_strikes) || !find_pack(scene, "buy_rocket_pack", packs.rockets))
    engine::log_error("the match scene's store packs cannot be read: the balance runs buy nothing");
  return packs;
}

std::vector<int> level_vehicles_of(const nlohmann::json& scene) {
  std::vector<int> vehicles;
  if (scene.is_object() && scene.contains("objects") && scene["objects"].is_array())
    for (const nlohmann::json& object : scene["objects"]) {
      if (!object.is_object() || !object.contains("components") || !object["components"].is_array()) continue;
      for (const nlohmann::json& component : object["components"])
        if (component.is_object() && text_of(component, "type") == "enemy_spawner") {
          const std::vector<int> helis = whole_numbers(component, "number_of_helis");
          const std::vector<int> humvees = whole_numbers(component, "number_of_humvees");
          const std::vector<int> boats = whole_numbers(component, "number_of_tank");
          for (size_t level = 0; level < std::min({helis.size(), humvees.size(), boats.size()}); ++level) {
            const long long sum = static_cast<long long>(helis[level]) + humvees[level] + boats[level];
            vehicles.push_back(static_cast<int>(std::clamp<long long>(sum, 0, MAX_VEHICLES)));
          }
        }
    }
  if (vehicles.empty()) engine::log_error("the match scene's spawner lists cannot be read: the balance runs buy one rocket");
  return vehicles;
}

namespace {

/// The upgrade or weapon the player saves for next, as the arms it leaves and its price; none once
/// everything is bought.
std::optional<std::pair<Arms, int>> next_wish(const Arms& arms, const WeaponCatalogue& catalogue) {
  const WeaponPrices& prices = catalogue[static_cast<size_t>(std::clamp(arms.weapon, 1, WEAPONS))];
  auto steps_of = [&](int Arms::*stat) -> const std::array<int, TOP_UPGRADE + 1>& {
    return stat == &Arms::damage ? prices.damage : stat == &Arms::clip_size ? prices.clip_size : prices.stability;
  };
  auto step = [&](int Arms::*stat, int to) -> std::optional<std::pair<Arms, int>> {
    if (arms.*stat >= to || to > TOP_UPGRADE) return std::nullopt;
    Arms better = arms;
    better.*stat = to;
    return std::pair{better, steps_of(stat)[static_cast<size_t>(to)]};
  };
  if (auto wish = step(&Arms::damage, 2)) return wish;
  if (auto wish = step(&Arms::clip_size, 2)) return wish;
  // A new weapon at damage level 1 hits no harder than the old one at level 2, so the player saves
  // for the weapon and its first damage step together.
  if (arms.weapon < WEAPONS) {
    const WeaponPrices& next = catalogue[static_cast<size_t>(arms.weapon + 1)];
    // Both prices are at most NOT_FOR_SALE, so their sum stays an int.
    return std::pair{Arms{arms.weapon + 1, 2}, next.weapon + next.damage[2]};
  }
  for (int Arms::*stat : {&Arms::damage, &Arms::clip_size, &Arms::stability, &Arms::stability})
    if (auto wish = step(stat, arms.*stat < 2 ? 2 : TOP_UPGRADE)) return wish;
  return std::nullopt;
}

} // namespace

std::vector<Purchase> shopping_list(Purse purse, const StorePacks& packs, const WeaponCatalogue& prices, int vehicles) {
  std::vector<Purchase> list;
  auto buy = [&](const Pack& pack, Purchase::Kind kind, int& owned, int wanted) {
    while (pack.items > 0 && pack.price > 0 && owned < wanted && purse.coins >= pack.price) {
      purse.coins -= pack.price;
      owned += pack.items;
      list.push_back({kind, 0, nullptr, 0, pack.price});
    }
  };
  buy(packs.rockets, Purchase::RocketPack, purse.rockets, vehicles > 0 ? vehicles + ROCKETS_TO_SPARE : 0);
  // Until the last weapon is owned its price comes first; after it, the kits a late level takes.
  buy(packs.medic_kits, Purchase::MedicPack, purse.medic_kits, purse.arms.weapon == WEAPONS ? packs.medic_kits.items : 1);
  for (auto wish = next_wish(purse.arms, prices); wish && purse.coins >= wish->second;
       wish = next_wish(purse.arms, prices)) {
    const Arms& to = wish->first;
    if (to.weapon != purse.arms.weapon) {
      const WeaponPrices& p = prices[static_cast<size_t>(to.weapon)];
      list.push_back({Purchase::Weapon, to.weapon, nullptr, 0, p.weapon});
      list.push_back({Purchase::Upgrade, to.weapon, &Arms::damage, to.damage, p.damage[static_cast<size_t>(to.damage)]});
    } else {
      for (int Arms::*stat : {&Arms::damage, &Arms::clip_size, &Arms::stability})
        if (to.*stat != purse.arms.*stat) list.push_back({Purchase::Upgrade, to.weapon, stat, to.*stat, wish->second});
    }
    purse.coins -= wish->second;
    purse.arms = to;
  }
  // With nothing left to save for, the coins that pile up go on kits: two packs' worth are kept.
  if (!next_wish(purse.arms, prices)) buy(packs.medic_kits, Purchase::MedicPack, purse.medic_kits, 2 * packs.medic_kits.items);
  return list;
}

Purse spend_as_a_player_would(Purse purse, const StorePacks& packs, const WeaponCatalogue& prices, int vehicles) {
  for (const Purchase& p : shopping_list(purse, packs, prices, vehicles)) {
    purse.coins -= p.price;
    switch (p.kind) {
    case Purchase::RocketPack: purse.rockets += packs.rockets.items; break;
    case Purchase::MedicPack: purse.medic_kits += packs.medic_kits.items; break;
    case Purchase::Weapon: purse.arms = Arms{p.weapon, 1, 1, 1}; break;
    case Purchase::Upgrade: purse.arms.*p.stat = p.level; break;
    }
  }
  return purse;
}

bool read_report_line(const std::string& line, BalanceRun& run) {
  nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_object() || !j.contains("result")) return false;
  run.won = text_of(j, "result") == "won";
  run.game_seconds = number_or(j, "game_seconds", 0.0);
  run.coins = whole_number_or(j, "coins", 0);
  run.damage_taken = whole_number_or(j, "damage_taken", 0);
  run.cause = j.contains("cause") ? text_of(j, "cause") : text_of(j, "result");
  return true;
}

LevelTries play_until_won(const std::optional<Purse>& reaching, const StorePacks& packs, const WeaponCatalogue& prices,
                          int vehicles,
                          const std::function<BalanceRun(int seed, const std::optional<Purse>& purse)>& play_try) {
  LevelTries tries;
  std::optional<Purse> purse = reaching;
  while (tries.tries < MAX_TRIES && !tries.won) {
    ++tries.tries;
    const BalanceRun run = play_try(tries.tries, purse);
    tries.won = run.won;
    tries.after = run.after;
    // Between two tries the player may visit the store as well: a lost try can use up the kits.
    purse = spend_as_a_player_would(run.after, packs, prices, vehicles);
  }
  return tries;
}

LevelRow summarize(int level, const std::vector<BalanceRun>& runs, const Arms& arms, const LevelTries& tries) {
  LevelRow row;
  row.level = level;
  row.arms = arms;
  row.tries = tries;
  row.runs = static_cast<int>(runs.size());
  for (const BalanceRun& run : runs) {
    row.won += run.won;
    row.mean_seconds += run.game_seconds;
    row.mean_coins += run.coins;
    row.mean_damage += run.damage_taken;
    if (!run.won) row.losses.push_back(run.cause);
  }
  if (row.runs > 0) {
    row.mean_seconds /= row.runs;
    row.mean_coins /= row.runs;
    row.mean_damage /= row.runs;
  }
  return row;
}

std::string format_table(const std::vector<LevelRow>& rows) {
  std::ostringstream out;
  out << "level runs won win_rate mean_seconds mean_coins mean_damage losses arms tries\n";
  for (const LevelRow& r : rows) {
    std::string losses;
    for (const std::string& cause : r.losses) losses += (losses.empty() ? "" : ",") + cause;
    out << r.level << ' ' << r.runs << ' ' << r.won << ' ' << fixed(r.runs ? double(r.won) / r.runs : 0, 2) << ' '
        << fixed(r.mean_seconds, 1) << ' ' << fixed(r.mean_coins, 1) << ' ' << fixed(r.mean_damage, 1) << ' '
        << (losses.empty() ? "-" : losses) << ' ' << r.arms.weapon << '/' << r.arms.damage << '/' << r.arms.clip_size
        << '/' << r.arms.stability << ' ' << (r.tries.won ? std::to_string(r.tries.tries) : "lost") << '\n';
  }
  return out.str();
}

int run_balance(const Options& options) {
  const StorePacks packs = read_store_packs();
  const WeaponCatalogue prices = read_weapon_prices();
  const std::vector<int> level_vehicles = read_level_vehicles();
  auto vehicles = [&](int level) {
    return level < static_cast<int>(level_vehicles.size()) ? level_vehicles[static_cast<size_t>(level)] : 1;
  };
  std::vector<LevelRow> rows;
  std::optional<Purse> purse; // none yet: the first level starts from the first-run defaults
  for (int level = 1; level <= options.levels_last; ++level) {
    if (!options.purse.empty()) {
      // Every level from the one given purse: the earlier levels would earn nothing it uses.
      if (level < options.levels_first) continue;
      const std::vector<int>& p = options.purse;
      purse = Purse{p[0], p[1], p[2], p[3], Arms{p[4], p[5], p[6], p[7]}};
    }
    const bool shown = level >= options.levels_first;
    const std::optional<Purse> reaching = purse;
    const Arms arms = purse ? purse->arms : Arms{};
    const std::vector<BalanceRun> runs = play_level(options, level, purse);
    // A try that starts from the purse the seeds were played with is that seed's run already.
    std::vector<std::string> replays; // the tries that are no run of the row, for the printout
    auto play_try = [&](int seed, const std::optional<Purse>& with) {
      if (with == purse && seed <= static_cast<int>(runs.size())) return runs[seed - 1];
      BalanceRun run = play_run(options, level, seed, with);
      replays.push_back(std::to_string(seed) + ' ' + run.report_line);
      return run;
    };
    const LevelTries tries = play_until_won(purse, packs, prices, vehicles(level), play_try);
    purse = spend_as_a_player_would(tries.after, packs, prices, vehicles(level + 1));
    if (!shown) continue;
    std::cout << "purse " << level << ' ' << describe(reaching) << '\n';
    for (const BalanceRun& run : runs) std::cout << "run " << run.report_line << '\n';
    for (const std::string& replay : replays) std::cout << "try " << replay << '\n';
    rows.push_back(summarize(level, runs, arms, tries));
  }
  std::cout << format_table(rows) << std::flush;
  return 0;
}

} // namespace app
