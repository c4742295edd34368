#pragma once
// Message names that only the enemy vehicles answer, interned once. Tags of the level data and the
// messages other areas send or answer live in common/names.h.

#include "engine/name.h"

namespace enemies::messages {
inline const engine::Name SEND_MESSAGE_FOR_FIRING{"SendMessageForFiring"};
inline const engine::Name ASSIGN_POSITION{"AssignPosition"};
} // namespace enemies::messages
