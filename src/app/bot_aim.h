#pragma once
// The automatic player's aim: it drags the view, one frame at a time, toward the nearest living
// soldier it can see, the way a finger would, and holds the fire key while the sight's ray meets
// a soldier. It writes only input, so the match plays by the same rules as for a person.

#include "engine/engine.h"
#include "engine/input/input.h"

namespace app {

class BotAim {
public:
  explicit BotAim(engine::ScriptedInput& script) : script_(script) {}

  /// Writes the input of the frame about to be fed. False (and the finger lifted) when no living
  /// soldier is in sight: the caller then looks about some other way.
  bool step(engine::World& world);

private:
  void release(engine::ScriptedInput::Frame& frame);
  static constexpr int FINGER = 5;
  engine::ScriptedInput& script_;
  bool finger_down_ = false;
  bool firing_ = false;
  engine::Vec2 finger_;
};

/// The living soldier nearest the camera that the camera can see, or null.
engine::GameObject* soldier_in_sight(engine::World& world);

} // namespace app
