// The soldier attack family on the soldier's own animator controller: the run to the firing
// position, bursts of shots, every fifth shot at the player, the cover cycle, the flinch, and the
// freezes of the kill camera and the game's end.

#include <gtest/gtest.h>

#include "enemies/enemy_attacking.h"
#include "enemies/enemy_projectiles.h"
#include "enemy_fixture.h"

namespace enemies::testing {
namespace {

using engine::Vec3;

// Drives a one-soldier scene frame by frame and checks what the attack components do to its
// position, its animator flags and its bullets. A test calls load(), which leaves the attack
// disabled, makes any late change, then calls start() and often run_to_the_spot() before it
// records. step() finds shots by comparing the bullets present before and after one frame, and
// run() strings those frames together, so bursts and plays are judged by frame. The match flags
// are static and outlive a world, so they have to be reset between cases.
struct Shot {
  Vec3 target;
  uint64_t frame;
};

class SoldierAttack : public ::testing::Test {
protected:
  void SetUp() override {
    register_enemy_types();
    reset_enemy_session();
  }
  /// A soldier at (0, 0, 40) with `attack` (disabled), a firing group per spawn id in "dest_pos"
  /// (group 0: a spot at (0, 0, 30)), and the player above.
  void load(const char* attack = "enemy_attacking_1", int spawn_id = 0) {
    w().load_template_text("bullet", BULLET_TEMPLATE);
    // The attack's type and spawn id are spliced into the scene text. Ids 0 and 1 have a firing
    // group, at x 0 and x 6; -1 and 2 have none.
    ASSERT_TRUE(w().load_scene_text("assult_scene", R"({"objects": [)" + player_objects() + R"(,
      {"name": "firing", "tag": "dest_pos", "components": [{"type": "array_class_of_trans",
        "class_of_trans_array": ["firing/g0", "firing/g1"]}],
       "children": [
         {"name": "g0", "components": [{"type": "class_of_trans", "trasn": ["firing/g0/spot"]}],
          "children": [{"name": "spot", "position": [0, 0, 30]}]},
         {"name": "g1", "components": [{"type": "class_of_trans", "trasn": ["firing/g1/spot"]}],
          "children": [{"name": "spot", "position": [6, 0, 30]}]}]},
      {"name": "soldier", "tag": "enemy_soldier", "position": [0, 0, 40], "components": [
        {"type": "Animator", "controller": "enemy_soldier"},
        {"type": ")" + std::string(attack) + R"(", "enabled": false, "bullet_prefab": "bullet",
         "bullet_fire_pos": "soldier/hand", "muzzle": "soldier/flash", "my_spawn_id_is": )" + std::to_string(spawn_id) + R"(}],
       "children": [{"name": "hand", "position": [0.2, 1.4, 0.3]}, {"name": "flash", "active": false}]}]})"));
    w().step(FRAME);
  }
  soldier_attack& attack() {
    // Matches on the base class, so the same tests can drive every attack type that load() is
    // given.
    for (const auto& c : w().find("soldier")->components())
      if (auto* a = dynamic_cast<soldier_attack*>(c.get())) return *a;
    // Throws because gtest's ASSERT macros need a function returning void, and this one returns a
    // reference.
    throw std::runtime_error("no attack component");
  }
  engine::Animator& animator() { return *w().find("soldier")->get_component<engine::Animator>(); }
  Vec3 soldier_at() { return w().find("soldier")->transform().position(); }
  Vec3 camera() { return w().find("Player/Main Camera")->transform().position(); }
  Vec3 player() { return w().find("Player")->transform().position(); }
  void start() { attack().set_enabled(true); }

