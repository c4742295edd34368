// The missile launcher family: the rocket launcher's allowance and the display's count, the fire
// rate, the magazine and its reload, the controller's rules (the match must be on, the crosshair
// flags, the switch), the projectile's contact rules (vehicles and soldiers told to explode), the
// missile's life, simple targets' hit points, and the match scene's launcher.

#include <functional>

#include <gtest/gtest.h>

#include "common/names.h"
#include "common/register.h"
#include "enemies/register.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/models/models.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "player/Damage.h"
#include "player/WeaponBase.h"
#include "player/game_data.h"
#include "player/register.h"
#include "session/match_counters.h"
#include "session/stored_keys.h"
#include "player/strike_counts.h"
#include "session/GameManager.h"
#include "session/enemy_spawner.h"
#include "session/game_starter.h"
#include "session/register.h"
#include "ui/InGameGUI.h"
#include "ui/register.h"

namespace player::testing {
namespace {

constexpr float FRAME = 1.0f / 60;

/// Records the explosions it is told of: "explode" with or without a blast point.
class Exploding : public engine::Component {
public:
  // Static, so both test components write to one list and it outlives any scene. It has to be
  // cleared before each situation whose messages are checked.
  static inline std::vector<std::string> heard;
  void explode() { heard.push_back(game_object().name()); }
  void explode_at(engine::Vec3) { heard.push_back(game_object().name() + "@"); }
  static void describe(engine::TypeBuilder<Exploding>& t) {
    t.name("Exploding");
    // Binds the method to the message name, so the code under test reaches it by message without
    // knowing this type.
    t.message<&Exploding::explode>(common::messages::EXPLODE);
  }
};
/// A soldier's side: "explode" comes with the blast point.
class ExplodingSoldier : public engine::Component {
public:
  // The "@" marks a call that brought a blast point, which lets a test tell it from the plain form
  // by the recorded name alone.
  void explode(engine::Vec3) { Exploding::heard.push_back(game_object().name() + "@"); }
  static void describe(engine::TypeBuilder<ExplodingSoldier>& t) {
    t.name("ExplodingSoldier");
    t.message<&ExplodingSoldier::explode>(common::messages::EXPLODE);
  }
};

// Holds a world with physics and scripted input. A test sets the session's statics, calls build
// with its objects as JSON, then steps time with run or run_for and reads the launcher, the
// display and the live missiles.
class MissileLauncher : public ::testing::Test {
protected:
  void SetUp() override {
    engine::register_physics_types();
    engine::register_navigation_types(); // the environments carry their walkable ground
    engine::register_render_types();
    engine::register_model_types();
    engine::register_audio_types();
    engine::register_camera_types();
    engine::register_widget_types();
    engine::register_animation_types();
    common::register_types();
    ui::register_types();
    session::register_types();
    player::register_types();
    enemies::register_types();
    // The test components are registered beside the real ones so that scene text can name them as
    // component types.
    engine::types().add<Exploding>();
    engine::types().add<ExplodingSoldier>();
    // A new store for each test keeps a value such as the saved missiles of the match scene test
    // from reaching the next one.
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    Exploding::heard.clear();
    session::reset_process_state();
  }
  // The session state is static and outlives the fixture, so it is reset on both sides of a test.
  void TearDown() override { session::reset_process_state(); }

