/*
 * Judges whether a URL's scheme may be requested, and supplies the work done beside the network
 * transfers: decoding a picture and reading a file from disk. A job captures its own path, roots
 * and limits and hands back a Finished, so it runs without touching the client or the request. The
 * public GET and POST calls also pass through here, each adding only its kind before start().
 */
#include "engine/net/http_jobs.h"

#include "engine/log.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Compares path components, not characters: under /data, /data/pics/a.png gives pics/a.png and is
// inside, while /database/x gives ../database/x and is not. Nothing is resolved here, so both
// paths must already be canonical.
bool is_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto rel = path.lexically_relative(folder);
  return !rel.empty() && *rel.begin() != "..";
}

} // namespace

float HttpRequest::progress() const {
  if (is_done()) return 1.0f;
  if (expected_ <= 0) return 0.0f;
  // Held at 0.99 because receiving the last byte does not finish a request; a picture still has to
  // be decoded.
  return std::min(0.99f, static_cast<float>(received_) / static_cast<float>(expected_));
}

HttpClient& http() {
  static HttpClient client;
  return client;
}

// The requests that only name their kind start alike on either backend.
std::shared_ptr<HttpRequest> HttpClient::get_text(std::string_view url) {
  return start(HttpRequest::Kind::Text, url, {}, {});
}

std::shared_ptr<HttpRequest> HttpClient::get_picture(std::string_view url) {
  return start(HttpRequest::Kind::Picture, url, {}, {});
}

std::shared_ptr<HttpRequest> HttpClient::post(std::string_view url, std::string body,
                                              std::string_view content_type) {
  return start(HttpRequest::Kind::Post, url, std::move(body), content_type);
}

namespace http_jobs {

std::string refusal(HttpRequest::Kind kind, const std::string& scheme) {
  const bool web = scheme == "http" || scheme == "https";
  if (scheme.empty()) return "not a URL";
  if (web || (scheme == "file" && kind != HttpRequest::Kind::Post)) return {};
  return "scheme \"" + scheme + "\" is not allowed";
}

Finished decode_into(std::string bytes, int max_side) {
  Finished done;
  if (!decode_picture(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), done.picture, done.error, max_side))
    done.outcome = HttpOutcome::BadContent;
  return done;
}

Finished read_local_file(const std::string& path, const std::vector<std::filesystem::path>& roots, std::size_t cap) {
  Finished done;
  done.outcome = HttpOutcome::NetworkError;
  std::error_code ec;
  std::filesystem::path real = std::filesystem::canonical(path, ec);
  if (ec) {
    done.error = "no such local file";
    return done;
  }
  // Tested on the resolved path, so a symbolic link inside a root that leads elsewhere is refused.
  // With no roots, none_of is true and every file is refused.
  if (std::none_of(roots.begin(), roots.end(), [&](const auto& root) { return is_inside(real, root); })) {
    done.error = "local file outside the game's folders";
    return done;
  }
  // O_NONBLOCK keeps the open of a named pipe without a writer from hanging; fstat then examines
  // the descriptor itself.
  int fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    done.error = "local file cannot be opened";
    return done;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    done.error = "not a regular file";
  } else if (static_cast<std::uint64_t>(info.st_size) > cap) {
    done.error = "answer larger than " + std::to_string(cap) + " bytes";
  } else {
    std::string body(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    while (got < body.size()) {
      ssize_t n = ::read(fd, body.data() + got, body.size() - got);
      // A file that shrank since fstat ends here with fewer bytes than announced, which the check
      // below reports.
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got != body.size()) {
      done.error = "local file changed while being read";
    } else {
      done.outcome = HttpOutcome::Success;
      done.body = std::move(body);
    }
  }
  ::close(fd);
  return done;
}

std::function<Finished()> local_file_job(HttpRequest::Kind kind, std::string path, std::vector<std::filesystem::path> roots,
                                         std::size_t cap, int max_side) {
  return [kind, path = std::move(path), roots = std::move(roots), cap, max_side] {
    Finished done = read_local_file(path, roots, cap);
    if (done.outcome == HttpOutcome::Success && kind == HttpRequest::Kind::Picture) return decode_into(std::move(done.body), max_side);
    return done;
  };
}

std::filesystem::path local_root(const std::string& folder) {
  std::error_code ec;
  // Unlike canonical, this accepts a folder whose last parts do not exist yet.
  std::filesystem::path root = std::filesystem::weakly_canonical(folder, ec);
  if (ec || root.empty()) {
    log_warning("HTTP: the folder " + folder + " cannot be resolved; its files stay unreadable");
    return {};
  }
  return root;
}

} // namespace http_jobs
} // namespace engine
