#include "app/balance.h"
#include "engine/log.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace app {
namespace {

// A weapon selection's prices for the policy's cases: each step of a weapon's stats costs the same.
WeaponCatalogue prices_of_steps(std::array<std::array<int, 3>, WEAPONS + 1> table) {
  WeaponCatalogue prices;
  for (size_t w = 1; w <= WEAPONS; ++w) {
    prices[w].weapon = table[w][0];
    for (auto* steps : {&prices[w].damage, &prices[w].clip_size, &prices[w].stability}) {
      (*steps)[2] = table[w][1];
      (*steps)[3] = table[w][2];
    }
  }
  return prices;
}

const WeaponCatalogue STEP_PRICES = prices_of_steps({{{0, 0, 0}, {0, 100, 200}, {100, 150, 300}, {500, 250, 500}}});

TEST(Balance, ThePlayerBuysARocketPerVehicleAndKitsWhenShortThenSavesForTheWeaponStepByStep) {
  const StorePacks packs{{3, 150}, {2, 300}, {5, 100}};
  const WeaponCatalogue& prices = STEP_PRICES;
  struct Case {
    const char* what;
    int vehicles;
    Purse before, after;
  };
  const Case cases[] = {
      {"too poor for anything", 1, {10, 2, 3, 2}, {10, 2, 3, 2}},
      {"the first damage step", 0, {150, 1, 0, 1}, {50, 1, 0, 1, {1, 2, 1, 1}}},
      {"damage and clip size; saving for the next weapon", 0, {250, 2, 0, 2}, {50, 2, 0, 2, {1, 2, 2, 1}}},
      {"both steps, then the second weapon with its damage step", 0, {550, 1, 1, 2}, {100, 1, 1, 2, {2, 2, 1, 1}}},
      {"the new weapon's clip size in the same visit", 0, {500, 1, 0, 1, {1, 2, 2, 1}}, {100, 1, 0, 1, {2, 2, 2, 1}}},
      {"out of kits, and rockets short of the vehicles and one spare: a pack of each comes first", 1,
       {400, 0, 0, 0, {1, 2, 2, 1}}, {150, 3, 0, 5, {1, 2, 2, 1}}},
      {"saving for the weapon: nothing else is bought", 0, {200, 1, 0, 1, {1, 2, 2, 1}}, {200, 1, 0, 1, {1, 2, 2, 1}}},
      {"a level of no vehicle asks for no rocket", 0, {200, 1, 0, 0, {1, 2, 2, 1}}, {200, 1, 0, 0, {1, 2, 2, 1}}},
      {"three vehicles and one rocket: a pack", 3, {400, 2, 0, 1, {2, 2, 2, 1}}, {300, 2, 0, 6, {2, 2, 2, 1}}},
      {"seven vehicles and no rocket: two packs", 7, {450, 1, 0, 0, {2, 2, 2, 1}}, {250, 1, 0, 10, {2, 2, 2, 1}}},
      {"rockets come before kits when the coins fall short", 3, {150, 0, 0, 1, {1, 2, 2, 1}},
       {50, 0, 0, 6, {1, 2, 2, 1}}},
      {"on the last weapon a pack of kits whenever fewer than a pack's worth are left", 0,
       {400, 1, 0, 5, {3, 2, 2, 1}}, {250, 4, 0, 5, {3, 2, 2, 1}}},
      {"the last weapon goes on to level 3", 0, {1000, 3, 0, 2, {3, 1, 1, 1}}, {0, 3, 0, 2, {3, 3, 2, 1}}},
      {"everything bought, the coins left keep two packs of kits", 0, {5000, 3, 0, 2, {3, 2, 2, 1}},
       {3100, 6, 0, 2, {3, 3, 3, 3}}},
      {"everything bought before: kits up to two packs, the rest stays", 0, {500, 1, 0, 2, {3, 3, 3, 3}},
       {200, 7, 0, 2, {3, 3, 3, 3}}},
  };
  for (const Case& c : cases) {
    Purse p = spend_as_a_player_would(c.before, packs, prices, c.vehicles);
    EXPECT_EQ(p.coins, c.after.coins) << c.what;
    EXPECT_EQ(p.medic_kits, c.after.medic_kits) << c.what;
    EXPECT_EQ(p.air_strikes, c.after.air_strikes) << c.what;
    EXPECT_EQ(p.rockets, c.after.rockets) << c.what;
    EXPECT_EQ(p.arms, c.after.arms) << c.what;
  }
}

TEST(Balance, TheVehiclesOfEachLevelAreTheOnesItsSpawnerSends) {
  const std::vector<int> vehicles = read_level_vehicles();
  // An assertion that stops the test, because the next lines index the vector and dereference its
  // largest element.
  ASSERT_GT(vehicles.size(), 30u); // the first mission at least
  EXPECT_EQ(vehicles[1], 0);       // the opening level is soldiers alone
  // Without this, a reader that returned zero for each level would still pass.
  EXPECT_GT(*std::max_element(vehicles.begin(), vehicles.end()), 0);
}

// Content the game's loader takes (it refuses the odd values with a log line and keeps its
// defaults) must not stop the balance report either.
TEST(Balance, OddValuesInTheSceneThatTheGameAcceptsArePassedOverInsteadOfAborting) {
  const auto scene = nlohmann::json::parse(R"({"objects": [
      {"name": "store", "children": [
        {"name": "odd", "components": [{"type": "Button", "click_message": 7}, {"type": "purchase_meta", "price": "cheap"}]},
        {"name": "kits", "components": [{"type": "Button", "click_message": "buy_medic_pack"},
                                        {"type": "purchase_meta", "number_of_items": 3, "price": 1e300}]}]},
      {"name": "spawner", "components": [{"type": 5}, {"type": "enemy_spawner", "number_of_helis": [0, 1e300, 2],
                                          "number_of_humvees": [0, 1, 1], "number_of_tank": [0, 0, 1]}]},
      {"name": "big", "components": [{"type": "enemy_spawner", "number_of_helis": [2147483647, 2147483647],
                                      "number_of_humvees": [2147483647, 1], "number_of_tank": "many"}]},
      {"name": "near", "components": [{"type": "enemy_spawner", "number_of_helis": [2147483647],
                                       "number_of_humvees": [2147483647], "number_of_tank": [2147483647]}]}]})");
  engine::LogCapture log;
  const StorePacks packs = store_packs_of(scene);
  EXPECT_EQ(packs.medic_kits.items, 3);
  EXPECT_EQ(packs.medic_kits.price, 0); // 1e300 is no price an int holds: nothing is bought
  EXPECT_TRUE(log.contains("store packs cannot be read")); // the other two packs are missing
  const std::vector<int> vehicles = level_vehicles_of(scene);
  ASSERT_EQ(vehicles.size(), 1u); // the lists holding 1e300 or a word are passed over whole
  EXPECT_GT(vehicles[0], 0);
  EXPECT_LT(vehicles[0], 2147483647); // three counts near the int limit do not wrap round
}

