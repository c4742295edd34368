#pragma once
// Builds the level when the match scene loads (the environment, the carrier mode, the first
// enemies), holds the match frozen behind the start panel, and starts it when the start button
// is pressed.

#include <vector>

#include "engine/engine.h"
#include "common/match_state.h"
#include "engine/widgets/widgets.h"

namespace common {
class array_start_pos;
}

namespace session {

class game_starter : public engine::Component {
public:
  bool is_game_started = false;
  int level_no = 0;
  engine::Ref<common::match_state> match;
  bool once_called = false;
  bool play_it_is = false; // play the scene as it stands: build nothing
  std::vector<engine::TemplateRef> prefabs_enemy_objs; // entry 0 is the enemy soldier
  std::vector<engine::TemplateRef> env_array;          // by level number; entry 0 is not read
  std::vector<engine::ObjectRef> env_array_pos;        // where each level's environment goes
  engine::Ref<engine::Text> level_show_text; // the level number on the start panel
  engine::ObjectRef start_panel;
  engine::ObjectRef tutorial_panel;
  std::vector<engine::ObjectRef> start_objs; // hidden until the match starts
  engine::ObjectRef player;
  engine::ObjectRef ads_obj;

  /// The level build.
  void on_create() override;
  /// Freezes the match until the start button (the first time only).
  void on_enable() override;
  void on_start() override;
  /// Bound to the start button.
  void start_the_game();

  static void describe(engine::TypeBuilder<game_starter>& t);

private:
  void set_carrier_mode(bool is_static);
  void place_enemies(const common::array_start_pos& level);
};

} // namespace session
