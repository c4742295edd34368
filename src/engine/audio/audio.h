#pragma once
// Sound: clips by content name, `AudioSource` components that play them, and one listener volume
// over everything. Two devices stand behind it: SDL2_mixer on the sound card, and a recording
// device that plays nothing and keeps a log of what was played (clip, volume, time, one-shot or
// not, stopped early). The recording device is the one in use until `open_audio` opens the sound
// card, so tests and headless runs get it without asking; it is also the fallback when there is no
// sound card.
//
// Clock: sounds play in real time, whatever the game's time scale (a click in the pause menu still
// sounds while the game is frozen). The recording device reads the current world's real time, so a
// headless run with a fixed frame step is deterministic. A source is playing for its clip's length
// divided by its pitch, from the moment it started, in both devices.
//
// Volume: a clip plays at clamp01(source volume x volume scale) x group volume x listener volume,
// the volume scale being 1 except for one-shots. Each source belongs to a group (effects, music, or
// none for a source whose own volume is already the player's setting), so one setting reaches every
// sound of its kind. A muted source plays on at volume 0: it counts as playing (the
// recording device logs it with volume 0), and unmuting brings the sound back where it is. Volume,
// mute and the listener volume apply at once to what is playing; pitch and loop apply from the
// next play.
//
// Position: a one-shot may be played at a point of the scene. It is then panned by where the point
// lies to the listener's left or right and fades with distance (full up to the source's
// `min_distance`, then min_distance / distance, silent beyond `max_distance`). The listener is the
// `AudioListener` component, normally on the main camera; without one, nothing is panned or faded.
//
// The mix: the sound card's mix is made in floating point and goes through a peak limiter before
// it leaves, so a burst of shots with explosions and a voice over them is held under full scale
// instead of clipping.
//
// What the main loop must do: `register_audio_types()` before loading content; `open_audio(headless)`
// once at start (false: try the sound card); `close_audio()` before quitting. Nothing is needed per
// frame: finished sounds are noticed when asked about.
//
// Main thread only.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace engine {

/// A decoded clip, owned by the audio service and kept for the whole run; this is its handle.
/// An empty handle plays nothing.
class AudioClip {
public:
  AudioClip() = default;
  explicit operator bool() const { return index_ != 0; }
  /// The content name it was loaded by; empty for none.
  const std::string& name() const;
  /// Seconds at pitch 1; 0 for none.
  float length() const;
  /// The service's number for it, 0 for none (for keying tables on clips).
  uint32_t id() const { return index_; }
  friend bool operator==(AudioClip, AudioClip) = default;

private:
  friend AudioClip load_clip(const std::string& content_dir, std::string_view name);
  explicit AudioClip(uint32_t index) : index_(index) {}
  uint32_t index_ = 0;
};

/// The clip <content_dir>/sounds/<name>.ogg (else .wav), in a world's `content_dir()`, read once and
/// cached; a name may also carry its extension. A missing or unreadable file is logged once and
/// gives an empty clip.
AudioClip load_clip(const std::string& content_dir, std::string_view name);

/// Clip fields in content files are written as the clip's name.
bool read_value(const ContentValue& value, AudioClip& out, LoadContext& ctx);

enum class AudioDevice { Recording, Mixer };

/// `headless` keeps the recording device. Otherwise opens the sound card through SDL2_mixer, or
/// logs why it cannot and keeps the recording device. What is playing stops on a device change.
AudioDevice open_audio(bool headless);
/// Stops everything and returns to the recording device.
void close_audio();
AudioDevice audio_device();

/// Multiplies every sound, 0..1 (clamped).
void set_listener_volume(float volume);
float listener_volume();

/// Which setting scales a source: effects and voices, music, or none.
enum class AudioGroup { Effects, Music, None };
/// Multiplies every sound of `group`, 0..1 (clamped); None stays at 1.
void set_group_volume(AudioGroup group, float volume);
float group_volume(AudioGroup group);

/// Where sounds are heard from: set every frame by `AudioListener`. `right` is the listener's right,
/// any length but zero.
void set_listener_pose(Vec3 position, Vec3 right);
/// The listener was removed: positioned sounds play centred and unfaded again.
void clear_listener_pose();

