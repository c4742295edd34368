// The small pieces that hang things on the carrier: riding along in the player's helicopter,
// facing the look target once, and the slow idle clip.

#include <gtest/gtest.h>

#include "carrier_fixture.h"
#include "player/animation_acc_time.h"
#include "player/heli_static_movement.h"

namespace player::testing {
namespace {

using engine::Vec3;

// The world member is constructed before SetUp runs, so the types are registered after the world
// exists but before a test loads objects that name them.
class CarrierParts : public ::testing::Test {
protected:
  void SetUp() override {
    register_carrier_types();
    reset_player_session();
  }
  // ASSERT_TRUE leaves just this helper, not the calling test, and it requires a void return type.
  void load(const std::string& objects) {
    ASSERT_TRUE(world.load_scene_text("assult_scene", R"({"objects": [)" + objects + "]}"));
  }
  // Dereferences the lookup directly, so the path must name an object that exists at that moment.
  engine::GameObject& object(const char* path) { return *world.find(path); }
  void near(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }
  engine::World world{1};
};

TEST_F(CarrierParts, AnObjectGoesIntoThePlayersHelicopterWhereItStandsAndRidesWithIt) {
  load(R"({"name": "heli", "tag": "player_heli", "position": [0, 10, 0], "rotation": [0, 90, 0]},
          {"name": "gunner", "position": [5, 0, 0], "components": [{"type": "go_into_heli"}]})");
  world.step(FRAME);
  // The path has changed because the gunner is now a child of the helicopter.
  engine::GameObject& gunner = *world.find("heli/gunner");
  EXPECT_EQ(gunner.parent(), world.find("heli"));
  // The helicopter is raised by 10 and yawed by 90 degrees, so an unchanged world position shows
  // that the local offset was worked out on attaching. Moving the helicopter from z 0 to z 20 then
  // carries the gunner from (5, 0, 0) to (5, 0, 20).
  near(gunner.transform().position(), {5, 0, 0});
  world.find("heli")->transform().set_position({0, 10, 20});
  near(gunner.transform().position(), {5, 0, 20});
}

TEST_F(CarrierParts, WithoutThePlayersHelicopterTheObjectStaysWhereItIs) {
  engine::LogCapture log;
  load(R"({"name": "gunner", "position": [5, 0, 0], "components": [{"type": "go_into_heli"}]})");
  world.step(FRAME);
  EXPECT_EQ(log.count("no object tagged player_heli"), 1);
  EXPECT_EQ(object("gunner").parent(), nullptr);
  near(object("gunner").transform().position(), {5, 0, 0});
}

TEST_F(CarrierParts, LookatFacesTheLookTargetOnceOnItsFirstFrame) {
  load(R"({"name": "target", "tag": "look", "position": [10, 0, 0]},
          {"name": "pilot", "components": [{"type": "lookat"}]})");
  world.step(FRAME);
  EXPECT_EQ(object("pilot").get_component<lookat>()->look.get(), &object("target"));
  near(object("pilot").transform().forward(), {1, 0, 0});
  // The target moves from the +x side to the -z side. A facing that was still being updated would
  // follow it, so the unchanged forward vector shows it was set once.
  object("target").transform().set_position({0, 0, -10});
  world.step(FRAME);
  near(object("pilot").transform().forward(), {1, 0, 0});
}

TEST_F(CarrierParts, WithoutALookTargetLookatKeepsItsFacing) {
  engine::LogCapture log;
  load(R"({"name": "pilot", "rotation": [0, 30, 0], "components": [{"type": "lookat"}]})");
  world.step(FRAME);
  EXPECT_EQ(log.count("no object tagged look"), 1);
  EXPECT_NEAR(object("pilot").transform().euler_angles().y, 30, 1e-3f);
}

// Both clips drive the child named blade, so scenes that load them include that child. A length of
// 1 makes normalized time equal to clip seconds, which keeps the pace arithmetic simple.
constexpr const char* ROTOR_CLIPS = R"({"clips": {
    "spin": {"length": 1, "loop": true, "curves": [{"path": "blade", "rotation": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]},
    "rest": {"length": 1, "curves": [{"path": "blade", "rotation": [[0, [0, 0, 0]], [1, [0, 0, 0]]]}]}}})";

TEST_F(CarrierParts, TheNamedClipPlaysAtThreeTenthsOfItsSpeed) {
  load(R"({"name": "rotor", "components": [{"type": "ClipPlayer"},
              {"type": "animation_acc_time", "animation_name": "spin"}], "children": [{"name": "blade"}]})");
  // The clips must be loaded before the first step, since the part has already started its clip by
  // the end of that step.
  ASSERT_TRUE(object("rotor").get_component<engine::ClipPlayer>()->load_clips_text(ROTOR_CLIPS));
  world.step(FRAME);
  auto* part = object("rotor").get_component<animation_acc_time>();
  ASSERT_TRUE(part->anim_com);
  EXPECT_TRUE(part->anim_com->is_playing("spin"));
  EXPECT_FALSE(part->anim_com->is_playing("rest"));
  EXPECT_FLOAT_EQ(part->anim_com->speed("spin"), animation_acc_time::PACE);
  // Measured after the starting frame, so that frame does not count: 60 frames of 1/60 s at pace
  // 0.3 advance the clip by 0.3 of its length.
  const float before = part->anim_com->normalized_time("spin");
  for (int i = 0; i < 60; ++i) world.step(FRAME);
  EXPECT_NEAR(part->anim_com->normalized_time("spin") - before, 0.3f, 1e-3f);
}

// The two cases have separate scopes so that each log capture ends with its own case and the exact
// counts do not mix.
TEST_F(CarrierParts, AMissingClipPlayerOrClipIsLoggedAndNothingPlays) {
  {
    engine::LogCapture log;
    load(R"({"name": "rotor", "components": [{"type": "animation_acc_time", "animation_name": "spin"}]})");
    world.step(FRAME);
    EXPECT_EQ(log.count("rotor has no clip player for animation_acc_time to play spin"), 1);
  }
  {
    engine::LogCapture log;
    load(R"({"name": "rotor", "components": [{"type": "ClipPlayer"},
                {"type": "animation_acc_time", "animation_name": "hover"}], "children": [{"name": "blade"}]})");
    auto* clips = object("rotor").get_component<engine::ClipPlayer>();
    ASSERT_TRUE(clips->load_clips_text(ROTOR_CLIPS));
    world.step(FRAME);
    // Checks for any clip at all: an unknown name must not make spin or rest play in its place.
    EXPECT_FALSE(clips->is_playing());
    EXPECT_EQ(log.count("there is no clip \"hover\""), 1);
  }
}

} // namespace
} // namespace player::testing
