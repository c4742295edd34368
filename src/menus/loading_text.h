#pragma once
// The loading panel: every scene change inside the game goes through it, in the menu and in the
// match. It loads the next scene in the background while the frames go on, and shows the load
// with animated dots, a bar and a percentage. Once the load waits for activation it shows "99%"
// for 15 frames, then "DONE", and lets the scene in.

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace menus {

class loading_text : public engine::Component {
public:
  engine::Ref<engine::Text> loading_string;     ///< the animated dots
  std::vector<engine::ObjectRef> objs;          ///< hidden while the panel loads
  engine::Ref<engine::Text> percentage_loaded;
  engine::Ref<engine::Image> loading_bar;       ///< a filled image
  int changer = 0;
  int looper = 0;
  int counter = 0; ///< frames shown at "99%"
  bool loaded = false;

  void on_enable() override;
  void update() override;

  /// Loads `scene` ("main_menu" from the match's home and next-level buttons, "assult_scene" from
  /// the weapon selection).
  void start_loading(std::string scene);
  /// Loads the current scene again (the match's restart).
  void start_loading_loaded();

  static void describe(engine::TypeBuilder<loading_text>& t);

private:
  engine::Routine load(std::string scene);
  /// One frame of the load's display; true once the scene may come in.
  bool show_progress(float progress);
  void gave_up(const std::string& scene);
};

} // namespace menus
