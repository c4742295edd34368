/*
 * Checks how a measured time in milliseconds becomes a quality level, how that level is stored and
 * reused, and what each level draws. The measurement is passed in as a function, so the tests
 * choose its result and can count its calls.
 */
#include "app/quality.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/storage/settings_store.h"
#include "session/stored_keys.h"

namespace app {
namespace {

namespace keys = session::stored_keys;

TEST(Quality, TheFirstRunMeasuresTheMachineOnceAndStoresTheLevelItChose) {
  const std::string folder = ::testing::TempDir() + "quality_first_run/";
  // A level left in the folder by an earlier run would be read back, and nothing would be
  // measured.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  int measured = 0;
  {
    auto store = engine::SettingsStore::open(folder);
    EXPECT_EQ(stored_quality(*store, [&] { ++measured; return 9.0; }), quality_for(9.0));
  }
  // The next run reads the level from the store file again, and measures nothing.
  auto store = engine::SettingsStore::open(folder);
  EXPECT_EQ(store->get_int(keys::QUALITY, -1), quality_for(9.0));
  EXPECT_EQ(stored_quality(*store, [&] { ++measured; return 1.0; }), quality_for(9.0));
  EXPECT_EQ(measured, 1);
}

TEST(Quality, ALevelChosenInTheSettingsIsKeptOverTheMeasurement) {
  auto store = engine::SettingsStore::open("");
  store->set_int(keys::QUALITY, 0);
  // A stored 0 must count as a choice: measuring 1 ms would give at least level 2, as 2 ms does.
  EXPECT_EQ(stored_quality(*store, [] { return 1.0; }), 0);
}

TEST(Quality, FasterMachinesGetHigherLevelsAndAFailedMeasurementTheMiddle) {
  EXPECT_EQ(quality_for(2), 2);
  EXPECT_EQ(quality_for(40), 0);
  EXPECT_EQ(quality_for(-1), 1);
  // Starts at 0 because a negative time means a failed measurement, which gets level 1.
  for (double ms = 0; ms < 60; ms += 0.5) EXPECT_GE(quality_for(ms), quality_for(ms + 0.5)) << ms;
}

TEST(Quality, HigherLevelsDrawMoreAndOutOfRangeLevelsAreTheNearest) {
  for (int level = 1; level < keys::QUALITY_LEVELS; ++level) {
    SCOPED_TRACE(level);
    const QualityLook lower = quality_look(level - 1), higher = quality_look(level);
    EXPECT_GE(higher.ceiling, lower.ceiling);
    EXPECT_GE(higher.shadows, lower.shadows);
    EXPECT_GE(higher.floor, 0.25f);
    EXPECT_LE(higher.floor, higher.ceiling);
  }
  EXPECT_FLOAT_EQ(quality_look(-3).ceiling, quality_look(0).ceiling);
  EXPECT_FLOAT_EQ(quality_look(9).ceiling, quality_look(keys::QUALITY_LEVELS - 1).ceiling);
}

} // namespace
} // namespace app
