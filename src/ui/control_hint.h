#pragma once
// A button's label that names its key: "MEDIC  [H]" with the keys, "MEDIC  (A)" while a controller
// is in use, and the player's own key once it is rebound. The caption is the scene's, in the
// player's language; the hint follows the bindings every frame.

#include <string>

#include "engine/engine.h"

namespace ui {

class control_hint : public engine::Component {
public:
  /// The action whose binding the label shows ("medic", "pause", ...).
  std::string action;
  /// What the label says before the hint: a key of the language files.
  std::string caption;

  void on_enable() override { refresh(); }
  void update() override { refresh(); }

  static void describe(engine::TypeBuilder<control_hint>& t);

private:
  void refresh();
  std::string shown_; // in reading order, before it is shaped for the screen
};

} // namespace ui
