#pragma once
// The scene-wide judge of golden bullets: whether a shot at a soldier is the shot at the last one,
// how much the kill camera's bullet deals, and whether its sounds may play.

#include <string>

#include "engine/engine.h"

namespace player {

class bullet_manager : public engine::Component {
public:
  float bullet_damage_capacity = 100;
  bool is_sound_on = true; // golden bullet sounds allowed
  std::string enemy_tag = "enemy_soldier";

  /// The one judge: the remembered one, else the one in the scene, else a new one.
  static bullet_manager& instance(engine::World& world);
  /// The next `instance` looks again, as at the process start.
  static void forget_instance() { remembered_.reset(); }

  /// True exactly when one object tagged `enemy_tag` is left.
  bool should_golden_bullet() const;
  void set_enemy_tag(std::string tag) {
    if (!tag.empty()) enemy_tag = std::move(tag);
  }
  void set_bullet_damage_capacity(float value) { bullet_damage_capacity = value; }

  static void describe(engine::TypeBuilder<bullet_manager>& t);

private:
  static inline engine::Ref<bullet_manager> remembered_;
};

} // namespace player
