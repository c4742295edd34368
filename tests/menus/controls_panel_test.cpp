// The settings' controls panel on the real "main_menu" scene, played through taps and keys.

#include <gtest/gtest.h>

#include "common/game_controls.h"
#include "engine/input/controls.h"
#include "menu_fixture.h"
#include "session/stored_keys.h"

namespace menus::testing {
namespace {

namespace keys = session::stored_keys;
namespace controls = common::controls;

constexpr const char* PANEL = "menu/controls_panel";
constexpr const char* CARD = "menu/controls_panel/card/";

class ControlsPanel : public MenuTest {
protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The actions are declared against this test's own store, so a key chosen in the panel is
    // written where store() reads it back.
    controls::declare_game_controls(engine::controls(), store());
  }
  void TearDown() override {
    // engine::controls() is shared beyond one test, so the actions are declared again on a
    // separate store before the base fixture is torn down.
    controls::declare_game_controls(engine::controls(), *engine::SettingsStore::open(""));
    MenuTest::TearDown();
  }
  // Language 1 is stored before the scene loads because the tests compare English captions. A
  // failed ASSERT here ends only this helper, not the test that called it.
  void open_panel(MenuRun& run) {
    store().set_int(keys::LANGUAGE_SELECTED, 1);
    ASSERT_TRUE(run.world.load_scene("main_menu"));
    run.frames(3);
    ASSERT_TRUE(run.tap("menu/main_menu_panel/settings_button"));
    ASSERT_TRUE(run.tap("menu/setting_menu_panel/card/controls_button"));
    ASSERT_TRUE(run.shown(PANEL));
  }
  // For "medic" this gives "menu/controls_panel/card/rows/medic/key/label", so each row object
  // must bear its action's name.
  static std::string key_label(const char* action) { return std::string(CARD) + "rows/" + action + "/key/label"; }
};

TEST_F(ControlsPanel, ListsEveryActionWithItsKey) {
  MenuRun run;
  open_panel(run);
  for (const controls::GameAction& a : controls::ACTIONS) {
    SCOPED_TRACE(std::string(a.name));
    const std::string row = std::string(CARD) + "rows/" + std::string(a.name);
    EXPECT_EQ(run.text_of(row + "/label"), a.label);
    EXPECT_EQ(run.text_of(row + "/key/label"), controls::hint_of(engine::controls(), engine::InputDevice::KeyboardAndMouse, a.name));
  }
  // The loop compares the label with hint_of, which would also agree if both were wrong; this pins
  // one key literally.
  EXPECT_EQ(run.text_of(key_label("medic")), "[H]");
  // The rows sit one under the other, none covering the next.
  const engine::Rect fire = run.ui.screen_rect(*run.object(std::string(CARD) + "rows/fire"));
  const engine::Rect zoom = run.ui.screen_rect(*run.object(std::string(CARD) + "rows/zoom"));
  // y grows upwards: the zoom row lies below fire, so its top edge may at most touch fire's bottom
  // edge.
  EXPECT_LE(zoom.max.y, fire.min.y);
}

TEST_F(ControlsPanel, AKeyChosenForAnActionIsUsedAndStoredAndTheOneItDisplacedMoves) {
  MenuRun run;
  open_panel(run);
  ASSERT_TRUE(run.tap(key_label("medic").c_str()));
  EXPECT_EQ(run.text_of(key_label("medic")), "press a key");
  // Medic starts on H and reload on R, so taking R for medic hands H to reload, and no key is left
  // serving both.
  run.press("r"); // reload's key
  EXPECT_EQ(engine::controls().key_of(controls::MEDIC), "r");
  EXPECT_EQ(engine::controls().key_of(controls::RELOAD), "h");
  EXPECT_EQ(store().get_string(controls::stored_key(controls::MEDIC)), "r");
  EXPECT_EQ(store().get_string(controls::stored_key(controls::RELOAD)), "h");
  EXPECT_EQ(run.text_of(key_label("medic")), "[R]");
  EXPECT_EQ(run.text_of(key_label("reload")), "[H]");
}

TEST_F(ControlsPanel, EscapeCancelsAChoiceFirstAndClosesThePanelAfter) {
  MenuRun run;
  open_panel(run);
  ASSERT_TRUE(run.tap(key_label("fire").c_str()));
  // While a choice is pending, the first escape ends only that choice, and fire keeps Space.
  run.press("escape");
  EXPECT_TRUE(run.shown(PANEL));
  EXPECT_EQ(engine::controls().key_of(controls::FIRE), "space");
  EXPECT_EQ(run.text_of(key_label("fire")), "[Space]");
  run.press("escape");
  EXPECT_FALSE(run.shown(PANEL));
  EXPECT_TRUE(run.shown("menu/setting_menu_panel"));
}

TEST_F(ControlsPanel, TheTogglesStoreTheLookTheSyncAndTheCap) {
  MenuRun run;
  open_panel(run);
  EXPECT_EQ(run.text_of(std::string(CARD) + "vsync_button/label"), "VSYNC: ON");
  ASSERT_TRUE(run.tap((std::string(CARD) + "vsync_button").c_str()));
  // The fallback is 1, so reading 0 proves that the tap wrote the value.
  EXPECT_EQ(store().get_int(keys::VSYNC, 1), 0);
  EXPECT_EQ(run.text_of(std::string(CARD) + "vsync_button/label"), "VSYNC: OFF");
  ASSERT_TRUE(run.tap((std::string(CARD) + "invert_button").c_str()));
  EXPECT_EQ(store().get_int(keys::INVERT_LOOK), 1);
  EXPECT_EQ(run.text_of(std::string(CARD) + "invert_button/label"), "INVERT LOOK: ON");
  // Six taps over five values: the last one wraps from 0 back to 30.
  const int caps[] = {30, 60, 120, 144, 0, 30};
  for (int cap : caps) {
    ASSERT_TRUE(run.tap((std::string(CARD) + "frame_cap_button").c_str()));
    EXPECT_EQ(store().get_int(keys::FRAME_CAP), cap);
  }
  EXPECT_EQ(run.text_of(std::string(CARD) + "frame_cap_button/label"), "FPS CAP: 30");
}

} // namespace
} // namespace menus::testing
