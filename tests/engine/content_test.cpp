/*
 * Loads scenes and templates from the test content and checks what arrives in the world: field
 * values, links between objects, copies, includes and background loads. After asking for a named
 * scene the tests step the world once before they look at it, because a true result from
 * load_scene does not yet mean that the new scene has taken over. Calls made on the recorded
 * objects are read back in order from journal(), which belongs to no single world, so some tests
 * clear it just before the part they measure.
 */
#include <gtest/gtest.h>

#include "test_components.h"

namespace engine::testing {
namespace {

using Lines = std::vector<std::string>;

class Content : public ::testing::Test {
protected:
  void SetUp() override { register_test_types(); }
  // Loads a scene and steps once so that it becomes the current one. The name check is needed
  // because load_scene can return true and still leave the old scene running, as the scene
  // "broken" does. A failed ASSERT leaves only this helper, not the test that called it.
  void load(const char* scene) {
    ASSERT_TRUE(world.load_scene(scene));
    world.step(0.02f);
    ASSERT_EQ(world.scene_name(), scene);
  }
  World world{1, test_content()};
};

// The expected values have to match the content of the scene "first", so change the two together.
TEST_F(Content, ASceneFileSetsObjectsTransformsAndEveryKindOfField) {
  load("first");
  GameObject* ground = world.find_with_tag("ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->layer(), 9);
  EXPECT_EQ(ground->transform().position(), (Vec3{1, 2, 3}));
  EXPECT_EQ(ground->transform().local_scale(), (Vec3{2, 2, 2}));
  Fields* f = ground->get_component<Fields>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->count, 7);
  EXPECT_EQ(f->speed, 2.0f);
  EXPECT_TRUE(f->armed);
  EXPECT_EQ(f->label, "hello");
  EXPECT_EQ(f->range, (Vec2{1, 2}));
  EXPECT_EQ(f->offset, (Vec3{0.5f, 0, -1}));
  EXPECT_EQ(f->tint, (Color{1, 0, 0, 1}));
  EXPECT_EQ(f->mood, Mood::Angry);
  EXPECT_EQ(f->levels, (std::vector<int>{0, 5, 9}));
  ASSERT_EQ(f->points.size(), 2u);
  EXPECT_EQ(f->points[0]->name(), "p0");
  EXPECT_EQ(f->target.get(), world.find("keeper"));
  EXPECT_EQ(f->recorder.get(), world.find("keeper")->get_component<Recorder>());
  EXPECT_EQ(f->spawn.name(), "squad");
  // A template field carries more than a name: the template's root is already loaded when the
  // scene is ready.
  EXPECT_NE(f->spawn.root(), nullptr);
  // p0 sits 1 m ahead of a ground turned 90 degrees and scaled 2: 2 m along +x.
  EXPECT_NEAR(f->points[0]->transform().position().x, 3, 1e-4);
}

TEST_F(Content, BadContentIsLoggedAndLoadingGoesOn) {
  LogCapture log;
  // One scene holds five separate mistakes: an unknown type, a word for a number, an unknown
  // field, an unknown enum name and a reference to nothing. Each must get its own log line, so
  // none of them may end the reading of the component or hide the next one.
  std::string scene = R"({"objects": [
    {"name": "a", "components": [{"type": "NoSuchType"}, {"type": "Fields", "count": "many", "colour": 1,
     "mood": "Sleepy", "target": "nowhere/at/all"}]}]})";
  ASSERT_TRUE(world.load_scene_text("s", scene));
  EXPECT_TRUE(log.contains("unknown component type NoSuchType"));
  EXPECT_TRUE(log.contains("Fields.count has a value that does not fit"));
  EXPECT_TRUE(log.contains("colour is not a field of Fields"));
  EXPECT_TRUE(log.contains("Fields.mood has a value that does not fit"));
  EXPECT_TRUE(log.contains("refers to \"nowhere/at/all\""));
  Fields* f = world.find("a")->get_component<Fields>();
  EXPECT_EQ(f->count, 3); // the code default stays
  EXPECT_FALSE(f->target);
}

TEST_F(Content, ABrokenOrMissingSceneLeavesTheCurrentSceneRunning) {
  load("first");
  LogCapture log;
  EXPECT_FALSE(world.load_scene("no_such_scene"));
  EXPECT_TRUE(log.contains("there is no scene \"no_such_scene\""));
  // A scene name is not a free path: one that climbs out with ".." is refused.
  EXPECT_FALSE(world.load_scene("../first"));
  // The call returns true here, yet after the step the log names the scene and "first" is still
  // current with its objects in place. Callers cannot take the return value as proof of a switch.
  EXPECT_TRUE(world.load_scene("broken"));
  world.step(0.02f);
  EXPECT_TRUE(log.contains("scene broken"));
  EXPECT_EQ(world.scene_name(), "first");
  EXPECT_NE(world.find("ground"), nullptr);
}

