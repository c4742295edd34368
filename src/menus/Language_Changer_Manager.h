#pragma once
// Interface texts in the player's language. One XML file per language (content/languages/, made by
// tools/make_language_files.py) maps the texts as the scenes were designed, in English, to their
// translations:
//
//   <Language ID="5" LANG="العربية">
//     <text key="PLAY">العب</text>
//   </Language>
//
// `Language_Changer_Manager` holds the selected language's table. The first one made in a process
// stays for good and every later one (each scene brings one) removes itself, so the table is read
// once and kept across scene loads. A text a player reads carries `Langauge_Changer_UI_Text`, which
// takes its design-time text as the key and shows the translation each time it is activated: after
// a language change, texts change when their panel next shows. Texts that code writes go through
// `show_text` with a translation from `translated_text`.
//
// Language 5 is Arabic: its texts are broken into lines in reading order to fit their widget, then
// shaped and put in display order (numbers and Latin words keep their place), and shown aligned to
// the right edge where the others keep to the left.
//
// A missing key, an empty translation, a file that does not parse or whose "ID" is not its place in
// `languageFiles`: the key (the English text) shows, with one log line for each, never an empty text.

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace menus {

/// The language number whose texts read right to left.
inline constexpr int ARABIC = 5;

class Language_Changer_Manager : public engine::Component {
public:
  /// Resource names of the language files (under content/), by language number; an empty entry
  /// is a language without a file, whose texts stay as designed.
  std::vector<std::string> languageFiles;
  int Current_Language_Number = 0;
  /// The loaded file's "ID" to its "LANG".
  std::map<int, std::string> lang_dictionary;
  std::unordered_map<std::string, std::string> key_text_dictionary;

  /// The manager that outlives the scenes, or null before the first one is made.
  static Language_Changer_Manager* Instance() { return instance.get(); }

  void on_create() override;

  /// What a player reads for `key`: the translation, shaped for display in language 5; the key
  /// itself when the language has no text for it.
  std::string GetText(const std::string& key);
  /// The translation in reading order, not yet shaped: for texts that are put together from
  /// pieces (a caption and a key's name) or broken into lines before they are shown.
  std::string translation_of(const std::string& key);
  /// Reads the table again for the stored "language_selected" (the language panel's buttons).
  void language_has_been_changed();
  /// The stored language reads right to left.
  bool right_to_left() const;

  static void describe(engine::TypeBuilder<Language_Changer_Manager>& t);

private:
  /// The entry for `key` when the stored language is the loaded one; null otherwise.
  const std::string* entry(const std::string& key);
  void load_table();

  static inline engine::Ref<Language_Changer_Manager> instance;
  std::string loaded_file_;
  std::set<std::string> missing_logged_;
};

/// On a text a player reads: its design-time text is the key, and each activation shows the
/// translation of the stored language.
class Langauge_Changer_UI_Text : public engine::Component {
public:
  std::string temp;               ///< the key
  bool save_orignal_word = false; ///< the key was taken

  void on_enable() override;
  static void describe(engine::TypeBuilder<Langauge_Changer_UI_Text>& t);
};

/// A widget's own text and picture per language number, for the few widgets that carry them
/// instead of a key (a picture with words painted in). It disables itself when made; the named
/// message "change_runtime" shows the entry of `language_number`.
class language_changer : public engine::Component {
public:
  std::vector<std::string> texts;    ///< by language number
  std::vector<std::string> textures; ///< sprite names, by language number
  engine::Ref<engine::Image> my_image;
  engine::Ref<engine::Text> my_text;
  /// The language these widgets show; nothing changes it.
  static inline int language_number = 0;

  void on_create() override;
  void on_enable() override;
  void on_start() override;
  void change_runtime();
  static void describe(engine::TypeBuilder<language_changer>& t);
};

/// The translation of `key` in reading order, or `key` when there is no manager.
std::string translated_text(const std::string& key);
/// The same, with the "{}" in it replaced by `value` (a number): the key is written with the "{}".
std::string translated_text(const std::string& key, const std::string& value);
/// The stored language reads right to left (false without a manager).
bool right_to_left_language();
/// Shows `text` (in reading order, already translated) in `widget` as the player's language reads:
/// right-to-left texts broken into lines that fit the widget, shaped and mirrored; any Arabic is
/// shaped whatever the language (the language panel's own names). Cheap for plain Latin text.
void show_text(engine::Text& widget, const std::string& text);

} // namespace menus
