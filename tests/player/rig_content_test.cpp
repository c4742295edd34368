// The player's rig as the match scene builds it: the four weapons with the launcher first, the
// chosen weapon shown, and the scripted aiming plan firing at the level's soldiers.

#include <gtest/gtest.h>

#include "engine/log.h"
#include "gun_fixture.h"
#include "aiming_plan.h"
#include "session/game_starter.h"

namespace player::testing {
namespace {

class RigContent : public ::testing::Test {
protected:
  void SetUp() override {
    reset_gun_session();
    register_rig_types();
  }
};

TEST_F(RigContent, TheMatchSceneArmsTheRigWithTheLauncherFirstAndShowsTheChosenWeapon) {
  engine::LogCapture log;
  engine::World world(5);
  engine::PhysicsWorld physics(world);
  engine::UiSystem ui;
  world.add_system(ui);
  ASSERT_TRUE(world.load_scene("assult_scene"));
  for (int i = 0; i < 4; ++i) world.step(FRAME);
  auto* holder = world.find("Player")->get_component<GunHanddle>();
  ASSERT_EQ(holder->Guns.size(), 4u);
  EXPECT_TRUE(holder->Guns[0]->is_rocket_launcher);
  EXPECT_EQ(holder->GunIndex, 1);
  EXPECT_EQ(holder->CurrentGun->game_object().name(), "bolt_rifle");
  EXPECT_EQ(holder->CurrentGun->player_bullet.name(), "player_bullet");
  for (const engine::LogLine& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST_F(RigContent, TheAimingPlanFiresAtTheLevelAndHitsSomething) {
  engine::World world(5);
  engine::PhysicsWorld physics(world);
  engine::UiSystem ui;
  world.add_system(ui);
  engine::Input input;
  engine::ScriptedInput script;
  engine::InputSystem system(world, script, input);
  ASSERT_TRUE(world.load_scene("assult_scene"));
  world.step(FRAME);
  world.step(FRAME);
  world.find("game_starter")->get_component<session::game_starter>()->start_the_game();
  write_aiming_plan(script, {.start_frame = script.now() + 30, .sweeps = 3, .fire_frames = 120});
  while (!script.finished()) world.step(FRAME);
  EXPECT_GE(Gun::shots_fired_total, 3);
  EXPECT_TRUE(Gun::flag_alarmed); // a shot hit something of the level
}

} // namespace
} // namespace player::testing
