// Sections: objects; activation; look-ups; templates and copies; scenes; the frame.

#include "engine/world.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "engine/content_dir.h"
#include "engine/content_loader.h"
#include "engine/log.h"

namespace engine {
namespace {
// Worlds alive, oldest first: the newest is current, and a world may end before a newer one.
std::vector<World*>& live_worlds() {
  // Built on first use, so a world made during static initialization still finds the list ready.
  static std::vector<World*> worlds;
  return worlds;
}
} // namespace

// With no current world every handle gives null. A handle from a world other than the current one
// also gives null, because object() compares serials.
GameObject* resolve(ObjectId id) { return World::current() ? World::current()->object(id) : nullptr; }
Component* resolve(ComponentId id) { return World::current() ? World::current()->component(id) : nullptr; }

World::World(uint64_t seed, std::string content_dir)
    : content_dir_(content_dir.empty() ? engine::content_dir() : std::move(content_dir)), random_(seed) {
  static uint32_t worlds_made = 0;
  // Serials count up from 1, so a handle kept from an ended world does not match a later one that
  // reuses the same index and generation.
  serial_ = ++worlds_made;
  live_worlds().push_back(this);
  current_ = this;
  objects_.emplace_back();    // index 0 is never used, so a zero handle is always empty
  components_.emplace_back();
}

World::~World() {
  // Tear down without hooks: the game is over, nothing may run any more.
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  // Handles resolve through the current world, so while this one is torn down it stays current.
  World* outer = current_;
  current_ = this;
  // Objects go in slot order, not tree order, so a parent can be freed before its children. A
  // destructor that runs here must not follow parent or child pointers.
  for (auto& slot : objects_) slot.object.reset();
  auto& worlds = live_worlds();
  worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
  // Ending the current world hands over to the newest one left. With A then B alive, ending B
  // makes A current, ending A first leaves B current, and ending the last leaves null.
  current_ = outer == this ? (worlds.empty() ? nullptr : worlds.back()) : outer;
}

size_t World::next_state_kind() {
  // Atomic, so two types that ask for their number from different threads cannot get the same one.
  static std::atomic<size_t> kinds{0};
  return kinds++;
}

// --- objects -------------------------------------------------------------------------------------

GameObject& World::new_object(std::string&& name, GameObject* parent, bool dormant) {
  // A freed slot is reused before the table grows. Its generation was raised when it was freed: if
  // slot 5 held generation 1, the new object gets {5, 2} and an old handle {5, 1} gives null.
  uint32_t index;
  if (!free_objects_.empty()) {
    index = free_objects_.back();
    free_objects_.pop_back();
  } else {
    index = static_cast<uint32_t>(objects_.size());
    objects_.emplace_back();
  }
  // Taken only after the table may have grown, since growth moves the slots. The objects
  // themselves stay put, as each slot holds a pointer.
  ObjectSlot& slot = objects_[index];
  slot.object.reset(new GameObject(*this, ObjectId{index, slot.generation, serial_}, std::move(name)));
  GameObject& o = *slot.object;
  o.dormant_ = dormant;
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
  }
  return o;
}

GameObject& World::create_object(std::string name, GameObject* parent) {
  GameObject& o = new_object(std::move(name), parent, parent && parent->dormant_);
  // There are no components yet, so waking only sets the activity flags and enters the tag list.
  // Under a dormant parent the object stays dormant until the whole tree is woken.
  if (!o.dormant_) wake(o);
  return o;
}

GameObject* World::object(ObjectId id) const {
  if (id.world != serial_ || id.index == 0 || id.index >= objects_.size()) return nullptr;
  const ObjectSlot& slot = objects_[id.index];
  // The generation differs once the slot's object has been freed, even if a new object now lives
  // at the same index.
  return slot.generation == id.generation ? slot.object.get() : nullptr;
}

Component* World::component(ComponentId id) const {
  if (id.world != serial_ || id.index == 0 || id.index >= components_.size()) return nullptr;
  const ComponentSlot& slot = components_[id.index];
  return slot.generation == id.generation ? slot.component : nullptr;
}

