#pragma once
// Tags and message names of the player's rig, its carrier and the weapon catalogue, interned once.
// They are matched as strings against content and other components, spellings included.

#include "engine/name.h"

namespace player {

namespace tags {
inline const engine::Name HELI_WANDERING_POS{"heli_wandering_pos"}; // the helicopter's waypoint container
inline const engine::Name BOAT_WANDERING_POS{"boat_wandering_pos"}; // the boat's waypoint container
inline const engine::Name PLAYER_HELI{"player_heli"};               // the player's helicopter model
inline const engine::Name LOOK{"look"};                             // what `lookat` faces
} // namespace tags

namespace messages {
inline const engine::Name SHOW_ENEMY{"show_enemy"};             // to "env": show the next wave object
inline const engine::Name GAME_LOST_CALLED{"game_lost_called"}; // to "ingamegui": a fail point was reached
inline const engine::Name START_ACTION{"start_action"};         // to every soldier: the alarm
} // namespace messages

} // namespace player
