#pragma once
// The words of the radio's lines at the bottom of the screen while they are spoken. The words come
// from content/sounds/subtitles.tsv (clip name, a tab, the words; made with the lines by
// tools/make_sounds.sh), and the stored "subtitles" setting turns them off.

#include <string>
#include <unordered_map>

#include "engine/audio/audio.h"
#include "engine/engine.h"

namespace audio {

/// Clip name to words, read once per content folder; a clip that is not listed has none.
const std::string& words_of(const engine::World& world, engine::AudioClip clip);

/// On an object with a `Text`: shows a line's words for as long as it is spoken, then clears them.
class subtitle_line : public engine::Component {
public:
  /// Shows the words of `clip` for its length in real seconds, when it has words and the setting
  /// allows; the newest line replaces the one before.
  void show(engine::AudioClip clip);
  void on_create() override;
  void update() override;

  static void describe(engine::TypeBuilder<subtitle_line>& t);

private:
  void set_text(const std::string& words);
  double until_ = 0; // real seconds
};

} // namespace audio
