#pragma once
// The automatic player. It plays a match only through a player's inputs, written into the scripted
// input a frame ahead: a finger dragged to turn the view, the fire, zoom and reload keys, the medic
// kit key. What it knows of the match is what a player sees: the view, the enemies in it that no
// wall hides, how they move, the rounds left in the clip and the health bar.
//
// Skill (0 to 1) sets how fast it turns onto a target, how far its shots stray and how long it
// takes to react to a new target; 0.5 is a steady, ordinary player.

#include <cstdint>
#include <random>

#include "engine/engine.h"
#include "engine/camera/camera.h"
#include "engine/input/input.h"

namespace app {

class Bot {
public:
  Bot(float skill, std::uint64_t seed);

  /// Once per frame of a running match, after the frame: looks, decides, and writes the next
  /// frame's input into `script`. True while it has an enemy in sight.
  bool after_frame(engine::World& world, engine::ScriptedInput& script);

private:
  struct Target {
    engine::ObjectRef object;
    engine::Vec3 point;    // where to aim, world
    engine::Vec3 velocity; // metres per second, as seen over the last frames
  };
  enum class Stage { Zoom, Probe, Play };

  bool choose_target(engine::World& world, const engine::Camera& camera);
  engine::Vec3 aim_point(engine::GameObject& enemy) const;
  bool visible(const engine::Camera& camera, engine::GameObject& enemy, engine::Vec3 point) const;
  /// Yaw and pitch in degrees from the view's forward to `point`.
  engine::Vec2 angles_to(const engine::Camera& camera, engine::Vec3 point) const;
  engine::Vec2 view_angles(const engine::Camera& camera) const;
  void drag(engine::ScriptedInput& script, engine::Vec2 pixels);
  void probe(const engine::Camera& camera, engine::ScriptedInput& script);
  bool play(engine::World& world, const engine::Camera& camera, engine::ScriptedInput& script);
  /// Counts the time the view has not followed the finger's drags (it is held at a limit of the look).
  void track_stall(const engine::Camera& camera, float dt);
  void keep_weapon_ready(engine::World& world, engine::ScriptedInput& script);
  void heal_when_low(engine::World& world, engine::ScriptedInput& script);
  void choose_weapon(engine::World& world, bool seen, engine::ScriptedInput& script);
  void strike_when_outgunned(engine::World& world, bool seen, engine::ScriptedInput& script);

  float skill_;
  std::mt19937_64 random_;
  Stage stage_ = Stage::Zoom;
  int frames_in_stage_ = 0;
  // Degrees the view turns per pixel of drag, measured by the probe at the start.
  engine::Vec2 degrees_per_pixel_{0.1f, 0.1f};
  engine::Vec2 probe_start_;
  // The finger that turns the view: down while the bot aims, at `finger_at_` pixels.
  bool finger_down_ = false;
  engine::Vec2 finger_at_;
  Target target_;
  engine::Vec3 last_point_;
  engine::Vec3 stray_; // this shot's aiming error, metres
  float reaction_left_ = 0;
  float unseen_for_ = 0;         // seconds the target has been out of sight
  float stalled_for_ = 0;        // seconds the view has not followed the finger
  engine::Vec2 asked_;           // pixels the last drag moved
  engine::Vec2 last_view_;       // view angles, degrees, a frame ago
  engine::ObjectRef given_up_;   // left alone for a while: it stayed out of sight
  float given_up_left_ = 0;
  float heal_wait_ = 0;   // seconds before the medic kit key is pressed again
  float strike_wait_ = 0;
  float switch_wait_ = 0; // seconds before the switch control is pressed again // seconds before the air strike key is pressed again
};

} // namespace app
