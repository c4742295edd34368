/*
 * Builds collider objects and bodies in a test's world and turns the contact hooks they receive
 * into lines of text that can be counted. The constructor registers the component types before a
 * test adds any of them, and run then steps the world.
 */
#include "physics_fixture.h"

namespace engine::testing {

int ContactLog::count(const std::string& what) const {
  int n = 0;
  // rfind from position 0 can match only at the start, so "trigger enter" counts "trigger enter
  // wall" but not a name further along.
  for (const auto& l : lines)
    if (l.rfind(what, 0) == 0) ++n;
  return n;
}

void ContactLog::note(const std::string& what, GameObject& other) {
  lines.push_back(what + " " + other.name());
  if (deactivate_on_contact) game_object().set_active(false);
}

void ContactLog::note_collision(const std::string& what, const Collision& c) {
  lines.push_back(what + " " + (c.other ? c.other->name() : std::string("?")));
  collisions.push_back(c);
  // Comes after both records are stored, so the contact that switches the object off is itself
  // kept.
  if (deactivate_on_contact) game_object().set_active(false);
}

PhysicsTest::PhysicsTest() {
  register_physics_types();
  types().add<ContactLog>();
}

void PhysicsTest::run(int frames) {
  for (int i = 0; i < frames; ++i) world.step(0.02f);
}

GameObject& PhysicsTest::box(const std::string& name, Vec3 position, Vec3 size, int layer) {
  GameObject& o = world.create_object(name);
  o.transform().set_position(position);
  o.set_layer(layer);
  o.add_component<BoxCollider>()->size = size;
  return o;
}

GameObject& PhysicsTest::ball(const std::string& name, Vec3 position, float radius) {
  GameObject& o = world.create_object(name);
  o.transform().set_position(position);
  o.add_component<SphereCollider>()->radius = radius;
  return o;
}

Rigidbody& PhysicsTest::body(GameObject& o, bool kinematic) {
  auto* rb = o.add_component<Rigidbody>();
  rb->is_kinematic = kinematic;
  return *rb;
}

} // namespace engine::testing
