// Enemy projectiles and vehicle weapons: which shots hurt the player, by how much, and how often a
// gun mount fires.

#include <gtest/gtest.h>

#include "enemies/enemy_projectiles.h"
#include "enemies/enemy_weapon_controller.h"
#include "enemy_fixture.h"
#include "engine/camera/camera.h"
#include "engine/render/render.h"
#include "player/player_damage_controller.h"
#include "session/game_starter.h"
#include "ui/InGameGUI.h"

namespace enemies::testing {
namespace {

using engine::Vec3;

// Fires enemy projectiles and gun mounts in a small stepped world and checks what reaches the
// player. `load` registers the templates, builds the scene round the player's objects and steps
// once; `fire` copies a template and gives it a target, and `run` lets time pass until it should
// have arrived. Results are read from the messages Struck has recorded by object name, and that
// record is cleared between shots wherever a test fires several. VehicleWeapon adds a gun mount to
// the same scene, while the last two tests start the real match scene instead.
class EnemyWeapons : public ::testing::Test {
protected:
  void SetUp() override {
    register_enemy_types();
    reset_enemy_session();
  }
  // `extra` holds JSON objects with no comma at either end. The separator is added only when there
  // is something to separate, so the array stays valid without extras.
  void load(const std::string& extra = {}) {
    world.load_template_text("bullet", BULLET_TEMPLATE);
    world.load_template_text("rocket", ROCKET_TEMPLATE);
    ASSERT_TRUE(world.load_scene_text("assult_scene", R"({"objects": [)" + player_objects() +
                                                           (extra.empty() ? "" : ", " + extra) + "]}"));
    world.step(FRAME);
  }
  /// A projectile from `from` to `to`, as a shooter fires it.
  engine::GameObject* fire(const char* kind, Vec3 from, Vec3 to) {
    engine::GameObject* shot = world.instantiate(world.load_template(kind), from, engine::Quat::identity());
    shot->get_component<enemy_bullet_mover>()->target = to;
    return shot;
  }
  void run(float seconds, float frame = FRAME) {
    // The margin keeps rounding in the summed `t` from adding a step: with frames of 0.25 s,
    // run(0.5) steps at 0 and 0.25, and a sum of 0.49995 would still end the loop.
    for (float t = 0; t < seconds - 1e-4f; t += frame) world.step(frame);
  }
  Vec3 camera() const { return world.find("Player/Main Camera")->transform().position(); }
  int hits() const { return Struck::count("Player", "make_damage"); }