  /// One frame; the bullets copied in it, with their targets as the shooter set them.
  std::vector<Shot> step() {
    std::vector<engine::ObjectId> old;
    // Ids are noted rather than pointers, since a new bullet could be given the address of a
    // destroyed one.
    for (auto* b : w().find_objects_of_type<enemy_bullet_mover>()) old.push_back(b->game_object().id());
    w().step(FRAME);
    std::vector<Shot> out;
    for (auto* b : w().find_objects_of_type<enemy_bullet_mover>())
      if (std::find(old.begin(), old.end(), b->game_object().id()) == old.end())
        out.push_back({b->target, w().time().frame_count});
    return out;
  }
  /// Runs `frames` frames, keeping every shot and the animator's state each frame.
  std::vector<Shot> run(int frames, std::vector<std::string>* states = nullptr) {
    std::vector<Shot> shots;
    for (int i = 0; i < frames; ++i) {
      for (const Shot& s : step()) shots.push_back(s);
      // Read after the step, so entry i is the state in which frame i ended.
      if (states) states->push_back(animator().state_name());
    }
    return shots;
  }
  /// Steps until the soldier stands at its spot and its first attack has begun.
  void run_to_the_spot() {
    // Gives up after 600 frames, ten seconds. It steps the world directly, so a shot fired here
    // would be missing from what a test records afterwards.
    for (int i = 0; i < 600 && !attack().waiting_end_state; ++i) w().step(FRAME);
    ASSERT_TRUE(attack().waiting_end_state);
  }

  /// A new world for each case of a table (the physics goes first, as it belongs to its world).
  void fresh() {
    reset_enemy_session();
    physics_.reset();
    world_ = std::make_unique<engine::World>(3);
    physics_ = std::make_unique<engine::PhysicsWorld>(*world_);
  }
  engine::World& w() { return *world_; }

