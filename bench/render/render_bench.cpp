// Frame time and draw calls of the renderer, offscreen at 1280x720 (on Mesa's software renderer
// where no GPU is present). Each iteration is one whole frame: the world's step (which draws), the
// interface, and a wait for the GPU to finish, so the figure is what a frame costs, not how fast
// commands queue. Besides the mean, each run gives the median and 99th percentile frame in
// milliseconds, the frames per second the median allows, and the CPU time a frame takes over all
// threads (the software renderer's too: the work itself, which a busy machine does not inflate as
// it does the wall time) and on the main thread alone (the software renderer's vertex work and
// sorting of triangles into tiles, which its other threads wait for); the machine's load average
// is printed at the start.
//
// BM_BusyMatchQuality/level/quality: the same at a quality level's look and resolution;
// BM_BusyMatchDynamic/level/quality: with the dynamic resolution under it, after it has settled
// (world_scale: the mean fraction of the window's resolution the 3D view was drawn at);
// BM_MachineMeasurement: what the first run measures and the quality level it picks.
//
// BM_BusyMatchFrame: the match scene on its busiest carrier, started as the start button does,
// with a full wave in view (the carrier holds still and the player takes no lasting harm, so the
// fight stays in view for the whole run): two dozen soldiers, helicopters, humvees, barrels and an explosion's
// smoke. BM_BusyMatchFrameSceneryShadowed: the same with every mesh casting and receiving shadows. BM_DemoFrame: the small demo scene, for comparison with earlier figures.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/game.h"
#include "app/match_report.h"
#include "app/quality.h"
#include "engine/engine.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/dynamic_resolution.h"
#include "engine/render/render.h"
#include "engine/storage/settings_store.h"
#include "engine/window/window.h"
#include "common/match_state.h"
#include "player/player_damage_controller.h"
#include "session/GameManager.h"

namespace {

constexpr float FRAME = 1.0f / 60;
constexpr double SETTLE_MS = 4000;

struct Screen {
  std::unique_ptr<engine::Window> window;
  engine::Renderer renderer;
  bool open(bool shadows) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window = engine::Window::open("render bench", 1280, 720);
    if (!window || !renderer.open(*window)) return false;
    renderer.set_shadows(shadows);
    return true;
  }
};

void report(benchmark::State& state, const engine::Renderer& renderer) {
  const engine::RenderStats& s = renderer.stats();
  state.counters["draw_calls"] = s.draw_calls;
  state.counters["meshes"] = s.instances;
  state.counters["triangles"] = s.triangles;
  state.counters["particles"] = s.particles;
}

// CPU time, milliseconds, of every thread of the process (the software renderer's included), or of
// the calling thread alone: where the software renderer shades vertices and sorts triangles into
// tiles while its other threads wait, the part of a frame no number of cores shortens.
double cpu_ms(int who) {
  rusage use{};
  getrusage(who, &use);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0; };
  return ms(use.ru_utime) + ms(use.ru_stime);
}

