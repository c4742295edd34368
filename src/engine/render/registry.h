#pragma once
// Private to the renderer: the enabled components of each render type, kept by the components
// themselves (enable, disable, destruction), so a frame walks short lists instead of the scene.
// Entries of every world live here; readers keep those of the world they draw.

#include <vector>

namespace engine::render_detail {

template <class T> std::vector<T*>& enabled() {
  static std::vector<T*> list;
  return list;
}

template <class T> void enlist(T* c) {
  if (c->registry_slot >= 0) return;
  c->registry_slot = static_cast<int>(enabled<T>().size());
  enabled<T>().push_back(c);
}

template <class T> void delist(T* c) {
  if (c->registry_slot < 0) return;
  auto& list = enabled<T>();
  list[c->registry_slot] = list.back();
  list[c->registry_slot]->registry_slot = c->registry_slot;
  list.pop_back();
  c->registry_slot = -1;
}

} // namespace engine::render_detail
