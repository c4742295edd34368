// Sections: the fixture's helpers (an outside SQLite client, a child killed mid-write); reading and
// kinds; damaged and unusable files; being killed; batches; salvage; the table's schema; files
// another program holds; files that cannot be written.
#include "engine/storage/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/log.h"

namespace {

using engine::LogCapture;
using engine::SettingsStore;
namespace fs = std::filesystem;

// A folder of the test's own, removed afterwards.
class TempFolder {
public:
  // mkdtemp replaces the trailing X's inside the string it is given, so the pattern has to be a
  // writable string of its own. If no folder can be made, path_ stays empty, and the destructor
  // takes that as nothing to remove.
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "gunsight-storage-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    // The error_code overload reports a failed removal instead of throwing, because an exception
    // leaving a destructor would end the whole test run.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  // This has to be the name the store gives its file inside a folder: tests prepare a file here
  // before SettingsStore::open and compare file_path() with it afterwards.
  std::string file() const { return path_ + "/prefs.sqlite3"; }

private:
  std::string path_;
};

// The file as any SQLite client sees it, opened behind the store's back.
class RawFile {
public:
  // sqlite3_open may create the database, so a test can build a fixture in an empty folder just by
  // running SQL. No busy timeout is set here: a statement that meets another connection's lock
  // fails at once and shows up as a test failure.
  explicit RawFile(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~RawFile() { sqlite3_close(db_); }
  // A failing statement is recorded as a test failure, but the test goes on. SQLite allocates the
  // message, which is why it goes back through sqlite3_free.
  void exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (error ? error : "?");
      sqlite3_free(error);
    }
  }
  // The rows of a one-column or many-column query, each row's columns joined by '|'.
  std::vector<std::string> rows(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
      return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (c) row += '|';
        // SQLite converts numbers to text here, so the integer 25 and the text '25' look the same
        // in a row. A test that cares about the storage class has to select typeof(value) as well.
        // SQL NULL gives a null pointer, which is written out as the word NULL.
        const unsigned char* text = sqlite3_column_text(st, c);
        row += text ? reinterpret_cast<const char*>(text) : "NULL";
      }
      out.push_back(row);
    }
    // The statement must be finalized before the destructor runs, since sqlite3_close refuses to
    // close a connection that still has open statements.
    sqlite3_finalize(st);
    return out;
  }

private:
  sqlite3* db_ = nullptr;
};

// Returns the bytes unchanged, or an empty string when the file cannot be opened. To see
// everything a store wrote, call it after that store is destroyed: in write-ahead mode recent
// writes may still be in the -wal file beside the main one.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// rfind with start position 0 can match only at the very beginning, which makes it a prefix test.
// The prefix is compared with the bare file name, while the result holds full paths in no
// particular order.
std::vector<std::string> files_starting_with(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) found.push_back(entry.path().string());
  }
  return found;
}

// Runs `write_one(store, i)` for i = first, first + 1, ... in a child process on the store in
// `folder`, which reports each finished write, and kills it with SIGKILL once `reports` writes are
// reported. Returns the last write the child finished, or -1 (with a failure) when it did not run
// or stopped by itself.
int write_until_killed(const std::string& folder, int first, int reports,
                       const std::function<void(SettingsStore&, int)>& write_one) {
  // The child sends the number of each finished write through this pipe. A single int is far below
  // the size up to which pipe writes are atomic, so the parent never reads half a number.
  int report[2];
  if (pipe(report) != 0) {
    ADD_FAILURE() << "no pipe";
    return -1;
  }
  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "no child";
    return -1;
  }
  // The child opens its own store after the fork, because an SQLite connection must not be carried
  // across one. It leaves through _exit or by the signal, never by returning: a return would go on
  // with the parent's test in a second process and run the destructor of its TempFolder.
  if (child == 0) {
    close(report[0]);
    engine::set_log_quiet(true);
    auto store = SettingsStore::open(folder);
    // An empty file_path means the store lives in memory only, so a kill would prove nothing. The
    // parent sees the normal exit and reports it with the status.
    if (store->file_path().empty()) _exit(3);
    for (int i = first;; ++i) {
      write_one(*store, i);
      // The report follows the write, so a number in the pipe stands for a write whose call has
      // returned. The reverse does not hold: a kill between the two lines leaves a finished write
      // that was not reported, which is why callers compare the file with the result by "at
      // least".
      if (write(report[1], &i, sizeof i) != sizeof i) _exit(4);
    }
  }
  // The parent must give up its own copy of the write end. Otherwise the pipe would never reach
  // its end after the child's death, and the loop that collects late reports would block forever.
  close(report[1]);
  int done = -1;
  int reported = 0;
  while (reported < reports && read(report[0], &done, sizeof done) == sizeof done) ++reported;
  // If the child has already exited by itself, the read loop above has ended early and this signal
  // changes nothing: the process is not yet waited for, so its id is still its own. The status
  // then shows a normal exit, and WIFSIGNALED tells the two cases apart.
  kill(child, SIGKILL);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFSIGNALED(status)) {
    ADD_FAILURE() << "the child stopped by itself, status " << status;
    close(report[0]);
    return -1;
  }
  // Writes the child finished between our last read and the kill count as well.
  int late = 0;
  while (read(report[0], &late, sizeof late) == sizeof late) done = late;
  close(report[0]);
  return done;
}

