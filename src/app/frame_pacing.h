#pragma once
// The windowed loop's pacing and its frame-rate overlay: a frame-rate cap (stored setting
// "frame_cap", 0 for none) and vertical sync ("vsync", on unless 0), and the overlay F3 shows in
// the top-left corner, measured over the last half second of real time.

#include <deque>
#include <string>

#include "engine/draw_list.h"

namespace app {

/// Real seconds to wait after a frame that started at `frame_start` (now `now`) so that frames
/// come no faster than `cap` a second. 0 when there is no cap or the frame already took longer.
double frame_cap_wait(double frame_start, double now, int cap);

class FpsOverlay {
public:
  /// One frame took `seconds` of real time.
  void frame(double seconds);
  void toggle() { shown_ = !shown_; }
  bool shown() const { return shown_; }
  /// Frames a second and milliseconds a frame, over the last half second (0 before any frame).
  double fps() const;
  double frame_ms() const;
  /// "60 fps  16.7 ms".
  std::string text() const;
  /// Adds the overlay to `out` when it is shown, in the top-left corner of a `screen`-sized view.
  void draw(engine::UiDrawList& out, engine::Vec2 screen) const;

private:
  static constexpr double WINDOW_SECONDS = 0.5;
  std::deque<double> frames_;
  double total_ = 0;
  bool shown_ = false;
};

} // namespace app
