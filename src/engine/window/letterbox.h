#pragma once
// Which part of the window the game draws in. A game's masks and overlays are laid out for
// landscape screens; a window narrower than 4:3 would stretch the world above and below them, so
// the game keeps a 4:3 band across its middle and leaves black bars. The window and the input
// share this one rule, so a click lands where the picture shows it.

#include <algorithm>

namespace engine {

struct ViewRect {
  int x = 0, y = 0; ///< bottom-left corner in the window's pixels (y up)
  int width = 0, height = 0;
  bool operator==(const ViewRect&) const = default;
};

/// The view inside a drawable of `width` × `height` pixels: all of it when it is 4:3 or wider,
/// otherwise the full width by three quarters of it, centred vertically.
constexpr ViewRect letterbox(int width, int height) {
  if (width <= 0 || height <= 0) return {0, 0, std::max(width, 0), std::max(height, 0)};
  if (static_cast<long>(width) * 3 >= static_cast<long>(height) * 4) return {0, 0, width, height};
  const int band = std::max(1, width * 3 / 4);
  return {0, (height - band) / 2, width, band};
}

} // namespace engine
