/*
 * Picks one entry of a list at random on start, translates it and puts it in the Text on the same
 * object.
 */
#include "menus/show_random_texts.h"

#include "engine/widgets/widgets.h"
#include "menus/Language_Changer_Manager.h"

namespace menus {

void show_random_texts::on_start() {
  engine::Text* shown = game_object().get_component<engine::Text>();
  // An empty list leaves the scene's own text standing and keeps the index below from reaching
  // into an empty vector.
  if (!shown || texts.empty()) return;
  show_text(*shown, translated_text(texts[static_cast<size_t>(engine::random().range(0, static_cast<int>(texts.size())))]));
}

void show_random_texts::describe(engine::TypeBuilder<show_random_texts>& t) {
  t.name("show_random_texts");
  t.field<&show_random_texts::texts>("texts", "one is shown, each as likely");
}

} // namespace menus
