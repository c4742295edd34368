#pragma once
// Small pieces every enemy vehicle shares: easing that feels the same at any frame rate, the
// waypoint groups of the level data, what a destroyed vehicle leaves behind, and the spinner that
// turns a rotor or a wheel of a vehicle's model.

#include <string>
#include <vector>

#include "engine/engine.h"
#include "player/rotate.h"

namespace enemies {

/// The vehicles were tuned as "this share of the remaining turn each frame" at 60 frames a second;
/// this is the share that gives the same motion over a frame of `dt` seconds.
float per_frame_share(float share_at_60, float dt);

/// `from` moved toward `to` by at most `step`; lands exactly on `to` when it is that close.
engine::Vec3 move_toward(engine::Vec3 from, engine::Vec3 to, float step);

/// Turns `t` toward facing `point` by `share` of the remaining turn (nothing when it stands on it).
void turn_toward(engine::Transform& t, engine::Vec3 point, float share);

/// The points of the waypoint group (`class_of_trans`) on the object tagged `tag`; empty, with no
/// log line, when there is no such object or group.
std::vector<engine::ObjectRef> waypoint_group(const engine::World& world, engine::Name tag);

/// Copies an effect template (an explosion) at `at`, left to play out (player::leave_effect).
void leave_effect(engine::World& world, const engine::TemplateRef& effect, engine::Vec3 at);
/// Copies a wreck template at `at`, turned as `facing`; a wreck stays.
void leave_wreck(engine::World& world, const engine::TemplateRef& wreck, engine::Vec3 at, engine::Quat facing);

/// Sends `message` to the voice-line and effects player (tagged "interactive_sound") when there is one,
/// naming `from`, where it is heard from.
void tell_sound_player(engine::Name message, const engine::GameObject& from);

/// Spins one node of the vehicle's model (a rotor, a wheel): on creation it gives that node a
/// `rotate` with its axis and speed. The node objects are made when the model is, so a template
/// cannot name them; this names them instead. Put it after the Model on the same object.
class spin_node : public engine::Component {
public:
  std::string node;               // node name in the model file
  std::string rotate_along = "y"; // as `rotate`
  float speed = 10;               // as `rotate`
  engine::Ref<player::rotate> spinner; // made on creation

  void on_create() override;
  static void describe(engine::TypeBuilder<spin_node>& t);
};

} // namespace enemies
