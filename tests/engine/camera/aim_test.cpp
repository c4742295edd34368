// The camera and the physics together, as the gun uses them: the ray through the middle of the
// screen finds the object in front of the camera.

#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {

TEST(Aiming, TheScreenCentreRayHitsTheObjectInFrontOfTheCamera) {
  register_camera_types();
  register_physics_types();
  World world;
  PhysicsWorld physics(world);
  set_screen_size(1280, 720);
  GameObject& eye = world.create_object("eye");
  eye.set_tag("MainCamera");
  eye.transform().set_position({0, 10, 0});
  eye.transform().set_euler_angles({20, 30, 0}); // looking down a little, turned to the right
  auto* camera = eye.add_component<Camera>();
  camera->field_of_view = 40;

  // A crate where the camera looks, 25 m out, and a decoy just outside the middle of the view.
  Vec3 ahead = eye.transform().position() + eye.transform().forward() * 25;
  GameObject& target = world.create_object("target");
  target.transform().set_position(ahead);
  target.add_component<BoxCollider>()->size = {1, 1, 1};
  GameObject& decoy = world.create_object("decoy");
  decoy.transform().set_position(ahead + eye.transform().right() * 3);
  decoy.add_component<BoxCollider>()->size = {1, 1, 1};
  world.step(0.02f);

  Camera* main = Camera::main(world);
  ASSERT_EQ(main, camera);
  Ray ray = main->screen_point_to_ray({640, 360});
  RaycastHit hit;
  ASSERT_TRUE(raycast(world, ray.origin, ray.direction, 1000, ALL_LAYERS, hit));
  EXPECT_EQ(hit.object.get(), &target);
  EXPECT_NEAR(hit.distance, 24.5f, 0.6f);

  // The decoy's spot on the screen finds the decoy instead.
  Vec3 on_screen = main->world_to_screen_point(decoy.transform().position());
  Ray aside = main->screen_point_to_ray({on_screen.x, on_screen.y});
  ASSERT_TRUE(raycast(world, aside.origin, aside.direction, 1000, ALL_LAYERS, hit));
  EXPECT_EQ(hit.object.get(), &decoy);
}

} // namespace
} // namespace engine