TEST_F(Content, ACopiedTemplatePointsIntoItselfAndIsCreatedBeforeTheCallReturns) {
  TemplateRef squad = world.load_template("squad");
  ASSERT_TRUE(squad);
  EXPECT_EQ(world.count_with_tag("enemy_soldier"), 0u); // the original is dormant
  GameObject& parent = world.create_object("env");
  parent.transform().set_position({0, 0, 10});
  GameObject* copy = world.instantiate(squad, {1, 0, 10}, Quat::identity(), &parent);
  ASSERT_NE(copy, nullptr);
  // No step has run since the copy was made, so create and enable were called inside instantiate
  // itself.
  EXPECT_EQ(journal(), (Lines{"leader.create", "leader.enable"}));
  EXPECT_EQ(copy->transform().parent(), &parent);
  EXPECT_NEAR(copy->transform().local_position().x, 1, 1e-5);
  EXPECT_EQ(world.count_with_tag("enemy_soldier"), 1u);

  Fields* f = copy->get_component<Fields>();
  GameObject* leader = copy->transform().find("leader");
  // Links between objects of the template are redirected to their counterparts in the copy; left
  // alone, they would point at the dormant original.
  EXPECT_EQ(f->target.get(), leader);
  EXPECT_EQ(f->recorder.get(), leader->get_component<Recorder>());
  EXPECT_EQ(f->points[1].get(), copy);
  EXPECT_EQ(f->levels, (std::vector<int>{0, 2, 4}));
  EXPECT_NEAR(leader->transform().position().y, 1, 1e-5);

  // A message right after copying reaches a created object that has not had its first frame.
  journal().clear();
  leader->send_message("ping");
  EXPECT_EQ(journal(), (Lines{"leader.ping"}));

  GameObject* second = world.instantiate(squad, {}, Quat::identity());
  // Each copy gets its own links: the second squad must not point at the first one's leader.
  EXPECT_NE(second->get_component<Fields>()->target.get(), leader);
}

TEST_F(Content, CopyingALiveObjectKeepsReferencesToOutsideObjects) {
  load("first");
  GameObject* ground = world.find("ground");
  GameObject* copy = world.instantiate(*ground, {}, Quat::identity());
  Fields* f = copy->get_component<Fields>();
  EXPECT_EQ(f->target.get(), world.find("keeper")); // outside the copied tree: unchanged
  // p0 is a child of the ground, so this link moves to the copied p0, while the link to the keeper
  // above stays as it was.
  EXPECT_EQ(f->points[0].get(), copy->transform().find("p0"));
}

TEST_F(Content, SceneObjectsCanBeTemplateCopiesWithTheirOwnValues) {
  load("second");
  GameObject* squad = world.find("squad 1");
  ASSERT_NE(squad, nullptr);
  // The scene's own name, label and position replace those of the template, while the link to the
  // leader still has to resolve inside this copy.
  EXPECT_EQ(squad->get_component<Fields>()->label, "first squad");
  EXPECT_EQ(squad->get_component<Fields>()->target.get(), squad->transform().find("leader"));
  EXPECT_EQ(squad->transform().position(), (Vec3{5, 0, 0}));
}

TEST_F(Content, LoadingASceneReplacesTheOldOneButKeepsObjectsMarkedToStay) {
  load("first");
  GameObject* keeper = world.find("keeper");
  world.keep_across_loads(*keeper);
  // An ObjectRef turns empty when its object is destroyed, so it can be tested after the switch,
  // where a plain pointer would dangle.
  ObjectRef ground = world.find("ground");
  // Clearing here means that the count of keeper.destroy at the end covers this switch alone. A
  // keeper destroyed and built again would show up there.
  journal().clear();
  load("second");
  EXPECT_FALSE(ground);
  EXPECT_EQ(world.find("keeper"), keeper);
  EXPECT_EQ(world.find_with_tag("ads_obj"), keeper);
  EXPECT_NE(world.find_with_tag("base"), nullptr);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "keeper.destroy"), 0);
}

TEST_F(Content, ABackgroundLoadReportsProgressAndWaitsForActivation) {
  load("first");
  auto op = world.load_scene_async("second");
  // With activation held back, progress may not fall and comes to rest at 0.9, and is_done() stays
  // false however many steps pass. The switch happens in the first step after the flag is set
  // again.
  op->allow_activation = false;
  float last = op->progress();
  for (int i = 0; i < 5; ++i) {
    world.step(0.02f);
    EXPECT_GE(op->progress(), last);
    last = op->progress();
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->is_done());
  EXPECT_EQ(world.scene_name(), "first");
  EXPECT_EQ(world.find_with_tag("base"), nullptr); // loaded objects stay dormant meanwhile
  op->allow_activation = true;
  world.step(0.02f);
  EXPECT_TRUE(op->is_done());
  EXPECT_EQ(world.scene_name(), "second");
  EXPECT_NE(world.find_with_tag("base"), nullptr);
}

TEST_F(Content, ABackgroundLoadOfAMissingSceneFails) {
  LogCapture log;
  auto op = world.load_scene_async("no_such_scene");
  world.step(0.02f);
  // A failed load also counts as done, so code that waits on is_done() does not wait for ever but
  // has to ask failed() as well.
  EXPECT_TRUE(op->is_done());
  EXPECT_TRUE(op->failed());
}

} // namespace
} // namespace engine::testing

namespace engine::testing {
namespace {

TEST(ContentInclude, ASceneCanIncludeAnotherScenesObjects) {
  register_test_types();
  World world{1, test_content()};
  ASSERT_TRUE(world.load_scene("with_include"));
  world.step(0.02f);
  EXPECT_NE(world.find("own"), nullptr);
  GameObject* squad = world.find("squad 1");
  ASSERT_NE(squad, nullptr);
  // The squad comes in through the include, and its link must still lead to the leader in its own
  // tree.
  EXPECT_EQ(squad->get_component<Fields>()->target.get(), squad->transform().find("leader"));
  EXPECT_NE(world.find_with_tag("base"), nullptr);
}

TEST(ContentInclude, ScenesThatIncludeEachOtherStopWithALogLine) {
  register_test_types();
  World world{1, test_content()};
  LogCapture log;
  // A circle does not fail the load. It is cut with a single log line, and the objects of both
  // scenes are still created.
  ASSERT_TRUE(world.load_scene("loop_a"));
  world.step(0.02f);
  EXPECT_EQ(log.count("the includes go round in a circle"), 1);
  EXPECT_NE(world.find("a"), nullptr);
  EXPECT_NE(world.find("b"), nullptr);
}

} // namespace
} // namespace engine::testing