TEST(SettingsStore, ReadsAMissingKeyAsZeroOrTheCallersFallback) {
  TempFolder folder;
  SettingsStore memory;
  auto file = SettingsStore::open(folder.path());
  ASSERT_FALSE(file->file_path().empty());
  // A default-constructed store has no file, and it has to answer exactly like one opened on an
  // empty folder, since the game may run on either.
  for (SettingsStore* store : {&memory, file.get()}) {
    EXPECT_FALSE(store->has_key("weapon_7_damage"));
    EXPECT_EQ(store->get_int("weapon_7_damage"), 0);
    EXPECT_EQ(store->get_int("weapon_7_damage", 1), 1);
    EXPECT_EQ(store->get_float("sen_value"), 0.0f);
    EXPECT_EQ(store->get_float("sen_value", 0.5f), 0.5f);
    EXPECT_EQ(store->get_string("Sound"), "");
    EXPECT_EQ(store->get_string("Sound", "yes"), "yes");
    // Reading does not make the key exist.
    EXPECT_FALSE(store->has_key("weapon_7_damage"));
  }
}

using Stored = std::variant<int, float, std::string>;

void put(SettingsStore& store, const std::string& key, const Stored& value) {
  if (auto* i = std::get_if<int>(&value)) store.set_int(key, *i);
  else if (auto* f = std::get_if<float>(&value)) store.set_float(key, *f);
  else store.set_string(key, std::get<std::string>(value));
}

// Each getter is given a fallback that differs from the expected value, so a lost value or one of
// another kind cannot pass by luck. Flipping the lowest bit always gives a different int and
// cannot overflow: 999999 becomes 999998, and the largest int becomes 2147483646, where adding 1
// would overflow.
void expect_holds(const SettingsStore& store, const std::string& key, const Stored& value) {
  SCOPED_TRACE(key);
  ASSERT_TRUE(store.has_key(key));
  if (auto* i = std::get_if<int>(&value)) EXPECT_EQ(store.get_int(key, *i ^ 1), *i);
  else if (auto* f = std::get_if<float>(&value)) EXPECT_EQ(store.get_float(key, -7.0f), *f);
  else EXPECT_EQ(store.get_string(key, "fallback"), std::get<std::string>(value));
}

TEST(SettingsStore, KeepsEachKindThroughACloseAndReopen) {
  // The values sit at the edges of each kind: both int limits, the smallest denormal, infinity,
  // and text with quotes or a zero byte. Floats are compared exactly, which works because SQLite
  // keeps reals as doubles and a double holds any float without loss, 1/3 included. The text with
  // the zero byte passes its length 3, as the plain constructor would stop after "a".
  const std::vector<std::pair<std::string, Stored>> cases = {
    {"total_coins", 999999},
    {"consent", -1},
    {"tut", 0},
    {"largest", std::numeric_limits<int>::max()},
    {"smallest", std::numeric_limits<int>::min()},
    {"sen_value", 0.5f},
    {"fake_loading_time_factor", 6.0f},
    {"a_third", 1.0f / 3.0f},
    {"tiny", std::numeric_limits<float>::denorm_min()},
    {"negative", -1234.5f},
    {"endless", std::numeric_limits<float>::infinity()},
    {"which_country", std::string("Pakistan")},
    {"empty_text", std::string()},
    {"arabic", std::string("\xd8\xa7\xd9\x84\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a\xd8\xa9")},
    {"quotes", std::string("it's \"x\"'); DROP TABLE prefs; --")},
    {"with_nul", std::string("a\0b", 3)},
    {"", std::string("a key may be empty")},
    {"key with 'quote' and ; semicolon", 42},
  };
  TempFolder folder;
  {
    auto store = SettingsStore::open(folder.path());
    for (const auto& [key, value] : cases) put(*store, key, value);
    // Checked before the close as well as after the reopen, so a failure shows whether the value
    // was already wrong in the running store or was lost on its way through the file.
    for (const auto& [key, value] : cases) expect_holds(*store, key, value);
  }
  auto reopened = SettingsStore::open(folder.path());
  for (const auto& [key, value] : cases) expect_holds(*reopened, key, value);
  EXPECT_FALSE(reopened->has_key("never_written"));
}

