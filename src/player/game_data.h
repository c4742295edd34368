#pragma once
// The weapon catalogue: the equipped weapon and its upgrade levels as the settings store keeps
// them, read through one scene-wide instance of `game_data`; and the class-wide holders that the
// match, the menus and the sound players share.
//
// The weapon screens write the levels; the match reads them. The numbers they turn into in play
// are at the end of this file, next to the levels they come from.

#include "engine/engine.h"

namespace player {

class game_data : public engine::Component {
public:
  // Held for the match by the weapon selection screen when the player equips a weapon. The gun
  // uses `zoom` and the display's clip row `ist_clip_size`; rounds and damage go through the
  // getters instead.
  int ist_clip_size = 1;
  int ist_damage = 1;
  int zoom = 1; // the stability level
  int ist_stability = 1;

  /// The one catalogue: the remembered one, else the one in the scene, else a new one that lives
  /// across scene loads.
  static game_data& instance(engine::World& world);
  /// Drops the remembered catalogue, for a program that starts a new world (tests, tools).
  static void forget_instance() { remembered_.reset(); }

  /// The equipped weapon number; stores 1 the first time, when nothing is stored.
  int get_ist_weapon_no();
  void set_ist_weapon_no(int n);
  /// The equipped weapon's upgrade levels as stored; 1 when the key is missing.
  int get_ist_clipsize();
  int get_ist_damage();
  int get_ist_stability();
  /// Holds the equipped weapon's stored levels (1 where a key is missing) in `ist_clip_size`,
  /// `ist_damage`, `zoom` and `ist_stability`, as equipping it does: the match starts with them.
  void hold_equipped_weapon();

  static void describe(engine::TypeBuilder<game_data>& t);

private:
  static inline engine::Ref<game_data> remembered_;
};

/// Class-wide values that outlive scenes: the volumes (written by the first-run defaults, the
/// volume settings and the audio pause component; 0 until one of them runs) and the next-level
/// request that the main menu open at level selection.
class GameManager1 {
public:
  static inline float sound_volume = 0; // 0..1; effects and voices are silent at 0 or below
  static inline float music_volume = 0; // 0..1
  static inline bool make_weapon_selection = false; // set by the next-level button, never cleared
};

// --- What the catalogue's numbers become in play --------------------------------------------------

/// The player's health: 100 for each step of the weapon number.
inline int player_health_for(int weapon_no) { return 100 * weapon_no; }

/// Rounds before a bolt or a reload. A semi-automatic weapon with endless ammunition has long
/// clips: 100 per level for a machine gun (or one counted as such), 50 per level and 10 more
/// otherwise. Every other weapon fires its clip-size level.
inline int rounds_for(int clip_level, bool semi_auto, bool infinity_ammo, bool counts_as_machine_gun) {
  if (!(semi_auto && infinity_ammo)) return clip_level;
  return counts_as_machine_gun ? clip_level * 100 : clip_level * 50 + 10;
}

/// Damage of a body hit: 40 per damage level, but a flat 150 on the first three levels so that
/// every weapon kills in the opening levels.
inline int body_damage_for(int damage_level, int level_no) { return level_no <= 3 ? 150 : 40 * damage_level; }

/// The unzoomed field of view, and the narrowest one a stability level zooms in to (degrees).
inline constexpr float ZOOM_WIDEST_FOV = 40;
inline float zoom_narrowest_fov(int stability_level) {
  return ZOOM_WIDEST_FOV - (5.0f * static_cast<float>(stability_level) + 20);
}

} // namespace player
