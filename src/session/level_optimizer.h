#pragma once
// Switches scenery off in tiers on devices that ran earlier matches slowly.

#include <vector>

#include "engine/engine.h"

namespace session {

class level_optimizer : public engine::Component {
public:
  std::vector<engine::ObjectRef> list1, list2, list3, list4;

  void on_start() override { TurnOff(); }
  /// Reads the average frame rate of earlier matches and deactivates the lists its tier asks for.
  void TurnOff();

  static void describe(engine::TypeBuilder<level_optimizer>& t);
};

} // namespace session
