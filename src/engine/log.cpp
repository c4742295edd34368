#include "engine/log.h"

#include "engine/files.h"

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define GUNSIGHT_HAS_BACKTRACE 1
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <iostream>

namespace engine {
namespace {

LogLevel min_level = DEBUG_BUILD ? LogLevel::Debug : LogLevel::Info;
bool quiet = false;
thread_local LogCapture* capture = nullptr;

// The file is a plain descriptor so that the crash handler, which may use nothing but
// async-signal-safe calls, can still write its line to it.
int file_fd = -1;
std::string file_path;
long file_bytes = 0;

const char* level_name(LogLevel level) {
  switch (level) {
  case LogLevel::Debug: return "debug";
  case LogLevel::Info: return "info";
  case LogLevel::Warning: return "warning";
  case LogLevel::Error: return "error";
  }
  return "?";
}

/// gunsight.log -> gunsight.log.1 -> ... -> gunsight.log.<LOG_FILES_KEPT>, the oldest dropped.
void shift_old_files(const std::string& path) {
  std::remove((path + "." + std::to_string(LOG_FILES_KEPT)).c_str());
  for (int i = LOG_FILES_KEPT - 1; i >= 1; --i)
    std::rename((path + "." + std::to_string(i)).c_str(), (path + "." + std::to_string(i + 1)).c_str());
  std::rename(path.c_str(), (path + ".1").c_str());
}

bool open_file(const std::string& path) {
  file_fd = open_for_append(path);
  if (file_fd < 0) return false;
  struct stat st {};
  file_bytes = ::fstat(file_fd, &st) == 0 ? static_cast<long>(st.st_size) : 0;
  file_path = path;
  return true;
}

void close_file() {
  if (file_fd >= 0) ::close(file_fd);
  file_fd = -1;
  file_path.clear();
  file_bytes = 0;
}

void write_to_file(const std::string& line) {
  if (file_fd < 0) return;
  if (file_bytes + static_cast<long>(line.size()) > LOG_FILE_MAX_BYTES && file_bytes > 0) {
    const std::string path = file_path;
    close_file();
    shift_old_files(path);
    if (!open_file(path)) return;
  }
  write_all(file_fd, line.data(), line.size());
  file_bytes += static_cast<long>(line.size());
}

constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr const char* CRASH_SIGNAL_NAMES[] = {"SIGSEGV", "SIGBUS", "SIGFPE", "SIGILL", "SIGABRT"};
struct sigaction previous_actions[sizeof(CRASH_SIGNALS) / sizeof(CRASH_SIGNALS[0])];
bool crash_handler_installed = false;

void on_crash(int sig) {
  size_t index = 0;
  while (CRASH_SIGNALS[index] != sig) ++index;
  if (file_fd >= 0) {
    // Only async-signal-safe calls from here on: no allocation, no stdio.
    const char* parts[] = {"[error] crash: ", CRASH_SIGNAL_NAMES[index], ", where:\n"};
    for (const char* part : parts) write_all(file_fd, part, std::strlen(part));
#ifdef GUNSIGHT_HAS_BACKTRACE
    void* frames[48];
    backtrace_symbols_fd(frames, backtrace(frames, 48), file_fd);
#endif
  }
  // Whoever handled the signal before (the default action, or a sanitizer's report) has it back.
  sigaction(sig, &previous_actions[index], nullptr);
  std::raise(sig);
}

void install_crash_handler() {
  if (crash_handler_installed) return;
  crash_handler_installed = true;
#ifdef GUNSIGHT_HAS_BACKTRACE
  // backtrace() loads its unwinder on first use, which a signal handler must not do.
  void* warm[1];
  backtrace(warm, 1);
#endif
  struct sigaction action {};
  action.sa_handler = on_crash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK;
  for (size_t i = 0; i < std::size(CRASH_SIGNALS); ++i) sigaction(CRASH_SIGNALS[i], &action, &previous_actions[i]);
}

} // namespace

void log(LogLevel level, std::string_view text) {
  if (capture) capture->lines_.push_back({level, std::string(text)});
  if (level < min_level) return;
  const std::string line = std::string("[") + level_name(level) + "] " + std::string(text) + '\n';
  if (!quiet) std::cerr << line;
  write_to_file(line);
}

void set_log_level(LogLevel level) { min_level = level; }

bool set_log_file(const std::string& path) {
  close_file();
  if (path.empty()) return true;
  // Each run starts a file of its own; the last few runs' files are kept beside it.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false; // a pipe would hold the start up
  if (::stat(path.c_str(), &st) == 0 && st.st_size > 0) shift_old_files(path);
  if (!open_file(path)) return false;
  install_crash_handler();
  return true;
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
