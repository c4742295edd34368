#pragma once
// The match's radio: the commander's spoken lines and the battle noises that the match asks for by
// named message on the object tagged "interactive_sound". Everything plays as one-shots of the
// object's own audio source, so sounds overlap, except the single lines that go through the generic
// player: while one of those is still being spoken, the next waits for it (one waits at most; a
// third comes in at once over the other two). Silent while the sound volume is 0 or less.
//
// Enemy fire, rockets and blasts may name the object they come from: they are then heard from where
// it stands (panned and fading with distance); without it they play from the radio, centred.

#include <vector>

#include "engine/audio/audio.h"
#include "engine/engine.h"

namespace audio {

class interactive_sound_player : public engine::Component {
public:
  engine::Ref<engine::AudioSource> audio_player;
  engine::ObjectRef main_menu_music;
  /// Shows the words of what is spoken (a `subtitle_line`); none: no words.
  engine::ObjectRef subtitle;
  float generic_vol = 0.3f;
  bool is_queued = false;
  engine::AudioClip queued_clip;
  engine::AudioClip current_clip;

  engine::AudioClip rocket_sound, head_shot, looser, open_fire, random_military_sound, request_air_support,
      shoot_for_head, try_again, try_some_time, under_heavy_fire, you_are_notgood, you_not_forjob, spotted_sound,
      fire_sound, barrel_blast, building_blast, wood_hit;
  std::vector<engine::AudioClip> mans_left, golden_bullet, kill_them_all, mission_accom, you_are_spotted,
      generic_mission_fail, wave_sounds;

  void on_create() override;
  void on_start() override;

  void play_fire_sound(engine::ObjectRef shooter);
  void play_rocket_sound(engine::ObjectRef shooter);
  void play_head_shot();
  void play_golden_shot();
  void play_kill_them_all();
  void play_kill_em_all();
  void play_wave_sound();
  void play_you_spotted();
  void play_request_air_support();
  void play_mission_accomplished();
  void play_generic_mission_fail();
  void barrel_shot_sound(engine::ObjectRef where);
  void building_blast_sound(engine::ObjectRef where);
  void wood_hit_sound();
  void play_looser();
  void play_random_military_sound();
  void play_mans_left(int no);
  void play_open_fire();
  void play_youare_notforjob();
  void play_youare_notgood();
  void play_shoot_for_head();
  void play_try_again();
  void try_some_othertime();
  void play_under_heavyfire();
  void play_spotted_sound();

  void generic_player(engine::AudioClip clip);

  static void describe(engine::TypeBuilder<interactive_sound_player>& t);

private:
  engine::Routine play_queued(float time_to_wait);
  engine::Routine play_music_again(float after);
  /// Holds the music object's source at `level` for `seconds` of real time.
  void duck_music(float level, float seconds);
  void blast(engine::AudioClip clip, engine::ObjectRef where);
  engine::AudioSource* source();
  void play(engine::AudioClip clip, float scale);
  void one_shot(engine::AudioClip clip, float scale);
  void play_random(const std::vector<engine::AudioClip>& set, float scale);
  void play_from(engine::AudioClip clip, engine::ObjectRef shooter);
  double duck_until_ = 0; // real seconds
  float ducked_level_ = 1;
};

} // namespace audio
