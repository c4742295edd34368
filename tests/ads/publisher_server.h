#pragma once
// The stand-in publisher server of tools/ (tools/publisher_server.py), started for a test on a free
// port of 127.0.0.1 and stopped when the test is done. Tests build the folder it serves.

#include <string>
#include <vector>

namespace ads::testing {

class PublisherServer {
public:
  /// Serves `folder`; `extra` are more arguments (--country Germany, --trouble stall, ...).
  explicit PublisherServer(const std::string& folder, const std::vector<std::string>& extra = {});
  ~PublisherServer();
  PublisherServer(const PublisherServer&) = delete;
  PublisherServer& operator=(const PublisherServer&) = delete;

  bool running() const { return port_ > 0; }
  /// "http://127.0.0.1:<port>/" + path.
  std::string url(const std::string& path) const;

private:
  int pid_ = -1;
  int port_ = 0;
};

/// A port on 127.0.0.1 that nothing listens on (taken and closed again).
int closed_port();

/// A fresh, empty folder for this test, removed by the next call of the same test.
std::string fresh_folder(const std::string& name);
/// Writes `bytes` to `folder`/`path`, making the folders on the way.
void write_file(const std::string& folder, const std::string& path, const std::string& bytes);
/// A JPEG of one colour whose width tells which picture it is: 10 + `number` pixels wide.
std::string numbered_jpeg(int number, int height = 8);

} // namespace ads::testing
