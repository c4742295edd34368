#pragma once
// The scene-wide single instance of a component type in `world`, looked up on every access:
//  - the remembered instance, while it still exists;
//  - otherwise the one instance found in the scene, whose object then takes the type's name;
//  - more than one found is an error: all of their objects are destroyed and none is used;
//  - none found (or after that error): a new object named after the type, carrying a new
//    instance, kept across scene loads.
// An instance found in a scene goes with its scene; one made here outlives them.

#include <string>

#include "engine/engine.h"

namespace common {

template <class T> T& single_instance(engine::World& world, engine::Ref<T>& remembered) {
  if (T* known = remembered.get()) return *known;
  const std::string& type_name = engine::type_of<T>().name();
  std::vector<T*> found = world.find_objects_of_type<T>();
  if (found.size() == 1) {
    found[0]->game_object().set_name(type_name);
    remembered = found[0];
    return *found[0];
  }
  if (found.size() > 1) {
    engine::log_error("You have more than one " + type_name + " in the scene. You only need 1, it's a singleton!");
    for (T* t : found) world.destroy(t->game_object());
  }
  engine::GameObject& holder = world.create_object(type_name);
  T* made = holder.add_component<T>();
  world.keep_across_loads(holder);
  remembered = made;
  return *made;
}

} // namespace common
