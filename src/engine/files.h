#pragma once
// Files the game keeps appending to in its data folder (the log, the analytics events).

#include <cstddef>
#include <string>

namespace engine {

/// Opens `path` for appending, making it (mode 0644) when missing. -1 when it cannot be opened or
/// is not a regular file: a pipe or a device under that name would hold the caller up in the open
/// or in every write, before the game's first frame. The caller closes the descriptor.
int open_for_append(const std::string& path);

/// Writes all of `size` bytes, as far as the descriptor takes them; false when a write failed.
/// Async-signal-safe.
bool write_all(int fd, const char* data, std::size_t size);

} // namespace engine
