// Queries: ray casts (nearest and all), overlap spheres, and the character motor's sweep.

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

constexpr float LONGEST_RAY = 100000;

const ProxyInfo* info_of(const btCollisionObject* o) { return static_cast<const ProxyInfo*>(o->getUserPointer()); }
const ProxyInfo* info_of(const btBroadphaseProxy* p) {
  return info_of(static_cast<const btCollisionObject*>(p->m_clientObject));
}

bool layer_in(uint32_t mask, int layer) { return (mask >> layer) & 1u; }

/// Ray hits, sorted out per collider: the layer of each part of a body is its own, so the mask is
/// applied again to the part that was hit.
struct RayCollector : btCollisionWorld::RayResultCallback {
  struct Hit {
    const ColliderRecord* record;
    float fraction;
    btVector3 normal;
  };
  RayCollector(const PhysicsWorld::Impl& i, uint32_t m, QueryTriggers t, bool keep_all)
      : impl(i), mask(m), triggers(t), all(keep_all) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ProxyInfo* p = info_of(proxy);
    if (!p || (p->ray_layers & mask) == 0) return false;
    return triggers == QueryTriggers::Hit || !p->trigger;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderRecord* rec = impl.part_hit(r.m_collisionObject, part);
    if (!rec || !layer_in(mask, rec->proxy.layer)) return m_closestHitFraction;
    btVector3 normal = normal_in_world ? r.m_hitNormalLocal
                                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    m_collisionObject = r.m_collisionObject;
    if (all) {
      auto it = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) { return h.record == rec; });
      if (it == hits.end()) hits.push_back({rec, r.m_hitFraction, normal});
      else if (r.m_hitFraction < it->fraction) *it = {rec, r.m_hitFraction, normal};
      return m_closestHitFraction; // stays 1: every collider along the ray
    }
    if (hits.empty()) hits.push_back({rec, r.m_hitFraction, normal});
    else hits[0] = {rec, r.m_hitFraction, normal};
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }

  const PhysicsWorld::Impl& impl;
  uint32_t mask;
  QueryTriggers triggers;
  bool all;
  std::vector<Hit> hits;
};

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

RaycastHit make_hit(const PhysicsWorld::Impl& impl, const RayCollector::Hit& h, Vec3 origin, Vec3 unit, float length) {
  RaycastHit out;
  const ColliderRecord& r = *h.record;
  out.collider = Ref<Collider>(r.collider);
  out.object = ObjectRef(r.object);
  if (r.owner_body != 0 && r.owner_body < impl.bodies.size() && impl.bodies[r.owner_body])
    out.rigidbody = Ref<Rigidbody>(impl.bodies[r.owner_body]->rigidbody);
  out.distance = h.fraction * length;
  out.point = origin + unit * out.distance;
  Vec3 n = from_bt(h.normal).normalized();
  if (dot(n, unit) > 0) n = -n; // facing the ray, whichever side of a triangle it met
  out.normal = n;
  return out;
}

} // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask, RaycastHit& out,
                           QueryTriggers triggers) {
  Vec3 unit;
  float length = 0;
  if (!ray_ends(direction, max_distance, unit, length)) return false;
  impl_->prepare();
  RayCollector collector(*impl_, layer_mask, triggers, false);
  impl_->dynamics->rayTest(to_bt(origin), to_bt(origin + unit * length), collector);
  if (collector.hits.empty()) return false;
  out = make_hit(*impl_, collector.hits[0], origin, unit, length);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask,
                                                  QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  Vec3 unit;
  float length = 0;
  if (!ray_ends(direction, max_distance, unit, length)) return out;
  impl_->prepare();
  RayCollector collector(*impl_, layer_mask, triggers, true);
  impl_->dynamics->rayTest(to_bt(origin), to_bt(origin + unit * length), collector);
  for (const auto& h : collector.hits) out.push_back(make_hit(*impl_, h, origin, unit, length));
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider.id().index < b.collider.id().index;
  });
  return out;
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
      if (cp.getDistance() > 0) return 0;
      const bool first_is_query = w0->getCollisionObject() == &query;
      const btCollisionObject* other = first_is_query ? w1->getCollisionObject() : w0->getCollisionObject();
      const ColliderRecord* rec = impl.part_hit(other, first_is_query ? index1 : index0);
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
  if (!(radius > 0)) return out;
  impl_->prepare();
  btSphereShape ball(radius);
  btCollisionObject query;
  query.setCollisionShape(&ball);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
  Collector collector(*impl_, query, layer_mask, triggers);
  impl_->dynamics->contactTest(&query, collector);
  for (const ColliderRecord* r : collector.found)
    if (auto* c = static_cast<Collider*>(impl_->world.component(r->collider))) out.push_back(c);
  return out;
}

bool raycast(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask, RaycastHit& out,
             QueryTriggers triggers) {
  World* w = World::current();
  PhysicsWorld* p = w ? PhysicsWorld::of(*w) : nullptr;
  return p && p->raycast(origin, direction, max_distance, layer_mask, out, triggers);
}

std::vector<RaycastHit> raycast_all(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask,
                                    QueryTriggers triggers) {
  World* w = World::current();
  PhysicsWorld* p = w ? PhysicsWorld::of(*w) : nullptr;
  if (!p) return {};
  return p->raycast_all(origin, direction, max_distance, layer_mask, triggers);
}

std::vector<Collider*> overlap_sphere(Vec3 center, float radius, uint32_t layer_mask, QueryTriggers triggers) {
  World* w = World::current();
  PhysicsWorld* p = w ? PhysicsWorld::of(*w) : nullptr;
  if (!p) return {};
  return p->overlap_sphere(center, radius, layer_mask, triggers);
}

// --- the character motor's sweep -----------------------------------------------------------------

Vec3 PhysicsWorld::Impl::sweep_motor(ColliderRecord& r, Vec3 from, Vec3 motion, float skin, float slope_limit,
                                     bool& grounded) {
  struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
    Sweep(const PhysicsWorld::Impl& i, const ProxyInfo& m, btVector3 a, btVector3 b)
        : ClosestConvexResultCallback(a, b), impl(i), motor(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const ProxyInfo* p = info_of(proxy);
      if (!p || p == &motor || p->trigger) return false;
      if (motor.owner != 0 && p->owner == motor.owner) return false;
      return impl.layers_meet(motor.layer, p->layer);
    }
    const PhysicsWorld::Impl& impl;
    const ProxyInfo& motor;
  };
  grounded = false;
  const float ground = std::cos(slope_limit * DEG_TO_RAD);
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
    const float travel = std::max(0.0f, sweep.m_closestHitFraction * length - skin);
    at += left * (travel / length);
    if (normal.y >= ground) grounded = true;
    Vec3 rest = left * (1.0f - travel / length);
    left = rest - normal * dot(rest, normal);
  }
  return at;
}

} // namespace engine