  /// A display (playing, firing allowed unless told), a camera, and whatever objects are given.
  void build(const std::string& objects, bool with_display = true) {
    // The objects are pasted into a JSON array, so they must be a comma-separated list with no
    // comma at either end. An empty string adds nothing.
    std::string all = R"({"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]})";
    if (with_display) all += R"(, {"name": "ingamegui", "tag": "ingamegui", "components": [{"type": "InGameGUI"}]})";
    if (!objects.empty()) all += ", " + objects;
    world.load_template_text("test_missile", R"({"name": "test_missile", "components": [{"type": "MoverMissile", "Noise": [0, 0, 0]}]})");
    // A failed assertion here leaves only build, not the test that called it; the test goes on
    // with whatever the world holds.
    ASSERT_TRUE(world.load_scene_text("s", R"({"objects": [)" + all + "]}"));
    run_for(0.2f); // a launcher's first shot waits its fire rate from the start of time
    // Mode and can_fire are set after the steps above, so the values a test starts from are these,
    // whatever the display did in its first frames.
    if (ui::InGameGUI* gui = display()) {
      gui->Mode = ui::InGameGUI::PLAYING;
      gui->can_fire = true;
    }
  }
  // Null when the scene was built without a display, which build itself relies on.
  ui::InGameGUI* display() {
    engine::GameObject* o = world.find("ingamegui");
    return o ? o->get_component<ui::InGameGUI>() : nullptr;
  }
  // The name may be a path such as "rig/launcher". There is no null check, so the object must
  // exist and carry a WeaponLauncher.
  WeaponLauncher& launcher(const std::string& name = "launcher") { return *world.find(name)->get_component<WeaponLauncher>(); }
  // Counts missiles that exist now, not shots fired. The two agree only while no missile has ended
  // its life.
  int missiles() { return static_cast<int>(world.find_objects_of_type<MoverMissile>().size()); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.step(FRAME);
  }
  // Adding a half rounds to the nearest frame: 0.15 s is 9 frames even if the division comes out
  // just under 9.
  void run_for(float seconds) { run(static_cast<int>(seconds / FRAME + 0.5f)); }

  // Declared first because the physics and input systems are built on it; members are destroyed in
  // reverse, so the world goes last.
  engine::World world{21};
  engine::PhysicsWorld physics{world};
  engine::Input input;
  engine::ScriptedInput script;
  engine::InputSystem system{world, script, input};
};

// Shots come at twice the FireRate, so 0.05 here means one every 0.1 s. The infinite magazine
// leaves the rocket count as the only limit.
constexpr const char* ROCKET_LAUNCHER = R"({"name": "launcher", "position": [0, 0, 0], "components": [
  {"type": "WeaponLauncher", "is_rocket_launcher": true, "Missile": "test_missile", "InfinityAmmo": true, "FireRate": 0.05}]})";

// --- the rocket launcher's allowance ---------------------------------------------------------------------

TEST_F(MissileLauncher, TheRocketLauncherStartsWithTheLevelsAllowanceAndShowsOneLessPerShotUntilNone) {
  // Two helicopters, three humvees and one saved missile: the spawner's allowance is six.
  session::enemy_spawner::max_rockets = 6;
  // The allowance must be set before this call: the launcher already holds its six rockets when
  // build returns.
  build(ROCKET_LAUNCHER);
  WeaponLauncher& pod = launcher();
  EXPECT_EQ(pod.rockets_remaining, 6);
  EXPECT_EQ(display()->rocket_remaining, 6);
  // Eight tries for six rockets: the seventh and eighth must leave the count at 0 instead of
  // taking it below.
  for (int shot = 1; shot <= 8; ++shot) {
    pod.Shoot();
    // Longer than the 0.1 s between shots, so the fire rate refuses none of the tries and only the
    // allowance can.
    run_for(0.15f);
    const int left = std::max(0, 6 - shot);
    EXPECT_EQ(pod.rockets_remaining, left) << "shot " << shot;
    EXPECT_EQ(display()->rocket_remaining, left) << "shot " << shot;
  }
  EXPECT_EQ(missiles(), 6);
  EXPECT_EQ(strike_counts::rockets_fired, 6);
}

TEST_F(MissileLauncher, WithoutADisplayTheRocketLauncherHasNoRocketsAndNeverFires) {
  session::enemy_spawner::max_rockets = 6;
  // The spawner still allows six, so the zero rockets expected below come from the missing display
  // alone.
  build(ROCKET_LAUNCHER, false);
  launcher().Shoot();
  run(2);
  EXPECT_EQ(launcher().rockets_remaining, 0);
  EXPECT_EQ(missiles(), 0);
}

// --- the fire rate and the magazine -----------------------------------------------------------------------

