/*
 * Adds the level data components to the engine's type registry and declares the default controls
 * on the engine's controls.
 */
#include "common/register.h"

#include "common/game_controls.h"
#include "common/level_data.h"

namespace common {

void register_types() {
  engine::types().add<array_start_pos>();
  engine::types().add<level_vehicles>();
  engine::types().add<class_of_trans>();
  engine::types().add<array_class_of_trans>();
  controls::declare_default_controls(engine::controls());
}

} // namespace common
