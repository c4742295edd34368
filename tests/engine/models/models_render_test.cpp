// Models drawn offscreen: the skinned figure of content/models/figure.glb in front of a camera.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "../render/pin_gl_driver.h"
#include "engine/animation/animation.h"
#include "engine/models/models.h"
#include "engine/render/render.h"
#include "engine/window/window.h"

namespace engine {
namespace {

// The camera four metres to the figure's right at hip height, over the plain background (bluer
// than red); the figure's colours are all redder than blue.
constexpr const char* SCENE = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [4, 1, 0], "rotation": [0, -90, 0],
   "components": [{"type": "Camera", "field_of_view": 60, "far_clip": 100}]},
  {"name": "settings", "components": [{"type": "RenderSettings", "fog": false}]},
  {"name": "sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "color": [1, 1, 1], "intensity": 0.8}]},
  {"name": "figure", "components": [{"type": "Model", "model": "figure.glb"}]}
]})";

class ModelDrawing : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    register_render_types();
    register_animation_types();
    register_model_types();
    window = Window::open("models test", 640, 360).release();
    ASSERT_NE(window, nullptr);
    testing::pin_gl_driver();
  }
  static void TearDownTestSuite() {
    delete window;
    window = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(renderer.open(*window));
    world.add_system(renderer);
    ASSERT_TRUE(world.load_scene_text("test", SCENE));
  }
  // Pixels of the figure in rows [top, bottom) counted from the top.
  int figure_pixels(int top, int bottom) {
    Picture p = renderer.read_frame();
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < p.width; ++x) {
        const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
        if (px[0] > px[2] + 5) ++n;
      }
    return n;
  }
  static Window* window;
  World world{1, GUNSIGHT_TEST_DIR "/content"};
  Renderer renderer;
};
Window* ModelDrawing::window = nullptr;

TEST_F(ModelDrawing, ASkinnedFigureStandsAndFallsWithItsBones) {
  world.step(1.0f / 60);
  // Rows 0..170 show what is higher than 1.1 m: the figure's chest, arms and head.
  int standing_high = figure_pixels(0, 170);
  int standing_all = figure_pixels(0, 360);
  EXPECT_GT(standing_high, 800);
  EXPECT_GT(renderer.stats().draw_calls, 0);

  GameObject* figure = world.find("figure");
  ASSERT_NE(figure, nullptr);
  auto* player = figure->get_component<ClipPlayer>();
  player->set_loop("death", false);
  ASSERT_TRUE(player->play("death"));
  for (int i = 0; i < 90; ++i) world.step(1.0f / 60);
  // Fallen, nothing of it is left above the hips, though it still shows below.
  EXPECT_LT(figure_pixels(0, 170), standing_high / 10);
  EXPECT_GT(figure_pixels(0, 360), standing_all / 4);
}

TEST_F(ModelDrawing, ManyCopiesOfAModelShareTheirDrawCalls) {
  world.step(1.0f / 60);
  int one = renderer.stats().draw_calls;
  GameObject* figure = world.find("figure");
  for (int i = 1; i <= 20; ++i) world.instantiate(*figure, {-3.0f * (i / 5), 0, static_cast<float>(i % 5) - 2}, {}); // all in view
  world.step(1.0f / 60);
  EXPECT_EQ(renderer.stats().draw_calls, one);
  EXPECT_GE(renderer.stats().instances, 21 * 3);
}

} // namespace
} // namespace engine
