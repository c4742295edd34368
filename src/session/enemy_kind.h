#pragma once
// What came in a match: every enemy template's root carries an `enemy_kind` naming its kind
// ("soldier", "paratrooper", "tank", ...), and each one that comes into play counts once, when it
// is made or, inside a wave object, when that is switched on. The match report prints the counts.

#include <map>
#include <string>

#include "engine/engine.h"

namespace session {

class enemy_kind : public engine::Component {
public:
  std::string kind;

  void on_create() override;

  /// Counts by kind since the last `reset_spawned`. The level build resets them before it places
  /// anything, so the first enemies of a level count with its waves.
  static const std::map<std::string, int>& spawned();
  static void reset_spawned();

  static void describe(engine::TypeBuilder<enemy_kind>& t);
};

} // namespace session
