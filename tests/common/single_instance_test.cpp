/*
 * Checks how single_instance picks the one component of a type: the remembered one, else one found
 * in the scene, else a new one. The reference passed in is both input and output, since later
 * calls and the tests read the choice from it. A found instance dies with its scene, while a made
 * one survives a scene load.
 */
#include "common/single_instance.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class catalogue : public Component {
public:
  int value = 0;
  static void describe(TypeBuilder<catalogue>& t) { t.name("catalogue"); }
};

// Shared by all the tests here and longer-lived than each test's World, so SetUp must clear it.
Ref<catalogue> instance; // what the type's class-wide field would hold

class SingleInstance : public ::testing::Test {
protected:
  void SetUp() override {
    types().add<catalogue>();
    instance.reset();
  }
  World world;
};

TEST_F(SingleInstance, TheRememberedInstanceIsUsedWhileItExists) {
  catalogue& first = common::single_instance(world, instance);
  first.value = 7;
  EXPECT_EQ(&common::single_instance(world, instance), &first);
  EXPECT_EQ(world.find_objects_of_type<catalogue>().size(), 1u);
}

TEST_F(SingleInstance, OneInstanceInTheSceneIsTakenAndItsObjectRenamed) {
  GameObject& o = world.create_object("weapon data holder");
  catalogue* placed = o.add_component<catalogue>();
  EXPECT_EQ(&common::single_instance(world, instance), placed);
  EXPECT_EQ(o.name(), "catalogue");
  // Found in the scene, so it goes with the scene.
  ASSERT_TRUE(world.load_scene_text("next", R"({"objects": []})"));
  EXPECT_FALSE(instance);
}

TEST_F(SingleInstance, NoneInTheSceneMakesOneThatOutlivesSceneLoads) {
  catalogue& made = common::single_instance(world, instance);
  EXPECT_EQ(made.game_object().name(), "catalogue");
  ASSERT_TRUE(world.load_scene_text("next", R"({"objects": []})"));
  EXPECT_EQ(instance.get(), &made);
}

TEST_F(SingleInstance, SeveralInTheSceneAreAnErrorAndAllOfThemGo) {
  // References rather than pointers, so that they can still be tested once the objects are
  // destroyed.
  ObjectRef a = &world.create_object("a"), b = &world.create_object("b");
  a->add_component<catalogue>();
  b->add_component<catalogue>();
  LogCapture log;
  catalogue& made = common::single_instance(world, instance);
  EXPECT_EQ(log.count("You have more than one catalogue in the scene. You only need 1, it's a singleton!"), 1);
  // The extras are looked for only after a step, so they need not be gone the moment the call
  // returns.
  world.step(0.02f);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(instance.get(), &made);
  EXPECT_EQ(&common::single_instance(world, instance), &made);
}

} // namespace
