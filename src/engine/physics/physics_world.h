#pragma once
// Private to the physics service: the records behind colliders and bodies, and the Bullet world
// that holds their Bullet objects.
//
// A record is made when a component is enabled (or taken in when the physics world starts) and
// freed at once when it is disabled or destroyed. Placing a collider in the Bullet world (alone
// or as a part of a body's compound) is deferred to `prepare`, which every step and query calls
// first: that way a body enabled after its colliders, or a body disabled while its object is being
// torn down, costs no special cases, and nothing is placed while a World is being destroyed.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/physics.h"

namespace engine {

/// Carried by every Bullet object in the user pointer: what the filters and queries need to know
/// without touching the scene.
struct ProxyInfo {
  enum class Kind : uint8_t { Collider, Body };
  Kind kind = Kind::Collider;
  uint32_t slot = 0;         // the record
  int layer = 0;             // for contacts and the layer matrix
  uint32_t ray_layers = 0;   // layers a ray may find in it (a body: the union of its parts)
  uint32_t owner = 0;        // object index of the owning body or motor, 0 for none
  bool trigger = false;
  bool moving = false;       // a body, a motor, or standing alone under one of them
  bool dynamic = false;      // a body moved by forces
};

/// What a collider's shape was built from; a change means a rebuild.
struct ShapeParams {
  ColliderShape kind = ColliderShape::Box;
  bool trigger = false;
  Vec3 center, size, scale;
  float radius = 0, height = 0;
  int axis = 1;
  uint32_t revision = 0;
  friend bool operator==(const ShapeParams&, const ShapeParams&) = default;
};

/// What `c` (a motor when `motor`) would build at `scale`.
ShapeParams params_of(const Collider& c, bool motor, Vec3 scale);
/// "BoxCollider on \"crate\"", for log lines.
std::string where(const Component& c);

/// The arrays Bullet reads a mesh or a height field from, kept alive beside the shape.
struct ShapeData {
  std::vector<btVector3> vertices;
  std::vector<int> indices;
  std::vector<float> heights;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
};

struct ColliderRecord {
  ComponentId collider;
  ObjectId object;
  bool motor = false;
  bool stands_alone = false; // never a part of a body (trigger, mesh, terrain, motor)
  ShapeParams params;
  std::unique_ptr<ShapeData> data;
  std::unique_ptr<btCollisionShape> shape; // null when the collider's data makes no shape
  Vec3 shape_offset;                       // where Bullet puts the shape's origin, local metres
  ProxyInfo proxy;

  // Where it is now: alone, as a part of a body, or (pending) nowhere yet.
  std::unique_ptr<btCollisionObject> alone;
  uint32_t body = 0;       // the body it is a part of
  uint32_t owner_body = 0; // the body it belongs to, also when it stands alone under it
  int part = -1;
  bool placed = false;

  // The pose last given to Bullet: the object's world pose when alone, or relative to the body.
  Vec3 position;
  Quat rotation;
  // The transform revisions (its object's, and the body object's for a part) the pose above was
  // last compared at: while they stand, the pose is not worked out again.
  bool pose_seen = false;
  uint32_t seen_revision = 0, seen_body_revision = 0;
  uint32_t next_on_object = 0; // the next collider slot on the same object, 0 at the end
};

struct BodyRecord {
  ComponentId rigidbody;
  ObjectId object;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  ProxyInfo proxy;
  std::vector<uint32_t> parts; // collider slots, by compound child index
  bool mass_dirty = false;
  bool bad_mass_told = false; // a mass that is not above 0 was logged

  // The settings last given to Bullet.
  float mass = 0;
  bool kinematic = false, gravity = true;
  float drag = -1, angular_drag = -1;
  Vec3 linear_factor{1, 1, 1}, angular_factor{1, 1, 1};

  // The object's world pose when it was last read or written.
  Vec3 position;
  Quat rotation;
  Vec3 velocity_before_step;
};

/// Bullet calls the near callback once per broadphase pair per step: the place to apply the layer
/// matrix and the contact rules, and to drop contacts of pairs that no longer meet.
class FilteringDispatcher : public btCollisionDispatcher {
public:
  FilteringDispatcher(btCollisionConfiguration* config, const PhysicsWorld::Impl& impl);
  const PhysicsWorld::Impl& impl;
};

/// A contact between two colliders during one step, as its hooks will see it.
struct PairState {
  ComponentId a, b;       // a's id orders before b's
  ObjectId object_a, object_b;
  ObjectId body_a, body_b; // objects of the bodies carrying them (empty when none or the same)
  bool trigger = false;
  Vec3 velocity_a, velocity_b;
  std::vector<ContactPoint> contacts; // normals pointing from b towards a
};

enum class PairEvent { Enter, Stay, Exit };

struct PhysicsWorld::Impl : public btOverlapFilterCallback {
  explicit Impl(World& w);
  ~Impl() override;