  std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>(3);
  // Must stay declared below world_: members are built in order and destroyed in reverse, so the
  // physics is made from a living world and goes before it.
  std::unique_ptr<engine::PhysicsWorld> physics_ = std::make_unique<engine::PhysicsWorld>(*world_);
};

TEST_F(SoldierAttack, TheSoldierRunsToItsFiringPositionAtItsSpeedAndThenAttacks) {
  load();
  start();
  w().step(FRAME);
  EXPECT_TRUE(attack().is_running);
  EXPECT_TRUE(animator().get_bool("running"));
  for (int i = 0; i < 60; ++i) w().step(FRAME);
  // One frame and then 60 more at 5 units a second cover about 5.1 units, which puts the soldier
  // near z 34.9.
  EXPECT_NEAR(soldier_at().z, 40 - 5 * 61 * FRAME, 0.1f);
  EXPECT_TRUE(run(60).empty()); // no shot on the way
  run_to_the_spot();
  EXPECT_FALSE(attack().is_running);
  EXPECT_NEAR(soldier_at().z, 30, 0.2f);
  EXPECT_GE(attack().max_shooting_allowed, 5);
  EXPECT_LE(attack().max_shooting_allowed, 7);
  for (const char* b : {"hide", "attack", "shoot"}) EXPECT_TRUE(animator().get_bool(b)) << b;
  EXPECT_GT(w().find("soldier")->transform().forward().z, -1.01f); // it faces the player
}

TEST_F(SoldierAttack, EachPlayOfTheShootingStateCarriesABurstOnConsecutiveFrames) {
  load();
  start();
  run_to_the_spot();
  std::vector<std::string> states;
  const std::vector<Shot> shots = run(90, &states);
  // The smallest burst count is 5, and a burst has one shot more than its count, so 6 shots are
  // the least that can hold a whole burst.
  ASSERT_GE(shots.size(), 6u);
  // The first burst: m + 2 frames in the state, a shot on every one but the first.
  const int m = attack().max_shooting_allowed;
  // Starts at 1 for the first shot and grows while the next shot comes exactly one frame later.
  // With m = 5 it stops at 6.
  int burst = 1;
  while (burst < static_cast<int>(shots.size()) && shots[burst].frame == shots[burst - 1].frame + 1) ++burst;
  EXPECT_EQ(burst, m + 1);
  // The burst ends while the state still plays; the next comes with the state's next play.
  ASSERT_LT(burst, static_cast<int>(shots.size())) << "no second burst within the frames run";
  EXPECT_GT(shots[static_cast<size_t>(burst)].frame, shots[static_cast<size_t>(burst - 1)].frame + 10);
  // Both sides agree only if no shot was fired before the recording began.
  EXPECT_EQ(Struck::count("voice", "play_fire_sound"), static_cast<int>(shots.size()));
  EXPECT_FLOAT_EQ(animator().speed, soldier_attack::FIRING_PLAYBACK);
}

TEST_F(SoldierAttack, EveryFifthShotGoesToThePlayerAndTheOthersAroundTheCameraWithinTheSpread) {
  load();
  start();
  run_to_the_spot();
  const std::vector<Shot> shots = run(600);
  ASSERT_GE(shots.size(), 20u);
  int exact = 0;
  for (size_t i = 0; i < shots.size(); ++i) {
    const Vec3 t = shots[i].target;
    // Index 4 is the fifth shot. This relies on the recording starting with the soldier's very
    // first shot.
    if ((i + 1) % 5 == 0) {
      EXPECT_EQ(t, player()) << "shot " << i + 1;
      ++exact;
      continue;
    }
    // The camera is read now, not when the shot was fired, so the check relies on it standing
    // still during the run.
    const Vec3 d = t - camera();
    EXPECT_FLOAT_EQ(d.z, 0) << "shot " << i + 1;
    // A number equals its floor only when it is whole, so with the bounds below each offset is an
    // integer from -7 to 6.
    EXPECT_EQ(d.x, std::floor(d.x));
    EXPECT_EQ(d.y, std::floor(d.y));
    EXPECT_GE(d.x, -7);
    EXPECT_LT(d.x, 7);
    EXPECT_GE(d.y, -7);
    EXPECT_LT(d.y, 7);
  }
  EXPECT_EQ(exact, static_cast<int>(shots.size()) / 5);
}

TEST_F(SoldierAttack, AnAttackIsOneMorePlayOfTheShootingStateThanItsBurstCountThenACrouch) {
  load();
  start();
  run_to_the_spot();
  // Read before the run, so it is the first attack's count whatever later attacks set.
  const int m = attack().max_shooting_allowed;
  std::vector<std::string> states;
  run(60 * 20, &states);
  // Count the plays of the shooting state before the first crouch, and after it a new attack.
  int plays = 0;
  size_t i = 0;
  // A play is counted where the state begins, not on each frame: shooting, shooting, another
  // state, shooting makes two plays.
  for (; i < states.size() && states[i] != "crouch_state"; ++i)
    if (states[i] == "shooting_state" && (i == 0 || states[i - 1] != "shooting_state")) ++plays;
  ASSERT_LT(i, states.size()) << "no crouch within 20 s";
  EXPECT_EQ(plays, m + 1);
  bool shoots_again = false;
  // Goes on from the crouch's index, so only shooting after the cover counts.
  for (; i < states.size(); ++i) shoots_again |= states[i] == "shooting_state";
  EXPECT_TRUE(shoots_again);
}

TEST_F(SoldierAttack, NoShotIsFiredInCover) {
  load();
  start();
  run_to_the_spot();
  for (int i = 0; i < 60 * 20; ++i) {
    const std::vector<Shot> shots = step();
    if (animator().state_name() == "crouch_state") {
      EXPECT_TRUE(shots.empty());
      EXPECT_FALSE(animator().get_bool("attack"));
    }
  }
}

TEST_F(SoldierAttack, AHitWhileShootingOnlyFlinchesForAMoment) {
  load();
  start();
  run_to_the_spot();
  attack().play_hit_2();
  EXPECT_TRUE(animator().get_bool("being_hit"));
  // The flinch must outlast these 6 frames, 0.1 s, and be over after 12 more, 0.3 s in all.
  run(6);
  EXPECT_TRUE(animator().get_bool("being_hit"));
  run(12);
  EXPECT_FALSE(animator().get_bool("being_hit"));
  EXPECT_TRUE(attack().waiting_end_state);
}

TEST_F(SoldierAttack, AHitWhileRunningStopsTheRunUntilTheHitStateEnds) {
  load();
  start();
  run(30);
  ASSERT_TRUE(attack().is_running);
  attack().play_hit_2();
  EXPECT_FALSE(attack().is_running);
  const float z = soldier_at().z;
  run(10);
  EXPECT_FLOAT_EQ(soldier_at().z, z);
  EXPECT_EQ(animator().state_name(), "hit_state");
  run(60);
  // Either is right: the soldier may still be running or may already have arrived and begun its
  // attack.
  EXPECT_TRUE(attack().is_running || attack().waiting_end_state);
  EXPECT_LT(soldier_at().z, z);
  EXPECT_FALSE(animator().get_bool("being_hit"));
  run_to_the_spot();
  EXPECT_NEAR(soldier_at().z, 30, 0.2f);
}

TEST_F(SoldierAttack, TheKillCameraAndTheGamesEndFreezeTheSoldier) {
  struct Case {
    const char* attack;
    bool golden;
    bool frozen;
  };
  for (Case c : {Case{"enemy_attacking_1", true, true}, Case{"enemy_attacking_1", false, true},
                 Case{"enemy_attacking_tower", false, true}, Case{"enemy_attacking_active_sol", true, true},
                 Case{"enemy_attacking_active_sol", false, true}}) {
    fresh();
    load(c.attack);
    // load() tags the firing groups "dest_pos", but this attack type looks for another tag, so it
    // is changed before start().
    if (std::string(c.attack) == "enemy_attacking_active_sol") w().find("firing")->set_tag("dest_pos_active");
    start();
    // Forty frames cover about 3.3 of the 10 units, so the running soldiers are caught midway.
    run(40);
    if (c.golden) common::match_state::is_golden_bullet = true;
    else common::match_state::is_game_end = true;
    const Vec3 at = soldier_at();
    const std::vector<Shot> shots = run(300);
    EXPECT_EQ(shots.empty(), c.frozen) << c.attack << (c.golden ? " golden" : " game end");
    if (c.frozen) {
      EXPECT_EQ(soldier_at(), at) << c.attack;
    }
    // Clears both flags, whichever the case set.
    common::match_state::is_golden_bullet = false;
    common::match_state::is_game_end = false;
  }
}

TEST_F(SoldierAttack, ATowerSoldierAttacksWhereItStands) {
  load("enemy_attacking_tower", -1);
  start();
  const std::vector<Shot> shots = run(60);
  EXPECT_FALSE(shots.empty());
  EXPECT_EQ(soldier_at(), (Vec3{0, 0, 40}));
}

TEST_F(SoldierAttack, ASoldierWithoutAFiringPositionStaysWhereItIs) {
  // -1 names no group, and 2 is one past the last.
  for (int id : {-1, 2}) {
    fresh();
    load("enemy_attacking_1", id);
    start();
    EXPECT_TRUE(run(120).empty()) << id;
    EXPECT_EQ(soldier_at(), (Vec3{0, 0, 40})) << id;
  }
}

TEST_F(SoldierAttack, TheSpawnIdPicksTheFiringGroup) {
  load("enemy_attacking_1", -1);
  w().find("soldier")->send_message("my_spawn_id", 1);
  start();
  // Left at -1 the soldier would never run, so arriving at x 6 shows that the message set the id.
  run_to_the_spot();
  EXPECT_NEAR(soldier_at().x, 6, 0.2f);
}

TEST_F(SoldierAttack, ASoldierActiveFromTheStartFiresOneShotAPlayAimedCloser) {
  load("enemy_attacking_active_sol");
  // its firing group comes from "dest_pos_active"
  w().find("firing")->set_tag("dest_pos_active");
  start();
  run_to_the_spot();
  std::vector<std::string> states;
  const std::vector<Shot> shots = run(60 * 10, &states);
  int plays = 0;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i] == "shooting_state" && (i == 0 || states[i - 1] != "shooting_state")) ++plays;
  ASSERT_GE(shots.size(), 5u);
  // One is allowed either way because the recording can begin or end in the middle of a play.
  EXPECT_NEAR(static_cast<int>(shots.size()), plays, 1);
  for (size_t i = 0; i < shots.size(); ++i) {
    if ((i + 1) % 5 == 0) {
      EXPECT_EQ(shots[i].target, player());
      continue;
    }
    const Vec3 d = shots[i].target - camera();
    // The spread here is 4 wide and 2 high, against 14 by 14 for enemy_attacking_1.
    EXPECT_GE(d.x, -2);
    EXPECT_LT(d.x, 2);
    EXPECT_GE(d.y, -1.5f);
    EXPECT_LE(d.y, 0.5f);
  }
}

} // namespace
} // namespace enemies::testing
