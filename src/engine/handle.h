#pragma once
// Handles between scene objects. A handle is an index and a generation into the world's tables;
// once its target is destroyed the generation no longer matches and the handle reads as empty.
// Nothing a component keeps can dangle.

#include <cstdint>
#include <string>

namespace engine {

class GameObject;
class Component;

// The world is part of a handle: a class-wide field can outlive the world its handle came from (tests
// make many worlds), and must then read as empty rather than as whatever holds the slot now.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0; // 0: never pointed at anything
  uint32_t world = 0;
  friend bool operator==(ObjectId, ObjectId) = default;
};

struct ComponentId {
  uint32_t index = 0;
  uint32_t generation = 0;
  uint32_t world = 0;
  friend bool operator==(ComponentId, ComponentId) = default;
};

/// The live object behind `id` in the current world, or null.
GameObject* resolve(ObjectId id);
/// The live component behind `id` in the current world, or null.
Component* resolve(ComponentId id);

/// A reference to a scene object (or to its transform: the two are one here).
class ObjectRef {
public:
  ObjectRef() = default;
  ObjectRef(const GameObject* object); // NOLINT: a pointer at hand converts without ceremony
  explicit ObjectRef(ObjectId id) : id_(id) {}

  GameObject* get() const { return resolve(id_); }
  GameObject* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectId id() const { return id_; }
  void reset() { id_ = {}; }
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.get() == b.get(); }

private:
  ObjectId id_;
};

/// A reference to a component of type T (or derived from it).
template <class T> class Ref {
public:
  Ref() = default;
  Ref(const T* component); // NOLINT: as ObjectRef
  explicit Ref(ComponentId id) : id_(id) {}

  T* get() const { return static_cast<T*>(resolve(id_)); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  ComponentId id() const { return id_; }
  void reset() { id_ = {}; }

private:
  ComponentId id_;
};

/// A named object template from content. `root()` is the dormant original that copies are made
/// from; it never takes part in a scene.
class TemplateRef {
public:
  TemplateRef() = default;
  TemplateRef(std::string name, ObjectRef root) : name_(std::move(name)), root_(root) {}
  const std::string& name() const { return name_; }
  GameObject* root() const { return root_.get(); }
  explicit operator bool() const { return root() != nullptr; }

private:
  std::string name_;
  ObjectRef root_;
};

} // namespace engine
