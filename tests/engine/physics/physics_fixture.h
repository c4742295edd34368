#pragma once
// A World with its physics, helpers that build colliders and bodies in one line, and a component
// that writes down every contact hook it gets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/physics.h"

namespace engine::testing {

/// What happened to the object it sits on, in order: "trigger enter <other>", "collision exit
/// <other>" and so on.
class ContactLog : public Component {
public:
  std::vector<std::string> lines;
  std::vector<Collision> collisions; // every collision hook's argument, in order
  /// Deactivates the object it sits on at its first hook: the hooks after it must be skipped.
  bool deactivate_on_contact = false;

  void on_trigger_enter(GameObject& o) override { note("trigger enter", o); }
  void on_trigger_stay(GameObject& o) override { note("trigger stay", o); }
  void on_trigger_exit(GameObject& o) override { note("trigger exit", o); }
  void on_collision_enter(const Collision& c) override { note_collision("collision enter", c); }
  void on_collision_stay(const Collision& c) override { note_collision("collision stay", c); }
  void on_collision_exit(const Collision& c) override { note_collision("collision exit", c); }

  /// How many lines start with `what` ("trigger enter", "collision stay"...).
  int count(const std::string& what) const;
  static void describe(TypeBuilder<ContactLog>& t) { t.name("ContactLog"); }

private:
  void note(const std::string& what, GameObject& other);
  void note_collision(const std::string& what, const Collision& c);
};

class PhysicsTest : public ::testing::Test {
protected:
  PhysicsTest();

  /// Runs whole frames of 0.02 s: one physics step each.
  void run(int frames);
  /// An object at `position` with a box of `size` on `layer`.
  GameObject& box(const std::string& name, Vec3 position, Vec3 size = Vec3::one(), int layer = 0);
  GameObject& ball(const std::string& name, Vec3 position, float radius);
  /// Adds a Rigidbody to `o`, with `kinematic` set as asked.
  Rigidbody& body(GameObject& o, bool kinematic = false);

  World world;
  PhysicsWorld physics{world};
};

} // namespace engine::testing
