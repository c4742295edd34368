/*
 * Looks interface texts up in a table read from the selected language's XML file and puts them
 * into widgets, with the English design text as both key and fallback. `load_table` fills the
 * table and `entry` searches it; the free functions at the end reach it through the manager's
 * instance and fall back to the key without one. A translation from `translated_text` stays in
 * reading order until `show_text` wraps and shapes it. The language setting must be stored before
 * `language_has_been_changed` runs, as the reload reads it from there.
 */
#include "menus/Language_Changer_Manager.h"

#include <algorithm>
#include <cmath>

#include "engine/formats/xml.h"
#include "engine/storage/settings_store.h"
#include "engine/text/text.h"
#include "menus/arabic_text_shaper.h"
#include "session/stored_keys.h"

namespace menus {

namespace {

int stored_language() { return engine::settings().get_int(session::stored_keys::LANGUAGE_SELECTED, 0); }

// Hebrew to N'Ko, Arabic among them: lead bytes 0xD7 to 0xDF. The texts the translators type are in
// logical order with the base letters; the presentation forms come only out of the shaper.
bool has_right_to_left_letters(std::string_view utf8) {
  // Continuation bytes lie between 0x80 and 0xBF, so a test of each byte matches lead bytes alone.
  // The letter U+0627, stored as 0xD8 0xA7, matches on its first byte. Without the cast a signed
  // char would compare as negative.
  return std::any_of(utf8.begin(), utf8.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0xD7 && b <= 0xDF;
  });
}

// What the renderer may draw a few pixels wider than measured: the screen's pixel size of the font
// hints differently from the canvas size the lines are measured at, and a shaped line the renderer
// had to break again would come out in the wrong order.
constexpr float WRAP_ROOM = 0.95f;

// The widget's width in its font's units, or 0 when no interface lays it out.
int width_in_font_units(const engine::Text& widget) {
  const engine::UiSystem* ui = engine::UiSystem::current();
  if (!ui) return 0;
  const float unit = ui->pixels_per_unit(widget.game_object()).y;
  if (unit <= 0) return 0;
  // A widget 420 pixels wide at 2 pixels per unit spans 210 units, of which 199 are left after the
  // margin and the cut to a whole number.
  return static_cast<int>(ui->screen_rect(widget.game_object()).size().x / unit * WRAP_ROOM);
}

} // namespace

// --- the manager ---------------------------------------------------------------------------------

void Language_Changer_Manager::on_create() {
  // A later manager leaves before it touches `instance` or reads a file, so the first one and its
  // table stay in use.
  if (Language_Changer_Manager* first = Instance(); first && first != this) {
    game_object().world().destroy(game_object());
    return;
  }
  instance = this;
  game_object().world().keep_across_loads(game_object());
  load_table();
}

void Language_Changer_Manager::load_table() {
  Current_Language_Number = stored_language();
  // Emptied before anything can fail: the early returns below then leave no loaded language, and
  // `entry` answers null. Clearing the log set lets a missing key be reported again after a
  // reload.
  lang_dictionary.clear();
  key_text_dictionary.clear();
  missing_logged_.clear();
  loaded_file_.clear();
  const int n = Current_Language_Number;
  if (n < 0 || n >= static_cast<int>(languageFiles.size()) || languageFiles[static_cast<size_t>(n)].empty()) {
    if (n != 0) engine::log_warning("language " + std::to_string(n) + " has no language file; texts stay in English");
    return;
  }
  const std::string& file = languageFiles[static_cast<size_t>(n)];
  engine::XmlDocument doc;
  if (!doc.load_resource(file)) return; // logged with the reason; texts stay in English
  const engine::XmlElement root = doc.root();
  const std::optional<int> id = root.int_attribute("ID");
  if (root.name() != "Language" || !id) {
    engine::log_warning("language file " + file + " is not a <Language> with a whole-number \"ID\"; texts stay in English");
    return;
  }
  if (*id != n)
    engine::log_warning("language file " + file + " says it is language " + std::to_string(*id) + " but stands at " +
                        std::to_string(n) + "; texts stay in English");
  // Filed under the file's own ID, not under `n`. A file with ID 4 at place 3 leaves no entry for
  // 3, so `entry` treats language 3 as not loaded although the texts below are still read.
  lang_dictionary[*id] = std::string(root.attribute("LANG").value_or(""));
  loaded_file_ = file;
  for (const engine::XmlElement& e : root.children()) {
    const std::optional<std::string_view> key = e.attribute("key");
    if (!key) continue;
    if (!key_text_dictionary.emplace(std::string(*key), e.text()).second)
      engine::log_warning("language file " + file + " has \"" + std::string(*key) + "\" twice; the first is used");
  }
}

const std::string* Language_Changer_Manager::entry(const std::string& key) {
  // Read again at each lookup, so a table whose ID differs from the number now stored gives no
  // text. The returned pointer leads into the map and lasts until `load_table` clears it.
  Current_Language_Number = stored_language();
  if (key.empty() || !lang_dictionary.contains(Current_Language_Number)) return nullptr;
  auto it = key_text_dictionary.find(key);
  if (it != key_text_dictionary.end() && !it->second.empty()) return &it->second;
  if (missing_logged_.insert(key).second)
    engine::log_warning("language file " + loaded_file_ + " has no text for \"" + key + "\"; it shows in English");
  return nullptr;
}