// Creates and registers the component but runs no hooks. The caller decides when they run:
// add_component at once on an active object, clone not until the copy is woken.
Component& World::attach(GameObject& o, const TypeInfo& type) {
  std::unique_ptr<Component> c = type.create();
  uint32_t index;
  if (!free_components_.empty()) {
    index = free_components_.back();
    free_components_.pop_back();
  } else {
    index = static_cast<uint32_t>(components_.size());
    components_.emplace_back();
  }
  components_[index].component = c.get();
  c->id_ = ComponentId{index, components_[index].generation, serial_};
  c->object_ = &o;
  c->type_ = &type;
  // A type that answers no message never needs to be looked at when one is delivered.
  if (type.handler_count() > 0) o.dispatch_.push_back({c.get(), type.handler_table(), type.handler_count()});
  // Moving the unique_ptr leaves the component at its address, so the bare pointers in the slot
  // and in dispatch_ stay good.
  o.components_.push_back(std::move(c));
  return *o.components_.back();
}

Component* GameObject::add_component(const TypeInfo& type) {
  Component& c = world_.attach(*this, type);
  if (active_in_hierarchy_ && !dormant_) {
    // Set before the hook, so that an activation started from inside the hook does not run it a
    // second time.
    c.created_ = true;
    c.on_create();
    // Checked again because on_create may have disabled the component or deactivated its object.
    if (c.enabled_ && active_in_hierarchy_) world_.enable_component(c);
  }
  return &c;
}

void World::keep_across_loads(GameObject& o) {
  GameObject* root = &o;
  while (root->parent_) root = root->parent_;
  // The mark goes on the root because switch_scene looks only at roots; a child is destroyed or
  // kept together with its root.
  root->persistent_ = true;
}

void World::destroy(GameObject& o, float delay) {
  if (delay > 0) {
    // Not marked as pending here, so one object may wait with several due times. The earliest
    // takes effect and the later entries then resolve to null.
    timed_destroys_.push_back({o.id(), time_.time + delay});
    return;
  }
  if (o.destroy_pending_) return;
  // Keeps an object from entering the queue twice, however often it is destroyed within a frame.
  o.destroy_pending_ = true;
  destroy_queue_.push_back(o.id());
}

// The order matters: deactivation hooks, then destruction hooks while the whole subtree still
// exists, then unlinking from the parent, and memory last.
void World::destroy_now(GameObject& o) {
  if (o.active_in_hierarchy_ && !o.dormant_) {
    // With its own flag off, a refresh_activation reached from one of the hooks finds nothing to
    // switch back on.
    o.active_self_ = false;
    deactivate_subtree(o);
  }
  // Destruction hooks, children first, only for components whose creation hook ran.
  std::vector<GameObject*> order = take_list();
  // Lists children before their parent: a root with children A and B, where A has a child C, gives
  // C, A, B, root.
  auto collect = [&](auto& self, GameObject& g) -> void {
    for (auto* child : g.children_) self(self, *child);
    order.push_back(&g);
  };
  collect(collect, o);
  for (GameObject* g : order)
    for (size_t i = 0; i < g->components_.size(); ++i)
      if (g->components_[i]->created_) g->components_[i]->on_destroy();
  give_back(std::move(order));
  if (o.parent_) {
    auto& siblings = o.parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &o));
    o.parent_ = nullptr;
  }
  free_subtree(o);
}

// Frees memory and registrations only; the hooks have to have run already. Children go first, and
// each is unlinked before it is freed, so no parent is left pointing at a freed child.
void World::free_subtree(GameObject& o) {
  while (!o.children_.empty()) {
    GameObject* child = o.children_.back();
    o.children_.pop_back();
    child->parent_ = nullptr;
    free_subtree(*child);
  }
  for (auto& c : o.components_) {
    stop_routines_of_component(c->id_);
    // The hook lists hold bare component pointers, so entries are emptied before the component is
    // freed. A slot of -1 means there is no entry, and the call does nothing.
    list_remove(updaters_, c->update_slot_);
    list_remove(late_updaters_, c->late_update_slot_);
    list_remove(fixed_updaters_, c->fixed_update_slot_);
    ComponentSlot& cs = components_[c->id_.index];
    cs.component = nullptr;
    // Raised before the index goes back to the free list, so old handles fail before the slot can
    // be given out again.
    ++cs.generation;
    free_components_.push_back(c->id_.index);
  }
  tag_remove(o);
  // Copied out because the object, and its id with it, is gone once the slot is reset.
  uint32_t index = o.id_.index;
  ObjectSlot& slot = objects_[index];
  ++slot.generation;
  free_objects_.push_back(index);
  slot.object.reset(); // `o` is gone from here on
}

// --- activation ----------------------------------------------------------------------------------

