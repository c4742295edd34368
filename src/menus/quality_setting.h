#pragma once
// The settings' quality row: a button showing the stored quality level of the 3D view (LOW,
// MEDIUM or HIGH) that steps to the next one when tapped, stored at once; the running game draws
// by it from the next frame.

#include "engine/engine.h"

namespace menus {

class quality_setting : public engine::Component {
public:
  /// The Text that shows the level.
  engine::ObjectRef level_label;

  void on_enable() override { refresh(); }
  /// LOW, MEDIUM, HIGH, then LOW again.
  void next_quality();

  static void describe(engine::TypeBuilder<quality_setting>& t);

private:
  void refresh();
};

} // namespace menus
