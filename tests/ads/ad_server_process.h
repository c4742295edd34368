#pragma once
// The tools' stand-in ad server, started on a free port of 127.0.0.1 for one test and stopped with
// it. Its first printed line names the address it listens on.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ads::testing {

class AdServerProcess {
public:
  /// `arguments`: the server's options besides the port ("--fill", "0.5", ...).
  explicit AdServerProcess(std::vector<std::string> arguments) {
    std::vector<std::string> argv = {"python3", std::string(GUNSIGHT_SOURCE_DIR) + "/tools/ad_server.py", "--port", "0"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawnp(&pid_, "python3", &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    FILE* from = fdopen(out[0], "r");
    char line[1024] = {};
    if (from && fgets(line, sizeof line, from)) first_line_ = line;
    if (from) fclose(from);
    const size_t at = first_line_.find("http://127.0.0.1:");
    if (at != std::string::npos) url_ = first_line_.substr(at, first_line_.find('/', at + 17) + 1 - at);
  }
  ~AdServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  AdServerProcess(const AdServerProcess&) = delete;
  AdServerProcess& operator=(const AdServerProcess&) = delete;

  /// "http://127.0.0.1:<port>/", or empty when the server did not start.
  const std::string& url() const { return url_; }
  const std::string& first_line() const { return first_line_; }

private:
  pid_t pid_ = -1;
  std::string first_line_;
  std::string url_;
};

} // namespace ads::testing
