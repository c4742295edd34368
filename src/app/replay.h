#pragma once
// A match written down as it was played: the seed, the level, and for each frame its time step,
// its screen size, the input that was fed and whether the program pressed start after it. Played
// back headless, it is the same match: the same report line, the wall time aside.
//
// The file is text, one line per frame and per input event, numbers as exact hexadecimal floats,
// closed by a line with the frame count and a checksum of everything before it, so a cut or
// edited file is refused rather than played into a different match. A file from another version
// of the game is refused too: its content and rules may differ.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace app {

struct ReplayFrame {
  float dt = 0;                          ///< seconds the frame stepped
  engine::Vec2 screen;                   ///< pixels
  std::vector<engine::InputEvent> input; ///< what was fed, in order
  bool start_pressed = false;            ///< the program pressed the start panel after this frame
};

struct Replay {
  std::uint64_t seed = 0;
  int level = 0;
  std::vector<ReplayFrame> frames;
};

/// The game version a replay must come from.
std::string replay_game_version();

/// Writes `replay` to `path`; false with the reason in `error`.
bool write_replay(const std::string& path, const Replay& replay, std::string& error);
/// Parses replay text; nothing, with the reason in `error`, when it is damaged or from another
/// version of the game.
std::optional<Replay> parse_replay(const std::string& text, std::string& error);
std::optional<Replay> read_replay(const std::string& path, std::string& error);

/// Feeds a replay's frames one by one; set `frame` before each step.
class ReplaySource : public engine::InputSource {
public:
  const ReplayFrame* frame = nullptr;
  void feed(engine::Input& input) override {
    if (frame)
      for (const engine::InputEvent& e : frame->input) input.apply(e);
  }
};

} // namespace app
