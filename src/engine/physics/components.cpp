// The physics components: colliders, the character motor and the rigid body, their hooks into the
// physics world and their registration tables.

#include <cmath>

#include "engine/physics/physics_world.h"

namespace engine {

// --- colliders -----------------------------------------------------------------------------------

void Collider::on_enable() {
  // Without a physics world nothing happens and slot_ stays 0; a PhysicsWorld made later takes in
  // the colliders already enabled.
  if (auto* impl = PhysicsAccess::impl_of(*this)) impl->add_collider(*this);
}

void Collider::on_disable() {
  if (auto* impl = PhysicsAccess::impl_of(*this))
    if (impl->collider_record(*this)) impl->remove_collider(slot_, false);
  // Cleared even when no record was found, so the destructor returns early and a stale number
  // can't be taken for a later record.
  slot_ = 0;
}

Collider::~Collider() {
  // Only a World torn down without hooks gets here with a record left.
  if (slot_ == 0) return;
  if (auto* impl = PhysicsAccess::impl_of(*this))
    if (impl->collider_record(*this)) impl->remove_collider(slot_, true);
}

// Walks from this object towards the root and stops at the first enabled Rigidbody. A disabled one
// is passed over, so with a disabled body on the object and an enabled one on its parent, the
// parent's is returned.
Rigidbody* Collider::attached_rigidbody() const {
  if (shape() == ColliderShape::Mesh || shape() == ColliderShape::Terrain) return nullptr;
  // The motor reports the Capsule shape, so the shape test above can't tell it from a
  // CapsuleCollider; only its type does.
  if (dynamic_cast<const CharacterMotor*>(this)) return nullptr;
  for (GameObject* o = &game_object(); o; o = o->parent())
    if (auto* rb = o->get_component<Rigidbody>(); rb && rb->is_active_and_enabled()) return rb;
  return nullptr;
}

void MeshCollider::set_mesh(std::vector<Vec3> new_vertices, std::vector<int> new_triangles) {
  vertices = std::move(new_vertices);
  triangles = std::move(new_triangles);
  // A new number marks the mesh as replaced even when the sizes are equal. Writing to the public
  // vectors directly leaves it as it was.
  ++revision_;
}

// The sample counts and heights change together while `size` stays, so more samples make a finer
// grid: over 10 m, 2 columns give one 10 m cell and 11 columns give cells of 1 m.
void TerrainCollider::set_heights(int new_columns, int new_rows, std::vector<float> new_heights) {
  columns = new_columns;
  rows = new_rows;
  heights = std::move(new_heights);
  ++revision_;
}

namespace {
template <class T> void collider_fields(TypeBuilder<T>& t) {
  t.template field<&T::is_trigger>("is_trigger", "reports overlaps and pushes nothing");
  t.template field<&T::center>("center", "metres from the object's origin, in its own axes");
}
} // namespace

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  t.name("BoxCollider");
  collider_fields(t);
  t.field<&BoxCollider::size>("size", "metres along the object's own axes");
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  t.name("SphereCollider");
  collider_fields(t);
  t.field<&SphereCollider::radius>("radius", "metres");
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  t.name("CapsuleCollider");
  collider_fields(t);
  t.field<&CapsuleCollider::radius>("radius", "metres");
  t.field<&CapsuleCollider::height>("height", "metres end to end, caps included");
  // The names stand in the same order as the enumerators of Axis; keep the two in step.
  t.enum_field<&CapsuleCollider::direction>("direction", {"X", "Y", "Z"}, "the object's axis it lies along");
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
  t.name("MeshCollider");
  collider_fields(t);
  t.field<&MeshCollider::vertices>("vertices", "metres, the object's own axes");
  t.field<&MeshCollider::triangles>("triangles", "three vertex indices per triangle");
}

void TerrainCollider::describe(TypeBuilder<TerrainCollider>& t) {
  t.name("TerrainCollider");
  collider_fields(t);
  t.field<&TerrainCollider::columns>("columns", "samples along X, 2 or more");
  t.field<&TerrainCollider::rows>("rows", "samples along Z, 2 or more");
  t.field<&TerrainCollider::size>("size", "metres along X and Z");
  t.field<&TerrainCollider::heights>("heights", "metres, columns x rows, row 0 first");
}

// --- the character motor -------------------------------------------------------------------------

