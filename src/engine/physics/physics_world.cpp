// The physics world: records, placing colliders in the Bullet world, reading the scene into it and
// writing bodies back, and the step. Building shapes is in shapes.cpp.
//
// Sections: the registry of worlds / records / placing / reading the scene / the step

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/log.h"

namespace engine {
namespace {

// Metres per second squared along Y. This is only the starting value: set_gravity replaces it in
// the Bullet world, and apply_settings reads it back from there for each body.
constexpr float GRAVITY = -9.81f;
// Bullet's default sleep thresholds (0.8 m/s) would freeze a slow slide; these are closer to what
// the eye notices.
constexpr float SLEEP_LINEAR = 0.05f;
constexpr float SLEEP_ANGULAR = 0.05f;
// Parts under a body on other objects are compared with some slack: their relative pose is
// recomputed from world values every step and would otherwise never quite match.
constexpr float PART_SLACK = 1e-4f;

// Which physics runs in a world.
struct PhysicsOfWorld {
  PhysicsWorld* physics = nullptr;
};

bool near(Vec3 a, Vec3 b, float slack) {
  return std::fabs(a.x - b.x) <= slack && std::fabs(a.y - b.y) <= slack && std::fabs(a.z - b.z) <= slack;
}
// Compares component by component, so q and -q count as different although they are the same
// rotation. In sync() that only costs a redundant update of the part.
bool near(Quat a, Quat b, float slack) {
  return std::fabs(a.x - b.x) <= slack && std::fabs(a.y - b.y) <= slack && std::fabs(a.z - b.z) <= slack &&
         std::fabs(a.w - b.w) <= slack;
}

/// Bullet's damping is the share of speed lost per second; ours is the gentler 1 / (1 + drag × dt)
/// per step. The two agree at the fixed step.
float damping_of(float drag, float dt) {
  if (drag <= 0) return 0;
  // With drag 1 and dt 0.02 this is 1.02 to the power -50, about 0.37, so the damping is about
  // 0.63. Bullet then scales the speed by 0.37 to the power 0.02 in a step, which is 1 / 1.02
  // again.
  float per_second = std::pow(1.0f + drag * dt, -1.0f / dt);
  return std::clamp(1.0f - per_second, 0.0f, 1.0f);
}

} // namespace

// --- the registry of worlds ----------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {
  assert(!of(world) && "a World has one physics world");
  world.state<PhysicsOfWorld>().physics = this;
  world.add_system(*this);
  // Colliders and bodies enabled before the physics existed.
  for (Rigidbody* rb : world.find_objects_of_type<Rigidbody>())
    if (rb->is_active_and_enabled()) impl_->add_body(*rb);
  for (Collider* c : world.find_objects_of_type<Collider>())
    if (c->is_active_and_enabled()) impl_->add_collider(*c);
}

PhysicsWorld::~PhysicsWorld() {
  impl_->world.remove_system(*this);
  impl_->world.state<PhysicsOfWorld>().physics = nullptr;
}

PhysicsWorld* PhysicsWorld::of(const World& world) {
  return world.state<PhysicsOfWorld>().physics;
}

// Null when the component's World has no physics, so callers have to check the result.
PhysicsWorld::Impl* PhysicsAccess::impl_of(const Component& c) {
  PhysicsWorld* p = PhysicsWorld::of(c.game_object().world());
  return p ? p->impl_.get() : nullptr;
}

// The bodies' own gravity is set again by apply_settings at the next sync, which also keeps those
// without use_gravity at zero.
void PhysicsWorld::set_gravity(Vec3 g) { impl_->dynamics->setGravity(to_bt(g)); }
Vec3 PhysicsWorld::gravity() const { return from_bt(impl_->dynamics->getGravity()); }

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
  if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT) {
    log_error("layers " + std::to_string(a) + " and " + std::to_string(b) + " are not both within 0 to 31");
    return;
  }
  // Both directions are written so that the matrix stays symmetric. Parting layers 3 and 5 clears
  // bit 5 of word 3 and bit 3 of word 5. The range check above also keeps the shift within the 32
  // bits of a word.
  auto set = [&](int x, int y) {
    if (collide) impl_->layer_matrix[x] |= 1u << y;
    else impl_->layer_matrix[x] &= ~(1u << y);
  };
  set(a, b);
  set(b, a);
}

