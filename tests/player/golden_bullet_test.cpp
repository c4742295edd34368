// The golden bullet: only the shot at the last soldier, never the launcher's; the slow motion and
// its steps; the kill; the player's gun held while it flies; a target gone on arrival; the skip by
// a tap, a key or the stored setting, each landing where a watched flight lands.

#include <gtest/gtest.h>

#include <functional>

#include "common/names.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "gun_fixture.h"
#include "player/bullet_manager.h"
#include "player/golden_bullet_parts.h"
#include "player/golden_effect_controller.h"
#include "session/game_starter.h"
#include "session/match_counters.h"
#include "session/stored_keys.h"

namespace player::testing {
namespace {

// A piece of JSON to be appended to the gun's fields, hence the leading comma. It names the
// template to fire and the object it starts from.
constexpr const char* GOLDEN_RIFLE = R"(, "golden_bullet_obj": "golden_bullet", "golden_bullet_pos": "Player/view/look/Main Camera/rifle")";
// Has to match the length of the clip in that content file, since the expected flight time is
// calculated from it.
constexpr float CLIP_LENGTH = 10.15f; // content/animation/golden_bullet_camera.json
// An upper bound for the waiting loops, so a flight that never ends fails a test instead of
// hanging it.
constexpr int LONGEST_FLIGHT_FRAMES = 3000;

// Resets only before a test. Tests that play several flights call reset_gun_session themselves
// between them, since the flag, the counts and the recorded messages outlive a rig.
class GoldenBulletTest : public ::testing::Test {
protected:
  void SetUp() override { reset_gun_session(); }
};

/// The rig with the real golden bullet template on its rifle, its input fed by a script, and a
/// voice-line player that records what it is told.
class GoldenRig {
public:
  // The default of one soldier makes the first shot golden. The input system comes last because it
  // refers to the world, the script and the input, which must exist before it and outlive it.
  explicit GoldenRig(RigOptions o = {.soldiers = 1}) : rig(with_golden(o)), system(rig.world(), script, input) {
    // Stands in for the voice-line player: it carries the tag the lines are addressed to, and its
    // Told component records them.
    engine::GameObject& voices = rig.world().create_object("voices");
    voices.set_tag(common::tags::INTERACTIVE_SOUND);
    voices.add_component<Told>();
    engine::GameObject* overlay = rig.hud("zoom_panel");
    overlay->set_tag("zoom_panel");
    overlay->set_active(true); // the player looks through the sight
  }

  std::vector<golden_effect_controller*> bullets() { return rig.world().find_objects_of_type<golden_effect_controller>(); }
  std::vector<goBack_to_player*> cameras() { return rig.world().find_objects_of_type<goBack_to_player>(); }
  float time_scale() { return rig.world().time().time_scale; }
  /// Runs until the golden bullet and its camera are gone; false when that never happens.
  bool run_until_over() {
    // Looks before it runs a frame, so a flight that is already over returns at once. It also
    // returns true when no golden bullet was ever fired, so tests check first that there is one,
    // or check its effects afterwards.
    for (int i = 0; i < LONGEST_FLIGHT_FRAMES; ++i) {
      if (bullets().empty() && cameras().empty() && !common::match_state::is_golden_bullet) return true;
      rig.run(1);
    }
    return false;
  }

