#pragma once
// The settings store: one flat map from string keys to integers, floats or strings that outlives a
// run of the game. Every write goes to disk before the call returns (or, while another program holds
// the file, as soon as it lets go); reads never touch the disk.
//
// On disk it is one SQLite file, "prefs.sqlite3" in the data folder, with one table that any SQLite
// client can read:
//
//   prefs(key TEXT PRIMARY KEY, kind TEXT, value)    kind is "int", "float" or "string"
//
// A key holds one kind at a time: writing a key with another kind replaces its value and kind, and
// reading it as another kind gives the caller's fallback (with a warning, once per key).
//
// Game code reaches the store the game opened at start-up through `engine::settings()`:
//
//   engine::install_settings(engine::SettingsStore::open(data_folder));   // once, at start-up
//   int volume = engine::settings().get_int("volume");
//
// Everything runs on the main loop, which never waits for the file: while another program holds it,
// writes wait in memory and a thread of the store's own lands them once the file is free.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class SettingsStore;

/// Several writes that must reach the disk together: either all of them survive the process
/// being killed, or none does. Fill it, then hand it to `SettingsStore::write_batch`.
///
///   engine::SettingsBatch batch;
///   batch.set_int("balance", balance);
///   batch.set_int("chapters_open", chapter + 1);
///   engine::settings().write_batch(batch);
class SettingsBatch {
public:
  void set_int(std::string_view key, int value);
  void set_float(std::string_view key, float value);
  void set_string(std::string_view key, std::string_view value);
  bool empty() const { return writes_.empty(); }

private:
  friend class SettingsStore;
  std::vector<std::pair<std::string, std::variant<int, float, std::string>>> writes_; // in order; a later write of a key wins
};

class SettingsStore {
public:
  /// A store kept in memory only: it starts empty and nothing written to it survives it.
  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// Opens `folder` + "/prefs.sqlite3", making it when missing, and loads every row into memory.
  /// Never fails: a file that is not a readable store is moved aside (its name gains a
  /// ".corrupt-" timestamp), the values still readable from it are kept, and a fresh file takes its
  /// place; a file that can be read but not written (a read-only or full folder) is read into a
  /// store in memory only; a folder that cannot be used (or an empty `folder`, or something other
  /// than a file under the store's name) gives an empty store in memory only. Each of these is
  /// logged. Another program holding the file is waited for up to two seconds. The folder must
  /// exist. Rows with a value that does not parse are skipped (and logged) but left in the file;
  /// rows of a kind this version does not know are read by the value SQLite holds (logged). Values
  /// that a held file kept from being written at the last exit ("prefs.sqlite3.waiting") are
  /// written into it now.
  static std::unique_ptr<SettingsStore> open(const std::string& folder);

  /// The value under `key`, or `fallback` when the key is missing or holds another kind.
  int get_int(std::string_view key, int fallback = 0) const;
  float get_float(std::string_view key, float fallback = 0.0f) const;
  std::string get_string(std::string_view key, std::string_view fallback = {}) const;

  /// Stores `value` under `key`, replacing whatever the key held. On return the value is on disk
  /// (it survives the process being killed at once), unless another program holds the file: then
  /// it waits in memory and lands as soon as the file is free (logged once), never holding the
  /// caller up; what still waits when the store closes gets a last second, then goes to a file
  /// beside the store for the next start. A value equal to the stored one costs no disk
  /// write. When the disk write fails the value is still served for this run, and the failure is
  /// logged. A float that is not a number is refused (logged); the old value stays.
  void set_int(std::string_view key, int value);
  void set_float(std::string_view key, float value);
  void set_string(std::string_view key, std::string_view value);

  /// Stores every write of `batch` in one transaction: on return all of them are on disk, or, when
  /// the disk refuses, none is (logged; the values are still served for this run, as with the
  /// single setters). Reads see the new values at once. Floats that are not numbers are refused
  /// before anything is written (logged), the rest of the batch goes on.
  void write_batch(const SettingsBatch& batch);

  /// Whether `key` holds a value of any kind, a row the store could not read included: such a row
  /// stays in the file, untouched by code that writes defaults, until the key is written.
  bool has_key(std::string_view key) const;

  /// The file behind the store; empty for a store in memory only.
  const std::string& file_path() const { return path_; }

private:
  using Value = std::variant<int, float, std::string>;
  struct Db;
  struct Retry;

  void write(std::string_view key, Value value);
  /// Puts `value` in memory; false when it equals what is there and is already on disk.
  bool remember(std::string_view key, Value value);
  const Value* find(std::string_view key, std::size_t kind) const;

  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> unsaved_;        // keys whose last disk write failed
  std::set<std::string, std::less<>> unreadable_;     // keys of rows in the file that could not be read
  mutable std::set<std::string, std::less<>> warned_; // keys already warned about a kind mismatch
  std::string path_;
  std::unique_ptr<Db> db_;
  std::unique_ptr<Retry> retry_; // made the first time another program holds the file

  /// True, with the retry thread running, when `db`'s last write failed only because another
  /// program holds the file.
  bool hand_to_retry(const Db& db);
};

/// The store the game reads and writes. Until one is installed it is a process-wide store in
/// memory only, so tests and tools work without a data folder.
SettingsStore& settings();

/// Makes `store` the current one and hands back the one it replaces (null when that was the
/// built-in store in memory). Null goes back to the built-in store. References obtained from
/// `settings()` before the call must not be used after it.
std::unique_ptr<SettingsStore> install_settings(std::unique_ptr<SettingsStore> store);

} // namespace engine
