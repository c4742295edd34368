// How aiming feels to a hand on the real match: how fast the view follows a drag, how steady the
// sight holds, how the zoom dial and the wheel answer, and that no press of a key is lost. Each is
// played through the program's own controls, at 30, 60 and 200 frames a second where time matters.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "played_match.h"
#include "engine/camera/camera.h"

namespace app {
namespace {

const float RATES[] = {30, 60, 200};

float degrees_between(engine::Vec3 a, engine::Vec3 b) {
  return std::acos(engine::clamp(engine::dot(a.normalized(), b.normalized()), -1, 1)) / engine::DEG_TO_RAD;
}

TEST_F(MatchControls, AQuickDragHasTurnedTheViewWithinATenthOfASecondOfTheRelease) {
  for (float fps : RATES) {
    SCOPED_TRACE(fps);
    SetUp();
    Match m(1, fps);
    m.press_start();
    const float start = m.heading();
    const int frames = std::max(1, m.frames_in(0.1f));
    m.script.drag(1, {400, 360}, {700, 360}, frames, m.script.now());
    m.step(frames + 1); // down, moved, lifted
    const float at_release = m.heading() - start;
    m.step_for(0.1f);
    const float soon_after = m.heading() - start;
    m.step_for(2);
    const float settled = m.heading() - start;
    std::printf("at %.0f frames a second: %.1f degrees at the release, %.1f a tenth of a second later, %.1f in all\n", fps,
                at_release, soon_after, settled);
    EXPECT_NEAR(settled, 300 * m.field_of_view() / 600, 0.5f);
    EXPECT_GE(soon_after, 0.9f * settled);
  }
}

TEST_F(MatchControls, AZoomedSightSwaysOnlyALittleWithoutAHandOnEveryCarrier) {
  for (int level : {1, 2, 3}) {
    for (float fps : RATES) {
      SCOPED_TRACE(testing::Message() << "level " << level << " at " << fps);
      SetUp();
      Match m(level, fps);
      m.press_start();
      zoom_in(m);
      radial_to_the_end(m);
      m.step_for(0.5f);
      const engine::Transform& eye = m.object("Player/view/look/Main Camera").transform();
      const engine::Vec3 first = eye.forward();
      float widest = 0;
      for (int i = 0, n = m.frames_in(2); i < n; ++i) {
        m.step(1);
        widest = std::max(widest, degrees_between(first, eye.forward()));
      }
      // A soldier 100 m off stands half a metre wide: about 0.3 degrees.
      EXPECT_LT(widest, 0.25f);
      EXPECT_GT(widest, 0.01f) << "a held sight still sways a little";
    }
  }
}

} // namespace
} // namespace app

namespace app {
namespace {

// --- the zoom ----------------------------------------------------------------------------------

TEST_F(MatchControls, TheCarriersDoorFrameOrBowIsNeverInTheSightWhereverItLooks) {
  const std::string DOOR = "Player/view/look/Main Camera/door_frame", BOW = "Player/view/boat_bow";
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    SetUp();
    Match m(level);
    m.press_start();
    const std::string own = level == 2 ? BOW : DOOR;
    ASSERT_TRUE(m.shown(own));
    zoom_in(m);
    ASSERT_TRUE(m.shown(CONTROLS + "zoom_panel/sight"));
    EXPECT_FALSE(m.shown(own)) << "at the first step";
    radial_to_the_end(m);
    m.drag({640, 600}, {640, 100}, 0.3f); // down at the carrier's own side
    EXPECT_FALSE(m.shown(own)) << "at the narrowest, looking down";
    m.tap(CONTROLS + "zoom_panel/zoom_out_button");
    m.step_for(0.5f);
    EXPECT_FALSE(m.shown(CONTROLS + "zoom_panel/sight"));
    EXPECT_TRUE(m.shown(own)) << "back with the open view";
  }
}

} // namespace
} // namespace app
