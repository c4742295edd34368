#pragma once
// The automatic player. It plays a match only through a player's inputs, written into the scripted
// input a frame ahead: a finger dragged to turn the view, the fire, zoom and reload keys, the medic
// kit key. What it knows of the match is what a player sees: the view, the enemies in it that no
// wall hides, how they move, the rounds left in the clip and the health bar.
//
// A tutorial step on the screen is done as it asks, before anything else: a new player does what the
// guide says.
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
  /// Lets go of what it holds (the fire, the finger on the view), as a player does when the match ends.
  void let_go(engine::ScriptedInput& script);

private:
  struct Target {
    engine::ObjectRef object;
    engine::Vec3 point;    // where to aim, world
    engine::Vec2 drift;       // degrees a second it crosses the view by itself (its run, the carrier's turn)
    engine::Vec2 last_angles; // from the view, as it will settle, a frame ago
    bool tracked = false;     // `last_angles` holds a frame of this target
  };
  enum class Stage { Probe, Play };

  bool choose_target(engine::World& world, const engine::Camera& camera);
  void new_target(engine::GameObject& enemy);
  engine::Vec3 aim_point(engine::GameObject& enemy) const;
  bool visible(const engine::Camera& camera, engine::GameObject& enemy, engine::Vec3 point) const;
  /// Yaw and pitch in degrees from the view's forward to `point`.
  engine::Vec2 angles_to(const engine::Camera& camera, engine::Vec3 point) const;
  engine::Vec2 view_angles(const engine::Camera& camera) const;
  /// Degrees the view turns for a pixel of drag at the view's present field of view.
  engine::Vec2 degrees_per_pixel(const engine::Camera& camera) const;
  void drag(engine::ScriptedInput& script, engine::Vec2 pixels);
  void lift_finger(engine::ScriptedInput& script);
  void probe(const engine::Camera& camera, engine::ScriptedInput& script);
  bool play(engine::World& world, const engine::Camera& camera, engine::ScriptedInput& script);
  /// What the last frame's input did to the view: the drag the view has still to catch up with,
  /// the kick of a shot and whether the view follows the finger at all.
  void watch_the_view(const engine::Camera& camera, float dt);
  /// Counts the time the view has not followed the finger's drags (it is held at a limit of the look).
  void track_stall(engine::Vec2 turned, float dt);
  void aim(const engine::Camera& camera, bool seen, float dt, engine::ScriptedInput& script);
  void fire(engine::World& world, const engine::Camera& camera, bool seen, float dt, engine::ScriptedInput& script);
  void hold_fire(engine::ScriptedInput& script, bool down);
  void choose_zoom(engine::World& world, const engine::Camera& camera, bool seen, float dt, engine::ScriptedInput& script);
  void keep_weapon_ready(engine::World& world, engine::ScriptedInput& script);
  void heal_when_low(engine::World& world, engine::ScriptedInput& script);
  void choose_weapon(engine::World& world, bool seen, engine::ScriptedInput& script);
  void strike_when_outgunned(engine::World& world, bool seen, engine::ScriptedInput& script);
  void draw_stray();
  /// While a tutorial step shows, does what it asks (turns the view, zooms, fires); false when none shows.
  bool follow_tutorial(engine::World& world, const engine::Camera& camera, engine::ScriptedInput& script);

  float skill_;
  std::mt19937_64 random_;
  Stage stage_ = Stage::Probe;
  int frames_in_stage_ = 0;
  // Degrees the view turns per pixel of drag and per degree of field of view, measured by the
  // probe at the start: the look slows down as the sight zooms in.
  engine::Vec2 degrees_per_pixel_per_fov_{0.1f / 60, 0.1f / 60};
  engine::Vec2 probe_start_;
  float probe_fov_ = 60;
  // The finger that turns the view: down while the bot aims, at `finger_at_` pixels.
  bool finger_down_ = false;
  bool finger_changed_ = false;  // put down or lifted for the frame just played
  engine::Vec2 finger_at_;
  engine::Vec2 asked_;           // pixels the last drag moved
  engine::Vec2 asked_degrees_;   // what the view should turn for it
  // The drag the view has yet to show, degrees: the look smooths the finger's turns in two steps.
  engine::Vec2 unfollowed_, unshown_;
  float held_for_[2] = {0, 0};   // seconds the view has turned far less than the drags asked, by axis
  engine::Vec2 shown_;           // what the view turned for the drags in the frame just played
  float kick_ = 0;               // degrees a shot's kick still lifts the view, as seen
  engine::Vec2 last_view_;       // view angles, degrees, a frame ago
  bool view_known_ = false;
  Target target_;
  engine::Vec3 stray_; // this shot's aiming error, metres
  float reaction_left_ = 0;
  float unseen_for_ = 0;         // seconds the target has been out of sight
  float none_in_view_for_ = 60;  // seconds no enemy has been in view
  float stalled_for_ = 0;        // seconds the view has not followed the finger
  engine::ObjectRef given_up_;   // left alone for a while: it stayed out of sight
  float given_up_left_ = 0;
  bool fire_held_ = false;
  float burst_left_ = 0;         // seconds of the burst still to hold the fire
  float fire_wait_ = 0;          // seconds before the next press or burst
  float zoom_wait_ = 0;          // seconds before the zoom key is pressed again
  float heal_wait_ = 0;   // seconds before the medic kit key is pressed again
  float strike_wait_ = 0; // seconds before the air strike key is pressed again
  float switch_wait_ = 0; // seconds before the switch control is pressed again
};

} // namespace app
