// The gun: rounds from the catalogue, damage of body and head hits, the head-shot count, the first
// hit's alarm, the miss penalty of the bolt-action rifles, the fire rate and the bolt, reloads,
// the launcher's rockets and the zoom's field of view.

#include <gtest/gtest.h>

#include "engine/log.h"
#include "gun_fixture.h"
#include "player/bullet_manager.h"
#include "session/match_counters.h"

namespace player::testing {
namespace {

// Every test begins from a fresh session and then builds its own `GunRig`. Whatever the gun reads
// at set-up (the stored levels, the match level, the extra fields) must be in place before that,
// because the rig's constructor already runs the first three frames.
class GunTest : public ::testing::Test {
protected:
  // Runs once per test, not once per table row, so the tests that loop over cases call the reset
  // again for each row.
  void SetUp() override { reset_gun_session(); }
  // Writes into the settings store that the last reset installed. The next reset replaces that
  // store, so call this after the reset and before the rig is built.
  void store(const std::string& key, int value) { engine::settings().set_int(key, value); }
};

// --- rounds --------------------------------------------------------------------------------------

struct RoundsCase {
  const char* weapon;
  // Spliced into the rifle's JSON behind its last member, so a non-empty value has to start with a
  // comma.
  std::string fields;
  int clip_level;
  // Expected in the clip, its size, the loaded rounds and the display's count alike.
  int rounds;
};

// The stored level is not always the number of rounds: the bolt-action rifle at level 3 gets 3 and
// the rifle with a pack gets 4 at level 4, but an endless semi-automatic at level 2 gets 110 and a
// machine gun 200.
TEST_F(GunTest, TheRoundsOfAWeaponComeFromItsStoredClipSizeLevel) {
  const RoundsCase cases[] = {
      {"bolt-action rifle", "", 3, 3},
      {"semi-automatic rifle", R"(, "SemiAuto": true)", 2, 110},
      {"machine gun", R"(, "SemiAuto": true, "is_machine_gun": true)", 2, 200},
      {"counted as a machine gun", R"(, "SemiAuto": true, "is_machine_gun_else": true)", 1, 100},
      {"semi-automatic with a pack", R"(, "SemiAuto": true, "InfinityAmmo": false)", 4, 4},
  };
  for (const RoundsCase& c : cases) {
    SCOPED_TRACE(c.weapon);
    reset_gun_session();
    store("weapon_1_clipsize", c.clip_level);
    GunRig rig({.gun_fields = c.fields});
    EXPECT_EQ(rig.rifle().Clip, c.rounds);
    EXPECT_EQ(rig.rifle().ClipSize, c.rounds);
    EXPECT_EQ(rig.rifle().AmmoIn, c.rounds);
    EXPECT_EQ(rig.rifle().clip_size_bullets, c.rounds);
  }
}

struct LauncherCase {
  int owned;
  int loaded, reserve; // the rocket in the launcher and those beside it
};

// One owned rocket goes into the tube and the others form the reserve: 5 owned gives 1 loaded and
// 4 beside it, while 0 owned gives 0 and 0.
TEST_F(GunTest, TheLauncherComesLoadedWithOneOfTheRocketsOwnedAndTellsTheDisplayTheRest) {
  for (LauncherCase c : {LauncherCase{0, 0, 0}, LauncherCase{1, 1, 0}, LauncherCase{2, 1, 1}, LauncherCase{5, 1, 4}}) {
    SCOPED_TRACE(c.owned);
    reset_gun_session();
    store("rocket_count", c.owned);
    GunRig rig;
    rig.holder().SwitchGun(0);
    // The launcher starts inactive and is set up only once it is shown, so its counts can be read
    // only after a few frames.
    rig.run(3);
    Gun& launcher = rig.launcher();
    EXPECT_EQ(launcher.Clip, 0);
    EXPECT_EQ(launcher.ClipSize, 1);
    EXPECT_EQ(launcher.AmmoIn, c.loaded);
    EXPECT_EQ(launcher.AmmoPack, c.reserve);
    EXPECT_EQ(rig.weapon_object("launcher/rocket")->active_self(), c.loaded > 0);
    // The latest message is the one that counts; it carries the reserve without the loaded rocket.
    EXPECT_EQ(Told::values("ingamegui", "update_rocket_value").back(), c.reserve);
    // With none owned the display hears that the rockets are finished, every frame.
    const int before = Told::count("ingamegui", "rocket_finished");
    // Five frames add exactly five messages when no rocket is owned, and none otherwise.
    rig.run(5);
    EXPECT_EQ(Told::count("ingamegui", "rocket_finished"), before + (c.owned == 0 ? 5 : 0));
  }
}

// --- damage ----------------------------------------------------------------------------------------

struct DamageCase {
  int level;
  int damage_level;
  bool head;
  float damage;
};

// In these rows a head hit is worth 100 more than a body hit at the same level: 150 becomes 250 at
// level 2, and 80 becomes 180 at level 5 with damage level 2.
TEST_F(GunTest, ABodyOrHeadHitDeliversTheCataloguesDamageToTheSoldier) {
  const DamageCase cases[] = {
      {2, 1, false, 150}, {2, 1, true, 250}, {5, 2, false, 80}, {5, 2, true, 180}, {4, 1, false, 40},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.head ? " head" : " body"));
    reset_gun_session();
    session::GameManager::level_no = c.level;
    store("weapon_1_damage", c.damage_level);
    RigOptions o;
    // The head sits 2.0 above the soldier's origin, so lowering the soldier by 2.0 brings it to
    // height 0. Its radius of 0.45 still covers the camera's 0.3 offset, while the torso's top
    // ends at -0.3, below the shot.
    if (c.head) o.soldier_a = {0, -2.0f, 20};
    GunRig rig(o);
    rig.shoot_and_land();
    // Comparing the whole list also proves that the hit was delivered once.
    EXPECT_EQ(Told::values("soldier_a", "damage_is"), std::vector<float>{c.damage});
  }
}

