// Sections: reading a row back (its kind, a damaged file moved aside); the database (Db); writes that
// wait for a file another program holds (Retry); opening; reading; writing one value and a batch;
// the store the whole program uses.
#include "engine/storage/settings_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "engine/from_chars.h"
#include "engine/log.h"
#ifdef __EMSCRIPTEN__
#include "engine/storage/browser_storage.h"
#endif

namespace engine {
namespace {

// A commit is on disk when SQLite returns; on the web the disk is a copy in memory, which the
// browser's storage must be handed.
void committed() {
#ifdef __EMSCRIPTEN__
  sync_browser_storage();
#endif
}

using Value = std::variant<int, float, std::string>;

constexpr const char* FILE_NAME = "prefs.sqlite3";
// Indexed by the variant's alternative, so the kind column and the variant never disagree.
constexpr const char* KIND_NAMES[] = {"int", "float", "string"};
constexpr const char* KIND_WORDS[] = {"an int", "a float", "a string"};
// Another program (a player's SQLite browser) may hold the file. The main loop never waits for it:
// a write the file refuses now waits in memory for the retry thread, which may wait this long.
constexpr int RETRY_WAIT_MS = 250;
constexpr int RETRY_PAUSE_MS = 200; // between attempts while the file stays held
// At start the game may wait a little for the file: another program that holds it for a moment
// (a backup, a player's browser) should not cost the run its saving.
constexpr int OPEN_WAIT_MS = 2000;
// At exit, values still waiting get this last wait; after it they go to a file of their own beside
// the store ("prefs.sqlite3.waiting"), which the next start writes into the store.
constexpr int EXIT_WAIT_MS = 1000;
constexpr const char* WAITING_SUFFIX = ".waiting";

// Durability. Every write is its own transaction, committed before the setter returns. With
// journal_mode=WAL a commit appends the change to the write-ahead log, and synchronous=FULL makes
// SQLite fsync that log before the commit returns, so a finished write survives the process being
// killed (it is in the kernel's hands) and even a power cut (it is on the disk). NORMAL would only
// promise the former. WAL also costs one fsync per write instead of the rollback journal's several,
// and lets an outside client read the file while the game runs. Where WAL is not available the
// file stays in rollback-journal mode, which with synchronous=FULL is just as durable.
constexpr const char* SETUP_SQL[] = {
  "PRAGMA synchronous=FULL",
  // The value column has no declared type, so SQLite keeps ints as integers, floats as reals and
  // strings as text: what a player sees with any client is what the game stored.
  "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)",
};
constexpr const char* LOAD_SQL = "SELECT key, kind, value FROM prefs";
constexpr const char* SAVE_SQL =
  "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
  "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

struct Row {
  std::string key;
  Value value;
};

// Held: another program holds the file. Unavailable: it cannot be used for some other reason (no
// folder, no permission, a full disk), though it may be readable.
enum class Opened { Ready, Damaged, Held, Unavailable };

bool is_damage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Opened failure(int rc) {
  const int primary = rc & 0xff;
  if (is_damage(rc)) return Opened::Damaged;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? Opened::Held : Opened::Unavailable;
}

std::optional<int> parse_int(sqlite3_stmt* st, int col) {
  const int type = sqlite3_column_type(st, col);
  if (type == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(st, col);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
  }
  if (type != SQLITE_TEXT) return std::nullopt;
  const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  const char* end = text + sqlite3_column_bytes(st, col);
  int v = 0;
  auto [ptr, ec] = engine::from_chars(text, end, v);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

std::optional<float> parse_float(sqlite3_stmt* st, int col) {
  const int type = sqlite3_column_type(st, col);
  double v = 0;
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    v = sqlite3_column_double(st, col);
  } else if (type == SQLITE_TEXT) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    const char* end = text + sqlite3_column_bytes(st, col);
    auto [ptr, ec] = engine::from_chars(text, end, v);
    if (ec != std::errc() || ptr != end) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (std::isnan(v)) return std::nullopt;
  if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(v);
}

std::optional<std::string> parse_string(sqlite3_stmt* st, int col) {
  if (sqlite3_column_type(st, col) != SQLITE_TEXT) return std::nullopt;
  const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, col)));
}