void CharacterMotor::move(Vec3 motion) {
  Transform& t = transform();
  const float dt = game_object().world().time().delta;
  const Vec3 start = t.position();
  PhysicsWorld::Impl* impl = PhysicsAccess::impl_of(*this);
  if (impl) impl->prepare();
  ColliderRecord* r = impl ? impl->collider_record(*this) : nullptr;
  // With no physics world, or no record holding a Bullet object and shape of its own, there is
  // nothing to sweep: the whole motion is applied and the motor counts as off the ground.
  if (!r || !r->alone || !r->shape) {
    t.set_position(start + motion);
    grounded_ = false;
  } else {
    // The sweep works on the capsule's centre, not the object's origin. The offset is scaled but
    // not rotated, because the capsule stays upright: a center of (0, 1, 0) at scale 2 starts the
    // sweep 2 m above the origin, and the same 2 m come off the end point.
    const Vec3 offset = scale(t.lossy_scale(), center);
    const Vec3 end = impl->sweep_motor(*r, start + offset, motion, skin_width, slope_limit, grounded_);
    t.set_position(end - offset);
    // The capsule follows at once, so that the next query sees where it went.
    r->position = end;
    r->rotation = Quat::identity();
    r->alone->setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(end)));
    // Bullet's broadphase finds objects by their bounding boxes; without this a query would still
    // look for the capsule where it was.
    impl->dynamics->updateSingleAabb(r->alone.get());
  }
  // Measured from where the object got to, not from `motion`: 0.1 m asked but 0.05 m achieved in
  // 0.02 s gives 2.5 m/s. A second move in the same frame replaces the value rather than adding to
  // it.
  velocity_ = dt > 0 ? (t.position() - start) / dt : Vec3{};
}

// Does not use collider_fields, since a motor is never a trigger and should not offer
// `is_trigger`.
void CharacterMotor::describe(TypeBuilder<CharacterMotor>& t) {
  t.name("CharacterMotor");
  t.field<&CharacterMotor::center>("center", "metres from the object's origin");
  t.field<&CharacterMotor::radius>("radius", "metres");
  t.field<&CharacterMotor::height>("height", "metres end to end");
  t.field<&CharacterMotor::skin_width>("skin_width", "metres kept free around it");
  t.field<&CharacterMotor::slope_limit>("slope_limit", "degrees: steepest ground");
}

// --- the rigid body ------------------------------------------------------------------------------

namespace {
// Null when there is no physics world or no record for this body; callers then fall back on the
// component's stored values or do nothing.
btRigidBody* body_of(const Rigidbody& rb) {
  PhysicsWorld::Impl* impl = PhysicsAccess::impl_of(rb);
  BodyRecord* b = impl ? impl->body_record(rb) : nullptr;
  return b ? b->body.get() : nullptr;
}
} // namespace

void Rigidbody::on_enable() {
  if (auto* impl = PhysicsAccess::impl_of(*this)) impl->add_body(*this);
}

void Rigidbody::on_disable() {
  if (auto* impl = PhysicsAccess::impl_of(*this)) {
    if (BodyRecord* b = impl->body_record(*this)) {
      // What it was doing is kept for when it comes back.
      velocity_ = from_bt(b->body->getLinearVelocity());
      angular_velocity_ = from_bt(b->body->getAngularVelocity());
      // Comes after both reads above, because `b` must not be used once its record is removed.
      impl->remove_body(slot_, false);
    }
  }
  slot_ = 0;
}

Rigidbody::~Rigidbody() {
  // on_disable leaves 0 here, so a body disabled in the normal way has nothing left to remove.
  if (slot_ == 0) return;
  if (auto* impl = PhysicsAccess::impl_of(*this))
    if (impl->body_record(*this)) impl->remove_body(slot_, true);
}

Vec3 Rigidbody::velocity() const {
  if (btRigidBody* b = body_of(*this)) return from_bt(b->getLinearVelocity());
  return velocity_;
}

// Takes effect at once, unlike add_force, which waits for the step. The stored copy serves while
// there is no body.
void Rigidbody::set_velocity(Vec3 v) {
  velocity_ = v;
  if (btRigidBody* b = body_of(*this)) {
    b->setLinearVelocity(to_bt(v));
    // Bullet does not move a sleeping body, and setting its velocity does not wake it.
    b->activate(true);
  }
}

Vec3 Rigidbody::angular_velocity() const {
  if (btRigidBody* b = body_of(*this)) return from_bt(b->getAngularVelocity());
  return angular_velocity_;
}

void Rigidbody::set_angular_velocity(Vec3 w) {
  angular_velocity_ = w;
  if (btRigidBody* b = body_of(*this)) {
    b->setAngularVelocity(to_bt(w));
    b->activate(true);
  }
}

