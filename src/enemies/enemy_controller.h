#pragma once
// The older soldier model, whole in one component: its own health and damage rules, its shots and
// a clip player that plays clips by name from `animations`. Paratroopers use it too: they slide
// down from 50 units above their place and start shooting once they land.
//
// Clips by index in `animations`: 4 the ordinary death, 5 the shooting clip (one shot per play),
// 6 the blast death, 7 the first clip played (standing, or falling for a paratrooper).
//
// It is hurt by named messages ("damage_is", "damage", "die_with_air_strike", "explode" from a
// nearby blast) and by the player's launcher projectiles touching it. The death is counted once:
// retagged "dead_soldier", the session's kills, the display; the body goes four seconds later.

#include <string>
#include <vector>

#include "common/match_state.h"
#include "engine/animation/animation.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"


namespace enemies {

class enemy_controller : public engine::Component {
public:
  static constexpr int DEATH_CLIP = 4, SHOOTING_CLIP = 5, BLAST_DEATH_CLIP = 6, FIRST_CLIP = 7;
  static constexpr float BLAST_RANGE = 15;        // units from the blast, the distance itself included
  static constexpr float BLAST_DAMAGE = 100;
  static constexpr int HEAVY_PROJECTILE = 80;     // above this a hit blasts the other soldiers
  static constexpr int PLAIN_PROJECTILE_DAMAGE = 50;
  static constexpr float FIXED_DAMAGE = 200;      // "damage"
  static constexpr float AIR_STRIKE_DAMAGE = 1000;
  static constexpr float BODY_SECONDS = 4;
  static constexpr float DROP_HEIGHT = 50;        // a paratrooper starts this far above its place
  static constexpr float LANDING_BELOW = 0.3f;    // and lands this far below it
  static constexpr float DROP_SPEED = 45;         // units per second of frame time, on every fifth frame
  static constexpr float LANDED_WITHIN = 0.2f;
  static constexpr float LANDING_PAUSE = 0.5f;    // seconds from landing to the first shot
  static constexpr int EXACT_SHOT_EVERY = 5;      // every fifth shot goes straight at the player
  static constexpr int LAST_ARROW_LEVEL = 9;

  int health_value = 100;
  bool is_dead = false;
  bool is_soldier_dead = false;
  bool is_running = false;
  bool is_paratrooper = false;
  std::vector<std::string> animations;
  engine::Ref<engine::ClipPlayer> anim;
  std::string current_animation;
  engine::Vec3 player_pos;
  engine::ObjectRef cam_transform;
  engine::Vec3 target_point;
  int counter = 0;
  int bullet_count = 0;
  engine::TemplateRef bullet_prefab;
  engine::ObjectRef bullet_fire_pos;
  engine::TemplateRef blood_prefab;
  engine::ObjectRef blood_ins_pos;
  engine::TemplateRef air_strike_explosion;
  engine::ObjectRef arrow_ptr;
  engine::ObjectRef health_dis_contrl;
  engine::ObjectRef parachute_obj;
  engine::Ref<engine::Rigidbody> gameobject_rigid;
  engine::Ref<common::match_state> match;

  void on_create() override;
  void on_start() override;
  void update() override;
  void on_trigger_enter(engine::GameObject& other) override;

  void damage_is(float damage);
  void damage();
  /// A blast at `point`: within 15 units the soldier is thrown and hurt.
  void explode(engine::Vec3 point);
  void die_with_air_strike();
  void start_shooting();
  void my_spawn_id(int) {}
  engine::Routine start_shooting_paraTrooper();

  static void describe(engine::TypeBuilder<enemy_controller>& t);

private:
  const std::string& clip(int index) const;
  void play_clip(int index, float fade);
  void hurt(int amount);
  /// A hit by message: subtract, bleed, and on death play `death_clip` and count it.
  void hit_by_message(int amount, bool air_strike);
  void count_death();
  void descend();
  void fire_one_shot();
  void face_player();
};

} // namespace enemies
