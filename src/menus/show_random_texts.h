#pragma once
// A text that shows one of its scene's entries, chosen at random when it first shows (the tips on
// the loading panels).

#include <string>
#include <vector>

#include "engine/engine.h"

namespace menus {

class show_random_texts : public engine::Component {
public:
  std::vector<std::string> texts;

  void on_start() override;
  static void describe(engine::TypeBuilder<show_random_texts>& t);
};

} // namespace menus
