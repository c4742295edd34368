/*
 * Checks sound playback mainly through a recording device, which logs each started sound instead
 * of making it audible and counts its length in the world's real time. Tests create a source,
 * start a clip, step the world, then read is_playing and the played_sounds list, where volume is
 * the level at the start and volume_now follows later changes. Device, log, volumes and listener
 * pose are reached through free functions and outlive a test, so the fixture resets them around
 * each one. Two tests open the SDL mixer with drivers that need no sound card, and the peak
 * limiter is also tested alone on plain samples.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"

namespace engine {
namespace {

// Fixtures in content/sounds: half_second.ogg (0.5 s), quarter_second.wav (0.25 s), broken.ogg.
class Audio : public ::testing::Test {
protected:
  // The world is new for each test, but the played list and the listener volume are not, so
  // leftovers from an earlier test would upset the counts and levels.
  void SetUp() override {
    register_audio_types();
    clear_played_sounds();
    set_listener_volume(1);
  }
  // Undoes what tests change outside the world. A group left at 0 or a listener left in place
  // would silence or pan sounds in the tests that follow.
  void TearDown() override {
    set_listener_volume(1);
    set_group_volume(AudioGroup::Effects, 1);
    set_group_volume(AudioGroup::Music, 1);
    clear_listener_pose();
  }
  // Each call makes another object, even for a name already used. The name matters because the
  // played list records it as the sound's source.
  AudioSource& source(const std::string& name = "speaker") {
    GameObject& o = world.create_object(name);
    auto* s = o.add_component<AudioSource>();
    return *s;
  }
  // Steps until the time is covered, rounding up to a whole step. The small slack keeps summed
  // float error from adding a step when seconds is a multiple of step.
  void run(float seconds, float step = 0.05f) {
    for (float t = 0; t < seconds - 1e-4f; t += step) world.step(step);
  }

  World world{1, std::string(GUNSIGHT_TEST_DIR) + "/content"};
};

TEST_F(Audio, AClipKnowsItsLengthFromItsFile) {
  struct Case {
    const char* name;
    float length;
  };
  // A name works with or without its extension; without one, both .ogg and .wav files are found.
  const Case cases[] = {{"half_second", 0.5f}, {"quarter_second", 0.25f}, {"quarter_second.wav", 0.25f}};
  for (const Case& c : cases) {
    AudioClip clip = load_clip(world.content_dir(), c.name);
    ASSERT_TRUE(clip) << c.name;
    EXPECT_NEAR(clip.length(), c.length, 1e-3) << c.name;
  }
  EXPECT_EQ(load_clip(world.content_dir(), "half_second"), load_clip(world.content_dir(), "half_second")); // cached
  EXPECT_EQ(load_clip(world.content_dir(), "half_second").name(), "half_second");
}

TEST_F(Audio, AMissingOrBrokenClipIsLoggedOnceAndPlaysNothing) {
  LogCapture log;
  // The second round must fail without logging again, so a failure is remembered as well as a
  // success. One name has no file; the other has a file that can't be decoded.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(load_clip(world.content_dir(), "no_such_sound"));
    EXPECT_FALSE(load_clip(world.content_dir(), "broken"));
  }
  EXPECT_EQ(log.count("no clip \"no_such_sound\""), 1);
  EXPECT_EQ(log.count("clip \"broken\""), 1);
  AudioSource& s = source();
  // An empty clip is accepted and ignored. play() without a clip also starts nothing, but logs it.
  s.play_one_shot(load_clip(world.content_dir(), "no_such_sound"));
  s.play();
  EXPECT_FALSE(s.is_playing());
  EXPECT_TRUE(played_sounds().empty());
  EXPECT_TRUE(log.contains("without a clip"));
}

TEST_F(Audio, AOneShotPlaysAtTheSourceVolumeTimesItsScaleClampedThenTimesTheListener) {
  struct Case {
    float volume, scale;
    bool mute;
    float listener, heard;
  };
  // Volume times scale is held to 0..1 before the listener's volume is applied: 0.8 x 2 = 1.6
  // becomes 1, and a scale of -1 becomes 0. Then 0.5 x 1 with a listener at 0.5 gives 0.25.
  const Case cases[] = {
      {1, 0.3f, false, 1, 0.3f},  {0.5f, 0.8f, false, 1, 0.4f}, {0.8f, 2, false, 1, 1},
      {1, -1, false, 1, 0},       {1, 1, true, 1, 0},           {0.5f, 1, false, 0.5f, 0.25f},
      {1, 0.3f, false, 0, 0},
  };
  AudioClip clip = load_clip(world.content_dir(), "quarter_second");
  for (const Case& c : cases) {
    clear_played_sounds();
    set_listener_volume(c.listener);
    AudioSource& s = source("voice");
    s.set_volume(c.volume);
    s.set_mute(c.mute);
    // Moves the clock on before the shot, so that the recorded start time is compared with
    // something other than 0.
    world.step(0.02f);
    s.play_one_shot(clip, c.scale);
    ASSERT_EQ(played_sounds().size(), 1u);
    const PlayedSound& p = played_sounds().back();
    EXPECT_NEAR(p.volume, c.heard, 1e-6) << c.volume << " x " << c.scale << " mute " << c.mute << " listener " << c.listener;
    EXPECT_TRUE(p.one_shot);
    EXPECT_EQ(p.clip, "quarter_second");
    EXPECT_EQ(p.source, "voice");
    EXPECT_DOUBLE_EQ(p.time, world.time().real_time);
    // A muted or silent one-shot still sounds for its length: the line queue relies on that.
    EXPECT_TRUE(s.is_playing());
  }
}

TEST_F(Audio, ASourceIsPlayingForItsClipsLengthInRealTimeEvenWhileTheGameIsFrozen) {
  struct Case {
    float time_scale, pitch, length;
  };
  // The playing time is the clip's length divided by the pitch: 0.5 / 2 = 0.25 s and 0.5 / 0.5 = 1
  // s. The time scale must not enter into it, even at 0.
  const Case cases[] = {{1, 1, 0.5f}, {0, 1, 0.5f}, {1, 2, 0.25f}, {0, 0.5f, 1}};
  for (const Case& c : cases) {
    world.time().time_scale = c.time_scale;
    AudioSource& s = source();
    s.set_pitch(c.pitch);
    s.play_one_shot(load_clip(world.content_dir(), "half_second"));
    // Checks 0.1 s before the expected end and again 0.05 s after it, which pins the end down to
    // within a few steps.
    run(c.length - 0.1f);
    EXPECT_TRUE(s.is_playing()) << "scale " << c.time_scale << " pitch " << c.pitch;
    run(0.15f);
    EXPECT_FALSE(s.is_playing()) << "scale " << c.time_scale << " pitch " << c.pitch;
  }
}

TEST_F(Audio, OneShotsOverlapAndTheSourcePlaysUntilTheLastEnds) {
  AudioSource& s = source();
  s.play_one_shot(load_clip(world.content_dir(), "half_second"));
  run(0.4f);
  // Starts at 0.4 s and ends at 0.65 s, while the first shot ends at 0.5 s. The checks at 0.6 s
  // and 0.7 s fall on either side of the later end.
  s.play_one_shot(load_clip(world.content_dir(), "quarter_second"));
  run(0.2f); // the first has ended, the second has not
  EXPECT_TRUE(s.is_playing());
  run(0.1f);
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(played_sounds().size(), 2u);
}

TEST_F(Audio, ALoopingClipPlaysUntilStoppedAndTheLogSaysItWasStopped) {
  AudioSource& s = source("music");
  s.set_clip(load_clip(world.content_dir(), "half_second"));
  s.set_loop(true);
  s.play();
  // Six times the clip's length, so a source that ignored the loop flag would be long finished.
  run(3);
  EXPECT_TRUE(s.is_playing());
  s.stop();
  EXPECT_FALSE(s.is_playing());
  ASSERT_EQ(played_sounds().size(), 1u);
  EXPECT_TRUE(played_sounds()[0].loop);
  EXPECT_FALSE(played_sounds()[0].one_shot);
  EXPECT_TRUE(played_sounds()[0].stopped);
}

TEST_F(Audio, PlayingAgainRestartsTheOwnClipAndOnlyAStopBeforeTheEndCountsAsStopped) {
  AudioSource& s = source();
  s.set_clip(load_clip(world.content_dir(), "half_second"));
  s.play();
  run(0.3f);
  s.play(); // restarts: the first play was cut short
  // 0.6 s after the first play, which is past the clip's 0.5 s. It can only still be playing
  // because the second play started it from the beginning.
  run(0.3f);
  EXPECT_TRUE(s.is_playing());
  run(0.3f);
  EXPECT_FALSE(s.is_playing());
  // The clip has already ended by itself, so this late stop must not mark its entry as stopped.
  s.stop();
  ASSERT_EQ(played_sounds().size(), 2u);
  EXPECT_TRUE(played_sounds()[0].stopped);
  EXPECT_FALSE(played_sounds()[1].stopped);
}

TEST_F(Audio, MuteVolumeAndListenerChangesReachWhatIsPlaying) {
  AudioSource& s = source();
  s.set_clip(load_clip(world.content_dir(), "half_second"));
  s.set_loop(true);
  s.set_volume(0.8f);
  s.play();
  // The one-shot keeps its own scale: 0.8 x 0.5 = 0.4. Later changes to the source must be
  // multiplied by that scale, not replace it.
  s.play_one_shot(load_clip(world.content_dir(), "half_second"), 0.5f);
  // Looks the entry up anew on each call, so it shows the current level and holds no reference
  // into the list.
  auto now = [](size_t i) { return played_sounds()[i].volume_now; };
  EXPECT_FLOAT_EQ(now(0), 0.8f);
  EXPECT_FLOAT_EQ(now(1), 0.4f);
  s.set_mute(true);
  EXPECT_FLOAT_EQ(now(0), 0);
  EXPECT_FLOAT_EQ(now(1), 0);
  // Muting only silences; playback goes on, so unmuting brings the sound back at its old level.
  EXPECT_TRUE(s.is_playing());
  s.set_mute(false);
  set_listener_volume(0.5f);
  EXPECT_FLOAT_EQ(now(0), 0.4f);
  EXPECT_FLOAT_EQ(now(1), 0.2f);
  s.set_volume(0);
  EXPECT_FLOAT_EQ(now(0), 0);
  EXPECT_FLOAT_EQ(played_sounds()[0].volume, 0.8f); // the start is kept as it was
}

TEST_F(Audio, ASourceFromContentPlaysOnAwakeAndStopsWhenItsObjectIsDeactivated) {
  std::string scene = R"({"objects": [{"name": "alarm", "components": [
    {"type": "AudioSource", "clip": "half_second", "loop": true, "volume": 3, "pitch": 1}]},
    {"name": "quiet", "components": [{"type": "AudioSource", "clip": "quarter_second", "play_on_awake": false}]}]})";
  ASSERT_TRUE(world.load_scene_text("s", scene));
  auto* alarm = world.find("alarm")->get_component<AudioSource>();
  auto* quiet = world.find("quiet")->get_component<AudioSource>();
  EXPECT_EQ(alarm->clip(), load_clip(world.content_dir(), "half_second"));
  EXPECT_FLOAT_EQ(alarm->volume(), 1); // held to 0..1
  // No frame has been run since loading, so play-on-awake acts as part of the load. "alarm"
  // doesn't set the flag, which shows that it defaults to on.
  EXPECT_TRUE(alarm->is_playing());
  EXPECT_FALSE(quiet->is_playing());
  ASSERT_EQ(played_sounds().size(), 1u);
  EXPECT_EQ(played_sounds()[0].source, "alarm");
  // Takes effect at once, without a step, and counts as a stop in the played list.
  world.find("alarm")->set_active(false);
  EXPECT_FALSE(alarm->is_playing());
  EXPECT_TRUE(played_sounds()[0].stopped);
}

TEST_F(Audio, TheMixerDevicePlaysAndStopsOnSdlsSilentDriver) {
  // Must be set before the device is opened, since SDL picks its driver at that point.
  setenv("SDL_AUDIODRIVER", "dummy", 1); // no sound card needed
  if (open_audio(false) != AudioDevice::Mixer) GTEST_SKIP() << "SDL's dummy audio driver is not available";
  // Loaded after opening, so the clip comes from the mixer's decoder. The tolerance is wider than
  // in the file-based length test.
  AudioClip clip = load_clip(world.content_dir(), "half_second");
  EXPECT_NEAR(clip.length(), 0.5f, 0.01f); // from the decoded samples now
  AudioSource& s = source();
  s.set_clip(clip);
  s.set_pitch(1.5f);
  s.play();
  s.play_one_shot(load_clip(world.content_dir(), "quarter_second"), 0.5f);
  EXPECT_TRUE(s.is_playing());
  s.set_mute(true);
  s.stop();
  EXPECT_FALSE(s.is_playing());
  EXPECT_TRUE(played_sounds().empty()); // only the recording device logs
  close_audio();
  EXPECT_EQ(audio_device(), AudioDevice::Recording);
  // The source and its clip were set up under the mixer and must still work once the recording
  // device has taken over again.
  s.play();
  EXPECT_EQ(played_sounds().size(), 1u);
}

TEST_F(Audio, EachGroupsVolumeScalesItsSourcesOnlyAndReachesWhatIsPlaying) {
  struct Case {
    AudioGroup group;
    float effects, music, heard;
  };
  // Each row changes both groups, so a source that followed the wrong one would show it. A source
  // in no group stays at 1 even with both groups at 0.
  const Case cases[] = {
      {AudioGroup::Effects, 0.5f, 1, 0.5f},
      {AudioGroup::Effects, 0, 1, 0},
      {AudioGroup::Music, 1, 0.25f, 0.25f},
      {AudioGroup::Music, 0, 0.8f, 0.8f},
      {AudioGroup::None, 0, 0, 1},
  };
  AudioClip clip = load_clip(world.content_dir(), "half_second");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.group));
    clear_played_sounds();
    // Back to full before the first shot, so that it starts at 1 and the later change shows only
    // in volume_now. The second shot starts after the change and has it in its starting volume.
    set_group_volume(AudioGroup::Effects, 1);
    set_group_volume(AudioGroup::Music, 1);
    AudioSource& s = source();
    s.set_group(c.group);
    s.play_one_shot(clip);
    set_group_volume(AudioGroup::Effects, c.effects);
    set_group_volume(AudioGroup::Music, c.music);
    ASSERT_EQ(played_sounds().size(), 1u);
    EXPECT_NEAR(played_sounds()[0].volume, 1, 1e-5) << "it started before the change";
    EXPECT_NEAR(played_sounds()[0].volume_now, c.heard, 1e-5);
    s.play_one_shot(clip);
    EXPECT_NEAR(played_sounds()[1].volume, c.heard, 1e-5);
    s.stop();
  }
}

TEST_F(Audio, APositionedOneShotIsPannedByItsSideAndFadesWithDistance) {
  // The listener at the origin looking along +z with +x on its right; the source's full-volume
  // radius is 10 m and it is silent past 100 m.
  struct Case {
    Vec3 where;
    float pan, gain;
  };
  // Beyond the radius the gain is radius over distance: 10 / 20 = 0.5 and 10 / 40 = 0.25. For (30,
  // 30) the distance is 42.4264, and the pan is the sideways share of it, 30 / 42.4264 = 0.7071.
  // Ahead and behind both give pan 0.
  const Case cases[] = {
      {{0, 0, 5}, 0, 1},      // ahead, near
      {{8, 0, 0}, 1, 1},      // right, near
      {{-20, 0, 0}, -1, 0.5f}, // left, twice the radius
      {{0, 0, -40}, 0, 0.25f}, // behind
      {{30, 0, 30}, 0.7071f, 10 / 42.4264f},
      {{0, 0, 150}, 0, 0}, // too far
  };
  // The arguments are the listener's position and its right-hand direction; the pan follows from
  // how far a sound lies along that direction.
  set_listener_pose({0, 0, 0}, {1, 0, 0});
  AudioClip clip = load_clip(world.content_dir(), "quarter_second");
  for (const Case& c : cases) {
    clear_played_sounds();
    GameObject& o = world.create_object("gun");
    AudioSource* s = o.add_component<AudioSource>();
    s->set_volume(0.5f);
    s->set_distances(10, 100);
    s->play_one_shot_at(clip, 1, c.where);
    ASSERT_EQ(played_sounds().size(), 1u);
    EXPECT_NEAR(played_sounds()[0].pan, c.pan, 1e-3) << c.where.x << " " << c.where.z;
    // The source's own volume of 0.5 is multiplied by the distance gain.
    EXPECT_NEAR(played_sounds()[0].volume, 0.5f * c.gain, 1e-3) << c.where.x << " " << c.where.z;
  }
  clear_listener_pose();
  clear_played_sounds();
  // Far past the silent distance, yet heard in full, because distance counts only while a listener
  // pose is set.
  source().play_one_shot_at(clip, 1, {-500, 0, 0});
  EXPECT_EQ(played_sounds()[0].pan, 0) << "with no listener nothing is placed";
  EXPECT_EQ(played_sounds()[0].volume, 1);
}

TEST_F(Audio, TheListenerComponentHandsOverItsPoseAfterEveryFrame) {
  GameObject& eye = world.create_object("eye");
  eye.add_component<AudioListener>();
  eye.transform().set_position({100, 0, 0});
  eye.transform().set_rotation(Quat::euler({0, 180, 0})); // facing -z: its right is -x
  // The pose is handed over at the end of a frame, so without this step the sound would be placed
  // with no listener at all.
  world.step(0.02f);
  clear_played_sounds();
  // The sound is 10 m towards -x from the listener, which is on its right now that it has turned
  // round; ignoring the rotation would give -1.
  source().play_one_shot_at(load_clip(world.content_dir(), "quarter_second"), 1, {90, 0, 0});
  EXPECT_NEAR(played_sounds()[0].pan, 1, 1e-3);
  // Deactivating withdraws the pose immediately, with no step in between, so the same sound is now
  // centred.
  eye.set_active(false);
  source().play_one_shot_at(load_clip(world.content_dir(), "quarter_second"), 1, {90, 0, 0});
  EXPECT_EQ(played_sounds()[1].pan, 0);
}

TEST(PeakLimiter, HoldsEverySampleUnderTheCeilingAndComesBackToFullGainAfterThePeak) {
  // A low rate keeps the signal short and makes one frame one millisecond.
  const int rate = 1000;
  PeakLimiter limiter(rate, 0.9f, 0.1f);
  // Stereo: quiet, then a burst at three times full scale, then quiet again for a second.
  std::vector<float> samples;
  for (int f = 0; f < 3 * rate; ++f) {
    const float a = f >= rate && f < rate + 50 ? 3.0f : 0.2f;
    const float v = a * std::sin(static_cast<float>(f) * 0.7f);
    samples.push_back(v);
    // The right channel is the left one negated. A limiter that looked at their sum or average
    // would see silence and let the burst through.
    samples.push_back(-v);
  }
  const std::vector<float> before = samples;
  // In uneven blocks, as the sound card asks for them.
  size_t at = 0;
  // The blocks add up to all 3000 frames. The burst at frames 1000 to 1049 lies inside the third
  // block and the recovery runs on into the fourth, so the gain has to carry over between calls.
  for (size_t block : {7u, 300u, 1000u, 1693u})
    if (at < samples.size() / 2) {
      const size_t n = std::min(block, samples.size() / 2 - at);
      limiter.process(samples.data() + at * 2, n, 2);
      at += n;
    }
  ASSERT_EQ(at, before.size() / 2);
  float peak = 0;
  for (float v : samples) peak = std::max(peak, std::fabs(v));
  EXPECT_LE(peak, 0.9f + 1e-6f);
  // Exact equality on purpose: below the ceiling the gain must be exactly 1, and the limiter must
  // not delay the signal either.
  for (int f = 0; f < rate; ++f) EXPECT_EQ(samples[f * 2], before[f * 2]) << "quiet sound before the peak is untouched";
  EXPECT_GT(limiter.gain(), 0.99f) << "back to full gain a second after the peak";
  EXPECT_NEAR(samples.back(), before.back(), 0.01f);
}

TEST_F(Audio, TheSoundCardsMixOfManyLoudSoundsStaysUnderFullScale) {
  const std::string file = ::testing::TempDir() + "gunsight_disk_mix.raw";
  // Clears a file left by an earlier run, so that the samples read below can only come from this
  // one.
  std::filesystem::remove(file);
  // SDL's disk driver writes the mix to a file instead of playing it, and a delay of 0 lets it
  // write without waiting between buffers. These must all be set before the device is opened.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  const AudioDevice device = open_audio(false);
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  if (device != AudioDevice::Mixer) GTEST_SKIP() << "SDL's disk audio driver is not available";
  AudioSource& s = source();
  // Ten clips at half scale on top of each other would reach five times full scale unlimited.
  for (int i = 0; i < 10; ++i) s.play_one_shot(load_clip(world.content_dir(), "half_second"));
  while (s.is_playing()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Closed before the file is read, so that no more is being written and what was buffered has
  // reached the disk.
  close_audio();
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples;
  // The file holds bare float samples without a header, channels interleaved. A partial sample at
  // the end makes the read fail and is left out.
  float v;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
  ASSERT_GT(samples.size(), 44100u / 2) << "half a second of stereo at least";
  float peak = 0;
  for (float x : samples) peak = std::max(peak, std::fabs(x));
  std::cout << "loudest sample of ten overlapping half-scale clips: " << peak << "\n";
  // The lower bound matters too: a silent file would pass the upper one.
  EXPECT_GT(peak, 0.5f) << "the sounds were mixed";
  EXPECT_LT(peak, 0.9f);
  std::filesystem::remove(file);
}

// Runs over the game's own content directory, unlike the other tests, and loads each .ogg file in
// its sounds folder by its bare name. The length bounds catch files that decode to nothing or are
// far too long for a game sound.
TEST(GameSounds, EveryCommittedSoundLoadsWithALengthOfAFewSeconds) {
  World world{1, GUNSIGHT_CONTENT_DIR};
  LogCapture log;
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(GUNSIGHT_CONTENT_DIR) + "/sounds")) {
    if (entry.path().extension() != ".ogg") continue;
    AudioClip clip = load_clip(world.content_dir(), entry.path().stem().string());
    ASSERT_TRUE(clip) << entry.path();
    EXPECT_GT(clip.length(), 0.01f) << entry.path();
    EXPECT_LT(clip.length(), 10.0f) << entry.path();
    count += 1;
  }
  // An empty folder would otherwise pass without having checked anything.
  EXPECT_GT(count, 0);
  EXPECT_FALSE(log.contains("audio:"));
}

} // namespace
} // namespace engine
