#pragma once
// The sounds draw their chances and their picks from a source of their own, not the match's: a
// match then plays the same with the sound on or off, and a replay stays true whatever the player's
// settings were when it was recorded.

#include <vector>

#include "engine/audio/audio.h"
#include "engine/random.h"

namespace audio {

inline engine::Random& sound_random() {
  static engine::Random r(0x50a4d);
  return r;
}

/// One of `set` at random; empty when the set is.
inline engine::AudioClip pick(const std::vector<engine::AudioClip>& set) {
  if (set.empty()) return {};
  return set[static_cast<size_t>(sound_random().range(0, static_cast<int>(set.size())))];
}

} // namespace audio
