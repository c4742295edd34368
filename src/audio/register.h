#pragma once

namespace audio {
/// Registers the sound components: the radio, interface sounds, music and the volume followers.
void register_types();
} // namespace audio
