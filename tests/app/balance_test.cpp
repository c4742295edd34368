#include "app/balance.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(Balance, ThePlayerBuysMedicKitsFirstThenAirStrikesWhileTheCoinsLast) {
  const StorePacks packs{{3, 150}, {2, 300}, {5, 200}};
  struct Case {
    Purse before, after;
  };
  const Case cases[] = {
      {{10, 2, 3, 2}, {10, 2, 3, 2}},      // too poor for anything
      {{310, 2, 0, 2}, {160, 5, 0, 2}},    // a medic pack; too few left for strikes
      {{160, 3, 3, 2}, {160, 3, 3, 2}},    // kits enough, strikes enough
      {{500, 0, 0, 0}, {50, 3, 2, 0}},     // a medic pack, then an air strike pack
      {{1000, 4, 1, 0}, {700, 4, 3, 0}},   // kits enough: an air strike pack
      {{449, 0, 0, 0}, {299, 3, 0, 0}},    // left with less than the strike pack costs
  };
  for (const Case& c : cases) {
    Purse p = spend_as_a_player_would(c.before, packs);
    EXPECT_EQ(p.coins, c.after.coins) << c.before.coins;
    EXPECT_EQ(p.medic_kits, c.after.medic_kits) << c.before.coins;
    EXPECT_EQ(p.air_strikes, c.after.air_strikes) << c.before.coins;
    EXPECT_EQ(p.rockets, c.after.rockets) << c.before.coins;
  }
}

TEST(Balance, ThePacksAreTheOnesTheMatchStoreSells) {
  StorePacks packs = read_store_packs();
  EXPECT_EQ(packs.medic_kits.items, 3);
  EXPECT_EQ(packs.medic_kits.price, 150);
  EXPECT_EQ(packs.air_strikes.items, 2);
  EXPECT_EQ(packs.air_strikes.price, 300);
  EXPECT_EQ(packs.rockets.items, 5);
  EXPECT_EQ(packs.rockets.price, 200);
}

TEST(Balance, ALevelsRowAveragesItsRunsAndListsTheCauseOfEachLoss) {
  std::vector<BalanceRun> runs(3);
  ASSERT_TRUE(read_report_line(R"({"level":2,"result":"won","cause":"cleared","game_seconds":100.0,"coins":90,"damage_taken":30})", runs[0]));
  ASSERT_TRUE(read_report_line(R"({"level":2,"result":"lost","cause":"player_dead","game_seconds":50.5,"coins":0,"damage_taken":100})", runs[1]));
  ASSERT_TRUE(read_report_line(R"({"level":2,"result":"lost","game_seconds":60.0,"damage_taken":5})", runs[2]));
  EXPECT_FALSE(read_report_line("seed 3", runs[2]));
  LevelRow row = summarize(2, runs);
  EXPECT_EQ(row.runs, 3);
  EXPECT_EQ(row.won, 1);
  EXPECT_DOUBLE_EQ(row.mean_seconds, (100.0 + 50.5 + 60.0) / 3);
  EXPECT_DOUBLE_EQ(row.mean_coins, 30);
  EXPECT_DOUBLE_EQ(row.mean_damage, 45);
  EXPECT_EQ(row.losses, (std::vector<std::string>{"player_dead", "lost"}));
  EXPECT_EQ(format_table({row}), "level runs won win_rate mean_seconds mean_coins mean_damage losses\n"
                                 "2 3 1 0.33 70.2 30.0 45.0 player_dead,lost\n");
}

} // namespace
} // namespace app
