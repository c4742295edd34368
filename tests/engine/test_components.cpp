/*
 * Keeps the one shared journal of hook calls and empties it when the types are registered.
 */
#include "test_components.h"

namespace engine::testing {

std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

void register_test_types() {
  types().add<Recorder>();
  types().add<Idle>();
  types().add<Fields>();
  journal().clear();
}

} // namespace engine::testing