// With `dynamic`, each frame's time sets the next one's resolution, as in the game.
void time_frames(benchmark::State& state, engine::World& world, engine::Renderer& renderer,
                 engine::DynamicResolution* dynamic = nullptr) {
  engine::UiDrawList ui;
  engine::UiItem text;
  text.kind = engine::UiItem::Kind::Text;
  text.text = "Kills 12   Coins 340";
  text.min = {20, 660};
  text.max = {600, 710};
  ui.items.push_back(text);
  auto frame = [&] {
    // The fight goes on for as long as the benchmark runs: the player takes no lasting harm.
    for (player::player_damage_controller* health : world.find_objects_of_type<player::player_damage_controller>())
      health->overall_damage = 0;
    auto start = std::chrono::steady_clock::now();
    world.step(FRAME);
    renderer.draw_ui(ui);
    renderer.finish();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (dynamic) renderer.set_world_scale(dynamic->frame(static_cast<float>(ms), static_cast<float>(ms / 1000)));
    return ms;
  };
  // The dynamic resolution finds its level first, as it does in a match's first seconds.
  for (double settled = 0; dynamic && settled < SETTLE_MS;) settled += frame();
  std::vector<double> frame_ms;
  double scales = 0;
  const double cpu_before = cpu_ms(RUSAGE_SELF), main_before = cpu_ms(RUSAGE_THREAD);
  for (auto _ : state) {
    frame_ms.push_back(frame());
    scales += renderer.world_scale();
  }
  report(state, renderer);
  if (frame_ms.empty()) return;
  const auto frames = static_cast<double>(frame_ms.size());
  state.counters["all_threads_cpu_ms"] = (cpu_ms(RUSAGE_SELF) - cpu_before) / frames;
  state.counters["main_thread_cpu_ms"] = (cpu_ms(RUSAGE_THREAD) - main_before) / frames;
  std::sort(frame_ms.begin(), frame_ms.end());
  auto at = [&](double fraction) { return frame_ms[static_cast<size_t>(fraction * static_cast<double>(frame_ms.size() - 1))]; };
  state.counters["median_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["fps"] = 1000.0 / at(0.5);
  state.counters["world_scale"] = scales / frames;
}

// A wave in front of the carrier: soldiers in a loose crowd, vehicles behind them.
void fill_the_view(engine::World& world) {
  engine::GameObject* camera = world.find_with_tag("MainCamera");
  if (!camera) return;
  engine::Transform& eye = camera->transform();
  engine::Vec3 ahead = eye.forward();
  ahead.y = 0;
  ahead = ahead.length() > 0.01f ? ahead.normalized() : engine::Vec3::forward();
  engine::Vec3 side = engine::cross(engine::Vec3::up(), ahead).normalized();
  engine::Vec3 base = eye.position();
  base.y = 0;
  auto place = [&](const char* name, float forward, float across) {
    engine::Vec3 at = base + ahead * forward + side * across;
    world.instantiate(world.load_template(name), at, engine::Quat::look_rotation(-ahead));
  };
  for (int i = 0; i < 24; ++i) place("enemy_soldier", 45.0f + static_cast<float>(i % 6) * 12, static_cast<float>(i / 6) * 9 - 14);
  for (int i = 0; i < 2; ++i) place("enemy_humvee", 90.0f + 15 * i, 20.0f - 40 * i);
  for (int i = 0; i < 4; ++i) place("explosive_barrel", 60.0f + 6 * i, 8.0f - 5 * i);
  for (int i = 0; i < 2; ++i) place("enemy_heli", 110.0f + 20 * i, -25.0f + 50 * i);
  place("fx_explosion_small", 70, 0);
}

// `quality`: a quality level's look, or -1 for the look the renderer has by default (the highest).
void busy_match_frames(benchmark::State& state, bool scenery_shadows, int quality = -1, bool dynamic = false) {
  Screen screen;
  if (!screen.open(true)) {
    state.SkipWithError("no window or renderer");
    return;
  }
  app::register_all_types();
  engine::install_settings(std::make_unique<engine::SettingsStore>());
  session::GameManager::level_no = static_cast<int>(state.range(0));
  engine::World world{7};
  engine::PhysicsWorld physics{world};
  engine::NavigationSystem navigation{world};
  world.add_system(screen.renderer);
  if (!world.load_scene("assult_scene")) {
    state.SkipWithError("no match scene");
    return;
  }
  world.step(FRAME);
  world.step(FRAME);
  app::press_start(world);
  for (int i = 0; i < 60; ++i) world.step(FRAME);
  fill_the_view(world);
  // The carrier holds still, as it does while a tutorial step shows, so the wave stays in view
  // for as long as the benchmark runs.
  common::match_state::is_tut_running = true;
  for (int i = 0; i < 30; ++i) world.step(FRAME); // smoke and dust fill in
  if (scenery_shadows)
    for (engine::MeshRenderer* mesh : world.find_objects_of_type<engine::MeshRenderer>())
      mesh->cast_shadows = mesh->receive_shadows = true;
  engine::DynamicResolution resolution;
  if (quality >= 0) {
    app::apply_quality(screen.renderer, quality);
    const app::QualityLook look = app::quality_look(quality);
    resolution.set({1000.0f / 60, look.floor, look.ceiling});
    screen.renderer.set_world_scale(look.ceiling);
  }
  time_frames(state, world, screen.renderer, dynamic ? &resolution : nullptr);
  common::match_state::is_tut_running = false;
  world.remove_system(screen.renderer);
}

void BM_BusyMatchFrame(benchmark::State& state) { busy_match_frames(state, false); }
// The same with the scenery casting and receiving shadows too, which the match's environments
// switch off at their start: the cost of shadows on every surface.
void BM_BusyMatchFrameSceneryShadowed(benchmark::State& state) { busy_match_frames(state, true); }

// Each quality level at its own resolution, and with the dynamic resolution under it: the
// frames a machine of two cores holds at the level it would be given.
void BM_BusyMatchQuality(benchmark::State& state) { busy_match_frames(state, false, static_cast<int>(state.range(1))); }
void BM_BusyMatchDynamic(benchmark::State& state) {
  busy_match_frames(state, false, static_cast<int>(state.range(1)), true);
}

// What a new player's first run measures, and the quality level that picks.
void BM_MachineMeasurement(benchmark::State& state) {
  Screen screen;
  if (!screen.open(true)) {
    state.SkipWithError("no window or renderer");
    return;
  }
  engine::register_render_types();
  double ms = 0;
  for (auto _ : state) ms = app::measure_machine(screen.renderer, GUNSIGHT_CONTENT_DIR);
  state.counters["frame_ms"] = ms;
  state.counters["quality"] = app::quality_for(ms);
}

void frame_of_the_demo(benchmark::State& state, bool shadows) {
  Screen screen;
  if (!screen.open(shadows)) {
    state.SkipWithError("no window or renderer");
    return;
  }
  engine::register_render_types();
  engine::World world{1, GUNSIGHT_CONTENT_DIR};
  world.add_system(screen.renderer);
  if (!world.load_scene("demo")) {
    state.SkipWithError("no demo scene");
    return;
  }
  for (int i = 0; i < 30; ++i) world.step(FRAME); // particles fill in
  time_frames(state, world, screen.renderer);
  world.remove_system(screen.renderer);
}

void BM_DemoFrame(benchmark::State& state) { frame_of_the_demo(state, true); }
void BM_DemoFrameWithoutShadows(benchmark::State& state) { frame_of_the_demo(state, false); }

} // namespace

// Levels 1, 2 and 3: the helicopter's path, the boat and the hovering carrier; 31: the second
// mission's mountain pass (its pines, rock faces and gorge) instead of the village; 61, 62 and 63:
// the same carriers in the third mission, with every kind of enemy their grounds bring and its
// skies (62: the boat in the harbour, the third mission's own place, instead of the river).
BENCHMARK(BM_BusyMatchFrame)->Arg(1)->Arg(2)->Arg(3)->Arg(31)->Arg(61)->Arg(62)->Arg(63)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_BusyMatchFrameSceneryShadowed)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_BusyMatchQuality)->ArgsProduct({{1, 2, 3}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_BusyMatchDynamic)->ArgsProduct({{1, 2, 3, 61, 62, 63}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_MachineMeasurement)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoFrameWithoutShadows)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) == 3) std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  if (const char* threads = std::getenv("LP_NUM_THREADS")) std::printf("LP_NUM_THREADS=%s\n", threads);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
