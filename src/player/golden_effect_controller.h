#pragma once
// The golden bullet's controller. For now only its class-wide flag exists, because the carrier
// already waits on it; the kill camera itself (the flight, the slow motion, the camera's return)
// grows in this class when the golden bullet is built.

#include "engine/engine.h"

namespace player {

class golden_effect_controller : public engine::Component {
public:
  /// A golden bullet is in flight: the carrier and the enemies hold still while it is set.
  static inline bool is_golden_bullet = false;
};

} // namespace player