bool PhysicsWorld::layers_collide(int a, int b) const {
  // An unknown layer meets nothing. Unlike the setter, this does not log.
  if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT) return false;
  return impl_->layers_meet(a, b);
}

void PhysicsWorld::sync_transforms() { impl_->sync(); }

// Queued colliders are placed first, or they would be missing from the count. Parts of a body are
// not objects of their own: a body with three solid boxes counts as one, and a trigger under it
// adds another.
int PhysicsWorld::object_count() const {
  impl_->prepare();
  return impl_->dynamics->getNumCollisionObjects();
}

uint64_t PhysicsWorld::poses_given() const { return impl_->poses_given; }

void PhysicsWorld::begin_frame(World&) { impl_->sync(); }

// The order matters. sync() brings masses, poses and settings up to date, and the forces are
// computed from those masses. The results go into the transforms before contacts are reported, so
// whoever hears of a contact sees the poses after the step.
void PhysicsWorld::physics_step(World&, float dt) {
  Impl& m = *impl_;
  m.sync();
  m.apply_forces();
  // Zero substeps makes Bullet advance exactly once by dt, without splitting the time or
  // interpolating poses. A dt of about zero advances nothing.
  m.dynamics->stepSimulation(dt, 0, dt);
  m.write_back();
  m.report_contacts();
}

FilteringDispatcher::FilteringDispatcher(btCollisionConfiguration* config, const PhysicsWorld::Impl& i)
    : btCollisionDispatcher(config), impl(i) {}

// --- records -------------------------------------------------------------------------------------

namespace {
// Bullet asks the overlap filter when a pair is formed, not again while the bounds keep
// overlapping. Rules can change in between, so each pair is checked once more here before its
// contacts are computed.
void near_callback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  // The cast holds because Impl installs this callback on a FilteringDispatcher and on nothing
  // else.
  const auto& d = static_cast<const FilteringDispatcher&>(dispatcher);
  auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  auto* p0 = static_cast<const ProxyInfo*>(o0->getUserPointer());
  auto* p1 = static_cast<const ProxyInfo*>(o1->getUserPointer());
  if (p0 && p1 && !d.impl.pair_meets(*p0, *p1)) {
    // A pair that stopped meeting (a layer rule or a body turned kinematic) must not keep the
    // contacts it had: they would push, and be reported, for ever.
    if (pair.m_algorithm) {
      btManifoldArray manifolds;
      pair.m_algorithm->getAllContactManifolds(manifolds);
      for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    }
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}
} // namespace

constexpr int CONTACT_POOL = 512; // touching pairs and their contact algorithms

PhysicsWorld::Impl::Impl(World& w) : world(w) {
  // Bullet writes through the whole of its contact pools when it makes them (4,096 of each by
  // default, 4.4 MB): smaller pools keep an empty world's memory small, and a busy one takes what
  // it needs beyond them from the allocator.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = CONTACT_POOL;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = CONTACT_POOL;
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<FilteringDispatcher>(config.get(), *this);
  dispatcher->setNearCallback(near_callback);
  broadphase = std::make_unique<btDbvtBroadphase>();
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(this);
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  dynamics->setGravity(btVector3(0, GRAVITY, 0));
  // Fixed colliders are many and still: their bounds are refreshed when they move, not each step.
  dynamics->setForceUpdateAllAabbs(false);
  layer_matrix.fill(ALL_LAYERS);
}

PhysicsWorld::Impl::~Impl() {
  // Bullet objects leave the Bullet world before anything is freed; the components forget their
  // records (the World is still alive: it outlives its physics).
  for (auto& r : colliders) {
    if (!r) continue;
    // Only colliders with an object of their own are removed here. Parts sit inside a body's
    // compound and leave with that body in the next loop.
    if (r->alone) dynamics->removeCollisionObject(r->alone.get());
    if (auto* c = static_cast<Collider*>(world.component(r->collider))) PhysicsAccess::slot(*c) = 0;
  }
  for (auto& b : bodies) {
    if (!b) continue;
    if (b->body->isInWorld()) dynamics->removeRigidBody(b->body.get());
    if (auto* rb = static_cast<Rigidbody*>(world.component(b->rigidbody))) PhysicsAccess::slot(*rb) = 0;
  }
  colliders.clear();
  bodies.clear();
}

