#pragma once
// The health of an enemy soldier of the current model, on the soldier's root (tagged
// "enemy_soldier"). Its health is the level number times 20; every hit takes the damage truncated
// toward zero, bleeds and tells the health bar; a hit that is not lethal makes the soldier flinch
// through its movement and attack components, and the lethal one kills it exactly once: the
// soldier is retagged "dead_soldier", counted in the session's kills, the display and the voices
// are told, and the body goes three seconds later.
//
// Damage comes by named message only (the player's bullets, rockets, barrels, buildings and air
// strikes), so no sender needs to know this type.

#include "engine/animation/animation.h"
#include "engine/engine.h"

namespace enemies {

class enemy_attacking_1;

class enemy_damage : public engine::Component {
public:
  static constexpr int HEALTH_PER_LEVEL = 20;
  static constexpr float LETHAL_DAMAGE = 1000; // barrels, buildings and air strikes
  static constexpr float BODY_SECONDS = 3;     // from death until the body goes

  int health_value = 100; // replaced by the level's health on the first frame or the first hit
  bool is_dead = false;
  engine::Ref<engine::Animator> animator;
  engine::TemplateRef blood_prefab;
  engine::TemplateRef explosion_prefeb;
  engine::ObjectRef health_dis_contrl;

  void on_start() override;

  /// A hit of `damage`, truncated toward zero (0.9 does nothing); ignored once dead.
  void damage_is(float damage);
  void die_with_barrel_explosion() { damage_is(LETHAL_DAMAGE); }
  void die_with_building() { damage_is(LETHAL_DAMAGE); }
  /// Lethal, and the air strike's explosion shows at the soldier even when it was already dead.
  void die_with_air_strike();
  /// The alarm: the soldier's movement hands over to its attack.
  void start_shooting();
  /// The kill camera holds every soldier still while it runs.
  void golden_shot_stop_navmesh_agent();
  /// The spawn id belongs to the movement and attack components beside this one.
  void my_spawn_id(int) {}

  /// The health a soldier of `level` starts with.
  static int health_for_level(int level) { return level * HEALTH_PER_LEVEL; }

  static void describe(engine::TypeBuilder<enemy_damage>& t);

private:
  /// Takes the level's health and finds the animator, once: on the first frame, or at a hit that
  /// comes before it (a soldier spawned and struck by an air strike within one frame).
  void take_up();
  bool taken_up_ = false;
  /// The soldier's attack component when it runs (enabled), else null.
  enemy_attacking_1* running_attack() const;
  /// The soldier's component of type T when it is enabled, else null.
  template <class T> T* enabled_part() const;
  void flinch();
  void die();
};

} // namespace enemies
