// An animation file of any bytes, read both as a clip file and as a controller, then played: every
// parameter set and every state entered on a small body whose parts the clips may name.

#include <cstdint>
#include <string_view>

#include "engine/animation/anim_data.h"
#include "engine/animation/animation.h"
#include "engine/engine.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool registered = [] {
    engine::register_animation_types();
    return true;
  }();
  (void)registered;
  engine::LogCapture quiet; // the loader's complaints are the expected outcome, not output
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto clips = engine::anim::parse_clips(text, "fuzzed");
  auto controller = engine::anim::parse_controller(text, "fuzzed");

  engine::World world(1, "");
  engine::GameObject& body = world.create_object("body");
  engine::GameObject& spine = world.create_object("Spine", &body);
  world.create_object("arm", &spine);
  auto* player = body.add_component<engine::ClipPlayer>();
  auto* animator = body.add_component<engine::Animator>();
  player->load_clips_text(text, "fuzzed");
  animator->load_controller_text(text, "fuzzed");
  if (clips)
    for (const engine::anim::Clip& c : clips->clips) player->play(c.name);
  world.step(0.02f);
  if (controller) {
    for (const engine::anim::Parameter& p : controller->parameters) {
      animator->set_trigger(p.name);
      animator->set_bool(p.name, true);
      animator->set_float(p.name, 1e30f);
      animator->set_integer(p.name, 2147483647);
    }
    for (int layer = 0; layer < static_cast<int>(controller->layers.size()); ++layer)
      for (const engine::anim::State& s : controller->layers[static_cast<size_t>(layer)].states) {
        animator->play(s.name, layer, 0.5f);
        world.step(0.02f);
      }
  }
  world.step(1.0f);
  return 0;
}
