// Every level of the match scene flown as the content lays it out: the player must be able to reach
// the enemies for most of the flight. A place is reachable when the view, turned within the level's
// look limits about the carrier's nose, can point at it, and it is within shooting range. The places
// are where soldiers stand at the start and where they fight from: the firing spot of every firing
// group, which soldiers run to once alarmed, and the towers and islands. A path that circles the village with the village
// behind the limits fails here, and so does a firing spot too close below a hovering carrier.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "carrier_fixture.h"
#include "common/level_data.h"
#include "common/names.h"
#include "enemies/enemy_movement.h"
#include "player/MouseLook.h"
#include "session/GameManager.h"
#include "session/game_starter.h"
#include "ui/InGameGUI.h"

namespace player::testing {
namespace {

using engine::Vec3;

/// How far a soldier can be and still be picked out and hit through the zoomed sight.
constexpr float SHOOTING_RANGE = 160;
/// The share of the flight for which every enemy position must be reachable.
constexpr double MOST_OF_THE_FLIGHT = 0.6;
constexpr double HOVER_SECONDS = 30;
constexpr double FLIGHT_LIMIT = 600;

float degrees(float radians) { return radians * 180.0f / 3.14159265f; }

struct Reach {
  std::vector<std::string> places;
  std::vector<int> reachable; // samples at which each place was reachable
  int samples = 0;
};

/// The enemy positions, the first waypoint of every firing group and the soldiers on towers and
/// islands: where soldiers stand and fight.
std::vector<engine::GameObject*> soldier_places(engine::World& world, const common::array_start_pos& env) {
  std::vector<engine::GameObject*> places;
  for (const engine::ObjectRef& p : env.array_enemy_pos) places.push_back(p.get());
  for (engine::Name tag : {common::tags::DEST_POS, common::tags::DEST_POS_ACTIVE})
    if (engine::GameObject* holder = world.find_with_tag(tag))
      if (auto* groups = holder->get_component<common::array_class_of_trans>())
        for (const auto& group : groups->class_of_trans_array)
          if (group && !group->trasn.empty()) places.push_back(group->trasn.front().get());
  for (auto* perched : world.find_objects_of_type<enemies::enemy_movement_tower>()) places.push_back(&perched->game_object());
  for (auto* perched : world.find_objects_of_type<enemies::enemy_movement_tower_island>())
    places.push_back(&perched->game_object());
  return places;
}

class LevelReach : public ::testing::Test {
protected:
  void SetUp() override {
    register_carrier_types();
    reset_player_session();
  }
  void TearDown() override { reset_player_session(); }

  Reach fly(int level) {
    session::GameManager::level_no = level;
    world = std::make_unique<engine::World>(3);
    EXPECT_TRUE(world->load_scene("assult_scene"));
    world->step(FRAME);
    world->step(FRAME);
    world->find_objects_of_type<session::game_starter>().front()->start_the_game();
    world->step(FRAME);

    auto* env = world->find_with_tag("env")->get_component<common::array_start_pos>();
    engine::GameObject* look_object = world->find("Player/view/look");
    auto* look = look_object->get_component<MouseLook>();
    auto* gui = world->find_with_tag("ingamegui")->get_component<ui::InGameGUI>();
    const double limit = env->is_static ? HOVER_SECONDS : FLIGHT_LIMIT;
    Reach r;
    const std::vector<engine::GameObject*> places = soldier_places(*world, *env);
    for (engine::GameObject* p : places)
      r.places.push_back(!p ? "(none)" : p->parent() ? p->name() + " of " + p->parent()->name() : p->name());
    r.reachable.assign(places.size(), 0);
    for (int frame = 0; world->time().time < limit && !gui->is_game_ended; ++frame) {
      world->step(FRAME);
      if (frame % 30) continue;
      r.samples += 1;
      const engine::Transform& eye = look_object->transform();
      const engine::Quat frame_rotation = look_object->parent()->transform().rotation();
      for (size_t i = 0; i < places.size(); ++i) {
        if (!places[i]) continue;
        const Vec3 at = places[i]->transform().position() + Vec3{0, 1.2f, 0}; // the chest
        const Vec3 to = frame_rotation.inverse() * (at - eye.position());
        const float heading = degrees(std::atan2(to.x, to.z));
        const float pitch = degrees(std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)));
        const bool in_limits = heading >= look->x_min_limit && heading <= look->x_max_limit &&
                               pitch >= look->y_min_limit && pitch <= look->y_max_limit;
        if (in_limits && to.length() <= SHOOTING_RANGE) r.reachable[i] += 1;
      }
    }
    return r;
  }

  std::unique_ptr<engine::World> world;
};

TEST_F(LevelReach, EveryPlaceASoldierStandsOrFightsFromIsWithinTheLookLimitsAndInRangeForMostOfEveryLevel) {
  for (int level : {1, 2, 3, 31, 62}) { // the village, the river, the outpost, the mountain pass and the harbour
    reset_player_session();
    const Reach r = fly(level);
    ASSERT_GT(r.samples, 10) << level;
    for (size_t i = 0; i < r.reachable.size(); ++i) {
      const double share = static_cast<double>(r.reachable[i]) / r.samples;
      EXPECT_GE(share, MOST_OF_THE_FLIGHT) << "level " << level << ": " << r.places[i] << " is reachable "
                                           << static_cast<int>(share * 100) << "% of the flight";
    }
  }
}

} // namespace
} // namespace player::testing
