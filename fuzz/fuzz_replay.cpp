// A replay file of any bytes: refused with a reason or read whole, never a crash.

#include <cstdint>
#include <string>

#include "app/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  app::parse_replay(std::string(reinterpret_cast<const char*>(data), size), error);
  return 0;
}
