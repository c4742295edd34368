// The spawner's vehicle kinds in the real match: the helicopter, the humvee and the boat it copies
// are the vehicle templates, they set off for the points of the level, and each, destroyed, raises
// its own session counter once.

#include "app/game.h"
#include "app/match_report.h"
#include "enemies/boats.h"
#include "enemies/ground_vehicles.h"
#include "enemies/heli_controller.h"
#include "engine/log.h"
#include "engine/widgets/widgets.h"
#include "session/enemy_spawner.h"
#include "vehicle_fixture.h"

namespace enemies::testing {
namespace {

// Runs the real match scene once per level number, has its spawner make one vehicle of each kind,
// and checks where each is heading and how its destruction is counted. SetUp loads and starts the
// match and finds the single spawner. The test body then spawns, inspects, lets the vehicles
// travel, destroys them and reads the totals from the match report.
class SpawnedVehicles : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    reset_vehicle_session();
    app::register_all_types();
    // Must follow reset_vehicle_session(), which sets the level back to 1, and precede the scene
    // load so that the scene starts on the level under test.
    session::GameManager::level_no = GetParam();
    world.add_system(ui);
    ASSERT_TRUE(world.load_scene("assult_scene"));
    world.step(FRAME);
    world.step(FRAME);
    ASSERT_TRUE(app::press_start(world));
    auto spawners = world.find_objects_of_type<session::enemy_spawner>();
    ASSERT_EQ(spawners.size(), 1u);
    spawner = spawners.front();
  }
  /// The one live object carrying a T.
  template <class T> T* only() {
    // A wrong count fails without stopping the test, so callers must check for null before using
    // the result.
    auto found = world.find_objects_of_type<T>();
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? nullptr : found.front();
  }
  // Compares by identity against direct children only; deeper descendants do not match.
  static bool is_one_of(const engine::GameObject* o, const engine::GameObject& group) {
    for (engine::GameObject* p : group.children())
      if (p == o) return true;
    return false;
  }

  engine::World world{29};
  // Built from `world`, so it has to be declared after it.
  engine::PhysicsWorld physics{world};
  engine::UiSystem ui;
  session::enemy_spawner* spawner = nullptr;
};

TEST_P(SpawnedVehicles, EachKindSetsOffForTheLevelsPointsAndIsCountedOnceWhenDestroyed) {
  // Opened before the first spawn, so the final loop covers spawning, travel and destruction, but
  // not SetUp.
  engine::LogCapture log;
  spawner->make_heli();
  spawner->make_humvee();
  spawner->make_tank();
  world.step(FRAME);

  heli_controller* heli = only<heli_controller>();
  Humvee_Mover* humvee = only<Humvee_Mover>();
  BoatMovement* boat = only<BoatMovement>();
  ASSERT_TRUE(heli && humvee && boat);
  for (engine::Component* c : std::initializer_list<engine::Component*>{heli, humvee, boat})
    EXPECT_TRUE(c->game_object().compare_tag("Enemy"));
  EXPECT_TRUE(heli->flying);
  EXPECT_TRUE(is_one_of(heli->temp_target.get(), *world.find_with_tag("heli_dest_pos")));
  EXPECT_TRUE(humvee->canProceed);
  EXPECT_EQ(humvee->nextposition.get(), world.find_with_tag("humvee_end_pos")->transform().child(humvee->my_pos_id));
  EXPECT_TRUE(boat->move);
  EXPECT_TRUE(is_one_of(boat->destination.get(), *world.find_with_tag("tank_end_pos")));

  run_for(world, 2);
  for (engine::Component* c : std::initializer_list<engine::Component*>{heli, humvee, boat}) {
    engine::GameObject& vehicle = c->game_object();
    // The second, identical hit is what tests "once": a vehicle counted per hit would report 2
    // instead of 1.
    vehicle.send_message("damage_is", 10000);
    vehicle.send_message("damage_is", 10000);
  }
  world.step(FRAME);
  const app::MatchReport report = app::read_match(world);
  EXPECT_EQ(report.heli_destroyed, 1);
  EXPECT_EQ(report.humvee_destroyed, 1);
  EXPECT_EQ(report.boats_destroyed, 1);
  for (const engine::LogLine& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Levels, SpawnedVehicles, ::testing::Values(1, 2, 3));

} // namespace
} // namespace enemies::testing
