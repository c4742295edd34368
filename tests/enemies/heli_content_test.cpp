// The helicopter in the real match: every level's start points lead it onto a hover point from
// which it faces the player, and a headless run that aims the sight at it brings it down and
// reports it.

#include <cmath>

#include "app/game.h"
#include "app/match_report.h"
#include "enemies/heli_controller.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/widgets/widgets.h"
#include "player/Gun.h"
#include "vehicle_fixture.h"

namespace enemies::testing {
namespace {

class HeliInTheMatch : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    app::register_all_types();
    reset_vehicle_session();
    session::GameManager::level_no = GetParam();
  }
  /// The match scene of the level, started as the start button does.
  void start_match() {
    ASSERT_TRUE(world.load_scene("assult_scene"));
    world.step(FRAME);
    world.step(FRAME);
    ASSERT_TRUE(app::press_start(world));
  }
  /// A helicopter copied at start point `i` as the spawner copies one.
  engine::GameObject& spawn_at_start(int i) {
    engine::GameObject* start = world.find_with_tag("heli_spawn_pos")->transform().child(i);
    engine::GameObject* heli =
        world.instantiate(world.load_template("enemy_heli"), start->transform().position(), engine::Quat::identity());
    heli->send_message("my_spawn_id", i);
    world.step(FRAME);
    return *heli;
  }

  engine::World world{21};
  engine::PhysicsWorld physics{world};
  engine::UiSystem ui;
};

TEST_P(HeliInTheMatch, EveryStartPointLeadsOntoItsHoverPointFacingThePlayer) {
  engine::LogCapture log;
  world.add_system(ui);
  start_match();
  engine::GameObject* starts = world.find_with_tag("heli_spawn_pos");
  engine::GameObject* hovers = world.find_with_tag("heli_dest_pos");
  ASSERT_NE(starts, nullptr);
  ASSERT_NE(hovers, nullptr);
  ASSERT_GE(starts->transform().child_count(), 2);
  ASSERT_GE(hovers->transform().child_count(), starts->transform().child_count());
  for (int i = 0; i < starts->transform().child_count(); ++i) {
    engine::GameObject& heli = spawn_at_start(i);
    auto* c = heli.get_component<heli_controller>();
    ASSERT_TRUE(run_until(world, 40, [&] { return !c->flying; })) << "start " << i;
    const engine::Vec3 hover = hovers->transform().child(i)->transform().position();
    EXPECT_LT(engine::distance(heli.transform().position(), hover), heli_controller::ARRIVAL_DISTANCE) << i;
    run_for(world, 3);
    const engine::Vec3 to = (world.find_with_tag("Player")->transform().position() - heli.transform().position()).normalized();
    EXPECT_GT(engine::dot(to, heli.transform().forward()), std::cos(10 * engine::DEG_TO_RAD)) << i;
    world.destroy(heli);
  }
  for (const engine::LogLine& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Levels, HeliInTheMatch, ::testing::Values(1, 2, 3));

class HeliShotDown : public HeliInTheMatch {};

TEST_P(HeliShotDown, AHeadlessRunAimingAtTheHelicopterBringsItDownAndTheReportCountsIt) {
  world.add_system(ui);
  engine::Input input;
  engine::ScriptedInput script;
  engine::InputSystem system(world, script, input);
  start_match();
  engine::GameObject& heli = spawn_at_start(0);
  engine::ObjectRef ref = &heli;
  ASSERT_TRUE(run_until(world, 40, [&] { return !heli.get_component<heli_controller>()->flying; }));

  // The sight is pointed at the helicopter's body before every frame; the fire control is held.
  script.press_key("space", script.now(), 60 * 40);
  engine::GameObject* look = world.find("Player/view/look");
  ASSERT_NE(look, nullptr);
  for (int i = 0; i < 60 * 40 && ref.get(); ++i) {
    look->transform().look_at(ref.get()->transform().find("body")->transform().position());
    world.step(FRAME);
  }
  EXPECT_EQ(ref.get(), nullptr);
  const app::MatchReport report = app::read_match(world);
  EXPECT_EQ(report.heli_destroyed, 1);
  EXPECT_GT(report.shots_fired, 0);
  EXPECT_NE(app::to_json(report).find("\"heli_destroyed\":1"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Levels, HeliShotDown, ::testing::Values(1, 3));

} // namespace
} // namespace enemies::testing