  engine::World world{1};
  engine::PhysicsWorld physics{world};
};

// The table pins both sides of each step: 3 up to level 7, 4 at 8 and 9, 5 at 10 and 11, 6 from
// 12. On a boat, level 1 gives 2 and the top is 5. One shot at level 12 then shows that contact
// uses the value.
TEST_F(EnemyWeapons, ABulletsDamageRisesWithTheLevelFromThreeToSix) {
  struct Case {
    int level;
    float damage;
    float on_boat;
  };
  for (Case c : {Case{1, 3, 2}, Case{7, 3, 3}, Case{8, 4, 4}, Case{9, 4, 4}, Case{10, 5, 5}, Case{11, 5, 5},
                 Case{12, 6, 5}, Case{60, 6, 5}}) {
    EXPECT_FLOAT_EQ(enemy_bullet_damage_for(c.level, false), c.damage) << "level " << c.level;
    EXPECT_FLOAT_EQ(enemy_bullet_damage_for(c.level, true), c.on_boat) << "level " << c.level;
  }
  session::GameManager::level_no = 12;
  load();
  fire("bullet", {0, 0, 50}, world.find("Player")->transform().position());
  run(1);
  EXPECT_EQ(Struck::values("Player", "make_damage"), std::vector<float>{6});
}

// The shot comes in from x = 8, so its path slants across the player. One unit below the camera
// still hurts while one unit to the left does not: a hit depends on the path crossing the
// collider, not on the distance from the eye.
TEST_F(EnemyWeapons, AScatteredShotHurtsOnlyWhenItsPathPassesThroughThePlayer) {
  load();
  struct Case {
    Vec3 offset; // from the camera, at its depth
    bool hurts;
  };
  for (Case c : {Case{{0, 0, 0}, true}, Case{{0, -1, 0}, true}, Case{{-1, 0, 0}, false}, Case{{2, 0, 0}, false},
                 Case{{0, 3, 0}, false}, Case{{-5, -5, 0}, false}, Case{{4, 4, 0}, false}}) {
    Struck::clear();
    fire("bullet", {8, 0, 60}, camera() + c.offset);
    run(1);
    EXPECT_EQ(hits(), c.hurts ? 1 : 0) << "offset " << c.offset.x << ", " << c.offset.y;
  }
}

// At 150 units a second a frame of 1/30 s moves the bullet 5 units, one of 1/200 s only 0.75. Long
// steps must not jump over the collider, and short ones, which may touch it in several frames,
// must not hurt twice.
TEST_F(EnemyWeapons, ABulletThroughThePlayerHurtsOnceAtAnyFrameRateAndFliesOnToItsTarget) {
  load();
  for (float frame : {1.0f / 30, 1.0f / 60, 1.0f / 200}) {
    Struck::clear();
    // aimed past the player: the path crosses the collider on the way
    const Vec3 beyond = camera() + Vec3{0, 0.6f, -20};
    engine::GameObject* shot = fire("bullet", {0, 25, 60}, beyond);
    const engine::ObjectRef ref = shot;
    run(0.66f, frame); // 99 units flown: through the player, not yet at the target
    EXPECT_EQ(hits(), 1) << "frame " << frame;
    ASSERT_TRUE(ref) << "frame " << frame;
    EXPECT_LT(ref->transform().position().z, -30);
    // These 0.15 s add about 22 units to the 99, enough to reach the target, where the bullet ends
    // without a second hit.
    run(0.15f, frame);
    EXPECT_FALSE(ref) << "frame " << frame;
    EXPECT_EQ(hits(), 1);
  }
}

// The flag is set on the bullet itself before its first step. Contact then deals a flat 3,
// although `enemy_bullet_damage_for` gives 5 on a boat at levels 12 and 60.
TEST_F(EnemyWeapons, OnABoatLevelEveryBulletThatTouchesThePlayerDealsThree) {
  session::GameManager::level_no = 14;
  load();
  engine::GameObject* shot = fire("bullet", {0, 0, 50}, world.find("Player")->transform().position());
  shot->get_component<enemy_bullet_mover>()->on_boat = true;
  run(1);
  EXPECT_EQ(Struck::values("Player", "make_damage"), std::vector<float>{3});
}

// The target passed to `fire` is replaced within one step by a point from the player's
// `pos_to_shoot_heli`. With a single point listed the outcome is certain: the skid at (2, -1, 0).
TEST_F(EnemyWeapons, ABoatBulletAimsAtAPointOnThePlayersCarrier) {
  world.load_template_text("bullet", BULLET_TEMPLATE);
  ASSERT_TRUE(world.load_scene_text("assult_scene", R"({"objects": [
    {"name": "Player", "tag": "Player", "components": [{"type": "player_damage_controller", "pos_to_shoot_heli": ["Player/skid"]}],
     "children": [{"name": "skid", "position": [2, -1, 0]}]}]})"));
  world.step(FRAME);
  engine::GameObject* shot = fire("bullet", {0, 0, 50}, {0, 0, 0});
  shot->get_component<enemy_bullet_mover>()->on_boat = true;
  world.step(FRAME);
  const Vec3 target = shot->get_component<enemy_bullet_mover>()->target;
  EXPECT_NEAR(target.x, 2, 1e-4f);
  EXPECT_NEAR(target.y, -1, 1e-4f);
}

// The target lies 20 units behind the player, so the rocket meets the player on its way and the
// blast comes from contact, not from landing.
TEST_F(EnemyWeapons, ARocketThatTouchesThePlayerHurtsExplodesAndShakesTheCamera) {
  load();
  engine::GameObject* rocket = fire("rocket", {0, 25, 40}, world.find("Player")->transform().position() + Vec3{0, 0, -20});
  const engine::ObjectRef ref = rocket;
  run(0.5f);
  EXPECT_EQ(Struck::values("Player", "make_damage"), std::vector<float>{4});
  EXPECT_EQ(Struck::count("rocket", "show_explosion"), 1);
  EXPECT_EQ(Struck::count("rocket", "Active"), 1);
  EXPECT_FALSE(ref); // its blast part ended it
  EXPECT_TRUE(engine::Camera::main(world)->is_shaking());
}

TEST_F(EnemyWeapons, ARocketThatMissesExplodesWhereItLandsAndSometimesHurts) {
  load();
  int hurt = 0;
  const int rockets = 200;
  for (int i = 0; i < rockets; ++i) {
    Struck::clear();
    fire("rocket", {20, 0, 40}, {20, 0, 0});
    run(0.3f);
    EXPECT_EQ(Struck::count("rocket", "show_explosion"), 1);
    hurt += hits();
    for (float v : Struck::values("Player", "make_damage")) EXPECT_FLOAT_EQ(v, 4);
  }
  // one in four, give or take chance
  EXPECT_GT(hurt, rockets / 8);
  // Of 200 rockets about 50 should hurt, with a standard deviation near 6. The bounds of 25 and 75
  // lie some four deviations out, so chance alone hardly ever crosses them.
  EXPECT_LT(hurt, rockets * 3 / 8);
}

TEST_F(EnemyWeapons, AProjectileWithNoTargetStaysAndGoesAfterFiveSeconds) {
  load();
  engine::GameObject* shot = world.instantiate(world.load_template("bullet"), {1, 2, 3}, engine::Quat::identity());
  const engine::ObjectRef ref = shot;
  run(4.9f);
  ASSERT_TRUE(ref);
  EXPECT_NEAR(ref->transform().position().z, 3, 1e-5f);
  run(0.2f);
  EXPECT_FALSE(ref);
}

// The rocket flies from z = 40 towards z = 5 and meets the base at z = 20, so it explodes without
// reaching the player. The bullet, which has no `is_rocket`, crosses the player on its way to z =
// -60. The single value 10 is therefore the bullet's alone.
TEST_F(EnemyWeapons, ASceneRocketHurtsByContactAndExplodesOnABase) {
  load(R"({"name": "base", "tag": "base", "position": [0, 0, 20], "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]},
          {"name": "scene_rocket", "position": [0, 0, 40], "components": [{"type": "enemy_rocket_mover", "is_rocket": true,
            "target": [0, 0, 5]}, {"type": "Struck"}, {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
            {"type": "SphereCollider", "is_trigger": true, "radius": 0.2}]},
          {"name": "scene_bullet", "position": [0, 25, 40], "components": [{"type": "enemy_rocket_mover", "target": [0, 25, -60]},
            {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false}, {"type": "SphereCollider", "is_trigger": true, "radius": 0.1}]})");
  run(0.5f);
  EXPECT_EQ(Struck::count("scene_rocket", "show_explosion"), 1);
  EXPECT_EQ(Struck::count("scene_rocket", "Active"), 1);
  EXPECT_EQ(Struck::values("Player", "make_damage"), std::vector<float>{10});
}

