#pragma once
// Tags and message names that several parts of the game share, interned once. They are matched as
// strings, so they keep the spellings the content and the other components use. A name that only
// the player's rig uses lives in player/names.h; everything that crosses areas lives here. Senders
// and the registration tables of the receivers both name a message from here, so the two cannot
// drift apart.

#include "engine/name.h"

namespace common {

namespace tags {
// Objects of the match scene.
inline const engine::Name INGAMEGUI{"ingamegui"};
inline const engine::Name ENEMY_SPAWNER{"enemy_spawner"};
inline const engine::Name ENV{"env"};
inline const engine::Name PLAYER{"Player"};
inline const engine::Name GUN{"gun"}; // the weapon shown
inline const engine::Name INTERACTIVE_SOUND{"interactive_sound"};
inline const engine::Name INGAME_MUSIC{"ingame_music"};
inline const engine::Name RANDOM_SOUNDS{"random_sounds"};
inline const engine::Name TUTORIAL{"tutorial"};
inline const engine::Name TUT_MANAGER{"tut_manager"};
inline const engine::Name FADE{"fade"};
inline const engine::Name ADS_OBJ{"ads_obj"};
inline const engine::Name CUSTOM_BANNER_TIMER{"custom_banner_timer"};
inline const engine::Name STORE_ITEM_CONTROLLER{"store_item_controller"};
inline const engine::Name STORE{"store"};
inline const engine::Name NEC{"nec"};
inline const engine::Name ZOOM_PANEL{"zoom_panel"};
inline const engine::Name ROCKET_DAMAGE_CONTROLLER{"rocket_damage_controller"};
inline const engine::Name LOOKINGPOS{"lookingpos"};
inline const engine::Name MAIN_CAMERA{"MainCamera"};
inline const engine::Name BASE{"base"};

// Level data of the environments.
inline const engine::Name DEST_WAND{"dest_wand"};
inline const engine::Name DEST_POS{"dest_pos"};
inline const engine::Name DEST_POS_ACTIVE{"dest_pos_active"};
inline const engine::Name HELI_WANDERING_POS{"heli_wandering_pos"}; // the player helicopter's path
inline const engine::Name BOAT_WANDERING_POS{"boat_wandering_pos"}; // the player boat's path
inline const engine::Name HELI_MOVING_CONTAINER{"heli_moving_container"};
inline const engine::Name HELI_SPAWN_POS{"heli_spawn_pos"};
inline const engine::Name HELI_DEST_POS{"heli_dest_pos"};
inline const engine::Name HUMVEE_SPAWN_POS{"humvee_spawn_pos"};
inline const engine::Name HUMVEE_END_POS{"humvee_end_pos"};
inline const engine::Name TANK_SPAWN_POS{"tank_spawn_pos"};
inline const engine::Name TANK_END_POS{"tank_end_pos"};

// Enemies.
inline const engine::Name ENEMY_SOLDIER{"enemy_soldier"}; // live soldiers
inline const engine::Name DEAD_SOLDIER{"dead_soldier"};
inline const engine::Name ENEMY{"Enemy"}; // vehicles and helicopters

// Surfaces that shots read.
inline const engine::Name HEAD{"head"};
inline const engine::Name BODY{"body"};
inline const engine::Name BLOCKER{"blocker"};
inline const engine::Name BUILDING_BLOCKER{"building_blocker"};
inline const engine::Name WOOD{"wood"};
inline const engine::Name METAL{"metal"};
inline const engine::Name SAND{"sand"};
inline const engine::Name WATER{"water"};
inline const engine::Name WALL{"wall"};
inline const engine::Name GROUND{"ground"};
inline const engine::Name EXPLOSION_BARREL{"explosion_barrel"};
inline const engine::Name BULLET{"Bullet"};
inline const engine::Name PARTICLE{"Particle"};
inline const engine::Name UNTAGGED{"Untagged"};
} // namespace tags

namespace messages {
// Level start and the match flow.
inline const engine::Name MY_SPAWN_ID{"my_spawn_id"};
inline const engine::Name SET_SPAWN_ID{"set_spawn_id"};
inline const engine::Name CUSTOM_START{"custom_start"};
inline const engine::Name START_THE_GAME{"start_the_game"};
inline const engine::Name PLAYER_DEAD{"player_dead"};
inline const engine::Name GAME_LOST_CALLED{"game_lost_called"}; // a fail point of the path was reached
inline const engine::Name CALL_GAME_END{"call_game_end"};
inline const engine::Name SEND_MSG_FOR_GAME_END{"send_msg_for_game_end"};
inline const engine::Name GAME_IS_ENDED{"game_is_ended"};
inline const engine::Name MAKE_GAME_END_MODE{"make_game_end_mode"};
inline const engine::Name SHOW_ENEMY{"show_enemy"};     // to "env": show the next wave object
inline const engine::Name START_ACTION{"start_action"}; // to every soldier: the carrier's alarm
inline const engine::Name START_SHOOTING{"start_shooting"}; // to every soldier: the first shot's alarm
inline const engine::Name TURN_OFF{"TurnOff"};

// Damage and hits.
inline const engine::Name DAMAGE_IS{"damage_is"};
inline const engine::Name MAKE_DAMAGE{"make_damage"}; // to the player: damage taken
inline const engine::Name HURT_FROM{"hurt_from"}; // to the player, before "make_damage": where the shot came from
inline const engine::Name SHOW_HIT_MARKER{"show_hit_marker"}; // to the display: a round struck an enemy (1 hit, 2 kill, 3 head shot)
inline const engine::Name SHOW_HURT_FROM{"show_hurt_from"};   // to the display: the player was hurt from there
inline const engine::Name EXPLODE{"explode"};
inline const engine::Name EXPLODE_BARREL{"explode_barrel"};
inline const engine::Name EXPLODE_BARREL_ROCKET{"explode_barrel_rocket"};
inline const engine::Name DIE_WITH_AIR_STRIKE{"die_with_air_strike"};
inline const engine::Name DIE_WITH_BARREL_EXPLOSION{"die_with_barrel_explosion"};
inline const engine::Name DIE_WITH_BUILDING{"die_with_building"};
inline const engine::Name ROCKET_HIT{"rocket_hit"};
inline const engine::Name SET_FINAL_TARGET{"set_final_target"};
inline const engine::Name SET_FINAL_GB{"set_final_gb"};
inline const engine::Name GOLDEN_SHOT_STOP_NAVMESH_AGENT{"golden_shot_stop_navmesh_agent"}; // to soldiers
inline const engine::Name PLAY_GOLDEN_SHOT{"play_golden_shot"}; // to "interactive_sound"

// Enemy vehicles and their gun mounts.
inline const engine::Name START_FIRING{"start_firing"};     // to a gun mount: firing is allowed
inline const engine::Name SET_DESTINATION{"SetDestination"}; // to a boat or tank: where to drive

// The display.
inline const engine::Name STOP_SOUNDS{"stop_sounds"};
inline const engine::Name PLAY_SOUNDS{"play_sounds"};
inline const engine::Name SHOW_BANNER{"Show_Banner"};
inline const engine::Name HIDE_BANNER{"Hide_Banner"};
inline const engine::Name SHOW_AD_WITHOUT_DATE_CHECKER{"show_ad_without_date_checker"};
inline const engine::Name UPDATE_ROCKET_VALUE{"update_rocket_value"};
inline const engine::Name ROCKET_USED{"rocket_used"};
inline const engine::Name ROCKET_FINISHED{"rocket_finished"};
inline const engine::Name SET_PREV_PANEL{"set_prev_panel"}; // to a pop-up: the panel to go back to
inline const engine::Name START_LOADING{"start_loading"};   // to the loading panel, with a scene
inline const engine::Name START_LOADING_LOADED{"start_loading_loaded"}; // to the loading panel: reload
inline const engine::Name SWITCH_GUN{"SwitchGun"};
inline const engine::Name SWITCH_GUN_BUTTON{"switch_gun"}; // to "ingamegui": as its weapon switch button
inline const engine::Name REFRESH_VALUES{"refresh_values"};
inline const engine::Name UPDATE_ROCKET{"update_rocket"}; // to "gun": re-read the stored rockets
inline const engine::Name PLAY_REQUEST_AIR_STRIKE{"play_request_air_strike"};
inline const engine::Name CLICK{"Click"}; // interface sounds of the store
inline const engine::Name BUY{"Buy"};
inline const engine::Name NEXT{"Next"}; // interface sounds of the weapon selection
inline const engine::Name PLAY{"Play"};
inline const engine::Name SET_GAME_DATA_VALUES{"set_game_data_values"}; // to the weapon selection: equip
inline const engine::Name UPDATE_SOLDIER_KILLED{"update_soldier_killed"}; // a soldier died: refresh the count

// Tutorial and fade.
inline const engine::Name COMPLETE_TUT{"complete_tut"};
inline const engine::Name ZOOM_MOVE_TUT{"zoom_move_tut"};
inline const engine::Name ZOOM_TUT{"Zoom_tut"};       // the move step is done: on to the zoom step
inline const engine::Name SKIP_TUT{"skip_tut"};       // the step panels' skip button
inline const engine::Name STOP_HELP{"stop_help"};     // to "tut_manager": no more hints this match
inline const engine::Name GET_ENEMY_OBJ{"get_enemy_obj"}; // to a hint marker: the soldier to fly to
// To "ingamegui": the success panel's card has slid far enough in to show its rows.
inline const engine::Name SUCCESS_EFFECT_COMPLETED{"success_effect_completed"};
inline const engine::Name FADE_IN{"fade_in"};

// Voices, music and interface sounds.
inline const engine::Name PLAY_KILL_THEM_ALL{"play_kill_them_all"};
inline const engine::Name PLAY_MISSION_ACCOMPLISHED{"play_mission_accomplished"};
inline const engine::Name PLAY_GENERIC_MISSION_FAIL{"play_generic_mission_fail"};
inline const engine::Name PLAY_HEAD_SHOT{"play_head_shot"};
inline const engine::Name PLAY_YOU_SPOTTED{"play_you_spotted"}; // a soldier died
inline const engine::Name WOOD_HIT_SOUND{"wood_hit_sound"};
inline const engine::Name CHANGE_MUSIC{"change_music"};
inline const engine::Name PLAY_CLICK_SOUND{"play_click_sound"};
inline const engine::Name BARREL_SHOT_SOUND{"barrel_shot_sound"}; // a vehicle blew up
inline const engine::Name BUILDING_BLAST_SOUND{"building_blast_sound"};
inline const engine::Name PLAY_REQUEST_AIR_SUPPORT{"play_request_air_support"};
inline const engine::Name PLAY_ROCKET_SOUND{"play_rocket_sound"};

// Cross-promotion.
inline const engine::Name CHECK_MORE_INST_IMAGES{"check_more_inst_images"};

// The player's health.
inline const engine::Name HEALTH_CHANGES{"health_changes"};     // int: damage taken, to "ingamegui"
inline const engine::Name PLAY_PLAYER_KILLED_SOUND{"play_player_killed_sound"};
inline const engine::Name PLAY_PLAYER_HURT_SOUND{"play_player_hurt_sound"}; // to "MainCamera": the player is hit
inline const engine::Name USE_MEDIC_KIT{"use_medic_kit"};

// Enemy weapons and their projectiles.
inline const engine::Name SHOW_EXPLOSION{"show_explosion"};     // to a projectile: its blast
inline const engine::Name ACTIVE{"Active"};                     // to a projectile: it acts and goes
inline const engine::Name PLAY_FIRE_SOUND{"play_fire_sound"};   // to "interactive_sound"

// The waves.
inline const engine::Name PLAY_WAVE_SOUND{"play_wave_sound"};   // to "interactive_sound"
inline const engine::Name INCREASE_SPEED{"increase_speed"};     // to "Player": the carrier speeds up
} // namespace messages

namespace scenes {
// The scenes the program, the menus and the display move between, by their file names.
inline constexpr const char* PRELOADING = "preloading"; // the first scene
inline constexpr const char* MAIN_MENU = "main_menu";
inline constexpr const char* MATCH = "assult_scene";
} // namespace scenes

} // namespace common
