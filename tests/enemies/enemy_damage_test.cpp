// A soldier's health, damage and death, and its companions: the health bar, the arrow, the spawn
// id keeper, the plain destructible and the blocker tag.

#include "enemies/enemy_damage.h"

#include <gtest/gtest.h>

#include "enemies/enemy_attacking.h"
#include "enemies/soldier_parts.h"
#include "engine/animation/animation.h"
#include "engine/physics/physics.h"
#include "soldier_fixture.h"

namespace enemies::testing {
namespace {

// Each test resets the session to a level, builds a SoldierField, spawns a soldier from the JSON
// template and sends it messages by name, then reads the results from the enemy_damage fields, the
// session's kill counter and the strings Heard has recorded. The reset comes before the field
// because a soldier's health follows from the session level. The template points health_dis_contrl
// at its own child "bar", which carries Heard, so what the health bar is told shows up as
// "bar:change_health <health>". The last tests leave the soldier out and drive the bar, the spawn
// id keeper, the crate and the blocker tagger alone.
constexpr const char* SOLDIER = R"({"name": "soldier", "tag": "enemy_soldier", "components": [
    {"type": "Animator"},
    {"type": "enemy_damage", "blood_prefab": "blood", "explosion_prefeb": "blast", "health_dis_contrl": "soldier/bar"}],
  "children": [{"name": "bar", "components": [{"type": "Heard"}]},
               {"name": "marker", "children": [{"name": "arrow", "components": [{"type": "Arrow_disable"}]}]}]})";
// Setting "died" is the one way out of "stand", so reaching "dead" proves that the component set
// that parameter on the Animator. No transition here reads "scared_run".
constexpr const char* DIED_CONTROLLER = R"({"parameters": {"died": "bool", "scared_run": "bool"},
  "layers": [{"name": "base", "default": "stand", "states": {"stand": {}, "dead": {"tag": "dead"}},
    "transitions": [{"from": "stand", "to": "dead", "when": ["died"]}]}]})";

class EnemyDamage : public ::testing::Test {
protected:
  void SetUp() override { register_soldier_types(); }

  // Loads the controller before the first frame, so the Animator has its parameters and states
  // when the components first run. The returned reference is good only while the soldier exists; a
  // test that outlives the body has to hold an ObjectRef instead.
  enemy_damage& soldier(SoldierField& field, engine::Vec3 at = {0, 0, 0}) {
    engine::World& world = field.world();
    world.load_template_text("soldier", SOLDIER);
    engine::GameObject* o = world.instantiate(world.load_template("soldier"), at, engine::Quat::identity());
    o->get_component<engine::Animator>()->load_controller_text(DIED_CONTROLLER);
    field.run(1);
    return *o->get_component<enemy_damage>();
  }
};

TEST_F(EnemyDamage, HealthIsTwentyTimesTheLevel) {
  const struct {
    int level, health;
  } cases[] = {{1, 20}, {5, 100}, {12, 240}};
  // The field is built inside the loop, after the reset, so each level gets a world of its own.
  // Level 12, for instance, gives 12 * 20 = 240.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    reset_soldier_session(c.level);
    SoldierField field;
    EXPECT_EQ(soldier(field).health_value, c.health);
    EXPECT_EQ(enemy_damage::health_for_level(c.level), c.health);
  }
}

TEST_F(EnemyDamage, AHitTakesTheDamageTruncatedAndTellsTheBarEveryTime) {
  reset_soldier_session(1);
  SoldierField field;
  enemy_damage& s = soldier(field);
  // Level 1 gives 20 health and 19.9 counts as 19, which leaves 1. Rounding up to 20 would kill
  // the soldier here.
  s.game_object().send_message("damage_is", 19.9f);
  EXPECT_EQ(s.health_value, 1);
  // 0.9 truncates to 0, so health stays at 1, yet the hit still tells the bar and spawns blood.
  // That is why both counts below are 2.
  s.game_object().send_message("damage_is", 0.9f);
  EXPECT_EQ(s.health_value, 1);
  EXPECT_FALSE(s.is_dead);
  EXPECT_EQ(Heard::count("bar:change_health 1"), 2);
  EXPECT_EQ(field.copies("blood"), 2);
  EXPECT_TRUE(s.game_object().compare_tag("enemy_soldier"));
  EXPECT_EQ(session::GameManager::soldier_killed, 0);
}

