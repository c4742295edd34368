/*
 * Checks which values write_first_run_defaults puts into a SettingsStore and which it leaves
 * alone. The table from first_run_defaults is compared with the store entry by entry, and single
 * keys are also pinned to literal values. The later tests rest on one rule: a key already present
 * wins over its default, whatever its kind. No store is shared between tests, and the
 * second-launch test goes through a folder on disk so that one store reads what another wrote.
 */
#include "session/first_run_defaults.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>

#include "session/stored_keys.h"

namespace {

using engine::SettingsStore;
using session::FirstRunChoices;
using session::StoredValue;
namespace keys = session::stored_keys;

// Reads `key` as the kind `like` holds; a key that is missing or of another kind reads as nullopt.
std::optional<StoredValue> read_as(const SettingsStore& store, const std::string& key, const StoredValue& like,
                                   std::string& text_holder) {
  if (!store.has_key(key)) return std::nullopt;
  if (std::holds_alternative<int>(like)) {
    // The kind is found by reading twice with different fallbacks. A stored int gives the same
    // number both times, even when it is 1 or 2, while a key of another kind gives 1 and then 2
    // and so counts as absent.
    const int a = store.get_int(key, 1), b = store.get_int(key, 2);
    if (a != b) return std::nullopt;
    return a;
  }
  if (std::holds_alternative<float>(like)) {
    const float a = store.get_float(key, 1.0f), b = store.get_float(key, 2.0f);
    if (a != b) return std::nullopt;
    return a;
  }
  std::string a = store.get_string(key, "\x01"), b = store.get_string(key, "\x02");
  if (a != b) return std::nullopt;
  // The result is a view into text_holder, since the local string dies on return. The caller has
  // to keep text_holder alive and unchanged while it uses the value.
  text_holder = a;
  return std::string_view(text_holder);
}

TEST(FirstRunDefaults, GiveAFreshInstallItsStartingValues) {
  SettingsStore store;
  const auto table = session::first_run_defaults();
  EXPECT_EQ(session::write_first_run_defaults(store), static_cast<int>(table.size()));
  for (const auto& entry : table) {
    SCOPED_TRACE(entry.key);
    std::string text;
    EXPECT_EQ(read_as(store, entry.key, entry.value, text), std::optional<StoredValue>(entry.value))
      << "written with the table's value and kind";
  }
  // The loop above passes with whatever the table holds, so these literals are what ties down the
  // values themselves.
  EXPECT_EQ(store.get_int("total_coins"), 10);
  EXPECT_EQ(store.get_int("air_strike_count"), 3);
  EXPECT_EQ(store.get_int("medic_pack_count"), 2);
  EXPECT_EQ(store.get_int("rocket_count"), 2);
  EXPECT_EQ(store.get_int("grenade_count"), 2);
  // The fallback of -5 tells a stored 0 from a missing key.
  EXPECT_EQ(store.get_int("tut", -5), 0);
  EXPECT_EQ(store.get_int("consent"), -1);
  EXPECT_EQ(store.get_int("yes_no_rate_us"), -1);
  EXPECT_EQ(store.get_int("rate_us_pressed", -5), 0);
  EXPECT_EQ(store.get_int("level_start_count"), 1);
  for (const char* key : {"sound_value", "music_value", "sound_volume"}) EXPECT_EQ(store.get_float(key), 0.5f) << key;
  EXPECT_EQ(store.get_float("sen_value"), 1.0f);
  EXPECT_EQ(store.get_float("fake_loading_time_factor"), 6.0f);
  EXPECT_EQ(store.get_float("level_end_total_fps"), 30.0f);
  EXPECT_TRUE(store.has_key("which_country"));
  EXPECT_EQ(store.get_string("which_country", "unset"), "");
  for (int level = 1; level <= 5; ++level) EXPECT_EQ(store.get_int(keys::level_fail_count(level)), 1) << level;
  EXPECT_FALSE(store.has_key(keys::level_fail_count(6)));
  for (const char* key : {"Admob_ad_count", "Ludica_ad_count", "Home_ad_count", "Banner_ad_count", "Reward_ad_count",
                          "First_notification_open", "Second_notification_open", "Third_notification_open"})
    EXPECT_EQ(store.get_int(key), 1) << key;
  // Keys that other components give their own first value are not among the first-run defaults.
  for (const char* key : {"levels_unlocked", "shield_count", "weapon_sel_1", "UserConsent", "dev_rel"})
    EXPECT_FALSE(store.has_key(key)) << key;
}

TEST(FirstRunDefaults, ListEachKeyOnce) {
  std::set<std::string> seen;
  // insert reports false for a key already seen. The writer would skip a repeated key as existing,
  // so its second value would never reach the store.
  for (const auto& entry : session::first_run_defaults()) EXPECT_TRUE(seen.insert(entry.key).second) << entry.key;
}

TEST(FirstRunDefaults, FollowTheChoicesOfThePreloadingScene) {
  struct Case {
    FirstRunChoices choices;
    int coins;
    int rate_us;
  };
  const std::vector<Case> cases = {
    {{10, false}, 10, -1},
    {{999999, false}, 999999, -1},
    {{20, true}, 20, 1},
  };
  for (const Case& c : cases) {
    // Existing values win, so with one shared store the second case would still read 10 coins.
    SettingsStore store;
    session::write_first_run_defaults(store, c.choices);
    EXPECT_EQ(store.get_int("total_coins"), c.coins);
    EXPECT_EQ(store.get_int("yes_no_rate_us"), c.rate_us);
  }
}

TEST(FirstRunDefaults, LeaveExistingValuesUntouched) {
  SettingsStore store;
  store.set_int("total_coins", 500);
  store.set_int("tut", 100);
  store.set_float("sen_value", 0.9f);
  store.set_string("which_country", "Chile");
  store.set_int("level_no_3_fail_count", 4);
  // A key already written with another kind is left as it is, too.
  store.set_string("consent", "granted");

  const int written = session::write_first_run_defaults(store);
  // Six of the table's keys were set above, the one of another kind included, so six fewer are
  // written. The fail count was set under its literal name, which also ties down how the table
  // spells that key.
  EXPECT_EQ(written, static_cast<int>(session::first_run_defaults().size()) - 6);
  EXPECT_EQ(store.get_int("total_coins"), 500);
  EXPECT_EQ(store.get_int("tut"), 100);
  EXPECT_EQ(store.get_float("sen_value"), 0.9f);
  EXPECT_EQ(store.get_string("which_country"), "Chile");
  EXPECT_EQ(store.get_int("level_no_3_fail_count"), 4);
  EXPECT_EQ(store.get_string("consent"), "granted");
  EXPECT_EQ(store.get_int("air_strike_count"), 3) << "missing keys are still written";
}

TEST(FirstRunDefaults, ChangeNothingOnASecondLaunch) {
  std::string pattern = (std::filesystem::temp_directory_path() / "gunsight-session-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string folder = pattern;
  {
    // The inner scope ends this store before the second one opens the same folder, so the later
    // values have to come from disk.
    auto first_launch = SettingsStore::open(folder);
    ASSERT_FALSE(first_launch->file_path().empty());
    session::write_first_run_defaults(*first_launch);
    // The player plays: coins are spent, the tutorial is done, a setting moves.
    first_launch->set_int("total_coins", 3);
    first_launch->set_int("tut", 100);
    first_launch->set_int("air_strike_count", 0);
    first_launch->set_float("music_value", 0.1f);
  }
  auto second_launch = SettingsStore::open(folder);
  // These choices differ from the first launch's, so rewriting the two keys they govern would show
  // as 999999 coins and a rate value of 1.
  EXPECT_EQ(session::write_first_run_defaults(*second_launch, {999999, true}), 0);
  EXPECT_EQ(second_launch->get_int("total_coins"), 3);
  EXPECT_EQ(second_launch->get_int("tut"), 100);
  EXPECT_EQ(second_launch->get_int("air_strike_count", -1), 0);
  EXPECT_EQ(second_launch->get_float("music_value"), 0.1f);
  EXPECT_EQ(second_launch->get_int("yes_no_rate_us"), -1);
  // The store is released before its folder is removed, and the error_code overload keeps a failed
  // removal from throwing.
  second_launch.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

} // namespace
