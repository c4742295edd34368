/*
 * Tests where log lines go: into captures in memory, and into a file that is moved aside at a new
 * run or when it grows too long. The innermost live capture takes the lines. Setting the log file
 * again starts a new one and keeps earlier files as path.1, path.2 and so on, newest first. Level,
 * quiet flag and file are set by free functions and outlast a test, so the tests put them back, or
 * change them in a forked child that ends.
 */
#include "engine/log.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

TEST(Log, CaptureRecordsLinesOfEveryLevelEvenBelowTheMinimum) {
  set_log_level(LogLevel::Error);
  set_log_quiet(true);
  LogCapture capture;
  log_debug("quiet detail");
  log_error("loud failure");
  // Put back before the checks, since a failed ASSERT leaves the test at once.
  set_log_level(LogLevel::Info);
  set_log_quiet(false);
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[0].level, LogLevel::Debug);
  EXPECT_EQ(capture.count("failure"), 1);
}

TEST(Log, InnerCaptureTakesLinesUntilItEnds) {
  LogCapture outer;
  {
    LogCapture inner;
    log_info("to inner");
    EXPECT_TRUE(inner.contains("to inner"));
  }
  log_info("to outer");
  EXPECT_FALSE(outer.contains("to inner"));
  EXPECT_TRUE(outer.contains("to outer"));
}

namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  // A file that cannot be opened gives empty text, so a missing log shows up as a mismatch.
  text << in.rdbuf();
  return text.str();
}

/// A fresh folder for one test's log files.
std::filesystem::path log_folder(const std::string& name) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("log_" + name + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

} // namespace

TEST(LogFile, EachRunStartsItsOwnFileAndKeepsTheLastFewRunsBesideIt) {
  const auto dir = log_folder("runs");
  const std::string path = (dir / "gunsight.log").string();
  // Two runs more than are kept beside the current file: with 3 kept, five runs would leave run 5
  // at the path, run 4 at .1 and run 2 at .3, with run 1 gone.
  for (int run = 1; run <= LOG_FILES_KEPT + 2; ++run) {
    ASSERT_TRUE(set_log_file(path));
    log_info("run " + std::to_string(run));
  }
  set_log_file("");
  EXPECT_EQ(read_file(path), "[info] run " + std::to_string(LOG_FILES_KEPT + 2) + "\n");
  for (int older = 1; older <= LOG_FILES_KEPT; ++older) {
    SCOPED_TRACE(older);
    EXPECT_EQ(read_file(path + "." + std::to_string(older)), "[info] run " + std::to_string(LOG_FILES_KEPT + 2 - older) + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(path + "." + std::to_string(LOG_FILES_KEPT + 1)));
}

TEST(LogFile, APipeNamedLikeTheLogIsRefusedWithoutWaitingForAReaderAndLeftInPlace) {
  const auto dir = log_folder("pipe");
  const std::string path = (dir / "gunsight.log").string();
  // Opening a pipe for writing normally blocks until a reader opens it, and there is none here, so
  // a plain open would hang the test.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_FALSE(set_log_file(path));
  log_info("still logged to standard error");
  EXPECT_TRUE(std::filesystem::is_fifo(path));
  EXPECT_FALSE(std::filesystem::exists(path + ".1"));
}

TEST(LogFile, ALongRunMovesItsFileAsideBeforeItOutgrowsItsBound) {
  const auto dir = log_folder("long");
  const std::string path = (dir / "gunsight.log").string();
  ASSERT_TRUE(set_log_file(path));
  set_log_quiet(true);
  const std::string text(200, 'x');
  // A line takes 208 bytes with its prefix and line end, so this writes about 3.1 times the bound.
  // That needs at least four files, which is why .2 must exist at the end.
  const long lines = 3 * LOG_FILE_MAX_BYTES / static_cast<long>(text.size());
  for (long i = 0; i < lines; ++i) log_info(text);
  log_info("the last line");
  set_log_quiet(false);
  set_log_file("");
  long total = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().string());
    EXPECT_LE(static_cast<long>(entry.file_size()), LOG_FILE_MAX_BYTES);
    total += static_cast<long>(entry.file_size());
  }
  EXPECT_LE(total, (LOG_FILES_KEPT + 1) * LOG_FILE_MAX_BYTES);
  EXPECT_NE(read_file(path).find("the last line"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(path + ".2"));
}

TEST(LogFile, ACrashLeavesALineSayingWhereInTheFile) {
  const auto dir = log_folder("crash");
  const std::string path = (dir / "gunsight.log").string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    set_log_quiet(true);
    if (!set_log_file(path)) _exit(3);
    log_info("about to crash");
    std::raise(SIGSEGV);
    _exit(4); // not reached: the signal ends the process
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Exit codes 3 and 4 mean that the log did not open or that the signal did not end the child.
  // Death by the signal passes.
  EXPECT_FALSE(WIFEXITED(status) && (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 4 || WEXITSTATUS(status) == 0));
  const std::string text = read_file(path);
  const size_t crash = text.find("[error] crash: SIGSEGV, where:\n");
  ASSERT_NE(crash, std::string::npos) << text;
  EXPECT_LT(text.find("about to crash"), crash);
  // The call stack follows, one frame a line, naming the program it ran in.
  const std::string stack = text.substr(crash);
  EXPECT_NE(stack.find("engine_tests"), std::string::npos) << stack;
}

} // namespace engine
