#pragma once
// Tags and message names that only the enemy soldiers and their companions use, interned once.
// Names that cross areas (damage, deaths, the display, the voices) live in common/names.h.

#include "common/names.h"
#include "engine/name.h"

namespace enemies {

namespace messages {
inline const engine::Name DAMAGE{"damage"};  // the older soldier's fixed hit; the navigating humvee's own damage
using common::messages::ACTIVE; // also to the projectile that killed an older soldier
inline const engine::Name CHANGE_HEALTH{"change_health"};
inline const engine::Name DISABLE_ARROW{"disable_arrow"};
inline const engine::Name START_KILLING_PLAYER{"start_killing_player"};
} // namespace messages

} // namespace enemies
