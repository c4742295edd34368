#pragma once
// The golden bullet: the kill camera of the shot at the last soldier. The gun copies the golden
// bullet template at its muzzle and tells it the hit point and the hit object; from then on:
//
//   created   every soldier stops walking, the game slows to half speed, the match's golden flag
//             (`common::match_state::is_golden_bullet`) is set and the sight overlay hides;
//   flying    the bullet glides from the muzzle to the hit point while the game slows on towards a
//             tenth, its camera orbiting it on the clip "cam_anim1" (whose length sets the flight:
//             length / 14.5 game seconds);
//   hit       10000 damage to the soldier, normal speed, the overlay back, the bullet gone;
//   returning the camera flies back to the player; `is_golden_bullet` clears when it gets there.
//
// A flight whose target went meanwhile ends the same way without the damage. A tap or a key skips
// the rest of the kill camera, and the stored "kill_camera" setting at 0 skips all of it; either
// way the match lands where a watched flight would have left it.

#include "common/match_state.h"
#include "engine/animation/animation.h"
#include "engine/engine.h"

namespace player {

class golden_effect_controller : public engine::Component {
public:
  static constexpr float GOLDEN_DAMAGE = 10000;
  static constexpr float START_TIME_SCALE = 0.5f;
  static constexpr float SLOWEST_TIME_SCALE = 0.1f;
  static constexpr float SLOW_DOWN_PER_SECOND = 0.5f; // of time scale, per game second
  static constexpr float CLIP_SECONDS_PER_FLIGHT_SECOND = 14.5f;
  static constexpr float CAM_CLIP_SPEED = 2.5f;
  static constexpr const char* CAM_CLIP = "cam_anim1";

  engine::ObjectRef cam_object; // the kill camera, a child of the bullet
  float speed_of_bullet = 200;  // not used for the flight
  engine::Vec3 final_target;
  engine::ObjectRef final_gb;
  float bullet_damage_value = 10; // not used for the damage
  bool start_movement = false;
  engine::ObjectRef zoom_panel;
  engine::Ref<engine::ClipPlayer> cam_anim;
  float speed_lerper = 0;       // flight progress, 0 to 1
  float time_of_lerper = 0.25f; // flight duration, game seconds
  engine::Vec3 start_position;

  void on_create() override;
  void on_start() override;
  void update() override;

  void set_final_target(engine::Vec3 target);
  void set_final_gb(engine::GameObject* target);
  void start_moving();
  /// The arrival: the damage (when the target is still there), normal speed, the camera sent back.
  void manipulate_final_effect();
  /// Ends the kill camera at once, as a watched flight would have ended.
  void skip();
  bool has_hit() const { return hit_; }

  static void describe(engine::TypeBuilder<golden_effect_controller>& t);

private:
  void hit_target(engine::GameObject& target);
  bool hit_ = false;
};

/// In the match scene: a new match never starts frozen.
class golden_bullet_setter : public engine::Component {
public:
  void on_start() override;
  static void describe(engine::TypeBuilder<golden_bullet_setter>& t);
};

/// The player asked to skip the kill camera this frame: a touch went down or a skip key was pressed.
bool kill_camera_skip_requested();
/// The stored setting lets the kill camera play (absent: it does).
bool kill_camera_on();

} // namespace player
