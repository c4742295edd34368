// Contacts: which pairs may meet, reading the touching pairs out of Bullet after a step, and
// calling the contact hooks. Pairs are pulled after the step and compared with the step before,
// never pushed from inside Bullet, so a hook may create, move or destroy anything.

#include <algorithm>

#include "engine/physics/physics_world.h"

namespace engine {
namespace {

uint64_t key(ComponentId id) { return (uint64_t{id.index} << 32) | id.generation; }

bool before(const PairState& x, const PairState& y) {
  if (key(x.a) != key(y.a)) return key(x.a) < key(y.a);
  return key(x.b) < key(y.b);
}
bool same(const PairState& x, const PairState& y) { return x.a == y.a && x.b == y.b; }

} // namespace

bool PhysicsWorld::Impl::pair_meets(const ProxyInfo& a, const ProxyInfo& b) const {
  if (a.owner != 0 && a.owner == b.owner) return false;
  if (!layers_meet(a.layer, b.layer)) return false;
  if (a.trigger || b.trigger) return a.moving || b.moving;
  return a.dynamic || b.dynamic;
}

bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  auto* a = static_cast<const ProxyInfo*>(o0->getUserPointer());
  auto* b = static_cast<const ProxyInfo*>(o1->getUserPointer());
  // Only what never changes while the pair lives: the rest is asked each step by the near
  // callback, so that a layer rule or a kinematic switch takes effect on pairs already overlapping.
  if (!a || !b) return false;
  if (a->owner != 0 && a->owner == b->owner) return false;
  // Two solid sides meet only when one is moved by forces. Whether a side is a trigger or such a
  // body changes only by its leaving Bullet and coming back, which finds its pairs anew; so the
  // many pairs of kinematic and fixed solids (soldiers side by side, a bullet's empty body
  // passing one) are never kept and walked each step.
  if (!a->trigger && !b->trigger && !a->dynamic && !b->dynamic) return false;
  return a->moving || b->moving;
}

const ColliderRecord* PhysicsWorld::Impl::part_hit(const btCollisionObject* o, int part) const {
  auto* p = static_cast<const ProxyInfo*>(o->getUserPointer());
  if (!p) return nullptr;
  if (p->kind == ProxyInfo::Kind::Collider) return colliders[p->slot].get();
  const BodyRecord& b = *bodies[p->slot];
  if (part < 0 || static_cast<size_t>(part) >= b.parts.size()) return nullptr;
  return colliders[b.parts[static_cast<size_t>(part)]].get();
}

void PhysicsWorld::Impl::collect_pairs(std::vector<PairState>& out) const {
  const int manifolds = dispatcher->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    auto* p0 = static_cast<const ProxyInfo*>(o0->getUserPointer());
    auto* p1 = static_cast<const ProxyInfo*>(o1->getUserPointer());
    if (!p0 || !p1 || !pair_meets(*p0, *p1)) continue;
    const size_t first = out.size(); // the pairs of this manifold start here
    for (int i = 0; i < points; ++i) {
      const btManifoldPoint& pt = manifold->getContactPoint(i);
      const ColliderRecord* r0 = part_hit(o0, pt.m_index0);
      const ColliderRecord* r1 = part_hit(o1, pt.m_index1);
      if (!r0 || !r1) continue;
      const bool swap = key(r1->collider) < key(r0->collider);
      const ColliderRecord* ra = swap ? r1 : r0;
      const ColliderRecord* rb = swap ? r0 : r1;
      PairState* state = nullptr;
      for (size_t k = first; k < out.size(); ++k)
        if (out[k].a == ra->collider && out[k].b == rb->collider) state = &out[k];
      if (!state) {
        PairState s;
        s.a = ra->collider;
        s.b = rb->collider;
        s.object_a = ra->object;
        s.object_b = rb->object;
        auto body_object = [&](const ColliderRecord& r) {
          if (r.owner_body == 0 || !bodies[r.owner_body]) return ObjectId{};
          ObjectId id = bodies[r.owner_body]->object;
          return id == r.object ? ObjectId{} : id;
        };
        s.body_a = body_object(*ra);
        s.body_b = body_object(*rb);
        s.trigger = ra->params.trigger || rb->params.trigger;
        auto velocity = [&](const ColliderRecord& r) {
          return r.owner_body != 0 && bodies[r.owner_body] ? bodies[r.owner_body]->velocity_before_step : Vec3{};
        };
        s.velocity_a = velocity(*ra);
        s.velocity_b = velocity(*rb);
        out.push_back(std::move(s));
        state = &out.back();
      }
      if (state->trigger) continue; // an overlap is all a trigger is told
      // Bullet's normal points from body 1 to body 0; ours from b to a.
      Vec3 normal = from_bt(pt.m_normalWorldOnB);
      if (swap) normal = -normal;
      Vec3 point = (from_bt(pt.getPositionWorldOnA()) + from_bt(pt.getPositionWorldOnB())) * 0.5f;
      state->contacts.push_back({point, normal, pt.getDistance()});
    }
  }
  std::sort(out.begin(), out.end(), before);
  // One pair may show in several manifolds (a body's parts against a mesh); it is one contact.
  size_t w = 0;
  for (size_t r = 0; r < out.size(); ++r) {
    if (w > 0 && same(out[w - 1], out[r])) {
      auto& into = out[w - 1].contacts;
      into.insert(into.end(), out[r].contacts.begin(), out[r].contacts.end());
      continue;
    }
    if (w != r) out[w] = std::move(out[r]);
    ++w;
  }
  out.resize(w);
}

