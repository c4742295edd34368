// Queries: ray casts (nearest and all), overlap spheres, and the character motor's sweep.

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

// Answers ray casts and sphere overlaps against the Bullet world and works out where a motor's
// capsule comes to rest. A ray is normalized and clipped, waiting colliders are placed through
// `prepare`, and a collector then tests the shapes the broadphase hands it, one body part at a
// time. Boxes, balls and capsules are solved here and other shapes by Bullet; both report a
// distance along the unit ray, so hits compare directly. Bullet objects lead back to collider
// records through their user pointer, and the records supply the ids in the results. The free
// functions forward to the physics world they find, and give an empty answer when there is none.
constexpr float LONGEST_RAY = 100000;

// Null when the object carries no record, so the filters below test the result before reading it.
const ProxyInfo* info_of(const btCollisionObject* o) { return static_cast<const ProxyInfo*>(o->getUserPointer()); }
const ProxyInfo* info_of(const btBroadphaseProxy* p) {
  return info_of(static_cast<const btCollisionObject*>(p->m_clientObject));
}

// The layer must lie in 0 to 31, since a wider shift of a 32-bit mask is undefined. With mask 6
// (binary 110), layers 1 and 2 pass and layer 0 does not.
bool layer_in(uint32_t mask, int layer) { return (mask >> layer) & 1u; }

// --- exact ray tests for the simple shapes --------------------------------------------------------
// Bullet meets a ray with a general convex cast, which is both slower and a little off on flat
// faces. Boxes, balls and capsules are solved exactly here; meshes and height fields go to Bullet.
// Each test takes the ray in the shape's own frame and gives the distance along it and the
// outward normal. A ray that starts inside a shape does not hit it.

bool ray_box(const btVector3& o, const btVector3& d, const btVector3& half, float longest, float& t, btVector3& n) {
  // The slab method: the ray is inside the box where its spans between the three pairs of faces
  // overlap. From (-3, 0, 0) along +x with half extents of 1, the x span is 2 to 4, so the hit is
  // at 2 with normal -x.
  float enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
  int axis = -1;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(o[i]) > half[i]) inside = false;
    // A ray running parallel to a pair of faces would divide by almost zero. It either lies
    // outside that slab and misses, or the slab puts no limit on it.
    if (std::fabs(d[i]) < 1e-12f) {
      if (std::fabs(o[i]) > half[i]) return false;
      continue;
    }
    float a = (-half[i] - o[i]) / d[i], b = (half[i] - o[i]) / d[i];
    // When the ray runs towards the negative side it meets the far face first, so the two
    // distances change places.
    if (a > b) std::swap(a, b);
    // The last slab entered is the one whose face is hit, which is why its axis is kept for the
    // normal.
    if (a > enter) {
      enter = a;
      axis = i;
    }
    leave = std::min(leave, b);
    if (enter > leave) return false;
  }
  // A start exactly on a face counts as inside, because the test above is a strict one. A negative
  // `enter` means the box lies behind the start.
  if (inside || axis < 0 || enter < 0 || enter > longest) return false;
  t = enter;
  n.setValue(0, 0, 0);
  // The normal points against the ray's travel on the axis of the face it entered through.
  n[axis] = d[axis] > 0 ? -1 : 1;
  return true;
}

bool ray_ball(const btVector3& o, const btVector3& d, const btVector3& c, float radius, float longest, float& t,
              btVector3& n) {
  // Solves the quadratic for a unit `d`, whose leading term is then 1. From (-3, 0, 0) along +x at
  // a unit ball in the origin: b = -3, k = 8, disc = 1, so the hit is at 3 - 1 = 2.
  const btVector3 oc = o - c;
  const float b = oc.dot(d);
  const float k = oc.length2() - radius * radius;
  // `k` is the squared distance to the centre less the squared radius; zero or below means the
  // start is inside or on the surface.
  if (k <= 0) return false;
  const float disc = b * b - k;
  if (disc < 0) return false;
  // The smaller root is the entry point; the larger one would be where the ray leaves.
  const float hit = -b - std::sqrt(disc);
  if (hit < 0 || hit > longest) return false;
  t = hit;
  n = (o + d * hit - c) / radius;
  return true;
}