TEST_F(EnemyDamage, TheLethalHitKillsOnceCountsTellsTheDisplayAndTheVoicesAndTheBodyGoesThreeSecondsLater) {
  reset_soldier_session(1);
  SoldierField field;
  enemy_damage& s = soldier(field);
  engine::GameObject& body = s.game_object();
  // The body is destroyed later in this test. The ObjectRef turns false when that happens, while
  // the plain reference could no longer be used.
  engine::ObjectRef ref = &body;
  engine::GameObject* arrow = engine::World::current()->find("soldier/marker/arrow");
  // 20 - 25 = -5. Health is not clamped at zero, and the bar is sent the negative value as it is.
  body.send_message("damage_is", 25);
  EXPECT_TRUE(s.is_dead);
  EXPECT_EQ(s.health_value, -5);
  EXPECT_EQ(Heard::count("bar:change_health -5"), 1);
  EXPECT_TRUE(body.compare_tag("dead_soldier"));
  // No frame has run since the hit, so the tag has to change inside the message itself. Anything
  // that counts living soldiers by tag sees the death at once.
  EXPECT_EQ(field.world().count_with_tag("enemy_soldier"), 0u);
  EXPECT_EQ(session::GameManager::soldier_killed, 1);
  EXPECT_EQ(Heard::count("ingamegui:update_soldier_killed"), 1);
  EXPECT_EQ(Heard::count("voices:play_you_spotted"), 1);
  EXPECT_FALSE(arrow->active_self());
  // The Animator needs frames to act on the parameter, unlike the checks above, which hold
  // straight after the message.
  field.run(2);
  EXPECT_EQ(body.get_component<engine::Animator>()->state_name(), "dead");

  // Later damage of every kind finds a dead soldier: nothing more happens.
  const size_t heard = Heard::entries().size();
  // Comparing the total number of entries, not one string, catches a repeated message of whatever
  // kind: bar, display or voice. Health staying at -5 shows that the damage is not even
  // subtracted.
  body.send_message("damage_is", 50);
  body.send_message("die_with_barrel_explosion");
  body.send_message("die_with_building");
  EXPECT_EQ(Heard::entries().size(), heard);
  EXPECT_EQ(field.copies("blood"), 1);
  EXPECT_EQ(session::GameManager::soldier_killed, 1);
  EXPECT_EQ(s.health_value, -5);

  // The two frames run earlier plus 2.8 seconds make about 2.83 seconds, just short of the
  // three-second removal. The next 0.3 brings it to about 3.13, just past it.
  field.run_for(2.8f);
  EXPECT_TRUE(ref);
  field.run_for(0.3f);
  EXPECT_FALSE(ref);
}

TEST_F(EnemyDamage, AHitBeforeTheSoldiersFirstFrameTakesTheLevelsHealthAndAKillPlaysTheDeath) {
  reset_soldier_session(1);
  SoldierField field;
  engine::World& world = field.world();
  world.load_template_text("soldier", SOLDIER);
  // These two are spawned by hand because soldier() runs a frame before it returns, and this test
  // needs the messages to arrive before that frame.
  engine::GameObject* wounded = world.instantiate(world.load_template("soldier"), {0, 0, 0}, engine::Quat::identity());
  engine::GameObject* killed = world.instantiate(world.load_template("soldier"), {5, 0, 0}, engine::Quat::identity());
  for (engine::GameObject* o : {wounded, killed}) o->get_component<engine::Animator>()->load_controller_text(DIED_CONTROLLER);
  // The result of 1 is 20 - 19, so the level's health must already be in place when the hit lands.
  // Had it been filled in on the first frame, the damage would be lost then.
  wounded->send_message("damage_is", 19.9f);
  killed->send_message("die_with_air_strike");
  EXPECT_EQ(wounded->get_component<enemy_damage>()->health_value, 1);
  field.run(2);
  EXPECT_EQ(wounded->get_component<enemy_damage>()->health_value, 1); // the first frame takes nothing back
  // The death was ordered before the Animator had run at all, and it still has to reach the "dead"
  // state.
  EXPECT_EQ(killed->get_component<engine::Animator>()->state_name(), "dead");
  EXPECT_EQ(session::GameManager::soldier_killed, 1);
}

