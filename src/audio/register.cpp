/*
 * Adds the sound components to the engine's type registry; a new component in this folder needs
 * its own line here.
 */
#include "audio/register.h"

#include "audio/interactive_sound_player.h"
#include "audio/interface_sounds.h"
#include "audio/subtitles.h"

namespace audio {

void register_types() {
  engine::TypeRegistry& types = engine::types();
  types.add<interactive_sound_player>();
  types.add<play_fx>();
  types.add<ingame_music>();
  types.add<carrier_sound>();
  types.add<AudioPause>();
  types.add<subtitle_line>();
}

} // namespace audio
