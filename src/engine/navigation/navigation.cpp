// Sections: the world's navigation (registry, mesh, build, save and load) · the crowd step ·
// queries · NavAgent · geometry gathering · registration tables.

#include "engine/navigation/navigation.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/content_loader.h"
#include "engine/navigation/nav_build.h"

namespace engine {
namespace {

// Keeps one Detour mesh, query object and crowd per world and moves the agents' objects with them.
// A mesh comes either from gathered geometry or from a saved file; both ways end in Impl::install,
// which swaps it in and puts the listed agents back into a new crowd. From then on begin_frame
// steps the crowd, copies positions to the transforms and detects arrival. Agents find their
// system through the world's state, and crowd_index_ ties an agent to its crowd slot, with -1 for
// none. A destination set before the agent has a slot waits in the agent and is requested when it
// enters.
constexpr int MAX_QUERY_NODES = 4096;
// Sizes both the polygon list and the corner list in find_path, which live on the stack. A route
// through more polygons than this is cut off here and handled as a partial path.
constexpr int MAX_PATH_POLYS = 512;
// Given to the crowd at creation and used to clamp agents in params_of. The warning in enter_crowd
// and the field text in NavAgent::describe spell out the 3, so change them together.
constexpr float MAX_AGENT_RADIUS = 3.0f;
// How far from the mesh a destination or a warp may lie and still be snapped onto it.
constexpr float SNAP_EXTENTS[3] = {3.0f, 5.0f, 3.0f};
// Closer than this to the destination counts as there even with a stopping distance of 0.
constexpr float ARRIVAL_EPSILON = 0.05f;
// Slower than this (m/s) the object keeps its heading rather than turning to face jitter.
constexpr float TURN_MIN_SPEED = 0.1f;
// Eight bytes without a terminating zero, so sizeof is exactly what save writes and load compares.
// A change to the file layout needs different bytes here, or load would accept files in the old
// layout.
constexpr char SAVE_MAGIC[8] = {'G', 'S', 'N', 'A', 'V', '0', '0', '1'};

// Detour takes points as float[3], so this relies on x, y and z being adjacent floats in that
// order.
const float* raw(const Vec3& v) { return &v.x; }
Vec3 vec(const float* p) { return {p[0], p[1], p[2]}; }

std::string agent_name(const NavAgent& a) { return "NavAgent on \"" + a.game_object().name() + "\""; }

// Which navigation runs in a world.
struct NavigationOfWorld {
  // Null before a NavigationSystem is constructed for the world and again after it is destroyed;
  // callers of NavigationSystem::of have to handle that.
  NavigationSystem* system = nullptr;
};

} // namespace

// --- the world's navigation ------------------------------------------------------------------

struct NavigationSystem::Impl {
  explicit Impl(World& w) : world(w) {}
  ~Impl() { free_mesh(); }

  World& world;
  // Mesh, query and crowd are set and cleared together, so one being non-null means all three are.
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  // Used for the direct queries (snap and find_path). The crowd plans with its own filter, slot 0
  // as chosen in params_of, so a change to area costs or flags here does not reach walking agents.
  dtQueryFilter filter;
  std::vector<Ref<NavAgent>> agents; // enabled agents, in the crowd or waiting for a mesh

  // The crowd and the query both point into the mesh, so the mesh goes last. Detour's free
  // functions accept null, which lets this run when no mesh was ever installed. Agents'
  // crowd_index_ values are not touched; the caller has to reset them.
  void free_mesh() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
  }

