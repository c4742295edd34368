#pragma once
// The small companions of a soldier: the health bar over its head, the marker arrow, the spawn id
// keeper, a plain destructible, and the tag that makes level geometry stop the player's bullets.

#include "engine/engine.h"

namespace enemies {

/// A bar three units wide whose foreground shrinks toward its left end with the health. It reads
/// the health out of 100 whatever the soldier's full health, so a strong soldier's bar stays full
/// until it drops below 100.
class health_bar_controller : public engine::Component {
public:
  static constexpr float FULL_HEALTH = 100;
  static constexpr float BAR_WIDTH = 3;

  engine::ObjectRef fg_object;

  void change_health(int health);

  static void describe(engine::TypeBuilder<health_bar_controller>& t);
};

/// The marker arrow over a soldier; hidden at its death.
class Arrow_disable : public engine::Component {
public:
  void disable_arrow() { game_object().set_active(false); }
  static void describe(engine::TypeBuilder<Arrow_disable>& t);
};

/// Keeps the spawn id the spawner handed the soldier.
class enemy_properties : public engine::Component {
public:
  int my_id = 0;
  void my_spawn_id(int id) { my_id = id; }
  static void describe(engine::TypeBuilder<enemy_properties>& t);
};

/// Something that breaks after enough damage, at once.
class enemy_damage_manager : public engine::Component {
public:
  float total_health = 100;
  void damage_is(float damage);
  static void describe(engine::TypeBuilder<enemy_damage_manager>& t);
};

/// Marks the environment's untagged boxes and meshes "blocker", so the player's bullets stop at
/// the level's walls and rocks.
class AutoBlockerTag : public engine::Component {
public:
  void on_start() override;
  static void describe(engine::TypeBuilder<AutoBlockerTag>& t);
};

} // namespace enemies
