#pragma once
// Tags and message names of the enemy vehicles and the level data they read, interned once. The
// ones the spawner, the player's weapons or the soldiers share live in common/names.h.

#include "engine/name.h"

namespace enemies {

namespace tags {
inline const engine::Name HELI_DEST_POS{"heli_dest_pos"};
inline const engine::Name HELI_MOVING_CONTAINER{"heli_moving_container"};
inline const engine::Name LOOKINGPOS{"lookingpos"};
inline const engine::Name HUMVEE_SPAWN_POS{"humvee_spawn_pos"};
inline const engine::Name HUMVEE_END_POS{"humvee_end_pos"};
} // namespace tags

namespace messages {
inline const engine::Name START_FIRING{"start_firing"};
inline const engine::Name BARREL_SHOT_SOUND{"barrel_shot_sound"};
inline const engine::Name PLAY_ROCKET_SOUND{"play_rocket_sound"};
} // namespace messages

} // namespace enemies
