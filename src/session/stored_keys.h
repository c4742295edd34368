#pragma once
// The keys of the settings store, in one place: every component that reads or writes progress or a
// setting names its key from here, so a misspelt key is a compile error instead of a silently
// missing value. The strings are matched exactly, the authors' spellings included
// ("share_us_propmt"). Keys formed at run time are built by the functions at the end: plain
// concatenation with the number in decimal, no leading zeros.

#include <string>
#include <string_view>

namespace session::stored_keys {

// Progress.
inline constexpr std::string_view LEVELS_UNLOCKED = "levels_unlocked";
inline constexpr std::string_view TUT = "tut";
inline constexpr std::string_view LEVEL_START_COUNT = "level_start_count";
inline constexpr std::string_view LEVEL_END_TOTAL_FPS = "level_end_total_fps";
inline constexpr std::string_view STARS_VALUE1 = "stars_value1";
inline constexpr std::string_view STARS_VALUE2 = "stars_value2";
inline constexpr std::string_view STARS_VALUE3 = "stars_value3";

// Economy and consumables.
inline constexpr std::string_view TOTAL_COINS = "total_coins";
inline constexpr std::string_view AIR_STRIKE_COUNT = "air_strike_count";
inline constexpr std::string_view MEDIC_PACK_COUNT = "medic_pack_count";
inline constexpr std::string_view ROCKET_COUNT = "rocket_count";
inline constexpr std::string_view SAVED_MISSILES = "saved_missiles";
inline constexpr std::string_view SHIELD_COUNT = "shield_count";
inline constexpr std::string_view GRENADE_COUNT = "grenade_count";

// Weapons.
inline constexpr std::string_view WEAPON_SEL_1 = "weapon_sel_1";
inline constexpr std::string_view CURRENT_WEAPON = "current_weapon";

// Settings.
inline constexpr std::string_view SEN_VALUE = "sen_value";
inline constexpr std::string_view SOUND_VALUE = "sound_value";
inline constexpr std::string_view MUSIC_VALUE = "music_value";
inline constexpr std::string_view SOUND_VOLUME = "sound_volume";
inline constexpr std::string_view SOUND = "Sound";
inline constexpr std::string_view MUSIC = "Music";
inline constexpr std::string_view LANGUAGE_SELECTED = "language_selected";
inline constexpr std::string_view FAKE_LOADING_TIME_FACTOR = "fake_loading_time_factor";
/// 0: the golden bullet's kill camera is skipped altogether (absent or 1: it plays).
inline constexpr std::string_view KILL_CAMERA = "kill_camera";
/// 0: the radio's lines show no words at the bottom of the screen (absent or 1: they do).
inline constexpr std::string_view SUBTITLES = "subtitles";
/// 0: frames are shown at once (absent or 1: each waits for the display).
inline constexpr std::string_view VSYNC = "vsync";
/// At most this many frames a second (absent or 0: no cap).
inline constexpr std::string_view FRAME_CAP = "frame_cap";
/// How much the 3D view draws: 0 low, 1 medium, 2 high (QUALITY_LEVELS of them). Absent until the
/// first run in a window measures the machine and stores its choice.
inline constexpr std::string_view QUALITY = "quality";
inline constexpr int QUALITY_LEVELS = 3;
/// 1: moving the mouse, a finger or the stick up turns the view down (absent or 0: up is up).
inline constexpr std::string_view INVERT_LOOK = "invert_look";

// Consent, country and advertising.
inline constexpr std::string_view USER_CONSENT = "UserConsent";
inline constexpr std::string_view CCPA_CONSENT = "CcpaConsent";
inline constexpr std::string_view CONSENT = "consent";
inline constexpr std::string_view WHICH_COUNTRY = "which_country";
inline constexpr std::string_view DEV_REL = "dev_rel";
inline constexpr std::string_view ADMOB_AD_COUNT = "Admob_ad_count";
inline constexpr std::string_view LUDICA_AD_COUNT = "Ludica_ad_count";
inline constexpr std::string_view HOME_AD_COUNT = "Home_ad_count";
inline constexpr std::string_view BANNER_AD_COUNT = "Banner_ad_count";
inline constexpr std::string_view REWARD_AD_COUNT = "Reward_ad_count";
inline constexpr std::string_view FIRST_NOTIFICATION_OPEN = "First_notification_open";
inline constexpr std::string_view SECOND_NOTIFICATION_OPEN = "Second_notification_open";
inline constexpr std::string_view THIRD_NOTIFICATION_OPEN = "Third_notification_open";

// Rating and sharing.
inline constexpr std::string_view YES_NO_RATE_US = "yes_no_rate_us";
inline constexpr std::string_view RATE_US_PRESSED = "rate_us_pressed";
inline constexpr std::string_view SHARE_US_PROPMT = "share_us_propmt";
inline constexpr std::string_view VIDEO_WATCHED = "video_watched";

/// Only levels 1 to 5 keep a failure counter.
inline constexpr int COUNTED_FAIL_LEVELS = 5;

/// "level_no_" + level + "_fail_count": failures of a level (only 1 to COUNTED_FAIL_LEVELS are kept).
inline std::string level_fail_count(int level) { return "level_no_" + std::to_string(level) + "_fail_count"; }

/// "weapons_unlocked_" + weapon: 1 once the weapon is bought.
inline std::string weapons_unlocked(int weapon) { return "weapons_unlocked_" + std::to_string(weapon); }

/// "weapon_" + weapon + "_" + stat, stat being "damage", "clipsize" or "stability" (the upgrade bars
/// pass their own stat name).
inline std::string weapon_stat(int weapon, std::string_view stat) {
  return "weapon_" + std::to_string(weapon) + "_" + std::string(stat);
}
inline std::string weapon_damage(int weapon) { return weapon_stat(weapon, "damage"); }
inline std::string weapon_clipsize(int weapon) { return weapon_stat(weapon, "clipsize"); }
inline std::string weapon_stability(int weapon) { return weapon_stat(weapon, "stability"); }

} // namespace session::stored_keys
