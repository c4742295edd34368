// The weapon selection on the real "main_menu" scene, reached and played through taps as a player
// would: paging, buying, equipping, upgrading, and the match it starts.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <map>

#include <sqlite3.h>

#include "engine/audio/audio.h"
#include "menu_fixture.h"
#include "menus/weapon_selection.h"
#include "player/Gun.h"
#include "session/stored_keys.h"

namespace menus::testing {
namespace {

namespace keys = session::stored_keys;

// Walks from the main menu to the weapon selection with open(), then pages, buys, equips and
// upgrades there, checking the shown objects and labels against the settings store. Keys that
// shape the scene are written before open(), while coins are often set after it, once a price has
// been read from the scene. One test carries on into the match to see the equipped gun. The last
// one forks a child that buys in a loop, kills it, and reads the SQLite file directly to see
// whether coins and goods still add up.
constexpr const char* PANEL = "menu/Weapon_Selection";
constexpr const char* NEC = "menu/nec_panel";
constexpr const char* STATS[] = {"damage", "clipsize", "stability"};

std::string display(int weapon) { return std::string(PANEL) + "/weapons/weapon_" + std::to_string(weapon); }

class WeaponSelection : public MenuTest {
protected:
  void SetUp() override {
    MenuTest::SetUp();
    store().set_int(keys::LANGUAGE_SELECTED, 1); // no language question first
  }

  /// The main menu, through PLAY, mission 1 and level `level` to the weapon selection.
  void open(MenuRun& run, int level = 1) {
    ASSERT_TRUE(run.world.load_scene("main_menu"));
    run.frames(2);
    ASSERT_TRUE(run.tap("menu/main_menu_panel/play_button"));
    ASSERT_TRUE(run.tap("menu/level_selection_panel/missions_view/mission_1/unlocked"));
    const std::string levels = "menu/level_selection_panel/levels_view/";
    // Ten levels to a page: levels 1 to 10 give page 1, level 11 gives page 2.
    const std::string page = levels + "page_" + std::to_string((level - 1) / 10 + 1);
    for (int turns = 0; turns < 3 && !run.shown(page); ++turns) ASSERT_TRUE(run.tap(levels + "next_button"));
    // The path goes through the level's "open" object, so a test that asks for a later level has
    // to unlock it in the store first.
    ASSERT_TRUE(run.tap(page + "/level_" + std::to_string(level) + "/open"));
    ASSERT_TRUE(run.shown(PANEL));
  }

  /// The weapon the panel shows; 0 when it shows none, -1 when more than one.
  int shown_weapon(const MenuRun& run) {
    int shown = 0;
    for (int n = 1; n <= 3; ++n)
      if (run.shown(display(n))) shown = shown ? -1 : n;
    return shown;
  }

  /// What the scene charges for weapon `weapon`, as its price label shows it, shown or not.
  int weapon_price(const MenuRun& run, int weapon) {
    // The true takes in inactive objects, which is how a weapon whose page is not showing can
    // still be priced.
    for (const guns* lock : run.world.find_objects_of_type<guns>(true)) {
      const engine::GameObject* locked = lock->locked_obj.get();
      if (lock->this_weapon_no != weapon || !locked) continue;
      for (const engine::GameObject* part : locked->children())
        if (part->name() == "price") return price_on_label(part->get_component<engine::Text>());
    }
    // No lock for this weapon, or no price part under it. A caller that spends the result should
    // first check that it is above 0.
    return -1;
  }

