#pragma once
// 3D physics on Bullet: colliders, rigid bodies, a character motor, triggers and collisions with
// contact hooks, ray casts and overlap queries. Bullet stays behind this header.
//
// What the main loop must do:
//   1. `engine::register_physics_types()` once, before content naming these types is loaded.
//   2. Make one `PhysicsWorld physics(world);` per World, after the World and destroyed before it.
//      It adds itself to the World's systems; colliders enabled before it existed are taken in.
//   The World then runs it: poses are read from transforms at the start of each frame and before
//   each physics step (0.02 s of game time, none while the time scale is 0); after each step the
//   moving bodies write their poses back and the contact hooks are called.
//
// Units: metres, seconds, kilograms, degrees in content, radians per second for spin. Layers are
// the objects' layers, 0 to 31; a layer mask has bit n set for layer n.
//
// Which pairs are reported (the contact rules):
//   - a trigger pair (either side a trigger) when at least one side moves: it is on, or under, an
//     enabled Rigidbody (kinematic too) or is a CharacterMotor;
//   - a collision pair (both solid) when at least one side is a non-kinematic Rigidbody;
//   - never two colliders of the same Rigidbody or CharacterMotor, never two layers that the layer
//     matrix keeps apart.
// See the notes at the end of this file for how colliders join bodies.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/world.h"

namespace engine {

inline constexpr int LAYER_COUNT = 32;
inline constexpr uint32_t ALL_LAYERS = 0xffffffffu;

class Rigidbody;

/// How a force, torque or push added to a body is read.
enum class ForceMode {
  Force,          ///< newtons (newton metres), spread over the next physics step; mass matters
  Acceleration,   ///< metres per second squared over the next step; mass does not matter
  Impulse,        ///< newton seconds, all at once at the next step; mass matters
  VelocityChange, ///< metres per second (radians per second), all at once; mass does not matter
};

/// Whether a query sees trigger colliders.
enum class QueryTriggers { Hit, Ignore };

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Terrain };

/// The shape part of a scene object. One Bullet object stands for it, alone or as a part of the
/// body of the nearest Rigidbody on its object or above it. Disabling it, or deactivating or
/// destroying its object, takes it out of the physics world at once.
class Collider : public Component {
public:
  /// A trigger reports overlaps (enter, stay, exit) and pushes nothing.
  bool is_trigger = false;
  /// Offset of the shape from the object's origin, in the object's own axes and scale (metres).
  Vec3 center;

  virtual ColliderShape shape() const = 0;
  /// The Rigidbody whose body carries this collider (also for a trigger under it), or null.
  Rigidbody* attached_rigidbody() const;

  void on_enable() final;
  void on_disable() final;
  ~Collider() override;

private:
  friend class PhysicsWorld;
  friend struct PhysicsAccess;
  uint32_t slot_ = 0; // the physics world's record, 0 when none
};

/// A box of `size` metres (before the object's scale).
class BoxCollider : public Collider {
public:
  Vec3 size = Vec3::one();
  ColliderShape shape() const override { return ColliderShape::Box; }
  static void describe(TypeBuilder<BoxCollider>& t);
};

/// A ball of `radius` metres; an uneven scale takes its largest axis.
class SphereCollider : public Collider {
public:
  float radius = 0.5f;
  ColliderShape shape() const override { return ColliderShape::Sphere; }
  static void describe(TypeBuilder<SphereCollider>& t);
};

enum class Axis { X, Y, Z };

/// A capsule `height` metres long from end to end (the caps included) along `direction`.
class CapsuleCollider : public Collider {
public:
  float radius = 0.5f;
  float height = 2;
  Axis direction = Axis::Y;
  ColliderShape shape() const override { return ColliderShape::Capsule; }
  static void describe(TypeBuilder<CapsuleCollider>& t);
};

/// A fixed triangle mesh (level geometry). It never joins a moving body: under a Rigidbody it
/// follows its transform as a fixed collider would. The mesh is read when the collider enters
/// the world; after changing `vertices` or `triangles` on an enabled collider call `set_mesh`.
class MeshCollider : public Collider {
public:
  std::vector<Vec3> vertices;  ///< metres, in the object's own axes
  std::vector<int> triangles;  ///< three vertex indices per triangle
  ColliderShape shape() const override { return ColliderShape::Mesh; }
  /// Replaces the mesh; an index outside `vertices` drops its triangle with a log line.
  void set_mesh(std::vector<Vec3> new_vertices, std::vector<int> new_triangles);
  uint32_t revision() const { return revision_; }
  static void describe(TypeBuilder<MeshCollider>& t);

private:
  uint32_t revision_ = 0;
};

