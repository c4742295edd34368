// A match won by the golden bullet: the last soldier taken by the kill camera, watched through or
// skipped with a tap, ends the same way: won, with every soldier counted and one golden bullet.

#include <gtest/gtest.h>

#include "app/match_report.h"
#include "common/names.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "player/golden_effect_controller.h"
#include "player/strike_counts.h"
#include "session/GameManager.h"
#include "session/enemy_spawner.h"
#include "started_match.h"

namespace app {
namespace {

constexpr float FRAME = 1.0f / 60;
constexpr int LONGEST_MATCH_FRAMES = 60 * 60;

struct Outcome {
  std::string result;
  int soldiers_killed = 0;
  int golden_bullets = 0;
  float time_scale = 0;
  bool golden = true;
  long frames = 0;
  bool flew = false;                // the kill camera ran
  bool controls_in_flight = false;  // the match's buttons showed while it ran
};

/// Level 2 with every soldier but one already down, every wave out and its vehicles destroyed; the script fires once at
/// the last soldier, and taps the screen mid-flight when asked to skip.
Outcome play(bool skip) {
  register_all_types();
  engine::install_settings(std::make_unique<engine::SettingsStore>());
  session::GameManager::level_no = 2;
  StartedMatch match(9);
  engine::World& world = match.world;
  engine::ScriptedInput& script = match.script;
  EXPECT_TRUE(match.start());
  for (int i = 0; i < 60; ++i) world.step(FRAME);

  std::vector<engine::GameObject*> soldiers = world.find_all_with_tag(common::tags::ENEMY_SOLDIER);
  EXPECT_GE(soldiers.size(), 2u);
  for (size_t i = 1; i < soldiers.size(); ++i) soldiers[i]->send_message(common::messages::DAMAGE_IS, 10000.0f);
  // Every wave is out and the level's vehicles are down: only the last soldier stands between the
  // player and the win.
  auto* spawner = world.find_with_tag(common::tags::ENEMY_SPAWNER)->get_component<session::enemy_spawner>();
  spawner->current_wave = spawner->max_waves; // the spawner tells the session on its next frame
  if (auto* manager = world.find_with_tag(common::tags::INGAMEGUI)->get_component<session::GameManager>()) {
    session::GameManager::humvee_destroyed = manager->max_humvee;
    session::GameManager::heli_destroyed = manager->max_heli;
  }
  engine::Camera* eye = engine::Camera::main(world);
  EXPECT_NE(eye, nullptr);
  if (!eye) return {};
  soldiers[0]->transform().set_position(eye->transform().position() + eye->transform().forward() * 45 -
                                        engine::Vec3{0, 1.2f, 0});
  for (int i = 0; i < 5; ++i) world.step(FRAME);
  EXPECT_EQ(world.count_with_tag(common::tags::ENEMY_SOLDIER), 1u);

  script.press_key("space", script.now() + 1, 2);
  if (skip) script.tap(5, {900, 500}, script.now() + 40);
  bool flew = false, controls_in_flight = false;
  const engine::Canvas* controls = world.find("ingamegui/controls")->get_component<engine::Canvas>();
  for (int i = 0; i < LONGEST_MATCH_FRAMES && !match_ended(world); ++i) {
    world.step(FRAME);
    if (!common::match_state::is_golden_bullet) continue;
    flew = true;
    controls_in_flight |= controls->enabled();
  }
  const MatchReport r = read_match(world);
  return {r.result, r.soldiers_killed, r.golden_bullets, world.time().time_scale,
          common::match_state::is_golden_bullet, r.frames, flew, controls_in_flight};
}

TEST(GoldenMatch, TheGoldenBulletOnTheLastSoldierPlaysThroughAndTheMatchIsWon) {
  const Outcome watched = play(false);
  EXPECT_EQ(watched.result, "won");
  EXPECT_GE(watched.soldiers_killed, 2);
  EXPECT_EQ(watched.golden_bullets, 1);
  EXPECT_EQ(watched.time_scale, 1);
  EXPECT_FALSE(watched.golden);
  EXPECT_TRUE(watched.flew);
  EXPECT_FALSE(watched.controls_in_flight) << "the kill camera's view is clear of the match's buttons";
}

TEST(GoldenMatch, SkippingTheKillCameraWithATapEndsTheMatchInTheSameStateSooner) {
  const Outcome watched = play(false);
  const Outcome skipped = play(true);
  EXPECT_EQ(skipped.result, watched.result);
  EXPECT_EQ(skipped.soldiers_killed, watched.soldiers_killed);
  EXPECT_EQ(skipped.golden_bullets, watched.golden_bullets);
  EXPECT_EQ(skipped.time_scale, watched.time_scale);
  EXPECT_EQ(skipped.golden, watched.golden);
  EXPECT_LT(skipped.frames, watched.frames);
}

} // namespace
} // namespace app
