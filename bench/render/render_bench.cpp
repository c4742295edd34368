// Frame time of the demo environment drawn offscreen at 1280x720, with the draw calls of a frame.
// Each iteration is one whole frame: the world's step (which draws), the interface, and a wait
// for the GPU to finish, so the figure is what a frame costs, not how fast commands queue.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/window/window.h"

namespace {

void frame_of_the_demo(benchmark::State& state, bool shadows) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::register_render_types();
  auto window = engine::Window::open("render bench", 1280, 720);
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  engine::World world{1, GUNSIGHT_CONTENT_DIR};
  engine::Renderer renderer;
  if (!renderer.open(*window)) {
    state.SkipWithError("no renderer");
    return;
  }
  renderer.set_shadows(shadows);
  world.add_system(renderer);
  if (!world.load_scene("demo")) {
    state.SkipWithError("no demo scene");
    return;
  }
  engine::UiDrawList ui;
  engine::UiItem text;
  text.kind = engine::UiItem::Kind::Text;
  text.text = "Kills 12   Coins 340";
  text.min = {20, 660};
  text.max = {600, 710};
  ui.items.push_back(text);
  for (int i = 0; i < 30; ++i) world.step(1.0f / 60); // particles fill in
  for (auto _ : state) {
    world.step(1.0f / 60);
    renderer.draw_ui(ui);
    glFinish();
  }
  state.counters["draw_calls"] = renderer.stats().draw_calls;
  state.counters["meshes"] = renderer.stats().instances;
  state.counters["triangles"] = renderer.stats().triangles;
  state.counters["particles"] = renderer.stats().particles;
}

void BM_DemoFrame(benchmark::State& state) { frame_of_the_demo(state, true); }
void BM_DemoFrameWithoutShadows(benchmark::State& state) { frame_of_the_demo(state, false); }

} // namespace

BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoFrameWithoutShadows)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
