/*
 * Keeps the object tree and its transforms, and carries requests from objects and components to
 * the world that owns the schedules, routines and tag lists. Local values are the source of truth;
 * world values are a cache that a change marks stale down the subtree and a later refresh rebuilds
 * from the parent. Changes to activity or enabling are recorded on the object first and reach the
 * world only when the object is not dormant. Memory of destroyed objects is pooled for reuse.
 */
#include <algorithm>
#include <cassert>
#include <cmath>

#include <sanitizer/asan_interface.h>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

// --- transform -----------------------------------------------------------------------------------

GameObject* Transform::parent() const { return owner_.parent_; }

// A stale transform has only stale descendants, because refreshing a child refreshes its parent
// first; that is why the walk may stop at once here. It also means that revision_ counts changes
// from fresh to stale: two moves with no refresh between them add 1, not 2.
void Transform::changed() {
  if (stale_) return;
  stale_ = true;
  ++revision_;
  for (GameObject* child : owner_.children_) child->transform_.changed();
}

void Transform::refresh() const {
  // The same sums as composing through the parent chain on each call, so the values are the
  // same to the last bit whether they were kept or not.
  const GameObject* p = owner_.parent_;
  if (!p) {
    world_position_ = local_position_;
    world_rotation_ = local_rotation_;
    world_scale_ = local_scale_;
  } else {
    const Transform& t = p->transform_;
    if (t.stale_) t.refresh();
    // With an unrotated parent at x = 10 and scale 2, a child at local x = 1 lands at 10 + 2 * 1 =
    // 12.
    world_position_ = t.world_position_ + t.world_rotation_ * scale(t.world_scale_, local_position_);
    world_rotation_ = t.world_rotation_ * local_rotation_;
    world_scale_ = scale(t.world_scale_, local_scale_);
  }
  stale_ = false;
}

Vec3 Transform::transform_point(Vec3 local) const {
  return position() + rotation() * scale(lossy_scale(), local);
}

Vec3 Transform::inverse_transform_point(Vec3 world) const {
  Vec3 s = lossy_scale();
  Vec3 v = rotation().inverse() * (world - position());
  // An axis scaled to almost nothing has no inverse; it yields 0 instead of an infinity or NaN
  // that would spread into local positions.
  auto safe = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : 0.0f; };
  return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}

void Transform::set_position(Vec3 p) {
  const GameObject* parent = owner_.parent_;
  local_position_ = parent ? parent->transform_.inverse_transform_point(p) : p;
  changed();
}

void Transform::set_rotation(Quat r) {
  const GameObject* parent = owner_.parent_;
  // Normalized on each write so that rounding errors do not build up over repeated rotations.
  local_rotation_ = (parent ? parent->transform_.rotation().inverse() * r : r).normalized();
  changed();
}

void Transform::look_at(Vec3 target, Vec3 world_up) {
  Vec3 dir = target - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
  // is.
  if (dir.length_squared() < 1e-12f) return;
  set_rotation(Quat::look_rotation(dir, world_up));
}

void Transform::translate(Vec3 delta, Space space) {
  // A Self delta is turned by the rotation but not scaled, so its length is in world units even
  // under a scaled parent.
  set_position(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(Vec3 degrees, Space space) {
  Quat q = Quat::euler(degrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes and needs nothing from the
    // parent; the world case multiplies on the left.
    local_rotation_ = (local_rotation_ * q).normalized();
    changed();
  } else {
    set_rotation(q * rotation());
  }
}

void Transform::set_parent(GameObject* parent, bool keep_world) {
  GameObject& o = owner_;
  if (parent == o.parent_) return;
  // The walk starts at the new parent itself, so putting an object under itself is refused too. A
  // cycle would make the upward walks and changed() run without end.
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == &o) {
      log_error("cannot put \"" + o.name_ + "\" under its own descendant \"" + parent->name_ + "\"");
      return;
    }
  // Taken before the link changes, since afterwards the same calls would compose with the new
  // parent.
  Vec3 world_position = position();
  Quat world_rotation = rotation();
  Vec3 world_scale = lossy_scale();
  if (o.parent_) {
    auto& siblings = o.parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &o));
  }
  o.parent_ = parent;
  if (parent) {
    parent->children_.push_back(&o);
    o.persistent_ = false; // only roots are kept across loads
  }
  changed();
  // Dormant objects leave the world's revision and activation alone throughout this method.
  if (!o.dormant_) ++o.world_.hierarchy_revision_;
  if (keep_world) {
    set_position(world_position);
    set_rotation(world_rotation);
    Vec3 ps = parent ? parent->transform_.lossy_scale() : Vec3::one();
    auto safe = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : 0.0f; };
    // Undoes the new parent's scale per axis: a world scale of 3 under a parent scaled by 2
    // becomes 1.5 locally, and an axis the parent flattens becomes 0.
    local_scale_ = {safe(world_scale.x, ps.x), safe(world_scale.y, ps.y), safe(world_scale.z, ps.z)};
    changed();
  }
  // Comes last, so activation is worked out with the new parent and the final transform in place.
  if (!o.dormant_) o.world_.refresh_activation(o);
}

