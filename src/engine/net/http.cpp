#include "engine/net/http.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>

#include <curl/curl.h>

#include "engine/log.h"
#include "engine/net/http_jobs.h"

namespace engine {
namespace {

using http_jobs::Finished;
using http_jobs::decode_into;

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) log_error("HTTP: libcurl did not initialise");
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    // Without an asynchronous resolver a name lookup would run inside the frame.
    if (info && !(info->features & CURL_VERSION_ASYNCHDNS))
      log_warning("HTTP: libcurl resolves names synchronously; a slow lookup can stall a frame");
  });
}

// The scheme as curl's own parser reads it, lower case; empty when the text is not a URL.
std::string scheme_of(std::string_view url) {
  if (url.empty() || url.find('\0') != std::string_view::npos) return {};
  CURLU* handle = curl_url();
  if (!handle) return {};
  std::string result;
  const std::string text(url);
  if (curl_url_set(handle, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    char* scheme = nullptr;
    if (curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme) result = lower(scheme);
    curl_free(scheme);
  }
  curl_url_cleanup(handle);
  return result;
}

/// The local path a file URL names, URL escapes decoded; empty when it names another host.
std::string local_path_of(std::string_view url) {
  CURLU* handle = curl_url();
  if (!handle) return {};
  std::string result;
  const std::string text(url);
  if (curl_url_set(handle, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
    char* host = nullptr;
    char* path = nullptr;
    bool local_host = curl_url_get(handle, CURLUPART_HOST, &host, 0) != CURLUE_OK || !host || host[0] == '\0' ||
                      lower(host) == "localhost";
    if (local_host && curl_url_get(handle, CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK && path) result = path;
    curl_free(host);
    curl_free(path);
  }
  curl_url_cleanup(handle);
  return result;
}

} // namespace

bool is_fetchable_url(std::string_view url) {
  return http_jobs::refusal(HttpRequest::Kind::Text, scheme_of(url)).empty();
}

std::string redact_url(std::string_view url) {
  if (url.find('\0') != std::string_view::npos) return "<unreadable URL>";
  CURLU* handle = curl_url();
  if (!handle) return "<unreadable URL>";
  std::string result = "<unreadable URL>";
  const std::string text(url);
  if (curl_url_set(handle, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    // Drop what may carry a secret; keep what tells the reader which server and file it was.
    curl_url_set(handle, CURLUPART_USER, nullptr, 0);
    curl_url_set(handle, CURLUPART_PASSWORD, nullptr, 0);
    curl_url_set(handle, CURLUPART_QUERY, nullptr, 0);
    curl_url_set(handle, CURLUPART_FRAGMENT, nullptr, 0);
    char* clean = nullptr;
    if (curl_url_get(handle, CURLUPART_URL, &clean, 0) == CURLUE_OK && clean) result = clean;
    curl_free(clean);
  }
  curl_url_cleanup(handle);
  return result;
}

struct HttpClient::Impl {
  struct Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<HttpRequest> request;
    curl_slist* headers = nullptr;
    std::string post_body;
    std::string body;
    std::size_t cap = 0;
    std::size_t* budget = nullptr; // bytes this update may still take, shared by all transfers
    bool over_cap = false;
    bool asked_length = false;
    bool paused = false;
    bool took_this_update = false;
    char error[CURL_ERROR_SIZE] = {};
  };
  struct Job {
    std::shared_ptr<HttpRequest> request; // null once cancelled: the result is then thrown away
    std::future<Finished> result;
  };

  CURLM* multi = nullptr;
  std::size_t budget = 0;
  std::vector<std::unique_ptr<Transfer>> transfers;
  std::vector<Job> jobs;
  std::vector<std::filesystem::path> local_roots;

  /// Runs `work` on a thread of its own; without a thread to be had, here and now, so the request
  /// costs a frame its time rather than being lost.
  void run_off_thread(std::shared_ptr<HttpRequest> request, std::function<Finished()> work) {
    try {
      jobs.push_back({std::move(request), std::async(std::launch::async, work)});
    } catch (const std::exception&) {
      std::promise<Finished> done;
      done.set_value(work());
      jobs.push_back({std::move(request), done.get_future()});
    }
  }

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (transfer->body.size() + n > transfer->cap) {
      transfer->over_cap = true;
      return 0; // anything but n makes curl abort the transfer
    }
    // Every transfer may take one piece per update, whatever its size, so none can starve.
    if (n > *transfer->budget && transfer->took_this_update) {
      // curl keeps these bytes and hands them over again once the transfer is resumed.
      transfer->paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    *transfer->budget -= std::min(n, *transfer->budget);
    transfer->took_this_update = true;
    if (!transfer->asked_length) {
      transfer->asked_length = true;
      curl_off_t length = -1;
      if (curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) {
        transfer->request->expected_ = length;
        // One allocation instead of a copy at every doubling.
        if (length > 0) transfer->body.reserve(std::min(static_cast<std::size_t>(length), transfer->cap));
      }
    }
    transfer->body.append(data, n);
    transfer->request->received_ = static_cast<std::int64_t>(transfer->body.size());
    return n;
  }

  static void fail(HttpRequest& request, HttpOutcome outcome, std::string error) {
    request.outcome_ = outcome;
    request.error_ = std::move(error);
    request.body_.clear();
    request.picture_ = Picture{};
  }

  void detach(Transfer& transfer) {
    curl_multi_remove_handle(multi, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    curl_slist_free_all(transfer.headers);
    transfer.easy = nullptr;
    transfer.headers = nullptr;
  }

  void finish(Transfer& transfer, CURLcode code, const HttpLimits& limits) {
    HttpRequest& request = *transfer.request;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    request.status_ = status;
    if (code != CURLE_OK) {
      std::string error;
      if (transfer.over_cap || code == CURLE_FILESIZE_EXCEEDED)
        error = "answer larger than " + std::to_string(transfer.cap) + " bytes";
      else if (transfer.error[0] != '\0')
        error = transfer.error;
      else
        error = curl_easy_strerror(code);
      fail(request, HttpOutcome::NetworkError, std::move(error));
    } else if (status < 200 || status >= 300) {
      request.outcome_ = HttpOutcome::HttpError;
      request.error_ = "HTTP status " + std::to_string(status);
      if (request.kind_ != HttpRequest::Kind::Picture) request.body_ = std::move(transfer.body);
    } else if (request.kind_ == HttpRequest::Kind::Picture) {
      // Decoding a large JPEG takes longer than a frame can spare, so it leaves the main thread.
      const int max_side = limits.max_picture_side;
      run_off_thread(transfer.request, [max_side, bytes = std::move(transfer.body)]() mutable {
        return decode_into(std::move(bytes), max_side);
      });
    } else {
      request.outcome_ = HttpOutcome::Success;
      request.body_ = std::move(transfer.body);
    }
    if (request.failed()) log_debug("HTTP: " + redact_url(request.url_) + ": " + request.error_);
    detach(transfer);
  }

  void collect_jobs() {
    for (auto it = jobs.begin(); it != jobs.end();) {
      if (it->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        ++it;
        continue;
      }
      Finished done = it->result.get();
      if (it->request) {
        HttpRequest& request = *it->request;
        if (done.outcome == HttpOutcome::Success) {
          request.outcome_ = HttpOutcome::Success;
          request.body_ = std::move(done.body);
          request.picture_ = std::move(done.picture);
        } else {
          fail(request, done.outcome, std::move(done.error));
          log_debug("HTTP: " + redact_url(request.url_) + ": " + request.error_);
        }
      }
      it = jobs.erase(it);
    }
  }
};

HttpClient::HttpClient(HttpLimits limits) : limits_(limits), impl_(std::make_unique<Impl>()) {
  init_curl_once();
  impl_->multi = curl_multi_init();
  if (!impl_->multi) {
    log_error("HTTP: could not make a transfer set; every request will fail");
    return;
  }
  curl_multi_setopt(impl_->multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, limits_.max_connections);
}

HttpClient::~HttpClient() {
  cancel_all();
  impl_->jobs.clear(); // waits for jobs still running; they touch nothing of ours
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

std::shared_ptr<HttpRequest> HttpClient::start(HttpRequest::Kind kind, std::string_view url,
                                               std::string body, std::string_view content_type) {
  const std::string scheme = scheme_of(url);
  std::string why = http_jobs::refusal(kind, scheme);
  if (why.empty() && !impl_->multi) why = "HTTP is not available";
  if (!why.empty()) {
    log_warning("HTTP: refused " + redact_url(url) + ": " + why);
    auto request = std::shared_ptr<HttpRequest>(new HttpRequest(kind, std::string(url)));
    Impl::fail(*request, HttpOutcome::NetworkError, why);
    return request;
  }

  if (scheme == "file") return start_local(kind, url);

  auto transfer = std::make_unique<Impl::Transfer>();
  transfer->request = std::shared_ptr<HttpRequest>(new HttpRequest(kind, std::string(url)));
  transfer->cap = limits_.max_body_bytes;
  transfer->budget = &impl_->budget;
  transfer->easy = curl_easy_init();
  if (!transfer->easy) {
    Impl::fail(*transfer->request, HttpOutcome::NetworkError, "could not make a transfer");
    return transfer->request;
  }
  CURL* easy = transfer->easy;
  const std::string text_url(url);
  curl_easy_setopt(easy, CURLOPT_URL, text_url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect never leads to a local file, nor from https down to http, whatever the server says.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http,https");
  // A redirected POST would carry its body to wherever the server points, or turn into a GET
  // whose answer looks like a delivery: a POST follows no redirect at all.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, kind == HttpRequest::Kind::Post ? 0L : 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits_.max_redirects);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits_.connect_timeout_ms);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits_.total_timeout_ms);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.max_body_bytes));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // No compressed answers are asked for: what the game downloads is small or already compressed,
  // and decoded bytes would escape the cap and the per-update budget while curl holds them.
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "gunsight");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  if (kind == HttpRequest::Kind::Post) {
    transfer->post_body = std::move(body);
    transfer->headers = curl_slist_append(transfer->headers, ("Content-Type: " + std::string(content_type)).c_str());
    // Small bodies gain nothing from waiting for a "100 Continue".
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->post_body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->post_body.size()));
  }
  if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
    Impl::fail(*transfer->request, HttpOutcome::NetworkError, "could not start the transfer");
    curl_easy_cleanup(easy);
    curl_slist_free_all(transfer->headers);
    return transfer->request;
  }
  auto request = transfer->request;
  impl_->transfers.push_back(std::move(transfer));
  return request;
}

std::shared_ptr<HttpRequest> HttpClient::start_local(HttpRequest::Kind kind, std::string_view url) {
  auto request = std::shared_ptr<HttpRequest>(new HttpRequest(kind, std::string(url)));
  std::string path = local_path_of(url);
  if (path.empty()) {
    Impl::fail(*request, HttpOutcome::NetworkError, "not a local file");
    return request;
  }
  impl_->run_off_thread(request, http_jobs::local_file_job(kind, std::move(path), impl_->local_roots, limits_.max_body_bytes,
                                                         limits_.max_picture_side));
  return request;
}

void HttpClient::allow_local_files_under(const std::string& folder) {
  if (std::filesystem::path root = http_jobs::local_root(folder); !root.empty()) impl_->local_roots.push_back(std::move(root));
}

void HttpClient::update() {
  impl_->collect_jobs();
  if (!impl_->multi) return;
  auto& transfers = impl_->transfers;
  // Whoever asked has gone; the bytes would land nowhere.
  for (auto& transfer : transfers) {
    if (transfer->request.use_count() == 1) {
      Impl::fail(*transfer->request, HttpOutcome::NetworkError, "abandoned");
      impl_->detach(*transfer);
    }
  }
  impl_->budget = limits_.max_bytes_per_update;
  for (auto& transfer : transfers) {
    transfer->took_this_update = false;
    if (!transfer->easy || !transfer->paused) continue;
    transfer->paused = false;
    // Resuming may hand over the kept bytes at once, which the budget counts like any others.
    curl_easy_pause(transfer->easy, CURLPAUSE_CONT);
  }
  if (!transfers.empty()) {
    int running = 0;
    // curl_multi_perform only does what the sockets allow right now; the frame never waits on
    // the network (curl_multi_poll or curl_multi_wait are never called).
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(impl_->multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Impl::Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      if (transfer && transfer->easy) impl_->finish(*transfer, message->data.result, limits_);
    }
  }
  transfers.erase(std::remove_if(transfers.begin(), transfers.end(), [](const auto& t) { return t->easy == nullptr; }),
                  transfers.end());
}

int HttpClient::in_flight() const {
  int count = static_cast<int>(impl_->transfers.size());
  for (const auto& job : impl_->jobs)
    if (job.request) ++count;
  return count;
}

void HttpClient::cancel_all() {
  for (auto& transfer : impl_->transfers) {
    if (!transfer->easy) continue;
    Impl::fail(*transfer->request, HttpOutcome::NetworkError, "cancelled");
    impl_->detach(*transfer);
  }
  impl_->transfers.clear();
  for (auto& job : impl_->jobs) {
    if (!job.request) continue;
    Impl::fail(*job.request, HttpOutcome::NetworkError, "cancelled");
    job.request.reset();
  }
}

} // namespace engine
