#pragma once
// Scene objects: a name, a tag, a layer, an active flag, a transform in a hierarchy, and the
// components that give them behaviour. Objects are made and destroyed only through the World.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/message.h"
#include "engine/name.h"

namespace engine {

class Component;
class TypeInfo;
class World;

enum class Space { Self, World };

/// Position, rotation and scale relative to the parent, and the world values derived from them.
/// World values are kept from the last time they were asked for until this transform or one
/// above it changes; asking again after a change recomputes them from the parent's.
class Transform {
public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_position(Vec3 p) {
    local_position_ = p;
    changed();
  }
  void set_local_rotation(Quat r) {
    local_rotation_ = r.normalized();
    changed();
  }
  void set_local_scale(Vec3 s) {
    local_scale_ = s;
    changed();
  }
  Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
  void set_local_euler_angles(Vec3 degrees) {
    local_rotation_ = Quat::euler(degrees);
    changed();
  }

  Vec3 position() const {
    if (stale_) refresh();
    return world_position_;
  }
  Quat rotation() const {
    if (stale_) refresh();
    return world_rotation_;
  }
  /// World scale, ignoring any skew that rotated parents with uneven scale would add.
  Vec3 lossy_scale() const {
    if (stale_) refresh();
    return world_scale_;
  }
  /// A count that moves on whenever the world position, rotation or scale may have changed since
  /// it was last read (a change here, above, or a new parent); equal readings mean no change. For
  /// systems that copy poses elsewhere and want to skip the ones that stood still.
  uint32_t revision() const {
    if (stale_) refresh();
    return revision_;
  }
  void set_position(Vec3 p);
  void set_rotation(Quat r);
  Vec3 euler_angles() const { return rotation().euler_angles(); }
  void set_euler_angles(Vec3 degrees) { set_rotation(Quat::euler(degrees)); }
  void set_position_and_rotation(Vec3 p, Quat r) {
    set_position(p);
    set_rotation(r);
  }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  /// Turns the forward axis towards `target` (a world point), keeping up close to `world_up`.
  void look_at(Vec3 target, Vec3 world_up = Vec3::up());
  void look_at(const Transform& target, Vec3 world_up = Vec3::up()) { look_at(target.position(), world_up); }
  void translate(Vec3 delta, Space space = Space::Self);
  /// Rotates by Euler angles in degrees, about the object's own axes or the world's.
  void rotate(Vec3 degrees, Space space = Space::Self);

  Vec3 transform_point(Vec3 local) const;
  Vec3 inverse_transform_point(Vec3 world) const;
  Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
  Vec3 inverse_transform_direction(Vec3 world) const { return rotation().inverse() * world; }

  GameObject& game_object() const { return owner_; }
  GameObject* parent() const;
  /// Moves the object under `parent` (null: to the root). With `keep_world` the object stays where
  /// it is in the world; otherwise its local values are kept.
  void set_parent(GameObject* parent, bool keep_world = true);
  int child_count() const;
  GameObject* child(int index) const;
  /// The descendant at a path of child names separated by '/', or null.
  GameObject* find(std::string_view path) const;
  bool is_child_of(const GameObject& ancestor) const;

private:
  friend class World;
  /// Marks the world values of this transform and everything under it stale.
  void changed();
  /// Recomputes the world values from the parent's (refreshing the parent first).
  void refresh() const;

  GameObject& owner_;
  Vec3 local_position_;
  Quat local_rotation_;
  Vec3 local_scale_ = Vec3::one();
  // The world values and whether they are out of date. Stale here means stale all the way down:
  // a change marks the whole subtree, stopping at what is stale already.
  mutable Vec3 world_position_;
  mutable Quat world_rotation_;
  mutable Vec3 world_scale_ = Vec3::one();
  mutable bool stale_ = true;
  uint32_t revision_ = 0;
};

class GameObject {
public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();
  // Objects come and go in bursts (a copied template, a destroyed squad): the memory of those
  // destroyed is kept for the next ones, so a copy rarely reaches the general allocator.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size);

