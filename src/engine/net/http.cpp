#include "engine/net/http.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <future>
#include <mutex>

#include <curl/curl.h>

#include "engine/log.h"

namespace engine {
namespace {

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

struct Decoded {
  Picture picture;
  std::string error;
  bool ok = false;
};

} // namespace

bool is_fetchable_url(std::string_view url) {
  const std::string scheme = scheme_of(url);
  return scheme == "http" || scheme == "https" || scheme == "file";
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

float HttpRequest::progress() const {
  if (is_done()) return 1.0f;
  if (expected_ <= 0) return 0.0f;
  return std::min(0.99f, static_cast<float>(received_) / static_cast<float>(expected_));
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
  struct Decoding {
    std::shared_ptr<HttpRequest> request; // null once cancelled: the result is then thrown away
    std::future<Decoded> result;
  };

  CURLM* multi = nullptr;
  std::size_t budget = 0;
  std::vector<std::unique_ptr<Transfer>> transfers;
  std::vector<Decoding> decodings;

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
    } else if (status >= 400) {
      request.outcome_ = HttpOutcome::HttpError;
      request.error_ = "HTTP status " + std::to_string(status);
      if (request.kind_ != HttpRequest::Kind::Picture) request.body_ = std::move(transfer.body);
    } else if (request.kind_ == HttpRequest::Kind::Picture) {
      // Decoding a large JPEG takes longer than a frame can spare, so it leaves the main thread.
      const int max_side = limits.max_picture_side;
      auto decode = [max_side](const std::string& bytes) {
        Decoded decoded;
        decoded.ok = decode_picture(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                    decoded.picture, decoded.error, max_side);
        return decoded;
      };
      // Shared, so the bytes survive a failed thread start for the fallback below.
      auto bytes = std::make_shared<const std::string>(std::move(transfer.body));
      try {
        decodings.push_back({transfer.request, std::async(std::launch::async, [decode, bytes] { return decode(*bytes); })});
      } catch (const std::exception&) {
        // No thread to be had: this one picture costs the frame its time rather than being lost.
        std::promise<Decoded> done;
        done.set_value(decode(*bytes));
        decodings.push_back({transfer.request, done.get_future()});
      }
    } else {
      request.outcome_ = HttpOutcome::Success;
      request.body_ = std::move(transfer.body);
    }
    if (request.failed()) log_debug("HTTP: " + redact_url(request.url_) + ": " + request.error_);
    detach(transfer);
  }

  void collect_decodings() {
    for (auto it = decodings.begin(); it != decodings.end();) {
      if (it->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        ++it;
        continue;
      }
      Decoded decoded = it->result.get();
      if (it->request) {
        HttpRequest& request = *it->request;
        if (decoded.ok) {
          request.outcome_ = HttpOutcome::Success;
          request.picture_ = std::move(decoded.picture);
        } else {
          fail(request, HttpOutcome::BadContent, std::move(decoded.error));
          log_debug("HTTP: " + redact_url(request.url_) + ": " + request.error_);
        }
      }
      it = decodings.erase(it);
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
  impl_->decodings.clear(); // waits for decoders still running; they touch nothing of ours
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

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

std::shared_ptr<HttpRequest> HttpClient::start(HttpRequest::Kind kind, std::string_view url,
                                               std::string body, std::string_view content_type) {
  const std::string scheme = scheme_of(url);
  const bool allowed = kind == HttpRequest::Kind::Post
                           ? (scheme == "http" || scheme == "https")
                           : (scheme == "http" || scheme == "https" || scheme == "file");
  std::string why;
  if (scheme.empty())
    why = "not a URL";
  else if (!allowed)
    why = "scheme \"" + scheme + "\" is not allowed";
  else if (!impl_->multi)
    why = "HTTP is not available";
  if (!why.empty()) {
    log_warning("HTTP: refused " + redact_url(url) + ": " + why);
    auto request = std::shared_ptr<HttpRequest>(new HttpRequest(kind, std::string(url)));
    Impl::fail(*request, HttpOutcome::NetworkError, why);
    return request;
  }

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
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kind == HttpRequest::Kind::Post ? "http,https" : "http,https,file");
  // A redirect never leads to a local file, whatever the server says.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits_.max_redirects);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits_.connect_timeout_ms);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits_.total_timeout_ms);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.max_body_bytes));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""); // the cap applies to the decoded bytes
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

void HttpClient::update() {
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
  impl_->collect_decodings();
}

int HttpClient::in_flight() const {
  int count = static_cast<int>(impl_->transfers.size());
  for (const auto& decoding : impl_->decodings)
    if (decoding.request) ++count;
  return count;
}

void HttpClient::cancel_all() {
  for (auto& transfer : impl_->transfers) {
    if (!transfer->easy) continue;
    Impl::fail(*transfer->request, HttpOutcome::NetworkError, "cancelled");
    impl_->detach(*transfer);
  }
  impl_->transfers.clear();
  for (auto& decoding : impl_->decodings) {
    if (!decoding.request) continue;
    Impl::fail(*decoding.request, HttpOutcome::NetworkError, "cancelled");
    decoding.request.reset();
  }
}

HttpClient& http() {
  static HttpClient client;
  return client;
}

} // namespace engine
