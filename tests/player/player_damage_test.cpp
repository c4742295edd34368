// The player's health: the protection after a hit by level, hits that go through it, the display's
// figure, the medic kit, the death that loses the match once, and the outright kill.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/register.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "player/game_data.h"
#include "player/player_damage_controller.h"
#include "player/register.h"
#include "session/GameManager.h"
#include "session/match_counters.h"
#include "session/register.h"
#include "session/stored_keys.h"
#include "ui/InGameGUI.h"
#include "ui/register.h"


#include "../message_recorder.h"

namespace player::testing {
namespace {

using test_support::Hears;

// Sixty steps make a second of game time, so every wait below is a whole number of these steps.
constexpr float FRAME = 1.0f / 60;

/// Keeps what the display and the others are told.
using HealthProbe = test_support::MessageRecorder<"HealthProbe", Hears<"health_changes", int>, Hears<"player_dead">,
                                                  Hears<"play_player_killed_sound">, Hears<"play_generic_mission_fail">>;

// Scenes name their components by type string, so the types are registered before a load. A test
// sets level and stored values first, calls load(), then drives the rig by messages and frames.
class PlayerHealth : public ::testing::Test {
protected:
  // The settings, the level number and the probe's records outlive a world, so each test starts
  // with fresh ones. Level 1 gives a protection of 1.15 s, which the waits of 1.2 s are chosen to
  // outlast.
  void SetUp() override {
    engine::register_widget_types();
    engine::register_audio_types();
    common::register_types();
    ui::register_types();
    session::register_types();
    player::register_types();
    engine::types().add<HealthProbe>();
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    session::reset_process_state();
    session::GameManager::level_no = 1;
    HealthProbe::clear();
  }
  void TearDown() override { session::reset_process_state(); }

  /// The rig with its health, a flash, and a display that either records (`with_session` false)
  /// or is the real one with GameManager.
  void load(bool with_session = false) {
    // The rig refers to this template by name in ragdol_player, and its tag is how the kill test
    // finds the dropped body.
    world.load_template_text("body", R"({"name": "body", "tag": "dead_body"})");
    const std::string display = with_session ? R"({"type": "InGameGUI"}, {"type": "GameManager"})" : R"({"type": "HealthProbe"})";
    ASSERT_TRUE(world.load_scene_text("assult_scene", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "HealthProbe"}]},
      {"name": "voice", "tag": "interactive_sound", "components": [{"type": "HealthProbe"}]},
      {"name": "ingamegui", "tag": "ingamegui", "components": [)" + display + R"(], "children": [
        {"name": "flash", "components": [{"type": "Image", "color": [0.8, 0.1, 0.1, 1], "enabled": false}]},
        {"name": "scratches", "active": false},
        {"name": "controls"}]},
      {"name": "env", "tag": "env", "components": [{"type": "array_start_pos", "player_start_pos": "env/start"}],
        "children": [{"name": "start", "position": [3, 20, 4]}]},
      {"name": "Player", "tag": "Player", "position": [0, 25, -30], "components": [{"type": "player_damage_controller",
        "damage_shower_texture": "ingamegui/flash", "scraths": "ingamegui/scratches",
        "ingame_panel": "ingamegui/controls", "ragdol_player": "body"}]}]})"));
    // One frame lets the components start. The display has already been told a damage of 0 when
    // load() returns.
    world.step(FRAME);
  }
  player_damage_controller& health() { return *world.find("Player")->get_component<player_damage_controller>(); }
  engine::Image& flash() { return *world.find("ingamegui/flash")->get_component<engine::Image>(); }
  // The message is handled before the call returns, so a test can read the damage on the next line
  // without a step.
  void hit(float damage) { world.find("Player")->send_message("make_damage", damage); }
  // The small slack absorbs rounding in the summed time: 0.5 s gives 30 frames, where a sum just
  // short of 0.5 would otherwise add a 31st.
  void run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += FRAME) world.step(FRAME);
  }

  engine::World world{1};
};

// The cases follow 1.2 s less 0.05 s for each level, held at 0.3 s. Level 17 gives 1.2 - 0.85 =
// 0.35, level 18 reaches 0.3, and later levels stay there.
TEST_F(PlayerHealth, TheProtectionAfterAHitShrinksWithTheLevel) {
  struct Case {
    int level;
    float seconds;
  };
  for (Case c : {Case{0, 1.2f}, Case{1, 1.15f}, Case{5, 0.95f}, Case{10, 0.7f}, Case{17, 0.35f}, Case{18, 0.3f},
                 Case{30, 0.3f}, Case{90, 0.3f}}) {
    EXPECT_NEAR(player_damage_controller::healed_time_for(c.level), c.seconds, 1e-5f) << "level " << c.level;
  }
  // Set before load(), because the controller starts in there; the field must then agree with the
  // static function, 1.2 - 0.5 = 0.7.
  session::GameManager::level_no = 10;
  load();
  EXPECT_NEAR(health().healed_time, 0.7f, 1e-5f);
}