TEST_F(MissileLauncher, HeldDownALauncherFiresEveryTwiceItsFireRate) {
  build(R"({"name": "launcher", "components": [
    {"type": "WeaponLauncher", "Missile": "test_missile", "FireRate": 0.1, "InfinityAmmo": true}]})");
  // Not the rocket launcher: it draws the gun's bullet as a tracer, and here it has none, so count shots.
  WeaponLauncher& gun = launcher();
  std::vector<double> shots;
  for (int i = 0; i < 120; ++i) {
    const double before = gun.nextFireTime;
    gun.Shoot();
    // An accepted shot moves nextFireTime and a refused one leaves it, which makes the change a
    // shot counter that needs no missiles.
    if (gun.nextFireTime != before) shots.push_back(world.time().time);
    run(1);
  }
  // Two seconds at one shot per 0.2 s give about ten. Requiring five keeps the spacing check below
  // from passing on an empty list.
  ASSERT_GE(shots.size(), 5u);
  // Shots can only fall on frames, so each gap may miss 0.2 s by a frame or so; 1.5 frames is
  // 0.025 s.
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 0.2, 1.5 * FRAME);
}

TEST_F(MissileLauncher, AnInfiniteMagazineReloadsAfterEveryShotYetNeverBlocksOne) {
  // The list of played sounds is shared, so earlier entries are dropped before the reload sounds
  // are counted. The volume is raised for this test and put back to 0 at its end.
  engine::clear_played_sounds();
  GameManager1::sound_volume = 1;
  build(R"({"name": "launcher", "components": [
    {"type": "WeaponLauncher", "Missile": "test_missile", "FireRate": 0.05, "InfinityAmmo": true, "Ammo": 1, "AmmoMax": 1,
     "ReloadTime": 1, "SoundReloading": "reload", "is_rocket_launcher": true}]})");
  // Written over whatever the launcher took at its start, so that the rockets cannot run out and
  // hide a shot blocked by reloading.
  launcher().rockets_remaining = 100;
  int fired = 0;
  for (int i = 0; i < 60; ++i) {
    const int before = launcher().rockets_remaining;
    launcher().Shoot();
    // The difference is 1 on a frame that fired and 0 on one that did not.
    fired += before - launcher().rockets_remaining;
    run(1);
  }
  EXPECT_GE(fired, 5); // every 0.1 s through a second of reloading
  int reload_sounds = 0;
  for (const engine::PlayedSound& s : engine::played_sounds()) reload_sounds += s.clip == "reload";
  EXPECT_GE(reload_sounds, 1);
  GameManager1::sound_volume = 0;
}

TEST_F(MissileLauncher, AnEmptyMagazineReloadsForItsTimeThenFiresAgain) {
  // Ten rockets are more than the test can use, so the stop after two shots is due to the
  // magazine.
  session::enemy_spawner::max_rockets = 10;
  build(R"({"name": "launcher", "components": [
    {"type": "WeaponLauncher", "is_rocket_launcher": true, "Missile": "test_missile", "FireRate": 0.05, "Ammo": 2, "AmmoMax": 2,
     "ReloadTime": 1}]})");
  // Half a second has room for about five shots at 0.1 s apart, but the magazine holds two. The
  // one-second reload that follows is still running when the loop ends.
  for (int i = 0; i < 30; ++i) {
    launcher().Shoot();
    run(1);
  }
  EXPECT_EQ(missiles(), 2);
  EXPECT_TRUE(launcher().Reloading);
  run_for(1.1f);
  EXPECT_FALSE(launcher().Reloading);
  EXPECT_EQ(launcher().Ammo, 2);
  launcher().Shoot();
  run(1);
  // The first two missiles are still flying, so the third shot brings the count to three.
  EXPECT_EQ(missiles(), 3);
}

// --- the controller --------------------------------------------------------------------------------------

