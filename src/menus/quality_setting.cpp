/*
 * Keeps the quality level in the settings store alone, with no copy in the component. Tapping
 * stores the next level and then redraws the label from the store, so the label and the setting
 * cannot drift apart.
 */
#include "menus/quality_setting.h"

#include <algorithm>

#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "menus/Language_Changer_Manager.h"
#include "session/stored_keys.h"

namespace menus {

namespace keys = session::stored_keys;

namespace {

constexpr const char* NAMES[keys::QUALITY_LEVELS] = {"LOW", "MEDIUM", "HIGH"};

// Before the first run in a window has measured the machine, the game draws at the highest level.
int stored_level() {
  // The clamp keeps the result a valid index into NAMES even if the store holds a negative or too
  // large number.
  return std::clamp(engine::settings().get_int(keys::QUALITY, keys::QUALITY_LEVELS - 1), 0, keys::QUALITY_LEVELS - 1);
}

} // namespace

void quality_setting::refresh() {
  if (engine::GameObject* label = level_label.get())
    if (auto* text = label->get_component<engine::Text>()) show_text(*text, translated_text(NAMES[stored_level()]));
}

void quality_setting::next_quality() {
  // The remainder wraps the highest level round: from HIGH, (2 + 1) % 3 gives 0, LOW.
  engine::settings().set_int(keys::QUALITY, (stored_level() + 1) % keys::QUALITY_LEVELS);
  refresh();
}

void quality_setting::describe(engine::TypeBuilder<quality_setting>& t) {
  t.name("quality_setting");
  t.field<&quality_setting::level_label>("level_label", "the Text that shows the level");
  t.message<&quality_setting::next_quality>("next_quality");
}

} // namespace menus
