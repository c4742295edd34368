#pragma once

namespace player {
/// Registers the player's components: the weapon catalogue and the carrier.
void register_types();
} // namespace player