/// One play, as the recording device logged it.
struct PlayedSound {
  std::string clip;      ///< the clip's content name
  std::string source;    ///< name of the source's object
  float volume = 0;      ///< effective volume when it started (listener included), 0 when muted
  float volume_now = 0;  ///< effective volume now, or when it ended
  double time = 0;       ///< real seconds (world clock) when it started
  bool one_shot = false;
  bool loop = false;
  float pitch = 1;
  bool stopped = false;  ///< stopped before its end
  float pan = 0;         ///< -1 left .. 1 right; 0 for sounds with no position
  AudioGroup group = AudioGroup::Effects;
};

/// The recording device's log, oldest first; it keeps the last PLAYED_SOUNDS_KEPT plays.
inline constexpr size_t PLAYED_SOUNDS_KEPT = 4096;
const std::deque<PlayedSound>& played_sounds();
void clear_played_sounds();

/// A sound the service is playing; reads as not playing once it ended or was stopped.
struct VoiceId {
  uint32_t index = 0;
  uint32_t generation = 0;
};

/// Plays clips from its object. `play` plays the source's own clip (the only one that loops);
/// `play_one_shot` plays any clip over whatever else the source plays. Disabling or destroying the
/// source stops all it plays; enabling it plays its clip when `play_on_awake` is set.
class AudioSource : public Component {
public:
  ~AudioSource() override;

  AudioClip clip() const { return clip_; }
  void set_clip(AudioClip clip) { clip_ = clip; }
  /// 0..1, clamped.
  float volume() const { return volume_; }
  void set_volume(float volume);
  /// Playback speed and pitch together, 0.05..4 (clamped); from the next play.
  float pitch() const { return pitch_; }
  void set_pitch(float pitch);
  bool loop() const { return loop_; }
  void set_loop(bool loop) { loop_ = loop; }
  bool mute() const { return mute_; }
  void set_mute(bool mute);
  bool play_on_awake() const { return play_on_awake_; }
  void set_play_on_awake(bool play) { play_on_awake_ = play; }
  /// Positioned one-shots: full volume up to `min_metres`, silent beyond `max_metres`.
  void set_distances(float min_metres, float max_metres);
  AudioGroup group() const { return group_; }
  /// Applies at once to what plays.
  void set_group(AudioGroup group);

  /// Plays the own clip from the start (restarting it when it plays). No clip: a log line.
  void play();
  /// Stops the own clip and every one-shot of this source.
  void stop();
  /// Plays `clip` once at clamp01(volume x volume_scale), overlapping what plays.
  void play_one_shot(AudioClip clip, float volume_scale = 1);
  /// The same, heard from `where` (see Position above); it stays where it started.
  void play_one_shot_at(AudioClip clip, float volume_scale, Vec3 where);
  /// The own clip or any one-shot is still sounding (muted ones too).
  bool is_playing() const;

  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  static void describe(TypeBuilder<AudioSource>& t);

private:
  struct Shot {
    VoiceId voice;
    float scale;
  };
  void start_shot(AudioClip clip, float volume_scale, const Vec3* where);
  float effective(float scale) const;
  void refresh_volumes();

  AudioClip clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool play_on_awake_ = true;
  std::string group_name_ = "effects";
  AudioGroup group_ = AudioGroup::Effects;
  float min_distance_ = 20;
  float max_distance_ = 600;
  VoiceId main_;
  std::vector<Shot> shots_;
  bool warned_no_clip_ = false;
};

/// Hands its object's position and right to the audio service after every frame.
class AudioListener : public Component {
public:
  void late_update() override;
  void on_disable() override;
  static void describe(TypeBuilder<AudioListener>& t);
};

/// Peak limiter over interleaved float samples: each frame is scaled so no sample exceeds
/// `ceiling`; the gain drops at once on a peak and comes back over `release_seconds`.
class PeakLimiter {
public:
  PeakLimiter(int rate, float ceiling = 0.89f, float release_seconds = 0.25f);
  void process(float* samples, size_t frames, int channels);
  float gain() const { return gain_; }

private:
  float ceiling_;
  float release_per_frame_;
  float gain_ = 1;
};

/// Registers AudioSource and AudioListener.
void register_audio_types();

} // namespace engine
