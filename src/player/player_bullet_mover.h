#pragma once
// The player's bullet (or rocket): flies from the muzzle to the point the shot hit at 500 units a
// second and there delivers by named message what the target's tag calls for. A bullet lives at
// most two seconds; one whose target is gone by the time it arrives delivers nothing.

#include "engine/engine.h"

namespace player {

class player_bullet_mover : public engine::Component {
public:
  static constexpr float SPEED = 500;    // units per second
  static constexpr float LIFETIME = 2;   // seconds
  // What a rocket does to what it hits, and what an ordinary bullet does to a helicopter's parts.
  static constexpr float ROCKET_BODY_DAMAGE = 15000;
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

  void on_start() override;
  void update() override;

  static void describe(engine::TypeBuilder<player_bullet_mover>& t);

private:
  void impact(engine::GameObject& hit);
  void impact_of_bullet(engine::GameObject& hit);
  void impact_of_rocket(engine::GameObject& hit);
  void deal(engine::GameObject* to, float damage);
  void explode();
  void report_rocket_hit();
  void wood_hit_sound();
  void sand_effect();
  bool arrived_ = false;
};

/// The root of an object's tree.
engine::GameObject& root_of(engine::GameObject& object);
/// Whether `object` carries a component of the type registered as `type_name` (false while no such
/// type is registered: the enemies it names come with their own part of the game).
bool has_component_named(const engine::GameObject& object, std::string_view type_name);
/// The nearest object above `object` (itself excluded) carrying a component of `type_name`, or null.
engine::GameObject* parent_with_component_named(const engine::GameObject& object, std::string_view type_name);

} // namespace player
