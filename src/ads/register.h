#pragma once

namespace ads {

/// Registers the advertising and cross-promotion components.
void register_types();

} // namespace ads
