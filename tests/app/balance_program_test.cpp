// A tiny balance report from the program itself: its table has a row per level, and each row's
// figures are those of the report lines of the same runs. Levels played at once from the command
// line: the first opens the next, and the harbour's are won by the automatic player.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/settings_store.h"

namespace {

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

TEST(BalanceProgram, TheTableAgreesWithTheReportLinesOfItsRuns) {
  const std::string out =
      run("SDL_AUDIODRIVER=dummy '" + std::string(GUNSIGHT_PROGRAM) + "' --balance --levels 1-2 --seeds 2 2>/dev/null");
  std::istringstream lines(out);
  std::map<int, std::vector<nlohmann::json>> reports;
  std::vector<std::vector<std::string>> table;
  bool heading = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("run ", 0) == 0) {
      nlohmann::json j = nlohmann::json::parse(line.substr(4));
      reports[j["level"].get<int>()].push_back(j);
    } else if (line.rfind("try ", 0) == 0) {
      // A try of the player's that is no run of the row: a later try, on a level of the table.
      std::istringstream fields(line.substr(4));
      int try_number = 0;
      fields >> try_number;
      std::string report;
      std::getline(fields, report);
      EXPECT_GE(try_number, 2) << line;
      EXPECT_LE(try_number, 5) << line;
      const int level = nlohmann::json::parse(report)["level"].get<int>();
      EXPECT_TRUE(level == 1 || level == 2) << line;
    } else if (line == "level runs won win_rate mean_seconds mean_coins mean_damage losses arms tries") {
      heading = true;
    } else if (heading) {
      std::istringstream cells(line);
      std::vector<std::string> row;
      for (std::string cell; cells >> cell;) row.push_back(cell);
      table.push_back(row);
    }
  }
  ASSERT_TRUE(heading) << out;
  ASSERT_EQ(table.size(), 2u) << out;
  for (size_t i = 0; i < table.size(); ++i) {
    const std::vector<std::string>& row = table[i];
    ASSERT_EQ(row.size(), 10u) << out;
    const int level = static_cast<int>(i) + 1;
    EXPECT_EQ(row[0], std::to_string(level));
    const std::vector<nlohmann::json>& runs = reports[level];
    ASSERT_EQ(runs.size(), 2u) << out;
    EXPECT_EQ(row[1], "2");
    int won = 0;
    double seconds = 0, coins = 0, damage = 0;
    std::string losses;
    for (const nlohmann::json& r : runs) {
      const bool win = r["result"] == "won";
      won += win;
      seconds += r["game_seconds"].get<double>();
      coins += r["coins"].get<int>();
      damage += r["damage_taken"].get<int>();
      if (!win) losses += (losses.empty() ? "" : ",") + r.value("cause", r["result"].get<std::string>());
    }
    EXPECT_EQ(row[2], std::to_string(won));
    EXPECT_NEAR(std::stod(row[3]), won / 2.0, 0.005);
    EXPECT_NEAR(std::stod(row[4]), seconds / 2, 0.051);
    EXPECT_NEAR(std::stod(row[5]), coins / 2, 0.051);
    EXPECT_NEAR(std::stod(row[6]), damage / 2, 0.051);
    EXPECT_EQ(row[7], losses.empty() ? "-" : losses);
    // The player's first try is the first seed's run; a loss there is played again.
    if (runs.front()["result"] == "won") EXPECT_EQ(row[9], "1");
    else EXPECT_NE(row[9], "1");
  }
  EXPECT_EQ(table[0][8], "1/1/1/1"); // the first level is played with the first rifle as it comes
}

} // namespace

