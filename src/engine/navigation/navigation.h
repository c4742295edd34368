#pragma once
// Navigation: a walkable mesh built from declared geometry, and agents that walk on it as one crowd.
//
// Walkable ground is declared with `NavWalkable` (a box, a flat quad or a triangle list, read from
// its object's transform); `NavObstacle` cuts a box-shaped hole out of it, padded by the agents'
// radius. Neither needs physics or rendering. `NavigationSystem::build` gathers both from the active
// objects of the world and builds the mesh; a `NavSurface` component does the same on its first
// frame, so an environment template can carry its own navigation settings. A mesh built once can
// be saved and loaded again instead of rebuilt (`save`, `load`, `NavSurface::baked`).
//
// A `NavAgent` walks its object to a destination around the obstacles, steering clear of the other
// agents. The crowd steps at the start of every frame with the frame's game time, so agents stand
// still while the time scale is 0, and writes each agent's position back to its object, turning the
// object to face where it goes. Agents that are disabled, deactivated or destroyed leave the crowd.
//
// What the main loop must do:
//
//   engine::register_navigation_types();           // once, before content is loaded
//   engine::NavigationSystem navigation(world);     // one per world, declared after the world
//   world.add_system(navigation);
//   ... a NavSurface in the scene, or navigation.build() once the walkable objects are in place.
//
// Costs: building is a one-off that grows with the area over the cell size squared. The crowd step
// grows about linearly with the agents (neighbour queries are bounded): about 0.3 ms for 50 agents
// on a 100 m field in a release build. Capacity is MAX_AGENTS.

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace engine {

/// Registers NavWalkable, NavObstacle, NavSurface and NavAgent with the type registry.
void register_navigation_types();

/// Walkable geometry. A box (`size`, centred on the object) gives its top as ground and its sides
/// as walls; a `size.y` of 0 makes it a flat quad at the object's height. A non-empty `triangles`
/// list (local corners, three per triangle) replaces the box. Scale, rotation and position come
/// from the object's transform at build time; moving the object later changes nothing until the
/// next build. Surfaces steeper than the build's `max_slope` are walls.
class NavWalkable : public Component {
public:
  Vec3 size{10, 0, 10};        ///< local units
  std::vector<Vec3> triangles; ///< local corners; any winding, three per triangle

  static void describe(TypeBuilder<NavWalkable>& t);
};

/// A hole in the walkable ground: a box of `size` centred on the object, turned with it. The hole
/// is padded by the agent radius, so agents' centres keep that far from its sides.
class NavObstacle : public Component {
public:
  Vec3 size{1, 2, 1}; ///< local units

  static void describe(TypeBuilder<NavObstacle>& t);
};

/// How a navigation mesh is built. Distances in metres, angles in degrees.
struct NavBuildSettings {
  float cell_size = 0.3f;    ///< horizontal resolution; smaller is finer and slower
  float cell_height = 0.1f;  ///< vertical resolution; ground higher than the lowest may float up to this
  float agent_radius = 0.5f; ///< how far agents keep from walls and obstacles
  float agent_height = 2.0f; ///< lower ceilings are not walkable
  float max_climb = 0.4f;    ///< higher steps are walls
  float max_slope = 45.0f;   ///< steeper surfaces are walls, 0..89
};

/// Builds the world's navigation mesh on its first frame: loaded from content/navigation/<baked>.nav
/// when `baked` is set (and falling back to building when that file cannot be used), else built
/// from the active NavWalkable and NavObstacle objects with its settings.
class NavSurface : public Component {
public:
  float cell_size = 0.3f;
  float cell_height = 0.1f;
  float agent_radius = 0.5f;
  float agent_height = 2.0f;
  float max_climb = 0.4f;
  float max_slope = 45.0f;
  std::string baked;

  NavBuildSettings settings() const;
  void on_start() override;
  static void describe(TypeBuilder<NavSurface>& t);
};

/// An object that walks on the navigation mesh. Without a mesh (none built yet) the agent keeps its
/// destination and starts walking once the mesh is there.
class NavAgent : public Component {
public:
  float speed = 3.5f;             ///< metres per second
  float angular_speed = 360.0f;   ///< degrees per second the object turns to face its motion
  float acceleration = 8.0f;      ///< metres per second squared
  float stopping_distance = 0.0f; ///< metres from the destination at which the agent stops
  float radius = 0.5f;            ///< metres, for steering around other agents (at most 3)
  float height = 2.0f;            ///< metres

  /// Walks to the point of the mesh nearest `target` (within a few metres). False, with a log line,
  /// when no mesh is near `target`; the agent then has no path.
  bool set_destination(Vec3 target);
  Vec3 destination() const { return destination_; }
  /// Stands still at once, keeping the path; `resume` walks on from where the agent stands.
  void stop();
  void resume();
  bool is_stopped() const { return stopped_; }
  /// Forgets the destination: the agent stands and has no path.
  void reset_path();
  /// True from a successful `set_destination` until `reset_path` (arriving keeps the path).
  bool has_path() const { return has_destination_; }
  /// True while the path to a new destination is still being searched for.
  bool path_pending() const;
  /// Metres still to walk along the path; 0 without a path. While the path is pending, the straight
  /// distance.
  float remaining_distance() const;
  /// Metres per second, as the crowd last moved the agent.
  Vec3 velocity() const;
  /// Moves the agent (and its object) to the mesh point nearest `position` without walking; its
  /// destination, if any, stays. False, with a log line, when no mesh is near.
  bool warp(Vec3 position);
  /// Whether the agent stands on the mesh (false before the mesh exists).
  bool is_on_navmesh() const;

  void on_enable() override;
  void on_disable() override;
  static void describe(TypeBuilder<NavAgent>& t);

private:
  friend class NavigationSystem;
  int crowd_index_ = -1;       // index in the crowd, -1 when not in it
  Vec3 destination_;
  bool has_destination_ = false;
  bool arrived_ = false;       // within the stopping distance; the crowd holds no target
  bool stopped_ = false;
  float applied_[4] = {};      // speed, acceleration, radius, height, as last given to the crowd
};

/// The world's navigation mesh and crowd. Make one per world and add it with `world.add_system`.
class NavigationSystem : public WorldSystem {
public:
  static constexpr int MAX_AGENTS = 256;

  /// Becomes `world`'s navigation; the world must outlive it.
  explicit NavigationSystem(World& world);
  ~NavigationSystem() override;
  NavigationSystem(const NavigationSystem&) = delete;
  NavigationSystem& operator=(const NavigationSystem&) = delete;

  /// The navigation of `world`, or null when it has none.
  static NavigationSystem* of(const World& world);

  /// Builds the mesh from the world's active NavWalkable and NavObstacle objects, replacing any
  /// mesh; enabled agents are placed on it again. False, with a log line, when there is nothing
  /// walkable (the old mesh, if any, stays).
  bool build(const NavBuildSettings& settings = {});
  /// Writes the mesh to a file; false, with a log line, without a mesh or when the file fails.
  bool save(const std::string& path) const;
  /// Replaces the mesh with one written by `save`; false, with a log line, when the file is missing
  /// or not a saved mesh (the old mesh, if any, stays).
  bool load(const std::string& path);
  bool has_mesh() const;

  /// The corners of the shortest path from `from` to `to` (both snapped to the mesh within a few
  /// metres), start and end included. False when either end is off the mesh; a path that cannot
  /// reach `to` ends at the nearest reachable point.
  bool find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
  /// The mesh point nearest `point` within `search` metres on each axis; false when there is none.
  bool nearest_point(Vec3 point, Vec3 search, Vec3& out) const;
  /// Agents in the crowd.
  int agent_count() const;

  /// Steps the crowd by the frame's game time and moves the agents' objects.
  void begin_frame(World& world) override;

private:
  friend class NavAgent;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace engine
