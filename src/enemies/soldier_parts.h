#pragma once
// The small companions of a soldier: the health bar over its head, the marker arrow, the spawn id
// keeper, a plain destructible, the tag that makes level geometry stop the player's bullets, and
// the close-up when an enemy starts killing the player.

#include "engine/animation/animation.h"
#include "engine/engine.h"

namespace enemies {

/// A bar three units wide whose foreground shrinks toward its left end with the health, as a share
/// of the soldier's own full health (the soldier tells it that when it takes up its health).
class health_bar_controller : public engine::Component {
public:
  static constexpr float BAR_WIDTH = 3;

  engine::ObjectRef fg_object;
  int full_health = 100;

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

/// A picture that fades in over the screen: its `incrementStep` runs from 0 to 1 in real seconds
/// (so the slow motion of the close-up does not stretch it) and sets the image's opacity.
class image_fade_in : public engine::Component {
public:
  float seconds = 1; // real seconds to fade in
  float incrementStep = 0;

  void on_enable() override { incrementStep = 0; }
  void update() override;
  static void describe(engine::TypeBuilder<image_fade_in>& t);
};

/// A slow-motion close-up on an enemy that starts killing the player: the view turns to it, the
/// look is held, time runs at a fifth, and once the fade is through the enemy is told to go on
/// and the player's gun is put away. No component calls it: an animation event or a scene hook
/// does, with the enemy's clip player.
class enemy_effect_controller : public engine::Component {
public:
  static constexpr float SLOW_MOTION = 0.2f;

  engine::ObjectRef fade_in_object;
  engine::ObjectRef player_obj;
  engine::Ref<engine::Component> touch_script;
  engine::Ref<image_fade_in> fade_inout_script;
  engine::Ref<engine::ClipPlayer> enemy_anim;

  void on_start() override;
  /// `enemy` is the object whose clip player plays the enemy's attack.
  void start_the_effect(engine::GameObject* enemy);
  engine::Routine wait_for_the_fade();

  static void describe(engine::TypeBuilder<enemy_effect_controller>& t);
};

} // namespace enemies
