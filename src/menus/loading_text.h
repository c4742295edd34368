#pragma once
// The loading panel: every scene change inside the game goes through it. It changes the scene at
// once; the timed bar and the background load it shows while doing so are not in this build yet
// (written to the log at debug level), and grow in this class.

#include <string>

#include "engine/engine.h"

namespace menus {

class loading_text : public engine::Component {
public:
  /// Loads `scene` ("main_menu" from the match's home and next-level buttons).
  void start_loading(std::string scene);
  /// Loads the current scene again (the match's restart).
  void start_loading_loaded();

  static void describe(engine::TypeBuilder<loading_text>& t);
};

} // namespace menus
