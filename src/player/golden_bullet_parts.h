#pragma once
// The golden bullet's other parts, beside `golden_effect_controller` on its template: the start of
// the flight with its muzzle flash and barrel puff, its three sounds, the fade of its tint, and the
// camera's way back to the player once the bullet has struck.

#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/render/render.h"

namespace player {

/// Starts the flight on the bullet's first frame: the muzzle flash and the barrel puff stay where
/// they were fired and vanish shortly after.
class golden_bullet_starter : public engine::Component {
public:
  static constexpr float MUZZLE_SECONDS = 1;
  static constexpr float BARREL_SECONDS = 0.5f;

  engine::ObjectRef barrel_obj; // the barrel's puff
  engine::ObjectRef muzzle;     // the muzzle flash
  bool reached = false;         // the flight has been started

  void on_enable() override;
  void on_start() override;
  static void describe(engine::TypeBuilder<golden_bullet_starter>& t);
};

/// The fire, flight and hit sounds. The source moves to the scene's root on the first frame so
/// the hit still sounds once the bullet is gone. Silent when `bullet_manager.is_sound_on` is off or
/// the player turned sounds off (stored "Sound" is "yes").
class golden_bullet_sounds : public engine::Component {
public:
  static constexpr float SOURCE_SECONDS_AFTER_HIT = 0.5f;

  engine::AudioClip bullet_fire_sound, bullet_moving_sound, bullet_hit_sound;
  engine::Ref<engine::AudioSource> audio_player;

  void on_start() override;
  void play_fire_sound();
  void play_moving_sound();
  void play_hit_sound();
  void set_repeating();
  static void describe(engine::TypeBuilder<golden_bullet_sounds>& t);

private:
  bool allowed() const;
};

/// Brings the bullet's tint up from transparent to half opacity after the start (about 0.7 game
/// seconds).
class fade_in_out : public engine::Component {
public:
  static constexpr float RISE_PER_SECOND = 0.7f;
  static constexpr float FADED_IN_ALPHA = 0.5f;

  engine::Ref<engine::MeshRenderer> render_to_fade;
  bool is_fade_out = false;
  float fade_out_value = 0;
  engine::Color start_color, end_color;
  float duration = 1; // not used
  float lerper = 0;

  void update() override;
  void fade_out();
  void fade_in() {}
  static void describe(engine::TypeBuilder<fade_in_out>& t);
};

/// The kill camera's way back: it keeps looking at the bullet while that lasts and flies to the
/// player; there it ends the golden bullet and goes.
class goBack_to_player : public engine::Component {
public:
  static constexpr float ARRIVED_WITHIN = 5; // units

  bool start_going_back = false;
  float speed = 300; // units per second
  engine::ObjectRef target_obj;
  engine::ObjectRef player_trans;

  void on_start() override;
  void update() override;
  void start_backing(engine::GameObject* target);
  /// Ends the return at once: the golden bullet is over and the camera goes.
  void arrive();
  static void describe(engine::TypeBuilder<goBack_to_player>& t);
};

/// A plain bullet that answers the golden bullet's two messages: it flies straight to the point and
/// deals `bullet_manager.bullet_damage_capacity` to an "enemy" it finds there.
class simple_bullet_mover : public engine::Component {
public:
  float speed_of_bullet = 1000; // units per second
  engine::Vec3 final_target;
  engine::ObjectRef final_gb;
  float bullet_damage_value = 10;

  void update() override;
  void set_final_target(engine::Vec3 target) { final_target = target; }
  void set_final_gb(engine::GameObject* target) {
    if (target) final_gb = target;
  }
  static void describe(engine::TypeBuilder<simple_bullet_mover>& t);
};

} // namespace player
