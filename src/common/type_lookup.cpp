/*
 * Looks up component types by registered name; component_named goes through find_type, so both
 * share its error report.
 */
#include "common/type_lookup.h"

#include <set>
#include <string>

namespace common {

const engine::TypeInfo* find_type(std::string_view type_name) {
  if (const engine::TypeInfo* type = engine::types().find(type_name)) return type;
  static std::set<std::string, std::less<>> reported;
  // `second` is true only for a name not yet in the set, which lasts until the program ends.
  if (reported.insert(std::string(type_name)).second)
    engine::log_error("no component type \"" + std::string(type_name) + "\" is registered; what needs it does nothing");
  return nullptr;
}

engine::Component* component_named(const engine::GameObject& object, std::string_view type_name) {
  const engine::TypeInfo* type = find_type(type_name);
  return type ? object.get_component(*type) : nullptr;
}

} // namespace common
