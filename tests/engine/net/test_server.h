#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for the network tests: an ephemeral port, one thread that
// accepts, one thread per connection, one request per connection. Handlers return a scripted
// answer, including the broken ones (silence, a cut-off body, no length).

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test {

struct ServerRequest {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers; // names in lower case
  std::string body;
};

struct ServerAnswer {
  enum class Style {
    Normal,    // status line, headers, Content-Length, body
    NoLength,  // no Content-Length: the body ends when the connection closes
    Truncated, // Content-Length of `declared_length`, then only the body, then close
    Silent,    // read the request, say nothing, hold the connection until the server stops
  };
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  Style style = Style::Normal;
  std::size_t declared_length = 0;
};

class TestServer {
public:
  using Handler = std::function<ServerAnswer(const ServerRequest&)>;

  explicit TestServer(Handler handler);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const;
  /// Requests fully read so far, in arrival order.
  std::vector<ServerRequest> requests() const;

private:
  void accept_loop();
  void serve(int fd);
  bool stopping() const { return stop_.load(); }

  Handler handler_;
  int listen_fd_ = -1;
  int wake_[2] = {-1, -1}; // written once on stop, so every poll wakes up
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<ServerRequest> requests_;
};

} // namespace test
