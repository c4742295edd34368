#pragma once
// What hurts the player: enemy bullets and rockets. A shooter copies a projectile template and
// gives it a target point; the projectile flies straight there at 150 units a second and hurts the
// player when its path passes through the player's collider (tag "Player"). Enemies aim at points
// scattered around the player's camera, so most shots miss: only those whose straight path crosses
// the collider count.
//
// The path is tested as a segment every frame as well as by the trigger contact, so a bullet that
// covers several metres a frame cannot slip through the player between two physics steps; each
// projectile touches the player once at most.
//
// While the kill camera runs a projectile in flight holds still, as the enemies do; once the match
// is decided a projectile still in flight hurts no one. Every projectile made while
// the kill camera runs is counted for the match report: the shooters hold their fire then, so the
// count stays 0.

#include <initializer_list>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/engine.h"

namespace enemies {

/// Flies a projectile from where it is to `target`; both movers share it.
class projectile_flight {
public:
  static constexpr float SPEED = 150;   // units per second
  static constexpr float LIFETIME = 5;  // seconds before a projectile that never arrives goes

  /// Moves `self` toward `target` by this frame's step (reaching it exactly), facing it, and
  /// calls `touch` for every object with one of `tags` whose collider the step's segment crosses,
  /// nearest first, once per object (a projectile can touch only what it can hurt, so only those
  /// objects' colliders are tested). True when `self` stands on `target` before the move.
  template <class Touch>
  bool step(engine::Transform& self, engine::Vec3 target, std::initializer_list<engine::Name> tags, Touch&& touch);
  /// Whether `object` has been touched already; marks it touched.
  bool first_touch(const engine::GameObject& object);

private:
  std::vector<engine::ObjectId> touched_;
};

/// The enemy shots of this match that break a rule, for the match report; reset with the match's
/// other counters (session/match_counters.h).
struct enemy_shot_counts {
  static inline int in_kill_camera = 0; // projectiles made while the kill camera ran
  static void reset() { in_kill_camera = 0; }
  /// Called by each projectile as it is made.
  static void count_made();
};

/// Damage of a soldier's bullet on `level`: half the level, 3 to 6 (2 to 5 on boat levels).
float enemy_bullet_damage_for(int level, bool on_boat);
/// Switches on the main camera's shake, as a rocket's blast does.
void shake_main_camera(engine::World& world);

/// The bullet (and rocket) of soldiers, boats and vehicle weapons.
class enemy_bullet_mover : public engine::Component {
public:
  static constexpr float ROCKET_DAMAGE = 4;
  static constexpr float BOAT_DAMAGE = 3;
  /// A bullet flies at the player's eye: closer than this (units) it is no longer drawn, or its
  /// tracer would fill the view as a wedge for the frames it passes.
  static constexpr float UNSEEN_NEAR_EYE = 4;

  engine::Vec3 target; // set by the shooter right after copying
  float damage = 2;    // set on the first frame for bullets
  bool is_rocket = false;
  bool on_boat = false; // retargets at the player's carrier and always deals 3
  engine::ObjectRef player;

  void on_create() override;
  void on_start() override;
  void update() override;
  void on_trigger_enter(engine::GameObject& other) override;

  static void describe(engine::TypeBuilder<enemy_bullet_mover>& t);

private:
  void touch(engine::GameObject& other);
  void arrive();
  void hide_near_the_eye();
  projectile_flight flight_;
  engine::Vec3 fired_from_; // where it was made: the shooter's muzzle
  engine::Ref<engine::Camera> eye_; // the view it flies at, found once when it sets off
  bool hidden_ = false;
};

/// A projectile placed by a scene with its own target: it hurts the player on contact, and a rocket
/// explodes on a "base" and may hurt the player where it lands.
class enemy_rocket_mover : public engine::Component {
public:
  static constexpr float BULLET_DAMAGE = 10;
  static constexpr float LANDING_DAMAGE = 7;

  engine::Vec3 target;
  float damage = 2;
  bool is_rocket = false;

  void on_create() override;
  void on_start() override;
  void update() override;
  void on_trigger_enter(engine::GameObject& other) override;

  static void describe(engine::TypeBuilder<enemy_rocket_mover>& t);

private:
  void touch(engine::GameObject& other);
  void arrive();
  projectile_flight flight_;
  engine::Vec3 fired_from_;
};

/// The blast part of an enemy rocket: "show_explosion" leaves the blast effect where the rocket
/// is (to play out, or gone after 3 s when it does not clear itself); "Active" ends the rocket.
class enemy_rocket_blast : public engine::Component {
public:
  static constexpr float EFFECT_LIFETIME = 3;
  engine::TemplateRef Effect;

  void show_explosion();
  void Active();

  static void describe(engine::TypeBuilder<enemy_rocket_blast>& t);
};

} // namespace enemies
