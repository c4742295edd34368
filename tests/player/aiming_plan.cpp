#include "aiming_plan.h"

#include <algorithm>

namespace player {

int write_aiming_plan(engine::ScriptedInput& script, const AimingPlan& plan) {
  int frame = std::max(plan.start_frame, script.now());
  for (int sweep = 0; sweep < plan.sweeps; ++sweep) {
    // Back and forth across, so the view stays over the field whatever the number of sweeps.
    const engine::Vec2 by{sweep % 2 == 0 ? plan.drag_by.x : -plan.drag_by.x, plan.drag_by.y};
    script.drag(plan.finger_id, plan.drag_from, plan.drag_from + by, plan.drag_frames, frame);
    frame += plan.drag_frames + 2; // down, the moves, up
    script.press_key("space", frame, plan.fire_frames);
    frame += plan.fire_frames + plan.pause_frames;
  }
  return frame;
}

} // namespace player
