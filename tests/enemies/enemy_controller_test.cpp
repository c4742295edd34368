// The older soldier: its damage by message, blast and projectile, its counted death, its shots at
// the player and the paratrooper's descent; and the close-up effect.

#include "enemies/enemy_controller.h"

#include <gtest/gtest.h>

#include "enemies/enemy_projectiles.h"
#include "enemies/soldier_parts.h"
#include "engine/animation/animation.h"
#include "engine/physics/physics.h"
#include "engine/widgets/widgets.h"
#include "player/Damage.h"
#include "player/golden_effect_controller.h"
#include "session/match_counters.h"
#include "soldier_fixture.h"

namespace enemies::testing {
namespace {

// The tests lean on these lengths: the short fire clip lets ten shots fit into a few seconds. Only
// idle and fall loop, so the other clips come to an end.
constexpr const char* CLIPS = R"({"clips": {
  "idle": {"length": 1, "loop": true, "curves": []},
  "die": {"length": 0.5, "loop": false, "curves": []},
  "fire": {"length": 0.25, "loop": false, "curves": []},
  "blast": {"length": 0.5, "loop": false, "curves": []},
  "fall": {"length": 1, "loop": true, "curves": []}}})";

// Builds the template text for either kind of soldier. Clips are given by position in the
// animations list: 4 is die, 5 fire, 6 blast, and 7 is fall for a paratrooper or idle otherwise.
// References such as old/muzzle are paths, so the root keeps the name "old" in both variants. The
// bar carries a Heard, which records the health messages sent to it.
std::string older_soldier(bool paratrooper) {
  return std::string(R"({"name": "old", "tag": "enemy_soldier", "components": [
    {"type": "ClipPlayer"}, {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
    {"type": "enemy_controller", "is_paratrooper": )") +
         (paratrooper ? "true" : "false") + R"(,
     "animations": ["", "", "", "", "die", "fire", "blast", ")" + (paratrooper ? "fall" : "idle") + R"("],
     "bullet_prefab": "enemy_bullet", "bullet_fire_pos": "old/muzzle", "blood_prefab": "blood",
     "air_strike_explosion": "blast", "health_dis_contrl": "old/bar", "parachute_obj": "old/chute",
     "arrow_ptr": "old/arrow"}],
    "children": [{"name": "muzzle", "position": [0, 1.4, 0.5]}, {"name": "bar", "components": [{"type": "Heard"}]},
                 {"name": "chute"}, {"name": "arrow", "active": false}]})";
}

class OlderSoldier : public ::testing::Test {
protected:
  void SetUp() override {
    register_soldier_types();
    reset_soldier_session(1);
  }
  // Kill counts and flags such as is_golden_bullet outlive the World, so they are put back for
  // whichever test runs next.
  void TearDown() override { session::reset_process_state(); }

  // Creates the player and camera only on the first call for a field, so further soldiers share
  // them. The camera is a child of the player with no position of its own, so the eye is at the
  // player's (0, 20, 0).
  enemy_controller& make(SoldierField& field, engine::Vec3 at = {0, 0, 40}, bool paratrooper = false) {
    engine::World& world = field.world();
    if (!world.find("Player")) {
      engine::GameObject& player = world.create_object("Player");
      player.set_tag("Player");
      player.transform().set_position({0, 20, 0});
      engine::GameObject& camera = world.create_object("camera", &player);
      camera.set_tag("MainCamera");
      camera.add_component<engine::Camera>();
      world.load_template_text("enemy_bullet", R"({"name": "enemy_bullet", "components": [{"type": "enemy_bullet_mover"}]})");
    }
    world.load_template_text(paratrooper ? "para" : "old", older_soldier(paratrooper));
    engine::GameObject* o = world.instantiate(world.load_template(paratrooper ? "para" : "old"), at, engine::Quat::identity());
    // The template's ClipPlayer brings no clips, so they are loaded here, before the caller runs a
    // frame that may play one.
    o->get_component<engine::ClipPlayer>()->load_clips_text(CLIPS);
    return *o->get_component<enemy_controller>();
  }
};

