/*
 * Puts the two menu component types into the engine's shared type registry.
 */
#include "menus/register.h"

#include "menus/loading_text.h"
#include "menus/rate_us_check.h"

namespace menus {

void register_types() {
  engine::types().add<loading_text>();
  engine::types().add<rate_us_check>();
}

} // namespace menus