bool ray_capsule(const btVector3& o, const btVector3& d, int axis, float half_height, float radius, float longest,
                 float& t, btVector3& n) {
  btVector3 a(0, 0, 0), b(0, 0, 0);
  a[axis] = -half_height;
  b[axis] = half_height;
  // Inside: nearer to the middle segment than the radius.
  const float along = std::clamp(o[axis], -half_height, half_height);
  btVector3 nearest(0, 0, 0);
  nearest[axis] = along;
  if ((o - nearest).length2() <= radius * radius) return false;
  bool found = false;
  // Starts at the full length and shrinks with each hit, so one variable both limits the ray and
  // picks the nearest surface.
  float best = longest;
  btVector3 best_n;
  // The side: the ray against the infinite cylinder, kept where it lies between the ends.
  const float dd = 1 - d[axis] * d[axis];
  if (dd > 1e-9f) {
    btVector3 op = o, dp = d;
    op[axis] = 0;
    dp[axis] = 0;
    const float b2 = op.dot(dp), c2 = op.length2() - radius * radius;
    const float disc = b2 * b2 - dd * c2;
    if (disc >= 0) {
      const float hit = (-b2 - std::sqrt(disc)) / dd;
      const float y = o[axis] + d[axis] * hit;
      // A hit beyond either end belongs to the infinite cylinder and not to the capsule, so it is
      // left for the caps to decide.
      if (hit >= 0 && hit <= best && y >= -half_height && y <= half_height) {
        found = true;
        best = hit;
        best_n = op + dp * hit;
        best_n /= radius;
      }
    }
  }
  // The caps.
  for (const btVector3& end : {a, b}) {
    float hit = 0;
    btVector3 cap_n;
    if (ray_ball(o, d, end, radius, best, hit, cap_n) && (!found || hit < best)) {
      found = true;
      best = hit;
      best_n = cap_n;
    }
  }
  if (!found) return false;
  t = best;
  n = best_n;
  return true;
}

/// The ray against one shape placed at `pose`: true with the distance and world normal when hit;
/// `handled` false when the shape is not one of the simple three.
bool ray_simple(const btCollisionShape* shape, const btTransform& pose, const btVector3& from, const btVector3& dir,
                float longest, bool& handled, float& t, btVector3& normal) {
  const btMatrix3x3& basis = pose.getBasis();
  // In Bullet a vector times a matrix multiplies by the transpose, which for a rotation is the
  // inverse. Lengths are kept, so `t` is the same distance in the world.
  const btVector3 o = (from - pose.getOrigin()) * basis; // into the shape's frame
  const btVector3 d = dir * basis;
  btVector3 n;
  bool hit = false;
  handled = true;
  switch (shape->getShapeType()) {
  case BOX_SHAPE_PROXYTYPE:
    // Bullet stores box extents with the collision margin taken off; this getter adds it back to
    // give the real size.
    hit = ray_box(o, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), longest, t, n);
    break;
  case SPHERE_SHAPE_PROXYTYPE:
    hit = ray_ball(o, d, btVector3(0, 0, 0), static_cast<const btSphereShape*>(shape)->getRadius(), longest, t, n);
    break;
  case CAPSULE_SHAPE_PROXYTYPE: {
    auto* c = static_cast<const btCapsuleShape*>(shape);
    hit = ray_capsule(o, d, c->getUpAxis(), c->getHalfHeight(), c->getRadius(), longest, t, n);
    break;
  }
  default: handled = false; return false;
  }
  if (hit) normal = basis * n;
  return hit;
}

/// Closest hit of the ray in one Bullet object's shape, for the shapes Bullet must solve.
struct ClosestInShape : btCollisionWorld::RayResultCallback {
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    // Returning the new fraction lets Bullet skip anything farther. `hasHit` looks at
    // `m_collisionObject`, so without setting it a hit would go unnoticed.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normal_in_world ? r.m_hitNormalLocal
                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
  btVector3 normal;
};

