// The content loader on arbitrary text: as a scene (its includes read the game's own scenes) or as
// a template, then one frame, so the loaded objects are created and activated.

#include <cstdint>
#include <string_view>

#include "engine/animation/animation.h"
#include "engine/content_dir.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/render.h"
#include "engine/widgets/widgets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool registered = [] {
    engine::register_render_types();
    engine::register_widget_types();
    engine::register_animation_types();
    return true;
  }();
  (void)registered;
  if (size == 0) return 0;
  engine::LogCapture quiet; // the loader's complaints are the expected outcome, not output
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  engine::World world(1, engine::content_dir());
  if (data[0] & 1) {
    if (engine::TemplateRef t = world.load_template_text("fuzzed", text)) world.instantiate(t, {}, {});
  } else {
    world.load_scene_text("fuzzed", text);
  }
  world.step(0.02f);
  return 0;
}
