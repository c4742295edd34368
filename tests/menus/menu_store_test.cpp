// The main menu's store on the real "main_menu" scene, played through taps as a player would: the
// supplies' packs paged with - and +, the weapons' tabs opening at the equipped weapon and their
// upgrade bars; and the automatic player, which from a fresh install buys at the weapon selection
// and the store what the balance report's player buys.

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "app/balance.h"
#include "app/menu_player.h"
#include "engine/audio/audio.h"
#include "engine/device/device.h"
#include "menu_fixture.h"
#include "menus/weapon_selection.h"
#include "session/stored_keys.h"
#include "ui/store.h"

namespace menus::testing {
namespace {

namespace keys = session::stored_keys;

// Drives the real menu scene by object path and compares three views of the same state: which
// objects show, what the labels read, and which integers the settings store holds. MenuStore
// writes its keys before a MenuRun loads the scene, and open_store has to succeed before a path
// under the store panel can be tapped. Prices and pack sizes are read from the scene's own
// components, so the expected values follow the scene. The last test lets app::MenuPlayer act
// frame by frame until the match scene loads, then compares the stored purse with the one
// app::spend_as_a_player_would computes from the same starting point.
constexpr const char* STORE = "menu/store_panel";
constexpr const char* CARD = "menu/store_panel/card/";
constexpr const char* NEC = "menu/nec_panel";

// Weapon numbers start at 1: tab_page(2) is "menu/store_panel/card/weapons/weapon_2" and its tab
// is the sibling "tab_2", so the two are shown and checked separately.
std::string tab_page(int weapon) { return std::string(CARD) + "weapons/weapon_" + std::to_string(weapon); }
std::string tab(int weapon) { return std::string(CARD) + "weapons/tab_" + std::to_string(weapon); }

class MenuStore : public MenuTest {
protected:
  void SetUp() override {
    MenuTest::SetUp();
    // With a language already chosen, no language question stands in front of the main menu.
    store().set_int(keys::LANGUAGE_SELECTED, 1);
    store().set_int(keys::YES_NO_RATE_US, -1);
  }

  /// The main menu, and its STORE.
  void open_store(MenuRun& run) {
    // The ASSERT macros return without a value, so this helper must be void; a failure here leaves
    // the helper, not the test that called it.
    ASSERT_TRUE(run.world.load_scene("main_menu"));
    run.frames(2);
    ASSERT_TRUE(run.tap("menu/main_menu_panel/store_button"));
    ASSERT_TRUE(run.shown(STORE));
  }

  /// The weapon whose tab page shows; 0 when none does, -1 when more than one.
  static int shown_page(const MenuRun& run) {
    int shown = 0;
    // The first page found stores its number and a further one turns it into -1, which then stays:
    // pages 1 and 3 together go 0, 1, 1, -1.
    for (int n = 1; n <= 3; ++n)
      if (run.shown(tab_page(n))) shown = shown ? -1 : n;
    return shown;
  }

  static const inventory& bar(const MenuRun& run, const std::string& row) {
    const engine::GameObject* o = run.object(row);
    // A function that returns a reference cannot use ASSERT, so a wrong path throws, which
    // googletest reports as a failure of the test.
    if (!o) throw std::runtime_error("no upgrade bar at " + row);
    return *o->get_component<inventory>();
  }

  // The fill is a fraction that grows by 0.2 a level in these tests: level 1 is 0.2, level 2 is
  // 0.4, level 3 is 0.6.
  static float fill_of(const MenuRun& run, const std::string& row) {
    return run.object(row + "/bar_back/bar")->get_component<engine::Image>()->fill_amount;
  }