// One row of the file into a value; a row that cannot be one is logged and left in the file, so a
// later version (or a player's repair) still has it.
std::optional<Value> parse_row(std::string_view key, std::string_view kind, sqlite3_stmt* st) {
  std::optional<Value> value;
  if (kind == "int") {
    if (auto v = parse_int(st, 2)) value = *v;
  } else if (kind == "float") {
    if (auto v = parse_float(st, 2)) value = *v;
  } else if (kind == "string") {
    if (auto v = parse_string(st, 2)) value = std::move(*v);
  } else {
    // A kind this version does not know, written by hand or by another version: its value is read
    // by what SQLite holds, so that code adding to it (a balance that a sum is added to) adds to it,
    // rather than to a fallback that would then be written over it.
    const int type = sqlite3_column_type(st, 2);
    if (type == SQLITE_INTEGER) {
      if (auto v = parse_int(st, 2)) value = *v;
    } else if (type == SQLITE_FLOAT) {
      if (auto v = parse_float(st, 2)) value = *v;
    } else if (type == SQLITE_TEXT) {
      if (auto v = parse_string(st, 2)) value = std::move(*v);
    }
    if (value)
      log_warning("settings store: the row of \"" + std::string(key) + "\" has the unknown kind \"" + std::string(kind) +
                  "\"; read as " + KIND_WORDS[value->index()] + " from its value");
    else
      log_warning("settings store: skipped the row of \"" + std::string(key) + "\": unknown kind \"" +
                  std::string(kind) + "\" and a value of no kind it knows");
    return value;
  }
  if (!value)
    log_warning("settings store: skipped the row of \"" + std::string(key) + "\": its value is not a valid " +
                std::string(kind));
  return value;
}

std::string text_column(sqlite3_stmt* st, int col) {
  const unsigned char* text = sqlite3_column_text(st, col);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(st, col)));
}

// Moves the file and the journals that belong to it out of the way, so a fresh file never replays
// a stale journal. Returns the new name of the file, or "" when it could not be moved.
std::string move_aside(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = path + ".corrupt-" + stamp;
  std::string aside = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
  std::filesystem::rename(path, aside, ec);
  if (ec) return {};
  for (const char* journal : {"-wal", "-journal"}) {
    if (!std::filesystem::exists(path + journal, ec)) continue;
    std::filesystem::rename(path + journal, aside + journal, ec);
    if (ec) std::filesystem::remove(path + journal, ec);
  }
  std::filesystem::remove(path + "-shm", ec);
  return aside;
}

} // namespace

struct SettingsStore::Db {
  sqlite3* handle = nullptr;
  sqlite3_stmt* save = nullptr;
  int last_rc = SQLITE_OK; // of the last write that failed

  /// The last write failed because another connection holds the file, not because of the disk.
  bool held_elsewhere() const {
    const int primary = last_rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
  }

  ~Db() {
    sqlite3_finalize(save);
    sqlite3_close(handle);
  }

  std::string error() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

  // Reads the prefs table into `rows`, as far as it can be read; the keys of rows that cannot be
  // read go to `skipped`.
  static Opened load_rows(sqlite3* handle, std::vector<Row>& rows, std::set<std::string, std::less<>>& skipped,
                          std::string& why) {
    sqlite3_stmt* load = nullptr;
    int rc = sqlite3_prepare_v2(handle, LOAD_SQL, -1, &load, nullptr);
    if (rc != SQLITE_OK) {
      why = sqlite3_errmsg(handle);
      // A prefs table without our columns is not a store this game wrote.
      return (rc & 0xff) == SQLITE_ERROR ? Opened::Damaged : failure(rc);
    }
    while ((rc = sqlite3_step(load)) == SQLITE_ROW) {
      if (sqlite3_column_type(load, 0) == SQLITE_NULL) {
        log_warning("settings store: skipped a row without a key");
        continue;
      }
      std::string key = text_column(load, 0);
      std::string kind = text_column(load, 1);
      if (auto value = parse_row(key, kind, load)) rows.push_back({std::move(key), std::move(*value)});
      else skipped.insert(std::move(key));
    }
    sqlite3_finalize(load);
    if (rc == SQLITE_DONE) return Opened::Ready;
    why = sqlite3_errmsg(handle);
    return failure(rc);
  }

