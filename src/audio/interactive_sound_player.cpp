/*
 * Plays the match's one-shot sounds and spoken lines through a single audio source, in answer to
 * the messages registered at the end. Battle noises are placed at the object that made them, while
 * most other sounds start at once without a position and show their subtitle. A group of spoken
 * lines shares one waiting slot, so a line can follow the one being spoken. Blasts and the
 * mission-accomplished line also lower the music for a while, and a routine brings it back. Waits
 * and ducks run on real time, and the sound setting is read at each request, so a change counts
 * from the next sound on.
 */
#include "audio/interactive_sound_player.h"

#include <algorithm>

#include "audio/sound_random.h"
#include "audio/subtitles.h"
#include "common/names.h"
#include "engine/log.h"
#include "player/game_data.h"

namespace audio {

namespace {
// Read afresh on each call. one_shot does not test it, so whoever calls one_shot directly must do
// so first, as generic_player and play_queued do.
bool sound_on() { return player::GameManager1::sound_volume > 0; }
constexpr float FULL = 1;
// A volume for the music's source, not for the blast: the music drops to 0.4 of full.
constexpr float BLAST_DUCK_LEVEL = 0.4f;
// An upper limit: a blast clip of 3 seconds ducks the music for 1.5 seconds, one of 0.8 seconds
// for 0.8.
constexpr float BLAST_DUCK_SECONDS = 1.5f;
} // namespace

// Tagged at creation rather than in on_start, so that the object can be found by its tag before
// its first frame.
void interactive_sound_player::on_create() { game_object().set_tag(common::tags::INTERACTIVE_SOUND); }

void interactive_sound_player::on_start() {
  audio_player = game_object().get_component<engine::AudioSource>();
  // Looked up once, by the in-game music tag in spite of the member's name. If no object has the
  // tag at this moment the reference stays empty and duck_music does nothing.
  main_menu_music = game_object().world().find_with_tag(common::tags::INGAME_MUSIC);
}

engine::AudioSource* interactive_sound_player::source() {
  // Before the first frame the source is not taken yet; a message may come that early.
  if (!audio_player) audio_player = game_object().get_component<engine::AudioSource>();
  // Null when the object has no AudioSource, so callers test the result before using it.
  return audio_player.get();
}

// The usual way in for sounds without a position. It drops the request when the sound is off or
// the clip is unset, so the short wrappers below need no checks of their own.
void interactive_sound_player::play(engine::AudioClip clip, float scale) {
  if (sound_on() && clip) one_shot(clip, scale);
}

// Every line the radio starts goes through here, so its words are shown while it is spoken.
void interactive_sound_player::one_shot(engine::AudioClip clip, float scale) {
  engine::AudioSource* s = source();
  if (!s || !clip) return;
  s->play_one_shot(clip, scale);
  // The subtitle is optional: with no object set, or one without a subtitle_line, the clip still
  // plays. With no source the method has already returned, so words never appear without their
  // sound.
  if (engine::GameObject* line = subtitle.get())
    if (auto* words = line->get_component<subtitle_line>()) words->show(clip);
}

// The empty set is turned away before pick, which needs something to choose from. An unset entry
// in the set may still be drawn, and play then drops it.
void interactive_sound_player::play_random(const std::vector<engine::AudioClip>& set, float scale) {
  if (!sound_on() || set.empty()) return;
  play(pick(set), scale);
}

// Plays directly instead of through one_shot, so these sounds show no subtitle. The shooter's
// position is read at the moment of the call; if the shooter is already gone, the clip plays
// without a position rather than not at all.
void interactive_sound_player::play_from(engine::AudioClip clip, engine::ObjectRef shooter) {
  if (!sound_on() || !clip) return;
  engine::AudioSource* s = source();
  if (!s) return;
  if (const engine::GameObject* from = shooter.get()) s->play_one_shot_at(clip, FULL, from->transform().position());
  else s->play_one_shot(clip, FULL);
}

// --- battle noises -----------------------------------------------------------------------------------

void interactive_sound_player::play_fire_sound(engine::ObjectRef shooter) {
  // Tested before the draw, so no random number is used up while the sound is off.
  if (!sound_on()) return;
  // Every enemy round asks; one in three is heard, or a fire fight would be one long roar.
  if (sound_random().range(0, 3) != 0) return;
  play_from(fire_sound, shooter);
}

// Unlike gunfire, a rocket is not thinned out: each request reaches play_from.
void interactive_sound_player::play_rocket_sound(engine::ObjectRef shooter) { play_from(rocket_sound, shooter); }
void interactive_sound_player::barrel_shot_sound(engine::ObjectRef where) { blast(barrel_blast, where); }
void interactive_sound_player::building_blast_sound(engine::ObjectRef where) { blast(building_blast, where); }

void interactive_sound_player::blast(engine::AudioClip clip, engine::ObjectRef where) {
  // play_from makes the same checks, but they are needed here too, or the music would dip for a
  // blast nobody hears.
  if (!sound_on() || !clip) return;
  play_from(clip, where);
  // The music steps back under the bang and its first roll, then returns.
  duck_music(BLAST_DUCK_LEVEL, std::min(clip.length(), BLAST_DUCK_SECONDS));
}
// This sound and the four below start at once and can overlap each other and a spoken line; none
// of them uses the waiting slot.
void interactive_sound_player::wood_hit_sound() { play(wood_hit, FULL); }
void interactive_sound_player::play_head_shot() { play(head_shot, FULL); }
void interactive_sound_player::play_looser() { play(looser, FULL); }
void interactive_sound_player::play_random_military_sound() { play(random_military_sound, FULL); }
void interactive_sound_player::play_request_air_support() { play(request_air_support, FULL); }

// --- the commander -----------------------------------------------------------------------------------

void interactive_sound_player::play_golden_shot() {
  engine::AudioSource* s = source();
  // If the source is still playing, the remark is dropped, not queued, so a run of such shots does
  // not pile up lines.
  if (!s || s->is_playing()) return;
  play_random(golden_bullet, generic_vol);
}

// Shares its clips with play_kill_em_all below; the two differ only in the message that reaches
// them, so a change to the set affects both.
void interactive_sound_player::play_kill_them_all() { play_random(kill_them_all, generic_vol); }
void interactive_sound_player::play_kill_em_all() { play_random(kill_them_all, generic_vol); }
void interactive_sound_player::play_wave_sound() { play_random(wave_sounds, generic_vol); }
void interactive_sound_player::play_you_spotted() { play_random(you_are_spotted, generic_vol); }
void interactive_sound_player::play_generic_mission_fail() { play_random(generic_mission_fail, generic_vol); }

void interactive_sound_player::play_mission_accomplished() {
  if (!sound_on() || mission_accom.empty()) return;
  // Picked here rather than through play_random, because the music must stay silent for exactly
  // the length of the clip that was drawn.
  const engine::AudioClip clip = pick(mission_accom);
  duck_music(0, clip.length());
  play(clip, FULL);
}

// Each call starts its own routine, and only the one that reaches the latest end time restores the
// music. Say a blast at second 10 sets 0.4 until 11.5, and a mission line of 4 seconds at second
// 11 sets 0 until 15. The blast's routine wakes at 11.5, finds 15 and leaves; the other restores
// at 15. A further blast at 12 keeps level 0, since 0 is deeper than 0.4, and leaves the end at
// 15.
void interactive_sound_player::duck_music(float level, float seconds) {
  engine::GameObject* music = main_menu_music.get();
  engine::AudioSource* s = music ? music->get_component<engine::AudioSource>() : nullptr;
  if (!s) return;
  const double now = game_object().world().time().real_time;
  // Overlapping ducks hold the deepest level until the last of them ends.
  ducked_level_ = duck_until_ > now ? std::min(ducked_level_, level) : level;
  // Taking the later end keeps a short duck from cutting a longer one off. Both values must be set
  // before the routine starts, because it compares against duck_until_ when it wakes.
  duck_until_ = std::max(duck_until_, now + seconds);
  s->set_volume(ducked_level_);
  start_routine(play_music_again(seconds));
}

// The wait is passed by value, so the coroutine holds its own copy while it is suspended.
engine::Routine interactive_sound_player::play_music_again(float after) {
  co_await engine::real_seconds(after);
  // The small tolerance covers a wake-up a hair before the stored end. Without it the last routine
  // could take itself for an earlier one and quit, and the music would stay low with nothing left
  // to raise it.
  if (game_object().world().time().real_time + 1e-3 < duck_until_) co_return; // a later duck holds it
  // Back to full: the source's volume only ducks, while the music setting scales it through its
  // group, so a player who turned the music off keeps it off.
  engine::GameObject* music = main_menu_music.get();
  // The music object is fetched again after the wait, since it may have been destroyed in the
  // meantime.
  if (engine::AudioSource* s = music ? music->get_component<engine::AudioSource>() : nullptr) s->set_volume(1);
}

// The number of men left is the index itself, so slot 0 belongs to zero men. With three clips, 0
// to 2 are valid and 3 is logged. The negative test comes first because the cast would turn -1
// into a huge index. An unset slot is logged as well, and the log is written even when the sound
// is off.
void interactive_sound_player::play_mans_left(int no) {
  if (no < 0 || static_cast<size_t>(no) >= mans_left.size() || !mans_left[static_cast<size_t>(no)]) {
    engine::log_info("check mans left array! there is a problem");
    return;
  }
  play(mans_left[static_cast<size_t>(no)], generic_vol);
}

// --- the generic player: one line waits for the one being spoken -----------------------------------

void interactive_sound_player::generic_player(engine::AudioClip clip) {
  if (!sound_on() || !clip) return;
  engine::AudioSource* s = source();
  if (!s) return;
  // current_clip is not cleared when a line ends, so it only tells that something was spoken
  // before; is_playing tells whether the source is still busy. That source is shared with the
  // other sounds, so one of those can also make a line wait. With the source idle, the line starts
  // at once.
  if (current_clip && s->is_playing() && !is_queued) {
    is_queued = true;
    queued_clip = clip;
    // The wait is the full length of the current clip, counted from this request and not from when
    // that clip began. A line requested 2 seconds into a 3-second clip is therefore heard at
    // second 5.
    start_routine(play_queued(current_clip.length()));
    return;
  }
  current_clip = clip;
  one_shot(clip, generic_vol);
}

// Starts the waiting line. Freeing the slot first lets another line queue behind this one, and
// making the clip current gives that next line the right length to wait for.
engine::Routine interactive_sound_player::play_queued(float time_to_wait) {
  co_await engine::real_seconds(time_to_wait);
  is_queued = false;
  current_clip = queued_clip;
  // A line that waits was asked for while the sound was on; if the player has turned it off since,
  // it stays silent rather than surprise them.
  if (sound_on()) one_shot(current_clip, generic_vol);
}

// This wrapper and the five below give fixed clips to the shared waiting slot. They take no
// arguments, so each can be bound to a message of its own.
void interactive_sound_player::play_open_fire() { generic_player(open_fire); }
void interactive_sound_player::play_youare_notforjob() { generic_player(you_not_forjob); }
void interactive_sound_player::play_youare_notgood() { generic_player(you_are_notgood); }
void interactive_sound_player::play_shoot_for_head() { generic_player(shoot_for_head); }
void interactive_sound_player::play_try_again() { generic_player(try_again); }
void interactive_sound_player::try_some_othertime() { generic_player(try_some_time); }

void interactive_sound_player::play_under_heavyfire() {
  generic_player(you_not_forjob);
  play(under_heavy_fire, FULL);
}

void interactive_sound_player::play_spotted_sound() {
  generic_player(spotted_sound);
  play(spotted_sound, FULL);
}

// --- registration ------------------------------------------------------------------------------------

void interactive_sound_player::describe(engine::TypeBuilder<interactive_sound_player>& t) {
  namespace m = common::messages;
  // The registered strings are separate from the C++ names: renaming a member does not change the
  // name it is registered under.
  t.name("interactive_sound_player");
  t.field<&interactive_sound_player::subtitle>("subtitle", "object with a subtitle_line for the words");
  t.field<&interactive_sound_player::rocket_sound>("rocket_sound", "clip: an enemy rocket leaves");
  t.field<&interactive_sound_player::head_shot>("head_shot", "clip");
  t.field<&interactive_sound_player::looser>("looser", "clip");
  t.field<&interactive_sound_player::open_fire>("open_fire", "clip, through the waiting line");
  t.field<&interactive_sound_player::random_military_sound>("random_military_sound", "clip");
  t.field<&interactive_sound_player::request_air_support>("request_air_support", "clip");
  t.field<&interactive_sound_player::shoot_for_head>("shoot_for_head", "clip, through the waiting line");
  t.field<&interactive_sound_player::try_again>("try_again", "clip, through the waiting line");
  t.field<&interactive_sound_player::try_some_time>("try_some_time", "clip, through the waiting line");
  t.field<&interactive_sound_player::under_heavy_fire>("under_heavy_fire", "clip");
  t.field<&interactive_sound_player::you_are_notgood>("you_are_notgood", "clip, through the waiting line");
  t.field<&interactive_sound_player::you_not_forjob>("you_not_forjob", "clip, through the waiting line");
  t.field<&interactive_sound_player::spotted_sound>("spotted_sound", "clip");
  t.field<&interactive_sound_player::fire_sound>("fire_sound", "clip: one enemy round in three");
  t.field<&interactive_sound_player::barrel_blast>("barrel_blast", "clip");
  t.field<&interactive_sound_player::building_blast>("building_blast", "clip");
  t.field<&interactive_sound_player::wood_hit>("wood_hit", "clip");
  // The order of this list carries meaning, as play_mans_left uses the count as the index. A gap
  // has to be left as an unset entry, not closed up, or later counts would announce the wrong
  // number.
  t.field<&interactive_sound_player::mans_left>("mans_left", "clips by number of men left");
  // From here on the lists are drawn from at random, so their order is free. An empty list simply
  // leaves its message silent.
  t.field<&interactive_sound_player::golden_bullet>("golden_bullet", "clips, one at random");
  t.field<&interactive_sound_player::kill_them_all>("kill_them_all", "clips, one at random");
  t.field<&interactive_sound_player::mission_accom>("mission_accom", "clips, one at random; the music waits");
  t.field<&interactive_sound_player::you_are_spotted>("you_are_spotted", "clips, one at random");
  t.field<&interactive_sound_player::generic_mission_fail>("generic_mission_fail", "clips, one at random");
  t.field<&interactive_sound_player::wave_sounds>("wave_sounds", "clips, one at random");
  // Handlers that take an object reference, such as this one, use it to place the sound; the
  // remaining ones take nothing, apart from play_mans_left with its number.
  t.message<&interactive_sound_player::play_fire_sound>(m::PLAY_FIRE_SOUND);
  t.message<&interactive_sound_player::play_rocket_sound>(m::PLAY_ROCKET_SOUND);
  t.message<&interactive_sound_player::play_head_shot>(m::PLAY_HEAD_SHOT);
  t.message<&interactive_sound_player::play_golden_shot>(m::PLAY_GOLDEN_SHOT);
  t.message<&interactive_sound_player::play_kill_them_all>(m::PLAY_KILL_THEM_ALL);
  // Registered with a literal instead of a shared constant, like the group from play_looser down.
  // A sender has to use exactly the same text, and the compiler cannot check that.
  t.message<&interactive_sound_player::play_kill_em_all>("play_kill_em_all");
  t.message<&interactive_sound_player::play_wave_sound>(m::PLAY_WAVE_SOUND);
  t.message<&interactive_sound_player::play_you_spotted>(m::PLAY_YOU_SPOTTED);
  t.message<&interactive_sound_player::play_request_air_support>(m::PLAY_REQUEST_AIR_SUPPORT);
  t.message<&interactive_sound_player::play_mission_accomplished>(m::PLAY_MISSION_ACCOMPLISHED);
  t.message<&interactive_sound_player::play_generic_mission_fail>(m::PLAY_GENERIC_MISSION_FAIL);
  t.message<&interactive_sound_player::barrel_shot_sound>(m::BARREL_SHOT_SOUND);
  t.message<&interactive_sound_player::building_blast_sound>(m::BUILDING_BLAST_SOUND);
  t.message<&interactive_sound_player::wood_hit_sound>(m::WOOD_HIT_SOUND);
  t.message<&interactive_sound_player::play_looser>("play_looser");
  t.message<&interactive_sound_player::play_random_military_sound>("play_random_military_sound");
  t.message<&interactive_sound_player::play_mans_left>("play_mans_left");
  t.message<&interactive_sound_player::play_open_fire>("play_open_fire");
  t.message<&interactive_sound_player::play_youare_notforjob>("play_youare_notforjob");
  t.message<&interactive_sound_player::play_youare_notgood>("play_youare_notgood");
  t.message<&interactive_sound_player::play_shoot_for_head>("play_shoot_for_head");
  t.message<&interactive_sound_player::play_try_again>("play_try_again");
  t.message<&interactive_sound_player::try_some_othertime>("try_some_othertime");
  t.message<&interactive_sound_player::play_under_heavyfire>("play_under_heavyfire");
  t.message<&interactive_sound_player::play_spotted_sound>("play_spotted_sound");
}

} // namespace audio