int Transform::child_count() const { return static_cast<int>(owner_.children_.size()); }

GameObject* Transform::child(int index) const {
  if (index < 0 || index >= child_count()) return nullptr;
  return owner_.children_[static_cast<size_t>(index)];
}

// Descends one name per step, taking the first child that matches: "arm/hand" looks for "arm"
// here, then "hand" below it. An empty path returns the owner itself, and inactive children are
// found as well.
GameObject* Transform::find(std::string_view path) const {
  const GameObject* at = &owner_;
  while (!path.empty()) {
    std::string_view part = path.substr(0, path.find('/'));
    path = part.size() < path.size() ? path.substr(part.size() + 1) : std::string_view();
    const GameObject* next = nullptr;
    for (const GameObject* c : at->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<GameObject*>(at);
}

// The search begins at the owner, so an object counts as a child of itself.
bool Transform::is_child_of(const GameObject& ancestor) const {
  for (const GameObject* p = &owner_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

// --- objects -------------------------------------------------------------------------------------

ObjectRef::ObjectRef(const GameObject* object) : id_(object ? object->id() : ObjectId{}) {}

GameObject::GameObject(World& world, ObjectId id, std::string&& name) : world_(world), id_(id), name_(std::move(name)) {
  static const Name untagged("Untagged");
  tag_ = untagged;
}

// The components go while their object is whole: their destructors reach its world to leave the
// lists it keeps.
GameObject::~GameObject() { components_.clear(); }

namespace {
// Enough for every object of a busy scene to come back; past it, memory goes back to the system.
constexpr size_t MAX_SPARE_OBJECTS = 4096;
// Never freed: an object may be destroyed by a world that outlives this file's statics.
std::vector<void*>& spare_objects() {
  static auto* spare = new std::vector<void*>();
  return *spare;
}
} // namespace

void* GameObject::operator new(std::size_t size) {
  auto& spare = spare_objects();
  // The pool holds blocks of exactly one size; a request of another size, as from a derived class,
  // goes to the global allocator. operator delete makes the same test, so the two must stay in
  // step.
  if (size != sizeof(GameObject) || spare.empty()) return ::operator new(size);
  void* memory = spare.back();
  spare.pop_back();
  // Must precede the return, because the constructor writes to this memory next.
  ASAN_UNPOISON_MEMORY_REGION(memory, size);
  return memory;
}

void GameObject::operator delete(void* memory, std::size_t size) {
  auto& spare = spare_objects();
  if (size != sizeof(GameObject) || spare.size() >= MAX_SPARE_OBJECTS) {
    ::operator delete(memory, size);
    return;
  }
  // Kept memory stays out of bounds for the address sanitizer, as freed memory would.
  ASAN_POISON_MEMORY_REGION(memory, size);
  spare.push_back(memory);
}

// Matches the exact type by address, not its bases, and returns the first such component in list
// order.
Component* GameObject::get_component(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (c->type_ == &type) return c.get();
  return nullptr;
}

void GameObject::set_tag(Name tag) {
  if (tag == tag_) return;
  bool listed = tag_slot_ >= 0;
  // Removed while tag_ still holds the old tag and added again once it holds the new one. An
  // object without a slot is in no list and only changes its tag.
  if (listed) world_.tag_remove(*this);
  tag_ = tag;
  if (listed) world_.tag_add(*this);
}

void GameObject::set_layer(int layer) {
  if (layer < 0 || layer > 31) {
    log_error("layer " + std::to_string(layer) + " of \"" + name_ + "\" is outside 0 to 31");
    return;
  }
  layer_ = layer;
}

void GameObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  if (!dormant_) world_.refresh_activation(*this);
}

void GameObject::report_bad_argument(Name message, const Component& c) const {
  log_error("message \"" + std::string(message.text()) + "\" to " + c.type_->name() + " on \"" + name_ +
            "\": the argument does not fit the operation");
}

void GameObject::report_no_receiver(Name message, bool upwards) const {
  log_error("message \"" + std::string(message.text()) + "\" has no receiver on \"" + name_ + "\"" +
            (upwards ? " or its parents" : ""));
}

bool GameObject::send_message_upwards(Name message, const MessageArg& arg, Receiver receiver) {
  bool answered = false;
  for (GameObject* o = this; o; o = o->parent_)
    if (o->active_in_hierarchy_ && !o->dormant_) answered = o->deliver(message, arg) || answered;
  if (!answered && receiver == Receiver::Required) report_no_receiver(message, true);
  return answered;
}

// --- components ----------------------------------------------------------------------------------

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored, so a component that is not live yet only remembers it; the world
  // is told just for created components on active objects.
  if (!object_->active_in_hierarchy_ || object_->dormant_ || !created_) return;
  if (enabled) object_->world_.enable_component(*this);
  else object_->world_.disable_component(*this);
}

void Component::invoke(std::string_view operation, float delay, float repeat) {
  Name op(operation);
  // Checked now, so a misspelt operation is reported at the call and not when the delay has run
  // out.
  if (!type_->handler(op)) {
    log_error("cannot call \"" + std::string(operation) + "\" later: " + type_->name() + " has no such operation");
    return;
  }
  object_->world_.schedule_call(*this, op, delay, repeat);
}

void Component::cancel_invoke(std::string_view operation) {
  object_->world_.cancel_calls(*this, operation.empty() ? Name() : Name(operation));
}

bool Component::is_invoking(std::string_view operation) const {
  return object_->world_.has_calls(*this, operation.empty() ? Name() : Name(operation));
}

RoutineId Component::start_routine(Routine routine) {
  if (!object_->active_in_hierarchy_ || object_->dormant_) {
    log_error("a routine of " + type_->name() + " cannot start: \"" + object_->name_ + "\" is inactive");
    return {};
  }
  // release() gives the routine up to the world, and is reached only after the activity check has
  // passed.
  return object_->world_.start_routine(*this, routine.release());
}

void Component::stop_routine(RoutineId id) { object_->world_.stop_routine(id); }
void Component::stop_all_routines() { object_->world_.stop_routines_of_component(id_); }

// --- message arguments ---------------------------------------------------------------------------

bool convert_arg(const MessageArg& a, bool& out) {
  // Numbers convert to bool, with anything but zero being true; other kinds are refused and leave
  // out untouched.
  if (a.kind == MessageArg::Kind::Int) out = a.i != 0;
  else if (a.kind == MessageArg::Kind::Float) out = a.f != 0;
  else return false;
  return true;
}

bool convert_arg(const MessageArg& a, std::string& out) {
  if (a.kind != MessageArg::Kind::String) return false;
  out = a.s;
  return true;
}

bool convert_arg(const MessageArg& a, std::string_view& out) {
  if (a.kind != MessageArg::Kind::String) return false;
  // The view borrows the argument's characters, so it must not be kept beyond their lifetime.
  out = a.s;
  return true;
}

bool convert_arg(const MessageArg& a, Vec3& out) {
  if (a.kind != MessageArg::Kind::Vec3) return false;
  out = a.v;
  return true;
}

bool convert_arg(const MessageArg& a, ObjectRef& out) {
  if (a.kind != MessageArg::Kind::Object) return false;
  out = ObjectRef(a.o);
  return true;
}

bool convert_arg(const MessageArg& a, GameObject*& out) {
  if (a.kind != MessageArg::Kind::Object) return false;
  // Success means only that the argument was an object reference; the result is whatever resolve()
  // gives for it.
  out = resolve(a.o);
  return true;
}

} // namespace engine