TEST(Balance, EachWeaponAndEachUpgradeStepOfTheWeaponSelectionCostsMoreThanTheOneBefore) {
  engine::LogCapture log;
  const WeaponCatalogue prices = read_weapon_prices();
  EXPECT_FALSE(log.contains("cannot all be read"));
  EXPECT_EQ(prices[1].weapon, 0); // owned from the start
  for (size_t weapon = 1; weapon <= WEAPONS; ++weapon) {
    SCOPED_TRACE("weapon " + std::to_string(weapon));
    const WeaponPrices& p = prices[weapon];
    for (const auto* steps : {&p.damage, &p.clip_size, &p.stability}) {
      EXPECT_GT((*steps)[2], 0);
      EXPECT_GT((*steps)[3], (*steps)[2]);
      EXPECT_LT((*steps)[3], NOT_FOR_SALE);
    }
    if (weapon == 1) continue;
    const WeaponPrices& before = prices[weapon - 1];
    EXPECT_GT(p.weapon, before.weapon);
    EXPECT_LT(p.weapon, NOT_FOR_SALE);
    EXPECT_GT(p.damage[2], before.damage[2]);
  }
}

TEST(Balance, AWeaponPriceTheSceneDoesNotSayIsNotForSale) {
  const auto scene = nlohmann::json::parse(R"({"objects": [{"name": "menu", "children": [
      {"name": "w2", "components": [{"type": "guns", "this_weapon_no": 2}], "children": [
        {"name": "price", "components": [{"type": "Text", "text": "120"}]},
        {"name": "buy", "components": [{"type": "Button", "click_message": "buy_weapon", "click_object": "menu/w2/price"}]},
        {"name": "damage", "components": [{"type": "inventory", "weapon_number": 2, "inventory_name": "damage",
                                           "upgrade_prices": [0, 0, 70, 90]}]}]},
      {"name": "w3", "components": [{"type": "guns", "this_weapon_no": 3}], "children": [
        {"name": "price", "components": [{"type": "Text", "text": "lots"}]},
        {"name": "buy", "components": [{"type": "Button", "click_message": "buy_weapon", "click_object": "menu/w3/price"}]},
        {"name": "damage", "components": [{"type": "inventory", "weapon_number": 3, "inventory_name": "damage",
                                           "upgrade_prices": [0, 0, 1e300]}]}]}]}]})");
  engine::LogCapture log;
  const WeaponCatalogue prices = weapon_prices_of(scene);
  EXPECT_TRUE(log.contains("cannot all be read"));
  EXPECT_EQ(prices[2].weapon, 120);
  EXPECT_EQ(prices[2].damage[2], 70);
  EXPECT_EQ(prices[2].damage[3], 90);
  EXPECT_EQ(prices[2].clip_size[2], NOT_FOR_SALE); // no bar
  EXPECT_EQ(prices[3].weapon, NOT_FOR_SALE);       // a label that holds no whole number
  EXPECT_EQ(prices[3].damage[2], NOT_FOR_SALE);    // a list the game's loader refuses
  // Nothing not for sale is ever bought, however rich the player.
  const Purse rich{NOT_FOR_SALE - 1, 3, 0, 9, {2, 3, 1, 1}};
  EXPECT_EQ(spend_as_a_player_would(rich, StorePacks{}, prices, 0).arms, (Arms{2, 3, 1, 1}));
}

