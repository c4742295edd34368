#pragma once
// The rating question's panel ("do you like the game?"), on the rating-check panel of the match
// scene. The display shows the panel after a win and runs its activation again when the player
// says no. The prompt itself (its timing, the store page) is not in this build yet: each
// activation is written to the log at debug level, and the prompt grows in this class.

#include "engine/engine.h"

namespace menus {

class rate_us_check : public engine::Component {
public:
  /// Activations so far (the display re-runs it after a "no").
  int shown = 0;

  void on_enable() override;

  static void describe(engine::TypeBuilder<rate_us_check>& t);
};

} // namespace menus
