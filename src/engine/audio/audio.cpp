// Sections: service state | clip lengths from files | clips | devices and voices | the mix |
// AudioSource | AudioListener | registration
#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// Gates quiet_alsa, which needs both ALSA and dlopen.
#define QUIET_ALSA 1
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <type_traits>
#include <unordered_map>

namespace engine {

// --- service state ------------------------------------------------------------------------------

namespace {

// The rate asked for; code that needs the rate in effect asks query_spec.
constexpr int MIXER_RATE = 44100;
constexpr int MIXER_CHANNELS = 2;     // interleaved float stereo, mixed without clipping, then limited
constexpr int MIXER_VOICES = 32;      // grown in steps when a burst of shots needs more
constexpr int MIXER_VOICES_MAX = 128;

// SDL2_mixer and the dozen decoder libraries it brings are opened with the sound device, not at
// the program's start: a headless run never needs them, and a window's first frame comes sooner.
// On the web the mixer is part of the program.
struct MixerLibrary {
  // The web branch of open_mixer_library fills these by position, so the order here must match its
  // list.
  int (*init)(int flags);
  void (*quit)();
  int (*open_audio)(int rate, Uint16 format, int channels, int chunk_size);
  void (*close_audio)();
  int (*query_spec)(int* rate, Uint16* format, int* channels);
  int (*allocate_channels)(int count);
  Mix_Chunk* (*load_wav)(const char* path);
  Mix_Chunk* (*quick_load_raw)(Uint8* memory, Uint32 bytes);
  void (*free_chunk)(Mix_Chunk* chunk);
  int (*play_channel)(int channel, Mix_Chunk* chunk, int loops);
  int (*playing)(int channel);
  int (*halt_channel)(int channel);
  int (*volume)(int channel, int volume);
  int (*register_effect)(int channel, Mix_EffectFunc_t effect, Mix_EffectDone_t done, void* argument);
  void (*set_post_mix)(void (*mix)(void* user, Uint8* stream, int bytes), void* user);
};

/// The mixer, opened on the first call; null (with a log line) when it cannot be.
const MixerLibrary* open_mixer_library() {
  static MixerLibrary lib;
  static bool tried = false, ok = false;
  if (tried) return ok ? &lib : nullptr;
  // Set before the attempt, so a failed open is neither repeated nor logged twice.
  tried = true;
#ifdef __EMSCRIPTEN__
  // The two lambdas give an address to calls that SDL_mixer's header can define as macros.
  lib = {&Mix_Init, &Mix_Quit, &Mix_OpenAudio, &Mix_CloseAudio, &Mix_QuerySpec, &Mix_AllocateChannels,
         [](const char* path) { return Mix_LoadWAV(path); }, &Mix_QuickLoad_RAW, &Mix_FreeChunk,
         [](int channel, Mix_Chunk* chunk, int loops) { return Mix_PlayChannel(channel, chunk, loops); }, &Mix_Playing,
         &Mix_HaltChannel, &Mix_Volume, &Mix_RegisterEffect, &Mix_SetPostMix};
  ok = true;
#else
  // The handle is not closed, since the function pointers taken from it must stay valid until the
  // program ends.
  void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    log_warning(std::string("audio: the mixer library cannot be opened (") + dlerror() +
                "); the game plays on without sound");
    return nullptr;
  }
  ok = true;
  // A missing symbol clears ok but the search goes on, so one log line after the last lookup
  // covers every gap.
  auto find = [&](auto& field, const char* name) {
    field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(dlsym(handle, name));
    if (!field) ok = false;
  };
  find(lib.init, "Mix_Init");
  find(lib.quit, "Mix_Quit");
  find(lib.open_audio, "Mix_OpenAudio");
  find(lib.close_audio, "Mix_CloseAudio");
  find(lib.query_spec, "Mix_QuerySpec");
  find(lib.allocate_channels, "Mix_AllocateChannels");
  find(lib.load_wav, "Mix_LoadWAV");
  find(lib.quick_load_raw, "Mix_QuickLoad_RAW");
  find(lib.free_chunk, "Mix_FreeChunk");
  find(lib.play_channel, "Mix_PlayChannel");
  find(lib.playing, "Mix_Playing");
  find(lib.halt_channel, "Mix_HaltChannel");
  find(lib.volume, "Mix_Volume");
  find(lib.register_effect, "Mix_RegisterEffect");
  find(lib.set_post_mix, "Mix_SetPostMix");
  if (!ok) log_warning("audio: the mixer library lacks what the game uses; the game plays on without sound");
#endif
  return ok ? &lib : nullptr;
}

/// The mixer once the sound device is open: only the mixer device's paths call it.
const MixerLibrary& mixer() { return *open_mixer_library(); }

// The chunk points into samples instead of owning a copy, so the two must live and die together.
// Moving the struct is fine, because a moved vector keeps its buffer.
struct PitchedChunk {
  int key; // pitch x 100
  std::vector<float> samples;
  Mix_Chunk* chunk;
};

struct Clip {
  std::string name;
  std::string path;
  // Taken from the file's headers at load, then replaced by decode with the length of the decoded
  // samples.
  float length = 0;
  Mix_Chunk* chunk = nullptr;
  // Stops decode from trying and logging again at each play; free_decoded clears it, so a reopened
  // device gets a new attempt.
  bool undecodable = false;
  std::vector<PitchedChunk> pitched;
};

// A reusable slot. A VoiceId names the slot and its generation, so ids from an earlier use no
// longer match once release() has raised the generation.
struct Voice {
  uint32_t generation = 1;
  bool live = false;
  float base_volume = 0; // before distance, group and listener volumes
  // Worked out once when the sound starts; later moves of the listener do not change it.
  float distance_gain = 1;
  AudioGroup group = AudioGroup::Effects;
  double end_time = 0;   // recording device: real seconds
  int channel = -1;      // mixer device
  size_t record = 0;     // recording device: sequence number of its log entry
};

struct Pan {
  float left = 1, right = 1; // read by the mixer's thread while the channel plays
};

struct Service {
  AudioDevice device = AudioDevice::Recording;
  float listener = 1;
  std::array<float, 3> groups{1, 1, 1}; // by AudioGroup
  bool has_pose = false;
  Vec3 listener_position;
  Vec3 listener_right{1, 0, 0};
  // A fixed array, because register_effect is handed the address of an entry; a growing vector
  // would move it under a playing channel.
  std::array<Pan, MIXER_VOICES_MAX> pans{};
  std::unique_ptr<PeakLimiter> limiter;
  std::vector<Clip> clips{Clip{}}; // index 0: the empty clip
  std::unordered_map<std::string, uint32_t> by_path; // 0 remembers a file that failed
  // Slot 0 is a placeholder that voice() rejects, so index 0 can mean no voice.
  std::vector<Voice> voices{Voice{}};
  std::vector<uint32_t> free_voices;
  // Its size is also the number of channels allocated in the mixer, so both must change together.
  std::vector<VoiceId> channel_voice; // mixer channel -> the voice that last started on it
  std::deque<PlayedSound> played;
  // Entries removed from the front of played so far. Added to a position in the deque it gives a
  // sequence number that does not shift as old entries go.
  size_t played_dropped = 0;
};

Service& service() {
  static Service* s = new Service; // never torn down: sources may outlive static destruction order
  return *s;
}

// Without a current world the clock reads 0.
double now() {
  World* w = World::current();
  return w ? w->time().real_time : 0;
}

// Turns a sequence number back into a position: with 10 dropped, record 12 is entry 2 and record 9
// is gone, giving null.
PlayedSound* record_of(const Voice& v) {
  Service& s = service();
  if (v.record < s.played_dropped) return nullptr;
  size_t i = v.record - s.played_dropped;
  return i < s.played.size() ? &s.played[i] : nullptr;
}

// --- clip lengths from files --------------------------------------------------------------------
// The recording device never decodes, yet must know how long a clip sounds: a WAV's data size over
// its byte rate, and a Vorbis stream's last granule position (its count of samples) over its rate.

bool read_bytes(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Callers check that the range lies inside b. The bytes 44 AC 00 00 (hex) give 0xAC44, or 44100.
// The cast to uint8_t keeps bytes above 127 from being sign-extended.
uint64_t little_endian(const std::string& b, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

bool vorbis_length(const std::string& b, float& seconds, std::string& why) {
  // 58 bytes is the smallest useful first page: a 27-byte page header, one segment-table byte and
  // the 30-byte Vorbis identification header.
  if (b.size() < 58 || b.compare(0, 4, "OggS") != 0) {
    why = "not an Ogg file";
    return false;
  }
  // Byte 26 holds the number of segment-table entries, one byte each, and the first packet follows
  // that table.
  size_t segments = static_cast<uint8_t>(b[26]);
  size_t packet = 27 + segments;
  if (b.size() < packet + 16 || b.compare(packet, 7, "\x01vorbis") != 0) {
    why = "not a Vorbis stream";
    return false;
  }
  // The rate sits after the 7-byte signature, a 4-byte version and a channel-count byte, hence
  // offset 12.
  uint64_t rate = little_endian(b, packet + 12, 4);
  // Searches from the end, since the last page with a valid position holds the total: 88200
  // samples at 44100 give 2 s. A match at 0 ends the search, because at - 1 would wrap around.
  for (size_t at = b.rfind("OggS"); at != std::string::npos && at + 14 <= b.size(); at = at ? b.rfind("OggS", at - 1) : std::string::npos) {
    uint64_t granule = little_endian(b, at + 6, 8);
    if (granule == std::numeric_limits<uint64_t>::max()) continue; // a page where no packet ends
    if (rate == 0) break;
    seconds = static_cast<float>(static_cast<double>(granule) / static_cast<double>(rate));
    return true;
  }
  why = "no sample count in the stream";
  return false;
}

bool wav_length(const std::string& path, float& seconds, std::string& why) {
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &bytes)) {
    why = SDL_GetError();
    return false;
  }
  // The samples are not needed, just their byte count and the spec.
  SDL_FreeWAV(buffer);
  // Two channels of 16 bits make 4 bytes a frame, so 176400 bytes at 44100 Hz last 1 s.
  double frame_bytes = spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8.0);
  seconds = frame_bytes > 0 && spec.freq > 0 ? static_cast<float>(bytes / frame_bytes / spec.freq) : 0;
  return true;
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Whatever does not end in lower-case .wav is parsed as Ogg Vorbis.
bool file_length(const std::string& path, float& seconds, std::string& why) {
  if (ends_with(path, ".wav")) return wav_length(path, seconds, why);
  std::string bytes;
  if (!read_bytes(path, bytes)) {
    why = "cannot be read";
    return false;
  }
  return vorbis_length(bytes, seconds, why);
}

// --- clips --------------------------------------------------------------------------------------

// Decoded for the mixer: the length then comes from the samples themselves.
bool decode(Clip& c) {
  if (c.chunk) return true;
  if (c.undecodable) return false;
  c.chunk = mixer().load_wav(c.path.c_str());
  if (!c.chunk) {
    // Mix_GetError is SDL's own error call under another name, so it needs no entry in
    // MixerLibrary.
    log_warning("audio: clip \"" + c.name + "\" cannot be decoded (" + Mix_GetError() + "); it stays silent");
    c.undecodable = true;
    return false;
  }
  // The loader converts samples to the device's format, so the byte count has to be divided by
  // what the device really opened with.
  int rate = MIXER_RATE, channels = MIXER_CHANNELS;
  Uint16 format = AUDIO_F32SYS;
  mixer().query_spec(&rate, &format, &channels);
  // At 44100 Hz stereo a second takes 352800 bytes, so 705600 bytes make 2 s.
  c.length = static_cast<float>(c.chunk->alen) / static_cast<float>(rate * channels * sizeof(float));
  return true;
}

// Needs the mixer still open and its voices stopped, as close_audio arranges. Length is kept, so
// the recording device can still time the clip.
void free_decoded(Clip& c) {
  // The chunks go before the vectors whose memory they point into.
  for (PitchedChunk& p : c.pitched) mixer().free_chunk(p.chunk);
  c.pitched.clear();
  if (c.chunk) mixer().free_chunk(c.chunk);
  c.chunk = nullptr;
  c.undecodable = false;
}

// SDL_mixer has no pitch of its own, so a pitched clip is resampled once per pitch step and kept.
Mix_Chunk* chunk_at_pitch(Clip& c, float pitch) {
  if (!decode(c)) return nullptr;
  // Pitch is rounded to hundredths, which bounds the number of cached copies: 1.234 becomes 123,
  // and 1.004 becomes 100 and plays the clip itself.
  int key = static_cast<int>(std::lround(pitch * 100));
  if (key == 100) return c.chunk;
  for (PitchedChunk& p : c.pitched)
    if (p.key == key) return p.chunk;
  const auto* in = reinterpret_cast<const float*>(c.chunk->abuf);
  size_t frames_in = c.chunk->alen / (sizeof(float) * MIXER_CHANNELS);
  if (frames_in == 0) return c.chunk;
  double step = key / 100.0;
  // Step is the number of input frames per output frame: 1000 frames become 500 at pitch 2 and
  // 2000 at 0.5. set_pitch holds pitch to at least 0.05, so the step is not zero.
  size_t frames_out = static_cast<size_t>(static_cast<double>(frames_in) / step);
  PitchedChunk p{key, std::vector<float>(frames_out * MIXER_CHANNELS), nullptr};
  for (size_t f = 0; f < frames_out; ++f) {
    double at = static_cast<double>(f) * step;
    // Linear interpolation between neighbours: at step 0.5, output frame 3 reads position 1.5, the
    // average of input frames 1 and 2. The clamps repeat the last frame instead of reading past
    // the end.
    size_t i0 = std::min(static_cast<size_t>(at), frames_in - 1);
    size_t i1 = std::min(i0 + 1, frames_in - 1);
    double t = at - static_cast<double>(i0);
    for (int ch = 0; ch < MIXER_CHANNELS; ++ch)
      p.samples[f * MIXER_CHANNELS + ch] = static_cast<float>(
          in[i0 * MIXER_CHANNELS + ch] * (1 - t) + in[i1 * MIXER_CHANNELS + ch] * t);
  }
  p.chunk = mixer().quick_load_raw(reinterpret_cast<Uint8*>(p.samples.data()),
                              static_cast<Uint32>(p.samples.size() * sizeof(float)));
  // If the pitched copy cannot be made, the clip plays at its normal pitch rather than not at all.
  if (!p.chunk) return c.chunk;
  c.pitched.push_back(std::move(p));
  // Later growth of pitched moves the entries but not the chunks they point to, so this pointer
  // stays good until free_decoded.
  return c.pitched.back().chunk;
}

} // namespace

