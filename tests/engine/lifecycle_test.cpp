/*
 * Checks the order in which a world calls the hooks of its components: at creation, at activation,
 * at the first frame and in the frames after it. A test builds objects by hand or from scene text,
 * steps the world and compares the journal, a shared list of lines such as "a.update" that the
 * test components append to. The journal keeps growing, so tests clear it between phases to make
 * an expected list cover one phase alone. The frame lengths matter: physics steps come at 0.02 s
 * of game time, so 0.02f gives one fixed call and 0.004f none.
 */
#include <gtest/gtest.h>

#include "test_components.h"

namespace engine::testing {
namespace {

using Lines = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
protected:
  // The fixture's world is built before this runs. The scene texts name Recorder by its type name,
  // so the types have to be registered before a test body loads one.
  void SetUp() override { register_test_types(); }
  World world{1, test_content()};
};

TEST_F(Lifecycle, HooksRunInOrderCreationActivationFirstFrameThenEveryFrame) {
  GameObject& o = world.create_object("a");
  o.add_component<Recorder>();
  EXPECT_EQ(journal(), (Lines{"a.create", "a.enable"}));
  journal().clear();
  world.step(0.02f);
  EXPECT_EQ(journal(), (Lines{"a.start", "a.fixed", "a.update", "a.late"}));
  journal().clear();
  world.step(0.02f);
  EXPECT_EQ(journal(), (Lines{"a.fixed", "a.update", "a.late"}));
}

TEST_F(Lifecycle, ADisabledComponentIsCreatedButNeitherEnabledNorStarted) {
  std::string scene = R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "enabled": false}]}]})";
  ASSERT_TRUE(world.load_scene_text("s", scene));
  world.step(0.02f);
  EXPECT_EQ(journal(), (Lines{"a.create"}));
  journal().clear();
  // The frame before this did not use up the first-frame hook: it waits until the component has
  // been enabled.
  world.find("a")->get_component<Recorder>()->set_enabled(true);
  world.step(0.02f);
  EXPECT_EQ(journal(), (Lines{"a.enable", "a.start", "a.fixed", "a.update", "a.late"}));
}

TEST_F(Lifecycle, AnInactiveObjectIsCreatedOnlyWhenFirstActivated) {
  std::string scene = R"({"objects": [{"name": "a", "active": false, "components": [{"type": "Recorder"}]}]})";
  ASSERT_TRUE(world.load_scene_text("s", scene));
  world.step(0.02f);
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(world.find("a"), nullptr); // inactive objects are not found by name
  // The true argument takes in components on inactive objects, which find() passes over.
  auto recorders = world.find_objects_of_type<Recorder>(true);
  ASSERT_EQ(recorders.size(), 1u);
  GameObject* a = &recorders[0]->game_object();
  a->set_active(true);
  EXPECT_EQ(journal(), (Lines{"a.create", "a.enable"}));
  journal().clear();
  a->set_active(false);
  a->set_active(true);
  // Creation happens once: going off and on again brings the disable and enable hooks but no
  // second a.create.
  EXPECT_EQ(journal(), (Lines{"a.disable", "a.enable"}));
}

TEST_F(Lifecycle, EveryCreationHookOfALoadedSceneRunsBeforeAnyActivationHook) {
  std::string scene = R"({"objects": [
    {"name": "a", "components": [{"type": "Recorder"}]},
    {"name": "b", "components": [{"type": "Recorder"}], "children": [{"name": "c", "components": [{"type": "Recorder"}]}]}]})";
  ASSERT_TRUE(world.load_scene_text("s", scene));
  EXPECT_EQ(journal(), (Lines{"a.create", "b.create", "c.create", "a.enable", "b.enable", "c.enable"}));
}

class Spawner : public Component {
public:
  void update() override {
    // Without this guard the second frame of the test would make another object and add its create
    // and enable lines.
    if (spawned) return;
    spawned = true;
    world().create_object("late").add_component<Recorder>();
  }
  World& world() const { return game_object().world(); }
  bool spawned = false;
  static void describe(TypeBuilder<Spawner>& t) { t.name("Spawner"); }
};

