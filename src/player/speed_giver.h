#pragma once
// Waypoint data of the player's carrier path, one on each waypoint: how fast the carrier goes
// while it heads for the point, and what arriving there means.

#include "engine/engine.h"

namespace player {

class speed_giver : public engine::Component {
public:
  bool can_alert = false;          // arriving alarms every soldier
  bool can_fail_level = false;     // arriving loses the level
  float speed = 5;                 // units per second on the way to this point
  bool interjection_point = false; // ends the speed-up that a wave object gave the carrier

  static void describe(engine::TypeBuilder<speed_giver>& t);
};

} // namespace player
