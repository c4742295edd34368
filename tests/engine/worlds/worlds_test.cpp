// Two worlds in one process, as the tests and the tools make them: what the renderer, the cameras,
// the interface, the physics and the navigation keep of one world is never seen from the other, and
// a world torn down with everything still enabled leaves nothing behind.

#include <gtest/gtest.h>

#include <memory>

#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/widgets/widgets.h"

namespace engine {
namespace {

class Worlds : public ::testing::Test {
protected:
  void SetUp() override {
    register_render_types();
    register_camera_types();
    register_widget_types();
    register_physics_types();
    register_navigation_types();
  }

  /// What the engine's parts keep for one world.
  struct Seen {
    size_t cameras;
    const GameObject* under_pointer; // the top-most graphic of the world's canvases at the centre
    const RenderSettings* look;
    const PhysicsWorld* physics;
    const NavigationSystem* navigation;
  };
  Seen seen(World& w) const {
    return {Camera::all(w).size(), ui.hit_test(w, {640, 360}), RenderSettings::of(w), PhysicsWorld::of(w),
            NavigationSystem::of(w)};
  }

  /// Cameras, a canvas with a panel over the screen, the look, a mesh, a light and particles, all
  /// enabled.
  static void furnish(World& w, int cameras) {
    for (int i = 0; i < cameras; ++i) w.create_object("camera").add_component<Camera>();
    GameObject& canvas = w.create_object("canvas");
    canvas.add_component<Canvas>();
    GameObject& panel = w.create_object("panel", &canvas);
    panel.add_component<UiRect>()->stretch(0);
    panel.add_component<Image>();
    w.create_object("look").add_component<RenderSettings>();
    GameObject& thing = w.create_object("thing");
    thing.add_component<MeshRenderer>();
    thing.add_component<Light>();
    thing.add_component<ParticleEmitter>()->play();
  }

  UiSystem ui;
};

TEST_F(Worlds, EachWorldSeesOnlyWhatIsEnabledInIt) {
  World a(1), b(2);
  furnish(a, 2);
  furnish(b, 1);
  PhysicsWorld physics_a(a);
  NavigationSystem navigation_b(b);

  const Seen in_a = seen(a), in_b = seen(b);
  EXPECT_EQ(in_a.cameras, 2u);
  EXPECT_EQ(in_b.cameras, 1u);
  ASSERT_NE(in_a.under_pointer, nullptr);
  ASSERT_NE(in_b.under_pointer, nullptr);
  EXPECT_EQ(&in_a.under_pointer->world(), &a);
  EXPECT_EQ(&in_b.under_pointer->world(), &b);
  ASSERT_NE(in_a.look, nullptr);
  ASSERT_NE(in_b.look, nullptr);
  EXPECT_EQ(&in_a.look->game_object().world(), &a);
  EXPECT_EQ(&in_b.look->game_object().world(), &b);
  EXPECT_EQ(in_a.physics, &physics_a);
  EXPECT_EQ(in_b.physics, nullptr);
  EXPECT_EQ(in_a.navigation, nullptr);
  EXPECT_EQ(in_b.navigation, &navigation_b);

  // Turning one world's things off leaves the other's as they were.
  for (GameObject* o : {a.find("camera"), a.find("canvas"), a.find("look")}) o->set_active(false);
  EXPECT_EQ(seen(a).cameras, 1u);
  EXPECT_EQ(seen(a).under_pointer, nullptr);
  EXPECT_EQ(seen(b).cameras, 1u);
  EXPECT_EQ(seen(b).under_pointer, in_b.under_pointer);
  EXPECT_EQ(seen(a).look, nullptr);
  EXPECT_EQ(seen(b).look, in_b.look);
}

TEST_F(Worlds, AWorldTornDownWithEverythingEnabledLeavesNothingBehind) {
  World kept(1);
  furnish(kept, 1);
  {
    auto gone = std::make_unique<World>(2);
    furnish(*gone, 3);
    PhysicsWorld physics(*gone);
    NavigationSystem navigation(*gone);
    gone->step(1.0f / 60);
    // The systems end first, as they are declared after their world; then the world goes with its
    // components still enabled, without hooks.
  }
  const Seen in_kept = seen(kept);
  EXPECT_EQ(in_kept.cameras, 1u);
  ASSERT_NE(in_kept.under_pointer, nullptr);
  EXPECT_EQ(&in_kept.under_pointer->world(), &kept);
  ASSERT_NE(in_kept.look, nullptr);
  EXPECT_EQ(&in_kept.look->game_object().world(), &kept);

  // A new world (it may sit where the old one was) starts with nothing of the old one's.
  World fresh(3);
  const Seen in_fresh = seen(fresh);
  EXPECT_EQ(in_fresh.cameras, 0u);
  EXPECT_EQ(in_fresh.under_pointer, nullptr);
  EXPECT_EQ(in_fresh.look, nullptr);
  EXPECT_EQ(in_fresh.physics, nullptr);
  EXPECT_EQ(in_fresh.navigation, nullptr);
  // And what is enabled in it afterwards is all it sees.
  furnish(fresh, 2);
  EXPECT_EQ(seen(fresh).cameras, 2u);
  EXPECT_EQ(seen(kept).cameras, 1u);
}

TEST_F(Worlds, APartsStateIsMadeOncePerWorldAndEndsWithIt) {
  static int alive = 0;
  struct Counted {
    Counted() { ++alive; }
    ~Counted() { --alive; }
    int value = 0;
  };
  {
    World a(1), b(2);
    a.state<Counted>().value = 7;
    EXPECT_EQ(b.state<Counted>().value, 0);
    EXPECT_EQ(&a.state<Counted>(), &a.state<Counted>());
    const World& as_const = a;
    EXPECT_EQ(as_const.state<Counted>().value, 7);
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
}

} // namespace
} // namespace engine
