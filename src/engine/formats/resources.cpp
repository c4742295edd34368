/*
 * Turns a resource name into the whole text of a file below the content folder. The name is
 * checked before a path is built from it; existence, file type and size are then tested in turn,
 * and the bytes are read last. A step that fails logs one warning through refuse() and returns an
 * empty optional.
 */
#include "engine/formats/resources.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/log.h"

namespace engine {

namespace {
void refuse(std::string_view name, std::string_view why) {
  log_warning("resource \"" + std::string(name) + "\": " + std::string(why));
}
} // namespace

std::optional<std::string> read_resource(std::string_view name) {
  if (!is_resource_name(name)) {
    refuse(name, "not a resource name (a relative path inside the content folder)");
    return std::nullopt;
  }
  const std::filesystem::path path = std::filesystem::path(content_dir()) / std::string(name);
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    refuse(name, "not found in " + content_dir());
    return std::nullopt;
  }
  if (!std::filesystem::is_regular_file(status)) {
    refuse(name, "not a file");
    return std::nullopt;
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > MAX_RESOURCE_BYTES) {
    refuse(name, ec ? "cannot be read" : "larger than the limit for built-in resources");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  // Sized up front so the read fills it in place. A file that shrank after the size check fails
  // the read instead of coming back padded with zeros; an empty file gives an empty string, not a
  // failure.
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    refuse(name, "cannot be read");
    return std::nullopt;
  }
  return text;
}

} // namespace engine
