#pragma once
// Private to the renderer: the enabled components of each render type, kept by the components
// themselves (enable, disable, destruction), so a frame walks short lists instead of the scene.
// Each world keeps its own lists.

#include <vector>

#include "engine/world.h"

namespace engine::render_detail {

template <class T> struct Enabled {
  std::vector<T*> list;
};

template <class T> std::vector<T*>& enabled(const World& world) { return world.state<Enabled<T>>().list; }

template <class T> void enlist(T* c) {
  if (c->registry_slot >= 0) return;
  auto& list = enabled<T>(c->game_object().world());
  c->registry_slot = static_cast<int>(list.size());
  list.push_back(c);
}

template <class T> void delist(T* c) {
  if (c->registry_slot < 0) return;
  auto& list = enabled<T>(c->game_object().world());
  list[c->registry_slot] = list.back();
  list[c->registry_slot]->registry_slot = c->registry_slot;
  list.pop_back();
  c->registry_slot = -1;
}

} // namespace engine::render_detail
