// The main menu's sounds: its buttons click through the camera, and its sliders set the volume of
// every sound of their kind within a frame.

#include <gtest/gtest.h>

#include "../menus/menu_fixture.h"
#include "engine/audio/audio.h"

namespace audio {
namespace {

// Runs the real main menu with a recorded sound log and reads from it which clicks were heard and
// how loudly.
class MenuSounds : public menus::testing::MenuTest {
protected:
  // Group volumes belong to the process, not to the menu run, so they are put back to full for the
  // tests that follow.
  void TearDown() override {
    MenuTest::TearDown();
    engine::set_group_volume(engine::AudioGroup::Effects, 1);
    engine::set_group_volume(engine::AudioGroup::Music, 1);
  }
  void drag_to_the_left_end(menus::testing::MenuRun& run, const char* slider) {
    engine::GameObject* track = run.object(std::string("menu/setting_menu_panel/card/") + slider + "/track");
    ASSERT_NE(track, nullptr) << slider;
    const engine::Rect r = run.ui.screen_rect(*track);
    // Ends 200 to the left of the track, past its end, so the slider must stop at exactly 0 and
    // the tests can compare with equality.
    run.script.drag(2, r.centre(), {r.min.x - 200, r.centre().y}, 6, run.script.now());
    run.frames(10);
  }
  int clicks() {
    int n = 0;
    for (const engine::PlayedSound& p : engine::played_sounds())
      if (p.clip == "ui_click" && p.source == "Main Camera") n += p.volume > 0;
    return n;
  }
};

TEST_F(MenuSounds, TheButtonsClickAtTheStoredVolumeAndTheSlidersSetEverySoundsVolumeWithinAFrame) {
  // The settings are stored before the menu loads, so the first volumes checked are those a
  // returning player would get. Effects and music get different values, which would expose a
  // mix-up of the two groups.
  store().set_int("language_selected", 1); // no language question first
  store().set_int("yes_no_rate_us", -1);
  store().set_float("sound_value", 0.6f);
  store().set_float("music_value", 0.7f);
  menus::testing::MenuRun run;
  ASSERT_TRUE(run.world.load_scene("main_menu"));
  run.frames(2);
  EXPECT_FLOAT_EQ(engine::group_volume(engine::AudioGroup::Effects), 0.6f);
  EXPECT_FLOAT_EQ(engine::group_volume(engine::AudioGroup::Music), 0.7f);
  // Drops what the menu played while loading, leaving the click of the tap as the one to count.
  engine::clear_played_sounds();
  ASSERT_TRUE(run.tap("menu/main_menu_panel/settings_button"));
  EXPECT_EQ(clicks(), 1);
  EXPECT_NEAR(engine::played_sounds().back().volume, 0.6f, 1e-4);

  drag_to_the_left_end(run, "music");
  EXPECT_EQ(engine::group_volume(engine::AudioGroup::Music), 0);
  EXPECT_EQ(player::GameManager1::music_volume, 0);
  drag_to_the_left_end(run, "sound");
  EXPECT_EQ(engine::group_volume(engine::AudioGroup::Effects), 0);
  EXPECT_EQ(player::GameManager1::sound_volume, 0);
  engine::clear_played_sounds();
  // The button must still work with the sound off, so the tap itself is asserted before its
  // silence is.
  ASSERT_TRUE(run.tap("menu/setting_menu_panel/back_button"));
  EXPECT_EQ(clicks(), 0) << "the sound is off";
}

} // namespace
} // namespace audio
