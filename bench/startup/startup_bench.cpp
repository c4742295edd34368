// The program's start, timed from outside as a player's launch: the game is started with a scene,
// runs to that scene's first frame and stops, and the kernel's account of the child process gives
// its processor time (user and system) and its peak memory. Each figure therefore holds the exit
// too, so it is an upper bound on the cost up to the first frame.
//
// usage: startup_bench [PROGRAM]   (default: the gunsight program built beside this one; another
//                                   build's program may be given to compare the two)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int RUNS = 9;

struct Case {
  const char* what;
  std::vector<std::string> args;
  bool window;
  double cpu_goal_ms;  // 0: none
  double wall_goal_ms; // 0: none
  double peak_goal_mib; // 0: none
};

struct Sample {
  double cpu_ms = 0, wall_ms = 0, peak_mib = 0;
  bool ok = false;
};

Sample run_once(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  Sample s;
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return s;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return s;
  s.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  s.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  s.peak_mib = usage.ru_maxrss / 1024.0; // kibibytes on Linux
  s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return s;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string verdict(double value, double goal, const char* unit) {
  if (goal <= 0) return "";
  char text[64];
  std::snprintf(text, sizeof text, " (goal %s%g %s: %s)", unit[0] == 'M' ? "under " : "within ", goal, unit,
                value <= goal ? "met" : "NOT met");
  return text;
}

} // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : GUNSIGHT_PROGRAM;
  const char* video = std::getenv("SDL_VIDEODRIVER");
  const std::vector<Case> cases = {
    {"empty scene, headless", {"--headless", "--scene", "empty", "--frames", "1"}, false, 10, 0, 20},
    {"preloading scene, headless", {"--headless", "--frames", "2"}, false, 0, 150, 0},
    {"empty scene, window", {"--scene", "empty", "--frames", "1"}, true, 10, 0, 20},
    {"preloading scene, window", {"--frames", "2"}, true, 0, 150, 0},
  };
  double load = -1;
  getloadavg(&load, 1);
  std::printf("start-up of %s to the scene's first frame and out, median of %d runs (load %.1f)\n", program.c_str(),
              RUNS, load);
  int failures = 0;
  for (const Case& c : cases) {
    // A data folder of its own, through one untimed run first: the timed runs are an ordinary
    // start, not a new player's first one (which also measures the machine for its quality level).
    char folder[] = "/tmp/startup_bench.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--data-dir", folder});
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.emplace_back("SDL_AUDIODRIVER=dummy");
    if (c.window && !video) env.emplace_back("SDL_VIDEODRIVER=offscreen");
    run_once(program, args, env);
    std::vector<double> cpu, wall, peak;
    bool ok = true;
    for (int i = 0; i < RUNS; ++i) {
      Sample s = run_once(program, args, env);
      ok = ok && s.ok;
      cpu.push_back(s.cpu_ms);
      wall.push_back(s.wall_ms);
      peak.push_back(s.peak_mib);
    }
    std::filesystem::remove_all(folder);
    if (!ok) {
      std::printf("  %-28s the program failed\n", c.what);
      ++failures;
      continue;
    }
    const double m_cpu = median(cpu), m_wall = median(wall), m_peak = median(peak);
    std::printf("  %-28s cpu %6.1f ms%s, wall %6.1f ms%s, peak %5.1f MiB%s\n", c.what, m_cpu,
                verdict(m_cpu, c.cpu_goal_ms, "ms").c_str(), m_wall, verdict(m_wall, c.wall_goal_ms, "ms").c_str(),
                m_peak, verdict(m_peak, c.peak_goal_mib, "MiB").c_str());
  }
  return failures == 0 ? 0 : 1;
}