  // Takes over `data` (dtAlloc'd tile data) as the new mesh; the old one stays on failure.
  bool install(unsigned char* data, int size) {
    // The new mesh, query and crowd are completed in locals before any member changes, which is
    // what keeps the old navigation working when a step fails.
    dtNavMesh* m = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands the buffer to the mesh once init succeeds. After that point freeing
    // the mesh also frees the data, so the second failure branch must not free it again.
    if (!m || dtStatusFailed(m->init(data, size, DT_TILE_FREE_DATA))) {
      dtFreeNavMesh(m); // frees nothing it did not take; the data is ours to free then
      dtFree(data);
      log_error("navigation mesh: the mesh data is not usable");
      return false;
    }
    dtNavMeshQuery* q = dtAllocNavMeshQuery();
    dtCrowd* c = dtAllocCrowd();
    if (!q || !c || dtStatusFailed(q->init(m, MAX_QUERY_NODES)) || !c->init(MAX_AGENTS, MAX_AGENT_RADIUS, m)) {
      dtFreeCrowd(c);
      dtFreeNavMeshQuery(q);
      dtFreeNavMesh(m);
      log_error("navigation mesh: could not make the crowd");
      return false;
    }
    // The indices belong to the old crowd. They must be -1 before enter_crowd runs below, because
    // it returns at once for an agent that already has an index.
    for (auto& ref : agents)
      if (NavAgent* a = ref.get()) a->crowd_index_ = -1;
    free_mesh();
    mesh = m;
    query = q;
    crowd = c;
    // Agents start in the new crowd from their objects' current positions, and those still under
    // way have their destination requested again on the new mesh.
    for (auto& ref : agents)
      if (NavAgent* a = ref.get()) enter_crowd(*a);
    return true;
  }

  bool snap(Vec3 point, const float* extents, dtPolyRef& ref, Vec3& out) const {
    // Set first so that the reference is 0 on every failing return. Detour can report success
    // without finding a polygon, hence the extra test for 0 below; `out` is written only on
    // success.
    ref = 0;
    if (!query) return false;
    float nearest[3];
    if (dtStatusFailed(query->findNearestPoly(raw(point), extents, &filter, &ref, nearest)) || ref == 0)
      return false;
    out = vec(nearest);
    return true;
  }