// Index 0 reads the empty clip, with no name and length 0. The reference must not be held across
// load_clip, which can reallocate the clips.
const std::string& AudioClip::name() const { return service().clips[index_].name; }
float AudioClip::length() const { return service().clips[index_].length; }

// Finds or loads a clip and shares it between callers. Successes are remembered under the full
// path, so "shot" and "shot.ogg" give the same clip; failures are remembered under the base, so a
// bad name costs one search and one log line. An empty name returns the empty clip silently.
AudioClip load_clip(const std::string& content_dir, std::string_view name) {
  if (name.empty()) return {};
  Service& s = service();
  std::string base = content_dir + "/sounds/" + std::string(name);
  std::vector<std::string> candidates;
  if (ends_with(name, ".ogg") || ends_with(name, ".wav")) candidates = {base};
  else candidates = {base + ".ogg", base + ".wav"};
  for (const std::string& path : candidates)
    if (auto it = s.by_path.find(path); it != s.by_path.end() && it->second) return AudioClip(it->second);
  // Reached when no candidate is loaded, so an entry for the base can only be a remembered
  // failure.
  if (auto it = s.by_path.find(base); it != s.by_path.end()) return {}; // already failed and logged

  for (const std::string& path : candidates) {
    std::ifstream probe(path, std::ios::binary);
    // A missing .ogg falls through to .wav, but an .ogg that exists and cannot be read fails the
    // name at once.
    if (!probe) continue;
    Clip c;
    c.name = std::string(name);
    c.path = path;
    std::string why;
    if (!file_length(path, c.length, why)) {
      log_warning("audio: clip \"" + c.name + "\" (" + path + ") is unreadable: " + why + "; it stays silent");
      s.by_path[base] = 0;
      return {};
    }
    auto index = static_cast<uint32_t>(s.clips.size());
    s.clips.push_back(std::move(c));
    // With the recording device, decoding waits until open_audio switches to the mixer.
    if (s.device == AudioDevice::Mixer) decode(s.clips.back());
    s.by_path[path] = index;
    return AudioClip(index);
  }
  log_warning("audio: no clip \"" + std::string(name) + "\" (" + base + ".ogg or .wav); it stays silent");
  s.by_path[base] = 0;
  return {};
}

