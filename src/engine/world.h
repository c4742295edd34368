#pragma once
// The World owns every scene object, component, template, timed routine and delayed call, and
// runs the frame. One World is current at a time; handles resolve through it.
//
// A frame (`step`):
//   1. time advances; background scene loads take their next step
//   2. first-frame hooks of components enabled before this frame
//   3. physics steps of 0.02 s of game time (none while the time scale is 0): every-physics-step
//      hooks, then the systems' physics step and contact hooks
//   4. every-frame hooks
//   5. delayed calls and timed routines that are due
//   6. after-every-frame hooks, then the systems' drawing
//   7. end-of-frame routines; destruction; a pending scene switch

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/name.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/routine.h"

namespace engine {

struct Time {
  double time = 0;               ///< game seconds since the world began (scaled)
  float delta = 0;               ///< game seconds of this frame; 0 while the time scale is 0
  float time_scale = 1;          ///< 0 freezes game time; 1 is normal
  double real_time = 0;          ///< real seconds since the world began
  float unscaled_delta = 0;      ///< real seconds of this frame
  float fixed_delta = 0.02f;     ///< game seconds per physics step
  double fixed_time = 0;         ///< game time of the last physics step
  float maximum_delta = 1.0f / 3; ///< a longer frame (a stall) counts as this long
  uint64_t frame_count = 0;
  bool in_fixed_step = false;
};

/// A service that runs inside the frame (physics, drawing, audio, network pumping).
class WorldSystem {
public:
  virtual ~WorldSystem() = default;
  virtual void begin_frame(World&) {}
  /// One physics step of `dt` game seconds; contact hooks are called from here.
  virtual void physics_step(World&, float /*dt*/) {}
  /// After the after-every-frame hooks: the place to draw.
  virtual void draw(World&) {}
};

/// A scene being loaded in the background. Progress stops at 0.9 until activation is allowed.
class SceneLoad : public AsyncOperation {
public:
  bool is_done() const override { return done_; }
  float progress() const override { return progress_; }
  /// While false, the loaded scene waits at 0.9 and the current scene goes on.
  bool allow_activation = true;
  const std::string& scene() const { return scene_; }
  /// True when the scene file could not be read; the operation is then done with nothing changed.
  bool failed() const { return failed_; }

private:
  friend class World;
  std::string scene_;
  int stage_ = 0;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  std::string text_;
  std::vector<GameObject*> roots_; // dormant until activation
};

class ContentLoader;

class World {
public:
  /// `content_dir` holds scenes/ and templates/; empty means the game's content folder.
  explicit World(uint64_t seed = 1, std::string content_dir = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world handles resolve in (the newest alive), or null.
  static World* current() { return current_; }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  const std::string& content_dir() const { return content_dir_; }

  // --- objects -------------------------------------------------------------------------------
  /// A new active object (under `parent` when given), with no components yet.
  GameObject& create_object(std::string name, GameObject* parent = nullptr);
  GameObject* object(ObjectId id) const;
  Component* component(ComponentId id) const;
  /// Destroys the object and its children at the end of this frame, or after `delay` game seconds.
  void destroy(GameObject& object, float delay = 0);
  /// The object's root survives scene loads.
  void keep_across_loads(GameObject& object);

  // --- templates -----------------------------------------------------------------------------
  /// The template of content/templates/<name>.json, loaded once. Empty, with a log line, when the
  /// file is missing or broken.
  TemplateRef load_template(std::string_view name);
  /// A template from JSON text under `name` (for tests and generated content).
  TemplateRef load_template_text(std::string_view name, std::string_view json);
  /// Copies a template (or any object) at a world position and rotation, under `parent` when
  /// given. The copy's creation and activation hooks run before this returns. References inside
  /// the original point into the copy.
  GameObject* instantiate(const TemplateRef& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
  GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);

  // --- look-ups ------------------------------------------------------------------------------
  /// Active objects with a tag; no scan of the scene.
  GameObject* find_with_tag(Name tag) const;
  std::vector<GameObject*> find_all_with_tag(Name tag) const;
  size_t count_with_tag(Name tag) const;
  GameObject* find_with_tag(std::string_view tag) const { return find_with_tag(Name(tag)); }
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const { return find_all_with_tag(Name(tag)); }
  size_t count_with_tag(std::string_view tag) const { return count_with_tag(Name(tag)); }
  /// The first active object with this name, or at this path of names ("root/child"). Scans.
  GameObject* find(std::string_view name_or_path) const;
  /// Components that are a T, on active objects (or on all live ones). Scans the scene.
  template <class T> std::vector<T*> find_objects_of_type(bool include_inactive = false) const;
  /// Moves on each time an object that is not dormant gets a new parent: systems that keep
  /// something per subtree know when to look at every subtree again.
  uint64_t hierarchy_revision() const { return hierarchy_revision_; }

  // --- scenes --------------------------------------------------------------------------------
  /// Switches to content/scenes/<name>.json at the end of this frame. False (with a log line)
  /// when there is no such scene; the current one then goes on.
  bool load_scene(std::string_view name);
  /// Loads in the background over the next frames.
  std::shared_ptr<SceneLoad> load_scene_async(std::string_view name);
  /// Builds a scene from JSON text and switches to it at once (tests, tools).
  bool load_scene_text(std::string_view name, std::string_view json);
  const std::string& scene_name() const { return scene_name_; }

  // --- the frame -----------------------------------------------------------------------------
  /// Runs one frame of `real_dt` real seconds.
  void step(float real_dt);
  void add_system(WorldSystem& system);
  void remove_system(WorldSystem& system);

  // --- what other parts of the engine keep per world -----------------------------------------
  /// The `T` this world keeps for a part of the engine (the renderer's enabled meshes, the cameras,
  /// the canvases, which physics runs here): made on first use and gone with the world, so two
  /// worlds never see each other's and a world leaves nothing behind. It is made even through a
  /// const world: it belongs to that part, not to the world's scene. `T` is default-constructible.
  template <class T> T& state() const;

private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class ContentLoader;
  friend struct WaitAwaiter;
  friend struct ChildAwaiter;

  struct ObjectSlot {
    std::unique_ptr<GameObject> object;
    uint32_t generation = 1;
  };
  struct ComponentSlot {
    Component* component = nullptr;
    uint32_t generation = 1;
  };
  struct DelayedCall {
    ComponentId target;
    Name operation;
    double due = 0;
    float repeat = 0;
    uint64_t order = 0;
  };
  struct RoutineEntry {
    RoutineId id;
    ComponentId owner;
    ObjectId object;
    Routine::Handle handle;
    bool running = false;
    bool stop = false;
  };
  struct TimedDestroy {
    ObjectId object;
    double due = 0;
  };

  GameObject& new_object(std::string&& name, GameObject* parent, bool dormant);
  Component& attach(GameObject& object, const TypeInfo& type);
  void wake(std::span<GameObject* const> roots);
  void wake(GameObject& root) {
    GameObject* roots[] = {&root};
    wake(roots);
  }
  void refresh_activation(GameObject& object);
  void activate_subtree(GameObject& root);
  /// Tags, then creation hooks, then activation hooks, for objects that just became active.
  void came_alive(const std::vector<GameObject*>& active);
  void deactivate_subtree(GameObject& root);
  void enable_component(Component& c);
  void disable_component(Component& c);
  void list_add(std::vector<HookEntry>& list, int& slot, Component* c, HookRun run);
  void list_remove(std::vector<HookEntry>& list, int& slot);
  void compact(std::vector<HookEntry>& list, int Component::*slot);
  /// Runs the hooks of a list's started components in list order, those added during the walk
  /// included.
  static void run_hooks(std::vector<HookEntry>& list);
  void tag_add(GameObject& o);
  void tag_remove(GameObject& o);
  void destroy_now(GameObject& object);
  void free_subtree(GameObject& object);
  GameObject* clone(const GameObject& original, GameObject* parent, bool dormant, CloneMap& map);
  /// A copy of the tree with its fields, references inside it re-pointed into the copy.
  GameObject* copy_tree(const GameObject& original, GameObject* parent, bool dormant);
  void switch_scene(std::string name, std::vector<GameObject*> roots);
  // Lists that walks of a tree fill, kept between walks so that copying or destroying allocates
  // nothing for them once they have grown. A walk inside another (a hook that copies) takes its own.
  std::vector<GameObject*> take_list();
  void give_back(std::vector<GameObject*> list);
  void advance_scene_loads();
  std::string scene_path(std::string_view name) const;

  void schedule_call(Component& c, Name operation, float delay, float repeat);
  void cancel_calls(const Component& c, Name operation);
  bool has_calls(const Component& c, Name operation) const;
  void run_delayed_calls();

  RoutineId start_routine(Component& owner, Routine::Handle handle);
  void stop_routine(RoutineId id);
  void stop_routines_of_component(ComponentId owner);
  void stop_routines_of_object(ObjectId object);
  void resume_routines(bool end_of_frame);
  bool routine_alive(RoutineId id) const;
  void resume(size_t index);

  struct StateBox {
    virtual ~StateBox() = default;
  };
  template <class T> struct StateOf final : StateBox {
    T value;
  };
  /// A new index for one kind of state, the same in every world.
  static size_t next_state_kind();
  // Declared first, so it is gone last: components leave their lists as the objects are freed.
  mutable std::vector<std::unique_ptr<StateBox>> states_;

  // Inline, as every component asks for the clock through it.
  static inline World* current_ = nullptr;
  uint32_t serial_ = 0; // which world this is, in handles
  uint64_t hierarchy_revision_ = 0;
  std::string content_dir_;
  Time time_;
  Random random_;
  double fixed_accumulator_ = 0;
  std::vector<ObjectSlot> objects_;
  std::vector<uint32_t> free_objects_;
  std::vector<ComponentSlot> components_;
  std::vector<uint32_t> free_components_;
  std::vector<std::vector<GameObject*>> tagged_; // by tag id: active, live objects
  std::vector<HookEntry> updaters_, late_updaters_, fixed_updaters_;
  bool lists_dirty_ = false;
  std::vector<ComponentId> pending_start_, starting_; // starting_: the frame's, while they start
  std::vector<ObjectId> destroy_queue_, destroying_;   // destroying_: the round being destroyed
  std::vector<std::vector<GameObject*>> spare_lists_;
  CloneMap spare_map_;
  std::vector<TimedDestroy> timed_destroys_;
  std::vector<DelayedCall> delayed_;
  uint64_t call_order_ = 0;
  std::vector<RoutineEntry> routines_;
  uint32_t next_routine_id_ = 1;
  std::vector<std::pair<std::string, TemplateRef>> templates_;
  std::string scene_name_;
  std::string pending_scene_;
  std::vector<std::shared_ptr<SceneLoad>> scene_loads_;
  std::vector<WorldSystem*> systems_;
};

/// The current world's clock and random source, for components.
inline Time& time() { return World::current()->time(); }
inline Random& random() { return World::current()->random(); }

template <class T> T& World::state() const {
  static const size_t kind = next_state_kind();
  if (kind >= states_.size()) states_.resize(kind + 1);
  std::unique_ptr<StateBox>& box = states_[kind];
  if (!box) box = std::make_unique<StateOf<T>>();
  return static_cast<StateOf<T>&>(*box).value;
}

template <class T> std::vector<T*> World::find_objects_of_type(bool include_inactive) const {
  std::vector<T*> out;
  for (const auto& slot : objects_) {
    const GameObject* o = slot.object.get();
    if (!o || o->dormant() || (!include_inactive && !o->active_in_hierarchy())) continue;
    for (const auto& c : o->components())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

} // namespace engine
