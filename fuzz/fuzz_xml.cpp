// XML text loaded and walked the way the language files are read: every element, attribute and text.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/formats/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::XmlDocument doc;
  if (!doc.load(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  std::vector<engine::XmlElement> todo{doc.root()};
  std::size_t seen = 0;
  while (!todo.empty() && seen < 100000) {
    engine::XmlElement e = todo.back();
    todo.pop_back();
    ++seen;
    (void)e.name();
    (void)e.attributes();
    (void)e.int_attribute("key");
    (void)e.text();
    for (engine::XmlElement child : e.children()) todo.push_back(child);
  }
  return 0;
}
