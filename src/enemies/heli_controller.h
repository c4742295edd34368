#pragma once
// Enemy helicopters. `heli_controller` is the attack helicopter the spawner copies at a start
// point: it flies to its hover point, keeps its nose on the player and lets its gun mount fire; it
// takes 2000 damage and is counted once in GameManager.heli_destroyed when it goes down.
//
// Beside it, three small movers: `heli_moving` hops between random points of a container,
// `heli_movement` flies the player's own helicopter onto the first point of its route and hands
// over to the route mover, `heli_to_look` turns a helicopter once to a marker's orientation.

#include <vector>

#include "engine/engine.h"

namespace enemies {

class heli_controller : public engine::Component {
public:
  /// On the way in, "within" this of the hover point (units, the distance itself excluded) is there.
  static constexpr float ARRIVAL_DISTANCE = 2;
  /// The first frames never count as arrived: the spawner may copy a helicopter onto its point.
  static constexpr int FRAMES_BEFORE_ARRIVAL = 6;
  /// Nose this close to the player (degrees) and the gun mount is told to fire.
  static constexpr float FACING_ANGLE = 5;
  static constexpr int FULL_HEALTH = 2000;

  int speed = 20; // units per second along its own forward axis
  int total_health = FULL_HEALTH;
  int my_pos_id = -1;
  engine::ObjectRef temp_target;
  bool flying = false;
  bool need_rotation = false;
  int counter = 0; // frames flown
  bool is_destroyed = false;
  engine::ObjectRef player;
  engine::ObjectRef weapon; // gun mount, may be empty
  engine::TemplateRef Destroyed_Heli_Prefab;
  engine::TemplateRef air_strike_explosion;

  void on_start() override;
  void update() override;

  void my_spawn_id(int id) { my_pos_id = id; }
  void damage_is(int damage);
  /// A launcher projectile: gone at once, no wreck.
  void explode();
  void SendMessageForFiring() {}

  static void describe(engine::TypeBuilder<heli_controller>& t);

private:
  void fly();
  void face_player();
  void count_destruction();
  bool told_to_fire_ = false;
};

class heli_moving : public engine::Component {
public:
  static constexpr float ARRIVAL_DISTANCE = 3.3f;
  static constexpr int ARRIVAL_TEST_EVERY = 5;
  static constexpr float PAUSE_SECONDS = 1;

  std::vector<engine::ObjectRef> way_points; // the container first
  engine::ObjectRef player;
  int current_pt = -1;
  engine::Vec3 current_target;
  bool is_moving = false;
  float speed = 8;
  float damping = 0.9f; // share of the turn toward the player taken per second
  int frame_counter = 0;

  void on_start() override;
  void update() override;
  static void describe(engine::TypeBuilder<heli_moving>& t);

private:
  engine::Routine next_point();
  void arrive();
};

class heli_movement : public engine::Component {
public:
  static constexpr float ARRIVAL_DISTANCE = 0.2f;
  static constexpr int ARRIVAL_TEST_EVERY = 5;

  float speed = 3.5f;
  engine::ObjectRef target_transform;
  std::vector<engine::ObjectRef> way_points; // used when the level has no route object
  int counter = 0;

  void on_start() override;
  void update() override;
  static void describe(engine::TypeBuilder<heli_movement>& t);
};

class heli_to_look : public engine::Component {
public:
  engine::ObjectRef start_pos; // the object tagged "lookingpos"

  void on_start() override;
  static void describe(engine::TypeBuilder<heli_to_look>& t);
};

} // namespace enemies
