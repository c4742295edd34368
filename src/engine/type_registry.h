#pragma once
// One registration table per component type: its name, its tuning fields and the named messages
// it answers. The same table serves the content loader (fields from scene and template files),
// template copying (fields copied, references into the copy re-pointed) and message dispatch.
//
// A component declares its table in a static `describe` at the end of its file:
//
//   static void describe(engine::TypeBuilder<Door>& t) {
//     t.name("Door");
//     t.field<&Door::open_speed>("open_speed", "metres per second");
//     t.message<&Door::open>("open");
//   }
//
// and its folder's list registers it with `registry.add<Door>()`.

#include <cassert>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/message.h"
#include "engine/name.h"
#include "engine/object.h"

namespace engine {

class Component;
class LoadContext; // defers references until a whole file is built
class World;

/// A value read from a content file: a view, valid while the file is being loaded.
class ContentValue {
public:
  explicit ContentValue(const void* node) : node_(node) {}
  const void* node() const { return node_; }

private:
  const void* node_;
};

/// Where the objects and components of an original went in its copy. Filled while the tree is
/// copied, then sorted once (`seal`) before the copy's references are re-pointed through `map`.
class CloneMap {
public:
  void add(ObjectId from, ObjectId to) { objects_.push_back({key(from), to}); }
  void add(ComponentId from, ComponentId to) { components_.push_back({key(from), to}); }
  void seal();
  /// Empties the map and keeps its room, for the next copy.
  void clear() {
    objects_.clear();
    components_.clear();
  }
  /// The copy of `id` when it was part of the copied tree, else `id` itself.
  ObjectId map(ObjectId id) const;
  ComponentId map(ComponentId id) const;

private:
  // A copy never crosses worlds, so index and generation tell handles apart. Sorted pairs rather
  // than a hash map: a template is a few objects, copied often, and this allocates nothing once
  // the lists have grown.
  static uint64_t key(ObjectId id) { return (uint64_t{id.generation} << 32) | id.index; }
  static uint64_t key(ComponentId id) { return (uint64_t{id.generation} << 32) | id.index; }
  std::vector<std::pair<uint64_t, ObjectId>> objects_;
  std::vector<std::pair<uint64_t, ComponentId>> components_;
};

// Reading one field value from content. Each returns false (and the loader logs) when the value
// does not fit the field.
bool read_value(const ContentValue& v, int& out, LoadContext& ctx);
bool read_value(const ContentValue& v, float& out, LoadContext& ctx);
bool read_value(const ContentValue& v, bool& out, LoadContext& ctx);
bool read_value(const ContentValue& v, std::string& out, LoadContext& ctx);
bool read_value(const ContentValue& v, Vec2& out, LoadContext& ctx);
bool read_value(const ContentValue& v, Vec3& out, LoadContext& ctx);
bool read_value(const ContentValue& v, Color& out, LoadContext& ctx);
bool read_value(const ContentValue& v, ObjectRef& out, LoadContext& ctx);
bool read_value(const ContentValue& v, TemplateRef& out, LoadContext& ctx);
bool read_enum(const ContentValue& v, const std::vector<std::string>& names, int& out, LoadContext& ctx);
/// Reads an object path; once the whole file is built, `set` gets the object (null when the path
/// leads nowhere) and returns false when the object does not have what the field wants.
bool read_reference(const ContentValue& v, LoadContext& ctx, std::function<bool(GameObject*)> set);
/// The world a content file is being built into, for a value that loads more content (a clip).
World& loading_world(LoadContext& ctx);
size_t content_list_size(const ContentValue& v, bool& is_list);
ContentValue content_list_item(const ContentValue& v, size_t index);

template <class T> bool read_value(const ContentValue& v, Ref<T>& out, LoadContext& ctx) {
  Ref<T>* target = &out;
  return read_reference(v, ctx, [target](GameObject* o) {
    T* c = o ? o->get_component<T>() : nullptr;
    *target = Ref<T>(c);
    return c != nullptr || o == nullptr;
  });
}

template <class T> bool read_value(const ContentValue& v, std::vector<T>& out, LoadContext& ctx) {
  bool is_list = false;
  size_t n = content_list_size(v, is_list);
  if (!is_list) return false;
  // Sized first: deferred references point at the elements, which must not move afterwards.
  out.assign(n, T{});
  bool ok = true;
  for (size_t i = 0; i < n; ++i) ok = read_value(content_list_item(v, i), out[i], ctx) && ok;
  return ok;
}

// Re-pointing references after a copy: plain values stay as they are.
template <class T> void remap(T&, const CloneMap&) {}
void remap(ObjectRef& ref, const CloneMap& map);
template <class T> void remap(Ref<T>& ref, const CloneMap& map) { ref = Ref<T>(map.map(ref.id())); }
template <class T> void remap(std::vector<T>& list, const CloneMap& map) {
  for (auto& item : list) remap(item, map);
}

struct HookEntry;
/// Walks an every-frame list from `next` on, calling one type's hook for each started component,
/// and stops (with `next` past them) at the first entry that is not of its type.
using HookRun = void (*)(std::vector<HookEntry>& list, size_t& next);

/// One component in the World's list of an every-frame hook. `run` is its type's walk, null once
/// the entry is emptied; `started` mirrors the component's first-frame flag.
struct HookEntry {
  Component* component = nullptr;
  HookRun run = nullptr;
  bool started = false;
};

enum class FieldKind { Int, Float, Bool, String, Vec2, Vec3, Color, Enum, Object, Component, Template, List };

/// The values a numeric field accepts, both ends included. Content outside it is refused with a
/// log line and the field keeps its value.
struct FieldRange {
  double min;
  double max;
};

struct FieldInfo {
  std::string name;
  std::string hint; // unit or range, for whoever writes content
  std::optional<FieldRange> range; // numbers of the field, and of its lists, must lie in it
  FieldKind kind = FieldKind::Int;
  std::vector<std::string> enum_names;
  bool (*load)(Component&, const ContentValue&, LoadContext&, const FieldInfo&) = nullptr;
  void (*copy)(Component& to, const Component& from, const CloneMap&) = nullptr;
};

class TypeInfo {
public:
  const std::string& name() const { return name_; }
  std::unique_ptr<Component> create() const { return factory_(); }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const FieldInfo* field(std::string_view name) const;
  /// The handler of `message` for this type, or null when the type does not answer it.
  MessageHandler handler(Name message) const {
    return message.id < handlers_.size() ? handlers_[message.id] : nullptr;
  }
  /// The handlers indexed by message id (null where the type does not answer), and their count.
  const MessageHandler* handler_table() const { return handlers_.data(); }
  uint32_t handler_count() const { return static_cast<uint32_t>(handlers_.size()); }
  bool has_update() const { return update_ != nullptr; }
  bool has_late_update() const { return late_update_ != nullptr; }
  bool has_fixed_update() const { return fixed_update_ != nullptr; }
  /// The walk of the type's own every-frame hook, or null when it keeps the empty default.
  HookRun update_hook() const { return update_; }
  HookRun late_update_hook() const { return late_update_; }
  HookRun fixed_update_hook() const { return fixed_update_; }

private:
  template <class T> friend class TypeBuilder;
  friend class TypeRegistry;
  std::string name_;
  std::unique_ptr<Component> (*factory_)() = nullptr;
  std::vector<FieldInfo> fields_;
  std::vector<MessageHandler> handlers_;
  HookRun update_ = nullptr, late_update_ = nullptr, fixed_update_ = nullptr;
};

template <class T> struct TypeSlot {
  static inline const TypeInfo* info = nullptr;
};

/// The registration of T. Using a type that was never registered is a programmer's mistake.
template <class T> const TypeInfo& type_of() {
  assert(TypeSlot<T>::info && "component type used before its registration");
  return *TypeSlot<T>::info;
}
template <class T> bool is_registered() { return TypeSlot<T>::info != nullptr; }

namespace detail {

template <class> struct member_traits;
template <class C, class F> struct member_traits<F C::*> {
  using type = F;
};

template <class> struct method_traits;
template <class C, class R, class... A> struct method_traits<R (C::*)(A...)> {
  static constexpr size_t arity = sizeof...(A);
  using args = std::tuple<A...>;
};
template <class C, class R, class... A> struct method_traits<R (C::*)(A...) const> : method_traits<R (C::*)(A...)> {};

template <class F> constexpr FieldKind kind_of() {
  if constexpr (std::is_enum_v<F>) return FieldKind::Enum;
  else if constexpr (std::is_same_v<F, int>) return FieldKind::Int;
  else if constexpr (std::is_same_v<F, float>) return FieldKind::Float;
  else if constexpr (std::is_same_v<F, bool>) return FieldKind::Bool;
  else if constexpr (std::is_same_v<F, std::string>) return FieldKind::String;
  else if constexpr (std::is_same_v<F, Vec2>) return FieldKind::Vec2;
  else if constexpr (std::is_same_v<F, Vec3>) return FieldKind::Vec3;
  else if constexpr (std::is_same_v<F, Color>) return FieldKind::Color;
  else if constexpr (std::is_same_v<F, ObjectRef>) return FieldKind::Object;
  else if constexpr (std::is_same_v<F, TemplateRef>) return FieldKind::Template;
  else return FieldKind::List; // vectors; Ref<T> is told apart below
}

template <class> struct is_ref : std::false_type {};
template <class T> struct is_ref<Ref<T>> : std::true_type {};

template <class T, auto M> bool load_field(Component& c, const ContentValue& v, LoadContext& ctx, const FieldInfo& f) {
  auto& member = static_cast<T&>(c).*M;
  using F = std::remove_reference_t<decltype(member)>;
  if constexpr (std::is_enum_v<F>) {
    int i = 0;
    if (!read_enum(v, f.enum_names, i, ctx)) return false;
    member = static_cast<F>(i);
    return true;
  } else {
    return read_value(v, member, ctx);
  }
}

template <class T, auto M> void copy_field(Component& to, const Component& from, const CloneMap& map) {
  auto& member = static_cast<T&>(to).*M;
  member = static_cast<const T&>(from).*M;
  remap(member, map);
}

template <class T, auto F> bool call_message(Component& c, const MessageArg& a) {
  using Traits = method_traits<decltype(F)>;
  static_assert(Traits::arity <= 1, "a message takes at most one argument");
  if constexpr (Traits::arity == 0) {
    (static_cast<T&>(c).*F)();
  } else {
    std::remove_cvref_t<std::tuple_element_t<0, typename Traits::args>> value{};
    if (a.kind != MessageArg::Kind::None && !convert_arg(a, value)) [[unlikely]] return false;
    (static_cast<T&>(c).*F)(value);
  }
  return true;
}

enum class HookKind { Update, LateUpdate, FixedUpdate };

// A run of neighbours of one type is walked in one loop that calls T's hook by name, not through
// the virtual table (the factory makes exactly a T), so a small hook is inlined into the loop.
// The order is the list's, entry by entry, as a hook may empty or add entries while it runs.
template <class T, HookKind K> void run_hooks(std::vector<HookEntry>& list, size_t& next) {
  constexpr HookRun self = &run_hooks<T, K>;
  do {
    const HookEntry e = list[next++]; // a copy: a hook may add to the list and move it
    if (!e.started) continue;
    T& c = static_cast<T&>(*e.component);
    if constexpr (K == HookKind::Update) c.T::update();
    else if constexpr (K == HookKind::LateUpdate) c.T::late_update();
    else c.T::fixed_update();
  } while (next < list.size() && list[next].run == self);
}

} // namespace detail

template <class T> class TypeBuilder {
public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  TypeBuilder& name(std::string_view type_name) {
    info_.name_ = type_name;
    return *this;
  }

  /// A tuning field. `hint` states the unit or range for content writers; `range`, where given,
  /// is enforced on load. Without it a number need only fit the field's type.
  template <auto M>
  TypeBuilder& field(std::string_view field_name, std::string_view hint = {}, std::optional<FieldRange> range = {}) {
    using F = typename detail::member_traits<decltype(M)>::type;
    FieldInfo f;
    f.name = field_name;
    f.hint = hint;
    f.range = range;
    f.kind = detail::is_ref<F>::value ? FieldKind::Component : detail::kind_of<F>();
    f.load = &detail::load_field<T, M>;
    f.copy = &detail::copy_field<T, M>;
    info_.fields_.push_back(std::move(f));
    return *this;
  }

  /// An enumeration field, written in content by name (or by number).
  template <auto M>
  TypeBuilder& enum_field(std::string_view field_name, std::vector<std::string> names, std::string_view hint = {}) {
    field<M>(field_name, hint);
    info_.fields_.back().enum_names = std::move(names);
    return *this;
  }

  /// A named message: `F` is a member operation with no argument or one (int, float, bool,
  /// string, Vec3, ObjectRef or GameObject*).
  template <auto F> TypeBuilder& message(std::string_view message_name) { return message<F>(Name(message_name)); }
  /// The same, by a name interned where the game declares its message names.
  template <auto F> TypeBuilder& message(Name message_name) {
    add_handler(message_name, &detail::call_message<T, F>);
    return *this;
  }

  /// Takes over the fields and messages of a registered base type.
  template <class Base> TypeBuilder& base() {
    static_assert(std::is_base_of_v<Base, T>);
    const TypeInfo& b = type_of<Base>();
    for (const auto& f : b.fields_) info_.fields_.push_back(f);
    for (uint32_t id = 0; id < b.handlers_.size(); ++id)
      if (b.handlers_[id]) {
        Name n;
        n.id = id;
        add_handler(n, b.handlers_[id]);
      }
    return *this;
  }

private:
  void add_handler(Name n, MessageHandler h) {
    if (info_.handlers_.size() <= n.id) info_.handlers_.resize(n.id + 1, nullptr);
    info_.handlers_[n.id] = h;
  }
  TypeInfo& info_;
};

class TypeRegistry {
public:
  /// Registers T from its `describe` table. Registering again returns the first registration.
  template <class T> const TypeInfo& add() {
    if (TypeSlot<T>::info) return *TypeSlot<T>::info;
    auto info = std::make_unique<TypeInfo>();
    info->factory_ = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    // A type overrides an every-frame hook exactly when naming it through T finds a member other
    // than the base's empty one.
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>)
      info->update_ = &detail::run_hooks<T, detail::HookKind::Update>;
    if constexpr (!std::is_same_v<decltype(&T::late_update), void (Component::*)()>)
      info->late_update_ = &detail::run_hooks<T, detail::HookKind::LateUpdate>;
    if constexpr (!std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>)
      info->fixed_update_ = &detail::run_hooks<T, detail::HookKind::FixedUpdate>;
    TypeBuilder<T> builder(*info);
    T::describe(builder);
    assert(!info->name_.empty() && "a registration table must name its type");
    TypeSlot<T>::info = info.get();
    return insert(std::move(info));
  }
  /// The type registered under `name`, or null.
  const TypeInfo* find(std::string_view name) const;

private:
  const TypeInfo& insert(std::unique_ptr<TypeInfo> info);
  std::vector<std::unique_ptr<TypeInfo>> types_;
};

/// The process-wide registry the loader looks types up in.
TypeRegistry& types();

} // namespace engine
