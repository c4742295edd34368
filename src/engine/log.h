#pragma once
// The one log of the game. Lines go to standard error and, when a file is set, to that file. Tests
// capture lines to assert the game's fixed log texts.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

#ifdef GUNSIGHT_DEBUG_BUILD
inline constexpr bool DEBUG_BUILD = true;
#else
inline constexpr bool DEBUG_BUILD = false;
#endif

/// Writes one line. Lines below the minimum level are dropped (captures still see them).
void log(LogLevel level, std::string_view text);
inline void log_debug(std::string_view text) { log(LogLevel::Debug, text); }
inline void log_info(std::string_view text) { log(LogLevel::Info, text); }
inline void log_warning(std::string_view text) { log(LogLevel::Warning, text); }
inline void log_error(std::string_view text) { log(LogLevel::Error, text); }

/// Lines below `level` are not printed. Default: Info (Debug in a debug build).
void set_log_level(LogLevel level);
/// A log file is moved aside once it would grow past this size; the files moved aside are
/// `<path>.1` (the newest) to `<path>.<LOG_FILES_KEPT>`, and older ones are dropped.
inline constexpr long LOG_FILE_MAX_BYTES = 1L << 20;
inline constexpr int LOG_FILES_KEPT = 3;

/// Also appends every printed line to `path`; an empty path stops that. A file left by an earlier
/// run is moved aside first, so each run starts its own. From then on a crash (a fatal signal)
/// writes a last line with the signal and the call stack into the file before the signal's
/// earlier handler runs. Returns false when the file cannot be opened (the log then stays on
/// standard error alone).
bool set_log_file(const std::string& path);
/// Silences standard error (tests that expect many error lines keep their output readable).
void set_log_quiet(bool quiet);

struct LogLine {
  LogLevel level;
  std::string text;
};

/// While alive, records every line logged on this thread, whatever its level. Captures nest: the
/// innermost one records.
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  /// How many lines contain `fragment`.
  int count(std::string_view fragment) const;
  bool contains(std::string_view fragment) const { return count(fragment) > 0; }
  void clear() { lines_.clear(); }

private:
  friend void log(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
  LogCapture* outer_;
};

} // namespace engine