  static dtCrowdAgentParams params_of(const NavAgent& a) {
    dtCrowdAgentParams p{};
    // The ranges below scale with the clamped radius: 0.5 gives a neighbour range of 6 and a path
    // optimisation range of 15. The lower bound keeps both above zero for a radius of 0 or less.
    p.radius = std::clamp(a.radius, 0.05f, MAX_AGENT_RADIUS);
    p.height = std::max(a.height, 0.1f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(a.speed, 0.0f);
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
  }

  static void remember_params(NavAgent& a) {
    // Stores the raw field values, not the clamped ones from params_of. Otherwise a radius of 5,
    // clamped to 3, would differ on every step and be sent again each frame. The order must match
    // the comparison in step.
    a.applied_[0] = a.speed;
    a.applied_[1] = a.acceleration;
    a.applied_[2] = a.radius;
    a.applied_[3] = a.height;
  }

  void enter_crowd(NavAgent& a) {
    // Without a crowd the agent just stays in the list, and install calls this again later. The
    // index test prevents an agent from taking two slots.
    if (!crowd || a.crowd_index_ >= 0) return;
    if (a.radius > MAX_AGENT_RADIUS)
      log_warning(agent_name(a) + ": radius " + std::to_string(a.radius) + " is above the largest the crowd takes (3)");
    dtCrowdAgentParams p = params_of(a);
    Vec3 at = a.transform().position();
    dtPolyRef ref;
    Vec3 on_mesh;
    if (snap(at, SNAP_EXTENTS, ref, on_mesh)) at = on_mesh;
    else log_warning(agent_name(a) + ": not on the navigation mesh; it will not move");
    // An agent that could not be snapped is still added at its own position and takes up a slot,
    // but the crowd does not move it.
    int index = crowd->addAgent(raw(at), &p);
    if (index < 0) {
      log_error(agent_name(a) + ": the crowd is full (" + std::to_string(MAX_AGENTS) + " agents)");
      return;
    }
    a.crowd_index_ = index;
    remember_params(a);
    // Sends a destination that was set while the agent had no slot, or that was under way before a
    // rebuild or a warp. Arrived and stopped agents are left without a target.
    if (a.has_destination_ && !a.arrived_ && !a.stopped_) request(a);
  }

  void leave_crowd(NavAgent& a) {
    // The index is cleared even when there is no crowd, so afterwards the agent can always enter
    // again.
    if (crowd && a.crowd_index_ >= 0) crowd->removeAgent(a.crowd_index_);
    a.crowd_index_ = -1;
  }

  // Asks the crowd for a path to the agent's destination, from where it stands.
  bool request(NavAgent& a) {
    if (!crowd || a.crowd_index_ < 0) return true; // asked again once the agent is in the crowd
    dtPolyRef ref;
    Vec3 target;
    // The destination is replaced by its snapped point, so distances and the arrival test measure
    // to a place on the mesh. On failure it keeps the value the caller set.
    if (!snap(a.destination_, SNAP_EXTENTS, ref, target)) return false;
    a.destination_ = target;
    return crowd->requestMoveTarget(a.crowd_index_, ref, raw(target));
  }

  void halt(NavAgent& a, bool zero_velocity) {
    if (!crowd || a.crowd_index_ < 0) return;
    // Dropping the target alone lets the agent slow down within its acceleration. With
    // zero_velocity the current, new and desired velocities are cleared too, so it stops at once.
    crowd->resetMoveTarget(a.crowd_index_);
    if (zero_velocity) {
      dtCrowdAgent* ag = crowd->getEditableAgent(a.crowd_index_);
      dtVset(ag->vel, 0, 0, 0);
      dtVset(ag->nvel, 0, 0, 0);
      dtVset(ag->dvel, 0, 0, 0);
    }
  }

  const dtCrowdAgent* crowd_agent(const NavAgent& a) const {
    if (!crowd || a.crowd_index_ < 0) return nullptr;
    const dtCrowdAgent* ag = crowd->getAgent(a.crowd_index_);
    // Slots are reused and may be inactive, so callers get null instead of stale data. The pointer
    // is into the crowd's own storage and should not be kept across removal or a new mesh.
    return ag && ag->active ? ag : nullptr;
  }

  float remaining(const NavAgent& a) const {
    if (!a.has_destination_) return 0;
    const dtCrowdAgent* ag = crowd_agent(a);
    // The crowd's position is preferred while the agent has a slot; otherwise the object's
    // position is used. Without a valid path or any corners the result is the straight distance.
    Vec3 here = ag ? vec(ag->npos) : a.transform().position();
    if (!ag || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
      return distance(here, a.destination_);
    // The crowd keeps the next few corners; past the last one the straight line stands in.
    float total = 0;
    // Adds up the legs from the agent through each known corner: legs of 3 m and 4 m give 7 m. If
    // the last corner is not the path's end, the straight line from there to the target is added,
    // so the result may be shorter than the real walk.
    Vec3 from = here;
    for (int i = 0; i < ag->ncorners; ++i) {
      Vec3 corner = vec(&ag->cornerVerts[i * 3]);
      total += distance(from, corner);
      from = corner;
    }
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) total += distance(from, vec(ag->targetPos));
    return total;
  }

  // Needs a crowd; begin_frame checks for one. Changed settings go in before the update so that
  // they count for this frame, and results are read after it.
  void step(float dt) {
    // Agents may have been destroyed since the last frame. Removing their empty references first
    // is what lets both loops below dereference without a test.
    std::erase_if(agents, [](const Ref<NavAgent>& r) { return !r; });
    for (auto& ref : agents) {
      NavAgent& a = *ref.get();
      if (a.crowd_index_ < 0) continue;
      // Fields are plain public members with no setter, so changes are found by comparing them
      // with the values last applied. angular_speed and stopping_distance are not compared because
      // they are read directly each frame.
      if (a.applied_[0] != a.speed || a.applied_[1] != a.acceleration || a.applied_[2] != a.radius ||
          a.applied_[3] != a.height) {
        dtCrowdAgentParams p = params_of(a);
        crowd->updateAgentParameters(a.crowd_index_, &p);
        remember_params(a);
      }
    }
    crowd->update(dt, nullptr);
    for (auto& ref : agents) {
      NavAgent& a = *ref.get();
      const dtCrowdAgent* ag = crowd_agent(a);
      if (!ag) continue;
      Transform& t = a.transform();
      // The crowd owns the position of an agent in it: a position written straight to the
      // transform is overwritten here on the next step. warp is the way to move such an agent.
      t.set_position(vec(ag->npos));
      face_motion(a, t, vec(ag->vel), dt);
      // The valid-target test matters because remaining falls back to the straight distance while
      // a path is pending. An agent 1 m from its target through a wall, with a stopping distance
      // of 1.5, would otherwise arrive without walking.
      if (a.has_destination_ && !a.arrived_ && !a.stopped_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
          remaining(a) <= std::max(a.stopping_distance, ARRIVAL_EPSILON)) {
        // Only the crowd's target is dropped. has_destination_ stays true, so has_path still
        // holds, and arrived_ keeps the destination from being requested again.
        a.arrived_ = true;
        halt(a, false); // it slows down at its acceleration, as it would at a corner
      }
    }
  }

  static void face_motion(const NavAgent& a, Transform& t, Vec3 velocity, float dt) {
    // Height is dropped so that walking up a slope does not tilt the object.
    Vec3 flat{velocity.x, 0, velocity.z};
    if (flat.length() < TURN_MIN_SPEED || a.angular_speed <= 0) return;
    Quat current = t.rotation();
    Quat wanted = Quat::look_rotation(flat.normalized());
    float angle = angle_between(current, wanted);
    float turn = a.angular_speed * dt;
    // Turns by at most `turn`: with an angle of 90 and a turn of 6, slerp goes 6/90 of the way. An
    // angle of 0 takes the first branch, which also avoids dividing by zero.
    t.set_rotation(angle <= turn ? wanted : slerp(current, wanted, turn / angle));
  }
};

NavigationSystem::NavigationSystem(World& world) : impl_(std::make_unique<Impl>(world)) {
  assert(!of(world) && "a world has one navigation system");
  world.state<NavigationOfWorld>().system = this;
  // Agents enabled before the system existed found none in on_enable and so were never listed;
  // they are picked up here. They enter the crowd once a mesh is installed.
  for (NavAgent* a : world.find_objects_of_type<NavAgent>())
    if (a->enabled()) impl_->agents.emplace_back(a);
}

NavigationSystem::~NavigationSystem() {
  // Agents that outlive their navigation stand where they are.
  World& world = impl_->world;
  // A leftover index would make an agent seem to hold a slot if another system were later made for
  // the same world, and enter_crowd would then skip it.
  for (auto& ref : impl_->agents)
    if (auto* a = static_cast<NavAgent*>(world.component(ref.id()))) a->crowd_index_ = -1;
  world.state<NavigationOfWorld>().system = nullptr;
}

NavigationSystem* NavigationSystem::of(const World& world) {
  return world.state<NavigationOfWorld>().system;
}

bool NavigationSystem::has_mesh() const { return impl_->mesh != nullptr; }

int NavigationSystem::agent_count() const {
  int n = 0;
  // Counts slots rather than listed agents, so agents waiting for a mesh or refused by a full
  // crowd are left out.
  for (const auto& ref : impl_->agents)
    if (NavAgent* a = ref.get(); a && a->crowd_index_ >= 0) ++n;
  return n;
}

namespace nav {
void gather(const World& world, Geometry& out); // below
}

bool NavigationSystem::build(const NavBuildSettings& settings) {
  nav::Geometry geometry;
  nav::gather(impl_->world, geometry);
  int size = 0;
  unsigned char* data = nav::build_tile(geometry, settings, size);
  // Null data means the build failed, and the old mesh stays. Otherwise install owns the buffer
  // whether it succeeds or not, so nothing is freed here.
  return data && impl_->install(data, size);
}

bool NavigationSystem::save(const std::string& path) const {
  const dtNavMesh* mesh = impl_->mesh;
  // The mesh is set up from a single block of tile data, so tile 0 holds all of it.
  const dtMeshTile* tile = mesh ? mesh->getTile(0) : nullptr;
  if (!tile || !tile->data) {
    log_error("navigation mesh: nothing to save to " + path);
    return false;
  }
  std::ofstream out(path, std::ios::binary);
  // The file is the 8 magic bytes, this 4-byte size and then the tile data, written in the
  // machine's own byte order. load depends on exactly this layout.
  int32_t size = tile->dataSize;
  out.write(SAVE_MAGIC, sizeof SAVE_MAGIC);
  out.write(reinterpret_cast<const char*>(&size), sizeof size);
  out.write(reinterpret_cast<const char*>(tile->data), size);
  if (!out) {
    log_error("navigation mesh: could not write " + path);
    return false;
  }
  return true;
}

bool NavigationSystem::load(const std::string& path) {
  std::string text;
  if (!ContentLoader::read_file(path, text)) {
    log_error("navigation mesh: there is no file " + path);
    return false;
  }
  int32_t size = 0;
  const size_t header = sizeof SAVE_MAGIC + sizeof size;
  // The size is copied only once the text is known to hold a full header; for a shorter file it
  // stays 0 and the test below rejects it.
  if (text.size() >= header) std::memcpy(&size, text.data() + sizeof SAVE_MAGIC, sizeof size);
  // The length must match exactly, so cut-off files and files with trailing bytes are both
  // refused. With the 12-byte header, a stored size of 1000 requires a file of 1012 bytes.
  if (text.size() < header || std::memcmp(text.data(), SAVE_MAGIC, sizeof SAVE_MAGIC) != 0 || size <= 0 ||
      text.size() - header != static_cast<size_t>(size)) {
    log_error("navigation mesh: " + path + " is not a saved navigation mesh");
    return false;
  }
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM));
  std::memcpy(data, text.data() + header, static_cast<size_t>(size));
  return impl_->install(data, size);
}

