#pragma once
// One of the player's weapons, under the rig (tagged "Player"): a bolt-action rifle, a
// semi-automatic rifle or machine gun, or the rocket launcher. `GunHanddle` shows one at a time
// and forwards the controls to it.
//
// A shot is a ray from the centre of the screen. What it hits decides the shot: a head (100 more
// damage, counted once per head), an enemy, a blocker or scenery; a shot at the last soldier
// becomes the golden bullet. Otherwise a `player_bullet_mover` flies to the hit point and delivers
// the damage there. Two non-enemy hits in a row with a bolt-action rifle hurt the player.
//
// The gun runs its own state machine on its clips (ready, cooldown, bolt, reload requested,
// reloading), eases the camera's field of view for the zoom, sways with the rig, and alarms every
// soldier at its first hit of the match.

#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/audio/audio.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "player/shot_target.h"

namespace player {

class FPSController;
class rotate;

class Gun : public engine::Component {
public:
  static constexpr int READY = 0, COOLDOWN = 1, BOLTING = 2, RELOAD_REQUESTED = 3, RELOADING = 4;
  /// The layer the sight's ray never sees (the player's own things).
  static constexpr int IGNORED_LAYER = 8;
  static constexpr float AIM_DISTANCE = 1500; // units

  // Shared by every weapon.
  static inline bool Zooming = false;
  static inline int IndexZoom = 0;
  static inline bool flag_alarmed = false;
  static inline int head_shot_count = 0;
  /// Shots fired in this match by every weapon, for the match report.
  static inline int shots_fired_total = 0;
  /// The match's own counters above (the alarm, head shots, shots fired) start again; run once at
  /// match start with the session's counters, never by a weapon's first frame.
  static void reset_match_counters();

  // Tuning fields.
  engine::ObjectRef crosshair; // an Image, and a ClipPlayer for the semi-automatic pulse
  bool is_machine_gun = false;
  bool is_machine_gun_else = false;
  bool is_rocket_launcher = false;
  engine::ObjectRef zoom_btn, shoot_btn, switch_btn;
  engine::ObjectRef MissileOuter;
  engine::TemplateRef Bullets;
  float LifeTimeBullet = 5;
  engine::TemplateRef Shell;
  engine::ObjectRef ShellSpawn;
  engine::Ref<engine::Camera> NormalCamera;
  float FireRate = 0.2f;
  float KickPower = 10;
  std::vector<float> ZoomFOVLists;
  float CooldownTime = 0.8f;
  float BoltTime = 0.35f;
  bool HideGunWhileZooming = true;
  engine::AudioClip SoundGunFire, SoundBoltStart, SoundBoltEnd, SoundReloadStart, SoundReloadEnd;
  float MouseSensitive = 1;
  float MouseSensitiveZoom = 0.5f;
  bool SemiAuto = false;
  bool InfinityAmmo = true;
  int Clip = 30;
  int ClipSize = 30;
  int AmmoIn = 1;
  int AmmoPack = 90;
  std::string IdlePose = "Idle", ShootPose = "Shoot", ReloadPose = "Reload", BoltPose = "Bolt";
  engine::ObjectRef zoom_panel, non_zoom_panel;
  engine::ObjectRef golden_bullet_pos;
  engine::TemplateRef golden_bullet_obj;
  engine::ObjectRef clip_size_panel;
  engine::ObjectRef head_shot_obj;
  engine::ObjectRef ingame_music;
  engine::TemplateRef player_bullet;
  bool hide_zoom = false;
  engine::ObjectRef muzzle;
  engine::ObjectRef rocket;

  // Working fields.
  bool Active = false;
  engine::Ref<FPSController> FPSmotor;
  engine::Ref<engine::AudioSource> audiosource;
  engine::Ref<engine::Animator> anim_controller;
  engine::Ref<rotate> rot;
  engine::ObjectRef sound_player;
  engine::ObjectRef in_game_gui;
  int gunState = READY;
  double timefire = -1e9, cooldowntime = -1e9; // never fired
  bool boltout = false;
  float fovTemp = 60;
  engine::Quat rotationTemp;
  engine::Vec3 positionTemp;
  int screen_width_mid = 0, screen_height_mid = 0;
  float lerper = 0;
  float gun_assign_speed = 0;
  float zoom_threshold = 25;
  float gun_damage = 40;
  int cons_bullet_miss = 0;
  float value_radial_slider = 0; // 0..100, from the radial zoom
  bool called = false;           // the zoom fade has been played
  bool zoom_pressed = false;
  bool zoom_temp_bool = false;
  bool once = false;
  int clip_size_bullets = 0;

  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_start() override;
  void update() override;
  void fixed_update() override;

  void SetActive(bool active);
  void Shoot();
  void Zoom();
  void ZoomDelta(int plus);
  void Reload();
  /// Rounds the player can fire before the gun reloads, as the count beside the weapon shows them.
  int rounds_left() const;
  void update_rocket();
  void fov_radial_slider_value(float value) { value_radial_slider = value; }
  engine::Routine flash_the_muzzel();
  void bullet_fired();
  void alarm_enemies();

  static void describe(engine::TypeBuilder<Gun>& t);

private:
  engine::ClipPlayer* clips() const;
  /// A clip's normalised time; a clip the weapon lacks counts as played through (logged once), so
  /// broken content cannot lock the gun in a state.
  float clip_time(const std::string& clip);
  /// The fire, zoom and switch buttons answer (`live`) or show dimmed.
  void show_controls(bool live);
  int shown_rounds_ = -1;
  bool aim(engine::RaycastHit& hit) const;
  void update_aim_colour();
  void run_state_machine();
  void eject_shell();
  /// Zoomed with the gun put away: what the gun shows (flash, case, the muzzle's end) is out of sight.
  bool gun_hidden_by_zoom() const { return Zooming && HideGunWhileZooming; }
  void update_field_of_view();
  // The shot, in the order Shoot runs them.
  bool may_fire(double now) const;
  void show_the_shot(); // counted, kicked, heard, the rocket spent, the crosshair pulsed, the muzzle flashed
  void note_something_hit(); // the tutorial's step and the match's first alarm
  void deliver(ShotTarget& shot, engine::Vec3 point);
  void penalise_misses(); // the bolt-action rifle's cost of missing again and again
  void trace_into_the_distance(); // a shot at nothing still draws its tracer
  void cycle_rounds(double now);
  void golden_bullet(engine::GameObject& target, engine::Vec3 point);
  void fire_bullet(const ShotTarget& shot, float damage, engine::Vec3 point);
  void zoom_panel_shown(bool shown);
  std::vector<std::string> missing_clips_;
};

/// The sight's layer mask: every layer but the player's own.
constexpr uint32_t gun_ray_mask() { return ~(1u << Gun::IGNORED_LAYER); }

/// The field of view of a zoomed sight as the sight comes up: twice as near as the open view's 60.
inline constexpr float FIRST_ZOOM_FIELD_OF_VIEW = 30;
/// The field of view of a zoomed sight: FIRST_ZOOM_FIELD_OF_VIEW with the radial zoom at 0, narrowing
/// over the control's range (`slider` 0..100) to 40 - `threshold` degrees (the weapon's stability
/// sets the threshold: 25 degrees, 15 at the narrowest, for a new rifle).
inline float zoomed_field_of_view(float slider, float threshold) {
  const float narrowest = 40 - threshold;
  return FIRST_ZOOM_FIELD_OF_VIEW - slider * 0.01f * (FIRST_ZOOM_FIELD_OF_VIEW - narrowest);
}

} // namespace player
