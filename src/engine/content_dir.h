#pragma once
// Where the game's content lives, and which names may point into it.

#include <string>
#include <string_view>

namespace engine {

/// The content folder: the environment variable GUNSIGHT_CONTENT when it is set and not empty
/// (read on every call, so tests may change it); otherwise, for an installed program,
/// `<prefix>/share/gunsight/content` beside its `<prefix>/bin`; otherwise the folder the build was
/// configured with.
std::string content_dir();

/// True when `name` may name something under the content folder: not empty, relative ('/' first is
/// refused), '/' as the only separator (no '\'), no empty, "." or ".." part, no NUL byte, at most
/// 1024 bytes. Names come from data, so they are checked before any file is touched.
bool is_resource_name(std::string_view name);

} // namespace engine