// Each mode has its own sum because mass and step length enter differently. For 2 kg and a 0.02 s
// step, a value of 10 changes the speed by 0.1 m/s as Force, 0.2 as Acceleration, 5 as Impulse and
// 10 as VelocityChange.
void Rigidbody::add_force(Vec3 force, ForceMode mode) {
  switch (mode) {
  case ForceMode::Force: force_ += force; break;
  case ForceMode::Acceleration: acceleration_ += force; break;
  case ForceMode::Impulse: impulse_ += force; break;
  case ForceMode::VelocityChange: velocity_change_ += force; break;
  }
}

// Turned into world axes with the rotation at the time of the call; turning the object before the
// step does not redirect it.
void Rigidbody::add_relative_force(Vec3 force, ForceMode mode) { add_force(transform().rotation() * force, mode); }

void Rigidbody::add_force_at_position(Vec3 force, Vec3 position, ForceMode mode) {
  add_force(force, mode);
  // The turning part is lever arm cross force, about the object's origin, which is the centre of
  // mass. A force of (0, 0, 10) applied 1 m along +X gives a torque of (0, -10, 0); a force
  // through the origin gives none.
  add_torque(cross(position - transform().position(), force), mode);
}

void Rigidbody::add_torque(Vec3 torque, ForceMode mode) {
  switch (mode) {
  case ForceMode::Force: torque_ += torque; break;
  case ForceMode::Acceleration: angular_acceleration_ += torque; break;
  case ForceMode::Impulse: angular_impulse_ += torque; break;
  case ForceMode::VelocityChange: angular_velocity_change_ += torque; break;
  }
}

void Rigidbody::add_relative_torque(Vec3 torque, ForceMode mode) {
  add_torque(transform().rotation() * torque, mode);
}

// Fading uses the distance to the real blast point, and only the direction uses the lowered one.
// With force 100, radius 10 and a modifier of 3, a body 4 m to the side at the same height gets
// 100 × 0.6 = 60 along (0.8, 0.6, 0), so (48, 36, 0). No torque is added.
void Rigidbody::add_explosion_force(float force, Vec3 position, float radius, float upwards_modifier, ForceMode mode) {
  const Vec3 at = transform().position();
  const float d = distance(at, position);
  if (radius > 0 && d > radius) return;
  const float fade = radius > 0 ? 1.0f - d / radius : 1.0f;
  // Pushing from below the blast lifts what it throws, as a blast on the ground does.
  Vec3 away = (at - (position - Vec3::up() * upwards_modifier)).normalized();
  // A body exactly at the lowered point has no direction away from it, so it is thrown straight
  // up.
  if (away.length_squared() == 0) away = Vec3::up();
  add_force(away * (force * fade), mode);
}

// False, not true, for a Rigidbody that has no body in a physics world.
bool Rigidbody::is_sleeping() const {
  btRigidBody* b = body_of(*this);
  return b && !b->isActive();
}

void Rigidbody::wake_up() {
  if (btRigidBody* b = body_of(*this)) b->activate(true);
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
  t.name("Rigidbody");
  t.field<&Rigidbody::mass>("mass", "kilograms, above 0");
  t.field<&Rigidbody::drag>("drag", "per second, 0 or more");
  t.field<&Rigidbody::angular_drag>("angular_drag", "per second, 0 or more");
  t.field<&Rigidbody::use_gravity>("use_gravity");
  t.field<&Rigidbody::is_kinematic>("is_kinematic", "follows its transform; forces do nothing");
  t.field<&Rigidbody::freeze_rotation>("freeze_rotation", "no spin about any axis");
  t.field<&Rigidbody::freeze_position_x>("freeze_position_x");
  t.field<&Rigidbody::freeze_position_y>("freeze_position_y");
  t.field<&Rigidbody::freeze_position_z>("freeze_position_z");
  t.field<&Rigidbody::freeze_rotation_x>("freeze_rotation_x");
  t.field<&Rigidbody::freeze_rotation_y>("freeze_rotation_y");
  t.field<&Rigidbody::freeze_rotation_z>("freeze_rotation_z");
}

// Collider is abstract and so has no entry. A new physics component needs its own `describe` and a
// line here before it can be added by type.
void register_physics_types() {
  TypeRegistry& r = types();
  r.add<BoxCollider>();
  r.add<SphereCollider>();
  r.add<CapsuleCollider>();
  r.add<MeshCollider>();
  r.add<TerrainCollider>();
  r.add<CharacterMotor>();
  r.add<Rigidbody>();
}

} // namespace engine