TEST_F(Lifecycle, AnObjectMadeDuringAFrameStartsAtTheNextFrame) {
  types().add<Spawner>();
  world.create_object("s").add_component<Spawner>();
  world.step(0.02f);
  // Made in the every-frame phase: created and enabled at once, but no first frame and no
  // every-frame call until the next frame.
  EXPECT_EQ(journal(), (Lines{"late.create", "late.enable"}));
  journal().clear();
  world.step(0.02f);
  // "late.late" is the late hook of the object named "late".
  EXPECT_EQ(journal(), (Lines{"late.start", "late.fixed", "late.update", "late.late"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheWholeSubtreeAndStopsItsEveryFrameCalls) {
  GameObject& parent = world.create_object("p");
  GameObject& child = world.create_object("c", &parent);
  child.add_component<Recorder>();
  world.step(0.02f);
  journal().clear();
  parent.set_active(false);
  EXPECT_FALSE(child.active_in_hierarchy());
  EXPECT_TRUE(child.active_self());
  world.step(0.02f);
  EXPECT_EQ(journal(), (Lines{"c.disable"}));
}

TEST_F(Lifecycle, ZeroTimeScaleStillRunsEveryFrameHooksWithZeroDeltaAndNoPhysicsSteps) {
  GameObject& o = world.create_object("a");
  o.add_component<Recorder>();
  world.time().time_scale = 0;
  journal().clear();
  world.step(0.05f);
  world.step(0.05f);
  EXPECT_EQ(journal(), (Lines{"a.start", "a.update", "a.late", "a.update", "a.late"}));
  EXPECT_EQ(world.time().delta, 0.0f);
  EXPECT_EQ(world.time().time, 0.0);
  EXPECT_NEAR(world.time().real_time, 0.1, 1e-6);
}

TEST_F(Lifecycle, PhysicsStepsFollowGameTimeInFixedSteps) {
  GameObject& o = world.create_object("a");
  o.add_component<Recorder>();
  journal().clear();
  world.step(0.05f); // 2 steps, 0.01 carried over
  world.step(0.05f); // 0.06: 3 steps
  int fixed = static_cast<int>(std::count(journal().begin(), journal().end(), "a.fixed"));
  EXPECT_EQ(fixed, 5);
  // The five steps used up the 0.10 s of both frames, so nothing is carried into the next one:
  // 0.04 s at half speed is 0.02 s, one step.
  world.time().time_scale = 0.5f;
  journal().clear();
  world.step(0.04f); // 0.02 game seconds: one step
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.fixed"), 1);
}

// Switches other components of its own type on and off from its every-frame hook, so that one
// frame's walk meets entries of its own run changing under it.
class Switcher : public Component {
public:
  Ref<Switcher> turn_off, turn_on;
  void update() override {
    journal().push_back(game_object().name() + ".update");
    if (Switcher* s = turn_off.get()) s->set_enabled(false);
    if (Switcher* s = turn_on.get()) s->set_enabled(true);
  }
  static void describe(TypeBuilder<Switcher>& t) { t.name("LifecycleSwitcher"); }
};

TEST_F(Lifecycle, EveryFrameHooksFollowTheOrderOfEnablingAndSeeChangesMadeDuringTheWalk) {
  types().add<Switcher>();
  auto make = [&](const char* name) { return world.create_object(name).add_component<Switcher>(); };
  make("x");
  world.create_object("r").add_component<Recorder>();
  Switcher* y = make("y");
  Switcher* z = make("z");
  Switcher* w = make("w");
  // Starts all of them, so that w counts as started when it is switched back on later. The three
  // frames of 0.004 s come to 0.012 s, less than one physics step, so no r.fixed line appears.
  world.step(0.004f);
  w->set_enabled(false);
  // y switches off z, its neighbour of the same type, and switches w (already started) back on:
  // z is skipped at once and w, now last in the list, still runs in this frame.
  y->turn_off = z;
  y->turn_on = w;
  journal().clear();
  world.step(0.004f);
  EXPECT_EQ(journal(), (Lines{"x.update", "r.update", "y.update", "w.update", "r.late"}));
  journal().clear();
  world.step(0.004f);
  // The references are still set, so y switches z off and w on again. Both are in that state
  // already, and w still runs just once.
  EXPECT_EQ(journal(), (Lines{"x.update", "r.update", "y.update", "w.update", "r.late"}));
  EXPECT_FALSE(z->enabled());
}

TEST_F(Lifecycle, IdleTypesAreNotCalledEveryFrame) {
  types().add<Idle>();
  GameObject& o = world.create_object("a");
  o.add_component<Idle>();
  EXPECT_FALSE(type_of<Idle>().has_update());
  EXPECT_TRUE(type_of<Recorder>().has_update());
}

} // namespace
} // namespace engine::testing