constexpr const char* CONTROLLED = R"({"name": "rig", "components": [
   {"type": "WeaponController", "WeaponLists": ["rig/tracer", "rig/launcher"], "weapon_models": ["rig/tracer/model", "rig/launcher/model"]}],
  "children": [
   {"name": "tracer", "components": [{"type": "WeaponLauncher", "Missile": "test_missile", "InfinityAmmo": true}],
    "children": [{"name": "model"}]},
   {"name": "launcher", "components": [{"type": "WeaponLauncher", "is_rocket_launcher": true, "Missile": "test_missile",
     "InfinityAmmo": true, "FireRate": 0.05}], "children": [{"name": "model"}]}]},
  {"name": "enemy", "tag": "Enemy", "position": [0, 0, 30], "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]})";

// One rig goes through all four cases in turn, with the display's mode and permission changed
// between them. Only playing with firing allowed may use up rockets.
TEST_F(MissileLauncher, TheControllerFiresTheCurrentWeaponOnlyWhileTheMatchIsOnAndFiringIsAllowed) {
  session::enemy_spawner::max_rockets = 50;
  build(CONTROLLED);
  struct Case {
    int mode;
    bool can_fire;
    bool fires;
  };
  for (const Case c : {Case{ui::InGameGUI::PLAYING, true, true}, Case{ui::InGameGUI::PAUSED, true, false},
                       Case{ui::InGameGUI::WAITING, true, false}, Case{ui::InGameGUI::PLAYING, false, false}}) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.can_fire ? "" : ", firing not allowed"));
    display()->Mode = c.mode;
    display()->can_fire = c.can_fire;
    // Read anew for each case because earlier cases have already spent rockets; the 50 allowed
    // leave enough for all of them.
    const int before = launcher("rig/launcher").rockets_remaining;
    script.press_key("f", script.now(), 20);
    run(25);
    EXPECT_EQ(launcher("rig/launcher").rockets_remaining < before, c.fires);
  }
}

TEST_F(MissileLauncher, TheControllerKeepsTheCrosshairFlagsAndTheSwitchKeyAlternatesTheWeapons) {
  session::enemy_spawner::max_rockets = 50;
  build(CONTROLLED);
  auto* controller = world.find("rig")->get_component<WeaponController>();
  // The index follows WeaponLists: 0 is the tracer, 1 the launcher. The rig starts on the launcher
  // although it is second.
  EXPECT_EQ(controller->CurrentWeapon, 1);
  EXPECT_TRUE(display()->should_show_crosshair);
  // The model of the weapon not in use is switched off, not removed: the same path finds it again
  // after the switch.
  EXPECT_FALSE(world.find("rig/tracer/model"));
  EXPECT_TRUE(world.find("rig/launcher/model"));
  run(2);
  EXPECT_TRUE(display()->red_cross_hair); // the camera looks at the enemy

  script.press_key("g", script.now());
  run(3);
  EXPECT_EQ(controller->CurrentWeapon, 0);
  EXPECT_FALSE(display()->should_show_crosshair);
  EXPECT_TRUE(world.find("rig/tracer/model"));
  EXPECT_FALSE(world.find("rig/launcher/model"));
  script.press_key("g", script.now());
  run(3);
  EXPECT_EQ(controller->CurrentWeapon, 1);
  EXPECT_TRUE(display()->should_show_crosshair);

  // The launcher stays selected, so the red crosshair can only go out because nothing is in view
  // any more.
  world.find("enemy")->set_active(false);
  run(2);
  EXPECT_FALSE(display()->red_cross_hair);
  // The list ends at index 1. No value is checked afterwards; the test passes if the call returns
  // without a crash.
  controller->LaunchWeapon(7); // past the list: nothing
}

// --- the projectile ----------------------------------------------------------------------------------------

struct ContactCase {
  // Taken from the target's 100 hit points on contact, and also what decides whether soldiers are
  // told: 81 does it, 80 does not.
  int damage;
  bool explosive;
  // The tag given to the target. Enemy makes it hear the explosion, while Particle spares both it
  // and the projectile.
  const char* other_tag;
  bool soldiers_told;
  bool vehicle_told;
  // 100 less the damage, as in 100 - 81 = 19, or still 100 for a particle.
  int target_hp_after;
  bool projectile_stays;
};

