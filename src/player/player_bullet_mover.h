#pragma once
// The player's bullet (or rocket): flies from the muzzle to the point the shot hit at 500 units a
// second and there delivers by named message what the gun's classification of the hit calls for.
// Damage to an enemy is a message that must be received: a target that takes none is logged. A
// bullet lives at most two seconds; one whose target is gone by the time it arrives delivers
// nothing.

#include "engine/engine.h"
#include "player/shot_target.h"

namespace player {

class player_bullet_mover : public engine::Component {
public:
  static constexpr float SPEED = 500;    // units per second
  static constexpr float LIFETIME = 2;   // seconds
  static constexpr float EFFECT_SECONDS = 3; // an impact effect that does not clear itself goes after this
  // The impact effects are made to read at this distance through the unzoomed view; farther off,
  // or through a wider view, they grow so a player still sees where each shot went.
  static constexpr float READ_AT_DISTANCE = 40;     // units
  static constexpr float READ_AT_FIELD_OF_VIEW = 60; // degrees
  static constexpr float MAX_IMPACT_SCALE = 5;
  // What a rocket does to what it hits, and what an ordinary bullet does to a helicopter's parts.
  static constexpr float ROCKET_ENEMY_DAMAGE = 15010;
  static constexpr float ROCKET_SAND_HELI_DAMAGE = 5010;
  static constexpr float BULLET_HELI_DAMAGE = 100;

  engine::Vec3 target;
  engine::ObjectRef target_object;
  float damage_is = 0;
  bool is_rocket = false;
  engine::TemplateRef explosion;
  bool is_call = false; // the rocket has reported its impact
  engine::ObjectRef sound_player;
  engine::TemplateRef sand_effect_prefab;
  // What a bullet throws up where it hits, by what it hits, so a player sees where each shot went.
  engine::TemplateRef blood_effect_prefab;
  engine::TemplateRef metal_effect_prefab;
  engine::TemplateRef wood_effect_prefab;
  ShotKind hit_kind = ShotKind::Nothing; // what the gun found at the target
  bool helicopter_part = false;

  /// Takes the gun's classification of the hit: the target and what it is.
  void carry(const ShotTarget& shot);

  /// How much larger an impact effect is drawn `distance` away through a view of `field_of_view`
  /// degrees: as large on the screen as at READ_AT_DISTANCE unzoomed, never smaller than its own size.
  static float impact_scale(float distance, float field_of_view);

  void on_start() override;
  void update() override;

  static void describe(engine::TypeBuilder<player_bullet_mover>& t);

private:
  void impact(engine::GameObject& hit);
  void impact_of_bullet(engine::GameObject& hit);
  void impact_of_rocket(engine::GameObject& hit);
  void deal(engine::GameObject& to, float damage);
  void explode();
  void report_rocket_hit();
  void wood_hit_sound();
  void sand_effect();
  void impact_effect(const engine::TemplateRef& effect);
  bool arrived_ = false;
};

} // namespace player
