#pragma once
// A scripted aiming plan for the headless tests: sweeps of the view by finger
// drags, each followed by holding the fire control for a span of frames, written into the engine's
// scripted input. The fire control is the desktop key (space), so the plan needs no widget layout.

#include "engine/input/input.h"

namespace player {

struct AimingPlan {
  int start_frame = 0;     ///< first frame of the plan, counted as the scripted input counts
  int sweeps = 4;          ///< drag-then-fire rounds
  engine::Vec2 drag_from{640, 360}; ///< pixels, origin bottom left (headless screen 1280x720)
  /// Pixels each drag moves: across (its sign flips every other sweep) and down, so the sight
  /// comes down from the horizon onto the field (about a degree per ten pixels, unzoomed).
  engine::Vec2 drag_by{-120, -100};
  int drag_frames = 20;    ///< frames each drag takes
  int fire_frames = 90;    ///< frames the fire control is held after each drag
  int pause_frames = 10;   ///< frames between the end of firing and the next drag
  int finger_id = 7;       ///< the finger the drags use
};

/// Writes `plan` into `script` and returns the first frame after it.
int write_aiming_plan(engine::ScriptedInput& script, const AimingPlan& plan = {});

} // namespace player
