#include "engine/content_dir.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {
constexpr std::size_t MAX_NAME_BYTES = 1024;
} // namespace

std::string content_dir() {
  if (const char* env = std::getenv("GUNSIGHT_CONTENT"); env && *env) return env;
  // An installed program keeps its content beside it, wherever the prefix put both; looked up
  // once, since the program does not move while it runs.
  static const std::string installed = [] {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::string();
    const auto dir = exe.parent_path().parent_path() / "share" / "gunsight" / "content";
    return std::filesystem::is_directory(dir / "scenes", ec) ? dir.string() : std::string();
  }();
  return installed.empty() ? std::string(GUNSIGHT_CONTENT_DIR) : installed;
}

bool is_resource_name(std::string_view name) {
  if (name.empty() || name.size() > MAX_NAME_BYTES) return false;
  if (name.front() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  // The <= lets a trailing '/' count: for "a/", start reaches 2, the size, and the empty last part
  // is refused.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

} // namespace engine