bool read_value(const ContentValue& value, AudioClip& out, LoadContext& ctx) {
  std::string name;
  if (!read_value(value, name, ctx)) return false;
  out = load_clip(loading_world(ctx).content_dir(), name); // a missing file is logged there and plays nothing: not a broken field
  return true;
}

// --- devices and voices -------------------------------------------------------------------------

namespace {

// Null for index 0, for a released slot and for an id from the slot's earlier use. The pointer
// must not be kept across start_voice, which may grow the vector.
Voice* voice(VoiceId id) {
  Service& s = service();
  if (id.index == 0 || id.index >= s.voices.size()) return nullptr;
  Voice& v = s.voices[id.index];
  return v.live && v.generation == id.generation ? &v : nullptr;
}

// A finished voice's channel may have been handed to a newer one. Asking the mixer alone would
// then take the new sound for the old.
bool mixer_channel_is(const Voice& v, VoiceId id) {
  Service& s = service();
  return v.channel >= 0 && static_cast<size_t>(v.channel) < s.channel_voice.size() &&
         s.channel_voice[static_cast<size_t>(v.channel)].index == id.index &&
         s.channel_voice[static_cast<size_t>(v.channel)].generation == id.generation;
}

// Call once per live id: a second call would put the slot on the free list twice and give it to
// two sounds.
void release(VoiceId id) {
  Service& s = service();
  Voice& v = s.voices[id.index];
  v.live = false;
  v.generation += 1;
  s.free_voices.push_back(id.index);
}

// Also cleans up: a voice found finished is released here, as nothing reports the end of a sound.
// When it returns true, voice(id) is not null, which callers rely on.
bool sounding(VoiceId id) {
  Voice* v = voice(id);
  if (!v) return false;
  bool on = service().device == AudioDevice::Mixer ? mixer_channel_is(*v, id) && mixer().playing(v->channel)
                                                   : now() < v->end_time;
  if (!on) release(id);
  return on;
}

// The factors multiply: base 0.8, distance 0.5, group 0.5 and listener 1 give 0.2.
float heard(const Voice& v) {
  const Service& s = service();
  return v.base_volume * v.distance_gain * s.groups[static_cast<size_t>(v.group)] * s.listener;
}

void apply_volume(Voice& v) {
  Service& s = service();
  float volume = heard(v);
  if (s.device == AudioDevice::Mixer) {
    // The mixer takes whole steps from 0 to 128, so 0.2 becomes 25.6 and rounds to 26.
    mixer().volume(v.channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
  } else if (PlayedSound* r = record_of(v)) {
    r->volume_now = volume;
  }
}

void set_voice_volume(VoiceId id, float base) {
  if (!sounding(id)) return;
  Voice& v = *voice(id);
  v.base_volume = base;
  apply_volume(v);
}

// A voice that already ended is released inside sounding() and returns here, so it is not released
// twice and its record is not marked stopped.
void stop_voice(VoiceId id) {
  if (!sounding(id)) return;
  Voice& v = *voice(id);
  if (service().device == AudioDevice::Mixer) {
    mixer().halt_channel(v.channel);
  } else if (PlayedSound* r = record_of(v)) {
    r->stopped = true;
  }
  release(id);
}

// Returns the first idle channel, or -1 when the maximum are all busy. If none is idle the count
// doubles, 32 to 64 to 128, and the next pass finds one of the new channels. channel_voice must
// not be empty, since doubling zero would loop without end; open_audio gives it its first size.
int free_channel() {
  Service& s = service();
  for (;;) {
    for (size_t ch = 0; ch < s.channel_voice.size(); ++ch)
      if (!mixer().playing(static_cast<int>(ch))) return static_cast<int>(ch);
    if (s.channel_voice.size() >= MIXER_VOICES_MAX) return -1;
    s.channel_voice.resize(s.channel_voice.size() * 2);
    mixer().allocate_channels(static_cast<int>(s.channel_voice.size()));
  }
}

// Where a positioned sound sits for the listener: -1 left .. 1 right, and its distance gain.
struct Placement {
  float pan = 0;
  float gain = 1;
};

Placement place(Vec3 where, float min_distance, float max_distance) {
  const Service& s = service();
  // With no listener a positioned sound plays centred at full level.
  if (!s.has_pose) return {};
  const Vec3 to = where - s.listener_position;
  const float d = to.length();
  Placement p;
  // Pan is the cosine of the angle between the sound and the listener's right: 3 m right and 4 m
  // ahead gives 3 / 5 = 0.6. A sound almost on the listener has no usable direction and stays
  // centred.
  if (d > 1e-3f) p.pan = clamp(dot(to, s.listener_right) / (d * s.listener_right.length()), -1, 1);
  // Full level up to min_distance, then falling as min / d: with a minimum of 2 m, a sound 8 m
  // away gets 0.25. Past max_distance it is cut to silence, and that test comes first.
  if (d > max_distance) p.gain = 0;
  else if (d > min_distance) p.gain = min_distance / d;
  return p;
}

// Equal power across the two sides, scaled so a centred sound keeps its full level.
void pan_effect(int, void* stream, int bytes, void* data) {
  const Pan& pan = *static_cast<const Pan*>(data);
  auto* samples = static_cast<float*>(stream);
  const size_t frames = static_cast<size_t>(bytes) / (sizeof(float) * MIXER_CHANNELS);
  for (size_t f = 0; f < frames; ++f) {
    samples[f * 2] *= pan.left;
    samples[f * 2 + 1] *= pan.right;
  }
}

// play and start_shot fill this by position, so a change in field order must be carried over to
// both.
struct VoiceStart {
  float base = 1;
  float pitch = 1;
  bool loop = false;
  bool one_shot = false;
  AudioGroup group = AudioGroup::Effects;
  Placement placement;
};

// Takes a voice slot, starts the sound on the mixer or logs it on the recording device, and
// returns its id. When no chunk or channel can be had the slot is given back and the default id
// returned.
VoiceId start_voice(AudioClip clip, const VoiceStart& how, const std::string& source) {
  const float base = how.base, pitch = how.pitch;
  const bool loop = how.loop, one_shot = how.one_shot;
  Service& s = service();
  Clip& c = s.clips[clip.id()];
  uint32_t index;
  if (!s.free_voices.empty()) {
    index = s.free_voices.back();
    s.free_voices.pop_back();
  } else {
    index = static_cast<uint32_t>(s.voices.size());
    s.voices.emplace_back();
  }
  // The reference holds to the end because nothing below adds a voice.
  Voice& v = s.voices[index];
  VoiceId id{index, v.generation};
  v.live = true;
  v.base_volume = base;
  v.distance_gain = how.placement.gain;
  v.group = how.group;
  if (s.device == AudioDevice::Mixer) {
    Mix_Chunk* chunk = chunk_at_pitch(c, pitch);
    int channel = chunk ? free_channel() : -1;
    if (chunk && channel < 0) log_warning("audio: all " + std::to_string(MIXER_VOICES_MAX) + " voices busy; \"" + c.name + "\" dropped");
    if (channel >= 0) {
      // Effects leave a channel when its sound ends, so each positioned sound registers its own.
      const float angle = (how.placement.pan + 1) * 0.25f * PI;
      Pan& pan = s.pans[static_cast<size_t>(channel)];
      SDL_LockAudio();
      // At pan 0 the angle is 45 degrees and both sides come to 1. At -0.5 it is 22.5 degrees:
      // left would be 1.31 and is capped at 1, right is 0.54. At 1 the left side is silent.
      pan = {std::min(1.0f, std::sqrt(2.0f) * std::cos(angle)), std::min(1.0f, std::sqrt(2.0f) * std::sin(angle))};
      SDL_UnlockAudio();
      mixer().volume(channel, 0); // until apply_volume below: the sound must not start at the last level
      if (how.placement.pan != 0) mixer().register_effect(channel, pan_effect, nullptr, &pan);
    }
    // The mixer takes -1 as loop forever and 0 as play once.
    if (channel < 0 || mixer().play_channel(channel, chunk, loop ? -1 : 0) < 0) {
      release(id);
      return {};
    }
    v.channel = channel;
    // Recorded once the sound has started; from here an older voice that used this channel counts
    // as finished.
    s.channel_voice[static_cast<size_t>(channel)] = id;
  } else {
    // Pitch shortens the sound: a 3 s clip at pitch 2 ends after 1.5 s. A loop has no end until it
    // is stopped.
    v.end_time = loop ? std::numeric_limits<double>::infinity() : now() + clip.length() / pitch;
    if (s.played.size() >= PLAYED_SOUNDS_KEPT) {
      s.played.pop_front();
      s.played_dropped += 1;
    }
    // The number of the entry about to be pushed, so it must be taken before the push: 10 dropped
    // and 4 kept give 14.
    v.record = s.played_dropped + s.played.size();
    const float volume = heard(v);
    s.played.push_back({c.name, source, volume, volume, now(), one_shot, loop, pitch, false, how.placement.pan, how.group});
  }
  apply_volume(v);
  return id;
}

// Acts through the current device, so it has to run before s.device is changed.
void stop_everything() {
  Service& s = service();
  for (uint32_t i = 1; i < s.voices.size(); ++i)
    if (s.voices[i].live) stop_voice({i, s.voices[i].generation});
}

void refresh_all_volumes() {
  Service& s = service();
  // sounding() goes first so that a finished voice is released, and its old volume is not put on a
  // channel now playing something else.
  for (uint32_t i = 1; i < s.voices.size(); ++i)
    if (s.voices[i].live && sounding({i, s.voices[i].generation})) apply_volume(s.voices[i]);
}

// --- the mix ----------------------------------------------------------------------------------------

void limit_mix(void*, Uint8* stream, int bytes) {
  // Runs on the mixer's thread after the channels are summed and changes the buffer in place. A
  // stereo float frame is 8 bytes, so 8192 bytes are 1024 frames.
  if (PeakLimiter* limiter = service().limiter.get())
    limiter->process(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / (sizeof(float) * MIXER_CHANNELS),
                     MIXER_CHANNELS);
}

#ifdef QUIET_ALSA
// The sound library under SDL prints a page of its own errors to the terminal when a machine has
// no sound card, before SDL can say so in one line. SDL loads that library by name at run time;
// loaded first and told to keep quiet, the same loaded copy stays quiet for SDL.
void drop_alsa_message(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
  static bool done = false;
  if (done) return;
  done = true;
  // Left open on purpose: closing it could unload the copy that holds the handler before SDL uses
  // it.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(drop_alsa_message);
}
#endif

} // namespace

// Turns the release time into the share of the gap to full gain that is closed per frame. After
// release_seconds about 37% of the gap is left; at 0.1 s and 44100 Hz the share is roughly 1/4410.
// The lower bounds keep the division away from zero.
PeakLimiter::PeakLimiter(int rate, float ceiling, float release_seconds)
    : ceiling_(ceiling),
      release_per_frame_(1 - std::exp(-1.0f / (std::max(release_seconds, 1e-3f) * static_cast<float>(std::max(rate, 1))))) {}

// gain_ carries over from call to call, so the level does not jump between buffers.
void PeakLimiter::process(float* samples, size_t frames, int channels) {
  for (size_t f = 0; f < frames; ++f) {
    float* frame = samples + f * static_cast<size_t>(channels);
    float peak = 0;
    // One peak for all channels, so they get the same gain and the stereo balance holds.
    for (int ch = 0; ch < channels; ++ch) peak = std::max(peak, std::fabs(frame[ch]));
    gain_ += (1 - gain_) * release_per_frame_;
    // Comes after the recovery step so the frame about to be written already fits: with a ceiling
    // of 1, a peak of 2 pulls the gain to 0.5 at once, and it then climbs back slowly.
    if (peak * gain_ > ceiling_) gain_ = ceiling_ / peak;
    for (int ch = 0; ch < channels; ++ch) frame[ch] *= gain_;
  }
}

// Switches from the recording device to the mixer. Every failure undoes what was started and
// leaves recording in place, so callers can go on either way; calling it with the mixer open does
// nothing.
AudioDevice open_audio(bool headless) {
  Service& s = service();
  if (s.device == AudioDevice::Mixer) return s.device;
  if (headless) {
    log_info("audio: headless; sounds are recorded, not played");
    return s.device;
  }
#ifdef QUIET_ALSA
  quiet_alsa(); // a browser has no such library, nor dlopen
#endif
  if (!open_mixer_library()) return s.device;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_warning(std::string("audio: no sound device (") + SDL_GetError() + "); the game plays on without sound");
    return s.device;
  }
  mixer().init(MIX_INIT_OGG);
  if (mixer().open_audio(MIXER_RATE, AUDIO_F32SYS, MIXER_CHANNELS, 1024) != 0) {
    log_warning(std::string("audio: no sound device can be opened (") + Mix_GetError() +
                "); the game plays on without sound");
    mixer().quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return s.device;
  }
  // Ends the recorded voices while the device is still Recording; after the switch they would be
  // taken for mixer channels.
  stop_everything();
  s.channel_voice.assign(MIXER_VOICES, VoiceId{});
  mixer().allocate_channels(MIXER_VOICES);
  int rate = MIXER_RATE, channels = MIXER_CHANNELS;
  Uint16 format = AUDIO_F32SYS;
  mixer().query_spec(&rate, &format, &channels);
  // Made before limit_mix is installed, since the mixer's thread may use it from then on. It needs
  // the real rate for its release time.
  s.limiter = std::make_unique<PeakLimiter>(rate);
  mixer().set_post_mix(limit_mix, nullptr);
  s.device = AudioDevice::Mixer;
  // Clips loaded while recording were not decoded yet. Index 0 is skipped because the empty clip
  // has no file.
  for (size_t i = 1; i < s.clips.size(); ++i) decode(s.clips[i]);
  log_info(std::string("audio: playing through ") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "SDL"));
  return s.device;
}