// The ignored hit must not lengthen the protection: the third comes only 0.7 s after it and still
// counts.
TEST_F(PlayerHealth, AHitDuringTheProtectionIsIgnoredAndOneAfterItCounts) {
  load();
  EXPECT_EQ(health().health, 100);
  hit(5);
  run(0.5f);
  hit(5);
  EXPECT_FLOAT_EQ(health().overall_damage, 5);
  run(0.7f); // 1.2 s after the first hit; the protection lasted 1.15 s
  hit(5);
  EXPECT_FLOAT_EQ(health().overall_damage, 10);
}

// The heavy hit adds its full 12 to the 5. The third hit comes 1.5 s after the first but 1.0 s
// after the second, so it is dropped only if the protection was restarted; 1.2 s after the second,
// a hit counts again.
TEST_F(PlayerHealth, AHitOfTwelveGoesThroughTheProtectionAndRestartsIt) {
  load();
  hit(5);
  run(0.5f);
  hit(12);
  EXPECT_FLOAT_EQ(health().overall_damage, 17);
  run(1.0f); // the first protection would have ended by now; the second has not
  hit(5);
  EXPECT_FLOAT_EQ(health().overall_damage, 17);
  run(0.2f);
  hit(5);
  EXPECT_FLOAT_EQ(health().overall_damage, 22);
}

// Only the alpha fades; the colour from the scene stays. Once hidden, the image gets its alpha of
// 1 back, so that the next flash starts at full strength.
TEST_F(PlayerHealth, TheFlashShowsOnAHitFadesDuringTheProtectionAndHidesAfterIt) {
  load();
  EXPECT_FALSE(flash().enabled());
  hit(3);
  EXPECT_TRUE(flash().enabled());
  EXPECT_FLOAT_EQ(flash().color.r, 0.8f);
  run(0.5f);
  // A straight fade over 1.15 s would leave about 0.57 at this point, so the upper bound asks for
  // a quicker one.
  const float alpha = flash().color.a;
  EXPECT_LT(alpha, 0.5f);
  EXPECT_GT(alpha, 0.0f);
  run(0.7f);
  EXPECT_FALSE(flash().enabled());
  EXPECT_FLOAT_EQ(flash().color.a, 1);
}

// Frames go on while game time stands still, and a frozen frame can bring the alpha to 0, as the
// next test shows. With no flash running, that must not dim the first one.
TEST_F(PlayerHealth, TheFirstHitAfterAFrozenWaitFlashesAtFullStrength) {
  load();
  world.time().time_scale = 0; // the match waits on its start panel
  run(0.5f);
  world.time().time_scale = 1;
  hit(3);
  EXPECT_TRUE(flash().enabled());
  EXPECT_GT(flash().color.a, 0.9f);
}

// A single frozen frame takes the alpha to 0. The protection still runs out once time moves again,
// and the image ends up hidden with its alpha restored.
TEST_F(PlayerHealth, APauseDuringAFlashPutsItOut) {
  load();
  hit(3);
  world.time().time_scale = 0;
  world.step(FRAME);
  EXPECT_FLOAT_EQ(flash().color.a, 0);
  world.time().time_scale = 1;
  run(1.2f);
  EXPECT_FALSE(flash().enabled());
  EXPECT_FLOAT_EQ(flash().color.a, 1);
}

// The same 0.6 s is 18 steps at one rate and 120 at the other, so a fixed loss per frame would
// give very different alphas. Each rate has its own world, as load() would step it by FRAME.
TEST_F(PlayerHealth, TheFlashFadesAlikeAtThirtyAndTwoHundredFramesASecond) {
  std::vector<float> alphas;
  for (float frame : {1.0f / 30, 1.0f / 200}) {
    engine::World w{1};
    ASSERT_TRUE(w.load_scene_text("assult_scene", R"({"objects": [
      {"name": "flash", "components": [{"type": "Image", "enabled": false}]},
      {"name": "Player", "tag": "Player", "components": [{"type": "player_damage_controller", "damage_shower_texture": "flash"}]}]})"));
    w.step(frame);
    w.find("Player")->send_message("make_damage", 3.0f);
    for (float t = 0; t < 0.6f - 1e-4f; t += frame) w.step(frame);
    alphas.push_back(w.find("flash")->get_component<engine::Image>()->color.a);
  }
  EXPECT_NEAR(alphas[0], alphas[1], 0.02f);
}

// Rounding 99.7 up would tell the display 100 while the player still lives. Dropped to 99, it
// leaves 100 - 99 = 1.
TEST_F(PlayerHealth, TheDisplayIsToldTheDamageWithItsFractionDropped) {
  load();
  ASSERT_EQ(HealthProbe::values("ingamegui", "health_changes"), std::vector<float>{0});
  hit(99.7f);
  EXPECT_EQ(HealthProbe::values("ingamegui", "health_changes").back(), 99);
  EXPECT_EQ(health().health_left(), 1);
}