// Slots are reused and a component may still hold an old number, so the id decides. If collider A
// held slot 4 and B has taken it since, A's lookup finds B's id there and returns null. Slot 0
// means no record.
ColliderRecord* PhysicsWorld::Impl::collider_record(const Collider& c) const {
  uint32_t slot = PhysicsAccess::slot(c);
  if (slot == 0 || slot >= colliders.size() || !colliders[slot]) return nullptr;
  ColliderRecord* r = colliders[slot].get();
  return r->collider == c.id() ? r : nullptr;
}

BodyRecord* PhysicsWorld::Impl::body_record(const Rigidbody& rb) const {
  uint32_t slot = PhysicsAccess::slot(rb);
  if (slot == 0 || slot >= bodies.size() || !bodies[slot]) return nullptr;
  BodyRecord* b = bodies[slot].get();
  return b->rigidbody == rb.id() ? b : nullptr;
}

void PhysicsWorld::Impl::add_collider(Collider& c) {
  if (collider_record(c)) return;
  uint32_t slot;
  if (!free_colliders.empty()) {
    slot = free_colliders.back();
    free_colliders.pop_back();
  } else {
    slot = static_cast<uint32_t>(colliders.size());
    colliders.emplace_back();
  }
  auto r = std::make_unique<ColliderRecord>();
  r->collider = c.id();
  r->object = c.game_object().id();
  r->motor = dynamic_cast<CharacterMotor*>(&c) != nullptr;
  r->stands_alone = r->motor || c.shape() == ColliderShape::Mesh || c.shape() == ColliderShape::Terrain;
  Owners& on_object = owners_at(c.game_object().id().index);
  r->next_on_object = on_object.first_collider;
  on_object.first_collider = slot;
  colliders[slot] = std::move(r);
  PhysicsAccess::slot(c) = slot;
  pending.push_back(slot);
  if (colliders[slot]->motor) {
    owners_at(c.game_object().id().index).motor = slot;
    membership_changed.push_back(c.game_object().id());
  }
}

void PhysicsWorld::Impl::remove_collider(uint32_t slot, bool quiet) {
  ColliderRecord& r = *colliders[slot];
  end_pairs_of(r.collider, quiet);
  unplace(r);
  if (r.motor) {
    owners_at(r.object.index).motor = 0;
    membership_changed.push_back(r.object);
  }
  pending.erase(std::remove(pending.begin(), pending.end(), slot), pending.end());
  for (uint32_t* at = &owners_at(r.object.index).first_collider; *at != 0; at = &colliders[*at]->next_on_object)
    if (*at == slot) {
      *at = r.next_on_object;
      break;
    }
  colliders[slot].reset();
  free_colliders.push_back(slot);
}

void PhysicsWorld::Impl::add_body(Rigidbody& rb) {
  if (body_record(rb)) return;
  uint32_t slot;
  if (!free_bodies.empty()) {
    slot = free_bodies.back();
    free_bodies.pop_back();
  } else {
    slot = static_cast<uint32_t>(bodies.size());
    bodies.emplace_back();
  }
  auto b = std::make_unique<BodyRecord>();
  GameObject& o = rb.game_object();
  b->rigidbody = rb.id();
  b->object = o.id();
  b->compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b->compound.get());
  b->body = std::make_unique<btRigidBody>(info);
  b->position = o.transform().position();
  b->rotation = o.transform().rotation();
  btTransform pose(to_bt(b->rotation), to_bt(b->position));
  b->body->setWorldTransform(pose);
  b->body->setInterpolationWorldTransform(pose);
  b->body->setLinearVelocity(to_bt(PhysicsAccess::stored_velocity(rb)));
  b->body->setAngularVelocity(to_bt(PhysicsAccess::stored_angular_velocity(rb)));
  b->body->setSleepingThresholds(SLEEP_LINEAR, SLEEP_ANGULAR);
  b->proxy.kind = ProxyInfo::Kind::Body;
  b->proxy.slot = slot;
  b->proxy.layer = o.layer();
  b->proxy.owner = o.id().index;
  b->proxy.moving = true;
  b->body->setUserPointer(&b->proxy);
  bodies[slot] = std::move(b);
  PhysicsAccess::slot(rb) = slot;
  apply_settings(*bodies[slot], rb);
  owners_at(o.id().index).body = slot;
  membership_changed.push_back(o.id());
}

