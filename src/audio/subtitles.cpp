/*
 * Looks up the words of a spoken clip and keeps them on the object's Text for the clip's length.
 * show takes them from words_of, which loads a folder's table on first use and keeps it; update
 * clears them when the time is up. Both write through set_text, which translates.
 */
#include "audio/subtitles.h"

#include <fstream>

#include "engine/log.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "menus/Language_Changer_Manager.h"
#include "session/stored_keys.h"

namespace audio {

namespace {

using Words = std::unordered_map<std::string, std::string>;

Words read_words(const std::string& path) {
  Words words;
  std::ifstream in(path);
  if (!in) {
    engine::log_warning("subtitles: no " + path + "; the radio's lines show no words");
    return words;
  }
  std::string line;
  int bad = 0;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (line.empty()) continue;
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) {
      bad += 1;
      continue;
    }
    // Only the first tab splits, so later tabs stay in the words; a clip listed twice keeps its
    // last line.
    words[line.substr(0, tab)] = line.substr(tab + 1);
  }
  if (bad) engine::log_warning("subtitles: " + std::to_string(bad) + " lines of " + path + " are not a clip, a tab and words; skipped");
  return words;
}

} // namespace

// The returned reference stays valid, because tables are never erased or changed once loaded. A
// missing file is kept as an empty table, so it warns once per folder.
const std::string& words_of(const engine::World& world, engine::AudioClip clip) {
  static std::unordered_map<std::string, Words> by_folder;
  static const std::string none;
  if (!clip) return none;
  const std::string& folder = world.content_dir();
  auto it = by_folder.find(folder);
  if (it == by_folder.end()) it = by_folder.emplace(folder, read_words(folder + "/sounds/subtitles.tsv")).first;
  auto w = it->second.find(clip.name());
  return w == it->second.end() ? none : w->second;
}

void subtitle_line::on_create() { set_text(""); }

void subtitle_line::show(engine::AudioClip clip) {
  const std::string& words = words_of(game_object().world(), clip);
  // Returning here leaves an earlier line and its end time in place.
  if (words.empty() || engine::settings().get_int(session::stored_keys::SUBTITLES, 1) == 0) return;
  set_text(words);
  until_ = game_object().world().time().real_time + clip.length();
}

void subtitle_line::update() {
  // until_ at 0 means no line is waiting to be cleared, so the text is emptied once, not every
  // frame.
  if (until_ > 0 && game_object().world().time().real_time >= until_) {
    until_ = 0;
    set_text("");
  }
}

void subtitle_line::set_text(const std::string& words) {
  if (auto* text = game_object().get_component<engine::Text>()) menus::show_text(*text, menus::translated_text(words));
}

void subtitle_line::describe(engine::TypeBuilder<subtitle_line>& t) { t.name("subtitle_line"); }

} // namespace audio
