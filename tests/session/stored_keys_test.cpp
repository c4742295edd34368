/*
 * Pins the exact text of the stored key names, since a changed name would no longer match values
 * already saved.
 */
#include "session/stored_keys.h"

#include <gtest/gtest.h>

namespace {

using namespace session::stored_keys;

TEST(StoredKeys, FormRunTimeKeysByPlainConcatenationWithoutLeadingZeros) {
  const std::vector<std::pair<std::string, std::string>> cases = {
    {level_fail_count(4), "level_no_4_fail_count"},
    {level_fail_count(1), "level_no_1_fail_count"},
    {weapons_unlocked(2), "weapons_unlocked_2"},
    {weapons_unlocked(12), "weapons_unlocked_12"},
    {weapon_damage(3), "weapon_3_damage"},
    {weapon_damage(7), "weapon_7_damage"},
    {weapon_clipsize(10), "weapon_10_clipsize"},
    {weapon_stability(5), "weapon_5_stability"},
    {weapon_stat(1, "clipsize"), "weapon_1_clipsize"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every key that differs.
  for (const auto& [formed, expected] : cases) EXPECT_EQ(formed, expected);
}

} // namespace