TEST(Balance, ThePacksAreTheOnesTheMatchStoreSells) {
  StorePacks packs = read_store_packs();
  EXPECT_EQ(packs.medic_kits.items, 3);
  EXPECT_EQ(packs.medic_kits.price, 150);
  EXPECT_EQ(packs.air_strikes.items, 2);
  EXPECT_EQ(packs.air_strikes.price, 300);
  EXPECT_EQ(packs.rockets.items, 5);
  EXPECT_EQ(packs.rockets.price, 100);
}

TEST(Balance, ALevelsRowAveragesItsRunsAndListsTheCauseOfEachLoss) {
  std::vector<BalanceRun> runs(3);
  ASSERT_TRUE(read_report_line(R"({"level":2,"result":"won","cause":"cleared","game_seconds":100.0,"coins":90,"damage_taken":30})", runs[0]));
  ASSERT_TRUE(read_report_line(R"({"level":2,"result":"lost","cause":"player_dead","game_seconds":50.5,"coins":0,"damage_taken":100})", runs[1]));
  ASSERT_TRUE(read_report_line(R"({"level":2,"result":"lost","game_seconds":60.0,"damage_taken":5})", runs[2]));
  // The refused line is aimed at a run already filled in. The means below hold only if that run
  // keeps its 60 seconds and 5 damage.
  EXPECT_FALSE(read_report_line("seed 3", runs[2]));
  LevelRow row = summarize(2, runs, {2, 3, 2, 1});
  EXPECT_EQ(row.runs, 3);
  EXPECT_EQ(row.won, 1);
  EXPECT_DOUBLE_EQ(row.mean_seconds, (100.0 + 50.5 + 60.0) / 3);
  // Lost runs count too, and the report without coins adds nothing: (90 + 0 + 0) / 3.
  EXPECT_DOUBLE_EQ(row.mean_coins, 30);
  EXPECT_DOUBLE_EQ(row.mean_damage, 45);
  // The third report names no cause, so its result stands in for one.
  EXPECT_EQ(row.losses, (std::vector<std::string>{"player_dead", "lost"}));
  EXPECT_EQ(format_table({row}), "level runs won win_rate mean_seconds mean_coins mean_damage losses arms tries\n"
                                 "2 3 1 0.33 70.2 30.0 45.0 player_dead,lost 2/3/2/1 lost\n");
  // Until the tries are marked as won, the last column reads "lost"; after that it shows their
  // number.
  row.tries = {3, true};
  EXPECT_EQ(format_table({row}), "level runs won win_rate mean_seconds mean_coins mean_damage losses arms tries\n"
                                 "2 3 1 0.33 70.2 30.0 45.0 player_dead,lost 2/3/2/1 3\n");
}

