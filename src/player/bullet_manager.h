#pragma once
// The scene-wide judge of golden bullets. So far it holds what the gun asks of it: whether a shot
// at a soldier is the shot at the last one. The kill camera's damage capacity and sound switch grow
// in this class when the golden bullet is built.

#include <string>

#include "engine/engine.h"

namespace player {

class bullet_manager : public engine::Component {
public:
  std::string enemy_tag = "enemy_soldier";

  /// The one judge: the remembered one, else the one in the scene, else a new one.
  static bullet_manager& instance();

  /// True exactly when one object tagged `enemy_tag` is left.
  bool should_golden_bullet() const;
  void set_enemy_tag(std::string tag) {
    if (!tag.empty()) enemy_tag = std::move(tag);
  }

  static void describe(engine::TypeBuilder<bullet_manager>& t);

private:
  static inline engine::Ref<bullet_manager> remembered_;
};

} // namespace player