// The hit of 40 starts the protection and the kit removes only the damage. A kit that also ended
// the protection would let the next 5 through.
TEST_F(PlayerHealth, TheMedicKitClearsTheDamageAndKeepsTheProtectionInProgress) {
  load();
  hit(40);
  world.find("Player")->send_message("use_medic_kit");
  EXPECT_FLOAT_EQ(health().overall_damage, 0);
  EXPECT_EQ(HealthProbe::values("ingamegui", "health_changes").back(), 0);
  EXPECT_EQ(health().health_left(), 100);
  hit(5);
  EXPECT_FLOAT_EQ(health().overall_damage, 0); // still protected
  run(1.2f);
  hit(5);
  EXPECT_FLOAT_EQ(health().overall_damage, 5);
}

// The number is stored before load() so that the controller finds it: 4 gives 4 * 100. With
// nothing stored the health is 100, which the other tests rely on.
TEST_F(PlayerHealth, TheHealthIsAHundredForEachStepOfTheWeaponNumber) {
  engine::settings().set_int(session::stored_keys::WEAPON_SEL_1, 4);
  load();
  EXPECT_EQ(health().health, 400);
}

// Hits of 12 pass the protection, so one a frame is enough: eight make 96, short of 100, and the
// ninth makes 108. The later 50s would pass it too, so the total stays at 108 only because the
// player is dead.
TEST_F(PlayerHealth, DamageReachingTheHealthKillsThePlayerOnceAndLaterHitsAreIgnored) {
  load();
  for (int i = 0; i < 8; ++i) {
    hit(12);
    world.step(FRAME);
  }
  EXPECT_FALSE(health().is_player_dead);
  hit(12);
  EXPECT_TRUE(health().is_player_dead);
  EXPECT_EQ(HealthProbe::count("ingamegui", "player_dead"), 1);
  EXPECT_EQ(HealthProbe::count("Main Camera", "play_player_killed_sound"), 1);
  hit(50);
  run(2);
  hit(50);
  EXPECT_FLOAT_EQ(health().overall_damage, 108);
  EXPECT_EQ(HealthProbe::count("ingamegui", "player_dead"), 1);
}

// Uses the real InGameGUI and GameManager. Resetting the controller's flags lets it report a
// second death, so the single mission-fail message shows that the match side holds the result.
TEST_F(PlayerHealth, DeathLosesTheMatchOnce) {
  load(true);
  hit(100);
  world.step(FRAME);
  health().is_player_dead = false; // a second death, as if the health had been given back
  health().can_damage = true;
  hit(100);
  run(1);
  auto* gui = world.find("ingamegui")->get_component<ui::InGameGUI>();
  EXPECT_TRUE(gui->is_game_ended);
  EXPECT_FALSE(gui->game_status);
  EXPECT_EQ(HealthProbe::count("voice", "play_generic_mission_fail"), 1);
}

TEST_F(PlayerHealth, KillingThePlayerShowsTheScratchesDropsTheBodyAndThenKills) {
  load();
  hit(5); // protected: the kill goes through anyway
  // Fetched before the kill, because the panel is about to be switched off and a search by path is
  // used below as a sign that an object is active.
  engine::GameObject& controls = *world.find("ingamegui/controls");
  world.find("Player")->send_message("kill_the_player");
  EXPECT_NE(world.find("ingamegui/scratches"), nullptr);
  EXPECT_FALSE(controls.active_self());
  run(0.3f);
  engine::GameObject* body = world.find_with_tag("dead_body");
  ASSERT_NE(body, nullptr);
  // 20 is the height of env/start; the rig itself is placed at 25 in the scene.
  EXPECT_NEAR(body->transform().position().y, 20, 1e-4f);
  EXPECT_FALSE(health().is_player_dead);
  // Death comes later than the body, between 0.3 s and 1.55 s after the message. The kill adds
  // 1000 to the 5 already taken.
  run(1.25f);
  EXPECT_TRUE(health().is_player_dead);
  EXPECT_FLOAT_EQ(health().overall_damage, 1005);
}

// There is no display, camera, flash or body in this scene, and the rig's references are left
// unset; a hit of 150 against 100 must still kill.
TEST_F(PlayerHealth, WithoutADisplayTheDamageIsStillCounted) {
  ASSERT_TRUE(world.load_scene_text("assult_scene", R"({"objects": [
    {"name": "Player", "tag": "Player", "components": [{"type": "player_damage_controller"}]}]})"));
  world.step(FRAME);
  hit(150);
  EXPECT_TRUE(health().is_player_dead);
}

} // namespace
} // namespace player::testing
