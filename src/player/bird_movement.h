#pragma once
// The player's carrier on a path: the rig (tagged "Player") flies or sails along the waypoints of
// its environment's container, turning smoothly towards the next one, and loops back to the first
// after the last. Each waypoint's `speed_giver` sets the speed of the leg that leads to it and
// marks alarm and fail points; at every new point the environment shows its next wave object.
// `bird_movement_1` is the helicopter (container "heli_wandering_pos"), `bird_movement_Boat` the
// boat (container "boat_wandering_pos").
//
// Each carrier shows its own part of the first-person view (`view_model`: the helicopter's door
// frame, the boat's bow) once it sets off; a carrier the level does not run shows nothing.
//
// The carrier holds still while a golden bullet flies or a tutorial step shows. A fail point loses
// the match through GameManager; the carrier itself goes on round its loop.

#include <vector>

#include "engine/engine.h"
#include "player/names.h"

namespace player {

/// Shows or puts away a carrier's part of the first-person view.
inline void show_view_model(const engine::ObjectRef& model, bool shown) {
  if (engine::GameObject* o = model.get()) o->set_active(shown);
}

/// What the two carriers share; each registers under its own name.
class route_carrier : public engine::Component {
public:
  /// Closer than this (units) counts as arrived, on the frames that test it.
  static constexpr float ARRIVAL_DISTANCE = 3.3f;
  /// Frames between arrival tests, which search the scene.
  static constexpr int ARRIVAL_TEST_EVERY = 5;
  /// Speed after a wave object's speed-up, until an interjection point (units per second).
  static constexpr float SPED_UP_SPEED = 10;

  std::vector<engine::ObjectRef> way_points; // the container first: entry 0 is never a target
  engine::ObjectRef view_model; // the carrier's part of the first-person view, shown when it sets off
  float chasing_speed = 10;                  // units per second
  int current_pt = -1;
  engine::Vec3 current_target;
  bool is_moving = false;
  int frame_counter = 0;
  float damping = 0.9f; // turn rate: the share of the remaining turn taken per second
  int rand_pt = 0;
  bool can_alert_local = false;
  bool can_fail_level_local = false;
  bool slow_speed = false; // the target is an interjection point
  bool increase_speed_bool = false;

  void on_start() override;
  void update() override;

  /// Aims at the next waypoint and takes its speed and flags.
  void next_pt();
  /// From the wave manager: a wave object has sped the carrier up.
  void increase_speed();
  /// Where the carrier is heading and how fast (units per second); still, it is zero.
  engine::Vec3 velocity() const;
  /// The sight is up: the carrier's part of the view is put away, so neither the door frame nor
  /// the bow ever shows in the lens, wherever the sight looks; it is back when the sight goes.
  void sight_shown(bool shown) {
    if (enabled()) show_view_model(view_model, !shown);
  }

protected:
  explicit route_carrier(engine::Name container_tag) : container_tag_(container_tag) {}

  template <class T> static void describe_route(engine::TypeBuilder<T>& t) {
    t.template field<&T::chasing_speed>("chasing_speed", "units/s");
    t.template field<&T::view_model>("view_model", "the door frame or bow seen from the carrier; shown while it carries the player");
    t.template field<&T::damping>("damping", "turn rate, 1/s");
    t.template message<&T::increase_speed>(messages::INCREASE_SPEED);
    t.template message<&T::sight_shown>(messages::SIGHT_SHOWN);
  }

private:
  void arrive();

  engine::Name container_tag_;
};

class bird_movement_1 : public route_carrier {
public:
  bird_movement_1();
  static void describe(engine::TypeBuilder<bird_movement_1>& t);
};

class bird_movement_Boat : public route_carrier {
public:
  bird_movement_Boat();
  static void describe(engine::TypeBuilder<bird_movement_Boat>& t);
};

} // namespace player