  // Declaration order matters: members are built top to bottom and destroyed in reverse, so the
  // input system goes before the objects it refers to.
  GunRig rig;
  engine::Input input;
  engine::ScriptedInput script;
  engine::InputSystem system;

private:
  // Static because it runs while the first member is being initialised, when the object is not
  // complete. It appends to the caller's gun fields, so an option such as SemiAuto is kept.
  static RigOptions with_golden(RigOptions o) {
    o.gun_fields += GOLDEN_RIFLE;
    return o;
  }
};

/// What the match looks like once the golden bullet is over.
struct Aftermath {
  // The messages recorded for soldier_a, in order, so a second hit would make two outcomes differ.
  std::vector<float> damage;
  float time_scale = 0;
  bool golden = true;
  size_t bullets = 0, cameras = 0;
  bool overlay_shown = false;
  int golden_bullets = 0;
  int voice_lines = 0;
  float animator_speed = 0;
  // Compares the members one by one and the floats exactly, so a skipped flight has to end in
  // precisely the state of a watched one.
  friend bool operator==(const Aftermath&, const Aftermath&) = default;
};

// Copies plain values out of the rig, so the result can be compared after the rig is gone. If the
// soldier or its animator is missing, the animator speed stays at 0.
Aftermath aftermath(GoldenRig& g) {
  Aftermath a;
  a.damage = Told::values("soldier_a", "damage_is");
  a.time_scale = g.time_scale();
  a.golden = common::match_state::is_golden_bullet;
  a.bullets = g.bullets().size();
  a.cameras = g.cameras().size();
  a.overlay_shown = g.rig.hud("zoom_panel")->active_self();
  a.golden_bullets = strike_counts::golden_bullets;
  a.voice_lines = Told::count("voices", "play_golden_shot");
  if (engine::GameObject* soldier = g.rig.object("soldier_a"))
    if (auto* animator = soldier->get_component_in_children<engine::Animator>(true)) a.animator_speed = animator->speed;
  return a;
}

// Must be called before the shot, because that is when the soldier's animator is stopped. Tests
// that do not look at the freeze leave it out.
void give_animator(GunRig& rig) { rig.object("soldier_a")->add_component<engine::Animator>(); }

// --- which shot is golden --------------------------------------------------------------------------

TEST_F(GoldenBulletTest, OnlyTheShotAtTheLastSoldierBecomesTheGoldenBullet) {
  // The same shot with two soldiers and with one. With two, time runs on at 1, the overlay stays
  // and 150 damage lands within ten frames; with one, time drops to 0.5 at once and no damage has
  // arrived by then.
  struct Case {
    int soldiers;
    bool golden;
  };
  for (const Case c : {Case{2, false}, Case{1, true}}) {
    SCOPED_TRACE(std::to_string(c.soldiers) + " soldiers");
    reset_gun_session();
    GoldenRig g({.soldiers = c.soldiers});
    g.rig.holder().Shoot();
    EXPECT_EQ(g.bullets().size(), c.golden ? 1u : 0u);
    EXPECT_EQ(common::match_state::is_golden_bullet, c.golden);
    EXPECT_EQ(g.time_scale(), c.golden ? 0.5f : 1.0f);
    EXPECT_EQ(g.rig.hud("zoom_panel")->active_self(), !c.golden); // the overlay hides for the kill camera
    EXPECT_EQ(Told::count("soldier_a", "golden_shot_stop_navmesh_agent"), c.golden ? 1 : 0);
    g.rig.run(10);
    // An ordinary shot lands at once; the golden one is still on its way.
    EXPECT_EQ(Told::values("soldier_a", "damage_is"), c.golden ? std::vector<float>{} : std::vector<float>{150});
  }
}

// One soldier and a template on the launcher would otherwise be enough for a golden bullet, so
// only the kind of weapon can be what prevents it here.
TEST_F(GoldenBulletTest, TheRocketLauncherNeverFiresTheGoldenBulletEvenWithATemplate) {
  engine::settings().set_int(session::stored_keys::ROCKET_COUNT, 2);
  GoldenRig g({.launcher_fields = R"(, "golden_bullet_obj": "golden_bullet")", .soldiers = 1});
  g.rig.holder().SwitchGun(0);
  g.rig.run(3);
  g.rig.holder().Shoot();
  g.rig.run(10);
  EXPECT_TRUE(g.bullets().empty());
  EXPECT_FALSE(common::match_state::is_golden_bullet);
  EXPECT_EQ(strike_counts::golden_bullets, 0);
  EXPECT_EQ(strike_counts::rockets_fired, 1);
  EXPECT_EQ(g.time_scale(), 1);
  ASSERT_FALSE(Told::values("soldier_a", "damage_is").empty());
  // Only the first damage message is checked, so the test says nothing about further ones from the
  // same rocket.
  EXPECT_EQ(Told::values("soldier_a", "damage_is").front(), 15000);
}

// --- the flight ------------------------------------------------------------------------------------

TEST_F(GoldenBulletTest, TheFlightSlowsTimeInStepsTowardsATenthThenKillsAtNormalSpeed) {
  GoldenRig g;
  give_animator(g.rig);
  g.rig.holder().Shoot();
  ASSERT_EQ(g.bullets().size(), 1u);
  EXPECT_EQ(g.time_scale(), 0.5f);
  EXPECT_EQ(g.rig.object("soldier_a")->get_component<engine::Animator>()->speed, 0); // the soldier froze

  std::vector<float> scales;
  // Adds up the delta of the frames before the hit. The frame in which the damage arrives is left
  // out, which the tolerance of 0.02 s below leaves room for.
  double flight_game_seconds = 0;
  // Runs frame by frame until the damage is recorded and keeps the time scale after each frame.
  // The size limit ends the loop if the bullet never arrives.
  while (Told::values("soldier_a", "damage_is").empty() && scales.size() < LONGEST_FLIGHT_FRAMES) {
    g.rig.run(1);
    scales.push_back(g.time_scale());
    if (Told::values("soldier_a", "damage_is").empty()) flight_game_seconds += g.rig.world().time().delta;
  }
  ASSERT_FALSE(Told::values("soldier_a", "damage_is").empty()) << "the golden bullet never arrived";
  // The checks below read the second-to-last entry; with fewer than two entries that index would
  // wrap round to a huge number.
  ASSERT_GE(scales.size(), 3u);
  // Down in small steps from a half, never below a tenth, and back to 1 with the hit.
  for (size_t i = 1; i + 1 < scales.size(); ++i) {
    EXPECT_LE(scales[i], scales[i - 1]);
    EXPECT_GE(scales[i], 0.1f);
    // The largest allowed drop per frame is 0.25 / 60, about 0.0042, plus a margin for rounding. A
    // sudden jump from 0.5 to 0.1 would fail here.
    EXPECT_LE(scales[i - 1] - scales[i], 0.5f * 0.5f / 60 + 1e-6f);
  }
  // The last frame before the hit: the slow motion must have gone well below its starting half by
  // then.
  EXPECT_LT(scales[scales.size() - 2], 0.35f);
  EXPECT_EQ(scales.back(), 1);
  // The camera clip's length sets the flight: length / 14.5 game seconds.
  EXPECT_NEAR(flight_game_seconds, CLIP_LENGTH / 14.5f, 0.02);

  EXPECT_EQ(Told::values("soldier_a", "damage_is"), std::vector<float>{10000});
  EXPECT_EQ(g.rig.object("soldier_a")->get_component<engine::Animator>()->speed, 1); // the death plays
  EXPECT_TRUE(g.rig.hud("zoom_panel")->active_self());
  EXPECT_EQ(Told::count("voices", "play_golden_shot"), 1);
  // The camera flies back to the player; the golden bullet is over when it is there.
  EXPECT_TRUE(common::match_state::is_golden_bullet);
  ASSERT_TRUE(g.run_until_over());
  EXPECT_FALSE(common::match_state::is_golden_bullet);
  EXPECT_EQ(strike_counts::golden_bullets, 1);
}

// Both the damage and the release of the animator must go to the soldier that was hit, not to the
// root of the tree it stands in.
TEST_F(GoldenBulletTest, TheGoldenBulletKillsASoldierStandingInsideAGroupNotTheGroup) {
  // The environment's wave objects hold their soldiers inside the environment's tree.
  GoldenRig g;
  give_animator(g.rig);
  engine::GameObject& group = g.rig.world().create_object("wave_0");
  // Records at the group as well, so damage sent to the top of the tree would show up instead of
  // being lost.
  group.add_component<Told>();
  engine::GameObject& other = g.rig.world().create_object("other");
  // Starts at speed 0 and must stay there. A search from the group for its first animator would
  // find this one and set it to 1.
  other.add_component<engine::Animator>()->speed = 0;
  other.transform().set_parent(&group); // another soldier of the group, first in its tree
  g.rig.object("soldier_a")->transform().set_parent(&group);
  g.rig.holder().Shoot();
  ASSERT_EQ(g.bullets().size(), 1u);
  ASSERT_TRUE(g.run_until_over());
  EXPECT_EQ(Told::values("soldier_a", "damage_is"), std::vector<float>{10000});
  EXPECT_TRUE(Told::values("wave_0", "damage_is").empty());
  EXPECT_EQ(g.rig.object("soldier_a")->get_component<engine::Animator>()->speed, 1); // its own death plays
  EXPECT_EQ(other.get_component<engine::Animator>()->speed, 0);
}

// The gun is semi-automatic and the trigger is pulled in 30 successive frames of the flight. None
// of these shots may count, and none may be saved up: afterwards one pull adds exactly one.
TEST_F(GoldenBulletTest, WhileTheGoldenBulletFliesThePlayersGunHoldsItsFireAndFiresAgainAfter) {
  GoldenRig g({.gun_fields = R"(, "SemiAuto": true)", .soldiers = 1});
  g.rig.holder().Shoot();
  ASSERT_TRUE(common::match_state::is_golden_bullet);
  // Read after the golden shot, so that shot is already part of the baseline.
  const int fired = Gun::shots_fired_total;
  for (int i = 0; i < 30; ++i) {
    g.rig.holder().Shoot();
    g.rig.run(1);
  }
  EXPECT_EQ(Gun::shots_fired_total, fired);
  ASSERT_TRUE(g.run_until_over());
  g.rig.run(30);
  g.rig.holder().Shoot();
  EXPECT_EQ(Gun::shots_fired_total, fired + 1);
}

TEST_F(GoldenBulletTest, TheGoldenBulletsSoundsPlayUnlessThePlayerTurnedSoundsOff) {
  for (const bool sounds_off : {false, true}) {
    SCOPED_TRACE(sounds_off ? "sounds off" : "sounds on");
    reset_gun_session();
    // The list of played sounds outlives the rig, so the sounds of the first case would otherwise
    // be counted in the second.
    engine::clear_played_sounds();
    // The value "yes" under this key means that sounds are off. It is written after the session
    // reset and before the rig is built.
    if (sounds_off) engine::settings().set_string(session::stored_keys::SOUND, "yes");
    GoldenRig g;
    g.rig.holder().Shoot();
    ASSERT_TRUE(g.run_until_over());
    int golden_sounds = 0;
    for (const engine::PlayedSound& s : engine::played_sounds())
      if (s.clip.starts_with("golden_bullet_") || s.source == "audio") golden_sounds += 1;
    EXPECT_EQ(golden_sounds, sounds_off ? 0 : 3); // fire, flight, hit
    EXPECT_EQ(Told::count("voices", "play_golden_shot"), 1); // the voice line is the voices' to judge
  }
}

// The soldier disappears two frames into the flight. The bullet must still finish, with no damage
// recorded, and everything the shot changed has to be put back: time scale, overlay and flag.
TEST_F(GoldenBulletTest, AFlightWhoseTargetIsGoneOnArrivalStillEndsAndBringsTheCameraBack) {
  GoldenRig g;
  g.rig.holder().Shoot();
  g.rig.run(2);
  g.rig.world().destroy(*g.rig.object("soldier_a"));
  // One frame for the destruction to take effect while the bullet is still flying.
  g.rig.run(1);
  ASSERT_TRUE(g.run_until_over()) << "the golden bullet hung";
  EXPECT_TRUE(Told::values("soldier_a", "damage_is").empty());
  EXPECT_EQ(g.time_scale(), 1);
  EXPECT_TRUE(g.rig.hud("zoom_panel")->active_self());
  EXPECT_FALSE(common::match_state::is_golden_bullet);
}

// --- the skip --------------------------------------------------------------------------------------

TEST_F(GoldenBulletTest, ATapAKeyOrTheStoredSettingSkipsTheKillCameraIntoTheStateOfAWatchedFlight) {
  // Plays one whole flight from a fresh session and returns what is left at its end. The
  // interference comes after the shot, so the stored setting, too, is changed with the bullet
  // already in the air.
  auto play = [](const std::function<void(GoldenRig&)>& interfere) {
    reset_gun_session();
    GoldenRig g;
    give_animator(g.rig);
    g.rig.holder().Shoot();
    interfere(g);
    EXPECT_TRUE(g.run_until_over());
    return aftermath(g);
  };
  // The undisturbed flight is the yardstick. Its values are checked on their own first, so that
  // two equally broken runs cannot pass by being equal.
  const Aftermath watched = play([](GoldenRig&) {});
  EXPECT_EQ(watched.damage, std::vector<float>{10000});
  EXPECT_EQ(watched.time_scale, 1);
  EXPECT_FALSE(watched.golden);
  EXPECT_TRUE(watched.overlay_shown);
  EXPECT_EQ(watched.animator_speed, 1);

  struct Case {
    const char* how;
    std::function<void(GoldenRig&)> interfere;
  };
  const Case cases[] = {
      {"a tap mid-flight", [](GoldenRig& g) { g.script.tap(3, {900, 500}, g.script.now() + 20); }},
      {"the fire key mid-flight", [](GoldenRig& g) { g.script.press_key("space", g.script.now() + 20); }},
      {"the return key at once", [](GoldenRig& g) { g.script.press_key("return", g.script.now() + 1); }},
      {"a tap while the camera flies back",
       [](GoldenRig& g) {
         while (g.bullets().size() == 1) g.rig.run(1);
         // The loop above has waited until the bullet is gone, so this tap falls in the return of
         // the camera, when the damage is already done.
         g.script.tap(3, {900, 500}, g.script.now());
       }},
      {"the kill camera turned off",
       [](GoldenRig&) { engine::settings().set_int(session::stored_keys::KILL_CAMERA, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    EXPECT_EQ(play(c.interfere), watched);
  }
}

// Five frames in, the bullet is still far from its target. Two frames after the key the full 10000
// damage must have been dealt, so the skip completes the kill and does not cancel it.
TEST_F(GoldenBulletTest, ASkippedFlightEndsWithinAFrameOfTheSkip) {
  GoldenRig g;
  g.rig.holder().Shoot();
  g.rig.run(5);
  ASSERT_TRUE(common::match_state::is_golden_bullet);
  g.script.press_key("return", g.script.now());
  g.rig.run(2);
  EXPECT_FALSE(common::match_state::is_golden_bullet);
  EXPECT_EQ(Told::values("soldier_a", "damage_is"), std::vector<float>{10000});
  EXPECT_EQ(g.time_scale(), 1);
}

// The flag is process-wide and would survive a match left in the middle of a flight. The setter
// component in the new scene has to clear it by the end of the first frame.
TEST_F(GoldenBulletTest, ANewMatchSceneNeverStartsFrozen) {
  common::match_state::is_golden_bullet = true;
  // Called by hand because this test builds no rig, and the scene text refers to a component type
  // by name.
  register_rig_types();
  engine::World world;
  ASSERT_TRUE(world.load_scene_text("s", R"({"objects": [{"name": "setter", "components": [{"type": "golden_bullet_setter"}]}]})"));
  world.step(FRAME);
  EXPECT_FALSE(common::match_state::is_golden_bullet);
}

// The three counts start at different non-zero values, and one call to the session's reset must
// clear them together.
TEST_F(GoldenBulletTest, TheStrikeCountsStartAfreshWithTheMatchsOtherCounters) {
  register_rig_types();
  strike_counts::golden_bullets = 4;
  strike_counts::rockets_fired = 3;
  strike_counts::air_strikes = 2;
  session::reset_match_counters();
  EXPECT_EQ(strike_counts::golden_bullets, 0);
  EXPECT_EQ(strike_counts::rockets_fired, 0);
  EXPECT_EQ(strike_counts::air_strikes, 0);
}

// --- the match scene -------------------------------------------------------------------------------

TEST_F(GoldenBulletTest, InTheMatchSceneTheShotAtTheLastSoldierPlaysTheKillCameraThrough) {
  // Opened before the scene is loaded, so errors during loading are caught by the checks at the
  // end as well.
  engine::LogCapture log;
  register_rig_types();
  engine::World world(5);
  engine::PhysicsWorld physics(world);
  engine::UiSystem ui;
  world.add_system(ui);
  ASSERT_TRUE(world.load_scene("assult_scene"));
  world.step(FRAME);
  world.step(FRAME);
  world.find("game_starter")->get_component<session::game_starter>()->start_the_game();
  // Half a second of play after the start before the scene is rearranged.
  for (int i = 0; i < 30; ++i) world.step(FRAME);

  // One soldier left, standing on the sight's line 40 units out.
  std::vector<engine::GameObject*> soldiers = world.find_all_with_tag(common::tags::ENEMY_SOLDIER);
  ASSERT_FALSE(soldiers.empty());
  // Switches off the others, so that the one left counts as the last soldier. The check above
  // guarantees that index 0 exists.
  for (size_t i = 1; i < soldiers.size(); ++i) soldiers[i]->set_active(false);
  engine::Camera* eye = engine::Camera::main(world);
  ASSERT_NE(eye, nullptr);
  engine::GameObject& last = *soldiers[0];
  // Lowered by 1.2 units, so the line of sight passes that far above the soldier's origin and
  // meets the body rather than the ground point.
  last.transform().set_position(eye->transform().position() + eye->transform().forward() * 40 - engine::Vec3{0, 1.2f, 0});
  last.add_component<Told>();
  for (int i = 0; i < 3; ++i) world.step(FRAME);

  auto* holder = world.find("Player")->get_component<GunHanddle>();
  holder->Shoot();
  ASSERT_TRUE(common::match_state::is_golden_bullet);
  world.step(FRAME);
  EXPECT_EQ(engine::Camera::all(world).size(), 2u); // the kill camera draws over the player's
  // Ends with the flag, which clears once the camera is back; the frame limit keeps a hung flight
  // from looping on, and the check below then fails.
  for (int i = 0; i < LONGEST_FLIGHT_FRAMES && common::match_state::is_golden_bullet; ++i) world.step(FRAME);
  EXPECT_FALSE(common::match_state::is_golden_bullet);
  EXPECT_EQ(Told::values(last.name(), "damage_is"), std::vector<float>{10000});
  EXPECT_EQ(world.time().time_scale, 1);
  // The kill camera must be gone as well, leaving only the player's.
  EXPECT_EQ(engine::Camera::all(world).size(), 1u);
  EXPECT_EQ(strike_counts::golden_bullets, 1);
  for (const engine::LogLine& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  // Stricter than the check above: a line that mentions "golden" fails the test whatever its
  // level, so a mere warning from the golden bullet counts too.
  for (const engine::LogLine& line : log.lines()) EXPECT_EQ(line.text.find("golden"), std::string::npos) << line.text;
}

// --- the plain variant -----------------------------------------------------------------------------

TEST_F(GoldenBulletTest, ThePlainBulletFliesToThePointAndDealsTheManagersCapacityToAnEnemy) {
  register_rig_types();
  engine::World world;
  ASSERT_TRUE(world.load_scene_text("s", R"({"objects": [{"name": "target", "tag": "enemy", "position": [0, 0, 30],
    "components": [{"type": "Told"}]}]})"));
  engine::TemplateRef bullet = world.load_template_text("plain", R"({"name": "plain", "components": [{"type": "simple_bullet_mover"}]})");
  // Set to 70 so that the damage can only have come from the manager; the value put back at the
  // end is 100.
  bullet_manager::instance(world).set_bullet_damage_capacity(70);
  engine::GameObject* b = world.instantiate(bullet, {0, 0, 0}, engine::Quat::identity());
  // The mover needs both messages: the point it flies to and the object to which it reports the
  // damage.
  b->send_message("set_final_target", engine::Vec3{0, 0, 30});
  b->send_message("set_final_gb", world.find("target"));
  for (int i = 0; i < 60; ++i) world.step(FRAME); // 1000 units a second: there in two frames
  EXPECT_EQ(Told::values("target", "damage_is"), std::vector<float>{70});
  // The bullet removes itself after delivering, so the target is hit once even though 60 frames
  // are run.
  EXPECT_TRUE(world.find_objects_of_type<simple_bullet_mover>().empty());
  // The expectations above do not stop the test when they fail, so the capacity is put back in
  // that case too.
  bullet_manager::instance(world).set_bullet_damage_capacity(100);
}

} // namespace
} // namespace player::testing
