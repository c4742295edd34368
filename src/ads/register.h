#pragma once

namespace ads {

/// Registers the ad manager, its console, every network adapter and the cross-promotion components.
void register_types();

} // namespace ads
