/*
 * Keeps one program-wide tally of enemies by kind; the map sits behind a function, so it is built
 * on first use and counting, reading and clearing all reach the same instance.
 */
#include "session/enemy_kind.h"

namespace session {

namespace {
std::map<std::string, int>& counts() {
  static std::map<std::string, int> by_kind;
  return by_kind;
}
} // namespace

void enemy_kind::on_create() {
  if (kind.empty()) {
    engine::log_warning("enemy_kind on \"" + game_object().name() + "\" names no kind; it is not counted");
    return;
  }
  counts()[kind] += 1;
}

const std::map<std::string, int>& enemy_kind::spawned() { return counts(); }

void enemy_kind::reset_spawned() { counts().clear(); }

void enemy_kind::describe(engine::TypeBuilder<enemy_kind>& t) {
  t.name("enemy_kind");
  t.field<&enemy_kind::kind>("kind", "the name the match report counts it under");
}

} // namespace session
