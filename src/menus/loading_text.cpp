/*
 * Turns two named messages into scene switches. The restart message reads the current scene's name
 * and passes it to the other, so both end in World::load_scene, which switches at the end of the
 * frame.
 */
#include "menus/loading_text.h"

namespace menus {

void loading_text::start_loading(std::string scene) {
  engine::log_debug("loading_text: loading \"" + scene + "\" without the loading bar (not in this build yet)");
  game_object().world().load_scene(scene);
}

void loading_text::start_loading_loaded() {
  engine::World& world = game_object().world();
  start_loading(world.scene_name());
}

void loading_text::describe(engine::TypeBuilder<loading_text>& t) {
  t.name("loading_text");
  t.message<&loading_text::start_loading>("start_loading");
  t.message<&loading_text::start_loading_loaded>("start_loading_loaded");
}

} // namespace menus