/// Walks the broadphase along the ray and tests each collider it passes, keeping the nearest hit
/// (or the nearest per collider, for all hits). The layer mask is applied to each part of a body
/// on its own.
struct RayCollector : btBroadphaseRayCallback {
  struct Hit {
    const ColliderRecord* record;
    float distance;
    btVector3 normal;
  };
  RayCollector(const PhysicsWorld::Impl& i, btVector3 from_point, btVector3 unit, float length, uint32_t m,
               QueryTriggers t, bool keep_all)
      : impl(i), from(from_point), dir(unit), longest(length), mask(m), triggers(t), all(keep_all) {
    for (int k = 0; k < 3; ++k) {
      // The broadphase reads these three fields for its box tests and does not fill them in
      // itself. An axis the ray does not move along gets a huge inverse in place of a division by
      // zero.
      m_rayDirectionInverse[k] = unit[k] == 0 ? BT_LARGE_FLOAT : 1 / unit[k];
      m_signs[k] = m_rayDirectionInverse[k] < 0;
    }
    m_lambda_max = length;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const ProxyInfo* p = info_of(object);
    // For a body, `ray_layers` is the union over its parts, so this only rejects bodies with no
    // part in the mask; the parts are checked one by one below.
    if (!p || (p->ray_layers & mask) == 0) return true;
    if (triggers == QueryTriggers::Ignore && p->trigger) return true;
    if (p->kind == ProxyInfo::Kind::Collider) {
      test(impl.colliders[p->slot].get(), object, object->getCollisionShape(), object->getWorldTransform());
      return true;
    }
    const BodyRecord& b = *impl.bodies[p->slot];
    const btTransform& pose = object->getWorldTransform();
    for (size_t k = 0; k < b.parts.size(); ++k) {
      const ColliderRecord* r = impl.colliders[b.parts[k]].get();
      if (!layer_in(mask, r->proxy.layer)) continue;
      // Position in `parts` and compound child index are the same number, so the two must be
      // changed together.
      const int index = static_cast<int>(k);
      test(r, object, b.compound->getChildShape(index), pose * b.compound->getChildTransform(index));
    }
    return true;
  }

  void test(const ColliderRecord* r, btCollisionObject* object, const btCollisionShape* shape, const btTransform& pose) {
    if (!r || !layer_in(mask, r->proxy.layer)) return;
    // For the nearest hit the reach shrinks to the best distance so far: after a hit at 4, later
    // shapes are only tested up to 4. When all hits are kept, every test uses the full length.
    const float reach = all ? longest : best();
    bool handled = false;
    float t = 0;
    btVector3 normal;
    bool hit = ray_simple(shape, pose, from, dir, reach, handled, t, normal);
    if (!handled) {
      ClosestInShape one;
      btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), from + dir * reach);
      btCollisionWorld::rayTestSingle(a, b, object, shape, pose, one);
      hit = one.hasHit();
      // Bullet gives a fraction of the segment it was handed, which is `reach` long: 0.5 of a
      // reach of 4 is a distance of 2.
      t = one.m_closestHitFraction * reach;
      normal = one.normal;
    }
    if (!hit) return;
    if (all) {
      hits.push_back({r, t, normal});
    } else if (hits.empty()) {
      hits.push_back({r, t, normal});
    } else if (t < hits[0].distance) {
      hits[0] = {r, t, normal};
    }
  }

  float best() const { return hits.empty() ? longest : hits[0].distance; }

  const PhysicsWorld::Impl& impl;
  btVector3 from, dir;
  float longest;
  uint32_t mask;
  QueryTriggers triggers;
  bool all;
  std::vector<Hit> hits;
};

// Gives the unit direction and clipped length that the exact tests rely on. A zero direction is
// logged, while a distance of zero, below zero or NaN fails silently.
bool ray_ends(Vec3 direction, float max_distance, Vec3& unit, float& length) {
  unit = direction.normalized();
  if (unit.length_squared() == 0) {
    log_error("a ray cast needs a direction that is not zero");
    return false;
  }
  if (!(max_distance > 0)) return false;
  length = std::min(max_distance, LONGEST_RAY);
  return true;
}

RaycastHit make_hit(const PhysicsWorld::Impl& impl, const RayCollector::Hit& h, Vec3 origin, Vec3 unit) {
  RaycastHit out;
  const ColliderRecord& r = *h.record;
  out.collider = Ref<Collider>(r.collider);
  out.object = ObjectRef(r.object);
  // `owner_body` is also set for a collider standing alone under a body, so a hit on such a
  // trigger or mesh still names the body.
  if (r.owner_body != 0 && r.owner_body < impl.bodies.size() && impl.bodies[r.owner_body])
    out.rigidbody = Ref<Rigidbody>(impl.bodies[r.owner_body]->rigidbody);
  out.distance = h.distance;
  out.point = origin + unit * h.distance;
  Vec3 n = from_bt(h.normal).normalized();
  if (dot(n, unit) > 0) n = -n; // facing the ray, whichever side of a triangle it met
  out.normal = n;
  return out;
}

