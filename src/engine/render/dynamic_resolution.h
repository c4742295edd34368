#pragma once
// Dynamic resolution: the fraction of the window's resolution the 3D view is drawn at
// (Renderer::set_world_scale), lowered while frames run over their budget and raised again when
// they are short. No drawing here, so it is the same headless and in tests.
//
// Usage, once a frame:
//   renderer.set_world_scale(dynamic.frame(work_ms, frame_seconds));
// where `work_ms` is what the frame cost to make (the step, the interface and the GPU's work,
// without the wait for the display or a frame cap) and `frame_seconds` the real time it lasted.
//
// Every decision is taken on real seconds, not frames, so it comes at the same moment at 30, 60
// or 200 frames a second. See the end of the file for why it does not swing back and forth.

namespace engine {

struct DynamicResolutionDef {
  float budget_ms = 1000.0f / 60; ///< what a frame may cost
  float floor = 0.5f;             ///< the lowest scale it goes to
  float ceiling = 1;              ///< the highest (the quality level's own resolution)
};

class DynamicResolution {
public:
  /// Scales are steps of this size between the floor and the ceiling.
  static constexpr float STEP = 0.05f;

  explicit DynamicResolution(DynamicResolutionDef def = {});

  /// A new budget or range; the scale moves inside the new range at once, and the measurement
  /// starts again.
  void set(DynamicResolutionDef def);
  const DynamicResolutionDef& def() const { return def_; }

  /// One frame that cost `work_ms` and lasted `seconds` of real time. Returns the scale to draw
  /// the next frame at.
  float frame(float work_ms, float seconds);
  float scale() const { return scale_; }

private:
  void change_to(float scale);
  float quantised(float scale) const;

  DynamicResolutionDef def_;
  float scale_ = 1;
  float smoothed_ms_ = -1;  // the work of a frame, averaged over the last fraction of a second; < 0: none yet
  float since_change_ = 0;  // real seconds at this scale
  float over_ = 0;          // real seconds the average has stood over budget
  float fits_ = 0;          // real seconds a higher scale would have fitted
  float raise_wait_;        // real seconds `fits_` must reach before raising
  bool last_was_raise_ = false;
};

} // namespace engine

// Why it holds still. A frame's work is some fixed part (the game's step, vertices, the copy up
// to the window) and a part that grows with the pixels drawn, the square of the scale. Raising
// from s to s' is allowed only when the frames would fit in 80 % of the budget even if all of
// their work grew as (s'/s)^2, which overestimates what a raise costs; lowering comes once they
// run over the whole budget for a quarter second. So a raise lands under budget with a margin,
// and only a scene that truly grew heavier brings the scale down again. Should that still happen
// within a few seconds of a raise (a load that comes and goes), the wait before the next raise
// doubles, up to half a minute, and falls back once the scale is at its ceiling again.
