#pragma once
// The balance report: each level played several times headless by the automatic player, each run
// in a fresh data folder holding what a player who pays nothing would own on reaching that level.
//
// A player's progress is carried from level to level as a player would carry it: a lost level is
// played again, with what the lost try left (the consumables it used are gone, a loss credits no
// coin), until it is won or `MAX_TRIES` tries are spent, and what the player owns after that goes
// on to the next level, after a visit to the store (see `spend_as_a_player_would`). Levels before
// the first one asked for are played as well, to earn what the player would have earned there, but
// not printed.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"

namespace app {

/// The weapon a player has equipped and its upgrade levels (1 to `TOP_UPGRADE` each).
struct Arms {
  int weapon = 1;
  int damage = 1;
  int clip_size = 1;
  int stability = 1;
  bool operator==(const Arms&) const = default;
};

/// What a player owns between matches.
struct Purse {
  int coins = 0;
  int medic_kits = 0;
  int air_strikes = 0;
  int rockets = 0;
  Arms arms;
  bool operator==(const Purse&) const = default;
};

/// The weapons of the player's rig that can be equipped, and the highest upgrade level.
inline constexpr int WEAPONS = 3;
inline constexpr int TOP_UPGRADE = 3;

/// What the weapon selection charges for a weapon and for each step of its stats, indexed by the
/// level a step gives (entries 0 and 1 unused: every stat starts at level 1).
struct WeaponPrices {
  int weapon = 0; ///< buying it (the first weapon is owned from the start)
  std::array<int, TOP_UPGRADE + 1> damage{}, clip_size{}, stability{};
};
/// Weapons 1 to `WEAPONS`; entry 0 unused.
using WeaponCatalogue = std::array<WeaponPrices, WEAPONS + 1>;
/// What nothing the player earns pays for: a price the scene does not say.
inline constexpr int NOT_FOR_SALE = 1 << 29;

/// The prices the main menu's weapon selection charges, read from the "main_menu" scene: each
/// weapon's price label (the text its BUY button names) and each upgrade bar's `upgrade_prices`.
WeaponCatalogue read_weapon_prices();
/// The same from a scene's JSON. A price the scene does not give (no label, a label that holds no
/// whole number, a bar or a step missing) is `NOT_FOR_SALE`, logged once.
WeaponCatalogue weapon_prices_of(const nlohmann::json& scene);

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
/// The same from a scene's JSON: values the game's loader would refuse are passed over.
StorePacks store_packs_of(const nlohmann::json& scene);

/// The vehicles each level sends (helicopters, humvees and boats), indexed by level (entry 0
/// unused), read from the match scene's spawner lists.
std::vector<int> read_level_vehicles();
/// The same from a scene's JSON: a list with an entry that is not a whole number is passed over.
std::vector<int> level_vehicles_of(const nlohmann::json& scene);

/// One purchase of a store visit, as a player makes it at the store or the weapon selection.
struct Purchase {
  enum Kind { RocketPack, MedicPack, Weapon, Upgrade } kind = RocketPack;
  int weapon = 0;            ///< Weapon and Upgrade: the weapon, 1-based
  int Arms::*stat = nullptr; ///< Upgrade: the stat raised
  int level = 0;             ///< Upgrade: the level it gives
  int price = 0;             ///< coins
};

/// The purchases of the store visit below, in the order the player makes them.
std::vector<Purchase> shopping_list(Purse purse, const StorePacks& packs, const WeaponCatalogue& prices, int vehicles);

/// The store visit before a level, at the weapon selection's `prices`. A sensible player who pays nothing first buys what a match
/// cannot do without: rocket packs until there is a rocket for each of the `vehicles` the level
/// sends and one to spare, then a pack of medic kits when none is left (once the last weapon is
/// owned, whenever fewer than a pack's worth are left: the late levels take a kit or two each).
/// The rest goes to the weapon, in this order, saving for the next step when the coins fall short
/// (nothing later in the list is bought before it): the equipped weapon's damage to level 2, its
/// clip size to level 2, then the next weapon together with its first damage step (at level 1 it
/// would hit no harder than the old one); on the last weapon, damage, clip size and stability to
/// level 3. Air strikes are not bought: the first run's three and level 9's three are what a
/// player who pays nothing calls in.
Purse spend_as_a_player_would(Purse purse, const StorePacks& packs, const WeaponCatalogue& prices, int vehicles);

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

/// The tries a player gives a level before going on with what is left: the coins then stop
/// growing, and a player who has lost this often would rather play on than try once more.
inline constexpr int MAX_TRIES = 5;

/// A player's way through one level: the tries played, whether the last one was won, and what the
/// player owns after it.
struct LevelTries {
  int tries = 0;
  bool won = false;
  Purse after;
};

/// Plays a level as a player would: try t plays seed t; the first try starts from `reaching` (none:
/// the game's first-run defaults), each later one from what the try before it left, after a visit
/// to the store (for the level's `vehicles`). Stops at the first win or after `MAX_TRIES` tries.
LevelTries play_until_won(const std::optional<Purse>& reaching, const StorePacks& packs, const WeaponCatalogue& prices,
                          int vehicles,
                          const std::function<BalanceRun(int seed, const std::optional<Purse>& purse)>& play_try);

/// One row of the table.
struct LevelRow {
  int level = 0;
  int runs = 0;
  int won = 0;
  double mean_seconds = 0;
  double mean_coins = 0;
  double mean_damage = 0;
  std::vector<std::string> losses; ///< the cause of each run not won, in seed order
  Arms arms;                       ///< what the player brought
  LevelTries tries;                ///< how the player got through the level
};

LevelRow summarize(int level, const std::vector<BalanceRun>& runs, const Arms& arms = {},
                   const LevelTries& tries = {});
/// The table: a heading and one line per level, columns separated by spaces; `arms` reads
/// weapon/damage/clip size/stability, `tries` the tries the player needed (`lost` when
/// `MAX_TRIES` were not enough).
std::string format_table(const std::vector<LevelRow>& rows);

/// `gunsight --balance`: plays the levels, prints each run's report line and then the table.
/// Returns the exit code.
int run_balance(const Options& options);

} // namespace app