TEST_F(EnemyDamage, BarrelsBuildingsAndAirStrikesKillEvenTheStrongest) {
  for (const char* message : {"die_with_barrel_explosion", "die_with_building", "die_with_air_strike"}) {
    SCOPED_TRACE(message);
    reset_soldier_session(12);
    SoldierField field;
    enemy_damage& s = soldier(field);
    ASSERT_EQ(s.health_value, 240);
    s.game_object().send_message(message);
    EXPECT_TRUE(s.is_dead);
    // These messages kill by subtracting 1000, so the strongest soldier tested ends at -760. A
    // soldier with more than 1000 health would not die this way.
    EXPECT_EQ(s.health_value, 240 - 1000);
    EXPECT_EQ(session::GameManager::soldier_killed, 1);
    // Of the three messages, only the air strike spawns the explosion prefab on the soldier.
    EXPECT_EQ(field.copies("blast"), std::string(message) == "die_with_air_strike" ? 1 : 0);
  }
}

TEST_F(EnemyDamage, AnAirStrikeOnTheDeadStillShowsItsExplosionButCountsNothing) {
  reset_soldier_session(1);
  SoldierField field;
  enemy_damage& s = soldier(field);
  // 100 against 20 health kills first, so the air strike finds a dead soldier. Its explosion is
  // shown regardless of that state, but the kill counter and the display are touched once only, by
  // the first death.
  s.game_object().send_message("damage_is", 100);
  s.game_object().send_message("die_with_air_strike");
  EXPECT_EQ(field.copies("blast"), 1);
  EXPECT_EQ(session::GameManager::soldier_killed, 1);
  EXPECT_EQ(Heard::count("ingamegui:update_soldier_killed"), 1);
}

TEST_F(EnemyDamage, ADeathWithNoDisplayIsStillCountedAndSaysSo) {
  reset_soldier_session(1);
  // The capture is set up before the field, so it is already listening when the soldier dies.
  engine::LogCapture log;
  SoldierField field(false, false);
  enemy_damage& s = soldier(field);
  // Exactly the full health of 20, which leaves 0: zero counts as dead, not just values below it.
  s.game_object().send_message("damage_is", 20);
  EXPECT_TRUE(s.is_dead);
  EXPECT_EQ(session::GameManager::soldier_killed, 1);
  EXPECT_TRUE(log.contains("no display"));
}

TEST_F(EnemyDamage, AHitMakesTheRunningAttackFlinchAndTheDeathStopsIt) {
  reset_soldier_session(1);
  // The second pass runs with the attack disabled, to show that a flinch leaves the state of a
  // disabled attack alone.
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    SoldierField field;
    enemy_damage& s = soldier(field);
    auto* attack = s.game_object().add_component<enemy_attacking_1>();
    attack->set_enabled(enabled);
    // The flag is set by hand in place of a real run, and again before the next message, because
    // the flinch has just cleared it in the enabled pass.
    attack->is_running = true;
    s.game_object().send_message("damage_is", 5);
    EXPECT_EQ(attack->is_running, !enabled); // a flinch stops the run to the firing position
    attack->is_running = true;
    s.game_object().send_message("golden_shot_stop_navmesh_agent");
    EXPECT_EQ(attack->is_running, !enabled);
    // The earlier hit left 20 - 5 = 15, so 50 is lethal. In the pass that began disabled, the
    // check shows that death does not switch the attack on.
    s.game_object().send_message("damage_is", 50);
    EXPECT_FALSE(attack->enabled());
  }
}

