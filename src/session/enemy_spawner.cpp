#include "session/enemy_spawner.h"

namespace session {

void enemy_spawner::describe(engine::TypeBuilder<enemy_spawner>& t) {
  t.name("enemy_spawner");
  t.field<&enemy_spawner::number_of_waves>("number_of_waves", "per level");
  t.field<&enemy_spawner::max_number_of_waves>("max_number_of_waves", "per level: wave size bound, excluded");
  t.field<&enemy_spawner::number_of_helis>("number_of_helis", "per level; also the win quota");
  t.field<&enemy_spawner::number_of_humvees>("number_of_humvees", "per level; also the win quota");
  t.field<&enemy_spawner::number_of_tank>("number_of_tank", "per level: boats");
  t.field<&enemy_spawner::min_enemies>("min_enemies", "enemies left when a new wave may start");
}

} // namespace session
