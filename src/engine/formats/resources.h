#pragma once
// Named built-in resources: text files that ship with the game under its content folder (language
// files, built-in settings records, data tables). A resource's name is its path below that
// folder with '/' between folders, for example "languages/english.xml".
//
// Names come from data (scene fields, settings), so they are checked before any file is touched: a
// name never reaches outside the content folder.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content_dir.h"

namespace engine {

/// Larger resources are refused: built-in texts are small, and a huge file here is a content mistake.
inline constexpr std::size_t MAX_RESOURCE_BYTES = 16 * 1024 * 1024;

/// The whole text of the resource `name` under `content_dir()`, bytes as stored. Empty when the
/// name is refused, the file is missing, is not a regular file, cannot be read or is larger than
/// MAX_RESOURCE_BYTES; each of those logs one warning naming the resource.
std::optional<std::string> read_resource(std::string_view name);

} // namespace engine