// The order matters: voices stop while the device still counts as Mixer, samples are freed while
// the mixer is open, and the limiter goes after the device is closed, when its thread can no
// longer call limit_mix.
void close_audio() {
  Service& s = service();
  if (s.device != AudioDevice::Mixer) return;
  stop_everything();
  for (Clip& c : s.clips) free_decoded(c);
  s.channel_voice.clear();
  s.device = AudioDevice::Recording;
  mixer().set_post_mix(nullptr, nullptr);
  mixer().close_audio();
  s.limiter.reset();
  mixer().quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioDevice audio_device() { return service().device; }

void set_listener_volume(float volume) {
  Service& s = service();
  // NaN or infinity counts as full volume, which keeps it out of the products in heard().
  s.listener = std::isfinite(volume) ? clamp01(volume) : 1;
  refresh_all_volumes();
}

float listener_volume() { return service().listener; }

void set_group_volume(AudioGroup group, float volume) {
  // Sounds in None keep a group factor of 1, so their level is left to the source and the listener
  // volume.
  if (group == AudioGroup::None) return;
  service().groups[static_cast<size_t>(group)] = std::isfinite(volume) ? clamp01(volume) : 1;
  refresh_all_volumes();
}

float group_volume(AudioGroup group) { return service().groups[static_cast<size_t>(group)]; }

void set_listener_pose(Vec3 position, Vec3 right) {
  Service& s = service();
  // A zero right vector counts as no listener, so place() does not divide by a zero length. The
  // vector need not be of unit length.
  s.has_pose = right.length_squared() > 0;
  s.listener_position = position;
  s.listener_right = right;
}

void clear_listener_pose() { service().has_pose = false; }

const std::deque<PlayedSound>& played_sounds() { return service().played; }

void clear_played_sounds() {
  Service& s = service();
  // Counts the cleared entries as dropped, so a voice still sounding finds no record instead of
  // writing into a newer sound's entry.
  s.played_dropped += s.played.size();
  s.played.clear();
}

// --- AudioSource --------------------------------------------------------------------------------

AudioSource::~AudioSource() { stop(); }

// Mute gives volume 0 and leaves the voice running, so unmuting resumes mid-sound. The product is
// clamped: 0.5 with a scale of 3 gives 1.
float AudioSource::effective(float scale) const { return mute_ ? 0 : clamp01(volume_ * scale); }

void AudioSource::refresh_volumes() {
  set_voice_volume(main_, effective(1));
  for (const Shot& s : shots_) set_voice_volume(s.voice, effective(s.scale));
}

void AudioSource::set_distances(float min_metres, float max_metres) {
  // With a minimum of 0 the falloff min / d would silence every sound not exactly at the listener.
  // New distances apply to shots started later.
  min_distance_ = std::max(min_metres, 0.01f);
  max_distance_ = max_metres;
}

void AudioSource::set_group(AudioGroup group) {
  group_ = group;
  auto regroup = [group](VoiceId id) {
    // sounding() must come first: it releases a finished voice, and voice() would then return
    // null.
    if (sounding(id)) voice(id)->group = group;
  };
  regroup(main_);
  for (const Shot& s : shots_) regroup(s.voice);
  refresh_volumes();
}

void AudioSource::set_volume(float volume) {
  volume_ = std::isfinite(volume) ? clamp01(volume) : 1;
  refresh_volumes();
}

// Applies to sounds started from now on. The lower bound keeps the resampling step and the
// division in start_voice away from zero.
void AudioSource::set_pitch(float pitch) { pitch_ = std::isfinite(pitch) ? clamp(pitch, 0.05f, 4) : 1; }

void AudioSource::set_mute(bool mute) {
  mute_ = mute;
  refresh_volumes();
}

// Restarts the main sound from its beginning; one-shots keep playing. An empty clip still stops
// the previous sound, and warns once per source.
void AudioSource::play() {
  stop_voice(main_);
  main_ = {};
  if (!clip_) {
    if (!warned_no_clip_) log_warning("audio: source on \"" + game_object().name() + "\" has no clip to play");
    warned_no_clip_ = true;
    return;
  }
  // The empty placement means centred and without distance falloff; positions apply to one-shots.
  main_ = start_voice(clip_, {effective(1), pitch_, loop_, false, group_, {}}, game_object().name());
}

void AudioSource::stop() {
  stop_voice(main_);
  main_ = {};
  for (const Shot& s : shots_) stop_voice(s.voice);
  shots_.clear();
}

void AudioSource::play_one_shot(AudioClip clip, float volume_scale) { start_shot(clip, volume_scale, nullptr); }

void AudioSource::play_one_shot_at(AudioClip clip, float volume_scale, Vec3 where) {
  start_shot(clip, volume_scale, &where);
}

void AudioSource::start_shot(AudioClip clip, float volume_scale, const Vec3* where) {
  if (!clip) {
    if (!warned_no_clip_) log_warning("audio: one-shot on \"" + game_object().name() + "\" without a clip");
    warned_no_clip_ = true;
    return;
  }
  if (!std::isfinite(volume_scale)) volume_scale = 1;
  // Forgets finished shots, so the list does not grow with every shot fired.
  std::erase_if(shots_, [](const Shot& s) { return !sounding(s.voice); });
  const Placement placement = where ? place(*where, min_distance_, max_distance_) : Placement{};
  VoiceId v = start_voice(clip, {effective(volume_scale), pitch_, false, true, group_, placement}, game_object().name());
  // Generation 0 marks a sound that could not be started, and there is nothing to track.
  if (v.generation) shots_.push_back({v, volume_scale});
}

// Though const, this releases voices it finds finished, through sounding().
bool AudioSource::is_playing() const {
  if (sounding(main_)) return true;
  return std::any_of(shots_.begin(), shots_.end(), [](const Shot& s) { return sounding(s.voice); });
}

void AudioSource::on_create() {
  set_volume(volume_); // values from content are held to their ranges
  set_pitch(pitch_);
  // "effects" and unknown names both leave group_ as it was; the unknown ones are also logged.
  if (group_name_ == "music") group_ = AudioGroup::Music;
  else if (group_name_ == "none") group_ = AudioGroup::None;
  else if (group_name_ != "effects") log_warning("audio: source on \"" + game_object().name() + "\" has an unknown group \"" + group_name_ + "\"; it plays with the effects");
  min_distance_ = std::max(min_distance_, 0.01f);
}

void AudioSource::on_enable() {
  if (play_on_awake_ && clip_) play();
}

// Cuts off one-shots as well as the main sound.
void AudioSource::on_disable() { stop(); }

// --- registration -------------------------------------------------------------------------------

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.name("AudioSource");
  t.field<&AudioSource::clip_>("clip", "content/sounds/<name>.ogg or .wav");
  t.field<&AudioSource::volume_>("volume", "0..1");
  t.field<&AudioSource::pitch_>("pitch", "0.05..4, 1 normal");
  t.field<&AudioSource::loop_>("loop");
  t.field<&AudioSource::mute_>("mute");
  t.field<&AudioSource::play_on_awake_>("play_on_awake", "plays the clip when enabled");
  t.field<&AudioSource::group_name_>("group", "effects, music or none (its volume is set by hand)");
  t.field<&AudioSource::min_distance_>("min_distance", "metres heard at full volume, for positioned one-shots");
  t.field<&AudioSource::max_distance_>("max_distance", "metres beyond which positioned one-shots are silent");
}

// --- AudioListener ------------------------------------------------------------------------------

void AudioListener::late_update() {
  // Refreshes the shared pose every frame; with several listeners the last one updated wins.
  const Transform& t = game_object().transform();
  set_listener_pose(t.position(), t.right());
}

// Until a listener sets a pose again, positioned one-shots play centred at full level.
void AudioListener::on_disable() { clear_listener_pose(); }

void AudioListener::describe(TypeBuilder<AudioListener>& t) { t.name("AudioListener"); }

void register_audio_types() {
  types().add<AudioSource>();
  types().add<AudioListener>();
}

} // namespace engine