TEST(SettingsStore, WritesOneRowPerKeyThatAnySqliteClientCanRead) {
  TempFolder folder;
  {
    auto store = SettingsStore::open(folder.path());
    store->set_int("total_coins", 10);
    store->set_int("total_coins", 25);
    store->set_float("music_value", 0.25f);
    store->set_string("which_country", "Chile");
  }
  RawFile raw(folder.file());
  // Write-ahead mode is recorded in the database file itself, so a client that sets nothing still
  // sees it after the store has closed.
  EXPECT_EQ(raw.rows("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
  // The second write of total_coins must replace the first, leaving one row with 25. typeof shows
  // that each kind has its own storage class, which the text form of the rows would hide. 0.25 is
  // exact in binary, so it prints without rounding digits.
  EXPECT_EQ(raw.rows("SELECT key, kind, typeof(value), value FROM prefs ORDER BY key"),
            (std::vector<std::string>{"music_value|float|real|0.25", "total_coins|int|integer|25",
                                      "which_country|string|text|Chile"}));
}

TEST(SettingsStore, AKeyHoldsOnlyTheKindOfItsLastWrite) {
  TempFolder folder;
  LogCapture log;
  {
    auto store = SettingsStore::open(folder.path());
    store->set_int("sen_value", 1);
    store->set_float("sen_value", 0.75f);
    EXPECT_EQ(store->get_float("sen_value"), 0.75f);
    // A getter of another kind does not convert: the stored 0.75 is not cut to 0, the caller gets
    // its fallback 5. The earlier int 1 is gone too, since the float took over the key's single
    // row.
    EXPECT_EQ(store->get_int("sen_value", 5), 5);
    EXPECT_EQ(store->get_string("sen_value", "none"), "none");
    EXPECT_TRUE(log.contains("\"sen_value\" changes from an int to a float"));
    EXPECT_TRUE(log.contains("\"sen_value\" holds a float, not an int"));
  }
  auto reopened = SettingsStore::open(folder.path());
  EXPECT_EQ(reopened->get_float("sen_value"), 0.75f);
  EXPECT_EQ(reopened->get_int("sen_value", 5), 5);
  RawFile raw(folder.file());
  EXPECT_EQ(raw.rows("SELECT kind FROM prefs WHERE key = 'sen_value'"), std::vector<std::string>{"float"});
}

TEST(SettingsStore, RefusesAFloatThatIsNotANumberAndKeepsTheOldValue) {
  TempFolder folder;
  LogCapture log;
  {
    auto store = SettingsStore::open(folder.path());
    store->set_float("sound_value", 0.5f);
    // One refusal meets an existing value and one a new key: the first must leave 0.5 in place,
    // the second must not create the key. SQLite would store such a float as NULL, which could not
    // be read back as a float.
    store->set_float("sound_value", std::nanf(""));
    store->set_float("music_value", std::nanf(""));
    EXPECT_EQ(store->get_float("sound_value"), 0.5f);
    EXPECT_FALSE(store->has_key("music_value"));
    EXPECT_EQ(log.count("refused a value that is not a number"), 2);
  }
  EXPECT_EQ(SettingsStore::open(folder.path())->get_float("sound_value"), 0.5f);
}

TEST(SettingsStore, MovesACorruptFileAsideAndGoesOnWithAFreshStore) {
  struct Fixture {
    const char* name;
    void (*make)(const std::string& file);
  };
  const std::vector<Fixture> fixtures = {
    {"garbage bytes",
     [](const std::string& file) {
       std::string garbage;
       // The bytes follow a fixed formula, so each run sees the same file. The first is 13, while
       // an SQLite database starts with the letter S, so the header alone already rules the file
       // out.
       for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) % 251);
       write_bytes(file, garbage);
     }},
    {"a prefs table of another layout",
     [](const std::string& file) {
       RawFile raw(file);
       raw.exec("CREATE TABLE prefs (name TEXT, number INTEGER)");
       raw.exec("INSERT INTO prefs VALUES ('total_coins', 10)");
     }},
  };
  for (const Fixture& fixture : fixtures) {
    SCOPED_TRACE(fixture.name);
    TempFolder folder;
    fixture.make(folder.file());
    const std::string before = read_bytes(folder.file());

    LogCapture log;
    auto store = SettingsStore::open(folder.path());
    // The store goes on under the usual name: the damaged file is the one that moves, and a fresh
    // one takes its place. The player's later writes are therefore kept, as the reopen below
    // shows.
    ASSERT_EQ(store->file_path(), folder.file());
    const auto aside = files_starting_with(folder.path(), "prefs.sqlite3.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing thousands of raw bytes. The
    // second fixture is a sound database with the wrong columns, and it has to come through just
    // as untouched as the garbage.
    EXPECT_TRUE(read_bytes(aside[0]) == before) << "the damaged file is kept as it was";
    EXPECT_TRUE(log.contains("the file was damaged and has been moved aside to " + aside[0]));
    EXPECT_FALSE(store->has_key("total_coins"));

    store->set_int("total_coins", 10);
    store.reset();
    EXPECT_EQ(SettingsStore::open(folder.path())->get_int("total_coins"), 10);
    RawFile raw(folder.file());
    EXPECT_EQ(raw.rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  }
}

TEST(SettingsStore, KeepsTheReadableValuesOfADamagedFile) {
  TempFolder folder;
  const std::string padding(300, 'x');
  {
    auto store = SettingsStore::open(folder.path());
    // 400 values of 300 bytes make about 120 KB, spread over many pages, so spoiling 4096 bytes
    // hits only a small part of the rows. The keys run from key_1000 to key_1399 at one width, so
    // their text order is also their number order.
    for (int i = 0; i < 400; ++i) store->set_string("key_" + std::to_string(1000 + i), padding);
  }
  // Spoil the last page of the file: the table's first rows stay readable, the check fails.
  std::string bytes = read_bytes(folder.file());
  // The size check guards the subtraction below and keeps the spoiled block clear of the start of
  // the file, where the header and the table's definition are. Damage there could make every row
  // unreadable.
  ASSERT_GT(bytes.size(), 8192u);
  for (std::size_t i = bytes.size() - 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
  write_bytes(folder.file(), bytes);

  LogCapture log;
  // How many rows survive depends on how they lie in the file, so the test does not fix a number.
  // It demands the first key and then, after a reopen, everything this store served: a salvaged
  // value has to be in the new file and not just in memory.
  std::set<std::string> kept;
  {
    auto store = SettingsStore::open(folder.path());
    EXPECT_TRUE(log.contains("the file was damaged and has been moved aside to "));
    const auto aside = files_starting_with(folder.path(), "prefs.sqlite3.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(read_bytes(aside[0]) == bytes) << "the damaged file is kept as it was";
    for (int i = 0; i < 400; ++i) {
      const std::string key = "key_" + std::to_string(1000 + i);
      if (store->has_key(key)) {
        EXPECT_EQ(store->get_string(key), padding);
        kept.insert(key);
      }
    }
    EXPECT_TRUE(kept.contains("key_1000"));
  }
  auto reopened = SettingsStore::open(folder.path());
  for (const std::string& key : kept) EXPECT_EQ(reopened->get_string(key), padding) << key;
}

TEST(SettingsStore, SkipsRowsOfAnUnknownKindOrAnUnparsableValue) {
  // `kept` says whether the store can serve the row. A row with false gives the caller's fallback
  // and is logged exactly once as skipped, yet its key still counts as present.
  struct Case {
    const char* key;
    const char* kind;
    const char* value_sql;
    bool kept;
  };
  // Text that parses in full is accepted for a number, and an integer is accepted for a float.
  // Values that would be changed by reading them are not: 1.5 is no int, 1099511627776 (2 to the
  // power 40) is beyond the int range, and 1e300 is far above the largest float, about 3.4e38.
  const std::vector<Case> cases = {
    {"good_int", "int", "7", true},
    {"int_as_text", "int", "'12'", true},
    {"float_from_integer", "float", "6", true},
    {"float_as_text", "float", "'0.25'", true},
    {"good_string", "string", "'yes'", true},
    {"unknown_kind", "bool", "1", true}, // read by its value, as an int
    {"unknown_kind_blob", "bool", "x'01'", false},
    {"int_not_a_number", "int", "'abc'", false},
    {"int_with_fraction", "int", "1.5", false},
    {"int_too_large", "int", "1099511627776", false},
    {"float_words", "float", "'half'", false},
    {"float_too_large", "float", "1e300", false},
    {"string_null", "string", "NULL", false},
    {"int_blob", "int", "x'0102'", false},
  };
  TempFolder folder;
  {
    RawFile raw(folder.file());
    // The value column has no declared type, so SQLite stores each literal as it is written: '12'
    // stays text and 6 stays an integer. With a type there, SQLite could convert them before the
    // store ever saw them.
    raw.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT, value)");
    for (const Case& c : cases)
      raw.exec(std::string("INSERT INTO prefs VALUES ('") + c.key + "', '" + c.kind + "', " + c.value_sql + ")");
  }
  LogCapture log;
  auto store = SettingsStore::open(folder.path());
  EXPECT_EQ(store->file_path(), folder.file()) << "bad rows do not make the file damaged";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A skipped row is still the key's row in the file: nothing may write a default over it.
    EXPECT_TRUE(store->has_key(c.key));
    if (!c.kept) {
      EXPECT_EQ(store->get_string(c.key, "fallback"), "fallback");
    }
    // The closing quote belongs to the search text. Without it, the kept key unknown_kind would
    // also match the message about unknown_kind_blob and be counted as skipped.
    EXPECT_EQ(log.count(std::string("skipped the row of \"") + c.key + "\""), c.kept ? 0 : 1);
  }
  EXPECT_TRUE(log.contains("unknown kind \"bool\""));
  EXPECT_EQ(store->get_int("good_int"), 7);
  EXPECT_EQ(store->get_int("int_as_text"), 12);
  EXPECT_EQ(store->get_float("float_from_integer"), 6.0f);
  EXPECT_EQ(store->get_float("float_as_text"), 0.25f);
  EXPECT_EQ(store->get_string("good_string"), "yes");
  EXPECT_EQ(store->get_int("unknown_kind"), 1);

  // Skipped rows stay in the file for whoever can read them; writing the key replaces them.
  store->set_int("int_not_a_number", 3);
  store.reset();
  RawFile raw(folder.file());
  // All 14 rows are still there: the skipped ones were not deleted, and the write to
  // int_not_a_number replaced its row instead of adding a second.
  EXPECT_EQ(raw.rows("SELECT count(*) FROM prefs"), std::vector<std::string>{std::to_string(cases.size())});
  EXPECT_EQ(raw.rows("SELECT value FROM prefs WHERE key = 'int_not_a_number'"), std::vector<std::string>{"3"});
}

TEST(SettingsStore, GoesOnInMemoryWhenTheFolderCannotBeUsed) {
  TempFolder folder;
  for (const std::string& where : {folder.path() + "/missing/deeper", std::string()}) {
    SCOPED_TRACE(where);
    LogCapture log;
    auto store = SettingsStore::open(where);
    EXPECT_TRUE(store->file_path().empty());
    EXPECT_TRUE(log.contains("nothing will be kept after this run"));
    store->set_int("total_coins", 10);
    EXPECT_EQ(store->get_int("total_coins"), 10);
  }
  // Opening must not create the folders of a path that does not exist; it reports the loss and
  // serves from memory.
  EXPECT_FALSE(fs::exists(folder.path() + "/missing"));
}

TEST(SettingsStore, LeavesAFileThatAnotherProgramHoldsAloneAndGoesOnInMemory) {
  TempFolder folder;
  RawFile other(folder.file());
  other.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)");
  other.exec("INSERT INTO prefs VALUES ('total_coins', 'int', 120)");
  // The file is in SQLite's default rollback mode, where an exclusive transaction shuts out
  // readers too, so the store cannot even load. The lock lasts through the whole open, longer than
  // the store is willing to wait. A busy file is not a damaged one, so it must not be moved aside.
  other.exec("BEGIN EXCLUSIVE");

  LogCapture log;
  auto store = SettingsStore::open(folder.path());
  EXPECT_TRUE(store->file_path().empty());
  EXPECT_TRUE(log.contains("cannot use " + folder.file()));
  EXPECT_FALSE(log.contains("moved aside"));
  EXPECT_TRUE(files_starting_with(folder.path(), "prefs.sqlite3.corrupt-").empty());
  store->set_int("total_coins", 5);

  other.exec("COMMIT");
  // 120 and not 5: the value set while the file was held belongs to a store that fell back to
  // memory, and it must not reach the file after the lock is gone.
  EXPECT_EQ(SettingsStore::open(folder.path())->get_int("total_coins"), 120) << "the player's file is unharmed";
}

TEST(SettingsStore, KeepsEveryReportedWriteWhenKilled) {
  TempFolder folder;
  // Each round makes two separate writes and is reported after both. The key's number decides its
  // kind, so the check below can work out the expected value from i alone: write_4 is a float,
  // since 4 % 3 is 1, and holds 2.0.
  const int done = write_until_killed(folder.path(), 0, 150, [](SettingsStore& store, int i) {
    const std::string key = "write_" + std::to_string(i);
    switch (i % 3) {
    case 0: store.set_int(key, i); break;
    case 1: store.set_float(key, i * 0.5f); break;
    default: store.set_string(key, std::to_string(i)); break;
    }
    store.set_int("last_write", i);
  });
  // The rounds count from 0, so 150 reports mean that at least round 149 is finished.
  ASSERT_GE(done, 149);

  {
    RawFile raw(folder.file());
    EXPECT_EQ(raw.rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  }
  auto store = SettingsStore::open(folder.path());
  // The child may have stored the next last_write and been killed before reporting it, so the file
  // can be ahead of `done` but never behind it.
  EXPECT_GE(store->get_int("last_write", -1), done);
  for (int i = 0; i <= done; ++i) {
    const std::string key = "write_" + std::to_string(i);
    switch (i % 3) {
    case 0: EXPECT_EQ(store->get_int(key, -1), i) << key; break;
    case 1: EXPECT_EQ(store->get_float(key, -1.0f), i * 0.5f) << key; break;
    default: EXPECT_EQ(store->get_string(key), std::to_string(i)) << key; break;
    }
  }
}

TEST(SettingsStore, ServesTheInstalledStoreToTheWholeGame) {
  TempFolder folder;
  // With nothing installed, settings() serves a built-in store in memory. It lives on while
  // another store is installed, which is how tool_value is 4 again at the end.
  engine::settings().set_int("tool_value", 4);
  EXPECT_EQ(engine::settings().get_int("tool_value"), 4) << "the built-in store works without a folder";

  // install_settings takes ownership and returns the store installed before. The built-in one is
  // never handed out, so the first call gives null. No values move across either: tool_value is
  // absent from the installed store, and total_coins is absent from the built-in one later.
  EXPECT_EQ(engine::install_settings(SettingsStore::open(folder.path())), nullptr);
  EXPECT_EQ(engine::settings().file_path(), folder.file());
  EXPECT_FALSE(engine::settings().has_key("tool_value"));
  engine::settings().set_int("total_coins", 35);

  auto previous = engine::install_settings(nullptr);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->file_path(), folder.file());
  // The caller owns the returned store. Destroying it closes the file before the last line opens
  // it again.
  previous.reset();
  EXPECT_EQ(engine::settings().get_int("tool_value"), 4);
  EXPECT_FALSE(engine::settings().has_key("total_coins"));
  EXPECT_EQ(SettingsStore::open(folder.path())->get_int("total_coins"), 35);
}

} // namespace

