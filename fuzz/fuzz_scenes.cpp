// A scene of several files: the input is cut at lines "---" into a scene and the files it may use,
// each written both as scene and as template "part1", "part2", ... into a content folder that also
// holds the game's own scenes, templates, models and animations. The scene is loaded as the game
// loads one (its includes and template copies read from the folder), then played a few frames.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/content_dir.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/models/models.h"
#include "engine/render/render.h"
#include "engine/widgets/widgets.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t MAX_PARTS = 8;

/// A content folder of links to the game's content, with room for the fuzzed files beside them.
const fs::path& content_folder() {
  static const fs::path folder = [] {
    const fs::path real = engine::content_dir();
    const fs::path dir = fs::temp_directory_path() / ("gunsight_fuzz_scenes_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(real, ec)) {
      const std::string name = entry.path().filename().string();
      if (name == "scenes" || name == "templates") {
        fs::create_directories(dir / name);
        for (const auto& file : fs::directory_iterator(entry.path(), ec))
          fs::create_symlink(file.path(), dir / name / file.path().filename(), ec);
      } else {
        fs::create_directory_symlink(entry.path(), dir / name, ec);
      }
    }
    return dir;
  }();
  static const struct Cleanup {
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  } cleanup;
  return folder;
}

std::vector<std::string_view> parts_of(std::string_view text) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < MAX_PARTS) {
    const std::size_t cut = text.find("\n---\n");
    if (cut == std::string_view::npos) break;
    parts.push_back(text.substr(0, cut));
    text.remove_prefix(cut + 5);
  }
  parts.push_back(text);
  return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool registered = [] {
    engine::register_render_types();
    engine::register_widget_types();
    engine::register_animation_types();
    engine::register_model_types();
    return true;
  }();
  (void)registered;
  engine::LogCapture quiet; // the loader's complaints are the expected outcome, not output
  const fs::path& dir = content_folder();
  const std::vector<std::string_view> parts = parts_of({reinterpret_cast<const char*>(data), size});
  for (std::size_t i = 0; i < MAX_PARTS; ++i) {
    const std::string name = i == 0 ? "fuzzed" : "part" + std::to_string(i);
    for (const char* kind : {"scenes", "templates"}) {
      const fs::path file = dir / kind / (name + ".json");
      std::error_code ec;
      if (i >= parts.size()) {
        fs::remove(file, ec);
        continue;
      }
      std::ofstream(file, std::ios::binary | std::ios::trunc) << parts[i];
    }
  }
  engine::World world(1, dir.string());
  if (world.load_scene("fuzzed"))
    for (int frame = 0; frame < 3; ++frame) world.step(0.02f);
  return 0;
}
