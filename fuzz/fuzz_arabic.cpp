// Any bytes through the Arabic shaper, with each combination of its two switches.

#include <cstdint>
#include <string>

#include "menus/arabic_text_shaper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  menus::ArabicTextShaper::Fix(text, data[0] & 1, data[0] & 2);
  return 0;
}