// The first hit takes the "head" tag off the collider, so the same collider then counts as body:
// 250 first, 150 after it, and one head shot in the count.
TEST_F(GunTest, AHeadCountsOnceAndASecondHitOnItIsABodyHit) {
  session::GameManager::level_no = 2;
  GunRig rig({.gun_fields = R"(, "FireRate": 0, "CooldownTime": 0.1)", .soldier_a = {0, -2.0f, 20}});
  rig.shoot_and_land();
  rig.run_for(1.5f); // past the cooldown and the bolt
  // These two conditions stop the test early, since a gun that is not ready or not loaded would
  // make the second shot's results meaningless.
  ASSERT_EQ(rig.rifle().gunState, Gun::READY);
  ASSERT_EQ(rig.rifle().AmmoIn, 1);
  rig.shoot_and_land();
  EXPECT_EQ(Told::values("soldier_a", "damage_is"), (std::vector<float>{250, 150}));
  EXPECT_EQ(Gun::head_shot_count, 1);
  EXPECT_TRUE(rig.object("soldier_a/head")->compare_tag("Untagged"));
  EXPECT_TRUE(rig.hud("head_blip")->active_self());
}

// The missing blip costs only the count, which stays at 0; the damage is still the head's 250.
TEST_F(GunTest, AHeadShotWithoutItsBlipIsLoggedAndStillDealsTheExtraDamage) {
  session::GameManager::level_no = 2;
  engine::LogCapture log;
  GunRig rig({.head_blip = false, .soldier_a = {0, -2.0f, 20}});
  rig.shoot_and_land();
  EXPECT_TRUE(log.contains("head shot blip is missing"));
  EXPECT_EQ(Told::values("soldier_a", "damage_is"), std::vector<float>{250});
  EXPECT_EQ(Gun::head_shot_count, 0);
}