TEST_F(OlderSoldier, DamageByMessageKillsOnceWithTheDeathClipAndTheBodyGoesFourSecondsLater) {
  SoldierField field;
  enemy_controller& s = make(field);
  field.run(1);
  engine::ObjectRef ref = &s.game_object();
  // The fraction costs no health: 60.9 takes 60 from 100 and leaves 40.
  s.game_object().send_message("damage_is", 60.9f);
  EXPECT_EQ(s.health_value, 40);
  EXPECT_EQ(Heard::count("bar:change_health 40"), 1);
  EXPECT_FALSE(s.is_dead);
  s.game_object().send_message("damage_is", 40);
  EXPECT_TRUE(s.is_dead);
  EXPECT_TRUE(s.is_soldier_dead);
  EXPECT_EQ(s.current_animation, "die");
  EXPECT_TRUE(s.game_object().compare_tag("dead_soldier"));
  EXPECT_EQ(session::GameManager::soldier_killed, 1);
  EXPECT_EQ(Heard::count("ingamegui:update_soldier_killed"), 1);
  // None of these three may act on a dead soldier: the kill count stays at 1, no explosion
  // appears, and the two copies of blood are those of the two hits above.
  s.game_object().send_message("damage", 0);
  s.game_object().send_message("die_with_air_strike");
  s.game_object().send_message("explode", engine::Vec3{0, 0, 40});
  EXPECT_EQ(session::GameManager::soldier_killed, 1);
  EXPECT_EQ(field.copies("blast"), 0);
  EXPECT_EQ(field.copies("blood"), 2);
  // 3.8 and then 4.1 seconds after the death bracket the four-second stay of the body.
  field.run_for(3.8f);
  EXPECT_TRUE(ref);
  field.run_for(0.3f);
  EXPECT_FALSE(ref);
}

TEST_F(OlderSoldier, TheFixedDamageSaysTheHealthLeftAndTheAirStrikeShowsItsExplosion) {
  SoldierField field;
  engine::LogCapture log;
  enemy_controller& s = make(field);
  field.run(1);
  // Raised from 100 so that the soldier outlives the hit: without an amount, the message takes 200
  // and leaves 100.
  s.health_value = 300;
  s.game_object().send_message("damage");
  EXPECT_EQ(s.health_value, 100);
  EXPECT_TRUE(log.contains("damage is called 100"));
  // Kills outright, though 100 health is left.
  s.game_object().send_message("die_with_air_strike");
  EXPECT_TRUE(s.is_soldier_dead);
  EXPECT_EQ(field.copies("blast"), 1);
  EXPECT_EQ(session::GameManager::soldier_killed, 1);
}

