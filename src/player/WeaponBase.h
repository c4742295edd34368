#pragma once
// The missile launcher family: a second weapon system for the player's rig built from general
// weapon parts.
//  - `WeaponController` takes the fire button (and the F and G keys) and chooses the weapon;
//    it also keeps the display's crosshair flags.
//  - `WeaponLauncher` copies projectiles at its muzzles, with its fire rate, magazine, reload,
//    target lock, muzzle flash, case and sounds. The rocket launcher among them draws on the
//    level's rocket allowance and keeps the display's `rocket_remaining` up to date; the others
//    fire the gun's bullet as a tracer.
//  - `MoverMissile` flies a missile, homing on the launcher's locked target or, as a seeker, on
//    one of its own; `MoverBullet` flies a bullet straight.
//  - `AILook` is an automatic turret that turns to its nearest target and fires.
// Everything stops while the match is not being played (`common::match_playing`).

#include <string>
#include <vector>

#include "common/match_state.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"

namespace player {

/// What launchers and movers share: who fired, what is aimed at, which tags are targets.
class WeaponBase : public engine::Component {
public:
  engine::ObjectRef Owner;
  engine::ObjectRef Target;
  std::vector<std::string> TargetTag{"Enemy"};
  bool RigidbodyProjectile = false;
  engine::Vec3 TorqueSpeedAxis;
  engine::ObjectRef TorqueObject;

  static void describe(engine::TypeBuilder<WeaponBase>& t);
};

class WeaponLauncher : public WeaponBase {
public:
  std::vector<engine::ObjectRef> MissileOuter; // muzzles, used in turn; none: the launcher itself
  engine::TemplateRef Missile;
  float FireRate = 0.1f;
  float Spread = 1;
  float ForceShoot = 8000;
  int NumBullet = 1;
  int Ammo = 10, AmmoMax = 10;
  bool InfinityAmmo = false;
  float ReloadTime = 1;
  bool ShowHUD = true;
  float DistanceLock = 200;
  float TimeToLock = 2;
  float AimDirection = 0.8f; // cosine of the aim cone
  bool Seeker = false;
  engine::TemplateRef Shell;
  std::vector<engine::ObjectRef> ShellOuter;
  float ShellLifeTime = 4;
  int ShellOutForce = 300;
  engine::TemplateRef Muzzle;
  float MuzzleLifeTime = 0.02f;
  std::vector<engine::AudioClip> SoundGun;
  engine::AudioClip SoundReloading, SoundReloaded;
  bool is_rocket_launcher = false;
  engine::TemplateRef player_bullet; // the gun's bullet, a tracer for launchers but the rocket launcher

  // Working fields.
  double timetolockcount = 0;
  double nextFireTime = 0;
  engine::ObjectRef target;
  engine::Vec3 torqueTemp;
  double reloadTimeTemp = 0;
  engine::Ref<engine::AudioSource> audio;
  bool Reloading = false;
  float ReloadingProcess = 0;
  int rockets_remaining = 0;
  engine::Ref<common::match_state> match;
  int screen_width_mid = 0, screen_height_mid = 0;
  int muzzle_waiter = 0, shell_waiter = 0;
  int currentOuter = 0;

  void on_start() override;
  void update() override;
  void Shoot();
  void Unlock();
  void increase_rockets(int inc_number) { rockets_remaining += inc_number; }
  static void describe(engine::TypeBuilder<WeaponLauncher>& t);

private:
  bool paused() const;
  void lock_on();
  void reload();
  void launch(engine::Vec3 from, engine::Quat facing);
  void flash(engine::Vec3 from, engine::Quat facing, engine::GameObject& at);
  void eject_case();
  void play(engine::AudioClip clip);
};

class WeaponController : public engine::Component {
public:
  std::vector<engine::ObjectRef> weapon_models;
  std::vector<engine::ObjectRef> WeaponLists; // each carries a WeaponLauncher
  int CurrentWeapon = 1;
  engine::ObjectRef fire_btn;
  engine::ObjectRef change_weapon; // shows the current weapon's picture
  std::vector<std::string> change_btn_texs;
  engine::Ref<common::match_state> match;
  bool delay_in_start = true;
  float screen_width_mid = 0, screen_height_mid = 0;
  engine::Vec3 raycasting_screen_vector;
  bool play_anim = false; // while set, touches do not fire

  void on_start() override;
  void update() override;
  void LaunchWeapon() { LaunchWeapon(CurrentWeapon); }
  void LaunchWeapon(int index);
  void finish_delay() { delay_in_start = false; }
  static void describe(engine::TypeBuilder<WeaponController>& t);

private:
  void update_crosshair();
  bool fire_button_touched() const;
  void switch_weapon();
  void show_model(int index, bool shown);
};

class MoverMissile : public WeaponBase {
public:
  float Damping = 3;
  float Speed = 80, SpeedMax = 80, SpeedMult = 1;
  engine::Vec3 Noise{20, 20, 20};
  float TargetLockDirection = 0.5f; // cone cosine
  int DistanceLock = 70;
  int DurationLock = 40; // frames of straight flight before a seeker looks for a target
  bool Seeker = false;
  float LifeTime = 5;
  bool locked = false;
  int timetorock = 0;
  double timeCount = 0;

  void on_start() override;
  void fixed_update() override;
  void update() override;
  static void describe(engine::TypeBuilder<MoverMissile>& t);

private:
  void seek();
};

class MoverBullet : public WeaponBase {
public:
  int Lifetime = 0; // seconds
  float Speed = 80, SpeedMax = 80, SpeedMult = 1;

  void on_start() override;
  void fixed_update() override;
  static void describe(engine::TypeBuilder<MoverBullet>& t);
};

/// An automatic turret with a `WeaponController` of its own.
class AILook : public engine::Component {
public:
  static constexpr float AIM_COSINE = 0.9f;
  static constexpr float TARGET_SECONDS = 3;

  std::vector<std::string> TargetTag{"Enemy"};
  int indexWeapon = 0;
  engine::ObjectRef target;
  engine::Ref<WeaponController> weapon;
  double timeAIattack = 0;

  void on_start() override;
  void update() override;
  static void describe(engine::TypeBuilder<AILook>& t);
};

/// Cosine of the angle between `forward` and the direction from `from` to `to` (1 when they meet).
float aim_cosine(engine::Vec3 forward, engine::Vec3 from, engine::Vec3 to);

} // namespace player
