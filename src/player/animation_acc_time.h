#pragma once
// Plays one clip of its object's clip player at a slow pace from the first frame: the carrier's
// idle motions (a rotor, a bobbing hull) that run the whole match.

#include <string>

#include "engine/animation/animation.h"
#include "engine/engine.h"

namespace player {

class animation_acc_time : public engine::Component {
public:
  /// The pace the clip plays at, as a share of its keyed speed.
  static constexpr float PACE = 0.3f;

  engine::Ref<engine::ClipPlayer> anim_com; // its own object's clip player
  std::string animation_name;               // the clip to play

  void on_start() override;
  static void describe(engine::TypeBuilder<animation_acc_time>& t);
};

} // namespace player
