#include "engine/formats/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/log.h"

namespace engine {

namespace {
constexpr std::size_t MAX_NAME_BYTES = 1024;

void refuse(std::string_view name, std::string_view why) {
  log_warning("resource \"" + std::string(name) + "\": " + std::string(why));
}
} // namespace

std::string content_dir() {
  if (const char* env = std::getenv("GUNSIGHT_CONTENT"); env && *env) return env;
  return GUNSIGHT_CONTENT_DIR;
}

bool is_resource_name(std::string_view name) {
  if (name.empty() || name.size() > MAX_NAME_BYTES) return false;
  if (name.front() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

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
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    refuse(name, "cannot be read");
    return std::nullopt;
  }
  return text;
}

} // namespace engine
