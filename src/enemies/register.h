#pragma once

namespace enemies {
/// Registers the enemies' components: soldiers, their weapons and the vehicles.
void register_types();
} // namespace enemies
