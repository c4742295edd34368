// The HTTP service on the web: the browser makes the requests (emscripten's fetch, on the browser's
// own request machinery), so nothing here ever waits on the network; its callbacks run between
// frames and only note what arrived, which `update()` hands to the requests, as the desktop
// backend does. Same refusals, caps and timeouts as there, with what the browser decides itself:
// it follows redirects (its own limit, and it blocks an https page from fetching http), it sends
// its own user agent, and a server must allow the page's origin (CORS) to be read at all.
//
// The page has no threads: a picture is decoded and a local file (one in the page's data file) read
// at the update after it arrived, one job per update, so a frame carries at most one of them.

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/log.h"
#include "engine/net/http.h"
#include "engine/net/http_jobs.h"

namespace engine {
namespace {

using http_jobs::Finished;

// One part of a URL as the browser's own parser reads it: 0 the scheme in lower case, 1 the URL
// without user name, password, query and fragment, 2 the decoded path of a file URL on this
// machine. Null when the text is not a URL (or, for 2, names another host); free() the rest.
EM_JS(char*, browser_url_part, (const char* text, int which), {
  var url;
  try {
    url = new URL(UTF8ToString(text));
  } catch (e) {
    return 0;
  }
  var result;
  if (which == 0) {
    result = url.protocol.slice(0, -1).toLowerCase();
  } else if (which == 1) {
    url.username = "";
    url.password = "";
    url.search = "";
    url.hash = "";
    result = url.href;
  } else {
    if (url.host != "" && url.hostname.toLowerCase() != "localhost") return 0;
    try {
      result = decodeURIComponent(url.pathname);
    } catch (e) {
      return 0;
    }
  }
  var size = lengthBytesUTF8(result) + 1;
  var out = _malloc(size);
  stringToUTF8(result, out, size);
  return out;
});

std::string url_part(std::string_view url, int which) {
  if (url.find('\0') != std::string_view::npos) return {};
  const std::string text(url);
  char* part = browser_url_part(text.c_str(), which);
  if (!part) return {};
  std::string result = part;
  std::free(part);
  return result;
}

std::string scheme_of(std::string_view url) { return url_part(url, 0); }

} // namespace

bool is_fetchable_url(std::string_view url) {
  return http_jobs::refusal(HttpRequest::Kind::Text, scheme_of(url)).empty();
}

std::string redact_url(std::string_view url) {
  std::string clean = url_part(url, 1);
  return clean.empty() ? "<unreadable URL>" : clean;
}

struct HttpClient::Impl {
  struct Transfer {
    std::shared_ptr<HttpRequest> request;
    std::string url;
    std::string post_body;
    std::string content_type;
    emscripten_fetch_t* fetch = nullptr;
    std::size_t cap = 0;
    // Set by the browser's callbacks, read by update().
    bool arrived = false;   // an answer or a failure came
    bool over_cap = false;  // more bytes are coming than the cap allows
    bool closing = false;   // update() is aborting it; the callback that follows is ignored
    bool handed = false;    // its outcome went to the request (or to a job that decodes it)
    long status = 0;
    std::string body;
  };
  struct Job {
    std::shared_ptr<HttpRequest> request; // null once cancelled
    std::function<Finished()> work;
  };

  std::vector<std::unique_ptr<Transfer>> transfers; // in the order they were asked for
  std::vector<Job> jobs;
  std::vector<std::filesystem::path> local_roots;

  static Transfer& of(emscripten_fetch_t* fetch) { return *static_cast<Transfer*>(fetch->userData); }

