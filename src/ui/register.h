#pragma once

namespace ui {
/// Registers the in-match interface components.
void register_types();
} // namespace ui