// --- the crowd step -----------------------------------------------------------------------------

void NavigationSystem::begin_frame(World& world) {
  // Game time, so a time scale of 0 gives a delta of 0 and the step is skipped.
  float dt = world.time().delta;
  if (!impl_->crowd || dt <= 0) return; // frozen time: agents stand where they are
  impl_->step(dt);
}

// --- queries -----------------------------------------------------------------------------------

bool NavigationSystem::nearest_point(Vec3 point, Vec3 search, Vec3& out) const {
  // `search` is a half-extent on each axis: {1, 2, 1} looks 1 m to either side and 2 m up and
  // down.
  dtPolyRef ref;
  return impl_->snap(point, raw(search), ref, out);
}

bool NavigationSystem::find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
  // Cleared before anything can fail, so a false result never leaves corners from an earlier call.
  corners.clear();
  dtPolyRef start_ref, end_ref;
  Vec3 start, end;
  // snap also fails when there is no mesh, which is why the query can be used below without a null
  // test.
  if (!impl_->snap(from, SNAP_EXTENTS, start_ref, start) || !impl_->snap(to, SNAP_EXTENTS, end_ref, end))
    return false;
  dtPolyRef polys[MAX_PATH_POLYS];
  int poly_count = 0;
  if (dtStatusFailed(impl_->query->findPath(start_ref, end_ref, raw(start), raw(end), &impl_->filter, polys,
                                            &poly_count, MAX_PATH_POLYS)) ||
      poly_count == 0)
    return false;
  // A partial path ends on the last polygon it reached; the end point is clamped onto it.
  if (polys[poly_count - 1] != end_ref)
    impl_->query->closestPointOnPoly(polys[poly_count - 1], raw(to), &end.x, nullptr);
  // Three floats per corner for as many corners as the limit passed to findStraightPath; the two
  // must stay in step.
  float points[MAX_PATH_POLYS * 3];
  int point_count = 0;
  if (dtStatusFailed(impl_->query->findStraightPath(raw(start), raw(end), polys, poly_count, points, nullptr,
                                                    nullptr, &point_count, MAX_PATH_POLYS)))
    return false;
  for (int i = 0; i < point_count; ++i) corners.push_back(vec(&points[i * 3]));
  return !corners.empty();
}