/// Every collider's hit, nearest first (the lower collider index first at the same distance).
std::vector<RaycastHit> sorted_hits(const PhysicsWorld::Impl& impl, const RayCollector& collector, Vec3 origin,
                                    Vec3 unit) {
  std::vector<RaycastHit> out;
  for (const auto& h : collector.hits) out.push_back(make_hit(impl, h, origin, unit));
  // The broadphase visits objects in no useful order, so the tie on index is what makes equal
  // distances come out the same way each time.
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider.id().index < b.collider.id().index;
  });
  return out;
}

} // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask, RaycastHit& out,
                           QueryTriggers triggers) {
  Vec3 unit;
  float length = 0;
  if (!ray_ends(direction, max_distance, unit, length)) return false;
  // Must come before the broadphase walk: a collider still waiting for a place is not in the
  // Bullet world and would be missed.
  impl_->prepare();
  RayCollector collector(*impl_, to_bt(origin), to_bt(unit), length, layer_mask, triggers, false);
  impl_->broadphase->rayTest(to_bt(origin), to_bt(origin + unit * length), collector);
  if (collector.hits.empty()) return false;
  // `out` is written only on a hit; on a miss the caller's value stays as it was.
  out = make_hit(*impl_, collector.hits[0], origin, unit);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask,
                                                  QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  Vec3 unit;
  float length = 0;
  if (!ray_ends(direction, max_distance, unit, length)) return out;
  impl_->prepare();
  RayCollector collector(*impl_, to_bt(origin), to_bt(unit), length, layer_mask, triggers, true);
  impl_->broadphase->rayTest(to_bt(origin), to_bt(origin + unit * length), collector);
  return sorted_hits(*impl_, collector, origin, unit);
}

std::vector<RaycastHit> PhysicsWorld::raycast_object(const GameObject& object, Vec3 origin, Vec3 direction,
                                                     float max_distance, QueryTriggers triggers) {
  Vec3 unit;
  float length = 0;
  if (!ray_ends(direction, max_distance, unit, length)) return {};
  impl_->prepare();
  // The collector is used without the broadphase here, and `ALL_LAYERS` keeps its layer check from
  // turning any collider away.
  RayCollector collector(*impl_, to_bt(origin), to_bt(unit), length, ALL_LAYERS, triggers, true);
  const PhysicsWorld::Impl& m = *impl_;
  for (uint32_t slot = m.first_collider_on(object.id().index); slot != 0; slot = m.colliders[slot]->next_on_object) {
    const ColliderRecord* r = m.colliders[slot].get();
    if (!r->placed || !r->shape || (triggers == QueryTriggers::Ignore && r->proxy.trigger)) continue;
    if (r->alone) {
      collector.test(r, r->alone.get(), r->shape.get(), r->alone->getWorldTransform());
    } else if (r->body != 0) {
      const BodyRecord& b = *impl_->bodies[r->body];
      // A part's pose is kept relative to its body, so it is combined with the body's pose to
      // reach the world.
      collector.test(r, b.body.get(), r->shape.get(), b.body->getWorldTransform() * b.compound->getChildTransform(r->part));
    }
  }
  return sorted_hits(*impl_, collector, origin, unit);
}

std::vector<Collider*> PhysicsWorld::overlap_sphere(Vec3 center, float radius, uint32_t layer_mask,
                                                    QueryTriggers triggers) {
  struct Collector : btCollisionWorld::ContactResultCallback {
    Collector(const PhysicsWorld::Impl& i, const btCollisionObject& q, uint32_t m, QueryTriggers t)
        : impl(i), query(q), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const ProxyInfo* p = info_of(proxy);
      if (!p || (p->ray_layers & mask) == 0) return false;
      return triggers == QueryTriggers::Hit || !p->trigger;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // Bullet also reports points where the shapes are near but still apart; only a distance of
      // zero or below is a touch.
      if (cp.getDistance() > 0) return 0;
      // The query may come in as either side of the pair, and the child index has to be taken from
      // the other side.
      const bool first_is_query = w0->getCollisionObject() == &query;
      const btCollisionObject* other = first_is_query ? w1->getCollisionObject() : w0->getCollisionObject();
      const ColliderRecord* rec = impl.part_hit(other, first_is_query ? index1 : index0);
      // The layer is checked again per part, since the earlier filter saw only the body's union.
      // One collider can give several contact points, so it is listed once.
      if (rec && layer_in(mask, rec->proxy.layer) && std::find(found.begin(), found.end(), rec) == found.end())
        found.push_back(rec);
      return 0;
    }
    const PhysicsWorld::Impl& impl;
    const btCollisionObject& query;
    uint32_t mask;
    QueryTriggers triggers;
    std::vector<const ColliderRecord*> found;
  };
  std::vector<Collider*> out;
  // Written as a negation so that NaN is turned away along with zero and negative radii.
  if (!(radius > 0)) return out;
  impl_->prepare();
  btSphereShape ball(radius);
  // The query object is never added to the world, so it can live on the stack and needs no
  // removal.
  btCollisionObject query;
  query.setCollisionShape(&ball);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
  Collector collector(*impl_, query, layer_mask, triggers);
  impl_->dynamics->contactTest(&query, collector);
  for (const ColliderRecord* r : collector.found)
    if (auto* c = static_cast<Collider*>(impl_->world.component(r->collider))) out.push_back(c);
  return out;
}

