/*
 * Runs the publisher server script as a child process for the length of a test, and makes the
 * folders and pictures it can serve. The constructor spawns it with its output on a pipe and reads
 * the port from its first line; url() builds on that port, and the destructor stops the process. A
 * failed start leaves the port at 0, so ask running() before url().
 */
#include "publisher_server.h"

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

extern char** environ;

namespace ads::testing {

PublisherServer::PublisherServer(const std::string& folder, const std::vector<std::string>& extra) {
  const std::string script = std::string(GUNSIGHT_TEST_DIR) + "/../../tools/publisher_server.py";
  std::vector<std::string> args = {"python3", script, "--port", "0", "--folder", folder, "--quiet"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  // argv points into the strings of args, so args must be complete by now and outlive the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // If the parent kept its own copy of the write end, the read below would wait for ever on a
  // child that exits without printing.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return;
  }
  pid_ = pid;
  // The server's first line says where it listens.
  std::string line;
  char c;
  while (line.size() < 200 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const std::string marker = "http://127.0.0.1:";
  if (const std::size_t at = line.find(marker); at != std::string::npos) port_ = std::atoi(line.c_str() + at + marker.size());
}

PublisherServer::~PublisherServer() {
  // A pid of -1 must not reach kill, which takes it to mean every process it may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

std::string PublisherServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

int closed_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Port 0 in the zeroed address makes the system choose a free one, which getsockname then
  // reports.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

std::string fresh_folder(const std::string& name) {
  const std::string folder = ::testing::TempDir() + "gunsight_publisher_" + std::to_string(getpid()) + "_" + name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return std::filesystem::canonical(folder).string();
}

void write_file(const std::string& folder, const std::string& path, const std::string& bytes) {
  const std::filesystem::path full = std::filesystem::path(folder) / path;
  std::filesystem::create_directories(full.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the function returns.
  std::ofstream(full, std::ios::binary) << bytes;
}

std::string numbered_jpeg(int number, int height) {
  const int width = 10 + number;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width * height * 3));
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = static_cast<unsigned char>(20 * number);
    rgb[i + 1] = 90;
    rgb[i + 2] = 160;
  }
  std::string out;
  // The encoder hands over its output in pieces, so the callback appends each to `out`.
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
      &out, width, height, 3, rgb.data(), 90);
  return out;
}

} // namespace ads::testing
