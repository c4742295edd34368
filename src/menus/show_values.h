#pragma once
// A label that shows a stored count (coins, stars, medic kits, air strikes, rockets), on the store
// pages of the match and on the menus. It reads the settings store when it is made, shown or told.

#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace menus {

enum class value_type { coins, stars, medic, airstrike, rocket };

/// A label of the store pages that shows a stored count.
class show_values : public engine::Component {
public:
  value_type type = value_type::coins;
  engine::Ref<engine::Text> text;
  /// Keeps to the right in a right-to-left language, as the caption it stands under does; a count
  /// beside an icon (the coins) stays where the icon is.
  bool follows_reading_direction = false;
  int coins_count = 0, medic = 0, airstrike = 0, rocket = 0, total_str = 0;

  void on_create() override { refresh(); }
  void on_start() override { refresh(); }
  void on_enable() override { refresh(); }
  void refresh();
  /// Refreshes every label of the scene.
  static void refresh_all(engine::World& world);

  static void describe(engine::TypeBuilder<show_values>& t);
};

} // namespace menus