bool raycast(const World& world, Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask, RaycastHit& out,
             QueryTriggers triggers) {
  PhysicsWorld* p = PhysicsWorld::of(world);
  return p && p->raycast(origin, direction, max_distance, layer_mask, out, triggers);
}

std::vector<RaycastHit> raycast_all(const World& world, Vec3 origin, Vec3 direction, float max_distance,
                                    uint32_t layer_mask, QueryTriggers triggers) {
  PhysicsWorld* p = PhysicsWorld::of(world);
  if (!p) return {};
  return p->raycast_all(origin, direction, max_distance, layer_mask, triggers);
}

std::vector<RaycastHit> raycast_object(const GameObject& object, Vec3 origin, Vec3 direction, float max_distance,
                                       QueryTriggers triggers) {
  PhysicsWorld* p = PhysicsWorld::of(object.world());
  if (!p) return {};
  return p->raycast_object(object, origin, direction, max_distance, triggers);
}

std::vector<Collider*> overlap_sphere(const World& world, Vec3 center, float radius, uint32_t layer_mask,
                                      QueryTriggers triggers) {
  PhysicsWorld* p = PhysicsWorld::of(world);
  if (!p) return {};
  return p->overlap_sphere(center, radius, layer_mask, triggers);
}

// --- the character motor's sweep -----------------------------------------------------------------

Vec3 PhysicsWorld::Impl::sweep_motor(ColliderRecord& r, Vec3 from, Vec3 motion, float skin, float slope_limit,
                                     bool& grounded) {
  // Finds the first blocking surface along one straight stretch of the move. The motor's own
  // object is recognised by the address of its `ProxyInfo`.
  struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
    Sweep(const PhysicsWorld::Impl& i, const ProxyInfo& m, btVector3 a, btVector3 b)
        : ClosestConvexResultCallback(a, b), impl(i), motor(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const ProxyInfo* p = info_of(proxy);
      if (!p || p == &motor || p->trigger) return false;
      // Owner 0 means none, so it must not count as a match; otherwise a motor without an owner
      // would pass through everything else without one.
      if (motor.owner != 0 && p->owner == motor.owner) return false;
      return impl.layers_meet(motor.layer, p->layer);
    }
    const PhysicsWorld::Impl& impl;
    const ProxyInfo& motor;
  };
  grounded = false;
  // The least upward part a normal may have and still count as ground. With a limit of 45 degrees
  // this is about 0.707: a flat floor (1) passes, a wall (0) does not.
  const float ground = std::cos(slope_limit * DEG_TO_RAD);
  // Bullet sweeps convex shapes only, so `r` must be a motor's record with its capsule built.
  auto* shape = static_cast<btConvexShape*>(r.shape.get());
  Vec3 at = from;
  Vec3 left = motion;
  // A few slides settle a move into a corner; more would only shave off rounding.
  for (int pass = 0; pass < 4 && left.length_squared() > 1e-12f; ++pass) {
    Vec3 target = at + left;
    Sweep sweep(*this, r.proxy, to_bt(at), to_bt(target));
    btTransform start(btQuaternion::getIdentity(), to_bt(at));
    btTransform end(btQuaternion::getIdentity(), to_bt(target));
    dynamics->convexSweepTest(shape, start, end, sweep);
    Vec3 normal = from_bt(sweep.m_hitNormalWorld).normalized();
    // A surface it already touches and moves away from does not hold it back.
    if (!sweep.hasHit() || dot(normal, left) >= 0) {
      at = target;
      break;
    }
    const float length = left.length();
    // Stops `skin` short of the surface so the next sweep does not start in contact. A move of 1
    // hitting at fraction 0.5 with a skin of 0.02 travels 0.48; the clamp stops a very near
    // surface from pushing the motor backwards.
    const float travel = std::max(0.0f, sweep.m_closestHitFraction * length - skin);
    at += left * (travel / length);
    if (normal.y >= ground) grounded = true;
    Vec3 rest = left * (1.0f - travel / length);
    // Takes out the part of the remaining move that goes into the surface and keeps the part along
    // it. On a floor with normal (0, 1, 0), a rest of (0.3, -0.4, 0) becomes (0.3, 0, 0).
    left = rest - normal * dot(rest, normal);
  }
  return at;
}

} // namespace engine
