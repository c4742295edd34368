/*
 * Checks clip loading, the rules for volume and playing time, and the log of played sounds. Most
 * tests use the recording device, which writes each start to that log, so they play through a
 * source, step the world and compare log entries with what the source reports. The log and the
 * listener volume are shared by the whole process, so the fixture resets them around each test.
 * One test opens the real mixer on a silent driver, and the last loads the game's own sounds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio.h"

namespace engine {
namespace {

// Fixtures in content/sounds: half_second.ogg (0.5 s), quarter_second.wav (0.25 s), broken.ogg.
class Audio : public ::testing::Test {
protected:
  void SetUp() override {
    register_audio_types();
    clear_played_sounds();
    set_listener_volume(1);
  }
  // The listener volume outlives the world, so it is put back for tests that do not use this
  // fixture.
  void TearDown() override { set_listener_volume(1); }
  AudioSource& source(const std::string& name = "speaker") {
    GameObject& o = world.create_object(name);
    auto* s = o.add_component<AudioSource>();
    return *s;
  }
  void run(float seconds, float step = 0.05f) {
    // The small margin keeps rounding in the summed time from adding a step: 0.4 s must be eight
    // steps of 0.05 s, not nine.
    for (float t = 0; t < seconds - 1e-4f; t += step) world.step(step);
  }

  World world{1, std::string(GUNSIGHT_TEST_DIR) + "/content"};
};

TEST_F(Audio, AClipKnowsItsLengthFromItsFile) {
  struct Case {
    const char* name;
    float length;
  };
  // The extension may be left out, whether the sound is an .ogg or a .wav.
  const Case cases[] = {{"half_second", 0.5f}, {"quarter_second", 0.25f}, {"quarter_second.wav", 0.25f}};
  for (const Case& c : cases) {
    AudioClip clip = load_clip(c.name);
    ASSERT_TRUE(clip) << c.name;
    EXPECT_NEAR(clip.length(), c.length, 1e-3) << c.name;
  }
  EXPECT_EQ(load_clip("half_second"), load_clip("half_second")); // cached
  EXPECT_EQ(load_clip("half_second").name(), "half_second");
}

TEST_F(Audio, AMissingOrBrokenClipIsLoggedOnceAndPlaysNothing) {
  LogCapture log;
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(load_clip("no_such_sound"));
    EXPECT_FALSE(load_clip("broken"));
  }
  EXPECT_EQ(log.count("no clip \"no_such_sound\""), 1);
  EXPECT_EQ(log.count("clip \"broken\""), 1);
  AudioSource& s = source();
  // An empty clip handed to a one-shot and a play() on a source with no clip must both leave the
  // log of played sounds empty.
  s.play_one_shot(load_clip("no_such_sound"));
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
  // The product is clamped, not the scale: 0.8 * 2 is heard at 1, not 0.8. The listener comes
  // after the clamp, so 0.5 * 1 * 0.5 gives 0.25.
  const Case cases[] = {
      {1, 0.3f, false, 1, 0.3f},  {0.5f, 0.8f, false, 1, 0.4f}, {0.8f, 2, false, 1, 1},
      {1, -1, false, 1, 0},       {1, 1, true, 1, 0},           {0.5f, 1, false, 0.5f, 0.25f},
      {1, 0.3f, false, 0, 0},
  };
  AudioClip clip = load_clip("quarter_second");
  for (const Case& c : cases) {
    clear_played_sounds();
    set_listener_volume(c.listener);
    AudioSource& s = source("voice");
    s.set_volume(c.volume);
    s.set_mute(c.mute);
    // Moves the clock on, so the time stored with the sound differs from case to case.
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
  // Pitch divides the length: 0.5 s lasts 0.25 s at pitch 2 and 1 s at pitch 0.5. A time scale of
  // 0 changes nothing.
  const Case cases[] = {{1, 1, 0.5f}, {0, 1, 0.5f}, {1, 2, 0.25f}, {0, 0.5f, 1}};
  for (const Case& c : cases) {
    world.time().time_scale = c.time_scale;
    AudioSource& s = source();
    s.set_pitch(c.pitch);
    s.play_one_shot(load_clip("half_second"));
    run(c.length - 0.1f);
    EXPECT_TRUE(s.is_playing()) << "scale " << c.time_scale << " pitch " << c.pitch;
    // The first check falls 0.1 s before the end and this one 0.05 s after it.
    run(0.15f);
    EXPECT_FALSE(s.is_playing()) << "scale " << c.time_scale << " pitch " << c.pitch;
  }
}

TEST_F(Audio, OneShotsOverlapAndTheSourcePlaysUntilTheLastEnds) {
  AudioSource& s = source();
  s.play_one_shot(load_clip("half_second"));
  run(0.4f);
  s.play_one_shot(load_clip("quarter_second"));
  // The second sound started at 0.4 s and ends at 0.65 s, so it is checked at 0.6 s and again at
  // 0.7 s.
  run(0.2f); // the first has ended, the second has not
  EXPECT_TRUE(s.is_playing());
  run(0.1f);
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(played_sounds().size(), 2u);
}

TEST_F(Audio, ALoopingClipPlaysUntilStoppedAndTheLogSaysItWasStopped) {
  AudioSource& s = source("music");
  s.set_clip(load_clip("half_second"));
  s.set_loop(true);
  s.play();
  // Six times the clip's length, yet the loop stays a single entry in the log.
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
  s.set_clip(load_clip("half_second"));
  s.play();
  run(0.3f);
  s.play(); // restarts: the first play was cut short
  // At 0.6 s the first play would have ended, but the restart at 0.3 s runs until 0.8 s.
  run(0.3f);
  EXPECT_TRUE(s.is_playing());
  run(0.3f);
  EXPECT_FALSE(s.is_playing());
  // The second play has already ended by itself at this point, so this call must not mark it as
  // stopped.
  s.stop();
  ASSERT_EQ(played_sounds().size(), 2u);
  EXPECT_TRUE(played_sounds()[0].stopped);
  EXPECT_FALSE(played_sounds()[1].stopped);
}

TEST_F(Audio, MuteVolumeAndListenerChangesReachWhatIsPlaying) {
  AudioSource& s = source();
  s.set_clip(load_clip("half_second"));
  s.set_loop(true);
  s.set_volume(0.8f);
  s.play();
  s.play_one_shot(load_clip("half_second"), 0.5f);
  // Looks the entry up again at each call, so it always reads the current value.
  auto now = [](size_t i) { return played_sounds()[i].volume_now; };
  EXPECT_FLOAT_EQ(now(0), 0.8f);
  EXPECT_FLOAT_EQ(now(1), 0.4f);
  s.set_mute(true);
  EXPECT_FLOAT_EQ(now(0), 0);
  EXPECT_FLOAT_EQ(now(1), 0);
  EXPECT_TRUE(s.is_playing());
  s.set_mute(false);
  set_listener_volume(0.5f);
  EXPECT_FLOAT_EQ(now(0), 0.4f);
  // The one-shot keeps its own scale under later changes: 0.8 * 0.5 * 0.5 = 0.2.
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
  EXPECT_EQ(alarm->clip(), load_clip("half_second"));
  EXPECT_FLOAT_EQ(alarm->volume(), 1); // held to 0..1
  // No step has run: loading the scene is enough to start a source. The alarm leaves out
  // play_on_awake, so this also shows that it is on by default.
  EXPECT_TRUE(alarm->is_playing());
  EXPECT_FALSE(quiet->is_playing());
  ASSERT_EQ(played_sounds().size(), 1u);
  EXPECT_EQ(played_sounds()[0].source, "alarm");
  world.find("alarm")->set_active(false);
  EXPECT_FALSE(alarm->is_playing());
  EXPECT_TRUE(played_sounds()[0].stopped);
}

TEST_F(Audio, TheMixerDevicePlaysAndStopsOnSdlsSilentDriver) {
  // SDL reads this variable when it starts its audio, so it has to be set before open_audio.
  setenv("SDL_AUDIODRIVER", "dummy", 1); // no sound card needed
  if (open_audio(false) != AudioDevice::Mixer) GTEST_SKIP() << "SDL's dummy audio driver is not available";
  AudioClip clip = load_clip("half_second");
  EXPECT_NEAR(clip.length(), 0.5f, 0.01f); // from the decoded samples now
  AudioSource& s = source();
  s.set_clip(clip);
  s.set_pitch(1.5f);
  s.play();
  s.play_one_shot(load_clip("quarter_second"), 0.5f);
  EXPECT_TRUE(s.is_playing());
  s.set_mute(true);
  s.stop();
  EXPECT_FALSE(s.is_playing());
  EXPECT_TRUE(played_sounds().empty()); // only the recording device logs
  // Back to the recording device, which the other tests depend on for their log. The source and
  // its clip must outlast the switch, as the next play shows.
  close_audio();
  EXPECT_EQ(audio_device(), AudioDevice::Recording);
  s.play();
  EXPECT_EQ(played_sounds().size(), 1u);
}

TEST(GameSounds, EveryCommittedSoundLoadsWithALengthOfAFewSeconds) {
  // load_clip takes no world, so building this one is what points it at the game's content instead
  // of the test fixtures.
  World world{1, GUNSIGHT_CONTENT_DIR};
  LogCapture log;
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(GUNSIGHT_CONTENT_DIR) + "/sounds")) {
    if (entry.path().extension() != ".ogg") continue;
    AudioClip clip = load_clip(entry.path().stem().string());
    ASSERT_TRUE(clip) << entry.path();
    EXPECT_GT(clip.length(), 0.01f) << entry.path();
    EXPECT_LT(clip.length(), 10.0f) << entry.path();
    count += 1;
  }
  // Without this, a directory holding no .ogg at all would pass the test.
  EXPECT_GT(count, 0);
  EXPECT_FALSE(log.contains("audio:"));
}

} // namespace
} // namespace engine
