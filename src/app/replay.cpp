/*
 * Saves a recorded match as line-based text and reads it back, refusing input that fails its
 * checks. Writing builds the whole body in memory, hashes it, then appends an end line with the
 * frame count and that hash. Reading loads the file under a size cap and hands the text to the
 * parser, which checks the end line, header, checksum and frame count before it touches a frame.
 * Writer and parser share the field order, the float format and the hash, so a change to one needs
 * the same change in the other. Failures return false or nothing, with the reason in `error`.
 */
#include "app/replay.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace app {
namespace {

constexpr const char* MAGIC = "gunsight-replay";
// The parser accepts exactly this number, so raising it refuses each file written before.
constexpr int FORMAT = 1;
// Far above any real match (an hour at 200 frames per second), so a damaged count cannot make the
// reader allocate without end.
constexpr std::size_t MAX_FRAMES = 720000;
// Tested before a frame's events are read. A negative count in the text wraps to a huge unsigned
// value and fails the same test.
constexpr std::size_t MAX_EVENTS_PER_FRAME = 4096;
// Such an hour with busy hands is some 100 MB of text; more is no replay the game wrote, and a file
// without end (a device, a pipe) must not be read into memory until it runs out.
constexpr std::size_t MAX_FILE_BYTES = std::size_t{256} << 20;
// Screens in pixels and frame steps in seconds that a recording can hold: a window no larger than
// any display, and a frame no longer than a day (a machine left asleep mid-match).
constexpr float MAX_SCREEN_SIDE = 32768;
constexpr float MAX_FRAME_SECONDS = 86400;

// Mixes one byte at a time, xor first and then a multiply that wraps modulo 2^64, so the order of
// the bytes matters as well as their values. Going through unsigned char keeps bytes above 127
// from being sign-extended. Changing a constant makes existing recordings fail their checksum.
std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Widening a float to double is exact and %a writes the binary value without decimal rounding, so
// read_float gets the same number back; 0.5 is typically written as 0x1p-1. Decimal output with
// few digits would let a replay drift from the match.
std::string hex(float f) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", static_cast<double>(f));
  return buf;
}

// Takes a whole word and lets strtod parse it, since strtod understands the hexadecimal form. The
// word must be used up entirely, so "1.5x" fails, as do infinities and NaN. The bound sits just
// under the largest float, so the cast cannot overflow. On failure `out` keeps its old value.
bool read_float(std::istringstream& in, float& out) {
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  double d = std::strtod(word.c_str(), &end);
  if (end == word.c_str() || *end != '\0' || !std::isfinite(d) || std::fabs(d) > 3.4e38) return false;
  out = static_cast<float>(d);
  return true;
}

} // namespace

// Must stay a single word: the header is read back with >>, which stops at the first space.
std::string replay_game_version() { return GUNSIGHT_VERSION; }

bool write_replay(const std::string& path, const Replay& replay, std::string& error) {
  std::ostringstream out;
  out << MAGIC << " " << FORMAT << " " << replay_game_version() << "\n";
  out << "seed " << replay.seed << "\nlevel " << replay.level << "\n";
  for (const ReplayFrame& f : replay.frames) {
    out << "f " << hex(f.dt) << " " << hex(f.screen.x) << " " << hex(f.screen.y) << " " << f.input.size() << " "
        << (f.start_pressed ? 1 : 0) << "\n";
    // The key comes last because the parser takes the rest of the line for it, so it may be empty
    // or hold spaces.
    for (const engine::InputEvent& e : f.input)
      out << "e " << static_cast<int>(e.kind) << " " << e.id << " " << (e.down ? 1 : 0) << " " << hex(e.position.x) << " "
          << hex(e.position.y) << " " << hex(e.delta.x) << " " << hex(e.delta.y) << " " << hex(e.value) << " " << e.key
          << "\n";
  }
  std::string body = out.str();
  // The right-hand side is computed before the append, so the hash covers the body up to and
  // including the newline before "end", and not the end line itself.
  body += "end " + std::to_string(replay.frames.size()) + " " + std::to_string(fnv1a(body)) + "\n";
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  // Flushing here brings out a full disk before success is reported; the destructor would swallow
  // that error. Binary mode keeps the newlines as they were hashed.
  if (!file || !file.write(body.data(), static_cast<std::streamsize>(body.size())) || !file.flush()) {
    error = "cannot write the replay file " + path;
    return false;
  }
  return true;
}

