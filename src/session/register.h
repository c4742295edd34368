#pragma once

namespace session {
/// Registers the session components: level start, counters, spawner data, scenery tiers.
void register_types();
} // namespace session
