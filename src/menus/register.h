#pragma once

namespace menus {
/// Registers the menu components that the scenes name.
void register_types();
} // namespace menus