  static void on_answer(emscripten_fetch_t* fetch) {
    Transfer& t = of(fetch);
    if (t.closing || t.arrived) return;
    t.arrived = true;
    t.status = fetch->status;
    if (fetch->data && fetch->numBytes > 0) {
      if (static_cast<std::uint64_t>(fetch->numBytes) > t.cap) t.over_cap = true;
      else t.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
  }
  static void on_progress(emscripten_fetch_t* fetch) {
    Transfer& t = of(fetch);
    if (t.closing || t.arrived) return;
    const std::uint64_t received = fetch->dataOffset + fetch->numBytes;
    t.request->received_ = static_cast<std::int64_t>(received);
    if (fetch->totalBytes > 0) t.request->expected_ = static_cast<std::int64_t>(fetch->totalBytes);
    if (received > t.cap || fetch->totalBytes > t.cap) {
      t.over_cap = true;
      t.arrived = true; // update() aborts it; the browser stops downloading
    }
  }

  static void fail(HttpRequest& request, HttpOutcome outcome, std::string error) {
    request.outcome_ = outcome;
    request.error_ = std::move(error);
    request.body_.clear();
    request.picture_ = Picture{};
  }

  static void close(Transfer& t) {
    if (!t.fetch) return;
    t.closing = true;
    emscripten_fetch_close(t.fetch);
    t.fetch = nullptr;
  }

  void open(Transfer& t, const HttpLimits& limits) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    const bool post = t.request->kind_ == HttpRequest::Kind::Post;
    std::strcpy(attr.requestMethod, post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned>(limits.total_timeout_ms);
    attr.onsuccess = &on_answer;
    attr.onerror = &on_answer;
    attr.onprogress = &on_progress;
    attr.userData = &t;
    const char* headers[] = {"Content-Type", t.content_type.c_str(), nullptr};
    if (post) {
      attr.requestHeaders = headers;
      attr.requestData = t.post_body.data();
      attr.requestDataSize = t.post_body.size();
    }
    t.fetch = emscripten_fetch(&attr, t.url.c_str());
    if (!t.fetch) {
      t.arrived = true;
      t.status = 0;
    }
  }

  void finish(Transfer& t) {
    HttpRequest& request = *t.request;
    request.status_ = t.status;
    if (t.over_cap) {
      fail(request, HttpOutcome::NetworkError, "answer larger than " + std::to_string(t.cap) + " bytes");
    } else if (t.status == 0) {
      // The browser says no more than that: refused, unreachable, timed out or not allowed (CORS).
      fail(request, HttpOutcome::NetworkError, "no answer");
    } else if (t.status < 200 || t.status >= 300) {
      request.outcome_ = HttpOutcome::HttpError;
      request.error_ = "HTTP status " + std::to_string(t.status);
      if (request.kind_ != HttpRequest::Kind::Picture) request.body_ = std::move(t.body);
    } else if (request.kind_ == HttpRequest::Kind::Picture) {
      const int max_side = picture_side;
      jobs.push_back({t.request, [max_side, bytes = std::move(t.body)]() mutable {
                        return http_jobs::decode_into(std::move(bytes), max_side);
                      }});
    } else {
      request.outcome_ = HttpOutcome::Success;
      request.body_ = std::move(t.body);
    }
    if (request.failed()) log_debug("HTTP: " + redact_url(request.url_) + ": " + request.error_);
    close(t);
    t.handed = true;
  }

  void run_one_job() {
    std::erase_if(jobs, [](const Job& job) { return !job.request; });
    if (jobs.empty()) return;
    Job job = std::move(jobs.front());
    jobs.erase(jobs.begin());
    Finished done = job.work();
    HttpRequest& request = *job.request;
    if (done.outcome == HttpOutcome::Success) {
      request.outcome_ = HttpOutcome::Success;
      request.body_ = std::move(done.body);
      request.picture_ = std::move(done.picture);
    } else {
      fail(request, done.outcome, std::move(done.error));
      log_debug("HTTP: " + redact_url(request.url_) + ": " + request.error_);
    }
  }

  int picture_side = 4096;
};

HttpClient::HttpClient(HttpLimits limits) : limits_(limits), impl_(std::make_unique<Impl>()) {
  impl_->picture_side = limits_.max_picture_side;
}

HttpClient::~HttpClient() { cancel_all(); }

std::shared_ptr<HttpRequest> HttpClient::start(HttpRequest::Kind kind, std::string_view url,
                                               std::string body, std::string_view content_type) {
  const std::string scheme = scheme_of(url);
  std::string why = http_jobs::refusal(kind, scheme);
  if (!why.empty()) {
    log_warning("HTTP: refused " + redact_url(url) + ": " + why);
    auto request = std::shared_ptr<HttpRequest>(new HttpRequest(kind, std::string(url)));
    Impl::fail(*request, HttpOutcome::NetworkError, why);
    return request;
  }
  if (scheme == "file") return start_local(kind, url);

  auto transfer = std::make_unique<Impl::Transfer>();
  transfer->request = std::shared_ptr<HttpRequest>(new HttpRequest(kind, std::string(url)));
  transfer->url = std::string(url);
  transfer->cap = limits_.max_body_bytes;
  transfer->post_body = std::move(body);
  transfer->content_type = std::string(content_type);
  auto request = transfer->request;
  impl_->transfers.push_back(std::move(transfer));
  return request; // opened by the next update, within the connection limit
}

std::shared_ptr<HttpRequest> HttpClient::start_local(HttpRequest::Kind kind, std::string_view url) {
  auto request = std::shared_ptr<HttpRequest>(new HttpRequest(kind, std::string(url)));
  std::string path = url_part(url, 2);
  if (path.empty()) {
    Impl::fail(*request, HttpOutcome::NetworkError, "not a local file");
    return request;
  }
  impl_->jobs.push_back({request, http_jobs::local_file_job(kind, std::move(path), impl_->local_roots, limits_.max_body_bytes,
                                                          limits_.max_picture_side)});
  return request;
}

void HttpClient::allow_local_files_under(const std::string& folder) {
  if (std::filesystem::path root = http_jobs::local_root(folder); !root.empty()) impl_->local_roots.push_back(std::move(root));
}

void HttpClient::update() {
  impl_->run_one_job();
  auto& transfers = impl_->transfers;
  long open = 0;
  for (auto& t : transfers) {
    if (t->request.use_count() == 1) {
      // Whoever asked has gone; the bytes would land nowhere.
      Impl::fail(*t->request, HttpOutcome::NetworkError, "abandoned");
      Impl::close(*t);
      t->handed = true;
    } else if (t->arrived) {
      impl_->finish(*t);
    } else if (t->fetch) {
      ++open;
    }
  }
  std::erase_if(transfers, [](const auto& t) { return t->handed; });
  for (auto& t : transfers) {
    if (open >= limits_.max_connections) break;
    if (t->fetch || t->arrived) continue;
    impl_->open(*t, limits_);
    ++open;
  }
}

int HttpClient::in_flight() const {
  int count = static_cast<int>(impl_->transfers.size());
  for (const auto& job : impl_->jobs)
    if (job.request) ++count;
  return count;
}

void HttpClient::cancel_all() {
  for (auto& t : impl_->transfers) {
    Impl::fail(*t->request, HttpOutcome::NetworkError, "cancelled");
    Impl::close(*t);
  }
  impl_->transfers.clear();
  for (auto& job : impl_->jobs) {
    if (!job.request) continue;
    Impl::fail(*job.request, HttpOutcome::NetworkError, "cancelled");
    job.request.reset();
  }
}

} // namespace engine
