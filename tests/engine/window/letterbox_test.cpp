// A window narrower than 4:3 keeps the game in a 4:3 band across its middle: the picture, the
// HUD and the pointer all agree on where that band is.

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/draw_list.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/window/letterbox.h"
#include "engine/window/window.h"
#include "engine/world.h"
#include "../render/pin_gl_driver.h"

namespace engine {
namespace {

TEST(Letterbox, KeepsA43BandAcrossTheMiddleOfNarrowWindowsOnly) {
  struct Case {
    int width, height;
    ViewRect view;
  };
  const Case cases[] = {
      {1280, 720, {0, 0, 1280, 720}},    // wider than 4:3: all of it
      {2400, 1080, {0, 0, 2400, 1080}},  // a tall phone on its side
      {800, 600, {0, 0, 800, 600}},      // exactly 4:3
      {800, 601, {0, 0, 800, 600}},      // a pixel too tall: the odd row stays below
      {600, 800, {0, 175, 600, 450}},    // portrait
      {1000, 1000, {0, 125, 1000, 750}}, // square
      {3, 1000, {0, 499, 3, 2}},
      {0, 720, {0, 0, 0, 720}},          // minimised
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(letterbox(c.width, c.height), c.view);
  }
}

class NarrowWindow : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    register_render_types();
    window = Window::open("narrow", 600, 800).release();
    ASSERT_NE(window, nullptr);
    testing::pin_gl_driver();
  }
  static void TearDownTestSuite() {
    delete window;
    window = nullptr;
  }
  static SDL_Window* sdl_window() {
    for (Uint32 id = 1; id < 64; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
  }
  static Window* window;
};
Window* NarrowWindow::window = nullptr;

TEST_F(NarrowWindow, TheGamesScreenIsTheBandAndItsHudFillsItExactly) {
  EXPECT_EQ(window->view(), (ViewRect{0, 175, 600, 450}));
  World world(1);
  Renderer renderer;
  ASSERT_TRUE(renderer.open(*window));
  world.add_system(renderer);
  world.step(1.0f / 60);
  // A quad over the whole screen the HUD is given: drawn at the band, read back from the band.
  UiDrawList ui;
  UiItem quad;
  quad.min = {0, 0};
  quad.max = {600, 450};
  quad.color = {1, 1, 1, 1};
  ui.items.push_back(quad);
  renderer.draw_ui(ui);
  const Picture frame = renderer.read_frame();
  world.remove_system(renderer);
  ASSERT_EQ(frame.width, 600);
  ASSERT_EQ(frame.height, 450);
  for (int y : {0, 1, 224, 448, 449})
    for (int x : {0, 300, 599}) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      const size_t at = (static_cast<size_t>(y) * 600 + x) * 4;
      EXPECT_EQ(frame.rgba[at], 255);
      EXPECT_EQ(frame.rgba[at + 1], 255);
    }
}

TEST_F(NarrowWindow, AClickIsMeasuredFromTheBandsBottomLeftCorner) {
  SDL_Window* sdl = sdl_window();
  ASSERT_NE(sdl, nullptr);
  Input in;
  SdlInputSource source;
  // 600 x 800 points, the band from y = 175 to 625 from the top: its middle is (300, 400).
  for (auto [x, y, expected] : {std::tuple{300, 400, Vec2{300, 224}}, std::tuple{10, 624, Vec2{10, 0}},
                                std::tuple{599, 175, Vec2{599, 449}}}) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(sdl);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    e.type = SDL_MOUSEBUTTONUP;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    in.begin_frame();
    source.feed(in);
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).position, expected);
    in.begin_frame();
    in.begin_frame();
  }
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST_F(NarrowWindow, FullscreenAndBackReturnsToTheSameWindow) {
  int x0, y0, w0, h0;
  window->window_rect(x0, y0, w0, h0);
  window->set_fullscreen(true);
  EXPECT_TRUE(window->fullscreen());
  window->poll();
  window->set_fullscreen(false);
  window->poll();
  EXPECT_FALSE(window->fullscreen());
  int x1, y1, w1, h1;
  window->window_rect(x1, y1, w1, h1);
  EXPECT_EQ(w1, w0);
  EXPECT_EQ(h1, h0);
  EXPECT_EQ(x1, x0);
  EXPECT_EQ(y1, y0);
  EXPECT_EQ(window->view(), (ViewRect{0, 175, 600, 450}));
}

} // namespace
} // namespace engine
