#include "app/options.h"

#include <algorithm>

#include "app/balance.h"
#include "engine/from_chars.h"

namespace app {
namespace {

constexpr int MAX_SEEDS = 1000;

template <class T> bool parse_number(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = engine::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

/// "C,K,A,R,W/D/C/S": the coins, kits, strikes and rockets, then the arms as the table writes them.
bool parse_purse(const std::string& text, std::vector<int>& purse) {
  purse.clear();
  size_t start = 0;
  for (int i = 0; i < 8; ++i) {
    const char separator = i < 4 ? ',' : '/';
    const size_t end = i == 7 ? text.size() : text.find(separator, start);
    int number = 0;
    if (end == std::string::npos || !parse_number(text.substr(start, end - start), number) || number < 0) return false;
    purse.push_back(number);
    start = end + 1;
  }
  const bool weapon_known = purse[4] >= 1 && purse[4] <= WEAPONS;
  const bool stats_known = std::all_of(purse.begin() + 5, purse.end(), [](int level) { return level >= 1 && level <= TOP_UPGRADE; });
  return weapon_known && stats_known;
}

} // namespace

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--bot") {
      o.bot = true;
    } else if (a == "--skill") {
      if (!value(v)) return std::nullopt;
      if (!parse_number(v, o.skill) || !(o.skill >= 0 && o.skill <= 1)) {
        error = "--skill takes a number from 0 to 1, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      uint64_t seed = 0;
      if (!value(v)) return std::nullopt;
      if (!parse_number(v, seed)) {
        error = "--seed takes a whole number, not \"" + v + "\"";
        return std::nullopt;
      }
      o.seed = seed;
    } else if (a == "--servers") {
      if (!value(o.servers)) return std::nullopt;
      if (o.servers.empty()) {
        error = "--servers needs a file";
        return std::nullopt;
      }
    } else if (a == "--data-dir") {
      if (!value(o.data_dir)) return std::nullopt;
      if (o.data_dir.empty()) {
        error = "--data-dir needs a folder";
        return std::nullopt;
      }
    } else if (a == "--max-seconds") {
      if (!value(v)) return std::nullopt;
      // A day of game time is far beyond any match; nan and inf would never end the run.
      constexpr double MAX_SECONDS = 24 * 3600;
      if (!parse_number(v, o.max_seconds) || !(o.max_seconds > 0 && o.max_seconds <= MAX_SECONDS)) {
        error = "--max-seconds takes a number of seconds above 0 and at most 86400, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!parse_number(v, o.frames) || o.frames <= 0) {
        error = "--frames takes a count above 0, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--matches") {
      if (!value(v)) return std::nullopt;
      if (!parse_number(v, o.matches) || o.matches <= 0 || o.matches > 10000) {
        error = "--matches takes a count from 1 to 10000, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--level") {
      if (!value(v)) return std::nullopt;
      if (!parse_number(v, o.level) || o.level <= 0 || o.level > MAX_LEVEL) {
        error = "--level takes a level number from 1 to " + std::to_string(MAX_LEVEL) + ", not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
      if (o.screenshot.empty()) {
        error = "--screenshot needs a file name";
        return std::nullopt;
      }
    } else if (a == "--screenshot-at") {
      if (!value(v)) return std::nullopt;
      if (v == "end") {
        o.screenshot_at_end = true;
      } else if (!parse_number(v, o.screenshot_at) || !(o.screenshot_at >= 0)) {
        error = "--screenshot-at takes game seconds from 0 or \"end\", not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--record" || a == "--replay") {
      std::string& file = a == "--record" ? o.record : o.replay;
      if (!value(file)) return std::nullopt;
      if (file.empty()) {
        error = a + " needs a file name";
        return std::nullopt;
      }
    } else if (a == "--balance") {
      o.balance = true;
    } else if (a == "--levels") {
      if (!value(v)) return std::nullopt;
      const size_t dash = v.find('-');
      const std::string first = v.substr(0, dash), last = dash == std::string::npos ? first : v.substr(dash + 1);
      if (!parse_number(first, o.levels_first) || !parse_number(last, o.levels_last) || o.levels_first < 1 ||
          o.levels_last < o.levels_first || o.levels_last > MAX_LEVEL) {
        error = "--levels takes A-B, levels from 1 to " + std::to_string(MAX_LEVEL) + " with A at most B, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--seeds") {
      if (!value(v)) return std::nullopt;
      if (!parse_number(v, o.seeds) || o.seeds < 1 || o.seeds > MAX_SEEDS) {
        error = "--seeds takes a count from 1 to " + std::to_string(MAX_SEEDS) + ", not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--purse") {
      if (!value(v)) return std::nullopt;
      if (!parse_purse(v, o.purse)) {
        error = "--purse takes coins,kits,strikes,rockets,weapon/damage/clip/stability, a weapon from 1 to " +
                std::to_string(WEAPONS) + " and levels from 1 to " + std::to_string(TOP_UPGRADE) + ", not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--report") {
      if (!value(v)) return std::nullopt;
      if (v != "json") {
        error = "--report knows only json, not \"" + v + "\"";
        return std::nullopt;
      }
      o.report_json = true;
    } else {
      error = "unknown option \"" + a + "\" (see --help)";
      return std::nullopt;
    }
  }
  if (!o.replay.empty() && (!o.record.empty() || o.level > 0 || o.bot || o.seed || !o.screenshot.empty())) {
    error = "--replay plays a recorded match as it was: its seed, level and input come from the file";
    return std::nullopt;
  }
  if (o.balance != (o.levels_first > 0)) {
    error = "--balance and --levels A-B go together";
    return std::nullopt;
  }
  if (o.balance && (o.level > 0 || o.bot || o.seed || !o.record.empty() || !o.replay.empty() || !o.screenshot.empty())) {
    error = "--balance plays its own runs: it takes only --levels, --seeds, --skill and --purse";
    return std::nullopt;
  }
  if (o.matches > 0 && (!o.bot || o.level > 0)) {
    error = "--matches counts the matches the automatic player plays from the menus: it goes with --bot and no --level";
    return std::nullopt;
  }
  if (!o.purse.empty() && !o.balance) {
    error = "--purse is what the player brings to the levels of a --balance report";
    return std::nullopt;
  }
  if ((o.screenshot_at >= 0 || o.screenshot_at_end) && o.screenshot.empty()) {
    error = "--screenshot-at says when to take the --screenshot, which is missing";
    return std::nullopt;
  }
  if (!o.replay.empty()) o.headless = true;
  if (o.headless && !o.screenshot.empty()) {
    error = "--screenshot needs a window (without a display, run with SDL_VIDEODRIVER=offscreen)";
    return std::nullopt;
  }
  return o;
}

std::string usage() {
  return "gunsight: a helicopter and boat shooting game\n"
         "\n"
         "usage: gunsight [options]\n"
         "  --help             this text\n"
         "  --version          the game's version\n"
         "  --headless         run without a window or sound, at a fixed 60 frames per game second\n"
         "  --seed S           seed of the random source; the same seed plays the same match\n"
         "  --data-dir DIR     where settings and the log are kept (default: the user's data folder)\n"
         "  --servers FILE     server and page addresses over the built-in ones (JSON, see README)\n"
         "  --max-seconds T    stop after T seconds of game time (headless)\n"
         "  --frames N         stop after N frames\n"
         "  --level N          play level N at once: the match scene, started as if its start button\n"
         "                     were pressed (headless); in a window the start panel waits for you\n"
         "  --screenshot FILE  write a PNG of what the game shows after its first second, then stop\n"
         "                     (SDL_VIDEODRIVER=offscreen makes one without a display)\n"
         "  --screenshot-at T  take it at T seconds of game time instead (the match's clock, which\n"
         "                     starts with the start button); \"end\": once the result panel shows\n"
         "  --bot              with --level: the automatic player plays the match through the\n"
         "                     player's inputs (drags, fire, zoom, reload, medic kit)\n"
         "  --matches N        with --bot and no --level: quit once the automatic player has played N\n"
         "                     matches from the menus\n"
         "  --skill S          the automatic player's skill from 0 to 1 (default 0.5): how fast it\n"
         "                     aims, how far its shots stray, how soon it reacts\n"
         "  --record FILE      write the match down (seed, level, each frame's time step and input)\n"
         "  --replay FILE      play a recorded match back headless; with --report json it prints\n"
         "                     the recorded match's report line\n"
         "  --balance          with --levels A-B: play each level --seeds N times (default 5) with the\n"
         "                     automatic player at --skill, carrying coins and consumables from level\n"
         "                     to level, and print each run's report line and a table per level\n"
         "  --levels A-B       the levels of a balance report (A alone: one level)\n"
         "  --seeds N          runs of each level in a balance report, seeds 1 to N\n"
         "  --purse C,K,A,R,W/D/C/S  what the player brings to every level of a balance report\n"
         "                     instead of what the earlier levels earned: coins, medic kits, air\n"
         "                     strikes, rockets, the weapon and its damage/clip size/stability\n"
         "  --report json      at the end of a match, print one JSON line: level, result (won, lost\n"
         "                     or timeout), frames, game_seconds, soldiers_killed, shots_fired,\n"
         "                     spawned (the enemies that came, by kind), wall_ms\n";
}

} // namespace app