TEST_F(MissileLauncher, AProjectilesContactHurtsTellsVehiclesAndHeavyOnesTellEverySoldierToExplode) {
  const ContactCase cases[] = {
      {81, false, "Enemy", true, true, 19, false},     // heavy: every soldier hears it
      {80, false, "Enemy", false, true, 20, false},    // not heavier than 80: no soldier
      {30, true, "Untagged", false, false, 70, false}, // explosive: the blast hurts what is around
      {81, true, "Particle", true, false, 100, true},  // a particle: no damage, no blast, still the rules after
  };
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.damage) + (c.explosive ? " explosive on " : " on ") + c.other_tag);
    // Cleared before build, not after it, since build already runs 0.2 s and the contact can
    // happen within that time.
    Exploding::heard.clear();
    const std::string damage = R"({"type": "Damage", "Damage": )" + std::to_string(c.damage) +
                               R"(, "Explosive": )" + (c.explosive ? "true" : "false") + R"(, "ExplosionRadius": 5})";
    // The target's near face is at z 9.5 and the projectile's front at 6.3, so it flies 3.2 units.
    // The soldiers stand 50 units to either side, far outside the blast radius of 5, so they can
    // hear of it only through the rule that tells every soldier.
    build(R"({"name": "wall_target", "tag": ")" + std::string(c.other_tag) + R"(", "position": [0, 0, 10],
        "components": [{"type": "BoxCollider", "size": [4, 4, 1]}, {"type": "DamageManager", "HP": 100}, {"type": "Exploding"}]},
      {"name": "soldier_1", "tag": "enemy_soldier", "position": [50, 0, 0], "components": [{"type": "ExplodingSoldier"}]},
      {"name": "soldier_2", "tag": "enemy_soldier", "position": [-50, 0, 0], "components": [{"type": "ExplodingSoldier"}]},
      {"name": "projectile", "tag": "Bullet", "position": [0, 0, 6], "components": [
        {"type": "Rigidbody", "use_gravity": false}, {"type": "SphereCollider", "radius": 0.3},
        {"type": "MoverBullet", "Speed": 40, "SpeedMax": 40, "Lifetime": 30}, )" + damage + "]}");
    run_for(0.5f);
    const auto count = [](const std::string& who) { return std::count(Exploding::heard.begin(), Exploding::heard.end(), who); };
    // At least once is enough, as a soldier may be told more than once for one contact.
    EXPECT_EQ(count("soldier_1@") >= 1 && count("soldier_2@") >= 1, c.soldiers_told);
    EXPECT_EQ(count("wall_target") >= 1, c.vehicle_told);
    EXPECT_EQ(world.find("wall_target")->get_component<DamageManager>()->HP, c.target_hp_after);
    EXPECT_EQ(world.find("projectile") != nullptr, c.projectile_stays);
  }
}

TEST_F(MissileLauncher, AMissileThatHitsNothingExplodesHalfASecondBeforeItsLifeEnds) {
  // Speed and noise are zero, so the missile stays 4 units from the target, inside its blast
  // radius of 6. The blast's 20 damage is more than the target's 10 hit points.
  build(R"({"name": "target", "position": [0, 0, 200], "components": [{"type": "BoxCollider"}, {"type": "DamageManager", "HP": 10}]},
    {"name": "missile", "position": [0, 0, 196], "components": [
      {"type": "MoverMissile", "LifeTime": 5, "Speed": 0, "SpeedMax": 0, "Noise": [0, 0, 0]},
      {"type": "Damage", "Explosive": true, "ExplosionRadius": 6, "Damage": 20}]})");
  run_for(4.2f); // 4.4 s after it was made (the build ran 0.2 s)
  EXPECT_NE(world.find("missile"), nullptr);
  EXPECT_NE(world.find("target"), nullptr);
  // Takes the missile's age from 4.4 s to 4.6 s, past the 4.5 s at which a life of 5 s less half a
  // second ends.
  run_for(0.2f);
  EXPECT_EQ(world.find("missile"), nullptr);
  EXPECT_EQ(world.find("target"), nullptr); // its blast took the target's last hit points
}

