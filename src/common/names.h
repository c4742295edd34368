#pragma once
// Tags and message names that several parts of the game share, interned once. They are matched as
// strings, so they keep the spellings the content and the other components use.

#include "engine/name.h"

namespace common {

namespace tags {
inline const engine::Name INGAMEGUI{"ingamegui"};
inline const engine::Name ENEMY_SPAWNER{"enemy_spawner"};
inline const engine::Name ENV{"env"};
inline const engine::Name PLAYER{"Player"};
inline const engine::Name INTERACTIVE_SOUND{"interactive_sound"};
inline const engine::Name TUT_MANAGER{"tut_manager"};
inline const engine::Name ADS_OBJ{"ads_obj"};
inline const engine::Name MAIN_CAMERA{"MainCamera"};
inline const engine::Name RANDOM_SOUNDS{"random_sounds"};
inline const engine::Name ENEMY_SOLDIER{"enemy_soldier"};
inline const engine::Name DEAD_SOLDIER{"dead_soldier"};
inline const engine::Name ENEMY{"Enemy"};
} // namespace tags

namespace messages {
inline const engine::Name MY_SPAWN_ID{"my_spawn_id"};
inline const engine::Name CUSTOM_START{"custom_start"};
inline const engine::Name PLAY_KILL_THEM_ALL{"play_kill_them_all"};
inline const engine::Name PLAY_MISSION_ACCOMPLISHED{"play_mission_accomplished"};
inline const engine::Name PLAY_GENERIC_MISSION_FAIL{"play_generic_mission_fail"};
inline const engine::Name PLAY_CLICK_SOUND{"play_click_sound"};
inline const engine::Name CHECK_MORE_INST_IMAGES{"check_more_inst_images"};
} // namespace messages

} // namespace common