std::vector<GameObject*> World::take_list() {
  if (spare_lists_.empty()) return {};
  std::vector<GameObject*> list = std::move(spare_lists_.back());
  spare_lists_.pop_back();
  return list;
}

void World::give_back(std::vector<GameObject*> list) {
  // clear() keeps the capacity, which the next walk then reuses.
  list.clear();
  spare_lists_.push_back(std::move(list));
}

// Ends dormancy for whole trees, inactive branches included, and collects what is active from all
// roots into one batch. Creation hooks of every root in the batch therefore run before the first
// activation hook.
void World::wake(std::span<GameObject* const> roots) {
  std::vector<GameObject*> active = take_list();
  auto visit = [&](auto& self, GameObject& g, bool parent_active) -> void {
    g.dormant_ = false;
    g.active_in_hierarchy_ = parent_active && g.active_self_;
    if (g.active_in_hierarchy_) active.push_back(&g);
    for (auto* child : g.children_) self(self, *child, g.active_in_hierarchy_);
  };
  for (GameObject* root : roots) visit(visit, *root, root->parent_ ? root->parent_->active_in_hierarchy_ : true);
  came_alive(active);
  give_back(std::move(active));
}

void World::refresh_activation(GameObject& o) {
  bool parent_active = o.parent_ ? o.parent_->active_in_hierarchy_ : true;
  bool now = parent_active && o.active_self_;
  // Hooks run only when the effective state changes: switching on an object under an inactive
  // parent does nothing until the parent becomes active.
  if (now == o.active_in_hierarchy_) return;
  if (now) activate_subtree(o);
  else deactivate_subtree(o);
}

void World::activate_subtree(GameObject& root) {
  std::vector<GameObject*> active = take_list();
  auto visit = [&](auto& self, GameObject& g) -> void {
    // A child switched off by its own flag stays inactive, and so does everything below it.
    if (!g.active_self_) return;
    g.active_in_hierarchy_ = true;
    active.push_back(&g);
    for (auto* child : g.children_) self(self, *child);
  };
  visit(visit, root);
  came_alive(active);
  give_back(std::move(active));
}

void World::came_alive(const std::vector<GameObject*>& active) {
  // Tags come first, so a creation hook can already find by tag the other objects of its batch.
  for (GameObject* g : active) tag_add(*g);
  // All creation hooks of what became active run before any activation hook, so a component can
  // find the objects made beside it already created. A hook may deactivate what comes after it.
  for (GameObject* g : active)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      // Read by index on each pass because a hook may add components and make the vector grow. The
      // reference itself survives that, as the component is held by pointer.
      Component& c = *g->components_[i];
      if (!g->active_in_hierarchy_ || c.created_) continue;
      c.created_ = true;
      c.on_create();
    }
  for (GameObject* g : active)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      // Components that a creation hook added may be enabled already; enable_component ignores
      // those.
      if (g->active_in_hierarchy_ && c.enabled_ && c.created_) enable_component(c);
    }
}

// Flags for the whole subtree change first, then tags and routines are cleared, and only then do
// deactivation hooks run. A hook thus sees the subtree already inactive.
void World::deactivate_subtree(GameObject& root) {
  std::vector<GameObject*> inactive = take_list();
  auto visit = [&](auto& self, GameObject& g) -> void {
    if (!g.active_in_hierarchy_) return;
    g.active_in_hierarchy_ = false;
    inactive.push_back(&g);
    for (auto* child : g.children_) self(self, *child);
  };
  visit(visit, root);
  for (GameObject* g : inactive) {
    tag_remove(*g);
    stop_routines_of_object(g->id_);
  }
  for (GameObject* g : inactive)
    for (size_t i = 0; i < g->components_.size(); ++i) disable_component(*g->components_[i]);
  give_back(std::move(inactive));
}

void World::enable_component(Component& c) {
  if (c.enable_hook_ran_) return;
  // Set before anything else, so enabling again from inside the hook returns early and activation
  // and deactivation hooks stay paired.
  c.enable_hook_ran_ = true;
  const TypeInfo& t = *c.type_;
  if (t.update_hook()) list_add(updaters_, c.update_slot_, &c, t.update_hook());
  if (t.late_update_hook()) list_add(late_updaters_, c.late_update_slot_, &c, t.late_update_hook());
  if (t.fixed_update_hook()) list_add(fixed_updaters_, c.fixed_update_slot_, &c, t.fixed_update_hook());
  // A component switched off and on before its first frame is queued twice; step() skips the
  // second entry because started_ is then set.
  if (!c.started_) pending_start_.push_back(c.id_);
  // Last, so a hook that disables its own component finds the list entries in place to be removed.
  c.on_enable();
}

