#pragma once
// The game's window: an SDL window with an OpenGL ES 3.0 context, landscape 1280x720 by default,
// resizable, with a fullscreen mode that returns to the same window, drawn at the screen's
// own pixel density. A window narrower than 4:3 is letterboxed (see letterbox.h). Under
// SDL_VIDEODRIVER=offscreen it opens without a display.

#include <memory>
#include <string>

#include "engine/window/letterbox.h"

namespace engine {

struct WindowEvents {
  bool quit = false;    ///< the window was closed
  bool resized = false; ///< the drawable size changed
};

class Window {
public:
  /// Opens the window; null, with a log line, when no video device or GL context can be had.
  static std::unique_ptr<Window> open(const std::string& title, int width = 1280, int height = 720);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Handles the window's pending events. Call once per frame.
  WindowEvents poll();
  /// Shows what was drawn.
  void end_frame();
  /// Fills the screen, or returns to the window's own place and size from before.
  void set_fullscreen(bool fullscreen);
  bool fullscreen() const { return fullscreen_; }
  /// The window's place on the desktop and its size, in points.
  void window_rect(int& x, int& y, int& width, int& height) const;
  /// Waits for the display before showing a frame (no tearing) or not; on by default.
  void set_vsync(bool on);
  /// The part of the drawable the game draws in, in pixels: all of it unless letterboxed.
  ViewRect view() const;
  /// The view's size in pixels: the game's screen.
  int width() const { return view().width; }
  int height() const { return view().height; }

private:
  Window() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool fullscreen_ = false;
};

/// Real seconds since an arbitrary start, at the best resolution the platform has.
double real_seconds_now();

/// The folder for this user's settings and logs (created when missing), with a trailing '/'.
/// Empty, with a log line, when the platform cannot name one.
std::string default_data_dir();

} // namespace engine
