#pragma once
// Interned names: tags and message names are turned into small dense ids once, where they are
// registered or first used, so the hot paths compare and index integers, never strings.

#include <cstdint>
#include <string_view>

namespace engine {

struct Name {
  uint32_t id = 0; // 0 is the empty name

  Name() = default;
  /// Interns `text`. Costs a hash lookup: keep the result where the name is used repeatedly.
  explicit Name(std::string_view text);
  std::string_view text() const;
  bool empty() const { return id == 0; }
  friend bool operator==(Name, Name) = default;
};

/// The number of names interned so far (every id is below it).
uint32_t name_count();

} // namespace engine
