/*
 * Records game events as JSON lines in a local file and delivers them in batches by HTTP POST,
 * tracking delivery by byte offset. custom_event() writes a line, notes the offset where it ends
 * and, with an endpoint set, queues it; update() posts from the front of the queue and, on
 * success, removes the batch and moves the bookmark. The first in_flight_count_ entries of unsent_
 * are the batch on its way, so inserts and drops must leave that front alone. set_data_folder()
 * and set_endpoint() may come in either order, since both try to load the backlog. Nothing here
 * locks, so calls belong on one thread.
 */
#include "engine/net/analytics.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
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

std::optional<std::uint64_t> read_bookmark(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (!in || !std::getline(in, text)) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole line: "1024" gives 1024, while "1024x", an empty line or a
  // value too big for 64 bits gives nullopt.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Written aside and renamed over, so a kill mid-write leaves the old bookmark, never half a number.
bool write_bookmark(const std::string& path, std::uint64_t value) {
  const std::string aside = path + ".new";
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out << value << '\n';
    // The stream buffers, so a full disk may show only at the flush; checking here keeps a bad
    // file from replacing a good bookmark. The scope then closes the file before the rename.
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(aside, path, error);
  return !error;
}

} // namespace

struct Analytics::File {
  int fd = -1;
  bool write_failed_logged = false;
  std::uint64_t size = 0;      ///< bytes in the file, as far as this sink has written them
  std::uint64_t confirmed = 0; ///< bytes the endpoint has taken, in this run or an earlier one
  std::string bookmark_path;
  bool backlog_taken = false;
  // Leaves the object ready for another file. write_failed_logged is not reset here;
  // set_data_folder() does that.
  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    size = confirmed = 0;
    bookmark_path.clear();
    backlog_taken = false;
  }
  ~File() { close(); }
};

Analytics::Analytics(HttpClient& http, AnalyticsSettings settings)
    : http_(http), settings_(settings), file_(std::make_unique<File>()) {
  // With a batch size of 0, update() would post empty bodies and the queue would never shrink.
  settings_.batch_size = std::max<std::size_t>(1, settings_.batch_size);
}

// Defined here because File is incomplete in the header and unique_ptr needs the full type to
// delete it. Nothing is sent at this point; drain() has to run earlier.
Analytics::~Analytics() = default;

bool Analytics::set_data_folder(const std::string& folder) {
  file_->close();
  for (Unsent& event : unsent_) event.file_end = 0; // their places were in the file let go
  file_->write_failed_logged = false;
  file_path_.clear();
  if (folder.empty()) return true;
  const std::string path = folder + "/analytics.jsonl";
  file_->fd = open_for_append(path);
  if (file_->fd < 0) {
    log_warning("analytics: cannot open " + path + " as a file; events are not written to disk");
    return false;
  }
  // Set only once the open has succeeded, so an empty file_path() means that no file is being
  // written.
  file_path_ = path;
  struct stat st {};
  file_->size = ::fstat(file_->fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  file_->bookmark_path = folder + "/analytics.sent";
  const auto bookmark = read_bookmark(file_->bookmark_path);
  // A bookmark beyond the file's size cannot belong to its present content, so it is not used as a
  // read position.
  if (bookmark && *bookmark <= file_->size) {
    file_->confirmed = *bookmark;
  } else {
    std::error_code error;
    if (bookmark || std::filesystem::exists(file_->bookmark_path, error))
      log_warning("analytics: " + file_->bookmark_path + " is unreadable or past the end of the events file; the file's events count as sent");
    // For a new, empty file this writes a bookmark of 0. Without it, the next run would find no
    // bookmark and count this run's unsent events as settled.
    confirm(file_->size);
  }
  take_backlog();
  return true;
}

// Queues the lines between the confirmed offset and the end of the file, once per opened file.
// After that, custom_event() queues new lines itself, so a second read would send them twice.
void Analytics::take_backlog() {
  if (endpoint_.empty() || file_->fd < 0 || file_->backlog_taken) return;
  file_->backlog_taken = true;
  if (file_->confirmed >= file_->size) return;
  std::ifstream in(file_path_, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(file_->confirmed));
  std::string text(file_->size - file_->confirmed, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));

  std::deque<Unsent> backlog;
  std::size_t broken = 0;
  std::uint64_t end = file_->confirmed;
  std::size_t start = 0;
  // Text after the last newline is not queued. `end` counts every line, broken ones too: from a
  // confirmed offset of 100, lines of 40 and 50 bytes with their newlines end at 140 and 190, and
  // confirming 190 also settles a broken first line.
  for (std::size_t newline; (newline = text.find('\n', start)) != std::string::npos; start = newline + 1) {
    std::string line = text.substr(start, newline - start);
    end += newline + 1 - start;
    // A line cut short by a kill mid-write is not valid JSON; the collector would only refuse it.
    if (!nlohmann::json::accept(line)) {
      ++broken;
      continue;
    }
    backlog.push_back({std::move(line), end});
  }
  if (broken > 0) log_warning("analytics: " + std::to_string(broken) + " broken lines in " + file_path_ + " are not sent");
  if (backlog.size() > settings_.max_unsent) {
    log_warning("analytics: " + std::to_string(backlog.size() - settings_.max_unsent) +
                " old unsent events from an earlier run are not sent (they stay in the file)");
    // The newest events are kept. Confirming them later moves the bookmark past the ones dropped
    // here.
    backlog.erase(backlog.begin(), backlog.end() - static_cast<std::ptrdiff_t>(settings_.max_unsent));
  }
  if (backlog.empty()) return;
  log_info("analytics: " + std::to_string(backlog.size()) + " events of an earlier run wait to be sent");
  // They go before anything this run has queued: the file holds them earlier.
  if (unsent_.empty()) first_unsent_ = Clock::now();
  // Inserted behind the batch in flight, because update() removes that batch by count from the
  // front.
  unsent_.insert(unsent_.begin() + static_cast<std::ptrdiff_t>(std::min(in_flight_count_, unsent_.size())),
                 backlog.begin(), backlog.end());
}