// --- NavAgent ----------------------------------------------------------------------------------

bool NavAgent::set_destination(Vec3 target) {
  NavigationSystem* system = NavigationSystem::of(game_object().world());
  // The state is recorded before the crowd is checked, so an agent without a slot keeps the
  // destination for enter_crowd. True in that case only means it was accepted: whether the mesh is
  // near it has not been tested yet.
  destination_ = target;
  has_destination_ = true;
  arrived_ = false;
  if (!system || !system->impl_->crowd || crowd_index_ < 0) return true; // waits for the mesh
  if (!system->impl_->request(*this)) {
    log_warning(agent_name(*this) + ": no navigation mesh near the destination; it stays where it is");
    has_destination_ = false;
    // Any earlier target is dropped as well, so a refused destination does not leave the agent
    // walking to the previous one.
    system->impl_->halt(*this, false);
    return false;
  }
  // A stopped agent still goes through request, which checks and snaps the new destination, but
  // must not start walking. The target is withdrawn again and resume asks for it later.
  if (stopped_) system->impl_->halt(*this, true);
  return true;
}

void NavAgent::stop() {
  // The flag is set even without a system or crowd slot, so an agent stopped early does not start
  // walking when it enters the crowd.
  stopped_ = true;
  if (NavigationSystem* s = NavigationSystem::of(game_object().world())) s->impl_->halt(*this, true);
}