namespace batch {

TEST(SettingsStore, WritesABatchThatAnySqliteClientReadsBack) {
  TempFolder folder;
  auto store = SettingsStore::open(folder.path());
  store->set_int("total_coins", 10);
  engine::SettingsBatch batch;
  batch.set_int("total_coins", 145);
  batch.set_int("levels_unlocked", 4);
  batch.set_float("level_end_total_fps", 58.5f);
  batch.set_string("which_country", "Chile");
  batch.set_int("levels_unlocked", 5); // the later write of a key wins
  store->write_batch(batch);
  EXPECT_EQ(store->get_int("total_coins"), 145);
  EXPECT_EQ(store->get_int("levels_unlocked"), 5);

  // The store is still open here. Write-ahead mode lets a second connection read beside it, and
  // the batch is already committed when write_batch returns, so no close is needed to see it.
  RawFile raw(folder.file());
  EXPECT_EQ(raw.rows("SELECT key, kind, value FROM prefs ORDER BY key"),
            (std::vector<std::string>{"level_end_total_fps|float|58.5", "levels_unlocked|int|5",
                                      "total_coins|int|145", "which_country|string|Chile"}));
}

TEST(SettingsStore, WritesNothingOfABatchTheDiskRefusesButServesItForThisRun) {
  TempFolder folder;
  auto store = SettingsStore::open(folder.path());
  store->set_int("total_coins", 10);
  store->set_int("levels_unlocked", 3);
  RawFile other(folder.file());
  // Another program's triggers make the file refuse every write: a refusal, not a wait (a file
  // merely held by another program is retried instead).
  other.exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // Both triggers are needed, as a write may reach the table as an insert or as an update of an
  // existing row. Each aborts the statement, which the store takes as a refusal.
  other.exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END");
  LogCapture log;
  engine::SettingsBatch batch;
  batch.set_int("total_coins", 70);
  batch.set_int("levels_unlocked", 4);
  // A value that is not a number drops out of the batch by itself and does not stop the others.
  // The failure message therefore names just the two remaining keys.
  batch.set_float("bad", std::nanf(""));
  store->write_batch(batch);
  other.exec("DROP TRIGGER refuse_insert");
  other.exec("DROP TRIGGER refuse_update");
  EXPECT_TRUE(log.contains("refused a value that is not a number for \"bad\""));
  EXPECT_TRUE(log.contains("could not write \"total_coins\", \"levels_unlocked\" together"));
  EXPECT_EQ(store->get_int("total_coins"), 70) << "served for this run";
  // Memory and file now differ: the store serves 70 while the file still holds 10 and 3. The
  // second write_batch has to notice this. If it skipped values equal to those in memory, the file
  // would keep the old pair.
  EXPECT_EQ(other.rows("SELECT key, value FROM prefs ORDER BY key"),
            (std::vector<std::string>{"levels_unlocked|3", "total_coins|10"}));
  // The next write of the batch's keys tries the disk again, even with the same value.
  store->write_batch(batch);
  EXPECT_EQ(other.rows("SELECT key, value FROM prefs ORDER BY key"),
            (std::vector<std::string>{"levels_unlocked|4", "total_coins|70"}));
}

// A match's end writes the coins and the unlocked level together: a kill at any moment leaves
// both of the same write, never one without the other.
TEST(SettingsStore, KeepsTheKeysOfABatchTogetherWhenKilled) {
  TempFolder folder;
  // The coins are always 75 times the level, so a torn pair gives itself away: level 4 with 225
  // coins would mix the fourth write with the third.
  const int done = write_until_killed(folder.path(), 1, 100, [](SettingsStore& store, int i) {
    engine::SettingsBatch batch;
    batch.set_int("total_coins", i * 75);
    batch.set_int("levels_unlocked", i);
    store.write_batch(batch);
  });
  ASSERT_GE(done, 1);

  RawFile raw(folder.file());
  const std::vector<std::string> rows = raw.rows("SELECT key, value FROM prefs ORDER BY key");
  ASSERT_EQ(rows.size(), 2u);
  // Sorted by key, levels_unlocked comes first, and its number starts after the '|'. From
  // "levels_unlocked|100" comes 100, so the other row must read "total_coins|7500". The level may
  // be past `done`, for a batch that was committed but not reported.
  const int level = std::stoi(rows[0].substr(rows[0].find('|') + 1));
  EXPECT_GE(level, done);
  EXPECT_EQ(rows[1], "total_coins|" + std::to_string(level * 75)) << "the pair is of one write";
}

} // namespace batch

