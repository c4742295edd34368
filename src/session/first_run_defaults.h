#pragma once
// The values a fresh install starts with. The preloading scene writes them at every launch, each
// only where its key is missing, so a second launch changes nothing and a value that a component
// wrote first (with its own fallback) wins.
//
// Only the settings store is written here; the preloading scene also sets the class-wide sound and
// music volumes when it writes the volume keys.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/storage/settings_store.h"

namespace session {

/// A value of the store; the alternative held is the key's kind.
using StoredValue = std::variant<int, float, std::string_view>;

struct FirstRunDefault {
  std::string key;
  StoredValue value;
};

/// What the preloading scene settles before writing the defaults.
struct FirstRunChoices {
  int default_coins = 10;               ///< start balance: 10; a debug build's testing mode gives 999999 or 20
  bool can_show_direct_rate_us = false; ///< "yes_no_rate_us" starts at 1 when set, else at -1
};

/// The first-run defaults, in the order they are written.
std::vector<FirstRunDefault> first_run_defaults(const FirstRunChoices& choices = {});

/// Writes each first-run default whose key `store` does not hold; a key that exists is left alone
/// whatever its kind or value. Returns how many keys were written (0 on every launch but the first).
int write_first_run_defaults(engine::SettingsStore& store, const FirstRunChoices& choices = {});

} // namespace session
