#include "app/game.h"

#include <chrono>
#include <filesystem>

#include "engine/engine.h"
#include "engine/window/window.h"

namespace app {
namespace {

constexpr float HEADLESS_FRAME = 1.0f / 60;
constexpr const char* FIRST_SCENE = "preloading";

std::string prepare_data_dir(const Options& options) {
  std::string dir = options.data_dir.empty() ? engine::default_data_dir() : options.data_dir;
  if (dir.empty()) return dir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    engine::log_error("cannot make the data folder " + dir + ": " + ec.message());
    return {};
  }
  if (dir.back() != '/') dir += '/';
  return dir;
}

int run_headless(engine::World& world, const Options& options) {
  // A frozen match (time scale 0) never spends game seconds, so the runner also stops after a
  // generous amount of real frame time: a headless run always ends.
  if (options.frames == 0 && options.max_seconds == 0) {
    engine::log_error("a headless run needs --frames or --max-seconds");
    return 2;
  }
  const double real_limit = options.max_seconds > 0 ? options.max_seconds * 4 + 60 : 0;
  for (long frame = 0;; ++frame) {
    if (options.frames > 0 && frame >= options.frames) break;
    if (options.max_seconds > 0 && world.time().time >= options.max_seconds) break;
    if (real_limit > 0 && world.time().real_time >= real_limit) break;
    world.step(HEADLESS_FRAME);
  }
  return 0;
}

int run_windowed(engine::World& world, const Options& options) {
  auto window = engine::Window::open("Gunsight");
  if (!window) {
    engine::log_error("no window could be opened; --headless runs without one");
    return 1;
  }
  double last = engine::real_seconds_now();
  for (long frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
    if (window->poll().quit) break;
    double now = engine::real_seconds_now();
    world.step(static_cast<float>(now - last));
    last = now;
    window->begin_frame(0.08f, 0.1f, 0.14f);
    window->end_frame();
  }
  return 0;
}

} // namespace

void register_all_types() {}

int run(const Options& options) {
  std::string data_dir = prepare_data_dir(options);
  if (!data_dir.empty() && !engine::set_log_file(data_dir + "gunsight.log"))
    engine::log_warning("cannot write the log file in " + data_dir);

  uint64_t seed = options.seed ? *options.seed
                               : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::log_info("seed " + std::to_string(seed));
  register_all_types();
  engine::World world(seed);
  if (!world.load_scene(FIRST_SCENE)) return 1;
  return options.headless ? run_headless(world, options) : run_windowed(world, options);
}

} // namespace app
