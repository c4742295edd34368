/*
 * Checks that the camera's pixel, ray and matrix calculations agree with one another and with
 * screen positions worked out by hand. The fixture puts one tagged, tilted camera in a new world
 * on a 1280 by 720 screen; the tests then move a setting and look at where points land. The screen
 * size is set through a free function and not on the world, so a test that changes it relies on
 * the next SetUp to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/engine.h"

namespace engine {
namespace {

class Cameras : public ::testing::Test {
protected:
  void SetUp() override {
    register_camera_types();
    set_screen_size(1280, 720);
    GameObject& o = world.create_object("Main Camera");
    o.set_tag("MainCamera");
    o.transform().set_position({2, 1.5f, -10});
    // With the camera off the origin and turned about two axes, a position or rotation left out of
    // the maths shows up in the numbers.
    o.transform().set_euler_angles({10, 30, 0});
    camera = o.add_component<Camera>();
  }
  World world{1};
  Camera* camera = nullptr;
};

// Distance from point p to the line of a ray.
float miss_distance(const Ray& ray, Vec3 p) {
  // Taking away the part of to that runs along the ray leaves the sideways part: (3, 0, 4) against
  // direction (0, 0, 1) leaves (3, 0, 0), a miss of 3. The direction must have length 1. The line
  // runs both ways, so a point behind the origin can also give 0.
  Vec3 to = p - ray.origin;
  return (to - ray.direction * dot(to, ray.direction)).length();
}

TEST_F(Cameras, TheMainCameraIsTheEnabledCameraOnTheObjectTaggedMainCamera) {
  EXPECT_EQ(Camera::main(world), camera);
  camera->set_enabled(false);
  EXPECT_EQ(Camera::main(world), nullptr);
  camera->set_enabled(true);
  GameObject& other = world.create_object("other");
  Camera* second = other.add_component<Camera>();
  second->depth = -1;
  // The second camera's object has no MainCamera tag, so its lower depth does not make it the main
  // one.
  EXPECT_EQ(Camera::main(world), camera);
  auto all = Camera::all(world);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], second); // lower depth draws first
  camera->game_object().set_active(false);
  EXPECT_EQ(Camera::main(world), nullptr);
  EXPECT_EQ(Camera::all(world).size(), 1u);
}

TEST_F(Cameras, AScreenCentreRayPassesThroughTheObjectInFrontOfTheCamera) {
  Vec3 target = camera->transform().position() + camera->transform().forward() * 25;
  Ray ray = camera->screen_point_to_ray({640, 360});
  EXPECT_LT(miss_distance(ray, target), 1e-3f);
  EXPECT_NEAR(ray.direction.length(), 1, 1e-5f);
  EXPECT_GT(dot(target - ray.origin, ray.direction), 0); // ahead, not behind
}

TEST_F(Cameras, WorldToScreenAndBackAreInversesAcrossTheScreen) {
  struct Case {
    Vec2 pixel;
    float distance;
  };
  // The miss allowed for the ray grows with distance, as float error does: 0.0006 at 0.5 m and
  // 0.1001 at 100 m.
  const Case cases[] = {{{640, 360}, 25}, {{0, 0}, 3}, {{1280, 720}, 100}, {{100, 650}, 7.5f}, {{1200, 30}, 0.5f}};
  for (const Case& c : cases) {
    Vec3 world_point = camera->screen_to_world_point({c.pixel.x, c.pixel.y, c.distance});
    Vec3 back = camera->world_to_screen_point(world_point);
    EXPECT_NEAR(back.x, c.pixel.x, 1e-2f);
    EXPECT_NEAR(back.y, c.pixel.y, 1e-2f);
    EXPECT_NEAR(back.z, c.distance, 1e-3f);
    // The ray through that pixel passes through the point too.
    EXPECT_LT(miss_distance(camera->screen_point_to_ray(c.pixel), world_point), 1e-3f * c.distance + 1e-4f);
  }
}

TEST_F(Cameras, APointAheadLandsInTheCentreAndOneToTheRightAndUpLandsRightAndUp) {
  Transform& t = camera->transform();
  Vec3 centre = camera->world_to_screen_point(t.position() + t.forward() * 40);
  EXPECT_NEAR(centre.x, 640, 1e-2f);
  EXPECT_NEAR(centre.y, 360, 1e-2f);
  EXPECT_NEAR(centre.z, 40, 1e-3f);
  Vec3 off = camera->world_to_screen_point(t.position() + t.forward() * 40 + t.right() * 2 + t.up() * 1);
  EXPECT_GT(off.x, 640);
  // Screen y grows upwards, so pixel (0, 0) is the bottom left corner.
  EXPECT_GT(off.y, 360);
  Vec3 behind = camera->world_to_screen_point(t.position() - t.forward() * 5);
  EXPECT_LT(behind.z, 0);
}

TEST_F(Cameras, NarrowingTheFieldOfViewScalesTheProjectionByTheTangentRatio) {
  Transform& t = camera->transform();
  Vec3 p = t.position() + t.forward() * 50 + t.right() * 3;
  const float fovs[] = {60, 40, 15};
  // This is measured at the camera's starting field of view, which the formula below takes to be
  // 60 degrees. At 15 degrees the offset grows by tan 30 / tan 7.5, about 4.39 times.
  float base = camera->world_to_screen_point(p).x - 640;
  for (float fov : fovs) {
    camera->field_of_view = fov;
    float offset = camera->world_to_screen_point(p).x - 640;
    float expected = base * std::tan(30 * DEG_TO_RAD) / std::tan(fov * 0.5f * DEG_TO_RAD);
    EXPECT_NEAR(offset, expected, 0.05f) << "field of view " << fov;
  }
  // The projection matrix agrees with the pixel maths.
  camera->field_of_view = 15;
  Vec3 clip = (camera->projection_matrix() * camera->view_matrix()).transform_point(p);
  EXPECT_NEAR((clip.x + 1) * 0.5f * 1280, camera->world_to_screen_point(p).x, 0.05f);
}

TEST_F(Cameras, TheViewportAndScreenSizeDecideWherePointsLand) {
  set_screen_size(800, 600);
  camera->viewport_position = {0.5f, 0};
  camera->viewport_size = {0.5f, 0.5f};
  Transform& t = camera->transform();
  // The viewport is given in fractions of the screen: on 800 by 600 it starts at x 400 and is 400
  // by 300 pixels, so its middle is (400 + 200, 0 + 150).
  Vec3 centre = camera->world_to_screen_point(t.position() + t.forward() * 10);
  EXPECT_NEAR(centre.x, 600, 1e-2f);
  EXPECT_NEAR(centre.y, 150, 1e-2f);
  EXPECT_NEAR(camera->aspect(), 400.0f / 300.0f, 1e-5f);
}

TEST_F(Cameras, AShakeMovesTheViewThenDecaysToNothing) {
  Vec3 rest = camera->view_position();
  camera->shake(0.5f, 0.2f);
  float largest = 0;
  // These 20 steps reach 0.2 s, inside the 0.5 s shake; the 40 further down take it to 0.6 s, past
  // the end.
  for (int i = 0; i < 20; ++i) {
    world.step(0.01f);
    largest = std::max(largest, distance(camera->view_position(), rest));
    EXPECT_LE(distance(camera->view_position(), rest), 0.2f * 1.5f);
  }
  EXPECT_GT(largest, 0.01f);
  EXPECT_TRUE(camera->is_shaking());
  for (int i = 0; i < 40; ++i) world.step(0.01f);
  EXPECT_FALSE(camera->is_shaking());
  // The comparison is exact, so the offset has to be gone at the end and not just small.
  EXPECT_EQ(camera->view_position(), rest);
  EXPECT_EQ(angle_between(camera->view_rotation(), camera->transform().rotation()), 0);
}

} // namespace
} // namespace engine