TEST_F(OlderSoldier, ABlastWithinFifteenUnitsThrowsAndHurtsTheSoldierAndFartherNothing) {
  const struct {
    float distance;
    bool hurt;
  } cases[] = {{14.9f, true}, {15, true}, {15.1f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    SoldierField field;
    enemy_controller& s = make(field);
    field.run(1);
    // The soldier stands at x 0, z 40, so the blast's x is its exact distance. The limit is
    // inclusive: 15 still hurts, 15.1 does not.
    s.game_object().send_message("explode", engine::Vec3{c.distance, 0, 40});
    auto* body = s.game_object().get_component<engine::Rigidbody>();
    EXPECT_EQ(s.health_value, c.hurt ? 0 : 100);
    // Gravity moves only a body that is not kinematic, so being thrown needs both settings changed
    // together.
    EXPECT_EQ(!body->is_kinematic && body->use_gravity, c.hurt);
    EXPECT_EQ(s.is_soldier_dead, c.hurt);
    if (c.hurt) {
      EXPECT_EQ(s.current_animation, "blast");
      EXPECT_FLOAT_EQ(s.anim->speed("blast"), 0.8f);
    }
  }
}

TEST_F(OlderSoldier, AHeavyProjectileBlastsTheOtherSoldiersAndOneThatKillsIsToldToAct) {
  const struct {
    int damage;
    // The threshold is strict: a damage of 80 sets off no blast, 81 does.
    int blasts;
  } cases[] = {{81, 1}, {80, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    // The Heard counts add up over the whole process, so the second case would otherwise see the
    // first one's blast.
    reset_soldier_session(1);
    SoldierField field;
    enemy_controller& s = make(field);
    engine::GameObject& other = field.world().create_object("other");
    other.set_tag("enemy_soldier");
    // This soldier is only a tag and a recorder: it shows that the message reached others with the
    // tag, not what they do with it.
    other.add_component<Heard>();
    field.run(1);
    engine::GameObject& projectile = field.world().create_object("projectile");
    projectile.set_tag("Bullet");
    // Inside player::Damage the plain name means the class itself, so the inherited field needs
    // its base's name in front.
    projectile.add_component<player::Damage>()->DamageBase::Damage = c.damage;
    s.on_trigger_enter(projectile);
    EXPECT_EQ(s.health_value, 100 - c.damage);
    EXPECT_EQ(Heard::count("other:explode"), c.blasts);
    EXPECT_EQ(field.copies("blood"), 1);
    EXPECT_FALSE(s.is_dead);
  }
  reset_soldier_session(1);
  SoldierField field;
  enemy_controller& s = make(field);
  field.run(1);
  // Tagged as a bullet but without a Damage component, so each hit costs a flat 50 and the second
  // one kills.
  engine::GameObject& plain = field.world().create_object("plain");
  plain.set_tag("Bullet");
  engine::GameObject& stone = field.world().create_object("stone");
  s.on_trigger_enter(stone); // not a projectile
  EXPECT_EQ(s.health_value, 100);
  s.on_trigger_enter(plain);
  EXPECT_EQ(s.health_value, 50);
  s.on_trigger_enter(plain);
  EXPECT_TRUE(s.is_soldier_dead);
  EXPECT_EQ(s.current_animation, "die");
  EXPECT_EQ(session::GameManager::soldier_killed, 1);
}

TEST_F(OlderSoldier, OnceAlarmedItFacesThePlayerAndFiresOncePerPlayOfTheShootingClipEveryFifthShotAtThePlayer) {
  SoldierField field;
  enemy_controller& s = make(field);
  field.run(1);
  EXPECT_TRUE(s.is_running);
  s.game_object().send_message("start_shooting");
  EXPECT_FALSE(s.is_running);
  EXPECT_EQ(s.current_animation, "fire");
  std::vector<engine::Vec3> targets;
  for (int frame = 0; frame < 60 * 4 && targets.size() < 10; ++frame) {
    // A shot is a frame in which the count rose; its bullet is picked out by still being exactly
    // at the muzzle.
    const int before = s.bullet_count;
    field.run(1);
    if (s.bullet_count > before)
      for (auto* mover : field.world().find_objects_of_type<enemy_bullet_mover>())
        if (mover->game_object().transform().position() == field.world().find("old/muzzle")->transform().position())
          targets.push_back(mover->target);
  }
  ASSERT_GE(s.bullet_count, 10);
  // Recording began before the first shot, so index i is shot i + 1, and indices 4 and 9 must be
  // aimed at the player.
  ASSERT_GE(targets.size(), 10u);
  // The soldier turned to the player (at the origin's side, in front of it toward -z).
  EXPECT_LT(s.transform().forward().z, -0.99f);
  const engine::Vec3 eye = field.world().find("camera")->transform().position();
  for (size_t i = 0; i < targets.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(targets[i].z, eye.z);
    if ((i + 1) % 5 == 0) {
      EXPECT_EQ(targets[i].x, 0);
      EXPECT_EQ(targets[i].y, 20);
    } else {
      EXPECT_GE(targets[i].x, eye.x - 2);
      EXPECT_LE(targets[i].x, eye.x + 1);
      EXPECT_GE(targets[i].y, eye.y - 1.5f);
      EXPECT_LE(targets[i].y, eye.y + 0.5f);
    }
  }
}

TEST_F(OlderSoldier, NoShotsWhileTheKillCameraRuns) {
  SoldierField field;
  enemy_controller& s = make(field);
  field.run(1);
  s.game_object().send_message("start_shooting");
  common::match_state::is_golden_bullet = true;
  // Many times the length of the fire clip, so shots would have been seen if the flag did not hold
  // them back.
  field.run(120);
  EXPECT_EQ(s.bullet_count, 0);
  common::match_state::is_golden_bullet = false;
  field.run(60);
  EXPECT_GT(s.bullet_count, 0);
}

TEST_F(OlderSoldier, AParatrooperSlidesDownFromFiftyUnitsAboveLandsAndStartsShooting) {
  SoldierField field;
  enemy_controller& s = make(field, {5, 2, 40}, true);
  // Already true before the first frame: the soldier is lifted 50 above its spawn height of 2, and
  // its landing point lies 0.3 below that height.
  EXPECT_NEAR(s.transform().position().y, 52, 1e-4);
  EXPECT_NEAR(s.target_point.y, 1.7f, 1e-4);
  field.run(1);
  s.game_object().send_message("start_shooting"); // a paratrooper ignores the alarm
  EXPECT_TRUE(s.is_running);
  EXPECT_EQ(s.current_animation, "fall");
  engine::GameObject* chute = field.world().find("old/chute");
  ASSERT_NE(chute, nullptr);
  EXPECT_TRUE(chute->active_self());
  // Catches the soldier between the two heights, which shows a slide rather than a jump to the
  // ground.
  field.run_for(1);
  EXPECT_LT(s.transform().position().y, 52);
  EXPECT_GT(s.transform().position().y, 2);
  field.run_for(8);
  EXPECT_NEAR(s.transform().position().y, 1.7f, 0.01);
  EXPECT_FALSE(chute->active_self());
  EXPECT_FALSE(s.is_running);
  EXPECT_EQ(s.current_animation, "fire");
  EXPECT_GT(s.bullet_count, 0);
  // On levels up to 9 the arrow shows.
  EXPECT_TRUE(field.world().find("old/arrow")->active_self());
}

TEST_F(OlderSoldier, ADeadParatrooperFallsUnderGravityAndLosesItsParachute) {
  SoldierField field;
  enemy_controller& s = make(field, {0, 0, 40}, true);
  engine::GameObject* chute = field.world().find("old/chute");
  // A few frames only, so the soldier is still high up when it is killed.
  field.run(10);
  s.game_object().send_message("damage_is", 100);
  field.run(1);
  auto* body = s.game_object().get_component<engine::Rigidbody>();
  EXPECT_TRUE(body->use_gravity);
  EXPECT_FALSE(body->is_kinematic);
  EXPECT_FALSE(chute->active_self());
}

TEST_F(OlderSoldier, TheCloseUpSlowsTimeHoldsTheLookAndTellsTheEnemyOnceTheFadeIsThrough) {
  SoldierField field;
  engine::World& world = field.world();
  engine::GameObject& player = world.create_object("Player");
  player.set_tag("Player");
  engine::GameObject& fade = world.create_object("fade");
  fade.add_component<engine::Image>();
  fade.add_component<image_fade_in>()->seconds = 0.5f;
  // Starts inactive, so the check further down proves that the effect itself switched it on.
  fade.set_active(false);
  engine::GameObject& effect = world.create_object("effect");
  auto* controller = effect.add_component<enemy_effect_controller>();
  // The controller watches this object's half-second fade: 0.3 seconds in it is still under way,
  // and after 0.7 it is through.
  controller->fade_in_object = &fade;
  engine::GameObject& enemy = world.create_object("enemy");
  enemy.transform().set_position({10, 0, 0});
  engine::GameObject& model = world.create_object("model", &enemy);
  model.add_component<engine::ClipPlayer>();
  enemy.add_component<Heard>();
  field.run(1);
  // The effect is given the model, yet the message is expected at its parent, where the Heard
  // sits.
  controller->start_the_effect(&model);
  EXPECT_TRUE(fade.active_self());
  EXPECT_FLOAT_EQ(world.time().time_scale, 0.2f);
  // The enemy is at +x from the player, so facing it means looking along x.
  EXPECT_GT(player.transform().forward().x, 0.99f);
  field.run_for(0.3f);
  EXPECT_LT(fade.get_component<image_fade_in>()->incrementStep, 1);
  EXPECT_EQ(Heard::count("enemy:start_killing_player"), 0);
  field.run_for(0.4f);
  EXPECT_FLOAT_EQ(fade.get_component<image_fade_in>()->incrementStep, 1);
  EXPECT_EQ(Heard::count("enemy:start_killing_player"), 1);
  EXPECT_FLOAT_EQ(world.time().time_scale, 0.2f); // the close-up leaves the slow motion to whoever follows
}

} // namespace
} // namespace enemies::testing
