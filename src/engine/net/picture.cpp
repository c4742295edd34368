#include <climits>
#include <cstring>

#include <stb/stb_image.h>

#include "engine/net/http.h"

namespace engine {
namespace {

// Only the two formats the servers publish are let through to the decoder: the other formats the
// library knows are less travelled roads, and a download is outside input.
bool looks_like_png(const std::uint8_t* bytes, std::size_t size) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return size >= 8 && std::memcmp(bytes, signature, 8) == 0;
}

bool looks_like_jpeg(const std::uint8_t* bytes, std::size_t size) {
  return size >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

} // namespace

// May run on a worker thread: it must not log, and touches nothing but its arguments.
bool decode_picture(const std::uint8_t* bytes, std::size_t size, Picture& out, std::string& error,
                    int max_side) {
  out = Picture{};
  if (bytes == nullptr || size == 0) {
    error = "empty picture";
    return false;
  }
  if (!looks_like_png(bytes, size) && !looks_like_jpeg(bytes, size)) {
    error = "not a JPEG or PNG picture";
    return false;
  }
  if (size > static_cast<std::size_t>(INT_MAX)) {
    error = "picture too large";
    return false;
  }
  const int length = static_cast<int>(size);
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) {
    const char* reason = stbi_failure_reason();
    error = std::string("unreadable picture: ") + (reason ? reason : "unknown");
    return false;
  }
  // Checked before decoding so a small file that claims a huge size never gets its memory.
  if (width <= 0 || height <= 0 || width > max_side || height > max_side) {
    error = "picture of " + std::to_string(width) + "x" + std::to_string(height) +
            " pixels is outside the limit of " + std::to_string(max_side);
    return false;
  }
  stbi_uc* pixels = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
  if (pixels == nullptr) {
    const char* reason = stbi_failure_reason();
    error = std::string("unreadable picture: ") + (reason ? reason : "unknown");
    return false;
  }
  out.width = width;
  out.height = height;
  out.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(pixels);
  error.clear();
  return true;
}

} // namespace engine