namespace {

TEST(BalanceProgram, AGivenPurseIsWhatThePlayerBringsToEveryLevel) {
  const std::string out = run("SDL_AUDIODRIVER=dummy '" + std::string(GUNSIGHT_PROGRAM) +
                              "' --balance --levels 2-3 --seeds 1 --purse 40,1,0,2,2/2/1/1 2>/dev/null");
  for (const char* level : {"2", "3"})
    EXPECT_NE(out.find(std::string("purse ") + level + " coins 40 medic_kits 1 air_strikes 0 rockets 2\n"), std::string::npos)
        << out;
  std::istringstream lines(out);
  int rows = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream cells(line);
    std::vector<std::string> row;
    for (std::string cell; cells >> cell;) row.push_back(cell);
    if (row.size() != 10 || (row[0] != "2" && row[0] != "3")) continue;
    EXPECT_EQ(row[8], "2/2/1/1") << line; // the level is played with the given weapon, not the first rifle
    ++rows;
  }
  EXPECT_EQ(rows, 2) << out;
}

} // namespace

namespace {

// The table docs/balance.md shows for mission 1 stands for the game as it is: its first row is
// what the program prints for level 1 today. Any change to what a match plays (a scene object
// more is enough) gives other runs, and the table must then be made again.
TEST(BalanceProgram, TheReportsMissionOneTableIsMadeOnTheGameAsItIs) {
  std::ifstream doc(GUNSIGHT_BALANCE_DOC);
  std::string documented;
  bool in_mission_1 = false, in_table = false;
  for (std::string line; std::getline(doc, line);) {
    if (line.rfind("## ", 0) == 0) in_mission_1 = line == "## Mission 1";
    if (!in_mission_1) continue;
    if (line.rfind("level runs won", 0) == 0) in_table = true;
    else if (in_table && line.rfind("1 ", 0) == 0) {
      documented = line;
      break;
    }
  }
  ASSERT_FALSE(documented.empty()) << "no mission 1 table in " << GUNSIGHT_BALANCE_DOC;
  const std::string out = run("SDL_AUDIODRIVER=dummy '" + std::string(GUNSIGHT_PROGRAM) +
                              "' --balance --levels 1-1 --seeds 5 --skill 0.5 2>/dev/null");
  std::istringstream lines(out);
  std::string printed;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("1 5 ", 0) == 0) printed = line;
  EXPECT_EQ(printed, documented) << "docs/balance.md is not the table of the game as it is: make it again with\n"
                                    "gunsight --balance --levels 1-30 --seeds 5 --skill 0.5";
}

// A level played at once from the command line opens the first level as the main menu would:
// its first win opens level 2, and a second win of level 1 is no first clear.
TEST(BalanceProgram, ALevelPlayedAtOnceOnAFreshInstallOpensTheNextLevelWhenWon) {
  char folder[] = "/tmp/gunsight-direct-level-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string out = run("SDL_AUDIODRIVER=dummy '" + std::string(GUNSIGHT_PROGRAM) +
                              "' --headless --level 1 --bot --seed 1 --max-seconds 300 --report json --data-dir " +
                              folder + " 2>/dev/null");
  const nlohmann::json report = nlohmann::json::parse(out.substr(0, out.find('\n')), nullptr, false);
  ASSERT_TRUE(report.is_object()) << out;
  ASSERT_EQ(report["result"], "won") << out;
  {
    auto store = engine::SettingsStore::open(folder);
    EXPECT_EQ(store->get_int("levels_unlocked"), 2);
    EXPECT_EQ(store->get_int("total_coins"), 10 + report["coins"].get<int>());
  }
  std::filesystem::remove_all(folder);
}

/// One headless match of `level` and `seed` played by the automatic player from the command line,
/// in a data folder of its own holding the best of everything a player can own: the machine gun
/// upgraded all through, kits, strikes and rockets to spare.
struct HeadlessRun {
  int level, seed;
  nlohmann::json report;
};