/// A height field over a grid whose corner sample (0, 0) sits at the object's origin: `columns`
/// samples along X over `size.x` metres, `rows` along Z over `size.y` metres, `heights` row after
/// row (row 0 at z = 0), in metres. Fixed like a mesh; call `set_heights` after changing it.
class TerrainCollider : public Collider {
public:
  int columns = 2;
  int rows = 2;
  Vec2 size{10, 10};
  std::vector<float> heights;
  ColliderShape shape() const override { return ColliderShape::Terrain; }
  void set_heights(int new_columns, int new_rows, std::vector<float> new_heights);
  uint32_t revision() const { return revision_; }
  static void describe(TypeBuilder<TerrainCollider>& t);

private:
  uint32_t revision_ = 0;
};

/// An upright capsule moved by `move`, stopping and sliding at solid colliders. It is a collider
/// that moves: triggers see it, ray casts hit it; it is never a trigger itself. The rotation of its
/// object does not tilt it. It does not fall by itself: gravity is whatever motion it is given.
class CharacterMotor : public Collider {
public:
  float radius = 0.5f;
  float height = 2;           ///< metres end to end
  float skin_width = 0.02f;   ///< gap kept to what it touches, metres
  float slope_limit = 45;     ///< degrees; a surface no steeper than this is ground

  ColliderShape shape() const override { return ColliderShape::Capsule; }
  /// Moves the object by `motion` metres in world axes at once, sliding along what it meets.
  /// Without a physics world it moves freely.
  void move(Vec3 motion);
  /// Metres per second of the last move (its achieved displacement over that frame's time).
  Vec3 velocity() const { return velocity_; }
  /// Whether the last move ended on ground.
  bool is_grounded() const { return grounded_; }
  static void describe(TypeBuilder<CharacterMotor>& t);

private:
  Vec3 velocity_;
  bool grounded_ = false;
};

/// A body that moves under forces and gravity (or, kinematic, follows its transform and pushes
/// what it meets). Its centre of mass is its object's origin. The tuning fields may be changed at
/// any time; they take effect at the next frame or physics step.
class Rigidbody : public Component {
public:
  float mass = 1;              ///< kilograms, above 0
  float drag = 0;              ///< per second: speed shrinks by 1 / (1 + drag × step) each step
  float angular_drag = 0.05f;  ///< the same for spin
  bool use_gravity = true;
  bool is_kinematic = false;   ///< moved by its transform alone; forces do nothing
  bool freeze_rotation = false; ///< no spin at all (as all three axes below)
  bool freeze_position_x = false, freeze_position_y = false, freeze_position_z = false; ///< world axes
  bool freeze_rotation_x = false, freeze_rotation_y = false, freeze_rotation_z = false; ///< world axes

  /// Metres per second in world axes.
  Vec3 velocity() const;
  void set_velocity(Vec3 v);
  /// Radians per second about the world axes.
  Vec3 angular_velocity() const;
  void set_angular_velocity(Vec3 w);

  /// Forces and pushes gather until the next physics step, which applies them once.
  void add_force(Vec3 force, ForceMode mode = ForceMode::Force);
  /// As `add_force`, in the object's own axes.
  void add_relative_force(Vec3 force, ForceMode mode = ForceMode::Force);
  /// A force at a world point: it also turns the body.
  void add_force_at_position(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
  void add_torque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void add_relative_torque(Vec3 torque, ForceMode mode = ForceMode::Force);
  /// A blast of `force` at `position`: pushes away from a point `upwards_modifier` metres below
  /// it, fading to nothing at `radius` (a radius of 0 does not fade). Nothing beyond the radius.
  void add_explosion_force(float force, Vec3 position, float radius, float upwards_modifier = 0,
                           ForceMode mode = ForceMode::Force);

  bool is_sleeping() const;
  void wake_up();

  void on_enable() override;
  void on_disable() override;
  ~Rigidbody() override;
  static void describe(TypeBuilder<Rigidbody>& t);

private:
  friend class PhysicsWorld;
  friend struct PhysicsAccess;
  uint32_t slot_ = 0;
  // Gathered between steps; the physics world takes them before each step.
  Vec3 force_, torque_;         // newtons, newton metres
  Vec3 acceleration_, angular_acceleration_;
  Vec3 impulse_, angular_impulse_;
  Vec3 velocity_change_, angular_velocity_change_;
  // What velocity() reads and the body starts with while it has no body in a physics world.
  Vec3 velocity_, angular_velocity_;
};

/// What a ray cast hit.
struct RaycastHit {
  Ref<Collider> collider;
  ObjectRef object;         ///< the collider's object
  Ref<Rigidbody> rigidbody; ///< the body carrying the collider, if any
  Vec3 point;               ///< metres, world
  Vec3 normal;              ///< unit, facing the ray's origin
  float distance = 0;       ///< metres from the origin
};

/// Ray cast from `origin` along `direction` (any length but zero) up to `max_distance` metres
/// (at most 100 km), against the colliders whose object's layer is in `layer_mask`, in `world`'s
/// physics. Fills `out` with the nearest hit and returns true, or returns false (no physics in
/// that world, nothing hit, a zero direction).
bool raycast(const World& world, Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask, RaycastHit& out,
             QueryTriggers triggers = QueryTriggers::Hit);
/// Every collider the ray meets (one hit each, its first), nearest first.
std::vector<RaycastHit> raycast_all(const World& world, Vec3 origin, Vec3 direction, float max_distance,
                                    uint32_t layer_mask, QueryTriggers triggers = QueryTriggers::Hit);
/// The colliders on `object` itself (not on its children) that the ray meets, as `raycast_all`
/// would give them, without walking the rest of the world: for a question about one known object,
/// such as whether a shot's path crosses the player. Empty without a physics world.
std::vector<RaycastHit> raycast_object(const GameObject& object, Vec3 origin, Vec3 direction, float max_distance,
                                       QueryTriggers triggers = QueryTriggers::Hit);
/// The colliders that a ball of `radius` metres at `center` touches, each once, in no set order.
/// The pointers are for use at once; keep Ref<Collider> across frames.
std::vector<Collider*> overlap_sphere(const World& world, Vec3 center, float radius, uint32_t layer_mask,
                                      QueryTriggers triggers = QueryTriggers::Hit);

/// The physics of one World: the Bullet world, its bodies and the layer matrix.
class PhysicsWorld : public WorldSystem {
public:
  /// Joins `world` (as one of its systems) and takes in its enabled colliders and bodies. The
  /// World must outlive this.
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The physics world of `world`, or null.
  static PhysicsWorld* of(const World& world);

