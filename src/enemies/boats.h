#pragma once
// The heavy enemy vehicle: a boat on the river levels, a tank on land, the same three components.
// `BoatMovement` drives it to the destination the spawner hands over and there sets down the
// soldiers it carries; `enemy_boat_attacking` then turns its turret to the player and fires every
// 1 to `firerate` seconds; `BoatHealth` gives it 2000 health and counts it once in
// GameManager.tank_destroyed.
//
// `Parachute`: a paratrooper that falls under its canopy for four seconds, drops it and attacks
// where it stands.

#include "engine/engine.h"

namespace enemies {

class BoatMovement : public engine::Component {
public:
  static constexpr float ARRIVAL_DISTANCE = 1;

  float speed = 3;   // units per second
  float damping = 1; // share of the turn toward the destination taken per second
  engine::ObjectRef destination;
  bool move = false;

  void update() override;
  void SetDestination(engine::GameObject* target);
  static void describe(engine::TypeBuilder<BoatMovement>& t);

private:
  void arrive();
};

class BoatHealth : public engine::Component {
public:
  static constexpr float FULL_HEALTH = 2000;

  float health = 100; // 2000 from the first frame
  engine::TemplateRef explosion;
  engine::TemplateRef destory_boat; // the wreck
  bool is_destroyed = false;

  void on_start() override { health = FULL_HEALTH; }
  void damage_is(float damage);
  static void describe(engine::TypeBuilder<BoatHealth>& t);
};

class enemy_boat_attacking : public engine::Component {
public:
  static constexpr float TURRET_TURN = 5; // share of the turn toward the player taken per second
  static constexpr int EXACT_SHOT_EVERY = 5;

  engine::ObjectRef Tank_Turret;
  engine::TemplateRef bullet_prefab;
  engine::ObjectRef bullet_fire_pos;
  float firerate = 5; // upper bound of the pause between shots, seconds
  bool can_shoot = true;
  int bullet_count = 0;
  engine::ObjectRef player_transform;
  engine::ObjectRef cam_transform;
  engine::ObjectRef sound_manager;

  void on_start() override;
  void update() override;
  static void describe(engine::TypeBuilder<enemy_boat_attacking>& t);

private:
  engine::Routine shot_after_pause();
  void find_aim();
  void shoot();
};

class Parachute : public engine::Component {
public:
  static constexpr float FALL_SECONDS = 4;

  engine::ObjectRef parachute; // the canopy

  void on_start() override;
  /// The canopy goes and the soldier attacks where it stands.
  void drop_parachute();
  static void describe(engine::TypeBuilder<Parachute>& t);
};

} // namespace enemies