  static int clicks() {
    int n = 0;
    // Adds 1 for a click from the camera's source and 0 for anything else, counted since the last
    // clear_played_sounds.
    for (const engine::PlayedSound& p : engine::played_sounds()) n += p.clip == "ui_click" && p.source == "Main Camera";
    return n;
  }
};

TEST_F(MenuStore, TheWeaponsTabsOpenAtTheEquippedWeaponAndATabOpensItsOwnPage) {
  for (int equipped = 1; equipped <= 3; ++equipped) {
    SCOPED_TRACE("weapon " + std::to_string(equipped) + " equipped");
    store().set_int(keys::WEAPON_SEL_1, equipped);
    // Both keys are written before the scene loads. The store outlives the loop's runs, so weapons
    // unlocked in earlier rounds stay unlocked in later ones.
    store().set_int(keys::weapons_unlocked(equipped), 1);
    MenuRun run;
    open_store(run);
    EXPECT_EQ(shown_page(run), equipped);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(run.shown(tab(n) + "/chosen"), n == equipped) << "tab " << n;
    // The next weapon, wrapping round: 1 gives 2, 2 gives 3, 3 gives 1.
    const int other = equipped % 3 + 1;
    // Cleared after open_store, whose own tap on the store button would otherwise be in the count.
    engine::clear_played_sounds();
    ASSERT_TRUE(run.tap(tab(other)));
    EXPECT_EQ(shown_page(run), other);
    EXPECT_TRUE(run.shown(tab(other) + "/chosen"));
    EXPECT_FALSE(run.shown(tab(equipped) + "/chosen"));
    EXPECT_EQ(clicks(), 1);
    // The store remembers the tab while the menu stands.
    ASSERT_TRUE(run.tap(std::string(CARD) + "back_button"));
    ASSERT_TRUE(run.tap("menu/main_menu_panel/store_button"));
    // Expecting `other` here, not `equipped`, tells a remembered tab from one chosen afresh on
    // opening.
    EXPECT_EQ(shown_page(run), other);
  }
}

TEST_F(MenuStore, ALockedWeaponsTabShowsItsLevelsAndSellsNoUpgrade) {
  MenuRun run;
  open_store(run);
  ASSERT_TRUE(run.tap(tab(3)));
  EXPECT_TRUE(run.shown(tab_page(3) + "/locked"));
  EXPECT_FALSE(run.shown(tab_page(3) + "/unlocked"));
  EXPECT_TRUE(run.shown(tab_page(3) + "/stats"));
  const std::string row = tab_page(3) + "/stats/damage";
  // Upgrade prices are indexed by the level they lead to. The stat stands at level 1, so the label
  // shows entry 2.
  EXPECT_EQ(run.text_of(row + "/price"), std::to_string(bar(run, row).upgrade_prices.at(2)));
  EXPECT_EQ(run.text_of(tab_page(3) + "/name"), "MACHINE GUN");
  ASSERT_TRUE(run.tap(tab(1)));
  EXPECT_FALSE(run.shown(tab_page(1) + "/locked"));
  EXPECT_TRUE(run.shown(tab_page(1) + "/unlocked/upgrade_damage"));
}

TEST_F(MenuStore, AnUpgradeBoughtInTheStoreIsTheWeaponSelectionsToo) {
  MenuRun run;
  open_store(run);
  const std::string row = tab_page(1) + "/stats/damage";
  const std::vector<int> prices = bar(run, row).upgrade_prices;
  // Exactly the price: the purchase must go through at the boundary and leave 0.
  store().set_int(keys::TOTAL_COINS, prices.at(2));
  ASSERT_TRUE(run.tap(tab_page(1) + "/unlocked/upgrade_damage"));
  EXPECT_EQ(store().get_int(keys::weapon_damage(1)), 2);
  EXPECT_EQ(store().get_int(keys::TOTAL_COINS), 0);
  EXPECT_EQ(run.text_of(std::string(CARD) + "balance/value"), "0");
  EXPECT_FLOAT_EQ(fill_of(run, row), 0.4f);
  EXPECT_EQ(run.text_of(row + "/price"), std::to_string(prices.at(3)));
  // The weapon selection shows the level the store sold.
  ASSERT_TRUE(run.tap(std::string(CARD) + "back_button"));
  ASSERT_TRUE(run.tap("menu/main_menu_panel/weapons_button"));
  const std::string there = "menu/Weapon_Selection/weapons/weapon_1/stats/damage";
  ASSERT_TRUE(run.shown(there));
  EXPECT_FLOAT_EQ(fill_of(run, there), 0.4f);
  EXPECT_EQ(run.text_of(there + "/price"), std::to_string(prices.at(3)));
  EXPECT_EQ(run.text_of("menu/Weapon_Selection/coins/value"), "0");
}

TEST_F(MenuStore, AnUpgradeWithTooFewCoinsInTheStoreComesBackToTheStore) {
  MenuRun run;
  open_store(run);
  // Set after the store is open; one coin is less than the upgrade costs.
  store().set_int(keys::TOTAL_COINS, 1);
  ASSERT_TRUE(run.tap(tab_page(1) + "/unlocked/upgrade_clipsize"));
  EXPECT_TRUE(run.shown(NEC));
  EXPECT_FALSE(run.shown(STORE));
  ASSERT_TRUE(run.tap(std::string(NEC) + "/card/ok_button"));
  EXPECT_TRUE(run.shown(STORE));
  // The weapon selection opens this same panel, so OK has to lead back to whichever screen the
  // player came from.
  EXPECT_FALSE(run.shown("menu/Weapon_Selection"));
  EXPECT_EQ(store().get_int(keys::weapon_clipsize(1)), 1);
  EXPECT_EQ(store().get_int(keys::TOTAL_COINS), 1);
}

TEST_F(MenuStore, EachSupplyPagesItsPacksWithMinusAndPlusAndBuysTheOneShown) {
  const std::pair<const char*, std::string_view> rows[] = {
    {"medic", keys::MEDIC_PACK_COUNT}, {"air_strike", keys::AIR_STRIKE_COUNT}, {"rocket", keys::ROCKET_COUNT}};
  for (const auto& [name, key] : rows) {
    SCOPED_TRACE(name);
    // Refilled for each row, since the row before has spent from it; the sum at the end of the
    // loop counts on a full 100000.
    store().set_int(keys::TOTAL_COINS, 100000);
    MenuRun run;
    open_store(run);
    const std::string row = std::string(CARD) + name;
    const std::vector<engine::ObjectRef> packs = run.object(row)->get_component<ui::StoreItemPlusMinus>()->items;
    ASSERT_GE(packs.size(), 2u);
    auto shown = [&] {
      // -1 means no pack shows and -2 more than one; otherwise it is the index. Packs 0 and 1
      // together go -1, 0, -2.
      int at = -1;
      for (size_t i = 0; i < packs.size(); ++i)
        if (packs[i]->active_in_hierarchy()) at = at == -1 ? static_cast<int>(i) : -2;
      return at;
    };
    EXPECT_EQ(shown(), 0) << "the smallest pack shows first";
    engine::clear_played_sounds();
    // One tap more than it takes to reach the last pack: with three packs the index goes 0, 1, 2,
    // 2. The extra tap proves that paging stops instead of wrapping, and it still clicks.
    for (size_t i = 1; i <= packs.size(); ++i) ASSERT_TRUE(run.tap(row + "/bigger_button"));
    EXPECT_EQ(shown(), static_cast<int>(packs.size()) - 1) << "plus stops at the biggest";
    EXPECT_EQ(clicks(), static_cast<int>(packs.size()));
    const auto* biggest = packs.back()->get_component<ui::purchase_meta>();
    // Read before buying, so the check holds whatever stock the store starts with.
    const int before = store().get_int(key);
    ASSERT_TRUE(run.tap(row + "/" + packs.back()->name()));
    EXPECT_EQ(store().get_int(key), before + biggest->number_of_items);
    EXPECT_EQ(store().get_int(keys::TOTAL_COINS), 100000 - biggest->price);
    EXPECT_EQ(run.text_of(row + "/owned"), std::to_string(before + biggest->number_of_items));
    for (size_t i = 1; i <= packs.size(); ++i) ASSERT_TRUE(run.tap(row + "/smaller_button"));
    EXPECT_EQ(shown(), 0) << "minus stops at the smallest";
  }
}

// --- the automatic player -----------------------------------------------------------------------

const char* stat_key_name(int app::Arms::*stat) {
  // Arms::clip_size is spelled "clipsize" in the stored key. Any member other than the first two
  // falls through to "stability", so a further stat would need its own case.
  return stat == &app::Arms::damage ? "damage" : stat == &app::Arms::clip_size ? "clipsize" : "stability";
}

app::Purse stored_purse(engine::SettingsStore& s) {
  // A store without an equipped weapon counts as weapon 1. Only the equipped weapon's stats enter
  // the purse, so upgrades on the others have to be checked by their own keys.
  const int weapon = s.get_int(keys::WEAPON_SEL_1, 1);
  return {s.get_int(keys::TOTAL_COINS), s.get_int(keys::MEDIC_PACK_COUNT), s.get_int(keys::AIR_STRIKE_COUNT),
          s.get_int(keys::ROCKET_COUNT),
          app::Arms{weapon, s.get_int(keys::weapon_damage(weapon)), s.get_int(keys::weapon_clipsize(weapon)),
                    s.get_int(keys::weapon_stability(weapon))}};
}

class AutomaticPlayer : public MenuTest {};

TEST_F(AutomaticPlayer, BuysThroughTheMenusWhatTheBalancesPlayerBuys) {
  // A fresh install, but for coins enough for both weapons and a kit short, so that the visit
  // takes the store, both weapons' BUY and upgrades on every weapon.
  store().set_int(keys::TOTAL_COINS, 1700);
  store().set_int(keys::MEDIC_PACK_COUNT, 0);
  engine::set_internet_reachability_override(engine::InternetReachability::NotReachable);
  MenuRun run;
  ASSERT_TRUE(run.world.load_scene("preloading"));
  app::MenuPlayer player(0.5f, 1);
  std::optional<app::Purse> reaching; // what the player owns on reaching the weapon selection
  // At most 7200 frames, two minutes at 60 a second, so a player that gets stuck fails the scene
  // check below instead of looping for ever.
  for (int frame = 0; frame < 60 * 120 && run.world.scene_name() != "assult_scene"; ++frame) {
    run.frames(1);
    // Taken before after_frame, which may already buy in this same frame; a later snapshot would
    // miss that spending and the expected purse would start too low.
    if (!reaching && run.shown("menu/Weapon_Selection")) reaching = stored_purse(store());
    player.after_frame(run.world, run.ui, run.script);
  }
  ASSERT_EQ(run.world.scene_name(), "assult_scene");
  ASSERT_TRUE(reaching);
  const int level = session::GameManager::level_no;
  const std::vector<int> vehicles = app::read_level_vehicles();
  // Guards the index into the vehicle list below.
  ASSERT_LT(level, static_cast<int>(vehicles.size()));
  const app::StorePacks packs = app::read_store_packs();
  const app::WeaponCatalogue prices = app::read_weapon_prices();
  const int coming = vehicles[static_cast<size_t>(level)];
  const std::vector<app::Purchase> list = app::shopping_list(*reaching, packs, prices, coming);
  const app::Purse expected = app::spend_as_a_player_would(*reaching, packs, prices, coming);
  // The visit is the one the test means: a pack, both weapons and upgrades.
  ASSERT_EQ(expected.arms.weapon, 3);
  ASSERT_GT(expected.medic_kits, reaching->medic_kits);

  EXPECT_EQ(stored_purse(store()), expected);
  std::map<std::string, int> levels; // the level each upgraded stat reached, by its stored key
  for (const app::Purchase& p : list) {
    if (p.kind == app::Purchase::Weapon) {
      EXPECT_EQ(store().get_int(keys::weapons_unlocked(p.weapon)), 1) << p.weapon;
    }
    if (p.kind == app::Purchase::Upgrade) {
      const std::string key = keys::weapon_stat(p.weapon, stat_key_name(p.stat));
      // A stat can be bought more than once, at level 2 and then 3; the store ends at the highest,
      // so the lower entry must not be the one compared.
      levels[key] = std::max(levels[key], p.level);
    }
  }
  for (const auto& [key, level_reached] : levels) EXPECT_EQ(store().get_int(key), level_reached) << key;
  // A fixed number beside the computed ones: the purse holds the third weapon's stats, so it says
  // nothing about an upgrade on the first.
  EXPECT_EQ(store().get_int(keys::weapon_damage(1)), 2);
}

} // namespace
} // namespace menus::testing
