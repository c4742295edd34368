// Area damage: the rocket's blast around its impact, barrels and buildings blowing up (killed close
// by, hurt further, everybody alarmed), the air strike's jet (every vehicle at once, the soldiers
// one after another), things that explode where they land, and debris flung apart. The barrels,
// buildings and the jet are the real templates.

#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "common/names.h"
#include "common/register.h"
#include "engine/animation/animation.h"
#include "enemies/register.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio.h"
#include "engine/camera/camera.h"
#include "engine/navigation/navigation.h"
#include "engine/widgets/widgets.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/models/models.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/storage/settings_store.h"
#include "player/air_strike_movement.h"
#include "player/blasts.h"
#include "player/effect_copy.h"
#include "player/register.h"
#include "player/strike_counts.h"
#include "session/GameManager.h"
#include "session/enemy_spawner.h"
#include "session/game_starter.h"
#include "session/match_counters.h"
#include "session/register.h"
#include "ui/InGameGUI.h"
#include "ui/register.h"


#include "../message_recorder.h"

namespace player::testing {
namespace {

using test_support::Hears;

// Seconds per world step. Waits through run_for follow a change here, but the counts given to run
// are plain frames and would last a different time.
constexpr float FRAME = 1.0f / 60;

/// Records what its object is told, with the value and the game time.
using Heard = test_support::MessageRecorder<"Heard", Hears<"damage_is", float>, Hears<"die_with_barrel_explosion">,
                                            Hears<"die_with_building">, Hears<"die_with_air_strike">, Hears<"start_shooting">,
                                            Hears<"barrel_shot_sound">, Hears<"building_blast_sound">,
                                            Hears<"play_request_air_support">, Hears<"change_music", int>>;

class Blasts : public ::testing::Test {
protected:
  // Types have to be registered before a test loads a template or scene that names them. This runs
  // again for every test in the process, so registering must bear repeating.
  void SetUp() override {
    engine::register_physics_types();
    engine::register_navigation_types(); // the environments carry their walkable ground
    engine::register_render_types();
    engine::register_model_types();
    engine::register_animation_types(); // the environments' soldiers are animated
    engine::register_audio_types();
    engine::register_animation_types();
    engine::register_camera_types();
    engine::register_widget_types();
    common::register_types();
    ui::register_types();
    session::register_types();
    player::register_types();
    enemies::register_types();
    engine::types().add<Heard>();
    // A new store for each test, so a value such as air_strike_count set in one does not reach the
    // next.
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    Heard::clear();
    // Counters such as GameManager::soldier_killed are static and outlive the world, while the
    // tests compare them with exact numbers.
    session::reset_process_state();
  }

  // The journal is mostly read by object name, so listeners in one test need different names or
  // their counts run together.
  engine::GameObject& listener(const std::string& name, engine::Name tag, engine::Vec3 at = {}) {
    engine::GameObject& o = world.create_object(name);
    o.set_tag(tag);
    o.transform().set_position(at);
    o.add_component<Heard>();
    return o;
  }
  // A soldier here is only a tag, a place and a recorder. It has no health and stays whatever it
  // is told, so a message sent twice shows as a count of 2.
  engine::GameObject& soldier(const std::string& name, engine::Vec3 at) {
    return listener(name, common::tags::ENEMY_SOLDIER, at);
  }
  void voices_and_music() {
    listener("voices", common::tags::INTERACTIVE_SOUND);
    listener("music", common::tags::INGAME_MUSIC);
  }
  // The check is an EXPECT because gtest's ASSERT macros return without a value and cannot be used
  // in a function that returns a reference. The template's name is added to the failure.
  engine::GameObject& copy(const std::string& template_name, engine::Vec3 at) {
    engine::TemplateRef t = world.load_template(template_name);
    EXPECT_TRUE(t) << template_name;
    return *world.instantiate(t, at, engine::Quat::identity());
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.step(FRAME);
  }
  // The added half rounds to the nearest frame. Without it, a quotient falling just under a whole
  // number would lose a frame; 1.4 s has to be 84 frames.
  void run_for(float seconds) { run(static_cast<int>(seconds / FRAME + 0.5f)); }

