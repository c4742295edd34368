/*
 * Joins the translated caption with the hint for the action's current binding each time refresh()
 * runs, and passes the result on when it differs from shown_.
 */
#include "ui/control_hint.h"

#include "common/game_controls.h"
#include "engine/input/controls.h"
#include "engine/input/input.h"
#include "engine/widgets/widgets.h"
#include "menus/Language_Changer_Manager.h"

namespace ui {

void control_hint::refresh() {
  auto* text = game_object().get_component<engine::Text>();
  if (!text) return;
  const std::string hint = common::controls::hint_of(engine::controls(), engine::input().last_device(), action);
  const std::string words = menus::translated_text(caption);
  std::string shown = hint.empty() ? words : words + "  " + hint;
  // Compared in reading order, as show_text() shapes the words for the screen. An empty hint
  // leaves the caption without trailing spaces.
  if (shown == shown_) return;
  shown_ = std::move(shown);
  menus::show_text(*text, shown_);
}

void control_hint::describe(engine::TypeBuilder<control_hint>& t) {
  t.name("control_hint");
  t.field<&control_hint::action>("action", "the action whose key or controller button the label names");
  t.field<&control_hint::caption>("caption", "the label's words before the hint");
}

} // namespace ui
