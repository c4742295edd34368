/*
 * Adds the shared level data component types to the engine's type registry.
 */
#include "common/register.h"

#include "common/level_data.h"

namespace common {

void register_types() {
  engine::types().add<array_start_pos>();
  engine::types().add<class_of_trans>();
  engine::types().add<array_class_of_trans>();
}

} // namespace common
