#pragma once
// The game's window: an SDL window with an OpenGL ES 3.0 context, landscape 1280x720 by default,
// resizable, with a fullscreen toggle (F11). Under SDL_VIDEODRIVER=offscreen it opens without a
// display.

#include <memory>
#include <string>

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
  /// Clears the frame to a colour, ready for drawing.
  void begin_frame(float r, float g, float b);
  /// Shows what was drawn.
  void end_frame();
  void set_fullscreen(bool fullscreen);
  bool fullscreen() const { return fullscreen_; }
  int width() const;
  int height() const;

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