  int sounds(const char* clip) {
    int n = 0;
    for (const engine::PlayedSound& p : engine::played_sounds()) n += p.clip == clip && p.source == "Main Camera";
    return n;
  }
};

TEST_F(WeaponSelection, AFreshInstallOwnsAndEquipsTheFirstWeaponAtLevelOneInEveryStat) {
  MenuRun run;
  open(run);
  EXPECT_EQ(shown_weapon(run), 1);
  EXPECT_EQ(store().get_int(keys::WEAPON_SEL_1), 1);
  EXPECT_EQ(store().get_int(keys::CURRENT_WEAPON), 1);
  EXPECT_TRUE(run.shown(display(1) + "/unlocked/equipped"));
  EXPECT_FALSE(run.shown(display(1) + "/unlocked/equip_button"));
  EXPECT_FALSE(run.shown(display(1) + "/locked"));
  EXPECT_TRUE(run.shown(std::string(PANEL) + "/play_button"));
  for (int weapon = 1; weapon <= 3; ++weapon) {
    SCOPED_TRACE("weapon " + std::to_string(weapon));
    // The default of -1 tells a stored 0 from a missing key: the locked weapons must have been
    // written as 0.
    EXPECT_EQ(store().get_int(keys::weapons_unlocked(weapon), -1), weapon == 1 ? 1 : 0);
    for (const char* stat : STATS) EXPECT_EQ(store().get_int(keys::weapon_stat(weapon, stat)), 1) << stat;
  }
  for (const char* stat : STATS) {
    engine::GameObject* bar = run.object(display(1) + "/stats/" + stat + "/bar_back/bar");
    ASSERT_NE(bar, nullptr) << stat;
    // Level 1 fills a fifth of the bar.
    EXPECT_FLOAT_EQ(bar->get_component<engine::Image>()->fill_amount, 0.2f) << stat;
  }
  EXPECT_EQ(player::game_data::instance(run.world).ist_damage, 1);
}

TEST_F(WeaponSelection, PagingWrapsBothWaysAndSaysNext) {
  MenuRun run;
  open(run);
  engine::clear_played_sounds();
  const std::string next = std::string(PANEL) + "/next_button", previous = std::string(PANEL) + "/previous_button";
  for (int expected : {2, 3, 1}) {
    ASSERT_TRUE(run.tap(next));
    EXPECT_EQ(shown_weapon(run), expected);
  }
  // Four steps back from weapon 1 cross the wrap from 1 to 3 twice.
  for (int expected : {3, 2, 1, 3}) {
    ASSERT_TRUE(run.tap(previous));
    EXPECT_EQ(shown_weapon(run), expected);
  }
  // Three taps forward and four back, one click each.
  EXPECT_EQ(sounds("ui_click"), 7);
  // Paging shows; it equips nothing, and PLAY waits for the equipped weapon.
  EXPECT_EQ(store().get_int(keys::WEAPON_SEL_1), 1);
  EXPECT_TRUE(run.shown(display(3) + "/locked"));
  EXPECT_FALSE(run.shown(std::string(PANEL) + "/play_button"));
}

TEST_F(WeaponSelection, BuyingWithExactlyThePriceLeavesNoCoinAndEquipsTheWeapon) {
  MenuRun run;
  open(run);
  const int price = weapon_price(run, 2);
  ASSERT_GT(price, 0);
  // The exact price, the smallest purse that must be accepted.
  store().set_int(keys::TOTAL_COINS, price);
  ASSERT_TRUE(run.tap(std::string(PANEL) + "/next_button"));
  ASSERT_TRUE(run.tap(display(2) + "/locked/buy_button"));
  EXPECT_EQ(store().get_int(keys::TOTAL_COINS), 0);
  EXPECT_EQ(store().get_int(keys::weapons_unlocked(2)), 1);
  EXPECT_EQ(store().get_int(keys::WEAPON_SEL_1), 2);
  EXPECT_EQ(store().get_int(keys::CURRENT_WEAPON), 2);
  EXPECT_EQ(shown_weapon(run), 2);
  EXPECT_FALSE(run.shown(display(2) + "/locked"));
  EXPECT_TRUE(run.shown(display(2) + "/unlocked/equipped"));
  EXPECT_TRUE(run.shown(std::string(PANEL) + "/play_button"));
  EXPECT_EQ(run.text_of("menu/Weapon_Selection/coins/value"), "0");
}

TEST_F(WeaponSelection, TooFewCoinsOpensTheNotEnoughCoinsPanelAndOkComesBackWithNothingBought) {
  MenuRun run;
  open(run);
  const int price = weapon_price(run, 3);
  // One coin short, the largest purse that must be refused.
  store().set_int(keys::TOTAL_COINS, price - 1);
  // Paging back from weapon 1 wraps to 3, so one tap is enough.
  ASSERT_TRUE(run.tap(std::string(PANEL) + "/previous_button"));
  ASSERT_TRUE(run.tap(display(3) + "/locked/buy_button"));
  EXPECT_TRUE(run.shown(NEC));
  EXPECT_FALSE(run.shown(PANEL));
  ASSERT_TRUE(run.tap(std::string(NEC) + "/card/ok_button"));
  EXPECT_FALSE(run.shown(NEC));
  EXPECT_TRUE(run.shown(PANEL));
  EXPECT_EQ(store().get_int(keys::TOTAL_COINS), price - 1);
  EXPECT_EQ(store().get_int(keys::weapons_unlocked(3)), 0);
  EXPECT_EQ(store().get_int(keys::WEAPON_SEL_1), 1);
  EXPECT_EQ(shown_weapon(run), 1); // the panel shows the equipped weapon again
}

TEST_F(WeaponSelection, AnUpgradeToTheFinalLevelShowsUpgradedAndNoButton) {
  // Stored before the scene loads, so the bar opens one step below its final level.
  store().set_int(keys::weapon_damage(1), 2);
  MenuRun run;
  open(run);
  const std::string row = display(1) + "/stats/damage";
  const inventory* bar = run.object(row)->get_component<inventory>();
  ASSERT_EQ(bar->final_value, 3);
  // One level below the top, the bar offers the last step at its price.
  const int price = bar->upgrade_prices.at(3);
  EXPECT_EQ(run.text_of(row + "/price"), std::to_string(price));
  // The 5 coins over show that the price was subtracted: a purse simply set to 0 would fail.
  store().set_int(keys::TOTAL_COINS, price + 5);
  ASSERT_TRUE(run.tap(display(1) + "/unlocked/upgrade_damage"));
  EXPECT_EQ(store().get_int(keys::weapon_damage(1)), 3);
  EXPECT_EQ(store().get_int(keys::TOTAL_COINS), 5);
  EXPECT_EQ(run.text_of(row + "/price"), "UPGRADED");
  EXPECT_FALSE(run.shown(display(1) + "/unlocked/upgrade_damage"));
  // The final level 3 fills the bar to 0.6, not to 1.
  EXPECT_FLOAT_EQ(run.object(row + "/bar_back/bar")->get_component<engine::Image>()->fill_amount, 0.6f);
  EXPECT_EQ(run.text_of("menu/Weapon_Selection/coins/value"), "5");
  // The other stats are where they were.
  EXPECT_EQ(store().get_int(keys::weapon_clipsize(1)), 1);
  EXPECT_TRUE(run.shown(display(1) + "/unlocked/upgrade_clipsize"));
}

TEST_F(WeaponSelection, AnUpgradeWithTooFewCoinsOpensTheNotEnoughCoinsPanel) {
  MenuRun run;
  open(run);
  store().set_int(keys::TOTAL_COINS, 1);
  ASSERT_TRUE(run.tap(display(1) + "/unlocked/upgrade_stability"));
  EXPECT_TRUE(run.shown(NEC));
  EXPECT_FALSE(run.shown(PANEL));
  EXPECT_EQ(store().get_int(keys::weapon_stability(1)), 1);
  EXPECT_EQ(store().get_int(keys::TOTAL_COINS), 1);
}

TEST_F(WeaponSelection, BackGoesToTheLevelPagesAndRateClicks) {
  MenuRun run;
  open(run);
  // Drops the clicks made on the way here. The count is not cleared again, so the 2 at the end
  // covers both taps.
  engine::clear_played_sounds();
  ASSERT_TRUE(run.tap(std::string(PANEL) + "/rate_button"));
  EXPECT_EQ(sounds("ui_click"), 1);
  EXPECT_TRUE(run.shown(PANEL));
  ASSERT_TRUE(run.tap(std::string(PANEL) + "/back_button"));
  EXPECT_FALSE(run.shown(PANEL));
  EXPECT_TRUE(run.shown("menu/level_selection_panel/levels_view"));
  EXPECT_EQ(sounds("ui_click"), 2);
}

TEST_F(WeaponSelection, TheMatchStartedAfterEquippingTheSecondWeaponFiresItWithItsDamage) {
  // open() is about to tap level 4, which has to be unlocked before the scene loads.
  store().set_int(keys::LEVELS_UNLOCKED, 4);
  store().set_int(keys::weapons_unlocked(2), 1);
  store().set_int(keys::weapon_damage(2), 2);
  MenuRun run;
  open(run, 4);
  ASSERT_TRUE(run.tap(std::string(PANEL) + "/next_button"));
  // Weapon 2 is owned but not yet equipped, and PLAY shows only for the equipped weapon.
  EXPECT_FALSE(run.shown(std::string(PANEL) + "/play_button"));
  engine::clear_played_sounds();
  ASSERT_TRUE(run.tap(display(2) + "/unlocked/equip_button"));
  EXPECT_EQ(sounds("ui_click"), 1);
  EXPECT_EQ(store().get_int(keys::WEAPON_SEL_1), 2);
  EXPECT_TRUE(run.shown(display(2) + "/unlocked/equipped"));
  ASSERT_TRUE(run.tap(std::string(PANEL) + "/play_button"));
  EXPECT_EQ(sounds("ui_play"), 1);
  ASSERT_GT(run.frames_until_scene("assult_scene", 900), 0);
  run.frames(3);
  engine::GameObject* gun = run.world.find_with_tag("gun");
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->name(), "semi_auto_rifle");
  EXPECT_FLOAT_EQ(gun->get_component<player::Gun>()->gun_damage,
                  static_cast<float>(player::body_damage_for(2, 4)));
  // The damage check above means something only because these two differ; if they were equal, a
  // gun still using 1 would pass it.
  EXPECT_NE(player::body_damage_for(2, 4), player::body_damage_for(1, 4));
}

TEST_F(WeaponSelection, TheWeaponTurnsOnItsStandAtTheSameRateAtAnyFrameRate) {
  for (int fps : {30, 60, 200}) {
    SCOPED_TRACE(std::to_string(fps) + " frames a second");
    MenuRun run;
    open(run);
    engine::GameObject* turntable = run.object(display(1) + "/stand/turntable");
    ASSERT_NE(turntable, nullptr);
    const float rate = turntable->get_component<weapon_turntable>()->degrees_per_second;
    const engine::Quat before = turntable->transform().local_rotation();
    // As many steps as there are frames in a second, each 1/fps long, so one second passes at each
    // rate and the turn should equal degrees_per_second.
    for (int i = 0; i < fps; ++i) run.world.step(1.0f / static_cast<float>(fps));
    const engine::Quat after = turntable->transform().local_rotation();
    // The turn between the two, about the up axis.
    const float turned = std::acos(std::min(1.0f, std::abs(before.x * after.x + before.y * after.y +
                                                           before.z * after.z + before.w * after.w))) * 2 * 180 / 3.14159265f;
    // The dot product of two unit quaternions is the cosine of half the turn: for 30 degrees it is
    // about 0.966, acos gives 15, doubled 30. The absolute value is there because q and -q are the
    // same rotation, and the cap at 1 keeps rounding from making acos return NaN. Turns come out
    // between 0 and 180 degrees, so a faster rate could not be measured this way.
    EXPECT_NEAR(turned, rate, 0.5f);
  }
}

// --- a purchase and a kill -----------------------------------------------------------------------

class TempFolder {
public:
  TempFolder() {
    // mkdtemp writes the final name over the X's, so it needs a writable buffer. If it fails,
    // path_ stays empty.
    std::string pattern = (std::filesystem::temp_directory_path() / "gunsight-weapons-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    // An empty path is skipped, and the error_code overload keeps a failed removal from throwing
    // out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

/// Every integer row of the file, as any SQLite client reads it.
std::map<std::string, int> stored_ints(const std::string& file) {
  std::map<std::string, int> rows;
  sqlite3* db = nullptr;
  // Read-only, so a missing file is an error and gives an empty map instead of a new database.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE kind = 'int'", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int(st, 1);
    // Finalizing a null statement does nothing, so this also covers a failed prepare.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

// What the player owns, valued at what the scene charges for it: coins, plus the price of each
// owned weapon and of each upgrade step taken.
struct Prices {
  // Indexed by weapon number, so entry 0 is unused; entry 1 stays 0 because the first weapon is
  // never bought.
  int weapon[4] = {};
  std::map<std::string, std::vector<int>> steps; // by stored key
};

// A key that is absent counts as 0. With 700 coins, weapon 2 owned at a price of 250, and a stat
// at level 3 whose steps cost 20 and 30, the worth is 700 + 250 + 20 + 30 = 1000. Level 1 adds
// nothing, as it comes with the weapon.
int worth(const std::map<std::string, int>& rows, const Prices& prices) {
  auto at = [&](const std::string& key) {
    auto it = rows.find(key);
    return it == rows.end() ? 0 : it->second;
  };
  int total = at(std::string(keys::TOTAL_COINS));
  for (int weapon = 2; weapon <= 3; ++weapon) total += at(keys::weapons_unlocked(weapon)) * prices.weapon[weapon];
  for (const auto& [key, steps] : prices.steps)
    for (int level = 2; level <= at(key) && level < static_cast<int>(steps.size()); ++level) total += steps[level];
  return total;
}

TEST_F(WeaponSelection, AKillDuringPurchasesLeavesTheCoinsAndWhatTheyBoughtTogether) {
  constexpr int PURSE = 100000;
  Prices prices;
  {
    // This run lives in its own block, so it is gone before the first fork; just the prices are
    // kept.
    MenuRun run;
    open(run);
    for (int weapon = 2; weapon <= 3; ++weapon) prices.weapon[weapon] = weapon_price(run, weapon);
    for (const inventory* bar : run.world.find_objects_of_type<inventory>(true))
      prices.steps[keys::weapon_stat(bar->weapon_number, bar->inventory_name)] = bar->upgrade_prices;
  }
  // Three weapons with three stats each. Two bars with the same key would merge in the map and
  // show up here as a smaller count.
  ASSERT_EQ(prices.steps.size(), 9u);
  for (int trial = 0; trial < 5; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    // A new folder for each trial, so no rows of an earlier one are read.
    TempFolder folder;
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child buys everything the panel sells, through its buttons, over and over: each round
      // starts from the purse alone, written in one transaction of its own.
      close(report[0]);
      engine::set_log_quiet(true);
      // Opened after the fork, because an SQLite connection must not be carried from a parent into
      // its child.
      engine::install_settings(engine::SettingsStore::open(folder.path()));
      store().set_int(keys::LANGUAGE_SELECTED, 1);
      MenuRun run;
      open(run);
      for (int round = 0;; ++round) {
        engine::SettingsBatch fresh;
        fresh.set_int(keys::TOTAL_COINS, PURSE);
        fresh.set_int(keys::WEAPON_SEL_1, 1);
        for (int weapon = 2; weapon <= 3; ++weapon) fresh.set_int(keys::weapons_unlocked(weapon), 0);
        for (const auto& [key, steps] : prices.steps) fresh.set_int(key, 1);
        // Refilling the purse and taking back the goods must land together. A kill between
        // separate writes could leave full coins beside weapons from the round before, a worth
        // above the purse.
        store().write_batch(fresh);
        for (int weapon = 1; weapon <= 3; ++weapon) {
          run.world.find(PANEL)->get_component<weapon_selection>()->next_weapon_btn_click(weapon);
          run.frames(1);
          if (weapon > 1) run.tap(display(weapon) + "/locked/buy_button");
          // Two passes take each stat from level 1 to 3; the button is gone at the final level,
          // hence the check that it shows.
          for (int step = 0; step < 2; ++step)
            for (const char* stat : STATS)
              if (run.shown(display(weapon) + "/unlocked/upgrade_" + stat))
                run.tap(display(weapon) + "/unlocked/upgrade_" + stat);
        }
        // Reports a finished round. _exit skips the exit handlers and stream buffers the child
        // copied from the test process.
        if (write(report[1], &round, sizeof round) != sizeof round) _exit(4);
      }
    }
    // The parent gives up its own write end before reading; while it held one, a read after the
    // child's death would block instead of reporting the end of the pipe.
    close(report[1]);
    // Killed at a different point of a round each trial.
    int round = -1;
    // Reads until round number `trial` is finished: trial 0 takes one report, trial 2 takes rounds
    // 0, 1 and 2. A short read means the child has gone and ends the wait.
    while (round < trial && read(report[0], &round, sizeof round) == sizeof round) {
    }
    // Trials 0 to 4 wait a further 0, 7, 14, 21 and 28 milliseconds, which lands the kill inside a
    // later round.
    usleep(static_cast<useconds_t>(trial * 7000));
    // SIGKILL cannot be caught, so the child gets no chance to flush or finish anything.
    kill(child, SIGKILL);
    int status = 0;
    // Once this returns the child is dead, and the file can be read without a writer beside it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";
    close(report[0]);
    const std::map<std::string, int> rows = stored_ints(folder.path() + "/prefs.sqlite3");
    ASSERT_TRUE(rows.contains(std::string(keys::TOTAL_COINS)));
    // A purchase turns coins into goods of the same price, so the worth stays at the purse
    // wherever the kill falls, provided both are stored together. For a weapon priced at 5000,
    // coins taken without the weapon would give 95000, and the weapon without the payment 105000.
    EXPECT_EQ(worth(rows, prices), PURSE);
  }
}

} // namespace
} // namespace menus::testing
