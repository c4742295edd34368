#pragma once

namespace common {
/// Registers the shared level data components.
void register_types();
} // namespace common