/// Plays the tries of one level from a script of results, each try using up one medic kit and
/// the winning one crediting 120 coins, and remembers what each try started from.
struct ScriptedTries {
  std::vector<bool> wins; // the result of each try in turn
  std::vector<int> seeds;
  std::vector<std::optional<Purse>> purses;
  BalanceRun operator()(int seed, const std::optional<Purse>& purse) {
    seeds.push_back(seed);
    purses.push_back(purse);
    BalanceRun run;
    run.seed = seed;
    // The seed was recorded first, so the size less one is this try's index. A try beyond the
    // script makes at() throw.
    run.won = wins.at(seeds.size() - 1);
    run.after = purse.value_or(Purse{10, 2, 3, 2});
    run.after.medic_kits = std::max(0, run.after.medic_kits - 1);
    if (run.won) run.after.coins += 120;
    return run;
  }
};

TEST(Balance, ALostLevelIsPlayedAgainOnTheNextSeedWithWhatTheLostTryLeft) {
  const StorePacks packs{{3, 150}, {2, 300}, {5, 200}};
  ScriptedTries script{{false, false, true}};
  const Purse reaching{160, 2, 1, 2, {1, 2, 2, 1}};
  const LevelTries tries = play_until_won(reaching, packs, STEP_PRICES, 1, std::ref(script));
  EXPECT_EQ(tries.tries, 3);
  EXPECT_TRUE(tries.won);
  EXPECT_EQ(script.seeds, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(script.purses.size(), 3u);
  EXPECT_EQ(script.purses[0], reaching);
  // The first loss used a kit and credited nothing; the second used the last kit, so the player
  // buys a pack before the third try.
  EXPECT_EQ(script.purses[1], (Purse{160, 1, 1, 2, {1, 2, 2, 1}}));
  EXPECT_EQ(script.purses[2], (Purse{10, 3, 1, 2, {1, 2, 2, 1}}));
  // What goes on is what the winning try left, before the next visit to the store.
  EXPECT_EQ(tries.after, (Purse{130, 2, 1, 2, {1, 2, 2, 1}}));
}

TEST(Balance, APlayerStopsTryingAfterTheLastTryAndGoesOnWithWhatItLeft) {
  const StorePacks packs{{3, 150}, {2, 300}, {5, 200}};
  ScriptedTries script{std::vector<bool>(MAX_TRIES + 3, false)};
  const LevelTries tries = play_until_won(std::nullopt, packs, STEP_PRICES, 1, std::ref(script));
  EXPECT_EQ(tries.tries, MAX_TRIES);
  EXPECT_FALSE(tries.won);
  EXPECT_EQ(script.seeds.size(), static_cast<size_t>(MAX_TRIES));
  EXPECT_EQ(script.seeds.back(), MAX_TRIES);
  // The first try starts from the game's first-run defaults; the later ones from what was left.
  EXPECT_FALSE(script.purses.front().has_value());
  EXPECT_TRUE(script.purses.back().has_value());
  EXPECT_EQ(tries.after.coins, 10); // no loss credits a coin, and no pack was affordable
  EXPECT_EQ(tries.after.medic_kits, 0);
}

TEST(Balance, AWonFirstTryIsTheOnlyTry) {
  ScriptedTries script{{true, false}};
  const LevelTries tries = play_until_won(Purse{}, StorePacks{}, STEP_PRICES, 0, std::ref(script));
  EXPECT_EQ(tries.tries, 1);
  EXPECT_TRUE(tries.won);
  EXPECT_EQ(script.seeds, (std::vector<int>{1}));
}

} // namespace
} // namespace app
