// The ground vehicles and boats in the real match: every level's humvee start points lead onto
// their end points where the humvee parks and fires, and the river's boats reach the bank and set
// their soldiers down there.

#include "app/game.h"
#include "app/match_report.h"
#include "enemies/boats.h"
#include "enemies/enemy_attacking.h"
#include "enemies/enemy_weapon_controller.h"
#include "enemies/ground_vehicles.h"
#include "engine/log.h"
#include "engine/widgets/widgets.h"
#include "vehicle_fixture.h"

namespace enemies::testing {
namespace {

// Starts a match at the level given by the test parameter, then places copies of the vehicle
// templates on the level's own start points, without using the spawner. Each vehicle is told its
// index or destination by message, and the world runs until its mover stops or the limit is
// reached. Its position or its soldiers are then checked, and it is destroyed before the next one
// is placed.
class VehiclesInTheMatch : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    reset_vehicle_session();
    app::register_all_types();
    session::GameManager::level_no = GetParam();
    world.add_system(ui);
    ASSERT_TRUE(world.load_scene("assult_scene"));
    world.step(FRAME);
    world.step(FRAME);
    ASSERT_TRUE(app::press_start(world));
  }
  // Gives null for a missing group or an index past the last child, which is what ends the loops
  // in the tests.
  engine::GameObject* point(const char* group, int i) {
    engine::GameObject* g = world.find_with_tag(group);
    return g && i < g->transform().child_count() ? g->transform().child(i) : nullptr;
  }

  engine::World world{23};
  engine::PhysicsWorld physics{world};
  engine::UiSystem ui;
};

TEST_P(VehiclesInTheMatch, EveryHumveeStartLeadsToItsEndWhereTheHumveeParksAndFires) {
  engine::LogCapture log;
  // Without this check a level with no start points would pass with the loop never entered; index
  // 1 demands at least two of them.
  ASSERT_NE(point("humvee_spawn_pos", 1), nullptr);
  for (int i = 0; point("humvee_spawn_pos", i); ++i) {
    engine::GameObject* humvee = world.instantiate(world.load_template("enemy_humvee"),
                                                   point("humvee_spawn_pos", i)->transform().position(), engine::Quat::identity());
    // The index pairs start i with end i, the same pairing the distance check below relies on.
    humvee->send_message("set_spawn_id", i);
    auto* mover = humvee->get_component<Humvee_Mover>();
    ASSERT_TRUE(run_until(world, 90, [&] { return !mover->canProceed; })) << "start " << i;
    // Having stopped is not enough: the humvee must be within its own arrival distance, which
    // rules out a halt on the way.
    EXPECT_LT(engine::distance(humvee->transform().position(), point("humvee_end_pos", i)->transform().position()),
              mover->distance_check);
    EXPECT_TRUE(mover->weapon.get()->get_component<enemy_weapon_controller>()->can_fire);
    world.destroy(*humvee);
  }
  for (const engine::LogLine& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Levels, VehiclesInTheMatch, ::testing::Values(1, 2, 3));

// A separate suite name lets the boat test be instantiated for its own choice of levels.
class BoatsOnTheRiver : public VehiclesInTheMatch {};

TEST_P(BoatsOnTheRiver, EveryBoatReachesTheBankAndSetsItsSoldiersDownThere) {
  ASSERT_NE(point("tank_spawn_pos", 0), nullptr);
  ASSERT_NE(point("tank_end_pos", 0), nullptr);
  for (int i = 0; point("tank_end_pos", i); ++i) {
    // Starts are reused in turn when there are more ends: with 2 starts, ends 0, 1, 2 use starts
    // 0, 1, 0. The assertion above guarantees at least one child, so the divisor is not zero.
    engine::GameObject* start = point("tank_spawn_pos", i % world.find_with_tag("tank_spawn_pos")->transform().child_count());
    engine::GameObject* boat =
        world.instantiate(world.load_template("enemy_boat"), start->transform().position(), engine::Quat::identity());
    boat->send_message("SetDestination", point("tank_end_pos", i));
    auto* mover = boat->get_component<BoatMovement>();
    ASSERT_TRUE(run_until(world, 90, [&] { return !mover->move; })) << "end " << i;
    int set_down = 0;
    // A soldier counts as set down when its name begins with "rider_" and it has no parent any
    // more.
    for (enemy_attacking_1* soldier : world.find_objects_of_type<enemy_attacking_1>())
      if (soldier->game_object().name().rfind("rider_", 0) == 0 && !soldier->game_object().parent()) {
        EXPECT_TRUE(soldier->enabled());
        ++set_down;
      }
    EXPECT_EQ(set_down, 3) << i;
    EXPECT_TRUE(boat->get_component<enemy_boat_attacking>()->enabled());
    world.destroy(*boat);
    // Soldiers left over from this boat would be counted again for the next one, giving 6 instead
    // of 3.
    for (enemy_attacking_1* soldier : world.find_objects_of_type<enemy_attacking_1>())
      if (soldier->game_object().name().rfind("rider_", 0) == 0) world.destroy(soldier->game_object());
    world.step(FRAME);
  }
}

INSTANTIATE_TEST_SUITE_P(River, BoatsOnTheRiver, ::testing::Values(2));

} // namespace
} // namespace enemies::testing
