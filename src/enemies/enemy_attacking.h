#pragma once
// The soldier attack family. An alarmed soldier's movement component hands over to one of these:
// it runs to its firing position, faces the player and shoots at the player's camera in cycles,
// crouching into cover between them and flinching when hit.
//
// One attack is `max_shooting_allowed` + 1 plays of the animator's "shooting_state" (6 to 8), each
// carrying a burst of shots on consecutive frames, then one play of "crouch_state"; then a new
// attack. The aim point is the camera's position shifted by whole units within
// ±`max_shooting_allowed` across the view, so most shots miss (the projectile decides); every fifth
// shot of a soldier goes to the player's exact position.
//
//   enemy_attacking_1           the ordinary soldier: runs to waypoint 0 of its firing group (by
//                               spawn id, in the "dest_pos" object's list), then attacks
//   enemy_attacking_tower       towers, islands, paratroopers: attacks where it stands
//   enemy_attacking_active_sol  active from the start: one shot per play of the shooting state
//   enemy_attacking_cover       beside enemy_movement1, which moves the soldier and picks its
//                               stance: a burst each time the animator enters a firing stance

#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/engine.h"

namespace enemies {

/// What the three attack components share: the animator-following cycle and the shot.
class soldier_attack : public engine::Component {
public:
  static constexpr float ARRIVED = 0.2f;        // units from the firing position
  static constexpr float SHOT_CHECK_DELAY = 0.005f; // seconds from a burst frame to the next shot's check
  static constexpr float FIRING_PLAYBACK = 0.7f;
  static constexpr float FLINCH_SECONDS = 0.2f;
  static constexpr int EXACT_SHOT_EVERY = 5;
  inline static const std::string SHOOTING_STATE = "shooting_state";
  inline static const std::string CROUCH_STATE = "crouch_state";
  inline static const std::string HIT_STATE = "hit_state";

  float speed = 5; // running speed to the firing position, units per second
  engine::Ref<engine::Animator> anim_controller;
  engine::TemplateRef bullet_prefab;
  engine::ObjectRef bullet_fire_pos;
  engine::ObjectRef muzzle;
  engine::ObjectRef cam_transform;
  engine::ObjectRef player_transform;
  engine::ObjectRef target_transform; // the firing position
  int my_spawn_id_is = -1;
  bool is_running = false;
  std::vector<std::string> states{SHOOTING_STATE, CROUCH_STATE, HIT_STATE};
  std::string current_state_name;
  bool waiting_end_state = false; // following current_state_name
  bool wait_for_anim_start = false; // still in its early part (the burst)
  int counter = 0;
  int max_shooting_allowed = 5;
  int shoot_counter = 0;
  int temp = 0;
  engine::Vec3 temp_pos; // the current aim point
  bool pos_bool = true;
  bool wait = false; // a shot is due
  int bullet_count = 0;

  void update() override;

  void my_spawn_id(int id) { my_spawn_id_is = id; }
  /// Runs on to `target` (the index is not used).
  void next_pos_is(engine::GameObject* target, int index);
  void play_hit_2();
  void stop_movement() { is_running = false; }
  void make_hit_false();
  void true_bool();

protected:
  virtual int draw_shooting_allowed();
  virtual float muzzle_seconds() const { return 0.01f; }
  /// The frames in which the followed state is current and its early part lasts.
  virtual void burst_step();
  void find_player_and_camera();
  void attack_start();
  void follow(const std::string& state);
  void face(engine::Vec3 point);
  void draw_aim_point();
  /// Fires at the aim point (every fifth shot at the player), with the flash when `flash`.
  void shoot(bool flash);
  engine::Routine muzzle_flash(float seconds);

private:
  void run();
  void end_check();
  bool true_bool_pending_ = false;
  double true_bool_due_ = 0;
};

class enemy_attacking_1 : public soldier_attack {
public:
  void on_start() override;
  static void describe(engine::TypeBuilder<enemy_attacking_1>& t);
};

class enemy_attacking_tower : public soldier_attack {
public:
  void on_start() override;
  static void describe(engine::TypeBuilder<enemy_attacking_tower>& t);

protected:
  float muzzle_seconds() const override { return 0.05f; }
};

class enemy_attacking_active_sol : public soldier_attack {
public:
  void on_enable() override;
  void on_start() override;
  void start_action() {}
  static void describe(engine::TypeBuilder<enemy_attacking_active_sol>& t);

protected:
  int draw_shooting_allowed() override;
  void burst_step() override;
};

/// The cover-taking soldier's gun. `enemy_movement1` decides where the soldier stands and when
/// it rises from cover or steps out beside a pillar; this fires a burst of `burst` shots, one
/// every `shot_every` game seconds, each time the animator enters a state tagged
/// "firing_stand_tag", at a point drawn around the camera as the other soldiers aim.
class enemy_attacking_cover : public soldier_attack {
public:
  inline static const std::string FIRING_STAND_TAG = "firing_stand_tag";
  int burst = 3;
  float shot_every = 0.15f;

  void on_start() override;
  void update() override;
  static void describe(engine::TypeBuilder<enemy_attacking_cover>& t);

private:
  bool in_stance_ = false;
  int shots_in_stance_ = 0;
  double next_shot_ = 0;
};

/// Waypoint 0 of firing group `spawn_id` in the list on the object tagged `tag`, or null.
engine::GameObject* firing_position(const engine::World& world, engine::Name tag, int spawn_id);

} // namespace enemies
