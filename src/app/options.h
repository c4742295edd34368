#pragma once
// The command line of the gunsight program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// The game's level lists hold 90 levels.
constexpr int MAX_LEVEL = 90;

struct Options {
  bool help = false;
  bool version = false;        ///< print the game's version and exit
  bool headless = false;       ///< no window, no sound device; a fixed frame step
  std::optional<uint64_t> seed; ///< absent: taken from the clock (and logged)
  std::string data_dir;        ///< empty: the platform's folder for this user's data
  std::string servers;         ///< a servers file over the built-in addresses (empty: none)
  double max_seconds = 0;      ///< headless: stop after this many game seconds (0: no limit)
  long frames = 0;             ///< stop after this many frames (0: no limit)
  int level = 0;               ///< play this level straight away (0: start at the preloading scene)
  std::string scene;           ///< start at this scene instead of the preloading one (empty: that one)
  int matches = 0;             ///< with --bot from the menus: quit after this many matches (0: no limit)
  bool report_json = false;    ///< print one JSON line about the match at the end
  bool bot = false;            ///< the automatic player plays the match through the player's inputs
  float skill = 0.5f;          ///< the automatic player's skill, 0 to 1
  std::string screenshot;      ///< write a PNG of the game after its first second, then stop
  double screenshot_at = -1;   ///< with `screenshot`: at this game second instead (-1: unset)
  bool screenshot_at_end = false; ///< with `screenshot`: once the match's result panel shows
  std::string record;          ///< write the match down into this file as it is played
  std::string replay;          ///< play this recorded match back headless
  bool balance = false;        ///< play levels_first..levels_last `seeds` times each and print a table
  int levels_first = 0, levels_last = 0;
  int seeds = 5;               ///< runs of each level in a balance report, seeds 1 to N
  /// --purse: what the player brings to every level of a balance report instead of what the earlier
  /// levels earned: coins, medic kits, air strikes, rockets, then the weapon and its damage, clip
  /// size and stability levels. Empty: carried from level to level.
  std::vector<int> purse;
};

/// Reads the arguments (without the program name). On a mistake returns nothing and says why in
/// `error`.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);

/// What --help prints.
std::string usage();

} // namespace app
