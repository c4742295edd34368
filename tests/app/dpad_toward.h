#pragma once
// The d-pad button a player presses to move the controller's outline from one button towards
// another: along whichever axis the way is longer.

#include <cmath>

#include "engine/input/input.h"

namespace app {

inline engine::ControllerButton dpad_toward(engine::Vec2 from, engine::Vec2 to) {
  const engine::Vec2 way = to - from;
  using B = engine::ControllerButton;
  if (std::abs(way.x) > std::abs(way.y)) return way.x > 0 ? B::DpadRight : B::DpadLeft;
  return way.y > 0 ? B::DpadUp : B::DpadDown;
}

} // namespace app
