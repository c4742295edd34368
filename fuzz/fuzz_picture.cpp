// Downloaded bytes decoded as a picture (the cross-promotion images).

#include <cstdint>
#include <string>

#include "engine/net/http.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Picture picture;
  std::string error;
  engine::decode_picture(data, size, picture, error, 1024);
  return 0;
}