void World::disable_component(Component& c) {
  if (!c.enable_hook_ran_) return;
  c.enable_hook_ran_ = false;
  list_remove(updaters_, c.update_slot_);
  list_remove(late_updaters_, c.late_update_slot_);
  list_remove(fixed_updaters_, c.fixed_update_slot_);
  c.on_disable();
}

void World::list_add(std::vector<HookEntry>& list, int& slot, Component* c, HookRun run) {
  if (slot >= 0) return;
  slot = static_cast<int>(list.size());
  // The entry carries its own copy of started_, so step() has to update the entry as well when the
  // component starts.
  list.push_back({c, run, c->started_});
}

void World::list_remove(std::vector<HookEntry>& list, int& slot) {
  if (slot < 0) return;
  // Emptied, not erased: the list may be walked right now. compact() closes the gaps.
  list[slot] = {};
  slot = -1;
  lists_dirty_ = true;
}

// Slides the remaining entries down in order and tells each component its new index: A, empty, C
// becomes A, C, and C's slot goes from 2 to 1. It must not run during a walk, whose index would
// then point at another entry.
void World::compact(std::vector<HookEntry>& list, int Component::*slot) {
  size_t out = 0;
  for (const HookEntry& e : list) {
    if (!e.run) continue;
    e.component->*slot = static_cast<int>(out);
    list[out++] = e;
  }
  list.resize(out);
}

void World::run_hooks(std::vector<HookEntry>& list) {
  // The size is read again on each pass, so entries appended by a hook are reached. On the branch
  // that calls run, nothing here moves i, so that function has to advance it.
  for (size_t i = 0; i < list.size();) {
    if (HookRun run = list[i].run) run(list, i);
    else ++i;
  }
}

void World::tag_add(GameObject& o) {
  if (o.tag_slot_ >= 0 || o.dormant_ || !o.active_in_hierarchy_) return;
  // Tag ids index the table directly: the first active object with tag id 7 makes it at least 8
  // lists long.
  if (tagged_.size() <= o.tag_.id) tagged_.resize(o.tag_.id + 1);
  auto& list = tagged_[o.tag_.id];
  o.tag_slot_ = static_cast<int>(list.size());
  list.push_back(&o);
}

void World::tag_remove(GameObject& o) {
  if (o.tag_slot_ < 0) return;
  auto& list = tagged_[o.tag_.id];
  GameObject* last = list.back();
  // The last object fills the gap, so removal needs no search but does not keep order: taking A
  // from A, B, C leaves C, B. When the object is itself the last, it is written over itself, and
  // the slot is set to -1 afterwards.
  list[o.tag_slot_] = last;
  last->tag_slot_ = o.tag_slot_;
  list.pop_back();
  o.tag_slot_ = -1;
}

// --- look-ups ------------------------------------------------------------------------------------

GameObject* World::find_with_tag(Name tag) const {
  if (tag.id >= tagged_.size() || tagged_[tag.id].empty()) return nullptr;
  // Which object is first can change when another with the tag is removed, since the last one
  // moves into the gap.
  return tagged_[tag.id].front();
}

std::vector<GameObject*> World::find_all_with_tag(Name tag) const {
  if (tag.id >= tagged_.size()) return {};
  // Returns a copy, so the caller may deactivate or destroy objects while going through it.
  return tagged_[tag.id];
}

size_t World::count_with_tag(Name tag) const { return tag.id < tagged_.size() ? tagged_[tag.id].size() : 0; }

GameObject* World::find(std::string_view path) const {
  // "a/b/c" splits into "a" and "b/c". Without a slash the whole path is the first part and the
  // rest is empty, as it also is for "a/".
  std::string_view first = path.substr(0, path.find('/'));
  std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view();
  for (const auto& slot : objects_) {
    GameObject* o = slot.object.get();
    if (!o || o->dormant_ || !o->active_in_hierarchy_ || o->name_ != first) continue;
    // A plain name matches at any depth, in slot order. As slots are reused, that is not always
    // the order of creation.
    if (rest.empty()) return o;
    if (o->parent_) continue; // a path starts at a root
    // If the rest is not found here, the search goes on, as another root may have the same name.
    if (GameObject* found = o->transform_.find(rest); found && found->active_in_hierarchy_) return found;
  }
  return nullptr;
}