  ObjectId id() const { return id_; }
  ObjectRef ref() const { return ObjectRef(id_); }
  World& world() const { return world_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  Name tag() const { return tag_; }
  std::string_view tag_text() const { return tag_.text(); }
  bool compare_tag(Name tag) const { return tag_ == tag; }
  bool compare_tag(std::string_view tag) const { return tag_.text() == tag; }
  /// Re-tagging takes effect in the tag look-ups at once.
  void set_tag(Name tag);
  void set_tag(std::string_view tag) { set_tag(Name(tag)); }
  /// 0 to 31, for ray-cast masks.
  int layer() const { return layer_; }
  void set_layer(int layer);

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  /// Activation runs the activation hooks (and, the first time, the creation hooks) of the whole
  /// subtree that becomes active; deactivation runs deactivation hooks, takes the subtree out of
  /// the tag look-ups and stops its timed routines, all before returning.
  void set_active(bool active);
  /// Templates and scenes still being loaded are dormant: no hooks, no look-ups.
  bool dormant() const { return dormant_; }
  bool destroy_pending() const { return destroy_pending_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }

  /// Adds a component of a registered type. On an active object its creation and activation hooks
  /// run before this returns.
  template <class T> T* add_component();
  Component* add_component(const TypeInfo& type);
  /// The first component that is a T, or null.
  template <class T> T* get_component() const;
  template <class T> std::vector<T*> get_components() const;
  /// Searches this object, then its descendants depth first (inactive ones only when asked).
  template <class T> T* get_component_in_children(bool include_inactive = false) const;
  /// Searches this object, then its parents.
  template <class T> T* get_component_in_parent() const;
  /// The first component registered exactly as `type`, or null.
  Component* get_component(const TypeInfo& type) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Delivers a named message to every component of this object that answers it, disabled ones
  /// included. An inactive object receives nothing. Returns whether anyone answered.
  bool send_message(Name message, const MessageArg& arg = {}, Receiver receiver = Receiver::Optional) {
    bool answered = active_in_hierarchy_ && !dormant_ && deliver(message, arg);
    if (!answered && receiver == Receiver::Required) report_no_receiver(message, false);
    return answered;
  }
  bool send_message(std::string_view message, const MessageArg& arg = {}, Receiver receiver = Receiver::Optional) {
    return send_message(Name(message), arg, receiver);
  }
  /// The same, on this object and then on each of its parents.
  bool send_message_upwards(Name message, const MessageArg& arg = {}, Receiver receiver = Receiver::Optional);
  bool send_message_upwards(std::string_view message, const MessageArg& arg = {},
                            Receiver receiver = Receiver::Optional) {
    return send_message_upwards(Name(message), arg, receiver);
  }

private:
  friend class World;
  friend class Transform;
  friend class Component;
  // Each answering component's message table beside it, so a message walks one small array that
  // leaves out the components whose type answers no message at all.
  struct Dispatch {
    Component* component;
    const MessageHandler* handlers;
    uint32_t count;
  };
  GameObject(World& world, ObjectId id, std::string&& name);
  // Inline: a message is the game's most common call, and this keeps it to one indirect call per
  // answering component. Components added while it is delivered do not receive it.
  bool deliver(Name message, const MessageArg& arg) {
    bool answered = false;
    const size_t count = dispatch_.size();
    for (size_t i = 0; i < count; ++i) {
      const Dispatch& d = dispatch_[i];
      if (message.id >= d.count) continue;
      MessageHandler h = d.handlers[message.id];
      if (!h) continue;
      answered = true;
      if (!h(*d.component, arg)) [[unlikely]] report_bad_argument(message, *d.component);
    }
    return answered;
  }
  [[gnu::cold, gnu::noinline]] void report_bad_argument(Name message, const Component& c) const;
  [[gnu::cold, gnu::noinline]] void report_no_receiver(Name message, bool upwards) const;

  World& world_;
  ObjectId id_;
  std::string name_;
  Name tag_;
  int tag_slot_ = -1; // position in the world's list for this tag, -1 when not listed
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool dormant_ = false;
  bool persistent_ = false;
  bool destroy_pending_ = false;
  Transform transform_{*this};
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Dispatch> dispatch_;
};

} // namespace engine
