// The automatic player on the real match scene, through the player's inputs alone: a soldier past
// the look's limits is given up once the view stops following the finger, and the player turns to
// the one it can reach.

#include <gtest/gtest.h>

#include <cmath>

#include "app/bot.h"
#include "app/game.h"
#include "app/match_report.h"
#include "common/names.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "session/GameManager.h"
#include "session/enemy_spawner.h"

namespace app {
namespace {

constexpr float FRAME = 1.0f / 60;
constexpr float DEG = 3.14159265f / 180;

/// A point on the ground seen from `eye` at `yaw` degrees right of `forward` and `pitch` degrees
/// below the horizon, with a standing soldier's chest there.
engine::Vec3 spot_below(engine::Vec3 eye, engine::Vec3 forward, float ground, float yaw, float pitch) {
  const float drop = eye.y - (ground + 1.2f);
  const float along = drop / std::tan(pitch * DEG);
  const engine::Vec3 ahead = engine::Vec3{forward.x, 0, forward.z}.normalized();
  const engine::Vec3 right{ahead.z, 0, -ahead.x};
  const engine::Vec3 flat = ahead * std::cos(yaw * DEG) + right * std::sin(yaw * DEG);
  return {eye.x + flat.x * along, ground, eye.z + flat.z * along};
}

TEST(Bot, GivesUpASoldierPastTheLooksLimitsAndShootsOneItCanReach) {
  // The hover level looks 30 degrees down at most. One soldier stands 36 degrees below the view,
  // nearer to it than the other, which stands within reach 40 degrees to the side.
  register_all_types();
  engine::install_settings(std::make_unique<engine::SettingsStore>());
  session::GameManager::level_no = 3;
  engine::World world{5};
  engine::PhysicsWorld physics(world);
  engine::UiSystem ui;
  world.add_system(ui);
  engine::Input input;
  engine::ScriptedInput script;
  engine::InputSystem system(world, script, input);
  ASSERT_TRUE(world.load_scene("assult_scene"));
  world.step(FRAME);
  world.step(FRAME);
  ASSERT_TRUE(press_start(world));
  world.step(FRAME);

  // Only the two soldiers of the test stand, and no wave comes while they do.
  const std::vector<engine::GameObject*> placed = world.find_all_with_tag(common::tags::ENEMY_SOLDIER);
  ASSERT_FALSE(placed.empty());
  const float ground = placed.front()->transform().position().y;
  engine::Camera* eye = engine::Camera::main(world);
  ASSERT_NE(eye, nullptr);
  const engine::Vec3 from = eye->transform().position();
  const engine::Vec3 forward = eye->transform().forward();
  auto stand = [&](float yaw, float pitch) {
    return world.instantiate(world.load_template("enemy_soldier"), spot_below(from, forward, ground, yaw, pitch),
                             engine::Quat::identity());
  };
  engine::ObjectRef out_of_reach = stand(0, 36);
  engine::ObjectRef in_reach = stand(40, 20);
  for (engine::GameObject* soldier : placed) soldier->send_message(common::messages::DAMAGE_IS, 10000.0f);
  world.step(FRAME);
  ASSERT_EQ(world.count_with_tag(common::tags::ENEMY_SOLDIER), 2u);

  Bot bot(0.5f, 5);
  for (int frame = 0; frame < 60 * 40 && in_reach->compare_tag(common::tags::ENEMY_SOLDIER); ++frame) {
    bot.after_frame(world, script);
    world.step(FRAME);
  }
  EXPECT_TRUE(in_reach->compare_tag(common::tags::DEAD_SOLDIER));
  EXPECT_TRUE(out_of_reach->compare_tag(common::tags::ENEMY_SOLDIER));
}

} // namespace
} // namespace app