void PhysicsWorld::Impl::remove_body(uint32_t slot, bool quiet) {
  BodyRecord& b = *bodies[slot];
  if (b.body->isInWorld()) dynamics->removeRigidBody(b.body.get());
  for (uint32_t part : b.parts) {
    ColliderRecord& r = *colliders[part];
    r.body = 0;
    r.part = -1;
    r.placed = false;
    if (!quiet) pending.push_back(part);
  }
  // Standing colliders that belonged to it are re-placed (as fixed ones, or under another body)
  // through the membership pass.
  owners_at(b.object.index).body = 0;
  membership_changed.push_back(b.object);
  bodies[slot].reset();
  free_bodies.push_back(slot);
}

// --- placing -------------------------------------------------------------------------------------

PhysicsWorld::Impl::Owners& PhysicsWorld::Impl::owners_at(uint32_t object_index) {
  if (object_index >= owners_of_object.size()) owners_of_object.resize(object_index + 1);
  return owners_of_object[object_index];
}

uint32_t PhysicsWorld::Impl::owner_of(ObjectId object, uint32_t& body_slot) const {
  body_slot = 0;
  for (const GameObject* o = world.object(object); o; o = o->parent()) {
    uint32_t index = o->id().index;
    if (index >= owners_of_object.size()) continue;
    const Owners& here = owners_of_object[index];
    if (here.body != 0) {
      body_slot = here.body;
      return index;
    }
    if (here.motor != 0) return index;
  }
  return 0;
}

void PhysicsWorld::Impl::recheck_owner(uint32_t slot) {
  ColliderRecord* r = colliders[slot].get();
  if (!r || !r->placed || !r->shape) return;
  uint32_t body_slot = 0;
  uint32_t owner = owner_of(r->object, body_slot);
  uint32_t part_of = (r->stands_alone || r->params.trigger) ? 0 : body_slot;
  if (owner != r->proxy.owner || part_of != r->body || body_slot != r->owner_body) {
    unplace(*r);
    pending.push_back(slot);
  }
}

void PhysicsWorld::Impl::recheck_owners_under(const GameObject& object) {
  for (uint32_t slot = first_collider_on(object.id().index); slot != 0; slot = colliders[slot]->next_on_object)
    recheck_owner(slot);
  for (const GameObject* child : object.children()) recheck_owners_under(*child);
}

namespace {
/// Where the shape sits in the world: the object's pose, the collider's centre and the shape's own
/// offset. A motor stays upright whatever its object's rotation.
void shape_pose(const ColliderRecord& r, const Transform& t, Vec3& position, Quat& rotation) {
  rotation = r.motor ? Quat::identity() : t.rotation();
  // The centre scales with the object, while shape_offset is added as it is. With scale 2, centre
  // (0, 1, 0), no offset and no rotation, an object at (5, 0, 0) has its shape at (5, 2, 0).
  Vec3 offset = scale(t.lossy_scale(), r.params.center) + r.shape_offset;
  position = t.position() + rotation * offset;
}

/// The same relative to the body's object: exact for a part on that object itself.
void part_pose(const ColliderRecord& r, const Transform& t, const GameObject& body_object, Vec3& position,
               Quat& rotation) {
  if (&t.game_object() == &body_object) {
    rotation = Quat::identity();
    position = scale(t.lossy_scale(), r.params.center) + r.shape_offset;
    return;
  }
  Vec3 p;
  Quat q;
  shape_pose(r, t, p, q);
  // World values are brought into the body's axes: with both unrotated, a body at (1, 0, 0) and a
  // shape at (3, 0, 0) give the part position (2, 0, 0).
  Quat inverse = body_object.transform().rotation().inverse();
  position = inverse * (p - body_object.transform().position());
  rotation = (inverse * q).normalized();
}

btTransform bt_pose(Vec3 p, Quat q) { return btTransform(to_bt(q), to_bt(p)); }
} // namespace

