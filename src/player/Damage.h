#pragma once
// What the missile launcher's projectiles do when they arrive, and the targets they hurt:
//  - `Damage`, on each projectile: deals its damage to what it touches (or, explosive, to all
//    within its radius) and goes; touching an enemy vehicle tells it to "explode", and a heavy
//    projectile (damage above 80) tells every soldier to "explode" with its position. Enemy
//    rockets carry it too and are told "show_explosion" and "Active".
//  - `DamageManager`, on a simple target: hit points, a hit sound, and a wreck left behind.
//  - `Explosion` and `ExplosionObject`, on blasts: push the bodies around, and throw pieces.

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/engine.h"

namespace player {

class DamageBase : public engine::Component {
public:
  engine::TemplateRef Effect;
  engine::ObjectRef Owner;
  int Damage = 20;
  std::vector<std::string> TargetTag{"Enemy"};

  static void describe(engine::TypeBuilder<DamageBase>& t);
};

class Damage : public DamageBase {
public:
  static constexpr int HEAVY = 80;                // above this every soldier is told to explode
  static constexpr float EFFECT_SECONDS = 3;       // an effect that does not clear itself goes after this
  static constexpr float EXPLOSION_UPWARDS = 3;

  bool should_show_effect = false; // touched a wall or a blocker; nothing reads it
  bool Explosive = false;
  float ExplosionRadius = 20;
  float ExplosionForce = 1000;
  bool HitedActive = true; // contact makes it act
  float TimeActive = 0;    // seconds until it acts by itself when contact does not
  double timetemp = 0;
  bool is_rocket = false;

  void on_start() override;
  void update() override;
  void on_collision_enter(const engine::Collision& collision) override;
  /// Acts: the blast (hurt, pushed and shown) when explosive, then the projectile goes.
  void Active();
  void show_explosion();
  static void describe(engine::TypeBuilder<Damage>& t);

private:
  void ExplosionDamage();
  bool acted_ = false;
  bool shown_ = false; // the blast is shown once, whoever asks for it again
};

class DamageManager : public engine::Component {
public:
  engine::ObjectRef parent; // the object named "parent", where the wreck goes
  std::vector<engine::AudioClip> HitSound;
  engine::TemplateRef Effect;
  int HP = 100;

  void on_start() override;
  void ApplyDamage(int damage);
  void Dead();
  static void describe(engine::TypeBuilder<DamageManager>& t);

private:
  bool dead_ = false;
};

class Explosion : public engine::Component {
public:
  static constexpr float UPWARDS = 3;
  int Force = 0;
  int Radius = 0;
  std::vector<engine::AudioClip> Sounds;

  void on_start() override;
  static void describe(engine::TypeBuilder<Explosion>& t);
};

class ExplosionObject : public engine::Component {
public:
  engine::Vec3 Force;
  engine::TemplateRef Prefab;
  int Num = 0;
  int Scale = 20;
  std::vector<engine::AudioClip> Sounds;
  float LifeTimeObject = 2;
  bool RandomScale = false;

  void on_start() override;
  static void describe(engine::TypeBuilder<ExplosionObject>& t);
};

/// Plays one of `clips` at random at `where` (a short-lived source of its own); nothing for none.
void play_clip_at(engine::World& world, const std::vector<engine::AudioClip>& clips, engine::Vec3 where);
/// The sound rule of the launcher family: effects play only while the sound volume is above 0.
bool weapon_sounds_on();

} // namespace player
