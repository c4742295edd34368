/*
 * Checks the frame cap's wait and the overlay's averaged rate, text and place on screen, with
 * made-up times in seconds handed in rather than read from a clock.
 */
#include "app/frame_pacing.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(FrameCap, WaitsOutTheRestOfTheFramesShareOfASecondOnly) {
  struct Case {
    double start, now;
    int cap;
    double wait;
  };
  const Case cases[] = {
      {10.0, 10.004, 60, 1.0 / 60 - 0.004}, // a quick frame waits for the rest of its 16.7 ms
      {10.0, 10.020, 60, 0},                // a slow one does not wait
      {10.0, 10.001, 0, 0},                 // no cap
      {10.0, 10.001, -5, 0},                // nonsense in the store is no cap
      {10.0, 10.0, 200, 0.005},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cap) + " at " + std::to_string(c.now - c.start));
    EXPECT_NEAR(frame_cap_wait(c.start, c.now, c.cap), c.wait, 1e-9);
  }
}

TEST(FpsOverlay, ShowsTheFrameRateTheLoopRunsAt) {
  for (int rate : {30, 60, 200}) {
    SCOPED_TRACE(rate);
    FpsOverlay overlay;
    // Three seconds of frames at each rate, 90 at 30 fps and 600 at 200, fill the overlay's half
    // second several times over.
    for (int i = 0; i < 3 * rate; ++i) overlay.frame(1.0 / rate);
    EXPECT_NEAR(overlay.fps(), rate, 0.01);
    EXPECT_NEAR(overlay.frame_ms(), 1000.0 / rate, 0.01);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%d fps  %.1f ms", rate, 1000.0 / rate);
    EXPECT_EQ(overlay.text(), expected);
  }
}

TEST(FpsOverlay, AHitchShowsAtOnceAndIsForgottenAfterHalfASecond) {
  FpsOverlay overlay;
  for (int i = 0; i < 60; ++i) overlay.frame(1.0 / 60);
  overlay.frame(0.4);
  // The 0.4 s frame leaves room for about six quick ones in the half second: some 7 frames in 0.5
  // s, near 14 fps.
  EXPECT_LT(overlay.fps(), 20);
  // 31 frames last about 0.517 s, just past the half second, so the hitch has dropped out.
  for (int i = 0; i < 31; ++i) overlay.frame(1.0 / 60);
  EXPECT_NEAR(overlay.fps(), 60, 0.01);
  // A frame longer than the whole window is still one frame, not none.
  overlay.frame(2.0);
  EXPECT_NEAR(overlay.fps(), 0.5, 1e-9);
}

TEST(FpsOverlay, DrawsInTheTopLeftCornerOnlyWhileShown) {
  FpsOverlay overlay;
  overlay.frame(1.0 / 60);
  engine::UiDrawList list;
  overlay.draw(list, {1280, 720});
  EXPECT_TRUE(list.items.empty());
  overlay.toggle();
  overlay.draw(list, {1280, 720});
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.items[1].text, "60 fps  16.7 ms");
  // The y axis grows upwards, so the top-left quarter has x under 640 and y over 360.
  for (const engine::UiItem& item : list.items) {
    EXPECT_GE(item.min.x, 0);
    EXPECT_LT(item.max.x, 640);
    EXPECT_GT(item.min.y, 360);
    EXPECT_LE(item.max.y, 720);
  }
  overlay.toggle();
  // Drops the two items drawn while shown, so whatever the list holds next came from the hidden
  // overlay.
  list.clear();
  overlay.draw(list, {1280, 720});
  EXPECT_TRUE(list.items.empty());
}

} // namespace
} // namespace app