// --- vehicle weapons -------------------------------------------------------------------------------------

class VehicleWeapon : public EnemyWeapons {
protected:
  void load_mount(bool has_rocket, float min_distance = 1000) {
    load(R"({"name": "humvee", "position": [0, 0, 40], "children": [{"name": "mount", "position": [0, 2, 0],
          "components": [{"type": "enemy_weapon_controller", "bullet_prefab": "bullet", "rocket_prefab": "rocket",
          "has_rocket": )" + std::string(has_rocket ? "true" : "false") + R"(, "min_distance": )" + std::to_string(min_distance) +
         R"(, "bullet_pos": ["humvee/mount/muzzle"]}], "children": [{"name": "muzzle", "position": [0, 0, 1]}]}]})");
  }
  enemy_weapon_controller& mount() { return *world.find("humvee/mount")->get_component<enemy_weapon_controller>(); }
  int shots(const char* sound) const { return Struck::count("voice", sound); }
};

// With 60 frames a second, two frames (0.033 s) fall short of the 0.04 s rate and three (0.05 s)
// pass it, so 30 frames give at least 10 shots. The upper bound is 0.5 / 0.04 = 12.5, rounded up.
TEST_F(VehicleWeapon, WithoutRocketsItFiresAtMostOneBulletAFrameAtTheDefaultRate) {
  load_mount(false);
  run(0.1f); // the range check passes on the fifth frame
  ASSERT_TRUE(mount().can_fire);
  for (int i = 0; i < 30; ++i) {
    const int before = shots("play_fire_sound");
    world.step(FRAME);
    EXPECT_LE(shots("play_fire_sound") - before, 1);
  }
  // 0.5 s at 0.04 s a shot, a shot due only once the rate has fully passed
  EXPECT_GE(shots("play_fire_sound"), 10);
  EXPECT_LE(shots("play_fire_sound"), 13);
}

// The mount stands about 40 units away with a range of 10, so only the message can open fire.
// Facing the player means looking down negative z; the bound of -1.01 just leaves room for
// rounding.
TEST_F(VehicleWeapon, ItWaitsUntilThePlayerComesWithinRangeOrItIsToldToFire) {
  load_mount(false, 10);
  run(1);
  EXPECT_FALSE(mount().can_fire);
  EXPECT_EQ(shots("play_fire_sound"), 0);
  EXPECT_GT(mount().transform().forward().z, -1.01f); // it faces the player all the while
  EXPECT_LT(mount().transform().forward().z, -0.8f);
  world.find("humvee/mount")->send_message("start_firing");
  run(0.2f);
  EXPECT_GT(shots("play_fire_sound"), 0);
}

// Shots are told apart by the sound messages sent to "voice", compared with the counts of the
// frame before. Fifty bullets, a rocket and then a hundred bullets would give a longest bullet run
// of 100, still a multiple of the fifty in one mode.
TEST_F(VehicleWeapon, ARocketModeFiresOneRocketAndABulletModeFiftyBulletsBeforeTheModeIsRedrawn) {
  load_mount(true);
  mount().start_firing();
  enemy_weapon_controller& m = mount();
  int rockets_in_a_row = 0, bullets_in_a_row = 0, longest_bullets = 0, longest_rockets = 0;
  bool last_rocket = false;
  int last_rockets = 0, last_bullets = 0;
  for (int i = 0; i < 60 * 60; ++i) {
    world.step(FRAME);
    const int r = shots("play_rocket_sound"), b = shots("play_fire_sound");
    if (r > last_rockets) {
      rockets_in_a_row = last_rocket ? rockets_in_a_row + 1 : 1;
      bullets_in_a_row = 0;
      last_rocket = true;
    }
    if (b > last_bullets) {
      // The first bullet after a rocket starts a new run at 1. Adding one per frame is enough
      // because a mount fires at most one bullet a frame.
      bullets_in_a_row = last_rocket ? 1 : bullets_in_a_row + 1;
      last_rocket = false;
    }
    longest_bullets = std::max(longest_bullets, bullets_in_a_row);
    longest_rockets = std::max(longest_rockets, rockets_in_a_row);
    last_rockets = r;
    last_bullets = b;
  }
  EXPECT_GT(last_rockets, 0);
  EXPECT_GT(last_bullets, 50);
  // A mode holds one rocket or fifty bullets; a coin flip may pick the same mode again, so the
  // runs are multiples of that.
  EXPECT_EQ(longest_bullets % enemy_weapon_controller::BULLETS_PER_MODE, 0);
  EXPECT_GE(longest_rockets, 1);
  EXPECT_FLOAT_EQ(m.fire_rate, m.fire_rocket_on ? 3.0f : 0.04f);
}

// The firing order is given after the pause, so the silence comes from the game mode and not from
// a mount that was never allowed to fire.
TEST_F(VehicleWeapon, WhileTheMatchIsNotBeingPlayedItNeitherTurnsNorFires) {
  load_mount(false);
  world.find("ingamegui")->get_component<ui::InGameGUI>()->Mode = ui::InGameGUI::PAUSED;
  world.find("humvee/mount")->send_message("start_firing");
  const engine::Quat before = mount().transform().rotation();
  run(1);
  EXPECT_EQ(shots("play_fire_sound"), 0);
  EXPECT_EQ(mount().transform().rotation().w, before.w);
}

} // namespace
} // namespace enemies::testing

