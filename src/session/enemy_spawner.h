#pragma once
// The wave spawner, on the object tagged "enemy_spawner". So far it carries the per-level lists
// that the level start reads (the vehicle quota); releasing the waves comes with the spawner's own
// behaviour.

#include <vector>

#include "engine/engine.h"

namespace session {

class enemy_spawner : public engine::Component {
public:
  static inline int max_rockets = 0; // the level's rocket allowance

  // Per level, indexed by the 1-based level number; entry 0 is not read.
  std::vector<int> number_of_waves;
  std::vector<int> max_number_of_waves;
  std::vector<int> number_of_helis;
  std::vector<int> number_of_humvees;
  std::vector<int> number_of_tank;
  int min_enemies = 0;

  static void describe(engine::TypeBuilder<enemy_spawner>& t);
};

} // namespace session