namespace engine {
namespace {

// A damaged store whose first rows stay readable, as bytes, made once.
const std::string& damaged_store_bytes() {
  // A static local is initialised once, on the first call, so later callers share the same bytes.
  // The inner block closes the store before the file is read, and the folder is gone when the
  // lambda returns; only the string remains.
  static const std::string bytes = [] {
    TempFolder folder;
    {
      auto store = SettingsStore::open(folder.path());
      for (int i = 0; i < 400; ++i) store->set_string("key_" + std::to_string(1000 + i), std::string(300, 'x'));
    }
    std::string b = read_bytes(folder.file());
    for (std::size_t i = b.size() - 4096; i < b.size(); ++i) b[i] = static_cast<char>(0xA5);
    return b;
  }();
  return bytes;
}

TEST(SettingsStoreSalvage, AKillAtAnyMomentOfTheSalvageLosesNoReadableValue) {
  const std::string& damaged = damaged_store_bytes();
  // Kills spread over the salvage's whole length, from before it starts to after it ends.
  for (int trial = 0; trial < 40; ++trial) {
    TempFolder folder;
    write_bytes(folder.file(), damaged);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      engine::set_log_quiet(true);
      // The returned store is a temporary and is destroyed at the end of this statement, so the
      // kill can strike during the opening, the salvage or the closing. _exit then keeps the child
      // from returning into the test and removing the folder the parent still needs.
      SettingsStore::open(folder.path());
      _exit(0);
    }
    // The delays run from 0 to 39 * 500 = 19500 microseconds. A late kill may find the child
    // already finished; that is harmless, since it has not been waited for, and the trial then
    // checks a completed salvage.
    usleep(static_cast<useconds_t>(trial * 500));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    LogCapture log;
    // This open may find the damaged file untouched, a half-made salvage or a finished one, and
    // each has to lead to the same result: the usual path, the first key readable and no .salvage
    // file left behind.
    auto store = SettingsStore::open(folder.path());
    ASSERT_EQ(store->file_path(), folder.file()) << "trial " << trial;
    EXPECT_EQ(store->get_string("key_1000"), std::string(300, 'x')) << "trial " << trial;
    EXPECT_FALSE(fs::exists(folder.file() + ".salvage")) << "trial " << trial;
  }
}

TEST(SettingsStoreSalvage, ASalvageStoppedBetweenItsTwoRenamesIsFinishedAtTheNextStart) {
  TempFolder folder;
  {
    auto store = SettingsStore::open(folder.path());
    store->set_int("total_coins", 750);
  }
  // Renaming a good store imitates the moment when the damaged file has been moved away and the
  // salvaged one has not yet taken its name. An open that looked only for the usual file would
  // find none and start empty, losing the 750.
  fs::rename(folder.file(), folder.file() + ".salvage");
  LogCapture log;
  auto store = SettingsStore::open(folder.path());
  EXPECT_EQ(store->get_int("total_coins"), 750);
  EXPECT_TRUE(log.contains("finished putting the values salvaged"));
  EXPECT_FALSE(fs::exists(folder.file() + ".salvage"));
}

TEST(SettingsStoreSchema, APrefsTableWithoutItsKeyIndexIsRebuiltWithEveryRowAndSavesAgain) {
  TempFolder folder;
  {
    RawFile raw(folder.file());
    // Without a primary key the table accepts two rows for total_coins, and a write has no unique
    // key by which to replace the old one. The rebuild must reduce them to one row, the later 40,
    // and still carry over the row of the unknown kind.
    raw.exec("CREATE TABLE prefs (key TEXT, kind TEXT, value)");
    raw.exec("INSERT INTO prefs VALUES ('total_coins', 'int', 10), ('total_coins', 'int', 40), "
             "('sen_value', 'float', 1.5), ('odd', 'bool', 1)");
  }
  LogCapture log;
  {
    auto store = SettingsStore::open(folder.path());
    ASSERT_EQ(store->file_path(), folder.file());
    EXPECT_TRUE(log.contains("rebuilt it with every row"));
    EXPECT_EQ(store->get_int("total_coins"), 40) << "the later of two rows wins, as it did";
    EXPECT_EQ(store->get_float("sen_value"), 1.5f);
    store->set_int("total_coins", 55);
  }
  RawFile raw(folder.file());
  // A single row with 55 shows both that the duplicates are gone and that saving by key works
  // again on the rebuilt table.
  EXPECT_EQ(raw.rows("SELECT value FROM prefs WHERE key = 'total_coins'"), std::vector<std::string>{"55"});
  EXPECT_EQ(raw.rows("SELECT kind FROM prefs WHERE key = 'odd'"), std::vector<std::string>{"bool"}) << "kept, unread";
}

TEST(SettingsStoreSchema, ARowTheStoreCannotReadIsLeftAloneUntilThatSettingIsWritten) {
  TempFolder folder;
  {
    RawFile raw(folder.file());
    raw.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)");
    raw.exec("INSERT INTO prefs VALUES ('language', 'locale', 'ar-EG')");
  }
  {
    auto store = SettingsStore::open(folder.path());
    // What first-run code does: a default only where the key is missing.
    if (!store->has_key("language")) store->set_string("language", "en");
    store->set_int("total_coins", 1);
  }
  {
    RawFile raw(folder.file());
    // The row still has its own kind, so neither loading it nor writing another key rewrites it.
    // has_key has to be true for it, or the default "en" would have replaced the player's
    // language.
    EXPECT_EQ(raw.rows("SELECT kind || '|' || value FROM prefs WHERE key = 'language'"),
              std::vector<std::string>{"locale|ar-EG"});
  }
  auto store = SettingsStore::open(folder.path());
  store->set_string("language", "fr");
  RawFile raw(folder.file());
  EXPECT_EQ(raw.rows("SELECT value FROM prefs WHERE key = 'language'"), std::vector<std::string>{"fr"});
}

