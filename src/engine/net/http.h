#pragma once
// HTTP GET of text and of pictures, and POST of small bodies, for content fetched from servers,
// settings files kept online and batches of events. Everything runs on the main loop: a request
// is started at once, advanced a little by every `HttpClient::update()` and never waited for inside
// a frame. A timed routine waits on the returned request (`co_await engine::wait_for(request)`).
//
// What the main loop must call, once per frame and on the main thread:
//
//   engine::http().update();
//
// Nothing else is needed; there are no callbacks, the caller polls its request (or its routine
// resumes once `is_done()` is true). Keep the request in a local to read it after the wait:
//
//   auto request = engine::http().get_text(url);
//   co_await engine::wait_for(request);
//   if (request->succeeded()) use(request->text()); else log_warning(request->error());
// Every request is bounded: connect and total timeouts, a body
// size cap, at most a few redirects (never from https to http, never for a POST), TLS peer and
// host verification always on, no compressed answers, and only the schemes http, https and file.
// A file URL (a local file standing in for a download) reads only regular files inside the
// folders given to `allow_local_files_under`, on a thread of its own, never inside a frame.
//
// A request that nobody holds any more (its routine ended, its object was destroyed) is dropped at
// the next update, so a finished scene does not keep downloading.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async.h"
#include "engine/picture.h"

namespace engine {

/// Decodes a JPEG or PNG held in memory. Pictures wider or taller than `max_side` pixels are
/// refused before decoding. On failure returns false, leaves `out` empty and says why in `error`.
bool decode_picture(const std::uint8_t* bytes, std::size_t size, Picture& out, std::string& error,
                    int max_side = 4096);

enum class HttpOutcome {
  Pending,      ///< still in flight
  Success,      ///< a 2xx answer (or a local file) with its whole body, decoded when a picture
  NetworkError, ///< no answer: refused URL, no connection, timeout, cut-off or oversized body
  HttpError,    ///< the server's last answer was not a 2xx (an error, or a redirect not followed)
  BadContent,   ///< the answer arrived but is not what was asked for (a picture that does not decode)
};

/// Bounds that every request of one client obeys.
struct HttpLimits {
  long connect_timeout_ms = 10000; ///< from start until the connection stands
  long total_timeout_ms = 30000;   ///< from start until the last byte, redirects included
  std::size_t max_body_bytes = 8 * 1024 * 1024; ///< larger answers fail as a network error
  long max_redirects = 5;          ///< only to http and https
  int max_picture_side = 4096;     ///< pixels; larger pictures fail as bad content
  long max_connections = 8;        ///< further requests wait their turn
  /// Bytes all transfers together may take in one `update()`; the rest waits for the next frame,
  /// so a fast download is spread over frames instead of landing in one.
  std::size_t max_bytes_per_update = 128 * 1024;
};

/// One request. Made by `HttpClient`; read it once `is_done()` is true.
class HttpRequest : public AsyncOperation {
public:
  enum class Kind { Text, Picture, Post };

  bool is_done() const override { return outcome_ != HttpOutcome::Pending; }
  /// Received bytes over the announced length; 0 while the length is unknown, 1 when done.
  float progress() const override;

  HttpOutcome outcome() const { return outcome_; }
  /// A 2xx answer (or a local file): for a POST, the only proof of delivery.
  bool succeeded() const { return outcome_ == HttpOutcome::Success; }
  /// Any finished request that did not succeed.
  bool failed() const { return is_done() && !succeeded(); }
  /// The last HTTP status seen; 0 when no server answered (or for a local file).
  long status() const { return status_; }
  /// Why the request failed, in a short English text; empty on success. Never holds the URL's
  /// query or credentials, so it may be logged.
  const std::string& error() const { return error_; }
  /// The body of a text or post request (also of an HTTP error answer); empty for pictures.
  const std::string& text() const { return body_; }
  /// The decoded picture of a successful picture request; empty otherwise.
  const Picture& picture() const { return picture_; }
  const std::string& url() const { return url_; }
  Kind kind() const { return kind_; }

private:
  friend class HttpClient;
  HttpRequest(Kind kind, std::string url) : kind_(kind), url_(std::move(url)) {}

  Kind kind_;
  std::string url_;
  HttpOutcome outcome_ = HttpOutcome::Pending;
  long status_ = 0;
  std::string error_;
  std::string body_;
  Picture picture_;
  std::int64_t received_ = 0;
  std::int64_t expected_ = -1;
};

/// Keeps the transfers of one set of limits. Main thread only.
class HttpClient {
public:
  explicit HttpClient(HttpLimits limits = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts a GET whose body is text. A URL outside http, https and file comes back already
  /// failed (network error), as does one that does not parse. Never null.
  std::shared_ptr<HttpRequest> get_text(std::string_view url);
  /// Starts a GET whose body is decoded as a JPEG or PNG (off the main thread) before the request
  /// is done. Same refusals as `get_text`.
  std::shared_ptr<HttpRequest> get_picture(std::string_view url);
  /// Starts a POST of `body` with the given content type; only http and https. The answer's body
  /// is kept as text.
  std::shared_ptr<HttpRequest> post(std::string_view url, std::string body,
                                    std::string_view content_type);

  /// Advances every transfer without waiting on any socket and finishes those that ended. Call
  /// once per frame; cheap when nothing is in flight.
  void update();
  /// Lets file URLs read regular files inside `folder` (symbolic links resolved). Without any
  /// such folder every file URL fails as a network error.
  void allow_local_files_under(const std::string& folder);

  /// Transfers not yet done, pictures being decoded included.
  int in_flight() const;
  /// Fails every transfer in flight with the error "cancelled" (for shutdown and tests).
  void cancel_all();

  const HttpLimits& limits() const { return limits_; }

private:
  struct Impl;
  std::shared_ptr<HttpRequest> start(HttpRequest::Kind kind, std::string_view url, std::string body,
                                     std::string_view content_type);
  std::shared_ptr<HttpRequest> start_local(HttpRequest::Kind kind, std::string_view url);
  HttpLimits limits_;
  std::unique_ptr<Impl> impl_;
};

/// The game's one client, made on first use with the default limits.
HttpClient& http();

/// The schemes a GET accepts: http, https and file, in any letter case.
bool is_fetchable_url(std::string_view url);
/// The URL without user name, password, query and fragment, for log lines.
std::string redact_url(std::string_view url);

} // namespace engine