  // Opens the file at `path` and reads every row it can into `rows`. Damaged means the file is not
  // a store we can trust; Unavailable means it may be fine but cannot be used now (no folder, no
  // permission, locked, disk error), so it must be left alone.
  static Opened connect(const std::string& path, std::unique_ptr<Db>& out, std::vector<Row>& rows,
                        std::set<std::string, std::less<>>& skipped, std::string& why) {
    auto db = std::make_unique<Db>();
    int rc = sqlite3_open_v2(path.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      why = db->handle ? db->error() : sqlite3_errstr(rc);
      return Opened::Unavailable;
    }
    sqlite3_busy_timeout(db->handle, 0);
    auto failed = [&](int code) {
      why = db->error();
      return failure(code);
    };

    // Everything is read and checked before anything is written, so a damaged file is moved aside
    // exactly as it was found.
    bool has_table = false;
    rc = sqlite3_exec(
      db->handle, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
      [](void* into, int, char**, char**) {
        *static_cast<bool*>(into) = true;
        return 0;
      },
      &has_table, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    if (has_table) {
      const Opened outcome = load_rows(db->handle, rows, skipped, why);
      if (outcome != Opened::Ready) return outcome;
    }

    // Reading the table touches only its own pages; the check also covers the key index, which a
    // later write would trip over.
    std::string verdict;
    rc = sqlite3_exec(
      db->handle, "PRAGMA quick_check",
      [](void* into, int, char** values, char**) {
        auto& text = *static_cast<std::string*>(into);
        if (text.empty() && values[0]) text = values[0];
        return 0;
      },
      &verdict, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    if (verdict != "ok") {
      why = verdict;
      return Opened::Damaged;
    }

    if (has_table && !has_key_index(db->handle)) {
      rc = migrate(db->handle);
      if (rc != SQLITE_OK) return failed(rc);
    }

    std::string mode;
    rc = sqlite3_exec(
      db->handle, "PRAGMA journal_mode=WAL",
      [](void* into, int, char** values, char**) {
        if (values[0]) *static_cast<std::string*>(into) = values[0];
        return 0;
      },
      &mode, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    if (mode != "wal") log_info("settings store: the file stays in " + mode + " journal mode");
    for (const char* sql : SETUP_SQL) {
      rc = sqlite3_exec(db->handle, sql, nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return failed(rc);
    }

    rc = sqlite3_prepare_v3(db->handle, SAVE_SQL, -1, SQLITE_PREPARE_PERSISTENT, &db->save, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    out = std::move(db);
    return Opened::Ready;
  }

  // Reads the rows of a file that cannot be opened for writing (a read-only or full folder, where
  // SQLite cannot make the files it keeps beside a store), without writing anything. Read-only
  // first, which still sees the last run's write-ahead log; then as an unchanging file, which needs
  // nothing beside it.
  static bool read_only(const std::string& path, std::vector<Row>& rows, std::set<std::string, std::less<>>& skipped) {
    std::string uri = "file:";
    for (char c : path) {
      if (c == '%' || c == '?' || c == '#') {
        static const char* hex = "0123456789abcdef";
        uri += '%';
        uri += hex[static_cast<unsigned char>(c) >> 4];
        uri += hex[static_cast<unsigned char>(c) & 15];
      } else {
        uri += c;
      }
    }
    for (const char* how : {"?mode=ro", "?immutable=1"}) {
      Db db;
      if (sqlite3_open_v2((uri + how).c_str(), &db.handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        continue;
      sqlite3_busy_timeout(db.handle, OPEN_WAIT_MS);
      std::vector<Row> read;
      std::set<std::string, std::less<>> unread;
      std::string why;
      if (load_rows(db.handle, read, unread, why) != Opened::Ready) continue;
      rows = std::move(read);
      skipped = std::move(unread);
      return true;
    }
    return false;
  }

  // Whether the prefs table has the unique index on its keys that every write relies on. A table
  // made by hand in another client may lack it.
  static bool has_key_index(sqlite3* handle) {
    bool found = false;
    sqlite3_exec(
      handle,
      "SELECT 1 FROM pragma_index_list('prefs') AS l WHERE l.\"unique\" = 1 AND "
      "(SELECT group_concat(name) FROM pragma_index_info(l.name)) = 'key'",
      [](void* into, int, char**, char**) {
        *static_cast<bool*>(into) = true;
        return 0;
      },
      &found, nullptr);
    return found;
  }

  // Rebuilds the prefs table with its key index, every row kept; of rows sharing a key the last
  // written wins, as it did for the reader.
  static int migrate(sqlite3* handle) {
    const int rc = sqlite3_exec(
      handle,
      "BEGIN IMMEDIATE;"
      "CREATE TABLE prefs_migrated (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value);"
      "INSERT OR REPLACE INTO prefs_migrated (key, kind, value) "
      "  SELECT key, COALESCE(kind, ''), value FROM prefs WHERE key IS NOT NULL ORDER BY rowid;"
      "DROP TABLE prefs;"
      "ALTER TABLE prefs_migrated RENAME TO prefs;"
      "COMMIT;",
      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
      return rc;
    }
    log_info("settings store: the prefs table had no index on its keys; rebuilt it with every row");
    return SQLITE_OK;
  }

  // Makes a complete store file at `file` holding `rows`, in one file (no journal left beside it),
  // so that it can be renamed into place in one step.
  static bool write_fresh_file(const std::string& file, const std::vector<Row>& rows, std::string& why) {
    Db db;
    int rc = sqlite3_open_v2(file.c_str(), &db.handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
      rc = sqlite3_exec(db.handle,
                        "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
                        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)",
                        nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db.handle, SAVE_SQL, -1, &db.save, nullptr);
    if (rc != SQLITE_OK) {
      why = db.error();
      return false;
    }
    return db.store_all(rows, why);
  }

  bool store(std::string_view key, const Value& value, std::string& why) {
    // An empty view may carry a null pointer, which SQLite would store as NULL rather than "".
    sqlite3_bind_text(save, 1, key.data() ? key.data() : "", static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(save, 2, KIND_NAMES[value.index()], -1, SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
      sqlite3_bind_int(save, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      sqlite3_bind_double(save, 3, *f);
    } else {
      const std::string& s = std::get<std::string>(value);
      sqlite3_bind_text(save, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(save);
    if (rc != SQLITE_DONE) {
      why = error();
      last_rc = rc;
    }
    sqlite3_reset(save);
    sqlite3_clear_bindings(save);
    return rc == SQLITE_DONE;
  }

  bool store_all(const std::vector<Row>& rows, std::string& why) {
    if (int rc = sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
      why = error();
      last_rc = rc;
      return false;
    }
    for (const Row& row : rows) {
      if (!store(row.key, row.value, why)) {
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
      }
    }
    if (int rc = sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
      why = error();
      last_rc = rc;
      sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    return true;
  }
};

// Lands, off the main loop, the writes that the file refused while another program held it: with a
// connection of its own, all waiting values in one transaction, again and again until the file is
// free. What waits is the latest value of each key, so the file ends as the game left it.
struct SettingsStore::Retry {
  explicit Retry(std::string file) : path(std::move(file)), worker([this] { run(); }) {}
  ~Retry() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    wake.notify_all();
    worker.join();
  }

  void add(const std::string& key, const Value& value) {
    {
      std::lock_guard lock(mutex);
      waiting.insert_or_assign(key, value);
    }
    wake.notify_all();
  }
  bool busy() {
    std::lock_guard lock(mutex);
    return !waiting.empty();
  }

  void run() {
    Db db;
    std::string why;
    // Preparing reads the file's schema, which the other program may be holding too: the
    // connection is made ready in the rounds, like the writes.
    auto ready = [this, &db] {
      if (db.save) return true;
      if (!db.handle) {
        if (sqlite3_open_v2(path.c_str(), &db.handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
          sqlite3_close(db.handle);
          db.handle = nullptr;
          return false;
        }
        sqlite3_busy_timeout(db.handle, RETRY_WAIT_MS);
      }
      return sqlite3_prepare_v2(db.handle, SAVE_SQL, -1, &db.save, nullptr) == SQLITE_OK;
    };
    std::unique_lock lock(mutex);
    while (true) {
      wake.wait(lock, [this] { return stop || !waiting.empty(); });
      if (waiting.empty()) return;
      std::vector<Row> rows;
      for (const auto& [key, value] : waiting) rows.push_back({key, value});
      lock.unlock();
      const bool landed = ready() && db.store_all(rows, why);
      lock.lock();
      if (landed) {
        // Values written again meanwhile stay for the next round.
        for (const Row& row : rows)
          if (auto it = waiting.find(row.key); it != waiting.end() && it->second == row.value) waiting.erase(it);
        // What a last run left beside the file has landed with them.
        std::error_code ec;
        if (waiting.empty()) std::filesystem::remove(path + WAITING_SUFFIX, ec);
        continue;
      }
      if (stop) {
        if (db.handle) sqlite3_busy_timeout(db.handle, EXIT_WAIT_MS);
        lock.unlock();
        const bool late = ready() && db.store_all(rows, why);
        lock.lock();
        if (late) {
          std::error_code ec;
          std::filesystem::remove(path + WAITING_SUFFIX, ec);
        } else {
          keep_for_next_start(rows);
        }
        return;
      }
      wake.wait_for(lock, std::chrono::milliseconds(RETRY_PAUSE_MS), [this] { return stop; });
    }
  }

  // Writes `rows` (with whatever an earlier run left there, the newer value winning) into a store
  // file of their own beside the held one, built whole and renamed into place.
  void keep_for_next_start(const std::vector<Row>& rows) {
    const std::string beside = path + WAITING_SUFFIX, building = beside + ".part";
    std::vector<Row> all;
    std::set<std::string, std::less<>> unread;
    std::error_code ec;
    if (std::filesystem::is_regular_file(beside, ec)) Db::read_only(beside, all, unread);
    std::erase_if(all, [&rows](const Row& old) {
      return std::any_of(rows.begin(), rows.end(), [&old](const Row& r) { return r.key == old.key; });
    });
    all.insert(all.end(), rows.begin(), rows.end());
    std::string why;
    std::filesystem::remove(building, ec);
    if (Db::write_fresh_file(building, all, why) && (std::filesystem::rename(building, beside, ec), !ec)) {
      log_warning("settings store: " + std::to_string(rows.size()) + " values could not be written while the file was "
                  "held elsewhere; they wait in " + beside + " and are written at the next start");
      return;
    }
    std::filesystem::remove(building, ec);
    log_error("settings store: " + std::to_string(rows.size()) + " values could not be written while the file was held "
              "elsewhere, nor beside it (" + why + "); they were kept for this run only");
  }

  std::string path;
  std::mutex mutex;
  std::condition_variable wake;
  std::map<std::string, Value, std::less<>> waiting;
  bool stop = false;
  std::thread worker; // last: it starts at once and reads the members above
};

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

bool SettingsStore::hand_to_retry(const Db& db) {
  if (!db.held_elsewhere()) return false;
  if (!retry_) {
    log_warning("settings store: another program holds " + path_ +
                "; writes wait in memory and are retried in the background");
    retry_ = std::make_unique<Retry>(path_);
  }
  return true;
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& folder) {
  auto store = std::make_unique<SettingsStore>();
  if (folder.empty()) {
    log_warning("settings store: no data folder; nothing will be kept after this run");
    return store;
  }
  std::string path = folder;
  if (path.back() != '/') path += '/';
  path += FILE_NAME;

  std::error_code ec;
  if (const auto status = std::filesystem::status(path, ec);
      std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    // A pipe or a device under the store's name would hold the start up, or worse.
    log_error("settings store: " + path + " is not a file; nothing will be kept after this run");
    return store;
  }

  std::vector<Row> rows;
  std::set<std::string, std::less<>> skipped;
  // Whatever could be read is served, whether or not a file stands behind the store.
  auto serve = [&store, &skipped](std::vector<Row>& read) {
    for (Row& row : read) store->values_.insert_or_assign(std::move(row.key), std::move(row.value));
    store->unreadable_ = std::move(skipped);
    return std::move(store);
  };
  // A damaged file is salvaged by building the new store whole beside it and renaming it into
  // place, so a kill at any moment leaves the damaged file (salvaged again next time) or the new
  // one with every readable row. A kill between moving the damaged file aside and renaming the new
  // one in leaves only the new one beside the old name: finish that rename first.
  const std::string salvage = path + ".salvage";
  if (std::filesystem::exists(salvage, ec)) {
    if (!std::filesystem::exists(path, ec)) {
      std::filesystem::rename(salvage, path, ec);
      if (!ec) log_info("settings store: finished putting the values salvaged from a damaged file in place");
    } else {
      std::filesystem::remove(salvage, ec); // half built when the game was stopped
    }
  }
  std::string why;
  std::unique_ptr<Db> db;
  Opened opened = Db::connect(path, db, rows, skipped, why);
  // Only a held file is waited for: SQLite's own busy wait would also hold up the start of a
  // damaged file, whose reading can report the file busy.
  for (auto waited = std::chrono::milliseconds(0); opened == Opened::Held && waited.count() < OPEN_WAIT_MS;
       waited += std::chrono::milliseconds(RETRY_PAUSE_MS / 4)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(RETRY_PAUSE_MS / 4));
    rows.clear();
    skipped.clear();
    opened = Db::connect(path, db, rows, skipped, why);
  }
  if (opened == Opened::Damaged) {
    db.reset();
    std::string built_why;
    std::filesystem::remove(salvage, ec);
    const bool built = Db::write_fresh_file(salvage, rows, built_why);
    if (!built) std::filesystem::remove(salvage, ec);
    const std::string aside = move_aside(path);
    if (aside.empty()) {
      std::filesystem::remove(salvage, ec);
      log_error("settings store: the file " + path + " is damaged (" + why +
                ") and cannot be moved aside; nothing will be kept after this run");
      return serve(rows);
    }
    if (built) std::filesystem::rename(salvage, path, ec);
    log_error("settings store: the file was damaged and has been moved aside to " + aside + " (" + why +
              "); starting with a fresh store");
    if (!built && !rows.empty())
      log_error("settings store: could not copy the values kept from the damaged file (" + built_why +
                "); they are served for this run only");
    else if (!rows.empty())
      log_info("settings store: kept " + std::to_string(rows.size()) + " values from the damaged file");
    std::vector<Row> again;
    std::set<std::string, std::less<>> none;
    opened = Db::connect(path, db, again, none, why);
  }
  // Values a held file kept waiting at the last exit are newer than the file's own.
  const std::string waiting = path + WAITING_SUFFIX;
  std::vector<Row> later;
  std::set<std::string, std::less<>> none;
  const bool any_waiting = std::filesystem::is_regular_file(waiting, ec) && Db::read_only(waiting, later, none);
  if (opened == Opened::Unavailable && std::filesystem::is_regular_file(path, ec) && Db::read_only(path, rows, skipped)) {
    log_error("settings store: cannot write to " + path + " (" + why +
              "); the stored values are read, but nothing will be kept after this run");
    rows.insert(rows.end(), later.begin(), later.end()); // and stay beside it for a later start
    return serve(rows);
  }
  if (opened != Opened::Ready) {
    log_error("settings store: cannot use " + path + " (" + why + "); nothing will be kept after this run");
    rows.insert(rows.end(), later.begin(), later.end());
    return serve(rows);
  }
  store->path_ = path;
  store->db_ = std::move(db);
  if (any_waiting) {
    if (store->db_->store_all(later, why)) {
      std::filesystem::remove(waiting, ec);
      log_info("settings store: wrote the " + std::to_string(later.size()) +
               " values that waited beside the file since the last run");
    } else if (store->hand_to_retry(*store->db_)) {
      for (const Row& row : later) store->retry_->add(row.key, row.value); // the retry removes the file once they land
    } else {
      log_error("settings store: could not write the values that waited beside the file (" + why +
                "); they are served for this run, and tried again at the next start");
    }
    rows.insert(rows.end(), later.begin(), later.end());
  }
  return serve(rows);
}


const SettingsStore::Value* SettingsStore::find(std::string_view key, std::size_t kind) const {
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  if (it->second.index() != kind) {
    if (!warned_.contains(key)) {
      warned_.emplace(key);
      log_warning("settings store: \"" + std::string(key) + "\" holds " + KIND_WORDS[it->second.index()] +
                  ", not " + KIND_WORDS[kind] + "; the reader's fallback is used");
    }
    return nullptr;
  }
  return &it->second;
}

int SettingsStore::get_int(std::string_view key, int fallback) const {
  const Value* v = find(key, 0);
  return v ? std::get<int>(*v) : fallback;
}

float SettingsStore::get_float(std::string_view key, float fallback) const {
  const Value* v = find(key, 1);
  return v ? std::get<float>(*v) : fallback;
}

std::string SettingsStore::get_string(std::string_view key, std::string_view fallback) const {
  const Value* v = find(key, 2);
  return v ? std::get<std::string>(*v) : std::string(fallback);
}

bool SettingsStore::has_key(std::string_view key) const {
  return values_.find(key) != values_.end() || unreadable_.find(key) != unreadable_.end();
}

void SettingsStore::set_int(std::string_view key, int value) { write(key, value); }

void SettingsStore::set_float(std::string_view key, float value) {
  // SQLite would store NaN as NULL, and no reader can do anything sensible with it.
  if (std::isnan(value)) {
    log_error("settings store: refused a value that is not a number for \"" + std::string(key) + "\"");
    return;
  }
  write(key, value);
}

void SettingsStore::set_string(std::string_view key, std::string_view value) { write(key, std::string(value)); }

bool SettingsStore::remember(std::string_view key, Value value) {
  // The player changed a setting whose row could not be read: the new value replaces that row.
  if (auto skipped = unreadable_.find(key); skipped != unreadable_.end()) {
    log_warning("settings store: \"" + std::string(key) + "\" is written over a row of it that could not be read");
    unreadable_.erase(skipped);
  }
  auto it = values_.find(key);
  if (it != values_.end()) {
    // Sliders write on every change; an unchanged value need not cost an fsync.
    if (it->second == value && !unsaved_.contains(key)) return false;
    if (it->second.index() != value.index())
      log_warning("settings store: \"" + std::string(key) + "\" changes from " + KIND_WORDS[it->second.index()] +
                  " to " + KIND_WORDS[value.index()]);
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  return true;
}

void SettingsStore::write(std::string_view key, Value value) {
  if (!remember(key, std::move(value)) || !db_) return;
  const auto& [stored_key, stored] = *values_.find(key);
  // Behind writes already waiting, a write waits too, so they land in order.
  if (retry_ && retry_->busy()) {
    retry_->add(stored_key, stored);
    return;
  }
  std::string why;
  if (db_->store(key, stored, why)) {
    unsaved_.erase(std::string(key));
    committed();
  } else if (hand_to_retry(*db_)) {
    retry_->add(stored_key, stored);
  } else {
    unsaved_.emplace(key);
    log_error("settings store: could not write \"" + std::string(key) + "\" (" + why +
              "); the value is kept for this run only");
  }
}

void SettingsStore::write_batch(const SettingsBatch& batch) {
  std::vector<Row> rows;
  for (const auto& [key, value] : batch.writes_) {
    if (const float* f = std::get_if<float>(&value); f && std::isnan(*f)) {
      log_error("settings store: refused a value that is not a number for \"" + key + "\"");
      continue;
    }
    if (!remember(key, value)) continue;
    // A key written twice in the batch keeps its last value, as two single writes would.
    std::erase_if(rows, [&name = key](const Row& r) { return r.key == name; });
    rows.push_back({key, value});
  }
  if (rows.empty() || !db_) return;
  std::string why;
  // Waiting rows all land in one transaction, so a batch that waits still lands whole.
  if (!(retry_ && retry_->busy()) && db_->store_all(rows, why)) {
    for (const Row& row : rows) unsaved_.erase(row.key);
    committed();
    return;
  }
  if ((retry_ && retry_->busy()) || hand_to_retry(*db_)) {
    for (const Row& row : rows) retry_->add(row.key, row.value);
    return;
  }
  std::string keys;
  for (const Row& row : rows) {
    unsaved_.insert(row.key);
    keys += (keys.empty() ? "\"" : ", \"") + row.key + "\"";
  }
  log_error("settings store: could not write " + keys + " together (" + why +
            "); the values are kept for this run only");
}

void SettingsBatch::set_int(std::string_view key, int value) { writes_.emplace_back(std::string(key), value); }
void SettingsBatch::set_float(std::string_view key, float value) { writes_.emplace_back(std::string(key), value); }
void SettingsBatch::set_string(std::string_view key, std::string_view value) {
  writes_.emplace_back(std::string(key), std::string(value));
}

namespace {

std::unique_ptr<SettingsStore>& installed() {
  static std::unique_ptr<SettingsStore> store;
  return store;
}

SettingsStore& built_in() {
  static SettingsStore store;
  return store;
}

} // namespace

SettingsStore& settings() {
  std::unique_ptr<SettingsStore>& store = installed();
  return store ? *store : built_in();
}

std::unique_ptr<SettingsStore> install_settings(std::unique_ptr<SettingsStore> store) {
  return std::exchange(installed(), std::move(store));
}

} // namespace engine