void PhysicsWorld::Impl::place(uint32_t slot) {
  ColliderRecord& r = *colliders[slot];
  auto* c = static_cast<Collider*>(world.component(r.collider));
  if (!c || !c->is_active_and_enabled() || r.placed) return; // leaving anyway: its disabling hook is on the way
  GameObject& o = c->game_object();
  const Transform& t = o.transform();
  r.placed = true;
  r.pose_seen = false;
  if (!r.shape && !build_shape(r, *c, t.lossy_scale())) return;

  uint32_t body_slot = 0;
  uint32_t owner = owner_of(r.object, body_slot);
  r.owner_body = body_slot;
  r.proxy.kind = ProxyInfo::Kind::Collider;
  r.proxy.slot = slot;
  r.proxy.layer = o.layer();
  r.proxy.ray_layers = 1u << o.layer();
  r.proxy.owner = owner;
  r.proxy.trigger = r.params.trigger;
  r.proxy.moving = owner != 0;
  r.proxy.dynamic = false;

  if (body_slot != 0 && !r.stands_alone && !r.params.trigger) {
    BodyRecord& b = *bodies[body_slot];
    const GameObject* body_object = world.object(b.object);
    part_pose(r, t, *body_object, r.position, r.rotation);
    b.compound->addChildShape(bt_pose(r.position, r.rotation), r.shape.get());
    r.body = body_slot;
    r.part = static_cast<int>(b.parts.size());
    b.parts.push_back(slot);
    mark_dirty(b);
    return;
  }
  shape_pose(r, t, r.position, r.rotation);
  r.alone = std::make_unique<btCollisionObject>();
  r.alone->setCollisionShape(r.shape.get());
  r.alone->setWorldTransform(bt_pose(r.position, r.rotation));
  int flags = r.proxy.moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (r.proxy.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  r.alone->setCollisionFlags(flags);
  // A fixed collider sleeps: Bullet then leaves its bounds alone until it is moved.
  r.alone->forceActivationState(r.proxy.moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  r.alone->setUserPointer(&r.proxy);
  dynamics->addCollisionObject(r.alone.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
}

// Undoes place() but keeps the shape and the record, so the collider can be queued and placed
// again. It does nothing for a collider that is not placed.
void PhysicsWorld::Impl::unplace(ColliderRecord& r) {
  if (!r.placed) return;
  r.placed = false;
  if (r.alone) {
    dynamics->removeCollisionObject(r.alone.get());
    r.alone.reset();
  } else if (r.body != 0) {
    BodyRecord& b = *bodies[r.body];
    int i = r.part;
    int last = static_cast<int>(b.parts.size()) - 1;
    // Bullet moves the last child into the hole; the part list follows it.
    b.compound->removeChildShapeByIndex(i);
    // With parts 7, 4, 9 and index 0 removed, the list becomes 9, 4, and collider 9 is told that
    // it is now part 0.
    if (i != last) {
      b.parts[static_cast<size_t>(i)] = b.parts[static_cast<size_t>(last)];
      colliders[b.parts[static_cast<size_t>(i)]]->part = i;
    }
    b.parts.pop_back();
    mark_dirty(b);
    // Contacts name parts by index, and the indices just moved.
    if (b.body->getBroadphaseHandle())
      broadphase->getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), dispatcher.get());
  }
  r.body = 0;
  r.part = -1;
}

void PhysicsWorld::Impl::rebuild_mass(BodyRecord& b) {
  b.mass_dirty = false;
  // Comes before the inertia, which Bullet approximates for a compound from this box. Removing a
  // child does not shrink the box by itself.
  b.compound->recalculateLocalAabb();
  b.proxy.ray_layers = 0;
  // A body carries the ray layers of all its parts: with parts on layers 2 and 5 the mask is 4 |
  // 32 = 36.
  for (uint32_t part : b.parts) b.proxy.ray_layers |= colliders[part]->proxy.ray_layers;
  btVector3 inertia(0, 0, 0);
  if (!b.kinematic) {
    if (b.compound->getNumChildShapes() > 0) {
      b.compound->calculateLocalInertia(b.mass, inertia);
    } else {
      // A body without solid colliders still turns: as a ball of half a metre would.
      float i = 0.4f * b.mass * 0.25f;
      // For 10 kg this is 0.4 × 10 × 0.25 = 1 about each axis.
      inertia.setValue(i, i, i);
    }
  }
  b.body->setMassProps(b.kinematic ? 0 : b.mass, inertia);
  // The world-space inverse inertia is derived from the values just set. take_forces reads it
  // before the step, so it has to be current.
  b.body->updateInertiaTensor();
  // Bullet is told not to refresh all bounds each step, so a resting body whose parts changed
  // needs it done here.
  if (b.body->isInWorld()) dynamics->updateSingleAabb(b.body.get());
}

// Runs for every body at each sync and compares the component's fields with the values last
// applied, so game code can just assign them. The order inside matters: flags and mass, then
// adding to the world, then what depends on both.
void PhysicsWorld::Impl::apply_settings(BodyRecord& b, const Rigidbody& rb) {
  float mass = rb.mass;
  // Written as a negation so that NaN is caught along with zero and negative masses. The message
  // appears once, and again only after a valid mass has been seen in between.
  if (!(mass > 0)) {
    if (!b.bad_mass_told) log_error(where(rb) + " has a mass of " + std::to_string(rb.mass) + "; 1 kg is used");
    b.bad_mass_told = true;
    mass = 1;
  } else {
    b.bad_mass_told = false;
  }
  btRigidBody& body = *b.body;
  const bool kinematic = rb.is_kinematic;
  const bool readd = !body.isInWorld() || kinematic != b.kinematic;
  if (readd) {
    // Bullet sorts bodies into fixed and moving when they are added; a change means going again.
    if (body.isInWorld()) dynamics->removeRigidBody(&body);
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    b.kinematic = kinematic;
    b.proxy.dynamic = !kinematic;
    mark_dirty(b);
  }
  if (mass != b.mass) {
    b.mass = mass;
    mark_dirty(b);
  }
  // Has to come before the body is added: Bullet marks a body without mass as fixed, and adding
  // reads that mark.
  if (b.mass_dirty) rebuild_mass(b);
  if (readd || rb.use_gravity != b.gravity) {
    b.gravity = rb.use_gravity;
    int flags = body.getFlags();
    // Set before adding too, since Bullet gives the world's gravity to any body added without this
    // flag.
    body.setFlags(b.gravity ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
  }
  if (readd) {
    dynamics->addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    if (kinematic) {
      // Comes after adding, because Bullet puts a fixed body to sleep when it is added, and
      // derives no speed for a kinematic body that sleeps.
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      body.forceActivationState(ACTIVE_TAG);
      body.activate(true);
    }
  }
  // Repeated every time, as Bullet stores gravity as a force computed from the mass at the moment
  // of the call. This way it follows both a new mass and a new world gravity.
  body.setGravity(b.gravity ? dynamics->getGravity() : btVector3(0, 0, 0));
  if (rb.drag != b.drag || rb.angular_drag != b.angular_drag) {
    b.drag = rb.drag;
    b.angular_drag = rb.angular_drag;
    float dt = world.time().fixed_delta > 0 ? world.time().fixed_delta : 0.02f;
    body.setDamping(damping_of(rb.drag, dt), damping_of(rb.angular_drag, dt));
  }
  // A factor of 0 stops motion along that world axis and 1 leaves it free: freezing only Y gives
  // (1, 0, 1). freeze_rotation overrides the three separate rotation flags.
  Vec3 linear{rb.freeze_position_x ? 0.0f : 1.0f, rb.freeze_position_y ? 0.0f : 1.0f, rb.freeze_position_z ? 0.0f : 1.0f};
  Vec3 angular = rb.freeze_rotation ? Vec3{}
                                    : Vec3{rb.freeze_rotation_x ? 0.0f : 1.0f, rb.freeze_rotation_y ? 0.0f : 1.0f,
                                           rb.freeze_rotation_z ? 0.0f : 1.0f};
  if (linear != b.linear_factor || angular != b.angular_factor) {
    b.linear_factor = linear;
    b.angular_factor = angular;
    body.setLinearFactor(to_bt(linear));
    body.setAngularFactor(to_bt(angular));
  }
}

void PhysicsWorld::Impl::prepare() {
  if (!membership_changed.empty()) {
    // A body or motor decides the owner of the colliders on its object and under it, and of no
    // others; a re-parenting since the last look may have moved any collider under another.
    if (world.hierarchy_revision() != seen_hierarchy) {
      for (uint32_t slot = 1; slot < colliders.size(); ++slot) recheck_owner(slot);
    } else {
      for (ObjectId id : membership_changed)
        if (const GameObject* o = world.object(id)) recheck_owners_under(*o);
    }
    seen_hierarchy = world.hierarchy_revision();
    membership_changed.clear();
  }
  if (!pending.empty()) {
    std::vector<uint32_t> waiting;
    waiting.swap(pending);
    std::sort(waiting.begin(), waiting.end());
    waiting.erase(std::unique(waiting.begin(), waiting.end()), waiting.end());
    for (uint32_t slot : waiting)
      if (slot < colliders.size() && colliders[slot]) place(slot);
  }
  if (bodies_dirty) {
    bodies_dirty = false;
    for (auto& b : bodies)
      if (b && b->mass_dirty) rebuild_mass(*b);
  }
}

// --- reading the scene ---------------------------------------------------------------------------

void PhysicsWorld::Impl::sync() {
  prepare();
  for (uint32_t slot = 1; slot < colliders.size(); ++slot) {
    ColliderRecord* r = colliders[slot].get();
    if (!r || !r->placed) continue;
    auto* c = static_cast<const Collider*>(world.component(r->collider));
    if (!c) continue;
    const GameObject& o = c->game_object();
    const Transform& t = o.transform();
    if (params_of(*c, r->motor, t.lossy_scale()) != r->params) {
      unplace(*r);
      r->shape.reset();
      pending.push_back(slot);
      continue;
    }
    if (!r->shape) continue;
    if (o.layer() != r->proxy.layer) {
      r->proxy.layer = o.layer();
      r->proxy.ray_layers = 1u << o.layer();
      if (r->body != 0) mark_dirty(*bodies[r->body]); // the body's ray layers follow
    }
    Vec3 p;
    Quat q;
    if (r->alone) {
      follow_alone(*r, t);
    } else if (r->body != 0) {
      BodyRecord& b = *bodies[r->body];
      const GameObject* body_object = world.object(b.object);
      if (!body_object) continue;
      const uint32_t revision = t.revision(), body_revision = body_object->transform().revision();
      if (r->pose_seen && revision == r->seen_revision && body_revision == r->seen_body_revision) continue;
      r->pose_seen = true;
      r->seen_revision = revision;
      r->seen_body_revision = body_revision;
      part_pose(*r, t, *body_object, p, q);
      if (near(p, r->position, PART_SLACK) && near(q, r->rotation, PART_SLACK)) continue;
      r->position = p;
      r->rotation = q;
      // The body's bounds are worked out once for all its parts, when its mass is rebuilt.
      b.compound->updateChildTransform(r->part, bt_pose(p, q), false);
      ++poses_given;
      mark_dirty(b);
    }
  }
  for (auto& bp : bodies) {
    if (!bp) continue;
    BodyRecord& b = *bp;
    auto* rb = static_cast<const Rigidbody*>(world.component(b.rigidbody));
    if (!rb) continue;
    const GameObject& o = rb->game_object();
    apply_settings(b, *rb);
    b.proxy.layer = o.layer();
    Vec3 p = o.transform().position();
    Quat q = o.transform().rotation();
    if (p == b.position && q == b.rotation) continue;
    // Moved by the game: a kinematic body follows (Bullet derives its speed from the move), a
    // moving one is put there.
    b.position = p;
    b.rotation = q;
    ++poses_given;
    btTransform pose = bt_pose(p, q);
    b.body->setWorldTransform(pose);
    if (!b.kinematic) {
      b.body->setInterpolationWorldTransform(pose);
      b.body->activate(true);
    }
    dynamics->updateSingleAabb(b.body.get());
  }
  prepare();
}

// --- the step ------------------------------------------------------------------------------------

void PhysicsWorld::Impl::apply_forces() {
  for (auto& bp : bodies) {
    if (!bp) continue;
    BodyRecord& b = *bp;
    auto* rb = static_cast<Rigidbody*>(world.component(b.rigidbody));
    if (!rb) continue;
    // Taken before this step's impulses and forces are added, so it is the speed left by the
    // previous step or set since then.
    b.velocity_before_step = from_bt(b.body->getLinearVelocity());
    PhysicsAccess::take_forces(*rb, *b.body);
  }
}

void PhysicsWorld::Impl::write_back() {
  for (auto& bp : bodies) {
    if (!bp) continue;
    BodyRecord& b = *bp;
    if (b.kinematic || !b.body->isActive()) continue;
    GameObject* o = world.object(b.object);
    if (!o) continue;
    const btTransform& pose = b.body->getWorldTransform();
    Transform& t = o->transform();
    t.set_position(from_bt(pose.getOrigin()));
    t.set_rotation(from_bt(pose.getRotation()));
    // What the transform holds now, so that the next read sees no move by the game.
    b.position = t.position();
    b.rotation = t.rotation();
  }
  // Triggers and fixed colliders carried by a body follow it now, not a step late.
  for (auto& rp : colliders) {
    if (!rp || !rp->alone || rp->owner_body == 0 || !rp->placed) continue;
    auto* c = static_cast<const Collider*>(world.component(rp->collider));
    if (c) follow_alone(*rp, c->game_object().transform());
  }
}

void PhysicsWorld::Impl::follow_alone(ColliderRecord& r, const Transform& t) {
  const uint32_t revision = t.revision();
  if (r.pose_seen && revision == r.seen_revision) return;
  r.pose_seen = true;
  r.seen_revision = revision;
  Vec3 p;
  Quat q;
  shape_pose(r, t, p, q);
  if (p == r.position && q == r.rotation) return;
  r.position = p;
  r.rotation = q;
  r.alone->setWorldTransform(bt_pose(p, q));
  dynamics->updateSingleAabb(r.alone.get());
  ++poses_given;
}

void PhysicsAccess::take_forces(Rigidbody& rb, btRigidBody& body) {
  const Vec3 zero;
  bool any = rb.force_ != zero || rb.torque_ != zero || rb.acceleration_ != zero || rb.angular_acceleration_ != zero ||
             rb.impulse_ != zero || rb.angular_impulse_ != zero || rb.velocity_change_ != zero ||
             rb.angular_velocity_change_ != zero;
  // Leaving early matters for sleep: the code below wakes the body, so without this no body would
  // ever come to rest.
  if (!any) return;
  if (!body.isStaticOrKinematicObject()) {
    const float mass = body.getInvMass() > 0 ? 1.0f / body.getInvMass() : 0.0f;
    const btMatrix3x3& inverse_inertia = body.getInvInertiaTensorWorld();
    // Torque for an angular acceleration: through the inertia in the body's own axes, which
    // stays finite where the world tensor's inverse would not.
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    // A vector times the matrix applies the transpose, which turns the world vector into the
    // body's axes. There the inertia is one number per axis: an acceleration of 2 about an axis
    // with inertia 3 needs a torque of 6.
    btVector3 alpha_local = to_bt(rb.angular_acceleration_) * basis;
    btVector3 torque_for_alpha = basis * (alpha_local * body.getLocalInertia());
    // Forces act over the whole step, and an acceleration becomes a force through the mass: 5 m/s²
    // on 2 kg is 10 N. Bullet applies the frozen axes to forces and torques itself.
    body.applyCentralForce(to_bt(rb.force_ + rb.acceleration_ * mass));
    body.applyTorque(to_bt(rb.torque_) + torque_for_alpha);
    // Impulses change the speed at once: 6 N·s on 2 kg adds 3 m/s. A velocity change is added
    // whatever the mass.
    btVector3 dv = to_bt(rb.velocity_change_ + rb.impulse_ * body.getInvMass());
    btVector3 dw = to_bt(rb.angular_velocity_change_) + inverse_inertia * to_bt(rb.angular_impulse_);
    // Setting a velocity bypasses Bullet's axis factors, so they are multiplied in here. Without
    // that an impulse would move a body along a frozen axis.
    body.setLinearVelocity(body.getLinearVelocity() + dv * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() + dw * body.getAngularFactor());
    body.activate(true);
  }
  // Cleared even for a kinematic body, which ignores them; otherwise they would pile up and all
  // hit at once when it turns dynamic.
  rb.force_ = rb.torque_ = rb.acceleration_ = rb.angular_acceleration_ = zero;
  rb.impulse_ = rb.angular_impulse_ = rb.velocity_change_ = rb.angular_velocity_change_ = zero;
}

} // namespace engine