  /// Metres per second squared; (0, -9.81, 0) to begin with.
  void set_gravity(Vec3 gravity);
  Vec3 gravity() const;
  /// Whether colliders on layers `a` and `b` meet (contacts and triggers). All pairs meet to begin
  /// with. Layers outside 0 to 31 are logged and ignored.
  void set_layers_collide(int a, int b, bool collide);
  bool layers_collide(int a, int b) const;

  /// Reads every collider's and body's pose from its transform now. The World does this at the
  /// start of each frame and before each physics step; call it when a query in the middle of a
  /// frame must see objects moved earlier in that frame.
  void sync_transforms();

  /// Ray casts and overlaps in this physics world (the free functions above use the current
  /// World's).
  bool raycast(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask, RaycastHit& out,
               QueryTriggers triggers = QueryTriggers::Hit);
  std::vector<RaycastHit> raycast_all(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask,
                                      QueryTriggers triggers = QueryTriggers::Hit);
  std::vector<RaycastHit> raycast_object(const GameObject& object, Vec3 origin, Vec3 direction, float max_distance,
                                         QueryTriggers triggers = QueryTriggers::Hit);
  std::vector<Collider*> overlap_sphere(Vec3 center, float radius, uint32_t layer_mask,
                                        QueryTriggers triggers = QueryTriggers::Hit);

  /// How many Bullet objects (standing colliders and bodies) are in the world now: for tests and
  /// the debug overlay.
  int object_count() const;
  /// How many poses (of colliders standing alone, parts of bodies and bodies) have been given to
  /// Bullet so far because the game moved them: a collider that stands still is not read again
  /// however many frames go by. For tests and the debug overlay.
  uint64_t poses_given() const;

  void begin_frame(World&) override;
  void physics_step(World&, float dt) override;

  struct Impl;

private:
  friend struct PhysicsAccess;
  std::unique_ptr<Impl> impl_;
};

/// Registers BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, TerrainCollider,
/// CharacterMotor and Rigidbody.
void register_physics_types();

// How colliders join bodies
// -------------------------
// A collider belongs to the nearest enabled Rigidbody on its own object or on one of its parents,
// unless it is a trigger, a mesh, a terrain or a CharacterMotor. The solid colliders of a body
// form one Bullet compound shape; its parts keep their own layers for ray casts, while contacts
// use the layer of the body's object. Triggers under a body stand alone and follow their
// transforms, as do all colliders without a body. Re-parenting a collider under another body
// takes effect when a collider or body is next enabled or disabled in that world.
//
// Contact hooks run after each physics step, for each pair that began, went on or ended, on every
// enabled component of both colliders' objects and, where a collider belongs to a body on another
// object, of that object too. `Collision::other` is the other collider's object;
// `relative_velocity` is this side's velocity minus the other's before the step; each contact's
// normal points from the other side towards this one. A pair also ends when one of its colliders
// leaves the world; the end is reported at the next step to the side that is left, provided the
// leaving object still exists.

} // namespace engine
