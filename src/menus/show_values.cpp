/*
 * Turns a stored number into label text. Each refresh reads the settings store again, picks the
 * value by the label's type, keeps a copy in the matching member and writes the digits. Labels do
 * not watch the store, so code that changes a count has to call refresh_all afterwards.
 */
#include "menus/show_values.h"

#include <string>

#include "engine/storage/settings_store.h"
#include "menus/Language_Changer_Manager.h"
#include "session/stored_keys.h"

namespace menus {

namespace keys = session::stored_keys;

namespace {

// The digits of a stars string at positions 1 to 30; a position past the end counts 0.
int stars_of(const std::string& text) {
  // Position 0 is skipped and characters that are not digits add nothing: "0123" gives 1 + 2 + 3 =
  // 6, and an empty string gives 0.
  int sum = 0;
  for (size_t i = 1; i <= 30 && i < text.size(); ++i)
    if (text[i] >= '0' && text[i] <= '9') sum += text[i] - '0';
  return sum;
}

} // namespace

void show_values::refresh() {
  const engine::SettingsStore& prefs = engine::settings();
  int shown = 0;
  switch (type) {
  case value_type::coins: shown = coins_count = prefs.get_int(keys::TOTAL_COINS); break;
  case value_type::medic: shown = medic = prefs.get_int(keys::MEDIC_PACK_COUNT); break;
  case value_type::airstrike: shown = airstrike = prefs.get_int(keys::AIR_STRIKE_COUNT); break;
  case value_type::rocket: shown = rocket = prefs.get_int(keys::ROCKET_COUNT); break;
  case value_type::stars:
    // The star total is spread over three stored strings, which are summed separately and added.
    shown = total_str = stars_of(prefs.get_string(keys::STARS_VALUE1)) + stars_of(prefs.get_string(keys::STARS_VALUE2)) +
                        stars_of(prefs.get_string(keys::STARS_VALUE3));
    break;
  // An unknown type returns before the label is touched, so its old text stays.
  default: engine::log_warning("select your type"); return;
  }
  // A label set in the scene wins; otherwise the Text on this object is used, and with neither the
  // count is kept but not shown.
  engine::Text* label = text ? text.get() : game_object().get_component<engine::Text>();
  if (!label) return;
  label->text = std::to_string(shown);
  label->right_to_left = follows_reading_direction && right_to_left_language();
}

void show_values::refresh_all(engine::World& world) {
  for (show_values* label : world.find_objects_of_type<show_values>()) label->refresh();
}

void show_values::describe(engine::TypeBuilder<show_values>& t) {
  t.name("show_values");
  // "type" names the component in content, so the shown value's kind goes under "value_type".
  t.enum_field<&show_values::type>("value_type", {"coins", "stars", "medic", "airstrike", "rocket"});
  t.field<&show_values::text>("text", "the label; its own object's text when empty");
  t.field<&show_values::follows_reading_direction>("follows_reading_direction",
                                                   "kept to the right in a right-to-left language, like its caption");
}

} // namespace menus
