#include "engine/net/analytics.h"

#include <unistd.h>

#include <algorithm>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/net/http.h"

namespace engine {
namespace {

constexpr double MAX_RETRY_SECONDS = 600;

bool is_web_url(std::string_view url) {
  if (!is_fetchable_url(url)) return false;
  std::string head(url.substr(0, 8));
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

std::int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

struct Analytics::File {
  int fd = -1;
  bool write_failed_logged = false;
  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  ~File() { close(); }
};

Analytics::Analytics(HttpClient& http, AnalyticsSettings settings)
    : http_(http), settings_(settings), file_(std::make_unique<File>()) {
  settings_.batch_size = std::max<std::size_t>(1, settings_.batch_size);
}

Analytics::~Analytics() = default;

bool Analytics::set_data_folder(const std::string& folder) {
  file_->close();
  file_->write_failed_logged = false;
  file_path_.clear();
  if (folder.empty()) return true;
  const std::string path = folder + "/analytics.jsonl";
  file_->fd = open_for_append(path);
  if (file_->fd < 0) {
    log_warning("analytics: cannot open " + path + " as a file; events are not written to disk");
    return false;
  }
  file_path_ = path;
  return true;
}

bool Analytics::set_endpoint(std::string_view url) {
  // A batch in flight for the old endpoint is let go; its events stay in the file.
  in_flight_.reset();
  in_flight_count_ = 0;
  retry_delay_ = 0;
  retry_at_ = {};
  if (url.empty()) {
    endpoint_.clear();
    unsent_.clear();
    return true;
  }
  if (!is_web_url(url)) {
    log_warning("analytics: endpoint refused, only http and https: " + redact_url(url));
    endpoint_.clear();
    unsent_.clear();
    return false;
  }
  endpoint_ = std::string(url);
  log_info("analytics: sending events to " + redact_url(url));
  return true;
}

void Analytics::custom_event(std::string_view name, const AnalyticsValues& values) {
  if (name.empty()) {
    log_warning("analytics: an event without a name was ignored");
    return;
  }
  nlohmann::ordered_json event;
  event["event"] = std::string(name);
  event["time_ms"] = now_ms();
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  for (const auto& [key, value] : values)
    std::visit([&fields, &name = key](const auto& v) { fields[name] = v; }, value);
  event["values"] = std::move(fields);
  // Names and values come from game data; a broken UTF-8 sequence becomes U+FFFD, never a throw.
  const std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  log_debug("analytics: " + line);

  if (file_->fd >= 0) {
    const std::string text = line + '\n';
    if (!write_all(file_->fd, text.data(), text.size()) && !file_->write_failed_logged) {
      file_->write_failed_logged = true;
      log_warning("analytics: writing " + file_path_ + " failed");
    }
  }
  if (endpoint_.empty()) return;
  if (unsent_.empty()) first_unsent_ = Clock::now();
  unsent_.push_back(line);
  if (unsent_.size() > settings_.max_unsent && unsent_.size() > in_flight_count_) {
    unsent_.erase(unsent_.begin() + static_cast<std::ptrdiff_t>(in_flight_count_));
    log_warning("analytics: too many unsent events; the oldest was dropped (it stays in the file)");
  }
}

void Analytics::flush() { flush_requested_ = true; }

bool Analytics::drain(double max_seconds) {
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(max_seconds));
  std::size_t failures_seen = failures_;
  flush();
  while (!endpoint_.empty() && !unsent_.empty() && Clock::now() < deadline) {
    update();
    http_.update();
    if (failures_ != failures_seen) {
      failures_seen = failures_;
      // Nobody there: waiting would only hold the quit up. A server that answered may take the
      // batch a moment later.
      if (!last_failure_answered_) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      flush();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return unsent_.empty();
}

void Analytics::update() {
  const auto now = Clock::now();
  if (in_flight_) {
    if (!in_flight_->is_done()) return;
    if (in_flight_->succeeded()) {
      const auto sent = std::min(in_flight_count_, unsent_.size());
      unsent_.erase(unsent_.begin(), unsent_.begin() + static_cast<std::ptrdiff_t>(sent));
      retry_delay_ = 0;
    } else {
      retry_delay_ = retry_delay_ == 0 ? settings_.retry_seconds : std::min(retry_delay_ * 2, MAX_RETRY_SECONDS);
      retry_at_ = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(retry_delay_));
      // Without this a failing endpoint would be asked again every frame.
      flush_requested_ = false;
      ++failures_;
      last_failure_answered_ = in_flight_->status() != 0;
      log_warning("analytics: sending " + std::to_string(in_flight_count_) + " events failed (" +
                  in_flight_->error() + "); trying again later");
    }
    in_flight_.reset();
    in_flight_count_ = 0;
  }
  if (endpoint_.empty() || unsent_.empty()) return;

  const bool waited = now - first_unsent_ >= std::chrono::duration<double>(settings_.send_interval_seconds);
  const bool due = flush_requested_ || unsent_.size() >= settings_.batch_size || waited;
  if (!due || (!flush_requested_ && now < retry_at_)) return;

  const std::size_t count = std::min(settings_.batch_size, unsent_.size());
  std::string body;
  for (std::size_t i = 0; i < count; ++i) body += unsent_[i] + '\n';
  in_flight_ = http_.post(endpoint_, std::move(body), "application/x-ndjson");
  in_flight_count_ = count;
  flush_requested_ = flush_requested_ && unsent_.size() > count;
  first_unsent_ = now;
}

Analytics& analytics() {
  static Analytics sink(http());
  return sink;
}

} // namespace engine
