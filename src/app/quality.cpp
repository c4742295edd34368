#include "app/quality.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/storage/settings_store.h"
#include "session/stored_keys.h"

namespace app {

namespace {

constexpr const char* MEASURED_SCENE = "demo";
constexpr int WARM_FRAMES = 3; // shaders compile and meshes upload on the first frames
constexpr int TIMED_FRAMES = 9;
// Milliseconds of a measured frame up to which a level holds 60 frames a second in a busy match,
// found by drawing both on two and more cores of the software renderer (render_bench
// BM_MachineMeasurement and BM_BusyMatchQuality).
constexpr double HIGH_UP_TO_MS = 13;
constexpr double MEDIUM_UP_TO_MS = 20;

} // namespace

QualityLook quality_look(int level) {
  switch (std::clamp(level, 0, session::stored_keys::QUALITY_LEVELS - 1)) {
  case 0: return {false, 1024, 0.7f, 0.5f};
  case 1: return {true, 512, 0.85f, 0.5f};
  default: return {true, 1024, 1.0f, 0.5f};
  }
}

int quality_for(double frame_ms) {
  if (frame_ms < 0) return 1; // nothing measured: the middle
  return frame_ms <= HIGH_UP_TO_MS ? 2 : frame_ms <= MEDIUM_UP_TO_MS ? 1 : 0;
}

int stored_quality(engine::SettingsStore& store, const std::function<double()>& measure) {
  namespace keys = session::stored_keys;
  if (store.has_key(keys::QUALITY)) return std::clamp(store.get_int(keys::QUALITY), 0, keys::QUALITY_LEVELS - 1);
  const double ms = measure();
  const int level = quality_for(ms);
  store.set_int(keys::QUALITY, level);
  char line[96];
  std::snprintf(line, sizeof line, "quality %d chosen: a measured frame took %.1f ms", level, ms);
  engine::log_info(line);
  return level;
}

double measure_machine(engine::Renderer& renderer, const std::string& content_dir) {
  engine::World world{1, content_dir};
  if (!world.load_scene(MEASURED_SCENE)) return -1;
  std::vector<double> ms;
  for (int i = 0; i < WARM_FRAMES + TIMED_FRAMES; ++i) {
    world.step(1.0f / 60);
    const auto start = std::chrono::steady_clock::now();
    renderer.draw(world);
    renderer.finish();
    if (i >= WARM_FRAMES) ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
  return ms[ms.size() / 2];
}

void apply_quality(engine::Renderer& renderer, int level) {
  const QualityLook look = quality_look(level);
  renderer.set_shadows(look.shadows);
  renderer.set_shadow_resolution(look.shadow_map);
}

} // namespace app