void PhysicsWorld::Impl::end_pairs_of(ComponentId collider, bool quiet) {
  for (size_t i = 0; i < pairs.size();) {
    if (pairs[i].a == collider || pairs[i].b == collider) {
      if (!quiet) ended_early.push_back(std::move(pairs[i]));
      pairs.erase(pairs.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

namespace {

/// Calls one side's hooks: on the collider's object and on its body's object, each of their
/// enabled components, skipping whatever was deactivated or destroyed by an earlier hook.
void deliver(World& world, PairEvent event, const PairState& s, bool side_a) {
  const ObjectId self = side_a ? s.object_a : s.object_b;
  const ObjectId body = side_a ? s.body_a : s.body_b;
  const ObjectId other_id = side_a ? s.object_b : s.object_a;
  Collision collision;
  if (!s.trigger) {
    collision.other = ObjectRef(other_id);
    collision.relative_velocity = side_a ? s.velocity_a - s.velocity_b : s.velocity_b - s.velocity_a;
    collision.contacts = s.contacts;
    if (!side_a)
      for (ContactPoint& c : collision.contacts) c.normal = -c.normal;
  }
  for (ObjectId target : {self, body}) {
    if (target.generation == 0) continue;
    for (size_t i = 0;; ++i) {
      // Everything is looked up again before each call: the hook before may have changed it.
      GameObject* g = world.object(target);
      GameObject* other = world.object(other_id);
      if (!g || !other || !g->active_in_hierarchy() || g->dormant() || g->destroy_pending()) break;
      if (i >= g->components().size()) break;
      Component& c = *g->components()[i];
      if (!c.enabled()) continue;
      if (s.trigger) {
        if (event == PairEvent::Enter) c.on_trigger_enter(*other);
        else if (event == PairEvent::Stay) c.on_trigger_stay(*other);
        else c.on_trigger_exit(*other);
      } else {
        if (event == PairEvent::Enter) c.on_collision_enter(collision);
        else if (event == PairEvent::Stay) c.on_collision_stay(collision);
        else c.on_collision_exit(collision);
      }
    }
  }
}

} // namespace

void PhysicsWorld::Impl::report_contacts() {
  std::vector<PairState> now;
  collect_pairs(now);
  struct Event {
    PairEvent kind;
    PairState state;
  };
  std::vector<Event> events;
  // Pairs cut short come first: a collider that left and came back within one step ends its old
  // contact before it begins the new one.
  for (PairState& s : ended_early) events.push_back({PairEvent::Exit, std::move(s)});
  ended_early.clear();
  size_t i = 0, j = 0;
  while (i < pairs.size() || j < now.size()) {
    if (j == now.size() || (i < pairs.size() && before(pairs[i], now[j]))) {
      events.push_back({PairEvent::Exit, pairs[i++]});
    } else if (i == pairs.size() || before(now[j], pairs[i])) {
      events.push_back({PairEvent::Enter, now[j++]});
    } else {
      events.push_back({PairEvent::Stay, now[j++]});
      ++i;
    }
  }
  // The new set is in place before any hook runs, so a collider a hook disables ends its pairs
  // from there.
  pairs = std::move(now);
  for (const Event& e : events) {
    deliver(world, e.kind, e.state, true);
    deliver(world, e.kind, e.state, false);
  }
}

} // namespace engine
