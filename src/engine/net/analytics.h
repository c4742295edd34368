#pragma once
// The analytics sink: custom events with named values. Each event is appended at once as one JSON
// line to a file in the data folder, so nothing is lost when the game quits or the network is down;
// when an endpoint is set, the same lines are also posted to it in batches through the HTTP client,
// never waiting inside a frame. Beside the events file, "analytics.sent" holds how many of its
// bytes the endpoint has confirmed, so the events a run could not send (offline, quit too soon)
// are sent by the next run that has an endpoint. A file older than its bookmark starts settled: its
// history is not sent again.
//
// What the main loop must call, once per frame and on the main thread (before the HTTP pump, so a
// batch that falls due starts in the same frame):
//
//   engine::analytics().update();
//   engine::http().update();
//
// One line looks like
//   {"event":"Game_Level_Start","time_ms":1718000000000,"values":{"level_number":1}}
// with `time_ms` the wall-clock time in milliseconds since 1970 (UTC).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class HttpClient;
class HttpRequest;

using AnalyticsValue = std::variant<std::int64_t, double, bool, std::string>;
using AnalyticsValues = std::map<std::string, AnalyticsValue, std::less<>>;

struct AnalyticsSettings {
  std::size_t batch_size = 50;        ///< events per POST, at most
  double send_interval_seconds = 10;  ///< real seconds a first unsent event may wait for company
  double retry_seconds = 30;          ///< first wait after a failed POST; doubles up to ten minutes
  std::size_t max_unsent = 2000;      ///< beyond this the oldest unsent events are dropped (the file keeps them)
};

class Analytics {
public:
  explicit Analytics(HttpClient& http, AnalyticsSettings settings = {});
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  /// Appends events to `folder` + "/analytics.jsonl" from now on; an empty folder stops writing.
  /// Returns false (and logs) when the file cannot be opened; events are then only sent. With an
  /// endpoint, the file's unconfirmed events (at most `max_unsent`, the newest) wait to be sent.
  bool set_data_folder(const std::string& folder);
  /// Where batches are posted (content type application/x-ndjson, one event per line). Only http
  /// and https are accepted; an empty URL stops sending. Returns false for a refused URL. The first
  /// accepted endpoint with a data folder set takes on the file's unconfirmed events.
  bool set_endpoint(std::string_view url);

  /// Records one event. An empty name is logged and ignored. Cost: one JSON line written and
  /// flushed to the file; no network work happens here.
  void custom_event(std::string_view name, const AnalyticsValues& values = {});

  /// Starts a POST when a batch is due and none is in flight, and settles the last one. Call once
  /// per frame.
  void update();
  /// Makes every unsent event due at the next `update()`, ignoring the interval and any back-off.
  void flush();
  /// At quit, outside any frame: sends what is unsent, pumping the HTTP client, for at most
  /// `max_seconds` of real time. A batch the endpoint refuses is sent again a moment later; when
  /// nobody answers at all it gives up at once. Returns whether nothing is left unsent. What is
  /// left stays in the file.
  bool drain(double max_seconds);

  /// Events recorded but not yet confirmed by the endpoint (always 0 without an endpoint).
  std::size_t unsent() const { return unsent_.size(); }
  const std::string& file_path() const { return file_path_; }

private:
  using Clock = std::chrono::steady_clock;
  struct Unsent {
    std::string line;
    std::uint64_t file_end = 0; ///< where the line ends in the events file; 0 when not written there
  };
  void take_backlog();
  void confirm(std::uint64_t file_end);

  HttpClient& http_;
  AnalyticsSettings settings_;
  std::string file_path_;
  struct File;
  std::unique_ptr<File> file_;
  std::string endpoint_;
  std::deque<Unsent> unsent_;
  Clock::time_point first_unsent_{};
  Clock::time_point retry_at_{};
  double retry_delay_ = 0;
  bool flush_requested_ = false;
  std::shared_ptr<HttpRequest> in_flight_;
  std::size_t in_flight_count_ = 0;
  std::size_t failures_ = 0;
  bool last_failure_answered_ = false; ///< the last failed batch got an HTTP answer (not a dead endpoint)
};

/// The game's one sink, posting through `http()`; made on first use without file or endpoint.
Analytics& analytics();

} // namespace engine
