#pragma once
// A picture in plain memory, as decoders make it and the renderer uploads it.

#include <cstdint>
#include <vector>

namespace engine {

/// 8-bit RGBA, rows top to bottom, `rgba.size() == width * height * 4`. Turning it into a texture
/// is the renderer's business.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
};

} // namespace engine
