/*
 * Checks the default key and controller bindings, how a rebinding is stored and read back, and the
 * hint text for an action. Each test opens a settings store and hands it to declare_game_controls
 * with a Controls before it asks for keys or hints. The rebinding test opens one folder twice, so
 * the second store can know the change only from what the first left on disk.
 */
#include "common/game_controls.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace common::controls {
namespace {

// The process id keeps two simultaneous runs apart, and removing the folder first stops settings
// left by an earlier run from standing in for the defaults.
std::string fresh_folder(const std::string& name) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / (name + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

TEST(GameControls, AFreshInstallHasTheKeysTheReadmeListsAndAControllerForEach) {
  auto settings = engine::SettingsStore::open(fresh_folder("controls_fresh"));
  engine::Controls c;
  declare_game_controls(c, *settings);
  EXPECT_EQ(c.key_of(FIRE), "space");
  EXPECT_EQ(c.key_of(MEDIC), "h");
  EXPECT_EQ(c.key_of(PAUSE), "escape");
  EXPECT_EQ(c.key_of(FULLSCREEN), "f11");
  // Every action of the match has a controller button too; the window's keys have none.
  for (const GameAction& a : ACTIONS) {
    SCOPED_TRACE(std::string(a.name));
    const bool window_key = a.name == FULLSCREEN || a.name == FPS_OVERLAY || a.name == SCREENSHOT;
    EXPECT_EQ(hint_of(c, engine::InputDevice::Controller, a.name).empty(), window_key);
    EXPECT_FALSE(hint_of(c, engine::InputDevice::KeyboardAndMouse, a.name).empty());
  }
}

TEST(GameControls, ARebindingSurvivesTheNextStartWithTheKeyItTookFromAnother) {
  const std::string folder = fresh_folder("controls_rebound");
  {
    // The inner scope destroys the first store and Controls before the folder is opened again.
    auto settings = engine::SettingsStore::open(folder);
    engine::Controls c;
    declare_game_controls(c, *settings);
    ASSERT_TRUE(rebind_and_store(c, *settings, MEDIC, "r")); // reload's key
    EXPECT_FALSE(rebind_and_store(c, *settings, "no_such_action", "k"));
  }
  auto settings = engine::SettingsStore::open(folder);
  engine::Controls c;
  declare_game_controls(c, *settings);
  EXPECT_EQ(c.key_of(MEDIC), "r");
  // MEDIC began on h and RELOAD on r, so the rebinding swaps them and neither action ends up
  // without a key.
  EXPECT_EQ(c.key_of(RELOAD), "h");
  EXPECT_EQ(settings->get_string(stored_key(MEDIC)), "r");
}

TEST(GameControls, TheButtonsHintShowsTheKeyOrTheControllersButton) {
  engine::Controls c;
  auto settings = engine::SettingsStore::open("");
  declare_game_controls(c, *settings);
  const auto keys = engine::InputDevice::KeyboardAndMouse, pad = engine::InputDevice::Controller;
  EXPECT_EQ(hint_of(c, keys, MEDIC), "[H]");
  EXPECT_EQ(hint_of(c, keys, PAUSE), "[Esc]");
  EXPECT_EQ(hint_of(c, keys, FIRE), "[Space]");
  EXPECT_EQ(hint_of(c, pad, MEDIC), "(A)");
  EXPECT_EQ(hint_of(c, pad, FIRE), "(RT)");
  EXPECT_EQ(hint_of(c, keys, "no_such_action"), "");
  c.rebind_key(MEDIC, "k");
  EXPECT_EQ(hint_of(c, keys, MEDIC), "[K]");
}

} // namespace
} // namespace common::controls
