/*
 * Turns command line arguments into an Options value and builds the help text, both from one table
 * of flags, so that a flag's name, placeholder, help and effect stay together. parse_options goes
 * through the arguments from left to right, looks each flag up in the table, takes the next
 * argument as its value where the table names one, and lets the flag's function check and store
 * it. Only after the last argument does it check which flags go together, so those checks do not
 * depend on their order. A refusal yields no options and leaves its reason in the error string.
 */
#include "app/options.h"

#include <algorithm>

#include "app/balance.h"
#include "engine/content_dir.h"
#include "engine/from_chars.h"

namespace app {
namespace {

constexpr int MAX_SEEDS = 1000;

// Succeeds only if the conversion reports no error and used the text to its last character, so
// "12x" is refused although it starts with a number. Callers must not rely on `out` after a false.
template <class T> bool parse_number(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = engine::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

/// "C,K,A,R,W/D/C/S": the coins, kits, strikes and rockets, then the arms as the table writes them.
bool parse_purse(const std::string& text, std::vector<int>& purse) {
  purse.clear();
  size_t start = 0;
  // The first four fields end at a comma, the next three at a slash, and the eighth takes the
  // rest: "500,2,1,3,2/1/4/1" gives 500, 2, 1, 3, 2, 1, 4, 1. A ninth field would stay in the
  // eighth's text and fail as a number.
  for (int i = 0; i < 8; ++i) {
    const char separator = i < 4 ? ',' : '/';
    const size_t end = i == 7 ? text.size() : text.find(separator, start);
    int number = 0;
    // The missing separator is tested first, so that `end` is a real position by the time substr
    // uses it.
    if (end == std::string::npos || !parse_number(text.substr(start, end - start), number) || number < 0) return false;
    purse.push_back(number);
    start = end + 1;
  }
  // The loop has returned early unless it stored eight numbers, so index 4 (the weapon) and the
  // three upgrade levels after it exist here.
  const bool weapon_known = purse[4] >= 1 && purse[4] <= WEAPONS;
  const bool stats_known = std::all_of(purse.begin() + 5, purse.end(), [](int level) { return level >= 1 && level <= TOP_UPGRADE; });
  return weapon_known && stats_known;
}

/// Keeps `v` as `out` unless it is empty, which `empty_says` refuses.
bool non_empty(std::string& out, const std::string& v, std::string& error, const std::string& empty_says) {
  // An empty text in the options means that the flag was not given, as the checks in parse_options
  // read it, so an explicitly empty argument has to be refused here.
  if (v.empty()) {
    error = empty_says;
    return false;
  }
  out = v;
  return true;
}

/// One flag of the command line: its name, the value it takes (none for a switch), the lines of
/// --help after its name, and what it does to the options (false, saying why in `error`, when its
/// value is refused).
struct Flag {
  const char* name;
  // Null makes parse_options leave the next argument alone and pass an empty `v`. Otherwise the
  // text is only the placeholder that the help shows.
  const char* value;
  const char* help;
  // A plain function pointer, so the lambdas of the table cannot capture anything and work only
  // through their parameters.
  bool (*apply)(Options& o, const std::string& v, std::string& error);
};

// The flags in the order --help lists them.
const Flag FLAGS[] = {
    {"--help", nullptr, "this text", [](Options& o, const std::string&, std::string&) { return o.help = true; }},
    {"--version", nullptr, "the game's version", [](Options& o, const std::string&, std::string&) { return o.version = true; }},
    {"--headless", nullptr, "run without a window or sound, at a fixed 60 frames per game second",
     [](Options& o, const std::string&, std::string&) { return o.headless = true; }},
    {"--seed", "S", "seed of the random source; the same seed plays the same match",
     [](Options& o, const std::string& v, std::string& error) {
       // Parsed into a local first, so that o.seed is set only by a number that was accepted.
       uint64_t seed = 0;
       if (!parse_number(v, seed)) {
         error = "--seed takes a whole number, not \"" + v + "\"";
         return false;
       }
       o.seed = seed;
       return true;
     }},
    {"--data-dir", "DIR", "where settings and the log are kept (default: the user's data folder)",
     [](Options& o, const std::string& v, std::string& error) { return non_empty(o.data_dir, v, error, "--data-dir needs a folder"); }},
    {"--servers", "FILE", "server and page addresses over the built-in ones (JSON, see README)",
     [](Options& o, const std::string& v, std::string& error) { return non_empty(o.servers, v, error, "--servers needs a file"); }},
    {"--max-seconds", "T", "stop after T seconds of game time (headless, or with --bot)",
     [](Options& o, const std::string& v, std::string& error) {
       // A day of game time is far beyond any match; nan and inf would never end the run.
       constexpr double MAX_SECONDS = 24 * 3600;
       // The range is written as a negated "inside" test because comparisons with nan are false:
       // nan fails it and is refused, while "below or above" would let it through.
       if (!parse_number(v, o.max_seconds) || !(o.max_seconds > 0 && o.max_seconds <= MAX_SECONDS)) {
         error = "--max-seconds takes a number of seconds above 0 and at most 86400, not \"" + v + "\"";
         return false;
       }
       return true;
     }},
    {"--frames", "N", "stop after N frames",
     [](Options& o, const std::string& v, std::string& error) {
       if (!parse_number(v, o.frames) || o.frames <= 0) {
         error = "--frames takes a count above 0, not \"" + v + "\"";
         return false;
       }
       return true;
     }},
    {"--level", "N",
     "play level N at once: the match scene, started as if its start button\n"
     "were pressed (headless); in a window the start panel waits for you",
     [](Options& o, const std::string& v, std::string& error) {
       // Zero is refused because the later checks take a level above 0 as the sign that --level
       // was given.
       if (!parse_number(v, o.level) || o.level <= 0 || o.level > MAX_LEVEL) {
         error = "--level takes a level number from 1 to " + std::to_string(MAX_LEVEL) + ", not \"" + v + "\"";
         return false;
       }
       return true;
     }},
    {"--scene", "NAME",
     "start at content/scenes/NAME.json instead of the preloading scene\n"
     "(\"empty\" holds nothing: the program's own start, as make bench times it)",
     [](Options& o, const std::string& v, std::string& error) {
       // The name becomes part of the path content/scenes/NAME.json, so it must pass as a resource
       // name before it is kept.
       if (!engine::is_resource_name(v)) {
         error = "--scene takes the name of a scene file, not \"" + v + "\"";
         return false;
       }
       o.scene = v;
       return true;
     }},
    {"--screenshot", "FILE",
     "write a PNG of what the game shows after its first second, then stop\n"
     "(SDL_VIDEODRIVER=offscreen makes one without a display)",
     [](Options& o, const std::string& v, std::string& error) { return non_empty(o.screenshot, v, error, "--screenshot needs a file name"); }},
    {"--screenshot-at", "T",
     "take it at T seconds of game time instead (the match's clock, which\n"
     "starts with the start button); \"end\": once the result panel shows",
     [](Options& o, const std::string& v, std::string& error) {
       // The word has to be caught before the number parse, which would refuse it.
       if (v == "end") {
         o.screenshot_at_end = true;
       } else if (!parse_number(v, o.screenshot_at) || !(o.screenshot_at >= 0)) {
         error = "--screenshot-at takes game seconds from 0 or \"end\", not \"" + v + "\"";
         return false;
       }
       return true;
     }},
    {"--bot", nullptr,
     "the automatic player plays through the player's inputs (drags, fire,\n"
     "zoom, reload, medic kit): with --level that match, else the menus and\n"
     "match after match; in a window as headless, at the same fixed step",
     [](Options& o, const std::string&, std::string&) { return o.bot = true; }},
    {"--matches", "N",
     "with --bot and no --level: quit once the automatic player has played N\n"
     "matches from the menus",
     [](Options& o, const std::string& v, std::string& error) {
       if (!parse_number(v, o.matches) || o.matches <= 0 || o.matches > 10000) {
         error = "--matches takes a count from 1 to 10000, not \"" + v + "\"";
         return false;
       }
       return true;
     }},
    {"--skill", "S",
     "the automatic player's skill from 0 to 1 (default 0.5): how fast it\n"
     "aims, how far its shots stray, how soon it reacts",
     [](Options& o, const std::string& v, std::string& error) {
       // Both ends are allowed, and the negated test turns nan away as for --max-seconds.
       if (!parse_number(v, o.skill) || !(o.skill >= 0 && o.skill <= 1)) {
         error = "--skill takes a number from 0 to 1, not \"" + v + "\"";
         return false;
       }
       return true;
     }},
    {"--record", "FILE", "write the match down (seed, level, each frame's time step and input)",
     [](Options& o, const std::string& v, std::string& error) { return non_empty(o.record, v, error, "--record needs a file name"); }},
    {"--replay", "FILE",
     "play a recorded match back headless; with --report json it prints\n"
     "the recorded match's report line",
     [](Options& o, const std::string& v, std::string& error) { return non_empty(o.replay, v, error, "--replay needs a file name"); }},
    {"--balance", nullptr,
     "with --levels A-B: play each level --seeds N times (default 5) with the\n"
     "automatic player at --skill, carrying coins and consumables from level\n"
     "to level, and print each run's report line and a table per level",
     [](Options& o, const std::string&, std::string&) { return o.balance = true; }},
    {"--levels", "A-B", "the levels of a balance report (A alone: one level)",
     [](Options& o, const std::string& v, std::string& error) {
       // "3-7" splits into "3" and "7"; "5" has no dash, so both ends become 5. "-3" and "3-"
       // leave one side empty, which fails as a number.
       const size_t dash = v.find('-');
       const std::string first = v.substr(0, dash), last = dash == std::string::npos ? first : v.substr(dash + 1);
       // The upper limit is tested on the last level alone, which is enough because the first may
       // not exceed it.
       if (!parse_number(first, o.levels_first) || !parse_number(last, o.levels_last) || o.levels_first < 1 ||
           o.levels_last < o.levels_first || o.levels_last > MAX_LEVEL) {
         error = "--levels takes A-B, levels from 1 to " + std::to_string(MAX_LEVEL) + " with A at most B, not \"" + v + "\"";
         return false;
       }
       return true;
     }},
    {"--seeds", "N", "runs of each level in a balance report, seeds 1 to N",
     [](Options& o, const std::string& v, std::string& error) {
       if (!parse_number(v, o.seeds) || o.seeds < 1 || o.seeds > MAX_SEEDS) {
         error = "--seeds takes a count from 1 to " + std::to_string(MAX_SEEDS) + ", not \"" + v + "\"";
         return false;
       }
       return true;
     }},
    {"--purse", "C,K,A,R,W/D/C/S",
     "what the player brings to every level of a balance report\n"
     "instead of what the earlier levels earned: coins, medic kits, air\n"
     "strikes, rockets, the weapon and its damage/clip size/stability",
     [](Options& o, const std::string& v, std::string& error) {
       if (!parse_purse(v, o.purse)) {
         error = "--purse takes coins,kits,strikes,rockets,weapon/damage/clip/stability, a weapon from 1 to " +
                 std::to_string(WEAPONS) + " and levels from 1 to " + std::to_string(TOP_UPGRADE) + ", not \"" + v + "\"";
         return false;
       }
       return true;
     }},
    {"--report", "json",
     "at the end of a match, print one JSON line: level, result (won, lost\n"
     "or timeout), frames, game_seconds, soldiers_killed, shots_fired,\n"
     "spawned (the enemies that came, by kind), wall_ms",
     [](Options& o, const std::string& v, std::string& error) {
       if (v != "json") {
         error = "--report knows only json, not \"" + v + "\"";
         return false;
       }
       return o.report_json = true;
     }},
};

const Flag* flag_named(const std::string& name) {
  // The conditional makes a new string in either case, and the const reference keeps it alive
  // until the function returns. The match is exact, so "--level=3" finds no flag.
  const std::string& wanted = name == "-h" ? std::string("--help") : name;
  for (const Flag& f : FLAGS)
    if (wanted == f.name) return &f;
  return nullptr;
}

} // namespace

// A flag given twice is applied twice, so the later value of "--level 2 --level 5" stands. Since
// the whole line must parse before the caller sees any options, "--help" beside an unknown flag
// still ends in an error.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const Flag* flag = flag_named(a);
    if (!flag) {
      error = "unknown option \"" + a + "\" (see --help)";
      return std::nullopt;
    }
    std::string v;
    if (flag->value) {
      // The next argument is the value whatever it looks like: in "--frames -3" the "-3" reaches
      // the flag's own check and gets its message.
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return std::nullopt;
      }
      // Stepping `i` here keeps the loop from reading the value as a flag.
      v = args[++i];
    }
    if (!flag->apply(o, v, error)) return std::nullopt;
  }
  if (!o.replay.empty() && (!o.record.empty() || o.level > 0 || o.bot || o.seed || !o.screenshot.empty())) {
    error = "--replay plays a recorded match as it was: its seed, level and input come from the file";
    return std::nullopt;
  }
  // An accepted --levels leaves levels_first at 1 or more, so the two sides differ exactly when
  // one of the flags came without the other.
  if (o.balance != (o.levels_first > 0)) {
    error = "--balance and --levels A-B go together";
    return std::nullopt;
  }
  if (o.balance && (o.level > 0 || o.bot || o.seed || !o.record.empty() || !o.replay.empty() || !o.screenshot.empty())) {
    error = "--balance plays its own runs: it takes only --levels, --seeds, --skill and --purse";
    return std::nullopt;
  }
  if (!o.scene.empty() && (o.level > 0 || !o.replay.empty() || o.balance)) {
    error = "--scene starts at a scene of its own: it does not go with --level, --replay or --balance";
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
  // A time of 0 is a valid request, so "given" is tested as 0 or more, and the option must start
  // out negative for this to work.
  if ((o.screenshot_at >= 0 || o.screenshot_at_end) && o.screenshot.empty()) {
    error = "--screenshot-at says when to take the --screenshot, which is missing";
    return std::nullopt;
  }
  // A replay runs headless without being told to. It cannot trip the next check, since
  // --screenshot beside --replay was refused above.
  if (!o.replay.empty()) o.headless = true;
  if (o.headless && !o.screenshot.empty()) {
    error = "--screenshot needs a window (without a display, run with SDL_VIDEODRIVER=offscreen)";
    return std::nullopt;
  }
  return o;
}

std::string usage() {
  // A flag and its value fill the first 19 columns (or run over and leave two spaces); its help
  // follows, its further lines under the first.
  constexpr size_t NAME_COLUMNS = 19;
  std::string text = "gunsight: a helicopter and boat shooting game\n\nusage: gunsight [options]\n";
  for (const Flag& f : FLAGS) {
    std::string left = std::string(f.name) + (f.value ? std::string(" ") + f.value : "");
    // "--seed S" has 8 characters and gets 11 spaces to reach 19, while "--purse C,K,A,R,W/D/C/S"
    // has 23 and gets two. A name of exactly 19 also gets two, so the help never touches it.
    left += left.size() < NAME_COLUMNS ? std::string(NAME_COLUMNS - left.size(), ' ') : "  ";
    std::string help = f.help;
    // Further lines are indented by 21: the two spaces before each flag and the 19 of the name
    // column. The search goes on just past the line break, where the inserted spaces hold no
    // further one.
    for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
      help.insert(at + 1, std::string(2 + NAME_COLUMNS, ' '));
    text += "  " + left + help + "\n";
  }
  return text;
}

} // namespace app
