/*
 * Accepts loopback connections on one thread and serves each on its own, so a test can script
 * replies through a handler and later inspect what arrived. The listening socket is ready before
 * the constructor returns. A connection reads the head, then the body, records the request, calls
 * the handler and sends the answer. The mutex guards the request and thread lists, while the stop
 * flag and the wake pipe end the blocking waits. Handlers run outside the lock and may overlap, so
 * they must guard what they share.
 */
#include "test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace test {
namespace {

const char* reason_of(int status) {
  switch (status) {
  case 200: return "OK";
  case 302: return "Found";
  case 404: return "Not Found";
  case 500: return "Internal Server Error";
  default: return "Status";
  }
}

// The cast matters because tolower is undefined for negative values, which a plain char can hold.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

} // namespace

TestServer::TestServer(Handler handler) : handler_(std::move(handler)) {
  // A proxy from the environment would stand between the client and this server.
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  if (pipe(wake_) != 0) throw std::runtime_error("pipe failed");
  listen_fd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listen_fd_ < 0) throw std::runtime_error("socket failed");
  int yes = 1;
  setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 makes the kernel pick a free port, which getsockname reads back after the bind.
  address.sin_port = 0;
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listen_fd_, 16) != 0)
    throw std::runtime_error("bind or listen failed");
  socklen_t length = sizeof address;
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Started last, when the port and the listening socket are ready for it.
  acceptor_ = std::thread([this] { accept_loop(); });
}

TestServer::~TestServer() {
  stop_ = true;
  const char byte = 1;
  // The byte is never read, so the pipe stays readable and one write ends every later poll too.
  [[maybe_unused]] auto written = write(wake_[1], &byte, 1);
  // With the acceptor gone, no thread can join the list after the swap below.
  acceptor_.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(mutex_);
    connections.swap(connections_);
  }
  // Joined without the mutex, since a connection thread takes it to record its request.
  for (auto& connection : connections) connection.join();
  close(listen_fd_);
  close(wake_[0]);
  close(wake_[1]);
}

std::string TestServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<ServerRequest> TestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void TestServer::accept_loop() {
  while (!stopping()) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int fd = accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] { serve(fd); });
  }
}

void TestServer::serve(int fd) {
  // Reads with a wake-up on stop, so a client that never finishes its request cannot hang a test.
  auto read_some = [&](std::string& into) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) <= 0 || fds[1].revents) return false;
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
  };

  std::string data;
  std::size_t header_end = std::string::npos;
  while ((header_end = data.find("\r\n\r\n")) == std::string::npos)
    if (!read_some(data)) {
      close(fd);
      return;
    }

  ServerRequest request;
  const std::string head = data.substr(0, header_end);
  std::size_t line_end = head.find("\r\n");
  const std::string first = head.substr(0, line_end);
  const auto space1 = first.find(' ');
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4.
  const auto space2 = first.find(' ', space1 + 1);
  request.method = first.substr(0, space1);
  request.path = first.substr(space1 + 1, space2 - space1 - 1);
  while (line_end != std::string::npos && line_end < head.size()) {
    const std::size_t next = head.find("\r\n", line_end + 2);
    const std::string line = head.substr(line_end + 2, next == std::string::npos ? std::string::npos : next - line_end - 2);
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      // A repeated header keeps its last value.
      request.headers[lower(line.substr(0, colon))] = value;
    }
    line_end = next;
  }
  std::size_t body_length = 0;
  if (auto it = request.headers.find("content-length"); it != request.headers.end())
    body_length = std::stoul(it->second);
  // The last read may have run past the blank line, so those bytes open the body.
  request.body = data.substr(header_end + 4);
  while (request.body.size() < body_length)
    if (!read_some(request.body)) break;

  {
    std::lock_guard lock(mutex_);
    // Recorded before the handler runs, so a client holding its answer finds its request already
    // listed.
    requests_.push_back(request);
  }
  const ServerAnswer answer = handler_(request);

  if (answer.style == ServerAnswer::Style::Silent) {
    // Only the wake pipe is watched, so even a client that hangs up leaves the descriptor open
    // until the stop.
    pollfd fds[1] = {{wake_[0], POLLIN, 0}};
    poll(fds, 1, -1);
    close(fd);
    return;
  }
  std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason_of(answer.status) + "\r\n";
  for (const auto& [name, value] : answer.headers) out += name + ": " + value + "\r\n";
  if (answer.style == ServerAnswer::Style::Normal)
    out += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
  else if (answer.style == ServerAnswer::Style::Truncated)
    out += "Content-Length: " + std::to_string(answer.declared_length) + "\r\n";
  out += "Connection: close\r\n\r\n";
  out += answer.body;
  std::size_t sent = 0;
  while (sent < out.size()) {
    // MSG_NOSIGNAL: a client that gave up (over its size cap) must not kill the test with SIGPIPE.
    const ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  shutdown(fd, SHUT_WR);
  // Let the client read to the end before the socket goes, so it sees a clean close, not a reset.
  std::string rest;
  // The shift binds first: draining ends near 1 MiB, or when the client closes or the server
  // stops.
  while (read_some(rest) && rest.size() < 1 << 20) {
  }
  close(fd);
}

} // namespace test
