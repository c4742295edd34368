// What came in a match, by kind: an enemy counts when it comes into play, one inside a wave object
// when the object is switched on, and the level build starts the count afresh.

#include <gtest/gtest.h>

#include "match_fixture.h"
#include "session/enemy_kind.h"

namespace session::testing {
namespace {

constexpr float FRAME = 1.0f / 60;

class EnemyKind : public ::testing::Test {
protected:
  void SetUp() override {
    register_match_types();
    reset_session();
    enemy_kind::reset_spawned();
  }
  static int spawned(const std::string& kind) {
    auto it = enemy_kind::spawned().find(kind);
    return it == enemy_kind::spawned().end() ? 0 : it->second;
  }
};

TEST_F(EnemyKind, EachEnemyCountsOnceWhenItComesAndAWaveObjectsOnlyWhenItIsShown) {
  engine::World world(1);
  world.load_template_text("tank", R"({"name": "tank", "components": [{"type": "enemy_kind", "kind": "tank"}]})");
  world.load_template_text("para", R"({"name": "para", "components": [{"type": "enemy_kind", "kind": "paratrooper"}]})");
  world.load_template_text("drop", R"({"name": "drop", "active": false,
      "children": [{"name": "a", "template": "para"}, {"name": "b", "template": "para"}]})");
  engine::GameObject* drop = world.instantiate(world.load_template("drop"), {}, engine::Quat::identity());
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(spawned("paratrooper"), 0); // the templates and the hidden drop count nothing
  world.instantiate(world.load_template("tank"), {}, engine::Quat::identity());
  world.instantiate(world.load_template("tank"), {}, engine::Quat::identity());
  world.step(FRAME);
  EXPECT_EQ(spawned("tank"), 2);
  EXPECT_EQ(spawned("paratrooper"), 0);
  drop->set_active(true);
  world.step(FRAME);
  drop->set_active(false);
  drop->set_active(true);
  world.step(FRAME);
  EXPECT_EQ(spawned("paratrooper"), 2);
  EXPECT_EQ(spawned("tank"), 2);
}

TEST_F(EnemyKind, TheLevelBuildStartsTheCountAfresh) {
  {
    engine::World before(1);
    before.load_template_text("tank", R"({"name": "tank", "components": [{"type": "enemy_kind", "kind": "tank"}]})");
    before.instantiate(before.load_template("tank"), {}, engine::Quat::identity());
  }
  ASSERT_EQ(spawned("tank"), 1);
  engine::World world(1);
  ASSERT_TRUE(load_match(world, {}));
  EXPECT_TRUE(enemy_kind::spawned().empty());
}

} // namespace
} // namespace session::testing
