#include "engine/name.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace engine {
namespace {

struct NameTable {
  // A deque keeps every string where it is, so the map's views stay valid as the table grows.
  std::deque<std::string> texts{std::string()};
  std::unordered_map<std::string_view, uint32_t> ids{{std::string_view(), 0}};
};

NameTable& table() {
  static NameTable t;
  return t;
}

} // namespace

Name::Name(std::string_view text) {
  auto& t = table();
  if (auto it = t.ids.find(text); it != t.ids.end()) {
    id = it->second;
    return;
  }
  id = static_cast<uint32_t>(t.texts.size());
  t.texts.emplace_back(text);
  t.ids.emplace(t.texts.back(), id);
}

std::string_view Name::text() const { return table().texts[id]; }

uint32_t name_count() { return static_cast<uint32_t>(table().texts.size()); }

} // namespace engine
