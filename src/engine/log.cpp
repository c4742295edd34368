/*
 * Sends a log line to up to three places: the thread's innermost capture, standard error and an
 * optional file. The capture is served before the level is checked, and the quiet flag holds back
 * standard error alone. Level, quiet flag and file are shared by the process, while the capture
 * pointer is per thread.
 */
#include "engine/log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace engine {
namespace {

LogLevel min_level = DEBUG_BUILD ? LogLevel::Debug : LogLevel::Info;
bool quiet = false;
std::ofstream file_sink;
thread_local LogCapture* capture = nullptr;

const char* level_name(LogLevel level) {
  switch (level) {
  case LogLevel::Debug: return "debug";
  case LogLevel::Info: return "info";
  case LogLevel::Warning: return "warning";
  case LogLevel::Error: return "error";
  }
  return "?";
}

} // namespace

void log(LogLevel level, std::string_view text) {
  if (capture) capture->lines_.push_back({level, std::string(text)});
  if (level < min_level) return;
  if (!quiet) std::cerr << '[' << level_name(level) << "] " << text << '\n';
  if (file_sink.is_open()) file_sink << '[' << level_name(level) << "] " << text << '\n' << std::flush;
}

void set_log_level(LogLevel level) { min_level = level; }

bool set_log_file(const std::string& path) {
  if (file_sink.is_open()) file_sink.close();
  if (path.empty()) return true;
  file_sink.open(path, std::ios::app);
  return file_sink.is_open();
}

void set_log_quiet(bool q) { quiet = q; }

LogCapture::LogCapture() : outer_(capture) { capture = this; }
// Captures must end in the reverse order of their making, as locals do, for this to restore the
// right one.
LogCapture::~LogCapture() { capture = outer_; }

int LogCapture::count(std::string_view fragment) const {
  int n = 0;
  for (const auto& line : lines_)
    if (line.text.find(fragment) != std::string::npos) ++n;
  return n;
}

} // namespace engine
