#pragma once
// The player's health, on the rig tagged "Player". Enemy projectiles and the gun's miss penalty
// send damage by "make_damage". After each accepted hit the player is protected for a moment that
// shrinks with the level, while a red flash fades out; a hit of 12 or more is never blocked. When
// the damage reaches the health the match is lost, once. A medic kit clears the damage.

#include <vector>

#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace player {

class player_damage_controller : public engine::Component {
public:
  static constexpr float UNBLOCKED_HIT = 12; // a hit this big goes through the protection
  static constexpr float KILL_DAMAGE = 1000;

  int health = 100;          // set on the first frame from the equipped weapon
  float overall_damage = 0;  // this match, back to 0 with each medic kit
  float damage_taken = 0;    // this match, every accepted hit counted
  float damage_after_end = 0; // accepted after the match was decided, which nothing should cause
  bool can_damage = true;    // the next hit is accepted
  bool is_player_dead = false;
  float r = 1, g = 0, b = 0; // the flash's colour, read on the first frame
  engine::ObjectRef gui_obj;
  int level_no = 0;
  float healed_time = 1.2f;  // seconds of protection after a hit
  engine::Ref<engine::Image> damage_shower_texture;
  engine::ObjectRef scraths;
  engine::ObjectRef ingame_panel;
  engine::TemplateRef ragdol_player;
  std::vector<engine::ObjectRef> pos_to_shoot_heli; // points on the carrier that boats aim at

  /// Protection after a hit on `level`: 1.15 s on level 1, shrinking by 0.05 s a level to 0.3 s.
  static float healed_time_for(int level);

  void on_start() override;
  void update() override;

  void make_damage(float current_damage);
  /// Where the next "make_damage" comes from; the display points there if the hit is taken.
  void hurt_from(engine::Vec3 where) {
    hurt_from_ = where;
    hurt_from_known_ = true;
  }
  void use_medic_kit();
  /// For scene content (a control, an animation event): scratches, the falling body, then death.
  void kill_the_player();
  void show_damage();
  /// What the display shows: health minus the damage taken, the fraction dropped from the damage.
  int health_left() const { return health - static_cast<int>(overall_damage); }

  static void describe(engine::TypeBuilder<player_damage_controller>& t);

private:
  engine::Routine recover();
  engine::Routine fall();
  void hide_flash();
  void set_flash_alpha(float alpha);
  engine::RoutineId recovery_;
  engine::Vec3 hurt_from_;
  bool hurt_from_known_ = false;
};

/// The scratches over the screen when the player is killed outright: the picture fills in, then
/// the overlay grows.
class scratch_effect : public engine::Component {
public:
  float time_of_scrath = 0.25f;  // seconds to fill the picture
  float time_of_scaling = 1.5f;  // seconds to grow
  engine::Ref<engine::Image> child_image;
  engine::Vec3 initial_scale = engine::Vec3::one();
  engine::Vec3 final_scale;

  void on_start() override;
  void update() override;

  static void describe(engine::TypeBuilder<scratch_effect>& t);

private:
  float scaling_ = 0; // seconds grown so far
};

} // namespace player
