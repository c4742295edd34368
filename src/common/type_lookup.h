#pragma once
// A component type found by its registered name, for the few places where one area switches on or
// hands to a component of an area it cannot include. A name that is not registered is a wiring
// fault: it is logged once per name instead of failing without a word at every call.

#include <string_view>

#include "engine/engine.h"

namespace common {

/// The registered type `type_name`, or null after logging (once per name) that none is registered.
const engine::TypeInfo* find_type(std::string_view type_name);

/// The component of type `type_name` on `object`, or null (logging once when the type is unknown).
engine::Component* component_named(const engine::GameObject& object, std::string_view type_name);

} // namespace common