std::string Language_Changer_Manager::GetText(const std::string& key) {
  const std::string* text = entry(key);
  if (!text) return key;
  // `entry` has just refreshed the number tested here. The shaped result is in display order, so
  // it must not be wrapped or shaped again.
  return Current_Language_Number == ARABIC ? ArabicTextShaper::Fix(*text) : *text;
}

std::string Language_Changer_Manager::translation_of(const std::string& key) {
  const std::string* text = entry(key);
  return text ? *text : key;
}

void Language_Changer_Manager::language_has_been_changed() { load_table(); }

bool Language_Changer_Manager::right_to_left() const { return stored_language() == ARABIC; }

void Language_Changer_Manager::describe(engine::TypeBuilder<Language_Changer_Manager>& t) {
  t.name("Language_Changer_Manager");
  t.field<&Language_Changer_Manager::languageFiles>(
      "languageFiles", "resource names by language number (the stored \"language_selected\"); empty: English as designed");
}

// --- translated widgets --------------------------------------------------------------------------

void Langauge_Changer_UI_Text::on_enable() {
  engine::Text* text = game_object().get_component<engine::Text>();
  if (!text) return;
  // After the first showing the widget holds a translation, which would not be found as a key. A
  // flag marks the capture because an empty `temp` may itself be the design text.
  if (!save_orignal_word) {
    temp = text->text;
    save_orignal_word = true;
  }
  show_text(*text, translated_text(temp));
}

void Langauge_Changer_UI_Text::describe(engine::TypeBuilder<Langauge_Changer_UI_Text>& t) {
  t.name("Langauge_Changer_UI_Text");
  // Copied with the widget, so a copy of a translated text keeps the key rather than its translation.
  t.field<&Langauge_Changer_UI_Text::temp>("temp", "the key, taken from the text when first shown");
  t.field<&Langauge_Changer_UI_Text::save_orignal_word>("save_orignal_word", "the key was taken");
}

void language_changer::on_create() { set_enabled(false); }
void language_changer::on_enable() { change_runtime(); }
void language_changer::on_start() { change_runtime(); }

void language_changer::change_runtime() {
  // A negative number becomes 0 before the cast, which would turn -1 into a huge index.
  const auto n = static_cast<size_t>(std::max(language_number, 0));
  if (engine::Text* text = my_text.get()) {
    if (n < texts.size()) text->text = n == ARABIC ? ArabicTextShaper::Fix(texts[n]) : texts[n];
    else engine::log_warning("language_changer on " + game_object().name() + " has no text for language " + std::to_string(n));
  }
  if (engine::Image* image = my_image.get()) {
    if (n < textures.size()) image->sprite = textures[n];
    else engine::log_warning("language_changer on " + game_object().name() + " has no picture for language " + std::to_string(n));
  }
}

void language_changer::describe(engine::TypeBuilder<language_changer>& t) {
  t.name("language_changer");
  t.field<&language_changer::texts>("texts", "by language number");
  t.field<&language_changer::textures>("textures", "sprite names by language number");
  t.field<&language_changer::my_image>("my_image");
  t.field<&language_changer::my_text>("my_text");
  t.message<&language_changer::change_runtime>("change_runtime");
}

// --- for code that writes texts ------------------------------------------------------------------

std::string translated_text(const std::string& key) {
  Language_Changer_Manager* manager = Language_Changer_Manager::Instance();
  return manager ? manager->translation_of(key) : key;
}

std::string translated_text(const std::string& key, const std::string& value) {
  std::string text = translated_text(key);
  // Done after the lookup, which needs the key with its "{}". Untranslated, "FPS CAP: {}" with 60
  // gives "FPS CAP: 60"; a translation without "{}" comes back unchanged, without the value.
  if (const std::size_t at = text.find("{}"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

bool right_to_left_language() {
  const Language_Changer_Manager* manager = Language_Changer_Manager::Instance();
  return manager && manager->right_to_left();
}

void show_text(engine::Text& widget, const std::string& text) {
  // Follows the language, not the letters: an Arabic name shown while English is selected is
  // shaped but keeps the left-to-right setting.
  widget.right_to_left = right_to_left_language();
  if (!has_right_to_left_letters(text)) {
    widget.text = text;
    return;
  }
  std::string lines = text;
  if (const int width = width_in_font_units(widget); width > 0) {
    const int pixels = static_cast<int>(std::lround(widget.font_size));
    const auto shaped = [](std::string_view line) { return ArabicTextShaper::Fix(std::string(line)); };
    lines.clear();
    for (const std::string& line : engine::text_metrics::wrap(text, pixels, widget.bold, width, shaped))
      lines += (lines.empty() ? "" : "\n") + line;
  }
  // Shaping comes last because it puts the text in display order, and a break made after that
  // would split the sentence from the wrong end. With no known width, `lines` is still the whole
  // text and is shaped unwrapped.
  widget.text = ArabicTextShaper::Fix(lines);
}

} // namespace menus
