#pragma once
// Quality levels of the 3D view, the stored setting "quality" (0 low, 1 medium, 2 high): whether
// shadows are drawn and how finely, and the highest resolution the view is drawn at, which the
// dynamic resolution lowers from while frames run long. A new player's machine is measured once,
// on the first run in a window, by drawing the demo scene for a few frames offscreen, and the
// level it can hold at 60 frames a second is stored; the menu's settings change it afterwards.

#include <functional>
#include <string>

namespace engine {
class Renderer;
class SettingsStore;
} // namespace engine

namespace app {

struct QualityLook {
  bool shadows = true;
  int shadow_map = 1024;  ///< pixels a side
  float ceiling = 1;      ///< the highest scale of the 3D view's resolution
  float floor = 0.5f;     ///< the lowest the dynamic resolution goes to
};

/// The look of a quality level; a level out of range is taken as the nearest one.
QualityLook quality_look(int level);

/// The level for a machine that draws a frame of the measurement in `frame_ms`.
int quality_for(double frame_ms);

/// The stored level, or on the first run the level `measure` (a frame's milliseconds) finds, which
/// is stored and logged.
int stored_quality(engine::SettingsStore& store, const std::function<double()>& measure);

/// The median milliseconds of a frame of the demo scene drawn by `renderer` at its window's size
/// (the GPU's work included), from content folder `content_dir`; a few tenths of a second.
/// Negative when the scene cannot be loaded.
double measure_machine(engine::Renderer& renderer, const std::string& content_dir);

/// Applies `level` to the renderer's shadows.
void apply_quality(engine::Renderer& renderer, int level);

} // namespace app