void Analytics::confirm(std::uint64_t file_end) {
  // The bookmark never moves backwards.
  if (file_->fd < 0 || file_end < file_->confirmed) return;
  file_->confirmed = file_end;
  if (!write_bookmark(file_->bookmark_path, file_end))
    log_warning("analytics: writing " + file_->bookmark_path + " failed; the next run may send some events again");
}

bool Analytics::set_endpoint(std::string_view url) {
  // A batch in flight for the old endpoint is let go; its events stay in the file.
  in_flight_.reset();
  // The old batch's events are ordinary queue entries again, so a new endpoint gets them. Letting
  // go of the request makes HttpClient::update() abandon the transfer.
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
  take_backlog();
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
  // `name = key` is an init-capture because C++17 lambdas cannot capture a structured binding
  // directly. Each value keeps its own type in the JSON.
  for (const auto& [key, value] : values)
    std::visit([&fields, &name = key](const auto& v) { fields[name] = v; }, value);
  event["values"] = std::move(fields);
  // Names and values come from game data; a broken UTF-8 sequence becomes U+FFFD, never a throw.
  const std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  log_debug("analytics: " + line);

  std::uint64_t file_end = 0;
  // The file comes first because the queue entry needs the offset. Without a file, or after a
  // failed write, file_end stays 0 and the event can still be sent, but it never moves the
  // bookmark.
  if (file_->fd >= 0) {
    const std::string text = line + '\n';
    if (write_all(file_->fd, text.data(), text.size())) {
      file_->size += text.size();
      file_end = file_->size;
    } else if (!file_->write_failed_logged) {
      file_->write_failed_logged = true;
      log_warning("analytics: writing " + file_path_ + " failed");
    }
  }
  if (endpoint_.empty()) return;
  if (unsent_.empty()) first_unsent_ = Clock::now();
  unsent_.push_back({line, file_end});
  if (unsent_.size() > settings_.max_unsent && unsent_.size() > in_flight_count_) {
    // Drops the oldest entry that is not in flight: with 50 in flight and a limit of 2000, the
    // 2001st event removes index 50.
    unsent_.erase(unsent_.begin() + static_cast<std::ptrdiff_t>(in_flight_count_));
    log_warning("analytics: too many unsent events; the oldest was dropped (it stays in the file)");
  }
}

void Analytics::flush() { flush_requested_ = true; }

bool Analytics::drain(double max_seconds) {
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(max_seconds));
  std::size_t failures_seen = failures_;
  flush();
  // Each pass lets update() settle or start a batch and then pumps the client. The request for a
  // flush is renewed after a failure because update() clears it.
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
      std::uint64_t file_end = 0;
      // Entries without a place in the file hold 0, so the maximum is taken: ends of 140, 0 and
      // 190 confirm 190.
      for (std::size_t i = 0; i < sent; ++i) file_end = std::max(file_end, unsent_[i].file_end);
      unsent_.erase(unsent_.begin(), unsent_.begin() + static_cast<std::ptrdiff_t>(sent));
      if (file_end > 0) confirm(file_end);
      retry_delay_ = 0;
    } else {
      // With the default settings the waits are 30, 60, 120, 240, 480 and then 600 seconds. The
      // failed batch stays at the front of the queue and is posted again.
      retry_delay_ = retry_delay_ == 0 ? settings_.retry_seconds : std::min(retry_delay_ * 2, MAX_RETRY_SECONDS);
      retry_at_ = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(retry_delay_));
      // Without this a failing endpoint would be asked again every frame.
      flush_requested_ = false;
      ++failures_;
      // Status 0 means that no HTTP response came; drain() uses this to decide whether to go on.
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
  // A full batch or an expired interval still respects the back-off; only a flush passes it.
  if (!due || (!flush_requested_ && now < retry_at_)) return;

  const std::size_t count = std::min(settings_.batch_size, unsent_.size());
  std::string body;
  for (std::size_t i = 0; i < count; ++i) body += unsent_[i].line + '\n';
  in_flight_ = http_.post(endpoint_, std::move(body), "application/x-ndjson");
  in_flight_count_ = count;
  // A flush lasts until the queue fits in one batch: 120 events at 50 per batch go out as 50, 50
  // and 20, and the third post clears it.
  flush_requested_ = flush_requested_ && unsent_.size() > count;
  // Restarts the interval for events left behind or added while this batch is on its way.
  first_unsent_ = now;
}

Analytics& analytics() {
  static Analytics sink(http());
  return sink;
}

} // namespace engine
