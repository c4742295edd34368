#pragma once
// Tags and message names of the player's rig, its carrier and the weapon catalogue, interned once.
// They are matched as strings against content and other components, spellings included. Names
// that other areas send or answer live in common/names.h.

#include "common/names.h"
#include "engine/name.h"

namespace player {

namespace tags {
// The carriers' paths are level data, declared with the other level tags; named here too for the
// rig's code.
using common::tags::BOAT_WANDERING_POS;
using common::tags::HELI_WANDERING_POS;
inline const engine::Name PLAYER_HELI{"player_heli"};               // the player's helicopter model
inline const engine::Name LOOK{"look"};                             // what `lookat` faces
inline const engine::Name PLAIN_ENEMY{"enemy"};                     // what the plain test bullet hurts
} // namespace tags

namespace messages {
// The weapon holder and the weapons.
using common::messages::SWITCH_GUN;
inline const engine::Name SHOW_ROUNDS_LEFT{"show_rounds_left"}; // to the clip panel: the count beside the weapon
inline const engine::Name SIGHT_SHOWN{"sight_shown"}; // to the rig: the sight is up (1) or down (0)
inline const engine::Name SHOOT{"Shoot"};
inline const engine::Name ZOOM{"Zoom"};
inline const engine::Name ZOOM_DELTA{"ZoomDelta"};
inline const engine::Name ZOOM_ADJUST{"ZoomAdjust"};
inline const engine::Name RELOAD{"Reload"};
inline const engine::Name HOLD_BREATH{"HoldBreath"};
inline const engine::Name HIDE_GUN_NOW{"hide_gun"}; // the holder's: hide or show every weapon
using common::messages::UPDATE_ROCKET;
inline const engine::Name FOV_RADIAL_SLIDER_VALUE{"fov_radial_slider_value"};

// The controls.
inline const engine::Name SHOOT_PRESSED{"shoot_pressed"};
inline const engine::Name ZOOM_PRESSED{"zoom_pressed"};
inline const engine::Name ON_SLIDER_CHANGE{"on_slider_change"};

// The rig and its look.
inline const engine::Name STUN{"Stun"};
inline const engine::Name HOLDBREATH{"Holdbreath"}; // the rig's: steady the sway
inline const engine::Name HIDE_GUN{"HideGun"};
inline const engine::Name CAMERA_FORCE_ROTATION{"CameraForceRotation"};
inline const engine::Name BOOST{"Boost"};
inline const engine::Name SET_XTEMP{"set_xtemp"};
inline const engine::Name DO_NOT_MOVE{"do_not_move"};
inline const engine::Name NOW_MOVE{"now_move"};
inline const engine::Name DORECOIL{"dorecoil"};

// The bullet row, the bullet count and the carrier.
inline const engine::Name SET_BULLET_ACTIVE{"set_bullet_active"};
inline const engine::Name ACTIVATE_BLIPS{"activate_blips"};
inline const engine::Name SET_ENEMY_TAG{"set_enemy_tag"};
using common::messages::INCREASE_SPEED;

// The golden bullet.
inline const engine::Name START_BACKING{"start_backing"};       // to the kill camera, with the bullet
inline const engine::Name START_MOVING{"start_moving"};         // the bullet to itself
inline const engine::Name MANIPULATE_FINAL_EFFECT{"manipulate_final_effect"};
inline const engine::Name FADE_OUT{"fade_out"};
using common::messages::PLAY_FIRE_SOUND;
inline const engine::Name PLAY_MOVING_SOUND{"play_moving_sound"};
inline const engine::Name PLAY_HIT_SOUND{"play_hit_sound"};
inline const engine::Name SET_REPEATING{"set_repeating"};
inline const engine::Name SET_BULLET_DAMAGE_CAPACITY{"set_bullet_damage_capacity"};

// The missile launcher family.
inline const engine::Name UNLOCK{"Unlock"};
inline const engine::Name INCREASE_ROCKETS{"increase_rockets"};
inline const engine::Name LAUNCH_WEAPON{"LaunchWeapon"};
inline const engine::Name FINISH_DELAY{"finish_delay"};
inline const engine::Name APPLY_DAMAGE{"ApplyDamage"};

// The air strike's jet.
inline const engine::Name START_RUN{"start_run"}; // its own delayed call: the run begins
} // namespace messages

} // namespace player