TEST(SettingsStoreLocks, WritesWhileAnotherProgramHoldsTheFileWaitAndLandOnceItIsFree) {
  TempFolder folder;
  auto store = SettingsStore::open(folder.path());
  ASSERT_FALSE(store->file_path().empty());
  store->set_int("total_coins", 1);
  LogCapture log;
  {
    RawFile other(folder.file());
    // In write-ahead mode an exclusive transaction keeps out other writers but not readers. The
    // store's 19 single writes and the batch therefore all have to wait, and the waiting is logged
    // once, not once for each write.
    other.exec("BEGIN EXCLUSIVE");
    for (int i = 2; i <= 20; ++i) store->set_int("total_coins", i);
    engine::SettingsBatch batch;
    batch.set_int("levels_unlocked", 4);
    batch.set_int("total_coins", 21);
    store->write_batch(batch);
    EXPECT_EQ(store->get_int("total_coins"), 21) << "served at once";
    EXPECT_EQ(log.count("writes wait in memory"), 1);
    other.exec("COMMIT");
  }
  // The retry thread lands them soon after the file is free; the bound (a generous minute, for a
  // loaded machine) only stops a broken build.
  std::vector<std::string> seen;
  // 3000 attempts of 20 ms make the minute. Both keys must show up together, with total_coins at
  // 21, the newest value, and not at one of the older ones that waited. `store` stays open
  // throughout, so this tests the retry and not a write at closing.
  for (int attempt = 0; attempt < 3000; ++attempt) {
    RawFile raw(folder.file());
    seen = raw.rows("SELECT key || '=' || value FROM prefs ORDER BY key");
    if (seen == std::vector<std::string>{"levels_unlocked=4", "total_coins=21"}) break;
    usleep(20000);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"levels_unlocked=4", "total_coins=21"}));
  EXPECT_FALSE(log.contains("could not write"));
}