TEST_F(MissileLauncher, ASimpleTargetLeavesItsWreckUnderItsParentWhenItsHitPointsRunOut) {
  world.load_template_text("wreck", R"({"name": "wreck"})");
  // The crate is not a child of "parent" in this scene; the two stand side by side, and the wreck
  // is still expected under the object with that name.
  build(R"({"name": "parent"}, {"name": "crate", "position": [3, 0, 0], "components": [
    {"type": "DamageManager", "HP": 100, "Effect": "wreck"}]})");
  auto* crate = world.find("crate")->get_component<DamageManager>();
  crate->ApplyDamage(60);
  EXPECT_EQ(crate->HP, 40);
  run(1);
  EXPECT_NE(world.find("crate"), nullptr);
  // The first hit was a direct call; this one goes by message name, so both ways in are covered.
  // It takes the last 40 hit points, and exactly zero is enough to destroy the crate.
  world.find("crate")->send_message("ApplyDamage", 40);
  run(1);
  EXPECT_EQ(world.find("crate"), nullptr);
  EXPECT_NE(world.find("parent/wreck"), nullptr);
}

// Half a second is 25 physics steps at 0.02 and 100 at 0.005. Motion added per step and not per
// second would come out four times as large in the second run.
TEST_F(MissileLauncher, TheRealMissileFliesTheSameInGameTimeAtAnyPhysicsStep) {
  float flown[2] = {};
  const float steps[2] = {0.02f, 0.005f};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(steps[i]);
    build("");
    // Set before the missile is made, so its whole flight runs at the step under test.
    world.time().fixed_delta = steps[i];
    engine::GameObject* missile = world.instantiate(world.load_template("player_missile"), {0, 50, 0}, engine::Quat::identity());
    ASSERT_NE(missile, nullptr);
    const engine::Vec3 start = missile->transform().position();
    run_for(0.5f);
    // Looked up again by name because the earlier pointer would be no good if the missile had
    // ended its life during the run.
    ASSERT_NE(world.find("player_missile"), nullptr);
    // With a start at 80 units per second and a gain of 16 each second, this is about 80 * 0.5 +
    // 16 * 0.5 * 0.5 / 2 = 42.
    flown[i] = engine::distance(world.find("player_missile")->transform().position(), start);
  }
  // 80 units per second, gaining 16 each second: some 40 units in half a second, at either step.
  EXPECT_NEAR(flown[0], 42, 4);
  // The two runs are held closer to each other than to the worked-out distance, since their
  // agreement is the point of the test.
  EXPECT_NEAR(flown[1], flown[0], 2);
}

// --- the match scene ---------------------------------------------------------------------------------------

TEST_F(MissileLauncher, TheMatchScenesRocketPodDrawsOnTheLevelsAllowanceAndFiresARealMissile) {
  // Captures from before the scene loads, so the check at the end covers loading, starting and
  // firing alike.
  engine::LogCapture log;
  engine::UiSystem ui;
  world.add_system(ui);
  session::enemy_spawner::max_rockets = 3;
  session::GameManager::level_no = 1;
  // Level 1 asks for no vehicles, so its allowance is the missiles saved from earlier matches.
  engine::settings().set_int(session::stored_keys::SAVED_MISSILES, 2);
  ASSERT_TRUE(world.load_scene("assult_scene"));
  run(2);
  ASSERT_TRUE(world.find("game_starter"));
  world.find("game_starter")->get_component<session::game_starter>()->start_the_game();
  run(30);
  // Read back after the start because the 3 set above may have been replaced; the checks below
  // hold for whichever number is in force.
  const int allowance = session::enemy_spawner::max_rockets; // the spawner may work it out itself
  WeaponLauncher& pod = launcher("Player/view/look/Main Camera/missile_launcher/rocket_pod");
  EXPECT_EQ(pod.rockets_remaining, allowance);
  EXPECT_EQ(display()->rocket_remaining, allowance);
  // With no rockets the shot below could not happen, so the test stops here with a clear reason.
  ASSERT_GT(allowance, 0);
  display()->can_fire = true;
  script.press_key("f", script.now(), 2);
  run(3);
  EXPECT_EQ(pod.rockets_remaining, allowance - 1);
  EXPECT_EQ(display()->rocket_remaining, allowance - 1);
  EXPECT_EQ(world.find_objects_of_type<MoverMissile>().size(), 1u);
  // Time enough for the real missile to fly out its life or hit something; either way none may be
  // left behind.
  run_for(5);
  EXPECT_TRUE(world.find_objects_of_type<MoverMissile>().empty());
  for (const engine::LogLine& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

} // namespace
} // namespace player::testing
