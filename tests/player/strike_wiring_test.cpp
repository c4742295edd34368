// The weapons reach what blows up: a rifle bullet sets off a real barrel, a rocket brings a real
// building down at once and reports its impact to the match's rocket blast.

#include <gtest/gtest.h>

#include "common/names.h"
#include "gun_fixture.h"
#include "player/blasts.h"

namespace player::testing {
namespace {

class StrikeWiring : public ::testing::Test {
protected:
  void SetUp() override { reset_gun_session(); }
};

engine::GameObject& place(GunRig& rig, const std::string& template_name, engine::Vec3 at) {
  engine::World& world = rig.world();
  return *world.instantiate(world.load_template(template_name), at, engine::Quat::identity());
}

TEST_F(StrikeWiring, ARifleBulletSetsOffABarrelOnTheSightsLine) {
  GunRig rig({.soldier_a = {30, 0, 60}, .wall = {0, 0, 90}});
  place(rig, "explosive_barrel", {0, -0.8f, 20});
  rig.run(2);
  rig.shoot_and_land();
  rig.run(3);
  EXPECT_EQ(rig.world().find("explosive_barrel"), nullptr);
  EXPECT_NE(rig.world().find("barrel_debris"), nullptr);
  EXPECT_NE(rig.world().find("fx_explosion/smoke_column"), nullptr);
}

TEST_F(StrikeWiring, ARocketBringsABuildingDownAtOnceAndReportsItsImpact) {
  engine::settings().set_int("rocket_count", 2);
  GunRig rig({.soldier_a = {6, 0, 22}, .soldier_b = {60, 0, 120}, .wall = {0, 0, 90}});
  engine::GameObject& controller = rig.world().create_object("rocket_damage_controller");
  controller.set_tag(common::tags::ROCKET_DAMAGE_CONTROLLER);
  controller.add_component<rocket_damage_controller>();
  place(rig, "destructible_building", {0, -2.5f, 20});
  rig.holder().SwitchGun(0);
  rig.run(3);
  rig.shoot_and_land();
  rig.run(3);
  EXPECT_EQ(rig.world().find("destructible_building"), nullptr);
  EXPECT_NE(rig.world().find("fx_explosion/smoke_column"), nullptr);
  // The blast around the impact hurts the soldier standing 6 units from it; the far one hears nothing.
  EXPECT_NEAR(engine::distance(controller.transform().position(), {0, 0, 20}), 0, 3);
  EXPECT_FALSE(Told::values("soldier_a", "damage_is").empty());
  EXPECT_TRUE(Told::values("soldier_b", "damage_is").empty());
}

} // namespace
} // namespace player::testing
