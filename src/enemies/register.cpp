#include "enemies/register.h"

#include "engine/engine.h"

namespace enemies {

void register_types() {}

} // namespace enemies
