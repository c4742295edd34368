/*
 * Binds the game's actions to keys and saves the player's choices. Defaults are declared first,
 * stored keys are laid over them, and a later rebind writes the whole set back; hint_of reads the
 * current binding for display.
 */
#include "common/game_controls.h"

#include <cctype>

namespace common::controls {

std::string stored_key(std::string_view action) { return "key_" + std::string(action); }

void declare_default_controls(engine::Controls& controls) {
  for (const GameAction& a : ACTIONS) controls.declare(a.name, a.default_key, a.pad);
}

void declare_game_controls(engine::Controls& controls, const engine::SettingsStore& settings) {
  declare_default_controls(controls);
  for (const GameAction& a : ACTIONS) {
    const std::string key = stored_key(a.name);
    // An action without a stored key keeps its default.
    if (settings.has_key(key)) controls.rebind_key(a.name, settings.get_string(key));
  }
}

bool rebind_and_store(engine::Controls& controls, engine::SettingsStore& settings, std::string_view action,
                      std::string_view key) {
  // A refused key leaves the store untouched.
  if (!controls.rebind_key(action, key)) return false;
  engine::SettingsBatch batch;
  // Every action's key, so that one taken from another action is stored with its new key too.
  for (const GameAction& a : ACTIONS) batch.set_string(stored_key(a.name), controls.key_of(a.name));
  settings.write_batch(batch);
  return true;
}

std::string hint_of(const engine::Controls& controls, engine::InputDevice device, std::string_view action) {
  if (device == engine::InputDevice::Controller) {
    const std::string glyph = engine::pad_glyph(controls.pad_of(action));
    // An empty glyph stays empty, or the button would show a bare "()".
    return glyph.empty() ? glyph : "(" + glyph + ")";
  }
  std::string key = controls.key_of(action);
  // Also guards key[0] below, which turns "space" into "[Space]" and "f11" into "[F11]".
  if (key.empty()) return key;
  // As the key cap reads: "Esc", "H", "Space".
  if (key == "escape") key = "Esc";
  else key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
  return "[" + key + "]";
}

} // namespace common::controls
