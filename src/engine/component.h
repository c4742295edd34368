#pragma once
// Components: the behaviour attached to scene objects. The World calls their hooks in this order:
// creation, activation, first frame (before the first every-frame call), every frame, after every
// frame, every physics step, and contact hooks after the physics step; deactivation and
// destruction when they happen.

#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Routine;
class TypeInfo;

struct ContactPoint {
  Vec3 point;
  Vec3 normal;
  float separation = 0;
};

/// What a collision hook is told: the other object and where the two touch.
struct Collision {
  ObjectRef other;
  Vec3 relative_velocity;
  std::vector<ContactPoint> contacts;
};

/// A running timed routine, for stopping it early. Reads as finished once it has ended.
struct RoutineId {
  uint32_t value = 0;
  friend bool operator==(RoutineId, RoutineId) = default;
};

class Component {
public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& game_object() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  const TypeInfo& type() const { return *type_; }
  ComponentId id() const { return id_; }

  bool enabled() const { return enabled_; }
  /// Enabling or disabling runs the activation or deactivation hook at once when the object is
  /// active. Disabling does not stop the component's timed routines; deactivating the object does.
  void set_enabled(bool enabled);
  bool is_active_and_enabled() const { return enabled_ && object_->active_in_hierarchy(); }

  /// Calls this component's own operation `operation` (one of its registered messages) after
  /// `delay` game seconds, and then every `repeat` seconds when `repeat` is above 0. A call that
  /// comes due while the object is inactive is skipped.
  void invoke(std::string_view operation, float delay, float repeat = 0);
  /// Cancels the pending calls of `operation`, or all of this component's when empty.
  void cancel_invoke(std::string_view operation = {});
  bool is_invoking(std::string_view operation = {}) const;

  /// Starts a timed routine owned by this component; it runs to its first wait before this
  /// returns and stops when the object is deactivated or destroyed.
  RoutineId start_routine(Routine routine);
  void stop_routine(RoutineId id);
  void stop_all_routines();

  // Hooks. Each has an empty default; the registration table notes which every-frame ones a type
  // overrides, so idle types cost nothing per frame.
  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_start() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void fixed_update() {}
  virtual void on_trigger_enter(GameObject& /*other*/) {}
  virtual void on_trigger_stay(GameObject& /*other*/) {}
  virtual void on_trigger_exit(GameObject& /*other*/) {}
  virtual void on_collision_enter(const Collision& /*collision*/) {}
  virtual void on_collision_stay(const Collision& /*collision*/) {}
  virtual void on_collision_exit(const Collision& /*collision*/) {}
  virtual void on_destroy() {}

private:
  friend class World;
  friend class GameObject;
  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  ComponentId id_;
  bool enabled_ = true;
  bool created_ = false;  // creation hook has run
  bool started_ = false;  // first-frame hook has run
  bool enable_hook_ran_ = false; // activation hook ran and no deactivation since
  int update_slot_ = -1;
  int late_update_slot_ = -1;
  int fixed_update_slot_ = -1;
};

template <class T> Ref<T>::Ref(const T* component) : id_(component ? component->id() : ComponentId{}) {}

} // namespace engine

#include "engine/type_registry.h"

namespace engine {

template <class T> T* GameObject::add_component() {
  return static_cast<T*>(add_component(type_of<T>()));
}

template <class T> T* GameObject::get_component() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T> std::vector<T*> GameObject::get_components() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T> T* GameObject::get_component_in_children(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_ && !dormant_) return nullptr;
  if (auto* t = get_component<T>()) return t;
  for (auto* child : children_)
    if (auto* t = child->get_component_in_children<T>(include_inactive)) return t;
  return nullptr;
}

template <class T> T* GameObject::get_component_in_parent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (auto* t = o->get_component<T>()) return t;
  return nullptr;
}

} // namespace engine
