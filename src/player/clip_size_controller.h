#pragma once
// The weapon screen's rows that show what the catalogue holds: `clip_size_controller` shows one
// weapon's clip-size level as lit marks with the price of the next step, and `test` labels the
// held stability as a zoom factor.

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace player {

class clip_size_controller : public engine::Component {
public:
  int weapon_number = 1;
  int initial_value = 1; // stored as the weapon's clip-size level when it has none
  int final_value = 3;   // the last level that can be bought
  engine::Ref<engine::Text> upgrade_price_text;
  engine::ObjectRef upgrade_btn;
  std::vector<engine::ObjectRef> blips; // level marks; entry 0 is not touched
  std::vector<int> upgrade_prices;      // coins, by the level bought
  std::string weapon_name;              // the weapon number as text, for the key

  void on_create() override;
  void on_enable() override;
  /// Lights a mark per level reached, and offers the next level while there is one.
  void activate_blips();

  static void describe(engine::TypeBuilder<clip_size_controller>& t);

private:
  std::string key() const;
};

/// The zoom factor label of the weapon screen.
class test : public engine::Component {
public:
  engine::Ref<engine::Text> zoom_level_text;

  void on_start() override;
  static void describe(engine::TypeBuilder<test>& t);
};

} // namespace player