TEST_F(EnemyDamage, TheHealthBarShrinksTowardItsLeftEndAsAShareOfFullHealth) {
  // The scale is health / full, held between 0 and 1, and x is -1.5 * (1 - scale), which keeps the
  // left end in place while the bar shrinks. For 180 of 240 that gives 0.75 and -0.375. A full
  // health of 0 gives an empty bar instead of a division by zero.
  const struct {
    int full, health;
    float scale, x;
  } cases[] = {{100, 50, 0.5f, -0.75f}, {100, -30, 0, -1.5f}, {100, 250, 1, 0}, {20, 10, 0.5f, -0.75f},
               {240, 180, 0.75f, -0.375f}, {240, 240, 1, 0}, {0, 10, 0, -1.5f}};
  reset_soldier_session();
  SoldierField field;
  engine::World& world = field.world();
  engine::GameObject& bar = world.create_object("bar");
  engine::GameObject& fill = world.create_object("fill", &bar);
  auto* controller = bar.add_component<health_bar_controller>();
  controller->fg_object = &fill;
  // One controller serves all the cases in turn, so each result must come from the current values
  // alone: after -30 empties the bar, 250 fills it again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.health);
    controller->full_health = c.full;
    bar.send_message("change_health", c.health);
    EXPECT_NEAR(fill.transform().local_scale().x, c.scale, 1e-5);
    EXPECT_EQ(fill.transform().local_scale().y, 1);
    EXPECT_NEAR(fill.transform().local_position().x, c.x, 1e-5);
  }
}

TEST_F(EnemyDamage, ThePropertiesKeepTheSpawnIdAndThePlainDestructibleBreaksAtZero) {
  reset_soldier_session();
  SoldierField field;
  engine::World& world = field.world();
  engine::GameObject& o = world.create_object("crate");
  auto* properties = o.add_component<enemy_properties>();
  auto* crate = o.add_component<enemy_damage_manager>();
  o.send_message("my_spawn_id", 4);
  EXPECT_EQ(properties->my_id, 4);
  engine::ObjectRef ref = &o;
  // The crate starts with 100, so 99.5 leaves 0.5. Unlike a soldier's, its damage keeps the
  // fraction.
  o.send_message("damage_is", 99.5f);
  // A frame passes before the check, so that a removal, had one been ordered, would have had time
  // to take effect.
  field.run(1);
  EXPECT_TRUE(ref);
  EXPECT_FLOAT_EQ(crate->total_health, 0.5f);
  // Brings the total to exactly 0, which is enough to break the crate.
  o.send_message("damage_is", 0.5f);
  field.run(1);
  EXPECT_FALSE(ref);
}

TEST_F(EnemyDamage, TheBlockerTagMarksTheLevelsUntaggedBoxesAndMeshes) {
  reset_soldier_session();
  SoldierField field;
  engine::World& world = field.world();
  // Each child tests one condition: "rock" is an untagged box, "hut" a box with a tag of its own,
  // "ball" an untagged sphere, and "wall" a box one level deeper, which is reached only if the
  // search goes below direct children.
  world.load_template_text("level", R"({"name": "env", "tag": "env", "components": [{"type": "AutoBlockerTag"}],
    "children": [{"name": "rock", "components": [{"type": "BoxCollider"}]},
                 {"name": "hut", "tag": "wood", "components": [{"type": "BoxCollider"}]},
                 {"name": "ball", "components": [{"type": "SphereCollider"}]},
                 {"name": "group", "children": [{"name": "wall", "components": [{"type": "BoxCollider"}]}]}]})");
  world.instantiate(world.load_template("level"), {}, engine::Quat::identity());
  field.run(1);
  EXPECT_TRUE(world.find("env/rock")->compare_tag("blocker"));
  EXPECT_TRUE(world.find("env/group/wall")->compare_tag("blocker"));
  // A tag that is already set survives, so objects tagged by material, such as wood, keep it.
  EXPECT_TRUE(world.find("env/hut")->compare_tag("wood"));
  EXPECT_TRUE(world.find("env/ball")->compare_tag("Untagged"));
  EXPECT_TRUE(world.find("env")->compare_tag("env"));
}

TEST_F(EnemyDamage, TheBlockerTagWithoutALevelSaysSo) {
  reset_soldier_session();
  engine::LogCapture log;
  SoldierField field;
  // The tagger stands alone, and the test creates no "env" object for it to work on. It has to
  // report that and get through the frame.
  field.world().create_object("tagger").add_component<AutoBlockerTag>();
  field.run(1);
  EXPECT_TRUE(log.contains("Level Not Found"));
}

} // namespace
} // namespace enemies::testing