/// Plays the runs side by side and reads each one's report line.
void play_side_by_side(std::vector<HeadlessRun>& runs) {
  std::vector<std::string> folders;
  std::string command;
  for (HeadlessRun& r : runs) {
    char folder[] = "/tmp/gunsight-headless-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folders.push_back(folder);
    auto store = engine::SettingsStore::open(folder);
    engine::SettingsBatch batch;
    for (const auto& [key, value] : std::vector<std::pair<std::string, int>>{
             {"levels_unlocked", r.level}, {"medic_pack_count", 9}, {"air_strike_count", 5}, {"rocket_count", 20},
             {"weapon_sel_1", 3}, {"weapons_unlocked_1", 1}, {"weapons_unlocked_2", 1}, {"weapons_unlocked_3", 1},
             {"weapon_3_damage", 3}, {"weapon_3_clipsize", 3}, {"weapon_3_stability", 3}})
      batch.set_int(key, value);
    store->write_batch(batch);
    command += "SDL_AUDIODRIVER=dummy '" + std::string(GUNSIGHT_PROGRAM) + "' --headless --level " +
               std::to_string(r.level) + " --bot --seed " + std::to_string(r.seed) +
               " --max-seconds 600 --report json --data-dir " + folder + " > " + folder + "/report 2>/dev/null & ";
  }
  run(command + "wait");
  for (size_t i = 0; i < runs.size(); ++i) {
    std::ifstream file(folders[i] + "/report");
    std::string line;
    std::getline(file, line);
    runs[i].report = nlohmann::json::parse(line, nullptr, false);
    std::filesystem::remove_all(folders[i]);
  }
}

// Plays the runs side by side and counts those won, each of which must be won by clearing the
// level and must have brought `kind` (what the environment is there to bring).
int wins_bringing(std::vector<HeadlessRun>& runs, const char* kind) {
  play_side_by_side(runs);
  int won = 0;
  for (const HeadlessRun& r : runs) {
    SCOPED_TRACE("level " + std::to_string(r.level) + " seed " + std::to_string(r.seed));
    EXPECT_TRUE(r.report.is_object());
    if (!r.report.is_object()) continue;
    EXPECT_EQ(r.report["level"], r.level);
    if (r.report["result"] != "won") continue;
    won += 1;
    EXPECT_EQ(r.report["cause"], "cleared");
    EXPECT_GT(r.report["spawned"].value(kind, 0), 0) << kind;
  }
  return won;
}

// The harbour's levels are won headless by the automatic player, as the program plays them from
// the command line, with what a player has who owns the best of everything. Six runs (three seeds
// of the harbour itself and of its copy with the navigating humvees) play side by side; at that
// purse the automatic player wins seven of eight seeds on the first and five of eight on the second,
// so at least half of these are won, each by clearing the level.
TEST(BalanceProgram, TheAutomaticPlayerWinsLevelsOfTheHarbourHeadless) {
  std::vector<HeadlessRun> runs = {{62, 3, {}}, {62, 4, {}}, {62, 5, {}}, {65, 1, {}}, {65, 2, {}}, {65, 3, {}}};
  EXPECT_GE(wins_bringing(runs, "boat"), 3); // boats come where there is water
}

// The mountain pass, the second mission's own ground, is won headless by the automatic player in
// the same way: three seeds of its first level (with the navigating humvees) and of its second
// (the plain ones), side by side; at that purse the automatic player wins four of five seeds on
// each, so at least half of these are won, each by clearing the level before the helicopter is
// back at its fail point.
TEST(BalanceProgram, TheAutomaticPlayerWinsLevelsOfTheMountainPassHeadless) {
  std::vector<HeadlessRun> runs = {{31, 1, {}}, {31, 2, {}}, {31, 3, {}}, {34, 1, {}}, {34, 2, {}}, {34, 3, {}}};
  EXPECT_GE(wins_bringing(runs, "helicopter"), 3);
  // Level 31's copy drops paratroopers from the helicopter's third point (34 brings the pass's
  // other kinds instead: its cars and cover soldiers).
  for (const HeadlessRun& r : runs)
    if (r.level == 31 && r.report.is_object() && r.report["result"] == "won")
      EXPECT_GT(r.report["spawned"].value("paratrooper", 0), 0) << "seed " << r.seed;
}

} // namespace
