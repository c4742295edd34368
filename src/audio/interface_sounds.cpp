/*
 * Plays sounds through the audio source on each component's own object and spreads the stored
 * volume settings. A setting goes from the store through set_sound_volume or set_music_volume into
 * a GameManager1 value and an engine group volume, and play_fx reads the GameManager1 value before
 * each one-shot. apply_stored_volumes sets both volumes once from the store it is given;
 * AudioPause then repeats the work for its own setting on every update.
 */
#include "audio/interface_sounds.h"

#include "audio/sound_random.h"
#include "common/names.h"
#include "engine/storage/settings_store.h"
#include "player/game_data.h"
#include "session/stored_keys.h"

namespace audio {

namespace {

// A missing key reads as 0, so a store without it gives silence, not full volume.
float stored(const engine::SettingsStore& store, std::string_view key) { return store.get_float(key, 0); }

// The two copies must change together: play_fx tests the GameManager1 value to decide whether to
// play at all, while the group volume sets how loud the effects are.
void set_sound_volume(float v) {
  player::GameManager1::sound_volume = v;
  engine::set_group_volume(engine::AudioGroup::Effects, v);
}

void set_music_volume(float v) {
  player::GameManager1::music_volume = v;
  engine::set_group_volume(engine::AudioGroup::Music, v);
}

} // namespace

void apply_stored_volumes(const engine::SettingsStore& store) {
  set_sound_volume(stored(store, session::stored_keys::SOUND_VALUE));
  set_music_volume(stored(store, session::stored_keys::MUSIC_VALUE));
}

// --- play_fx -----------------------------------------------------------------------------------------

void play_fx::play(engine::AudioClip clip, float scale) {
  // 0 or below counts as off, and a clip field left unset makes its message do nothing.
  if (player::GameManager1::sound_volume <= 0 || !clip) return;
  if (auto* source = game_object().get_component<engine::AudioSource>()) source->play_one_shot(clip, scale);
}

// Several messages share a clip and a scale: Click, Next and play_click_sound, then Buy and
// play_buy_sound, then Play and play_btn_pressed. Change the scale of one and its twins must
// follow to stay alike.
void play_fx::Click() { play(click, 1); }
void play_fx::Buy() { play(buy_btn, 0.8f); }
void play_fx::Next() { play(click, 1); }
void play_fx::Play() { play(play_sound, 0.3f); }
void play_fx::play_click_sound() { play(click, 1); }
void play_fx::play_back_sound() { play(back_btn, 0.8f); }
void play_fx::play_buy_sound() { play(buy_btn, 0.8f); }
void play_fx::play_upgrade_sound() { play(upgrade_btn, 0.8f); }
void play_fx::play_equip_sound() { play(weapon_equip_btn, 0.8f); }
void play_fx::play_medic_sound() { play(medic_sound, 0.3f); }
void play_fx::play_btn_pressed() { play(play_sound, 0.3f); }
void play_fx::play_request_air_strike() { play(request_air_strike, 1); }
void play_fx::play_open_fire_sound() { play(open_fire, 1); }
void play_fx::play_mission_accomplish_sound() { play(mission_accomplish, 1); }
void play_fx::play_under_heavy_fire() { play(under_heavy_fire, 1); }

// There is no hold-off here, so two calls close together overlap. The pick is drawn before play
// tests the volume, so a muted call still moves the sounds' random source on.
void play_fx::play_player_killed_sound() {
  if (player_killed.empty()) return;
  play(pick(player_killed), 1);
}

void play_fx::play_player_hurt_sound() {
  // One cry at a time: a burst of hits is one grunt, not a chorus.
  const double now = engine::time().real_time;
  // The volume is tested here as well as in play, so that a muted hit does not start the wait. A
  // hit during a cry is dropped, not queued: a 0.5 s clip started at 10.0 blocks hits until 10.5,
  // and one at exactly 10.5 plays.
  if (player_hurt.empty() || now < hurt_until_ || player::GameManager1::sound_volume <= 0) return;
  const engine::AudioClip clip = pick(player_hurt);
  hurt_until_ = now + clip.length();
  play(clip, 0.7f);
}

void play_fx::describe(engine::TypeBuilder<play_fx>& t) {
  namespace m = common::messages;
  t.name("play_fx");
  t.field<&play_fx::click>("click", "clip: button click");
  t.field<&play_fx::back_btn>("back_btn", "clip");
  t.field<&play_fx::buy_btn>("buy_btn", "clip");
  t.field<&play_fx::upgrade_btn>("upgrade_btn", "clip");
  t.field<&play_fx::weapon_equip_btn>("weapon_equip_btn", "clip");
  t.field<&play_fx::medic_sound>("medic_sound", "clip: a medic kit is used");
  t.field<&play_fx::request_air_strike>("request_air_strike", "clip");
  t.field<&play_fx::open_fire>("open_fire", "clip");
  t.field<&play_fx::mission_accomplish>("mission_accomplish", "clip");
  t.field<&play_fx::under_heavy_fire>("under_heavy_fire", "clip");
  t.field<&play_fx::player_killed>("player_killed", "clips: death cries, one at random");
  t.field<&play_fx::player_hurt>("player_hurt", "clips: the player is hit, one at random");
  t.field<&play_fx::play_sound>("play_sound", "clip: the play button");
  t.message<&play_fx::Click>(m::CLICK);
  t.message<&play_fx::Buy>(m::BUY);
  t.message<&play_fx::Next>("Next");
  t.message<&play_fx::Play>("Play");
  t.message<&play_fx::play_click_sound>(m::PLAY_CLICK_SOUND);
  t.message<&play_fx::play_back_sound>("play_back_sound");
  t.message<&play_fx::play_buy_sound>("play_buy_sound");
  t.message<&play_fx::play_upgrade_sound>("play_upgrade_sound");
  t.message<&play_fx::play_equip_sound>("play_equip_sound");
  t.message<&play_fx::play_medic_sound>("play_medic_sound");
  t.message<&play_fx::play_btn_pressed>("play_btn_pressed");
  t.message<&play_fx::play_request_air_strike>(m::PLAY_REQUEST_AIR_STRIKE);
  t.message<&play_fx::play_open_fire_sound>("play_open_fire_sound");
  t.message<&play_fx::play_mission_accomplish_sound>("play_mission_accomplish_sound");
  t.message<&play_fx::play_under_heavy_fire>("play_under_heavy_fire");
  t.message<&play_fx::play_player_killed_sound>(m::PLAY_PLAYER_KILLED_SOUND);
  t.message<&play_fx::play_player_hurt_sound>(m::PLAY_PLAYER_HURT_SOUND);
}

// --- ingame_music ------------------------------------------------------------------------------------

void ingame_music::on_start() {
  if (auto* source = game_object().get_component<engine::AudioSource>()) source->play();
}

// Only 1 selects clip1; 0, 2 or any other number gives clip2. Asking for the track that is already
// playing starts it again from the beginning.
void ingame_music::change_music(int i) {
  auto* source = game_object().get_component<engine::AudioSource>();
  if (!source) return;
  source->stop();
  source->set_clip(i == 1 ? clip1 : clip2);
  source->play();
}

void ingame_music::describe(engine::TypeBuilder<ingame_music>& t) {
  t.name("ingame_music");
  t.field<&ingame_music::clip1>("clip1", "clip: the calm track");
  t.field<&ingame_music::clip2>("clip2", "clip: the alarm track");
  t.message<&ingame_music::change_music>(common::messages::CHANGE_MUSIC);
}

// --- carrier_sound -----------------------------------------------------------------------------------

void carrier_sound::on_start() {
  // The copied environment is in place by the first frame: a river level lays out the boat's path.
  const bool on_boat = game_object().world().find_with_tag(common::tags::BOAT_WANDERING_POS) != nullptr;
  auto* source = game_object().get_component<engine::AudioSource>();
  if (!source) return;
  source->set_clip(on_boat ? boat : helicopter);
  source->set_loop(true);
  source->play();
}

void carrier_sound::describe(engine::TypeBuilder<carrier_sound>& t) {
  t.name("carrier_sound");
  t.field<&carrier_sound::helicopter>("helicopter", "clip: a loop, for levels flown or hovered");
  t.field<&carrier_sound::boat>("boat", "clip: a loop, for river levels");
}

// --- AudioPause --------------------------------------------------------------------------------------

void AudioPause::on_create() {
  // This source's own volume is the setting, so the group volume must not scale it a second time.
  if (auto* source = game_object().get_component<engine::AudioSource>()) source->set_group(engine::AudioGroup::None);
  follow_setting();
}

void AudioPause::on_start() { follow_setting(); }
// Polling the store means that nothing has to announce a changed setting. A volume that other code
// gives this source lasts only until the next update.
void AudioPause::update() { follow_setting(); }

// With isMusic set and a stored 0.4, the source, GameManager1::music_volume and the Music group
// all become 0.4. The source is in no group, so it plays at 0.4 and not at 0.4 times 0.4 = 0.16.
void AudioPause::follow_setting() {
  const float v = stored(engine::settings(), isMusic ? session::stored_keys::MUSIC_VALUE : session::stored_keys::SOUND_VALUE);
  if (auto* source = game_object().get_component<engine::AudioSource>()) source->set_volume(v);
  // Not tied to the source check above: an object without an audio source still keeps the shared
  // volumes up to date.
  if (isMusic) set_music_volume(v);
  else set_sound_volume(v);
}

void AudioPause::describe(engine::TypeBuilder<AudioPause>& t) {
  t.name("AudioPause");
  t.field<&AudioPause::isMusic>("isMusic", "follows the music setting instead of the sound setting");
}

} // namespace audio