// Soldier B stands far off the line of fire and is never hit, yet he hears the alarm too. The
// shared flag stays set after the first hit, which keeps the second one from sending the message
// again.
TEST_F(GunTest, TheFirstHitOfTheMatchAlarmsEverySoldierOnce) {
  GunRig rig({.gun_fields = R"(, "SemiAuto": true, "FireRate": 0)"});
  rig.shoot_and_land();
  rig.shoot_and_land();
  EXPECT_EQ(Told::count("soldier_a", "start_shooting"), 1);
  EXPECT_EQ(Told::count("soldier_b", "start_shooting"), 1);
  EXPECT_TRUE(Gun::flag_alarmed);
}

TEST_F(GunTest, AShotAtTheLastSoldierWithoutAGoldenBulletTemplateIsLoggedAndHitsAsUsual) {
  engine::LogCapture log;
  GunRig rig({.soldiers = 1});
  // With a single soldier in the scene the golden shot is due from the start. The rig loads only
  // the plain bullet and rocket templates, so the shot takes the fallback path.
  ASSERT_TRUE(bullet_manager::instance(rig.world()).should_golden_bullet());
  rig.shoot_and_land();
  EXPECT_TRUE(log.contains("golden bullet template is missing"));
  EXPECT_EQ(Told::values("soldier_a", "damage_is"), std::vector<float>{150});
}

TEST_F(GunTest, TheLaunchersShotAtTheLastSoldierDealsItFifteenThousandAtOnce) {
  store("rocket_count", 3);
  GunRig rig({.soldiers = 1});
  rig.holder().SwitchGun(0);
  rig.run(3);
  rig.holder().Shoot();
  // No frame has run since the shot, so the 15000 was delivered inside `Shoot` and not by the
  // flying rocket. The check for an empty list must come first, as `front` on an empty vector is
  // undefined.
  ASSERT_FALSE(Told::values("soldier_a", "damage_is").empty());
  EXPECT_EQ(Told::values("soldier_a", "damage_is").front(), 15000);
  EXPECT_EQ(Told::count("ingamegui", "rocket_used"), 1);
  rig.run(10); // and the rocket lands on the soldier
  // The landing adds a second message, 15010, so the order of the two values matters.
  EXPECT_EQ(Told::values("soldier_a", "damage_is"), (std::vector<float>{15000, 15010}));
}

// --- the miss penalty --------------------------------------------------------------------------------