// --- templates and copies ------------------------------------------------------------------------

GameObject* World::clone(const GameObject& original, GameObject* parent, bool dormant, CloneMap& map) {
  GameObject& copy = new_object(std::string(original.name_), parent, dormant);
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  copy.active_self_ = original.active_self_;
  copy.transform_.local_position_ = original.transform_.local_position_;
  copy.transform_.local_rotation_ = original.transform_.local_rotation_;
  copy.transform_.local_scale_ = original.transform_.local_scale_;
  map.add(original.id_, copy.id_);
  copy.components_.reserve(original.components_.size());
  copy.dispatch_.reserve(original.dispatch_.size());
  copy.children_.reserve(original.children_.size());
  for (const auto& c : original.components_) {
    // Components and children are made in the original's order; copy_fields relies on this to pair
    // them by index.
    Component& cc = attach(copy, *c->type_);
    cc.enabled_ = c->enabled_;
    map.add(c->id_, cc.id_);
  }
  for (const GameObject* child : original.children_) clone(*child, &copy, dormant, map);
  return &copy;
}

namespace {
void copy_fields(const GameObject& from, GameObject& to, const CloneMap& map) {
  for (size_t i = 0; i < from.components().size(); ++i) {
    const Component& src = *from.components()[i];
    Component& dst = *to.components()[i];
    for (const FieldInfo& f : src.type().fields()) f.copy(dst, src, map);
  }
  for (size_t i = 0; i < from.children().size(); ++i) copy_fields(*from.children()[i], *to.children()[i], map);
}
} // namespace

// Copies in two passes. The first builds the whole tree and records which new id stands for which
// old one; only then are fields copied, since a field may refer to an object that comes later in
// the tree.
GameObject* World::copy_tree(const GameObject& original, GameObject* parent, bool dormant) {
  CloneMap map = std::move(spare_map_);
  map.clear();
  GameObject* copy = clone(original, parent, dormant, map);
  map.seal();
  copy_fields(original, *copy, map);
  spare_map_ = std::move(map);
  return copy;
}

GameObject* World::instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
  // Copied dormant and without a parent, so no hook runs until the copy has its fields, place and
  // parent.
  GameObject* copy = copy_tree(original, nullptr, true);
  copy->transform_.set_position(position);
  copy->transform_.set_rotation(rotation);
  if (parent) copy->transform_.set_parent(parent, true);
  // Under an inactive parent the copy comes out inactive, and its creation hooks wait until the
  // parent is activated.
  wake(*copy);
  return copy;
}

GameObject* World::instantiate(const TemplateRef& original, Vec3 position, Quat rotation, GameObject* parent) {
  GameObject* root = original.root();
  if (!root) {
    log_error("cannot copy the template \"" + original.name() + "\": it is not loaded");
    return nullptr;
  }
  return instantiate(*root, position, rotation, parent);
}

// --- scenes --------------------------------------------------------------------------------------

void World::switch_scene(std::string name, std::vector<GameObject*> roots) {
  // What the old scene leaves behind goes now, hooks and all, before the new scene wakes.
  std::vector<ObjectId> old;
  // Ids are collected first because destruction hooks may free objects or create new ones, which
  // can move the slots. The incoming roots are still dormant and so are left out.
  for (const auto& slot : objects_) {
    const GameObject* o = slot.object.get();
    if (o && !o->parent_ && !o->dormant_ && !o->persistent_) old.push_back(o->id_);
  }
  for (ObjectId id : old)
    if (GameObject* o = object(id)) destroy_now(*o);
  scene_name_ = std::move(name);
  wake(roots);
}

// --- the frame -----------------------------------------------------------------------------------

