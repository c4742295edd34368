// The kill camera as the player sees it: in the match scene, drawn offscreen, the golden bullet's
// camera takes over the view mid-flight and the bullet glows in front of it. The picture is kept
// (docs/golden_bullet.png in the README is one of them).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "../engine/render/pin_gl_driver.h"
#include "common/names.h"
#include "engine/log.h"
#include "engine/picture.h"
#include "engine/render/render.h"
#include "engine/window/window.h"
#include "gun_fixture.h"
#include "player/golden_effect_controller.h"
#include "session/game_starter.h"

namespace player::testing {
namespace {

// Counts the golden pixels in a square of side 2 * half about (cx, cy). The far edges are left out
// and nothing is clamped, so the caller must keep the square inside the picture.
int golden_pixels(const engine::Picture& p, int cx, int cy, int half) {
  int n = 0;
  for (int y = cy - half; y < cy + half; ++y)
    for (int x = cx - half; x < cx + half; ++x) {
      const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      // Strong red, fair green and clearly less blue: (230, 170, 60) counts, while white fails on
      // its blue. With blue at 139 the red must exceed 219.
      if (px[0] > 200 && px[1] > 130 && px[2] < 140 && px[0] > px[2] + 80) n += 1;
    }
  return n;
}

TEST(KillCameraView, MidFlightTheKillCameraShowsTheGoldenBulletInTheMiddleOfTheScreen) {
  reset_gun_session();
  // The final 0 keeps a video driver already set in the environment. This has to come before the
  // window is opened.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  register_rig_types();
  auto window = engine::Window::open("kill camera", 1280, 720);
  ASSERT_NE(window, nullptr);
  engine::testing::pin_gl_driver();
  engine::World world(5);
  engine::PhysicsWorld physics(world);
  engine::UiSystem ui;
  world.add_system(ui);
  engine::Renderer renderer;
  ASSERT_TRUE(renderer.open(*window));
  world.add_system(renderer);
  session::GameManager::level_no = 2;
  ASSERT_TRUE(world.load_scene("assult_scene"));
  world.step(FRAME);
  world.step(FRAME);
  world.find("game_starter")->get_component<session::game_starter>()->start_the_game();
  for (int i = 0; i < 60; ++i) world.step(FRAME);

  // One soldier left, on the sight's line 45 units out.
  std::vector<engine::GameObject*> soldiers = world.find_all_with_tag(common::tags::ENEMY_SOLDIER);
  ASSERT_FALSE(soldiers.empty());
  // Only the first soldier stays active, so the shot below is aimed at the last one, which the
  // golden bullet check after it depends on.
  for (size_t i = 1; i < soldiers.size(); ++i) soldiers[i]->set_active(false);
  engine::Camera* eye = engine::Camera::main(world);
  ASSERT_NE(eye, nullptr);
  engine::Vec3 ahead = eye->transform().forward();
  ahead.y = 0;
  // Walks 45 units along the level heading, then shifts by the view's slope: with forward.y at
  // -0.1 the place drops 4.5. The 1.2 taken off puts the line of sight that far above the
  // soldier's origin.
  soldiers[0]->transform().set_position(eye->transform().position() + ahead.normalized() * 45 - engine::Vec3{0, 1.2f, 0} +
                                        engine::Vec3{0, eye->transform().forward().y * 45, 0});
  for (int i = 0; i < 3; ++i) world.step(FRAME);
  world.find("Player")->get_component<GunHanddle>()->Shoot();
  ASSERT_TRUE(common::match_state::is_golden_bullet);

  golden_effect_controller* bullet = nullptr;
  // Stops at the first frame with speed_lerper at 0.8 or more, or when no controller is found. The
  // 600 frames bound a flight that never gets there.
  for (int i = 0; i < 600; ++i) {
    world.step(FRAME);
    renderer.draw_ui(ui.draw_list());
    auto found = world.find_objects_of_type<golden_effect_controller>();
    if (found.empty()) break;
    bullet = found[0];
    if (bullet->speed_lerper >= 0.8f) break;
  }
  ASSERT_NE(bullet, nullptr);
  ASSERT_GE(bullet->speed_lerper, 0.55f) << "the flight ended before its middle";
  // The process id keeps test runs going on at the same time from writing over each other's
  // picture.
  const std::string path = ::testing::TempDir() + "golden_bullet_" + std::to_string(::getpid()) + ".png";
  ASSERT_TRUE(renderer.save_screenshot(path));
  const engine::Picture picture = renderer.read_frame();
  ASSERT_FALSE(picture.empty());
  EXPECT_GT(golden_pixels(picture, 640, 360, 160), 20) << "no golden bullet near the middle of " << path;
  // The renderer is declared after the world and so is destroyed before it; it is taken out while
  // both still exist.
  world.remove_system(renderer);
}

} // namespace
} // namespace player::testing