TEST_F(GunTest, TwoSceneryHitsInARowWithABoltActionRifleHurtThePlayer) {
  struct Case {
    const char* what;
    int level;
    std::string fields;
    // What the player is told after the second hit; an empty list means no penalty.
    std::vector<float> damage;
  };
  const Case cases[] = {
      {"bolt-action rifle, level 3", 3, "", {12}},
      {"bolt-action rifle, level 8", 8, "", {6}},
      {"semi-automatic rifle", 3, R"(, "SemiAuto": true)", {}},
      {"machine gun", 3, R"(, "SemiAuto": true, "is_machine_gun": true)", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_gun_session();
    session::GameManager::level_no = c.level;
    store("weapon_1_clipsize", 5);
    // Soldier A is moved 5 to the side so that the shots pass him and reach the wall. The clip
    // level of 5 leaves enough loaded rounds for both shots without a bolt between them.
    GunRig rig({.gun_fields = c.fields + R"(, "FireRate": 0, "CooldownTime": 0.1)", .soldier_a = {5, 0, 20}});
    rig.shoot_and_land();
    EXPECT_TRUE(Told::values("Player", "make_damage").empty());
    // Outlasts the 0.1 s cooldown; otherwise the second shot would be refused.
    rig.run_for(0.3f);
    rig.shoot_and_land();
    EXPECT_EQ(Told::values("Player", "make_damage"), c.damage);
    // The count is back at 0 after the penalty, so a new pair of misses is needed for the next
    // one. It is also 0 for the weapons that take no penalty.
    EXPECT_EQ(rig.rifle().cons_bullet_miss, 0);
  }
}

// The count of misses in a row runs 1 (wall), 0 (soldier), 1 (wall), 1 (nothing). It never reaches
// two, so the player is never hurt.
TEST_F(GunTest, AnEnemyHitBetweenTwoMissesAndShotsAtNothingDoNotCountAsMisses) {
  session::GameManager::level_no = 3;
  store("weapon_1_clipsize", 5);
  GunRig rig({.gun_fields = R"(, "FireRate": 0, "CooldownTime": 0.1)", .soldier_a = {5, 0, 20}});
  engine::GameObject* soldier = rig.object("soldier_a");
  engine::GameObject* wall = rig.object("wall");
  auto wait = [&rig] { rig.run_for(0.3f); };
  rig.shoot_and_land(); // the wall
  wait();
  soldier->transform().set_position({0, -1.2f, 20});
  rig.run(1); // the physics takes the new place at the next frame
  rig.shoot_and_land(); // the soldier: the count starts again
  wait();
  soldier->transform().set_position({5, 0, 20});
  rig.run(1);
  rig.shoot_and_land(); // the wall
  wait();
  // With the wall gone the bullet meets nothing. If that counted as a miss, this would be the
  // second in a row and the player would be damaged.
  wall->set_active(false);
  rig.shoot_and_land(); // nothing at all
  EXPECT_TRUE(Told::values("Player", "make_damage").empty());
  EXPECT_EQ(rig.rifle().cons_bullet_miss, 1);
}

// --- fire rate, the bolt and reloads -----------------------------------------------------------------

TEST_F(GunTest, ABoltActionRifleRefusesAShotDuringItsCooldownAndBoltsAfterItsClip) {
  store("weapon_1_clipsize", 3);
  GunRig rig({.soldier_a = {5, 0, 20}});
  Gun& gun = rig.rifle();
  // The total is shared by all guns, so the test compares against its value at the start.
  const int start = Gun::shots_fired_total;
  rig.holder().Shoot();
  EXPECT_EQ(gun.gunState, Gun::COOLDOWN);
  rig.run_for(0.5f);
  rig.holder().Shoot(); // at 0.5 s: refused
  EXPECT_EQ(Gun::shots_fired_total, start + 1);
  EXPECT_EQ(gun.AmmoIn, 2);
  // Together with the earlier wait this makes 0.9 s since the first shot.
  rig.run_for(0.4f); // past 0.8 s
  EXPECT_EQ(gun.gunState, Gun::READY);
  rig.holder().Shoot();
  rig.run_for(0.9f);
  rig.holder().Shoot();
  EXPECT_EQ(Gun::shots_fired_total, start + 3);
  EXPECT_EQ(gun.AmmoIn, 0);
  // The clip's rounds are out: the next round needs a bolt, which takes a round from the clip.
  rig.run_for(0.9f);
  // 0.9 s is past the last shot's cooldown but still inside the 0.5 s bolt clip, so the state is
  // caught midway. The clip held 3 until now, since the shots used up only the loaded rounds.
  EXPECT_EQ(gun.gunState, Gun::BOLTING);
  EXPECT_EQ(gun.Clip, 2);
  // Longer than the bolt clip, which has to end before the gun is ready with its one new round.
  rig.run_for(0.6f);
  EXPECT_EQ(gun.gunState, Gun::READY);
  EXPECT_EQ(gun.AmmoIn, 1);
  EXPECT_EQ(Told::values("clip_panel", "set_bullet_active").back(), 1);
}

// Ideal shots fall at 0, 0.2, 0.4, 0.6 and 0.8 s, which makes five. If each wait is stretched by a
// few frames only four fit, hence the range.
TEST_F(GunTest, AFireRateLimitsASemiAutomaticRifleHeldDown) {
  GunRig rig({.gun_fields = R"(, "SemiAuto": true, "FireRate": 0.2)", .soldier_a = {5, 0, 20}});
  const int start = Gun::shots_fired_total;
  for (int frame = 0; frame < 60; ++frame) {
    rig.holder().Shoot();
    rig.run(1);
  }
  // One second held: a shot at once and one every 0.2 s after it (frame steps round it up).
  EXPECT_GE(Gun::shots_fired_total - start, 4);
  EXPECT_LE(Gun::shots_fired_total - start, 5);
}

TEST_F(GunTest, AReloadRefillsTheClipFromThePackOrForNothing) {
  struct Case {
    const char* what;
    std::string fields;
    int clip_after, pack_after;
  };
  // The pack pays only when ammunition is not endless: there the clip of 1 brings 90 down to 89,
  // while the endless gun fills 60 and keeps its 90.
  const Case cases[] = {
      {"endless ammunition", R"(, "SemiAuto": true, "AmmoPack": 90)", 60, 90},
      {"from the pack", R"(, "SemiAuto": true, "InfinityAmmo": false, "AmmoPack": 90)", 1, 89},
      {"the pack's last rounds", R"(, "SemiAuto": true, "InfinityAmmo": false, "AmmoPack": 0)", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_gun_session();
    GunRig rig({.gun_fields = c.fields + R"(, "FireRate": 0)", .soldier_a = {5, 0, 20}});
    Gun& gun = rig.rifle();
    // Emptied by hand so that a single shot leads straight to the reload request.
    gun.Clip = 0;
    rig.holder().Shoot();                   // the chambered round; the clip is empty
    EXPECT_EQ(gun.gunState, Gun::RELOAD_REQUESTED);
    rig.run(2);
    if (gun.AmmoPack < 1) {
      // Nothing in the pack: the reload waits.
      EXPECT_EQ(gun.gunState, Gun::RELOAD_REQUESTED);
      // The gun would stay in the requested state, so the checks of a finished reload do not
      // apply.
      continue;
    }
    EXPECT_EQ(gun.gunState, Gun::RELOADING);
    EXPECT_TRUE(rig.hud("shoot_btn")->active_self()) << "dimmed, not hidden";
    EXPECT_FALSE(rig.hud("shoot_btn")->get_component<engine::Button>()->interactable);
    rig.run_for(0.6f);
    EXPECT_EQ(gun.gunState, Gun::READY);
    EXPECT_EQ(gun.Clip, c.clip_after);
    EXPECT_EQ(gun.AmmoPack, c.pack_after);
  }
}

TEST_F(GunTest, TheReloadControlIsTakenOnlyWhenTheGunIsReady) {
  // Two rounds leave one loaded after the shot, so the gun returns to ready without a bolt.
  store("weapon_1_clipsize", 2);
  GunRig rig({.soldier_a = {5, 0, 20}});
  Gun& gun = rig.rifle();
  rig.holder().Shoot();
  // Ignored, not queued: the state is still the cooldown, and the gun later returns to ready by
  // itself.
  rig.holder().Reload();
  EXPECT_EQ(gun.gunState, Gun::COOLDOWN);
  rig.run_for(1);
  rig.holder().Reload();
  EXPECT_EQ(gun.gunState, Gun::RELOAD_REQUESTED);
}

// --- zoom ----------------------------------------------------------------------------------------------

TEST_F(GunTest, TheZoomedFieldOfViewRunsFromThirtyToFortyLessTheStabilitysRange) {
  struct Case {
    int stability;
    float slider;
    float fov;
  };
  // The rows fit 30 - slider / 100 * (10 + 5 * stability). Stability 1 at slider 50 gives 30 - 0.5
  // * 15 = 22.5, and stability 3 at 100 gives 30 - 25 = 5.
  const Case cases[] = {{1, 0, 30}, {1, 50, 22.5f}, {1, 100, 15}, {3, 100, 5}, {2, 100, 10}, {3, 0, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stability " + std::to_string(c.stability) + ", slider " + std::to_string(c.slider));
    reset_gun_session();
    GunRig rig({.held_stability = c.stability});
    rig.holder().Zoom();
    rig.rifle().fov_radial_slider_value(c.slider);
    rig.run(2);
    EXPECT_TRUE(rig.hud("zoom_panel")->active_self());
    EXPECT_FALSE(rig.hud("non_zoom_panel")->active_self());
    EXPECT_NEAR(rig.camera().field_of_view, c.fov, 1e-4);
  }
}

TEST_F(GunTest, TheRadialZoomBackBelowFivePercentZoomsOutAndTheRigLooksAgain) {
  GunRig rig;
  rig.holder().Zoom();
  rig.rifle().fov_radial_slider_value(30);
  rig.run(2);
  EXPECT_EQ(Told::count("fade", "fade_in"), 1);
  // Below the limit of 5 the slider ends the zoom by itself, without a call to the holder; the
  // display fades a second time and the player is told to move again.
  rig.rifle().fov_radial_slider_value(4);
  rig.run(2);
  EXPECT_FALSE(Gun::Zooming);
  EXPECT_EQ(Told::count("fade", "fade_in"), 2);
  EXPECT_EQ(Told::count("Player", "now_move"), 1);
  EXPECT_TRUE(rig.hud("non_zoom_panel")->active_self());
  rig.run(60); // unzoomed, the view eases back to its own field of view
  EXPECT_NEAR(rig.camera().field_of_view, 60, 0.1);
}

// The rifle lists three fields of view, so the index stops at 2 going up and at 0 going down,
// however many steps are asked for.
TEST_F(GunTest, ZoomStepsStayInsideTheGunsList) {
  GunRig rig;
  for (int i = 0; i < 5; ++i) rig.holder().ZoomAdjust(1);
  EXPECT_EQ(Gun::IndexZoom, 2);
  for (int i = 0; i < 5; ++i) rig.holder().ZoomAdjust(-1);
  EXPECT_EQ(Gun::IndexZoom, 0);
}

TEST_F(GunTest, ZoomedTheLookSlowsWithTheZoomStepAndTheSightDrifts) {
  GunRig rig;
  rig.holder().Zoom();
  Gun::IndexZoom = 2;
  rig.run(2);
  // Works out to 0.32; the 20 equals the entry at index 2 of the rifle's `ZoomFOVLists`.
  EXPECT_NEAR(rig.rifle().MouseSensitiveZoom, 1 * 0.16f / 10 * 20, 1e-5);
  EXPECT_FLOAT_EQ(rig.controller().sensitivityXMult, rig.rifle().MouseSensitiveZoom);
  EXPECT_TRUE(rig.controller().Noise);
}

// --- the holder ----------------------------------------------------------------------------------------

TEST_F(GunTest, TheSwitchButtonAlternatesBetweenTheChosenWeaponAndTheLauncher) {
  GunRig rig;
  EXPECT_EQ(rig.holder().GunIndex, 1);
  EXPECT_TRUE(rig.rifle().game_object().active_self());
  rig.holder().switch_button();
  EXPECT_EQ(rig.holder().GunIndex, 0);
  EXPECT_TRUE(rig.launcher().game_object().active_self());
  EXPECT_FALSE(rig.rifle().game_object().active_self());
  rig.holder().switch_button();
  EXPECT_EQ(rig.holder().GunIndex, 1);
  // There are only guns 0 and 1. An index outside them shows no weapon at all instead of keeping
  // the last one.
  rig.holder().SwitchGun(7);
  EXPECT_FALSE(rig.rifle().game_object().active_self());
  EXPECT_FALSE(rig.launcher().game_object().active_self());
}

TEST_F(GunTest, TheMatchStartNotAWeaponsFirstFrameStartsTheMatchsCountsAfresh) {
  GunRig rig({.soldier_a = {5, 0, 20}});
  // Called after the rig's first frames, so the zero below comes from the match start and not from
  // the rifle's set-up.
  session::reset_match_counters();
  EXPECT_EQ(Gun::shots_fired_total, 0);
  rig.holder().Shoot();
  EXPECT_EQ(Gun::shots_fired_total, 1);
  // A head shot and the alarm of the match survive a weapon shown for the first time mid-match.
  Gun::head_shot_count = 2;
  // The launcher is active for the first time here, and its set-up runs in the next frames. Had it
  // cleared the shared counts, the 1 shot and the 2 head shots would be lost.
  rig.holder().switch_button();
  rig.run(3);
  EXPECT_TRUE(rig.launcher().game_object().active_self());
  EXPECT_EQ(Gun::shots_fired_total, 1);
  EXPECT_EQ(Gun::head_shot_count, 2);
  EXPECT_TRUE(Gun::flag_alarmed);
}

} // namespace
} // namespace player::testing