void World::add_system(WorldSystem& system) { systems_.push_back(&system); }
// The world holds systems by bare pointer, so a system that ends before the world has to be
// removed first.
void World::remove_system(WorldSystem& system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

void World::step(float real_dt) {
  if (real_dt < 0) real_dt = 0;
  time_.frame_count += 1;
  time_.unscaled_delta = real_dt;
  time_.real_time += real_dt;
  // Only game time is limited and scaled. A stall of 2 s at scale 0.5 gives a delta of about 0.167
  // s, while real_time moves on by the full 2 s.
  time_.delta = std::min(real_dt, time_.maximum_delta) * time_.time_scale;
  time_.time += time_.delta;

  advance_scene_loads();
  for (WorldSystem* s : systems_) s->begin_frame(*this);

  // First frames come before the first physics step as well as the first every-frame call.
  std::vector<ComponentId> starting = std::move(starting_);
  starting.clear();
  // Takes this frame's queue and leaves an empty one, so components enabled by the start hooks
  // below get their own first frame on the next step.
  starting.swap(pending_start_);
  for (ComponentId id : starting) {
    Component* c = component(id);
    if (!c || c->started_) continue;
    if (!c->is_active_and_enabled()) continue; // enabling it again queues it again
    c->started_ = true;
    // The lists keep their own started flag, and a slot is -1 where the type has no such hook.
    if (c->update_slot_ >= 0) updaters_[c->update_slot_].started = true;
    if (c->late_update_slot_ >= 0) late_updaters_[c->late_update_slot_].started = true;
    if (c->fixed_update_slot_ >= 0) fixed_updaters_[c->fixed_update_slot_].started = true;
    c->on_start();
  }
  starting_ = std::move(starting);

  // Physics steps in fixed game time: none while frozen, several after a long frame.
  fixed_accumulator_ += time_.delta;
  float saved_delta = time_.delta;
  // The small tolerance keeps rounding from putting a due step off to the next frame. With steps
  // of 0.02 s, a frame of 0.05 s runs two and carries 0.01 s over, so the next such frame runs
  // three. A fixed_delta of 0 skips physics instead of looping forever.
  while (time_.fixed_delta > 0 && fixed_accumulator_ >= time_.fixed_delta - 1e-7) {
    fixed_accumulator_ -= time_.fixed_delta;
    time_.fixed_time += time_.fixed_delta;
    time_.in_fixed_step = true;
    // Hooks that read the clock's delta during a physics step get the step's length; the frame's
    // own value is put back after the loop.
    time_.delta = time_.fixed_delta;
    run_hooks(fixed_updaters_);
    for (WorldSystem* s : systems_) s->physics_step(*this, time_.fixed_delta);
    time_.in_fixed_step = false;
  }
  time_.delta = saved_delta;

  run_hooks(updaters_);

  run_delayed_calls();
  resume_routines(false);

  run_hooks(late_updaters_);

  for (WorldSystem* s : systems_) s->draw(*this);

  resume_routines(true);

  for (size_t i = 0; i < timed_destroys_.size();) {
    // Due objects join the queue that is emptied just below, so they go in this same frame. Due
    // times are in game time and do not come closer while it is frozen.
    if (timed_destroys_[i].due <= time_.time) {
      if (GameObject* o = object(timed_destroys_[i].object)) destroy(*o);
      timed_destroys_.erase(timed_destroys_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // Destruction hooks may destroy more; the queue is read until it stays empty.
  while (!destroy_queue_.empty()) {
    std::vector<ObjectId> queue = std::move(destroying_);
    queue.clear();
    // Objects that hooks destroy during this round land in the emptied destroy_queue_ and are
    // handled in the next round.
    queue.swap(destroy_queue_);
    // An object already freed along with its parent resolves to null and is skipped.
    for (ObjectId id : queue)
      if (GameObject* o = object(id)) destroy_now(*o);
    destroying_ = std::move(queue);
  }

  if (!pending_scene_.empty()) {
    std::string name;
    // Emptied before the switch, so a scene requested by a hook during it is kept for the end of
    // the next frame.
    name.swap(pending_scene_);
    std::vector<GameObject*> roots;
    // When the file cannot be built, nothing is switched and the current scene goes on.
    if (ContentLoader::build_scene_file(*this, name, roots)) switch_scene(name, std::move(roots));
  }
  for (auto it = scene_loads_.begin(); it != scene_loads_.end();) {
    SceneLoad& load = **it;
    if (load.stage_ == 2 && load.allow_activation) {
      switch_scene(load.scene_, std::move(load.roots_));
      load.progress_ = 1;
      load.done_ = true;
    }
    // Finished loads leave the list; a caller that still holds the shared pointer can go on
    // reading the result.
    it = load.done_ ? scene_loads_.erase(it) : it + 1;
  }

  // Gaps are closed only here, after this frame's hook walks have ended, because compacting
  // changes the indices that a walk steps through.
  if (lists_dirty_) {
    compact(updaters_, &Component::update_slot_);
    compact(late_updaters_, &Component::late_update_slot_);
    compact(fixed_updaters_, &Component::fixed_update_slot_);
    lists_dirty_ = false;
  }
}

} // namespace engine