  engine::World world{3};
  // Declared after world because it is built on it; it is then also destroyed first.
  engine::PhysicsWorld physics{world};
};

// --- the rocket's blast ------------------------------------------------------------------------------

TEST_F(Blasts, ARocketStrikingSceneryHurtsTheSoldiersAroundItsImpactByDistance) {
  engine::GameObject& controller = world.create_object("rocket_damage_controller");
  controller.set_tag(common::tags::ROCKET_DAMAGE_CONTROLLER);
  auto* blast = controller.add_component<rocket_damage_controller>();
  // The impact is at z 50, so "close" is 2 away, inside this distance, and takes the full 1500.
  // "near" is 10 away and takes 50, and "far" at 20 takes nothing; the outer limit keeps its
  // default.
  blast->min_explode_distance = 4;
  blast->explosion = world.load_template("fx_explosion");
  soldier("close", {2, 0, 50});
  soldier("near", {10, 0, 50});
  soldier("far", {20, 0, 50});
  engine::GameObject& rocket = world.create_object("rocket");
  rocket.transform().set_position({0, 0, 50});
  run(1);
  // The rocket goes along as the argument because the blast is centred on it: the controller ends
  // up at the rocket's position, checked below.
  controller.send_message(common::messages::ROCKET_HIT, &rocket);
  EXPECT_TRUE(Heard::entries().empty()); // a frame later, once the explosion shows
  run(2);
  ASSERT_EQ(Heard::count("close", "damage_is"), 1);
  EXPECT_EQ(Heard::of("close", "damage_is")[0].value, 1500);
  ASSERT_EQ(Heard::count("near", "damage_is"), 1);
  EXPECT_EQ(Heard::of("near", "damage_is")[0].value, 50);
  EXPECT_EQ(Heard::count("far", "damage_is"), 0);
  // The weaker hit of 50 must not be written back into the component, or the next rocket would
  // start from the reduced damage.
  EXPECT_EQ(blast->damage_is, 1500);
  EXPECT_EQ(engine::distance(controller.transform().position(), {0, 0, 50}), 0);
  // The explosion plays out in its own time: its smoke column lingers, then it clears away.
  run_for(5);
  EXPECT_NE(world.find("fx_explosion/smoke_column"), nullptr);
  // Adds up to a little over 14.1 s since the explosion was left, the time by which the next test
  // also expects fx_explosion to be gone.
  run_for(9.1f);
  EXPECT_EQ(world.find("fx_explosion"), nullptr);
}

// --- what an explosion leaves ---------------------------------------------------------------------------

TEST_F(Blasts, AnEffectThatClearsItselfKeepsItsOwnTimeAndAnyOtherGoesAfterTheCallersSeconds) {
  struct Case {
    const char* name;
    // Both are seconds since the effect was left, so the second run below covers only the
    // difference.
    float alive_at, gone_at;
  };
  // Has an emitter and nothing that removes it, so it stands for the effects that rely on the
  // caller's time: there at 2.9 s and gone at 3.1 s when 3 is asked for.
  world.load_template_text("plain_puff", R"({"name": "plain_puff", "components": [{"type": "ParticleEmitter"}]})");
  for (Case c : {Case{"fx_explosion", 13.5f, 14.1f}, Case{"fx_explosion_small", 7.5f, 8.1f}, Case{"plain_puff", 2.9f, 3.1f}}) {
    SCOPED_TRACE(c.name);
    // The same 3 s is passed for all the cases. The two explosions must outlive it, which shows
    // that their own time wins.
    ASSERT_NE(leave_effect(world, world.load_template(c.name), {0, 0, 10}, engine::Quat::identity(), 3), nullptr);
    run_for(c.alive_at);
    EXPECT_NE(world.find(c.name), nullptr);
    run_for(c.gone_at - c.alive_at);
    EXPECT_EQ(world.find(c.name), nullptr);
  }
}

TEST_F(Blasts, EveryExplosionOfTheGameFlashesThrowsDebrisAndLeavesASmokeColumnThatLingers) {
  struct Case {
    const char* name;
    float smoke_until; // seconds the smoke column still shows
  };
  for (Case c : {Case{"fx_explosion", 10}, Case{"fx_explosion_small", 6}}) {
    SCOPED_TRACE(c.name);
    engine::GameObject* blast = leave_effect(world, world.load_template(c.name), {0, 0, 10}, engine::Quat::identity(), 3);
    ASSERT_NE(blast, nullptr);
    // Counts a part's live particles, with 0 for a missing part or emitter. It searches under this
    // blast only, since the first case's explosion can still be in the world when the second is
    // checked.
    auto live = [&](const char* part) {
      engine::GameObject* o = blast->transform().find(part);
      auto* emitter = o ? o->get_component<engine::ParticleEmitter>() : nullptr;
      return emitter ? emitter->particles().size() : size_t{0};
    };
    run(2);
    for (const char* part : {"flash", "fireball", "debris", "shock", "smoke_column"}) EXPECT_GT(live(part), size_t{0}) << part;
    run_for(c.smoke_until);
    // A missing flash would also give 0, but the loop above has already shown that it had
    // particles, so this means it burned out.
    EXPECT_EQ(live("flash"), size_t{0});
    EXPECT_GT(live("smoke_column"), size_t{0});
  }
}

// --- barrels and buildings -----------------------------------------------------------------------------

TEST_F(Blasts, ABarrelShotKillsTheSoldiersCloseByHurtsThoseFurtherAndAlarmsEveryone) {
  voices_and_music();
  engine::GameObject& barrel = copy("explosive_barrel", {0, 0, 40});
  // The barrel stands at z 40, which puts "close" 3 units away, "hurt" 9 and "far" 100: one inside
  // the killing distance, one in the ring where soldiers are only hurt, one beyond both.
  soldier("close", {3, 0, 40});
  soldier("hurt", {0, 0, 49});
  soldier("far", {0, 0, 140});
  run(2);
  barrel.send_message(common::messages::EXPLODE_BARREL);
  run(3);
  EXPECT_GE(Heard::count("close", "die_with_barrel_explosion"), 1);
  // The two outcomes exclude each other: a soldier killed by the barrel gets no damage message as
  // well.
  EXPECT_EQ(Heard::count("close", "damage_is"), 0);
  EXPECT_EQ(Heard::count("hurt", "die_with_barrel_explosion"), 0);
  ASSERT_GE(Heard::count("hurt", "damage_is"), 1);
  EXPECT_EQ(Heard::of("hurt", "damage_is")[0].value, 50);
  EXPECT_EQ(Heard::count("far", "damage_is") + Heard::count("far", "die_with_barrel_explosion"), 0);
  // The alarm has no such reach; even the soldier 100 units away starts shooting.
  for (const char* who : {"close", "hurt", "far"}) EXPECT_GE(Heard::count(who, "start_shooting"), 1) << who;
  EXPECT_GE(Heard::count("voices", "barrel_shot_sound"), 1);
  ASSERT_GE(Heard::count("music", "change_music"), 1);
  EXPECT_EQ(Heard::of("music", "change_music")[0].value, 2);
  EXPECT_EQ(world.find("explosive_barrel"), nullptr);
  EXPECT_NE(world.find("barrel_debris"), nullptr); // what the blast leaves stays
}

TEST_F(Blasts, ABarrelBlowsUpOnceHoweverManyShotsReachItBeforeItsStrike) {
  voices_and_music();
  engine::GameObject& barrel = copy("explosive_barrel", {0, 0, 40});
  soldier("close", {3, 0, 40});
  soldier("hurt", {0, 0, 49});
  run(2);
  // All three messages arrive before another frame runs, the last of them of the rocket kind, so
  // the barrel has to remember that it is already set off.
  barrel.send_message(common::messages::EXPLODE_BARREL);
  barrel.send_message(common::messages::EXPLODE_BARREL);
  barrel.send_message(common::messages::EXPLODE_BARREL_ROCKET);
  // Ten frames, where the test above needs only three, leave time for a wrongly repeated blast to
  // show up in the counts.
  run(10);
  // One blast, whatever it leaves behind: one sound, one music change, each soldier struck once.
  EXPECT_EQ(Heard::count("close", "die_with_barrel_explosion"), 1);
  EXPECT_EQ(Heard::count("hurt", "damage_is"), 1);
  EXPECT_EQ(Heard::count("voices", "barrel_shot_sound"), 1);
  EXPECT_EQ(Heard::count("music", "change_music"), 1);
  // A single ScatterParts in the world means that the debris was left only once.
  EXPECT_EQ(world.find_objects_of_type<ScatterParts>(true).size(), 1u);
}

TEST_F(Blasts, ABuildingStandsFourteenBulletsFallsToTheFifteenthAndToOneRocket) {
  voices_and_music();
  engine::GameObject& shot_at = copy("destructible_building", {0, 0, 60});
  engine::GameObject& rocketed = copy("destructible_building", {200, 0, 60});
  // Renamed so that the search for "destructible_building" after the first one falls cannot find
  // this one. It also stands 200 units away, well apart from that blast.
  rocketed.set_name("rocketed");
  soldier("inside", {2, 0, 61});
  run(2);
  for (int i = 0; i < 14; ++i) {
    shot_at.send_message(common::messages::EXPLODE_BARREL);
    // A frame passes between bullets, so they count as separate hits and the fifteenth meets a
    // building that has taken fourteen.
    run(1);
  }
  EXPECT_FALSE(shot_at.get_component<on_barrel_explode>()->blown_up());
  EXPECT_EQ(Heard::count("inside", "die_with_building"), 0);
  shot_at.send_message(common::messages::EXPLODE_BARREL);
  run(3);
  EXPECT_GE(Heard::count("inside", "die_with_building"), 1);
  EXPECT_GE(Heard::count("voices", "building_blast_sound"), 1);
  EXPECT_EQ(world.find("destructible_building"), nullptr);

  // This building has taken no bullets, so the rocket alone must bring it down.
  rocketed.send_message(common::messages::EXPLODE_BARREL_ROCKET);
  run(3);
  EXPECT_EQ(world.find("rocketed"), nullptr);
}

TEST_F(Blasts, TheEnvironmentsCarryBarrelsAndBuildingsThatBlowUp) {
  // Captures the log across all five environments, so an error while any of them loads or runs
  // fails the test at the end.
  engine::LogCapture log;
  for (const char* env : {"env_village", "env_river", "env_outpost", "env_harbour", "env_pass"}) {
    SCOPED_TRACE(env);
    engine::GameObject& copy_of = copy(env, {});
    run(2);
    int barrels = 0, buildings = 0;
    for (on_barrel_explode* b : world.find_objects_of_type<on_barrel_explode>()) {
      EXPECT_TRUE(b->game_object().compare_tag(common::tags::EXPLOSION_BARREL)); // what the bullets look for
      // Either collider will do, since barrels and buildings may differ in shape, but with neither
      // of them the ray would pass through.
      EXPECT_TRUE(b->game_object().get_component<engine::BoxCollider>() ||
                  b->game_object().get_component<engine::CapsuleCollider>()); // what the sight's ray hits
      (b->is_building ? buildings : barrels) += 1;
      // Killed close by, and hurt a little further out.
      EXPECT_GT(b->max_explode_distance, b->min_explode_distance);
      // What was counted is destroyed here and the environment below, so the next environment's
      // totals hold only its own pieces.
      world.destroy(b->game_object());
    }
    EXPECT_GE(barrels, 2);
    EXPECT_GE(buildings, 2);
    world.destroy(copy_of);
    run(1);
  }
  for (const engine::LogLine& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// --- the air strike ----------------------------------------------------------------------------------

TEST_F(Blasts, TheAirStrikeDestroysEveryVehicleAtOnceAndKillsEverySoldierOneAfterAnother) {
  // Counted from the call, the jet waits 1.5 s, strikes the vehicles together and the soldiers 0.1
  // s apart, and is gone at 8 s. The runs below stop just before and just after those moments.
  voices_and_music();
  engine::GameObject& player = world.create_object("Player");
  player.set_tag(common::tags::PLAYER);
  player.transform().set_position({0, 30, 0});
  for (const char* v : {"heli", "humvee", "boat"}) listener(v, common::tags::ENEMY, {10, 0, 60});
  for (const char* s : {"soldier_1", "soldier_2", "soldier_3"}) soldier(s, {0, 0, 70});
  engine::GameObject& jet = copy("air_strike_jet", {0, 0, 0});
  // Already counted when the copy is made, before any frame has run.
  EXPECT_EQ(strike_counts::air_strikes, 1);
  run(1);
  EXPECT_EQ(Heard::count("voices", "play_request_air_support"), 1);
  const engine::Vec3 start = jet.transform().position();
  // The jet places itself at the player's height and 50 units behind: the player is at (0, 30, 0),
  // so it starts from (0, 30, -50).
  EXPECT_NEAR(engine::distance(start, {0, 30, -50}), 0, 1e-3);

  run_for(1.4f); // still waiting to start its run
  EXPECT_EQ(Heard::count("heli", "damage_is"), 0);
  EXPECT_NEAR(engine::distance(jet.transform().position(), start), 0, 1e-3);
  // One frame, 1.4 s and 0.2 s make about 1.62 s, just past the 1.5 s wait.
  run_for(0.2f);
  soldier("late", {0, 0, 70}); // came after the strike began
  for (const char* v : {"heli", "humvee", "boat"}) {
    ASSERT_EQ(Heard::count(v, "damage_is"), 1) << v;
    EXPECT_EQ(Heard::of(v, "damage_is")[0].value, 10000);
  }
  run_for(1);
  std::vector<double> deaths;
  for (const char* s : {"soldier_1", "soldier_2", "soldier_3"}) {
    // Exactly one each: these soldiers survive being told to die, so a strike that went over its
    // list twice would be seen here.
    ASSERT_EQ(Heard::count(s, "die_with_air_strike"), 1) << s;
    deaths.push_back(Heard::of(s, "die_with_air_strike")[0].game_time);
  }
  // The world moves in steps of about 0.017 s, so a gap of 0.1 s can be off by one step; 0.02
  // allows for that and no more.
  EXPECT_NEAR(deaths[1] - deaths[0], 0.1, 0.02);
  EXPECT_NEAR(deaths[2] - deaths[1], 0.1, 0.02);
  // It stood in the same place as the others, so only its late arrival spares it: the strike keeps
  // to the soldiers it found when it began.
  EXPECT_EQ(Heard::count("late", "die_with_air_strike"), 0);
  // It flies on past the player at 120 units a second, and is gone 8 s after it was called.
  EXPECT_GT(jet.transform().position().z, 50);
  run_for(5.5f);
  EXPECT_EQ(world.find("air_strike_jet"), nullptr);
}

TEST_F(Blasts, AnAirStrikeWithoutAPlayerIsLoggedAndGoesAway) {
  engine::LogCapture log;
  soldier("soldier_1", {0, 0, 70});
  copy("air_strike_jet", {0, 0, 0});
  // Twice the usual wait, so a strike that went ahead without a player would have reached the
  // soldier by now.
  run_for(3);
  EXPECT_TRUE(log.contains("Player not found"));
  EXPECT_EQ(Heard::count("soldier_1", "die_with_air_strike"), 0);
  // Comes to 8.1 s in all: the jet is removed on the usual time even though it never flew.
  run_for(5.1f);
  EXPECT_EQ(world.find("air_strike_jet"), nullptr);
}

TEST_F(Blasts, InTheMatchTheAirStrikeButtonSendsTheJetThatKillsEverySoldierOneAfterAnother) {
  engine::LogCapture log;
  // The strike and the level are set before the scene loads, so that the match starts with them in
  // place.
  engine::settings().set_int("air_strike_count", 1);
  session::GameManager::level_no = 2;
  ASSERT_TRUE(world.load_scene("assult_scene"));
  run(2);
  world.find("game_starter")->get_component<session::game_starter>()->start_the_game();
  run(30);
  // No wave comes after these soldiers: the strike is to take every one of them.
  auto* spawner = world.find_with_tag(common::tags::ENEMY_SPAWNER)->get_component<session::enemy_spawner>();
  // Has to be done before the soldiers are counted. A later wave would add soldiers and upset both
  // the steady fall and the final zero.
  spawner->current_wave = spawner->max_waves;
  const size_t soldiers = world.count_with_tag(common::tags::ENEMY_SOLDIER);
  // With fewer than two soldiers, "one after another" would prove nothing.
  ASSERT_GE(soldiers, 2u);
  auto* gui = world.find_with_tag(common::tags::INGAMEGUI)->get_component<ui::InGameGUI>();
  gui->air_strike_pressed();
  run(1);
  ASSERT_EQ(world.find_objects_of_type<air_strike_movement>().size(), 1u);
  EXPECT_EQ(strike_counts::air_strikes, 1);
  // The run starts after 1.5 s; then a soldier falls every tenth of a second.
  run_for(1.5f);
  std::vector<size_t> alive;
  // Samples every 0.1 s, the pace of the strike, with three spare samples so that a slightly late
  // start still leaves time for the last soldier.
  for (size_t i = 0; i < soldiers + 3; ++i) {
    alive.push_back(world.count_with_tag(common::tags::ENEMY_SOLDIER));
    run_for(0.1f);
  }
  EXPECT_EQ(world.count_with_tag(common::tags::ENEMY_SOLDIER), 0u);
  // The counts are unsigned, so a rise between two samples wraps to a huge number and fails here
  // as well as a double fall.
  for (size_t i = 1; i < alive.size(); ++i) EXPECT_LE(alive[i - 1] - alive[i], 1u) << "two fell at once";
  // Each soldier must be counted as killed once, so the total equals the number standing before
  // the strike.
  EXPECT_EQ(session::GameManager::soldier_killed, static_cast<int>(soldiers));
  for (const engine::LogLine& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// --- falling things and debris -------------------------------------------------------------------------

TEST_F(Blasts, AFallingThingExplodesWhereItTouchesTheGround) {
  // The ground's top is at y 0 and the bomb's underside at 2.7, a fall of about 0.74 s at 9.8
  // units per second squared. At 0.3 s it is still in the air, and at 1.8 s it has landed.
  ASSERT_TRUE(world.load_scene_text("s", R"({"objects": [
    {"name": "ground", "tag": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
    {"name": "bomb", "position": [0, 3, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.3},
      {"type": "eexxplode", "explosion": "fx_explosion_small"}]}]})"));
  run_for(0.3f);
  EXPECT_NE(world.find("bomb"), nullptr);
  run_for(1.5f);
  EXPECT_EQ(world.find("bomb"), nullptr);
  // The small explosion lasts more than 7 s, so it is still there although the landing was up to a
  // second ago.
  EXPECT_NE(world.find("fx_explosion_small"), nullptr);
}

// The push is each part's offset from the debris, multiplied by the force on the flagged axes
// only. With y flagged and a force of 5, the offset (2, 3, 4) becomes (2, 15, 4). Using world
// positions instead would throw the distant copy wildly.
TEST_F(Blasts, ScatteringPushesEachPartByItsOffsetScaledOnTheFlaggedAxesWhereverItHappens) {
  // The same debris at the origin and a kilometre away is thrown alike.
  for (const char* where : {"[0, 0, 0]", "[1000, 0, -800]"}) {
    SCOPED_TRACE(where);
    engine::LogCapture log;
    // Minimum and maximum force are equal, so no random choice is left and the speeds can be
    // checked exactly.
    ASSERT_TRUE(world.load_scene_text("s", std::string(R"({"objects": [
    {"name": "debris", "position": )") + where + R"(, "components": [{"type": "ScatterParts", "y": true, "minimumForce": 5, "maximumForce": 5,
      "partsToScatter": ["debris/piece", "debris/bare"]}],
     "children": [
      {"name": "piece", "position": [2, 3, 4], "components": [{"type": "Rigidbody", "use_gravity": false}, {"type": "BoxCollider"}]},
      {"name": "bare", "position": [0, 9, 0]}]}]})"));
    // Two frames are about 0.033 s, enough for one physics step of 0.02 s but not for two.
    run(2);
    // The part without a Rigidbody is reported and passed over; the other one is still thrown.
    EXPECT_TRUE(log.contains("Rigid Body is not found on bare"));
    const engine::Vec3 v = world.find("debris/piece")->get_component<engine::Rigidbody>()->velocity();
    // A force of (2, 15, 4) newtons on one kilogram for one 0.02 s step.
    EXPECT_NEAR(v.x, 0.04f, 1e-3);
    // Gravity is off for the piece, as one step of it would take about 0.2 from this 0.3.
    EXPECT_NEAR(v.y, 0.3f, 1e-3);
    EXPECT_NEAR(v.z, 0.08f, 1e-3);
  }
}

} // namespace
} // namespace player::testing