std::optional<Replay> parse_replay(const std::string& text, std::string& error) {
  // Sets `error` and yields nullopt, so each check can fail in one return statement.
  auto damaged = [&](const std::string& why) {
    error = "the replay file is damaged: " + why;
    return std::nullopt;
  };
  // Searches from the back, with the newline included so that only the start of a line matches.
  // Those five characters are skipped to reach the numbers, while the body keeps the newline
  // (end_at + 1), as the writer hashed it.
  std::size_t end_at = text.rfind("\nend ");
  if (end_at == std::string::npos) return damaged("it has no end line (cut short?)");
  std::string body = text.substr(0, end_at + 1);
  std::istringstream tail(text.substr(end_at + 5));
  std::size_t frame_count = 0;
  std::uint64_t sum = 0;
  if (!(tail >> frame_count >> sum)) return damaged("its end line is unreadable");

  std::istringstream in(body);
  std::string line;
  std::getline(in, line);
  {
    std::istringstream head(line);
    std::string magic, version;
    int format = 0;
    if (!(head >> magic >> format >> version) || magic != MAGIC) return damaged("it does not start like a replay");
    // Compared before the checksum, so a recording from another version gets this message even if
    // its hash would not match either.
    if (format != FORMAT || version != replay_game_version()) {
      error = "the replay file comes from another version of the game (" + version + ", format " + std::to_string(format) +
              "); this is " + replay_game_version();
      return std::nullopt;
    }
  }
  if (fnv1a(body) != sum) return damaged("its checksum does not match its contents");
  if (frame_count > MAX_FRAMES) return damaged("it claims too many frames");

  Replay replay;
  std::string word;
  if (!std::getline(in, line) || !(std::istringstream(line) >> word >> replay.seed) || word != "seed")
    return damaged("no seed line");
  if (!std::getline(in, line) || !(std::istringstream(line) >> word >> replay.level) || word != "level")
    return damaged("no level line");
  while (std::getline(in, line)) {
    std::istringstream f(line);
    ReplayFrame frame;
    std::size_t events = 0;
    int start = 0;
    // A zero time step passes and a negative one does not.
    if (!(f >> word) || word != "f" || !read_float(f, frame.dt) || !read_float(f, frame.screen.x) ||
        !read_float(f, frame.screen.y) || !(f >> events >> start) || frame.dt < 0 || events > MAX_EVENTS_PER_FRAME)
      return damaged("frame " + std::to_string(replay.frames.size()) + " is unreadable");
    if (frame.dt > MAX_FRAME_SECONDS || !(frame.screen.x >= 1 && frame.screen.x <= MAX_SCREEN_SIDE) ||
        !(frame.screen.y >= 1 && frame.screen.y <= MAX_SCREEN_SIDE))
      return damaged("frame " + std::to_string(replay.frames.size()) + " has a time step or screen size no game has");
    frame.start_pressed = start != 0;
    for (std::size_t i = 0; i < events; ++i) {
      if (!std::getline(in, line)) return damaged("frame " + std::to_string(replay.frames.size()) + " is cut short");
      std::istringstream e(line);
      engine::InputEvent event;
      int kind = 0, down = 0;
      // The kind is range-checked here, before it is cast to the enum below.
      if (!(e >> word >> kind >> event.id >> down) || word != "e" || kind < 0 || kind >= engine::INPUT_EVENT_KIND_COUNT ||
          !read_float(e, event.position.x) || !read_float(e, event.position.y) || !read_float(e, event.delta.x) ||
          !read_float(e, event.delta.y) || !read_float(e, event.value))
        return damaged("an input event of frame " + std::to_string(replay.frames.size()) + " is unreadable");
      event.kind = static_cast<engine::InputEvent::Kind>(kind);
      event.down = down != 0;
      // Skips the separating space and takes the remainder. The result is not checked because an
      // empty key is valid: the read then fails and the key stays empty.
      std::getline(e >> std::ws, event.key);
      frame.input.push_back(std::move(event));
    }
    replay.frames.push_back(std::move(frame));
    // Checked after each frame, so surplus frames stop the parse at the first one too many.
    if (replay.frames.size() > frame_count) return damaged("it holds more frames than its end line says");
  }
  if (replay.frames.size() != frame_count) return damaged("it holds fewer frames than its end line says");
  return replay;
}

std::optional<Replay> read_replay(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read the replay file " + path;
    return std::nullopt;
  }
  std::string text;
  char chunk[1 << 16];
  // The last read usually comes up short and reports failure although it delivered bytes; gcount
  // lets that tail in. The next read delivers nothing and ends the loop.
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(file.gcount()));
    // Tested per chunk, so memory use passes the cap by at most one 64 KiB chunk.
    if (text.size() > MAX_FILE_BYTES) {
      error = "the replay file is damaged: it is larger than " + std::to_string(MAX_FILE_BYTES >> 20) +
              " MB, which no recorded match is";
      return std::nullopt;
    }
  }
  return parse_replay(text, error);
}

} // namespace app
