/*
 * Checks what read_match and to_json tell about a match in the real scene: its level, result,
 * cause of the end, time played and health left. The fixture resets the process state, loads level
 * 2 and steps twice. A test then presses start, sends messages to the HUD or the player, and steps
 * the world before it reads the report. The press has to come first, since the game's clock is
 * stopped until then.
 */
#include "app/match_report.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/storage/settings_store.h"
#include "session/GameManager.h"
#include "session/match_counters.h"
#include "ui/InGameGUI.h"

namespace app {
namespace {

class MatchRun : public ::testing::Test {
protected:
  void SetUp() override {
    register_all_types();
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    session::reset_process_state();
    session::GameManager::level_no = 2;
    ASSERT_TRUE(world.load_scene("assult_scene"));
    world.step(1.0f / 60);
    world.step(1.0f / 60);
  }
  engine::World world{9};
};

TEST_F(MatchRun, TheMatchSceneBuildsItsLevelAndStartsWhenPressed) {
  EXPECT_EQ(world.time().time_scale, 0.0f);
  EXPECT_NE(world.find_with_tag("env"), nullptr);
  EXPECT_GT(world.count_with_tag("enemy_soldier"), 0u);
  ASSERT_TRUE(press_start(world));
  EXPECT_EQ(world.time().time_scale, 1.0f);
  for (int i = 0; i < 60; ++i) world.step(1.0f / 60);
  MatchReport r = read_match(world);
  EXPECT_EQ(r.level, 2);
  // A match still running also reads "timeout", so match_ended is what tells whether it is over.
  EXPECT_EQ(r.result, "timeout");
  // 60 steps of 1/60 second make 1.0, and the tolerance leaves room for about one step.
  EXPECT_NEAR(r.game_seconds, 1.0, 0.02);
  EXPECT_FALSE(match_ended(world));
}

TEST_F(MatchRun, TheReportSaysHowTheMatchEnded) {
  press_start(world);
  world.find_with_tag("ingamegui")->send_message("player_dead");
  for (int i = 0; i < 30; ++i) world.step(1.0f / 60);
  ASSERT_TRUE(match_ended(world));
  MatchReport r = read_match(world);
  EXPECT_EQ(r.result, "lost");
  auto j = nlohmann::json::parse(to_json(r));
  for (const char* key : {"level", "result", "frames", "game_seconds", "soldiers_killed", "wall_ms", "golden_bullets",
                          "rockets_fired", "air_strikes", "head_shots"})
    EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_EQ(j["result"], "lost");
  EXPECT_EQ(j["frames"], r.frames);
}

TEST_F(MatchRun, TheReportNamesTheCauseOfTheEndAndThePlayersHealthLeft) {
  struct Case {
    const char* message; // what ends the match; none for a run out of time
    const char* result;
    const char* cause;
  };
  for (Case c : {Case{"player_dead", "lost", "player_dead"}, Case{"game_lost_called", "lost", "fail_point"},
                 Case{nullptr, "timeout", "time_limit"}}) {
    engine::World w{9};
    ASSERT_TRUE(w.load_scene("assult_scene"));
    w.step(1.0f / 60);
    press_start(w);
    w.step(1.0f / 60);
    w.find_with_tag("Player")->send_message("make_damage", 12.5f);
    // Without a message nothing decides the match, so the report gives the time limit as its cause
    // after these few steps.
    if (c.message) w.find_with_tag("ingamegui")->send_message(c.message);
    for (int i = 0; i < 30; ++i) w.step(1.0f / 60);
    MatchReport r = read_match(w);
    EXPECT_EQ(r.result, c.result) << c.cause;
    EXPECT_EQ(r.cause, c.cause);
    // 100 - 12.5 leaves 87.5, which the report rounds to 88.
    EXPECT_EQ(r.player_health, 88) << c.cause; // 100 with the first weapon, 12.5 taken
    auto j = nlohmann::json::parse(to_json(r));
    EXPECT_EQ(j["cause"], c.cause);
    EXPECT_EQ(j["player_health"], 88);
  }
}

TEST_F(MatchRun, TheFirstDecisionNamesTheCause) {
  press_start(world);
  engine::GameObject& hud = *world.find_with_tag("ingamegui");
  // Both messages arrive before the next step, so the order of sending alone decides the cause.
  hud.send_message("game_lost_called");
  hud.send_message("player_dead");
  for (int i = 0; i < 30; ++i) world.step(1.0f / 60);
  EXPECT_EQ(read_match(world).cause, "fail_point");
}

} // namespace
} // namespace app