  World& world;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<FilteringDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;

  std::array<uint32_t, LAYER_COUNT> layer_matrix; // bit b of entry a: layers a and b meet
  std::vector<std::unique_ptr<ColliderRecord>> colliders{1}; // slot 0 is never used
  std::vector<uint32_t> free_colliders;
  std::vector<std::unique_ptr<BodyRecord>> bodies{1};
  std::vector<uint32_t> free_bodies;
  // By object index: the body slot, the motor's collider slot, and the first of the collider
  // slots (linked through next_on_object) on that object; 0 for none.
  struct Owners {
    uint32_t body = 0, motor = 0, first_collider = 0;
  };
  std::vector<Owners> owners_of_object;
  // Objects whose body or motor came or went: only the colliders under them may change owners,
  // unless something was re-parented meanwhile (then every collider is looked at again).
  std::vector<ObjectId> membership_changed;
  uint64_t seen_hierarchy = 0; // the World's hierarchy revision at the last look at owners
  bool bodies_dirty = false;      // some body waits for its mass and bounds to be rebuilt
  std::vector<uint32_t> pending;  // collider slots waiting for a place
  uint64_t poses_given = 0;       // moves passed on to Bullet, for PhysicsWorld::poses_given

  std::vector<PairState> pairs;       // touching after the last step, sorted by (a, b)
  std::vector<PairState> ended_early; // pairs cut by a collider leaving, reported at the next step

  // --- records (physics_world.cpp) ---
  void add_collider(Collider& c);
  /// `quiet`: the World is tearing down; touch nothing but Bullet.
  void remove_collider(uint32_t slot, bool quiet);
  void add_body(Rigidbody& rb);
  void remove_body(uint32_t slot, bool quiet);
  ColliderRecord* collider_record(const Collider& c) const;
  BodyRecord* body_record(const Rigidbody& rb) const;

  /// Places what waits for a place and rebuilds the bodies whose parts changed.
  void prepare();
  /// Reads poses, settings and shapes from the scene.
  void sync();
  void apply_forces();
  void write_back();
  /// Puts a collider standing alone where its transform is now, unless it has not moved.
  void follow_alone(ColliderRecord& r, const Transform& t);

  // --- placement ---
  void place(uint32_t slot);
  void unplace(ColliderRecord& r);
  void rebuild_mass(BodyRecord& b);
  void mark_dirty(BodyRecord& b) {
    b.mass_dirty = true;
    bodies_dirty = true;
  }
  void apply_settings(BodyRecord& b, const Rigidbody& rb);
  bool build_shape(ColliderRecord& r, const Collider& c, Vec3 object_scale);
  uint32_t owner_of(ObjectId object, uint32_t& body_slot) const;
  Owners& owners_at(uint32_t object_index);
  /// The first collider record on the object with this index, or 0; then `next_on_object`.
  uint32_t first_collider_on(uint32_t object_index) const {
    return object_index < owners_of_object.size() ? owners_of_object[object_index].first_collider : 0;
  }
  /// Re-places the placed colliders whose owner is no longer the one they were placed under.
  void recheck_owner(uint32_t slot);
  void recheck_owners_under(const GameObject& object);

  // --- contacts (contacts.cpp) ---
  bool pair_meets(const ProxyInfo& a, const ProxyInfo& b) const;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  void collect_pairs(std::vector<PairState>& out) const;
  void report_contacts();
  void end_pairs_of(ComponentId collider, bool quiet);

  // --- queries (queries.cpp) ---
  bool layers_meet(int a, int b) const { return (layer_matrix[a] >> b) & 1u; }
  const ColliderRecord* part_hit(const btCollisionObject* o, int part) const;
  /// Where a motor's capsule at `from` ends up moving by `motion`, sliding along what it meets.
  Vec3 sweep_motor(ColliderRecord& r, Vec3 from, Vec3 motion, float skin, float slope_limit, bool& grounded);
};

/// The doors the components use into the physics world's records.
struct PhysicsAccess {
  static uint32_t& slot(Collider& c) { return c.slot_; }
  static uint32_t slot(const Collider& c) { return c.slot_; }
  static uint32_t& slot(Rigidbody& rb) { return rb.slot_; }
  static uint32_t slot(const Rigidbody& rb) { return rb.slot_; }
  static PhysicsWorld::Impl& impl(PhysicsWorld& p) { return *p.impl_; }
  /// The physics of the world the component's object lives in, or null.
  static PhysicsWorld::Impl* impl_of(const Component& c);
  static void take_forces(Rigidbody& rb, btRigidBody& body);
  static Vec3& stored_velocity(Rigidbody& rb) { return rb.velocity_; }
  static Vec3& stored_angular_velocity(Rigidbody& rb) { return rb.angular_velocity_; }
};

inline btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat from_bt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

} // namespace engine
