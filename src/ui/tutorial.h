#pragma once
// The first-play tutorial, on the object tagged "tutorial". For now only its class-wide flag
// exists, because the player's carrier already waits on it; the tutorial's panels and steps grow
// in this class when the tutorial is built.

#include "engine/engine.h"

namespace ui {

class tutorial : public engine::Component {
public:
  /// A tutorial step is showing: the carrier holds still while it is set.
  static inline bool is_tut_running = false;
};

} // namespace ui