namespace enemies::testing {
namespace {

/// The match scene of the session's level, started as the start button does.
bool start_the_match(engine::World& world) {
  if (!world.load_scene("assult_scene")) return false;
  for (int i = 0; i < 3; ++i) world.step(FRAME);
  // The scene must hold a `game_starter`, as the first one found is used without a check.
  world.find_objects_of_type<session::game_starter>().front()->start_the_game();
  world.step(FRAME);
  return true;
}

// The real rig has no recorder, so the hit is read from the health component's own total. The 3 is
// the table's damage for levels 1 to 7. For the rocket, the result of `send_message` tells whether
// a component took the message.
TEST(EnemyWeaponsContent, TheRealBulletHurtsThePlayerRigOfTheMatchSceneAndTheFlashShows) {
  register_enemy_types();
  reset_enemy_session(1);
  engine::World world{1};
  engine::PhysicsWorld physics{world};
  ASSERT_TRUE(start_the_match(world));
  engine::GameObject* rig = world.find_with_tag("Player");
  ASSERT_NE(rig, nullptr);
  auto* health = rig->get_component<player::player_damage_controller>();
  ASSERT_NE(health, nullptr);
  ASSERT_NE(health->damage_shower_texture.get(), nullptr);
  const engine::Vec3 at = rig->transform().position();
  engine::GameObject* shot = world.instantiate(world.load_template("enemy_bullet"), at + engine::Vec3{5, -20, 60},
                                               engine::Quat::identity());
  shot->get_component<enemy_bullet_mover>()->target = rig->transform().position();
  for (int i = 0; i < 60; ++i) world.step(FRAME);
  EXPECT_FLOAT_EQ(health->overall_damage, 3);
  EXPECT_TRUE(health->damage_shower_texture->enabled());
  // The rocket's blast part answers for it.
  engine::GameObject* rocket = world.instantiate(world.load_template("enemy_rocket"), at + engine::Vec3{0, 0, 30},
                                                 engine::Quat::identity());
  EXPECT_TRUE(rocket->send_message("show_explosion"));
  EXPECT_TRUE(rocket->send_message("Active"));
}

// The target is the eye itself, so the bullet flies straight into the view. Frames of 1/200 s move
// it 0.75 units each, which gives many samples of its 63 units of flight, both far off and close
// to the eye.
TEST(EnemyWeaponsContent, TheRealBulletsTracerIsDrawnAllTheWayInButNotAsItPassesThroughThePlayersEye) {
  register_enemy_types();
  reset_enemy_session(1);
  engine::World world{1};
  engine::PhysicsWorld physics{world};
  ASSERT_TRUE(start_the_match(world));
  engine::Camera* eye = engine::Camera::main(world);
  ASSERT_NE(eye, nullptr);
  const engine::Vec3 at = eye->transform().position();
  engine::GameObject* shot = world.instantiate(world.load_template("enemy_bullet"), at + engine::Vec3{3, -20, 60},
                                               engine::Quat::identity());
  engine::ObjectRef alive = shot;
  shot->get_component<enemy_bullet_mover>()->target = at;
  auto* tracer = shot->get_component<engine::MeshRenderer>();
  ASSERT_NE(tracer, nullptr);
  int drawn_far = 0, drawn_near = 0, hidden_near = 0;
  for (int i = 0; i < 120 && alive.get(); ++i) {
    const float d = engine::distance(eye->transform().position(), shot->transform().position());
    // Distances from the limit up to one unit beyond it count for neither side. The distance is
    // measured now, but the tracer's state was set in an earlier step, so the two may disagree
    // right at the limit.
    if (d >= enemy_bullet_mover::UNSEEN_NEAR_EYE + 1) drawn_far += tracer->enabled();
    else if (d < enemy_bullet_mover::UNSEEN_NEAR_EYE) (tracer->enabled() ? drawn_near : hidden_near) += 1;
    world.step(1.0f / 200);
  }
  EXPECT_GT(drawn_far, 20);
  EXPECT_EQ(drawn_near, 0);
  EXPECT_GT(hidden_near, 0);
}

} // namespace
} // namespace enemies::testing