// Another version's kind, or a hand-written one: the coins at a match's end add to what is stored
// instead of to the fallback, which would then be written over it.
TEST(SettingsStoreSchema, ARowOfAnUnknownKindIsReadByItsValueSoAMatchAddsToIt) {
  TempFolder folder;
  {
    RawFile raw(folder.file());
    raw.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)");
    raw.exec("INSERT INTO prefs VALUES ('total_coins', 'integer', 999), ('accuracy', 'real', 0.5), "
             "('name', 'text', 'Sam')");
  }
  {
    LogCapture log;
    auto store = SettingsStore::open(folder.path());
    EXPECT_TRUE(log.contains("has the unknown kind \"integer\"; read as an int"));
    EXPECT_EQ(store->get_float("accuracy"), 0.5f);
    EXPECT_EQ(store->get_string("name"), "Sam");
    // 999 + 90 gives the 1089 expected below; starting from the fallback 0 would have left 90. The
    // write also replaces the unknown kind "integer" with the store's own "int".
    store->set_int("total_coins", store->get_int("total_coins") + 90);
  }
  RawFile raw(folder.file());
  EXPECT_EQ(raw.rows("SELECT kind || '|' || value FROM prefs WHERE key = 'total_coins'"),
            std::vector<std::string>{"int|1089"});
}

