#pragma once
// The game's sound besides the radio: interface and event sounds on the main camera (`play_fx`),
// the match music with its calm and alarm tracks (`ingame_music`), and `AudioPause`, which holds a
// source's volume to the player's stored sound or music setting and mirrors that setting in
// `GameManager1` and in the engine's group volumes, so every other source of the kind follows it.
// `carrier_sound` keeps the player's carrier (rotor or boat engine) droning under everything.

#include <vector>

#include "engine/audio/audio.h"
#include "engine/engine.h"

namespace engine {
class SettingsStore;
}

namespace audio {

/// Reads "sound_value" and "music_value" (0 when missing) into `GameManager1` and the engine's
/// effects and music groups. The program calls it once at start; `AudioPause` keeps it true.
void apply_stored_volumes(const engine::SettingsStore& store);

class play_fx : public engine::Component {
public:
  engine::AudioClip click, back_btn, buy_btn, upgrade_btn, weapon_equip_btn, medic_sound, request_air_strike,
      open_fire, mission_accomplish, under_heavy_fire, play_sound;
  std::vector<engine::AudioClip> player_killed;
  /// The player is hit: one picked at random (a short cry or grunt).
  std::vector<engine::AudioClip> player_hurt;

  void Click();
  void Buy(); // the store's buy buttons send it by this name
  void Next();
  void Play();
  void play_click_sound();
  void play_back_sound();
  void play_buy_sound();
  void play_upgrade_sound();
  void play_equip_sound();
  void play_medic_sound();
  void play_btn_pressed();
  void play_request_air_strike();
  void play_open_fire_sound();
  void play_mission_accomplish_sound();
  void play_under_heavy_fire();
  void play_player_killed_sound();
  void play_player_hurt_sound();

  static void describe(engine::TypeBuilder<play_fx>& t);

private:
  void play(engine::AudioClip clip, float scale);
  double hurt_until_ = 0; // real seconds
};

class ingame_music : public engine::Component {
public:
  engine::AudioClip clip1, clip2;

  void on_start() override;
  void change_music(int i);

  static void describe(engine::TypeBuilder<ingame_music>& t);
};

class carrier_sound : public engine::Component {
public:
  engine::AudioClip helicopter, boat;

  void on_start() override;

  static void describe(engine::TypeBuilder<carrier_sound>& t);
};

class AudioPause : public engine::Component {
public:
  bool isMusic = false;

  void on_create() override;
  void on_start() override;
  void update() override;

  static void describe(engine::TypeBuilder<AudioPause>& t);

private:
  void follow_setting();
};

} // namespace audio
