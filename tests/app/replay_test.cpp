/*
 * Checks that a replay written to disk and read back gives the same seed, level and frames, bit
 * for bit, and that broken input is turned away with a message naming the reason. One sample
 * replay feeds most of the tests: it goes through write_replay to a temporary file, and the file
 * is either read back or loaded as text, altered and handed to parse_replay. Asking for the reason
 * as well as the refusal keeps a test from passing when the input fails for some other cause.
 */
#include "app/replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace app {
namespace {

Replay sample() {
  Replay r;
  // The largest 64-bit value, 2^64 - 1: it would not survive a trip through a signed integer or a
  // double.
  r.seed = 18446744073709551615ull;
  r.level = 7;
  ReplayFrame quiet;
  quiet.dt = 1.0f / 60;
  quiet.screen = {1280, 720};
  ReplayFrame busy;
  busy.dt = 0.0061234567f; // a window's uneven frame
  busy.screen = {2400, 1080};
  busy.start_pressed = true;
  using K = engine::InputEvent::Kind;
  // Values picked to strain a text format: a key name with a space in it, fractions with no short
  // decimal form, numbers as small as 1e-8, and an event with nothing but its kind.
  busy.input = {{.kind = K::TouchDown, .id = 3, .position = {101.25f, 7.0e-5f}},
                {.kind = K::KeyDown, .key = "left shift"},
                {.kind = K::MouseMove, .position = {1, 2}, .delta = {-0.1f, 1e-8f}},
                {.kind = K::MouseButton, .id = 1, .down = true},
                {.kind = K::ControllerAxis, .id = 2, .value = -0.333333f},
                {.kind = K::ReleaseAll}};
  // The quiet frame comes again after the busy one, so a reader that carried input or
  // start_pressed over from the frame before would be caught.
  r.frames = {quiet, busy, quiet};
  return r;
}

std::string path_for(const char* name) {
  // The process id keeps test processes running side by side off each other's files.
  return (std::filesystem::temp_directory_path() / (std::string("gunsight_replay_") + std::to_string(::getpid()) + name)).string();
}

std::string text_of(const Replay& r) {
  std::string path = path_for("_text"), error;
  EXPECT_TRUE(write_replay(path, r, error)) << error;
  std::stringstream s;
  s << std::ifstream(path).rdbuf();
  std::filesystem::remove(path);
  return s.str();
}

TEST(Replay, AWrittenReplayReadsBackExactlyFrameByFrame) {
  const Replay r = sample();
  std::string path = path_for("_round"), error;
  ASSERT_TRUE(write_replay(path, r, error)) << error;
  auto back = read_replay(path, error);
  // Removed before the result is asserted, so a failed read leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->seed, r.seed);
  EXPECT_EQ(back->level, r.level);
  ASSERT_EQ(back->frames.size(), r.frames.size());
  for (size_t i = 0; i < r.frames.size(); ++i) {
    EXPECT_EQ(back->frames[i].dt, r.frames[i].dt); // exact, not near
    EXPECT_EQ(back->frames[i].screen, r.frames[i].screen);
    EXPECT_EQ(back->frames[i].start_pressed, r.frames[i].start_pressed);
    EXPECT_EQ(back->frames[i].input, r.frames[i].input);
  }
}

TEST(Replay, DamagedOrForeignFilesAreRefusedWithTheirReason) {
  const std::string good = text_of(sample());
  auto edited = good;
  // 0x1.4p+10 is 1280 as a hexadecimal float (1.25 * 1024), the screen width of a quiet frame.
  edited[edited.find("0x1.4p+10")] = '1'; // one character of a frame line
  std::string foreign = good;
  foreign.replace(foreign.find(replay_game_version()), replay_game_version().size(), "0.0.1");
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {"empty", "", "damaged"},
      {"cut short", good.substr(0, good.size() / 2), "damaged"},
      {"one character changed", edited, "checksum"},
      {"another version", foreign, "another version"},
      {"not a replay", "hello\nend 0 0\n", "does not start like a replay"},
      {"a lying frame count", good.substr(0, good.rfind("end ")) + "end 9999999999 1\n", "damaged"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_replay(c.text, error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
  // The unaltered text must still parse, which shows that the refusals above come from the edits.
  std::string error;
  EXPECT_TRUE(parse_replay(good, error)) << error;
}

TEST(Replay, FramesWithAScreenOrTimeStepNoGameHasAreRefused) {
  struct Case {
    const char* what;
    engine::Vec2 screen;
    float dt;
  };
  for (const Case& c : {Case{"a screen beyond every int", {3e38f, 720}, 0.02f}, Case{"no screen", {0, 0}, 0.02f},
                        Case{"a negative height", {1280, -720}, 0.02f}, Case{"a frame of 3e38 seconds", {1280, 720}, 3e38f}}) {
    // The bad values go through the writer, so the checksum fits them and the refusal has to come
    // from the check of the values. 3e38 is still a finite float but far beyond what an int holds.
    Replay r = sample();
    r.frames[1].screen = c.screen;
    r.frames[1].dt = c.dt;
    std::string error;
    EXPECT_FALSE(parse_replay(text_of(r), error)) << c.what;
    EXPECT_NE(error.find("frame 1 has a time step or screen size no game has"), std::string::npos) << c.what << ": " << error;
  }
}

TEST(Replay, AFileWithoutEndIsRefusedOnceItPassesTheSizeOfAnyMatch) {
  std::string error;
  // This device never runs out of bytes, so the reader has to give up at its size limit while
  // reading instead of waiting for the end.
  EXPECT_FALSE(read_replay("/dev/zero", error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

} // namespace
} // namespace app
