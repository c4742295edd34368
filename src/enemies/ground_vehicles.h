#pragma once
// Enemy ground vehicles. Two humvees drive from a start point of the level to an end point and
// open fire there: `humvee_controller` on a navigation agent (100 health, its own "damage"
// message), and `Humvee_Mover` in a straight line with spinning wheels (2000 health, the player's
// "damage_is"). Both count a destruction once in GameManager.humvee_destroyed.
//
// `moving_car_script` steers a car along a route, back and forth; `car_drive` pushes it forward.

#include <vector>

#include "engine/engine.h"
#include "engine/navigation/navigation.h"
#include "player/rotate.h"

namespace enemies {

class enemy_weapon_controller;

class Humvee_Mover : public engine::Component {
public:
  static constexpr int FULL_HEALTH = 2000;
  static constexpr int DRIVING_SPEED = 4;
  static constexpr float TURN = 0.03f;          // share of the turn toward the point, per 60th of a second
  static constexpr float DRIVE_BACK_DELAY = 5;  // seconds after "AssignPosition"

  int total_health = 500; // 2000 from the first frame
  int speed = 15;         // 4 from the first frame
  float distance_check = 2;
  bool canProceed = true; // driving (nowhere to go until the spawn id names a point)
  bool is_forward = true;
  engine::ObjectRef nextposition;
  std::vector<engine::ObjectRef> start_pos, end_pos;
  int my_pos_id = -1;
  engine::ObjectRef weapon;
  std::vector<engine::Ref<player::rotate>> tires;
  engine::TemplateRef air_strike_explosion;
  engine::TemplateRef Destroyed_Humvee;
  bool is_destroyed = false;

  void on_start() override;
  void update() override;

  void set_spawn_id(int id);
  void damage_is(int damage);
  void explode();
  void AssignPosition();

  static void describe(engine::TypeBuilder<Humvee_Mover>& t);

private:
  void find_groups();
  void allow_fire(bool allowed);
  engine::Routine drive_on_after(float seconds);
  engine::Ref<enemy_weapon_controller> gun_;
};

class humvee_controller : public engine::Component {
public:
  static constexpr int ARRIVAL_TEST_EVERY = 5;

  int total_health = 100;
  engine::Ref<engine::NavAgent> agent;
  std::vector<engine::ObjectRef> start_pos_script, end_pos_script; // the level's start and end points
  int my_pos_id = -1;
  engine::Vec3 target_point;
  float stopping_distance = 0; // drawn on the first frame
  bool is_moving = false;
  engine::ObjectRef weapon; // gun mount, may be empty
  engine::TemplateRef destroyed_car;
  engine::TemplateRef air_strike_explosion;
  bool is_destroyed = false;

  void on_start() override;
  void update() override;

  void set_spawn_id(int id) { my_pos_id = id; }
  void damage(int amount);
  void explode();

  static void describe(engine::TypeBuilder<humvee_controller>& t);

private:
  int counter_ = 0;
};

class moving_car_script : public engine::Component {
public:
  static constexpr float ARRIVAL_DISTANCE = 0.2f;
  static constexpr int ARRIVAL_TEST_EVERY = 5;

  std::vector<engine::ObjectRef> position; // the route
  engine::ObjectRef target_transform;
  int i = 0;
  bool stop_for_seconds = false; // waiting for the next point
  int counter = 0;

  void on_start() override;
  void update() override;
  void on_destroy() override;
  static void describe(engine::TypeBuilder<moving_car_script>& t);

private:
  engine::Routine next_point();
  engine::RoutineId routine_;
};

/// Beside a `humvee_controller` in the match: the navigating humvee answers only "damage", while
/// the player's bullets, rockets and air strikes all speak "damage_is", so without this it could
/// not be shot and a level that counts it towards its quota could not be won.
class hits_as_damage : public engine::Component {
public:
  void damage_is(float amount);
  static void describe(engine::TypeBuilder<hits_as_damage>& t);
};

/// Drives its object forward along its own axis; whatever steers it turns it.
class car_drive : public engine::Component {
public:
  float speed = 6; // units per second

  void update() override;
  static void describe(engine::TypeBuilder<car_drive>& t);
};

} // namespace enemies