void NavAgent::resume() {
  // Without this test, calling resume on a walking agent would ask for its path again.
  if (!stopped_) return;
  stopped_ = false;
  NavigationSystem* s = NavigationSystem::of(game_object().world());
  if (s && has_destination_ && !arrived_) s->impl_->request(*this);
}

void NavAgent::reset_path() {
  // stopped_ is left as it is, so an agent that was stopped still needs resume after it gets a new
  // destination.
  has_destination_ = false;
  arrived_ = false;
  if (NavigationSystem* s = NavigationSystem::of(game_object().world())) s->impl_->halt(*this, false);
}

bool NavAgent::path_pending() const {
  NavigationSystem* s = NavigationSystem::of(game_object().world());
  const dtCrowdAgent* ag = s ? s->impl_->crowd_agent(*this) : nullptr;
  // With a destination but no crowd slot the path counts as pending, since it will be requested on
  // entry. Without a destination this returns false.
  if (!has_destination_ || !ag) return has_destination_;
  return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavAgent::remaining_distance() const {
  NavigationSystem* s = NavigationSystem::of(game_object().world());
  if (!s) return has_destination_ ? distance(transform().position(), destination_) : 0;
  return s->impl_->remaining(*this);
}

Vec3 NavAgent::velocity() const {
  NavigationSystem* s = NavigationSystem::of(game_object().world());
  const dtCrowdAgent* ag = s ? s->impl_->crowd_agent(*this) : nullptr;
  return ag ? vec(ag->vel) : Vec3{};
}

bool NavAgent::is_on_navmesh() const {
  NavigationSystem* s = NavigationSystem::of(game_object().world());
  const dtCrowdAgent* ag = s ? s->impl_->crowd_agent(*this) : nullptr;
  return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavAgent::warp(Vec3 position) {
  NavigationSystem* s = NavigationSystem::of(game_object().world());
  dtPolyRef ref;
  Vec3 on_mesh;
  if (!s || !s->impl_->snap(position, SNAP_EXTENTS, ref, on_mesh)) {
    log_warning(agent_name(*this) + ": no navigation mesh near the warp point; it stays where it is");
    return false;
  }
  // The object has to move before the agent re-enters, because enter_crowd takes its starting
  // point from the transform.
  transform().set_position(on_mesh);
  if (crowd_index_ >= 0) {
    // Leaving and entering gives the agent a fresh slot at the new place, without its old velocity
    // and path corridor. enter_crowd then requests the path again if the agent was under way.
    s->impl_->leave_crowd(*this);
    s->impl_->enter_crowd(*this);
  }
  return true;
}

void NavAgent::on_enable() {
  NavigationSystem* s = NavigationSystem::of(game_object().world());
  // Nothing is lost without a system: its constructor collects the agents that are already
  // enabled.
  if (!s) return;
  s->impl_->agents.emplace_back(this);
  s->impl_->enter_crowd(*this);
}

void NavAgent::on_disable() {
  // Leaving the crowd forgets the path, as a fresh agent would start.
  has_destination_ = false;
  arrived_ = false;
  stopped_ = false;
  NavigationSystem* s = NavigationSystem::of(game_object().world());
  if (!s) {
    crowd_index_ = -1;
    return;
  }
  s->impl_->leave_crowd(*this);
  // The agent must leave the list as well as the crowd, or the next install would put a disabled
  // agent back in. References to destroyed agents are removed in the same pass.
  std::erase_if(s->impl_->agents, [this](const Ref<NavAgent>& r) { return r.get() == this || !r; });
}

// --- geometry gathering ------------------------------------------------------------------------

namespace nav {
namespace {

// The swap flips the winding and with it the normal. Corners (0,0,0), (1,0,0), (0,0,1) give a
// cross product with y = -1, so the last two are exchanged and y becomes 1. Vertical triangles
// have y = 0 and keep their order.
void add_triangle(Geometry& g, Vec3 a, Vec3 b, Vec3 c) {
  // Ground counts as ground whichever way its corners were listed: face every triangle up.
  if (cross(b - a, c - a).y < 0) std::swap(b, c);
  // Index of the first new vertex, so it must be read before the insert. Vertices are not shared:
  // with one triangle stored (9 floats) the base is 3 and the next triangle uses 3, 4 and 5.
  int base = static_cast<int>(g.vertices.size() / 3);
  for (Vec3 v : {a, b, c}) g.vertices.insert(g.vertices.end(), {v.x, v.y, v.z});
  g.triangles.insert(g.triangles.end(), {base, base + 1, base + 2});
}

// Corners must go around the edge, since the quad is split along the line from a to c.
void add_quad(Geometry& g, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  add_triangle(g, a, b, c);
  add_triangle(g, a, c, d);
}

void add_walkable(Geometry& g, const NavWalkable& w) {
  const Transform& t = w.transform();
  if (!w.triangles.empty()) {
    if (w.triangles.size() % 3 != 0)
      log_warning("NavWalkable on \"" + w.game_object().name() + "\": " + std::to_string(w.triangles.size()) +
                  " corners is not whole triangles; the last ones are left out");
    // Stopping at i + 2 leaves out an incomplete last triangle: with 7 corners, those at 0 to 5
    // are used and the one at 6 is ignored.
    for (size_t i = 0; i + 2 < w.triangles.size(); i += 3)
      add_triangle(g, t.transform_point(w.triangles[i]), t.transform_point(w.triangles[i + 1]),
                   t.transform_point(w.triangles[i + 2]));
    return;
  }
  Vec3 h = w.size * 0.5f;
  // Corners are scaled in local space and then transformed, so the object's rotation and scale are
  // part of the stored world positions.
  auto corner = [&](float sx, float sy, float sz) { return t.transform_point({h.x * sx, h.y * sy, h.z * sz}); };
  if (w.size.y <= 0) {
    add_quad(g, corner(-1, 0, -1), corner(-1, 0, 1), corner(1, 0, 1), corner(1, 0, -1));
    return;
  }
  // Top and bottom, then the four sides; steep faces rasterise as walls.
  add_quad(g, corner(-1, 1, -1), corner(-1, 1, 1), corner(1, 1, 1), corner(1, 1, -1));
  add_quad(g, corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1), corner(-1, -1, 1));
  add_quad(g, corner(-1, -1, -1), corner(-1, 1, -1), corner(1, 1, -1), corner(1, -1, -1));
  add_quad(g, corner(-1, -1, 1), corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1));
  add_quad(g, corner(-1, -1, -1), corner(-1, -1, 1), corner(-1, 1, 1), corner(-1, 1, -1));
  add_quad(g, corner(1, -1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(1, -1, 1));
}

void add_hole(Geometry& g, const NavObstacle& o) {
  const Transform& t = o.transform();
  Vec3 h = o.size * 0.5f;
  Geometry::Hole hole;
  // Starts as an inverted range, so the first corner sets both ends.
  float bottom = std::numeric_limits<float>::max(), top = -bottom;
  // The signs walk around the box rather than in rows, which gives the footprint the corner order
  // that Geometry::Hole asks for.
  const float signs[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (int i = 0; i < 4; ++i) {
    Vec3 low = t.transform_point({h.x * signs[i][0], -h.y, h.z * signs[i][1]});
    Vec3 high = t.transform_point({h.x * signs[i][0], h.y, h.z * signs[i][1]});
    hole.footprint[i * 3 + 0] = low.x;
    hole.footprint[i * 3 + 1] = low.y;
    hole.footprint[i * 3 + 2] = low.z;
    // Both ends of each vertical edge are compared, so the range also covers a tilted or
    // upside-down box. An upright box 2 m high centred at y = 1 gives 0 and 2, and a stored hole
    // from -0.5 to 2.
    bottom = std::min({bottom, low.y, high.y});
    top = std::max({top, low.y, high.y});
  }
  // The span an agent stands on lies at ground height, just under the box's bottom when the box
  // rests on the ground; reach a little below it.
  hole.bottom = bottom - 0.5f;
  hole.top = top;
  g.holes.push_back(hole);
}

} // namespace

// Appends to `out` without clearing it, so callers pass an empty Geometry. Positions are read from
// the transforms now; objects that move later count only in the next build.
void gather(const World& world, Geometry& out) {
  for (const NavWalkable* w : world.find_objects_of_type<NavWalkable>())
    if (w->enabled()) add_walkable(out, *w);
  for (const NavObstacle* o : world.find_objects_of_type<NavObstacle>())
    if (o->enabled()) add_hole(out, *o);
}

} // namespace nav

// --- registration tables -----------------------------------------------------------------------

NavBuildSettings NavSurface::settings() const {
  // Filled by position, and all the values are floats, so the compiler would not notice a swap.
  // The order must follow the fields of NavBuildSettings. Values are passed on without clamping.
  return {cell_size, cell_height, agent_radius, agent_height, max_climb, max_slope};
}

void NavSurface::on_start() {
  World& world = game_object().world();
  NavigationSystem* system = NavigationSystem::of(world);
  if (!system) {
    log_warning("NavSurface on \"" + game_object().name() + "\": the world has no navigation system");
    return;
  }
  if (!baked.empty()) {
    // A loaded mesh keeps the settings it was built with; this component's own fields matter only
    // when the load fails or `baked` is empty.
    if (system->load(world.content_dir() + "/navigation/" + baked + ".nav")) return;
    log_warning("NavSurface on \"" + game_object().name() + "\": building instead of the baked mesh");
  }
  system->build(settings());
}

void NavWalkable::describe(TypeBuilder<NavWalkable>& t) {
  t.name("NavWalkable");
  t.field<&NavWalkable::size>("size", "box size in local units; y 0 is a flat quad");
  t.field<&NavWalkable::triangles>("triangles", "local corners, three per triangle; replaces the box");
}

void NavObstacle::describe(TypeBuilder<NavObstacle>& t) {
  t.name("NavObstacle");
  t.field<&NavObstacle::size>("size", "box size in local units, centred on the object");
}

// on_start reads these fields, so a change made after that has no effect on the mesh unless
// settings() is passed to another build.
void NavSurface::describe(TypeBuilder<NavSurface>& t) {
  t.name("NavSurface");
  t.field<&NavSurface::cell_size>("cell_size", "m, 0.05 and up");
  t.field<&NavSurface::cell_height>("cell_height", "m, 0.05 and up");
  t.field<&NavSurface::agent_radius>("agent_radius", "m");
  t.field<&NavSurface::agent_height>("agent_height", "m");
  t.field<&NavSurface::max_climb>("max_climb", "m");
  t.field<&NavSurface::max_slope>("max_slope", "degrees, 0..89");
  t.field<&NavSurface::baked>("baked", "name of content/navigation/<name>.nav, or empty to build");
}

// These fields can change while the agent walks: step passes speed, acceleration, radius and
// height on to the crowd and reads the other two directly. Destination and path state are not
// listed here.
void NavAgent::describe(TypeBuilder<NavAgent>& t) {
  t.name("NavAgent");
  t.field<&NavAgent::speed>("speed", "m/s");
  t.field<&NavAgent::angular_speed>("angular_speed", "degrees/s");
  t.field<&NavAgent::acceleration>("acceleration", "m/s^2");
  t.field<&NavAgent::stopping_distance>("stopping_distance", "m");
  t.field<&NavAgent::radius>("radius", "m, at most 3");
  t.field<&NavAgent::height>("height", "m");
}

void register_navigation_types() {
  types().add<NavWalkable>();
  types().add<NavObstacle>();
  types().add<NavSurface>();
  types().add<NavAgent>();
}

} // namespace engine
