// The settings' quality row on the real "main_menu" scene, played through taps.

#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "session/stored_keys.h"

namespace menus::testing {
namespace {

namespace keys = session::stored_keys;

// Opens the settings panel through open_settings and reads the quality row as label text and as
// the stored QUALITY integer, where 0, 1 and 2 show as LOW, MEDIUM and HIGH. A stored level is
// written before the panel opens. The layout test compares screen rectangles instead.
constexpr const char* LEVEL = "menu/setting_menu_panel/card/quality/level";

class QualityRow : public MenuTest {
protected:
  void open_settings(MenuRun& run) {
    store().set_int(keys::LANGUAGE_SELECTED, 1);
    ASSERT_TRUE(run.world.load_scene("main_menu"));
    run.frames(3);
    ASSERT_TRUE(run.tap("menu/main_menu_panel/settings_button"));
    ASSERT_TRUE(run.shown("menu/setting_menu_panel"));
  }
};

TEST_F(QualityRow, ShowsTheStoredLevelAndStepsThroughTheLevelsStoringEach) {
  store().set_int(keys::QUALITY, 1);
  MenuRun run;
  open_settings(run);
  EXPECT_EQ(run.text_of(std::string(LEVEL) + "/label"), "MEDIUM");
  const struct {
    int stored;
    // Starting from 1, three taps go up to 2, wrap to 0 and come back to 1, so each level is
    // reached once by a tap.
    const char* shown;
  } steps[] = {{2, "HIGH"}, {0, "LOW"}, {1, "MEDIUM"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.shown);
    ASSERT_TRUE(run.tap(LEVEL));
    // The default of -1 keeps a missing key from passing as the stored level 0.
    EXPECT_EQ(store().get_int(keys::QUALITY, -1), step.stored);
    EXPECT_EQ(run.text_of(std::string(LEVEL) + "/label"), step.shown);
  }
}

TEST_F(QualityRow, BeforeTheMachineIsMeasuredShowsTheHighestLevel) {
  MenuRun run;
  open_settings(run);
  EXPECT_EQ(run.text_of(std::string(LEVEL) + "/label"), "HIGH");
  // Showing a level must not store it: the key stays absent until something sets it.
  EXPECT_FALSE(store().has_key(keys::QUALITY));
}

TEST_F(QualityRow, SitsBetweenTheSlidersAndTheButtonsCoveringNeither) {
  MenuRun run;
  open_settings(run);
  const engine::Rect row = run.ui.screen_rect(*run.object("menu/setting_menu_panel/card/quality"));
  const engine::Rect slider = run.ui.screen_rect(*run.object("menu/setting_menu_panel/card/sensitivity"));
  const engine::Rect buttons = run.ui.screen_rect(*run.object("menu/setting_menu_panel/card/controls_button"));
  // Screen y rises upwards.
  EXPECT_GE(slider.min.y, row.max.y);
  EXPECT_GE(row.min.y, buttons.max.y);
}

} // namespace
} // namespace menus::testing
