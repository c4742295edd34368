// The settings store opening a data folder whose store file holds the given bytes: a damaged,
// foreign or hand-edited file must be read or set aside, never crash the game.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/storage/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // In memory where the machine offers it: the store syncs every write, and a disk makes that the
  // whole cost of an input.
  static const std::filesystem::path folder =
      (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) /
      ("gunsight_fuzz_store_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "prefs.sqlite3", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    engine::LogCapture quiet;
    auto store = engine::SettingsStore::open(folder.string() + "/");
    if (store) {
      (void)store->get_int("total_coins", 0);
      (void)store->get_float("sen_value", 1);
      (void)store->get_string("language", "");
      store->set_int("total_coins", store->get_int("total_coins", 0) + 1);
    }
  }
  std::filesystem::remove_all(folder);
  return 0;
}
