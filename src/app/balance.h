#pragma once
// The balance report: each level played several times headless by the automatic player, each run
// in a fresh data folder holding what a player who pays nothing would own on reaching that level.
//
// A player's progress is carried from level to level: the coins and consumables left in the data
// folder of a level's first won run (the first run, when none was won) go on to the next level,
// after a visit to the store (see `spend_as_a_player_would`). Levels before the first one asked
// for are played as well, to earn what the player would have earned there, but not printed.

#include <string>
#include <vector>

#include "app/options.h"

namespace app {

/// What a player owns between matches.
struct Purse {
  int coins = 0;
  int medic_kits = 0;
  int air_strikes = 0;
  int rockets = 0;
};

/// A pack of the match store: how many items it holds and what it costs.
struct Pack {
  int items = 0;
  int price = 0;
};
struct StorePacks {
  Pack medic_kits, air_strikes, rockets;
};

/// The packs the match scene's store sells, read from the scene's content.
StorePacks read_store_packs();

/// The store visit between two levels. A sensible player who pays nothing buys what keeps a match
/// alive first: medic kits until three are owned, then air strikes until two are owned, each as
/// long as the coins last. Rockets are not bought (the coins go to what keeps the player alive;
/// with none left an air strike answers a vehicle), and weapon upgrades are not bought because the
/// game's content sets no upgrade prices yet.
Purse spend_as_a_player_would(Purse purse, const StorePacks& packs);

/// One run of a level: its report line and what its data folder held at the end.
struct BalanceRun {
  int seed = 0;
  std::string report_line; ///< the JSON line the run printed
  bool won = false;
  double game_seconds = 0;
  int coins = 0;
  int damage_taken = 0;
  std::string cause;
  Purse after;
};

/// Reads the fields the table needs from a run's report line; false when it is not one.
bool read_report_line(const std::string& line, BalanceRun& run);

/// One row of the table.
struct LevelRow {
  int level = 0;
  int runs = 0;
  int won = 0;
  double mean_seconds = 0;
  double mean_coins = 0;
  double mean_damage = 0;
  std::vector<std::string> losses; ///< the cause of each run not won, in seed order
};

LevelRow summarize(int level, const std::vector<BalanceRun>& runs);
/// The table: a heading and one line per level, columns separated by spaces.
std::string format_table(const std::vector<LevelRow>& rows);

/// `gunsight --balance`: plays the levels, prints each run's report line and then the table.
/// Returns the exit code.
int run_balance(const Options& options);

} // namespace app