TEST(SettingsStoreLocks, AFileHeldForHalfASecondAtStartIsWaitedForAndKeepsTheRun) {
  TempFolder folder;
  RawFile other(folder.file());
  other.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)");
  other.exec("INSERT INTO prefs VALUES ('total_coins', 'int', 120)");
  other.exec("BEGIN EXCLUSIVE");
  // The main thread leaves `other` alone until the join, so the connection is never used by two
  // threads at once. Keep fatal assertions out of the lines between here and the join: returning
  // early would destroy a thread that is still joinable and end the program.
  std::thread release([&other] {
    usleep(500000);
    other.exec("COMMIT");
  });
  LogCapture log;
  auto store = SettingsStore::open(folder.path());
  release.join();
  EXPECT_EQ(store->file_path(), folder.file());
  EXPECT_FALSE(log.contains("nothing will be kept"));
  EXPECT_EQ(store->get_int("total_coins"), 120);
  store->set_int("total_coins", 130);
  store.reset();
  EXPECT_EQ(SettingsStore::open(folder.path())->get_int("total_coins"), 130);
}

TEST(SettingsStoreLocks, ValuesStillWaitingAtExitWhileTheFileIsHeldAreWrittenAtTheNextStart) {
  TempFolder folder;
  auto store = SettingsStore::open(folder.path());
  store->set_int("total_coins", 10);
  {
    RawFile other(folder.file());
    EXPECT_EQ(other.rows("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    other.exec("BEGIN EXCLUSIVE");
    other.exec("INSERT INTO prefs VALUES ('other_program', 'int', 1)"); // holds the write lock
    store->set_int("total_coins", 100);
    store->set_int("levels_unlocked", 3);
    // Destroying the store cannot wait for the lock without end, so the values go into a .waiting
    // file beside the database. The database itself still holds total_coins 10 at this point.
    store.reset(); // the game exits while the other program still holds the file
    EXPECT_TRUE(fs::exists(folder.file() + ".waiting"));
    other.exec("COMMIT");
  }
  LogCapture log;
  // The waiting values are newer than the file's, so 100 replaces 10. The .waiting file must be
  // gone afterwards; otherwise a later start would apply it again over newer values.
  auto again = SettingsStore::open(folder.path());
  EXPECT_EQ(again->get_int("total_coins"), 100);
  EXPECT_EQ(again->get_int("levels_unlocked"), 3);
  EXPECT_TRUE(log.contains("values that waited beside the file"));
  EXPECT_FALSE(fs::exists(folder.file() + ".waiting"));
  RawFile raw(folder.file());
  EXPECT_EQ(raw.rows("SELECT value FROM prefs WHERE key = 'total_coins'"), std::vector<std::string>{"100"});
}

// SQLite keeps a shared-memory file beside a store in write-ahead mode; where it cannot be made (a
// read-only folder, a full disk; here a link to nowhere in its place, which holds for any user,
// the superuser included) the file cannot be opened for writing, but it can still be read.
TEST(SettingsStore, AFileThatCannotBeWrittenIsStillReadAndSaysItCannotSave) {
  TempFolder folder;
  {
    auto store = SettingsStore::open(folder.path());
    store->set_int("total_coins", 450);
    store->set_int("levels_unlocked", 12);
  }
  // When the last connection to a file in write-ahead mode closes cleanly, SQLite removes the -shm
  // file. The link needs that free name: creating it over an existing file would throw.
  ASSERT_FALSE(fs::exists(folder.file() + "-shm"));
  fs::create_symlink(folder.path() + "/no/such/folder", folder.file() + "-shm");
  LogCapture log;
  auto store = SettingsStore::open(folder.path());
  EXPECT_EQ(store->get_int("total_coins"), 450);
  EXPECT_EQ(store->get_int("levels_unlocked"), 12);
  EXPECT_TRUE(log.contains("cannot write to " + folder.file()));
  EXPECT_TRUE(log.contains("nothing will be kept after this run"));
  // An empty file_path here means that nothing will be saved, not that nothing was loaded: both
  // values above came from the file. A file that cannot be written is also not treated as a
  // damaged one.
  EXPECT_TRUE(store->file_path().empty());
  EXPECT_TRUE(files_starting_with(folder.path(), "prefs.sqlite3.corrupt-").empty());
}

TEST(SettingsStore, APipeUnderTheStoresNameIsLeftAloneWithoutWaitingForIt) {
  TempFolder folder;
  // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody does
  // here. The store must therefore learn what kind of file this is before it opens it, or the test
  // would hang.
  ASSERT_EQ(mkfifo(folder.file().c_str(), 0600), 0);
  LogCapture log;
  auto store = SettingsStore::open(folder.path());
  EXPECT_TRUE(store->file_path().empty());
  EXPECT_TRUE(log.contains("is not a file"));
  store->set_int("total_coins", 1);
  EXPECT_EQ(store->get_int("total_coins"), 1);
}

} // namespace
} // namespace engine
