// The automatic player on the real match scene, through the player's inputs alone: a soldier past
// the look's limits is given up once the view stops following the finger, and the player turns to
// the one it can reach; a soldier still standing is shot again at the gun's pace, without a new
// reaction; an empty sight is widened before the player looks elsewhere, and zoomed again onto a far
// soldier.

#include <gtest/gtest.h>

#include <cmath>

#include "app/bot.h"
#include "app/match_report.h"
#include "common/names.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/storage/settings_store.h"
#include "enemies/enemy_damage.h"
#include "player/Gun.h"
#include "session/GameManager.h"
#include "session/enemy_spawner.h"
#include "session/match_counters.h"
#include "session/stored_keys.h"
#include "started_match.h"

namespace app {
namespace {

constexpr float FRAME = 1.0f / 60;
constexpr float DEG = 3.14159265f / 180;

/// A point on the ground seen from `eye` at `yaw` degrees right of `forward` and `pitch` degrees
/// below the horizon, with a standing soldier's chest there.
engine::Vec3 spot_below(engine::Vec3 eye, engine::Vec3 forward, float ground, float yaw, float pitch) {
  const float drop = eye.y - (ground + 1.2f);
  const float along = drop / std::tan(pitch * DEG);
  const engine::Vec3 ahead = engine::Vec3{forward.x, 0, forward.z}.normalized();
  const engine::Vec3 right{ahead.z, 0, -ahead.x};
  const engine::Vec3 flat = ahead * std::cos(yaw * DEG) + right * std::sin(yaw * DEG);
  return {eye.x + flat.x * along, ground, eye.z + flat.z * along};
}

/// The hover level started as the start button would, the soldiers it placed gone, so a test stands
/// its own; the weapon is the stored choice.
class BotOnTheHoverLevel : public ::testing::Test {
protected:
  void SetUp() override {
    register_all_types();
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    session::reset_process_state();
    session::GameManager::level_no = 3;
  }

  void start(int weapon) {
    engine::settings().set_int(session::stored_keys::WEAPON_SEL_1, weapon);
    engine::settings().set_int(session::stored_keys::weapons_unlocked(weapon), 1);
    match = std::make_unique<StartedMatch>(5);
    world = &match->world;
    ASSERT_TRUE(match->start());
    world->step(FRAME);
    const std::vector<engine::GameObject*> placed = world->find_all_with_tag(common::tags::ENEMY_SOLDIER);
    ASSERT_FALSE(placed.empty());
    ground = placed.front()->transform().position().y;
    engine::Camera* eye = engine::Camera::main(*world);
    ASSERT_NE(eye, nullptr);
    from = eye->transform().position();
    forward = eye->transform().forward();
    for (engine::GameObject* soldier : placed) soldier->send_message(common::messages::DAMAGE_IS, 10000.0f);
    world->step(FRAME);
  }
  engine::ScriptedInput& script() { return match->script; }

  engine::ObjectRef stand(float yaw, float pitch) {
    return world->instantiate(world->load_template("enemy_soldier"), spot_below(from, forward, ground, yaw, pitch),
                              engine::Quat::identity());
  }
  float distance_to(const engine::ObjectRef& soldier) const {
    return engine::distance(from, soldier->transform().position());
  }
  /// Degrees between the view's forward and the way to `soldier`.
  float off_view(const engine::ObjectRef& soldier) const {
    const engine::Camera* eye = engine::Camera::main(*world);
    const engine::Vec3 to = (soldier->transform().position() + engine::Vec3{0, 1.2f, 0} - eye->view_position()).normalized();
    return std::acos(std::clamp(engine::dot(to, eye->view_rotation() * engine::Vec3{0, 0, 1}), -1.0f, 1.0f)) / DEG;
  }
  /// A dead soldier's body goes a few seconds after its death.
  bool alive(const engine::ObjectRef& soldier) const { return soldier && soldier->compare_tag(common::tags::ENEMY_SOLDIER); }

  std::unique_ptr<StartedMatch> match;
  engine::World* world = nullptr;
  float ground = 0;
  engine::Vec3 from, forward;
};

TEST_F(BotOnTheHoverLevel, GivesUpASoldierPastTheLooksLimitsAndShootsOneItCanReach) {
  // The hover level looks 30 degrees down at most. One soldier stands 36 degrees below the view,
  // nearer to it than the other, which stands within reach 40 degrees to the side.
  start(1);
  engine::ObjectRef out_of_reach = stand(0, 36);
  engine::ObjectRef in_reach = stand(40, 20);
  world->step(FRAME);
  ASSERT_EQ(world->count_with_tag(common::tags::ENEMY_SOLDIER), 2u);

  Bot bot(0.5f, 5);
  for (int frame = 0; frame < 60 * 40 && alive(in_reach); ++frame) {
    bot.after_frame(*world, script());
    world->step(FRAME);
  }
  EXPECT_TRUE(in_reach->compare_tag(common::tags::DEAD_SOLDIER));
  EXPECT_TRUE(alive(out_of_reach));
}

TEST_F(BotOnTheHoverLevel, ShootsASoldierStillStandingAgainAtTheGunsPaceWithoutReactingAnew) {
  // The semi-automatic weapon fires every quarter of a second while its fire is held; the soldier
  // takes a hundred rounds. A steady player takes 0.6 s to react to the soldier, and not again.
  // Another soldier stands behind the player, so that no shot is the last soldier's golden bullet.
  start(2);
  engine::ObjectRef soldier = stand(10, 15);
  engine::ObjectRef behind = stand(180, 15);
  world->step(FRAME);
  auto* health = soldier->get_component<enemies::enemy_damage>();
  ASSERT_NE(health, nullptr);
  health->health_value = 15000;
  Bot bot(0.5f, 3);
  double seen_at = -1;
  std::vector<double> shots;
  for (int frame = 0; frame < 60 * 20 && shots.size() < 6; ++frame) {
    const int fired = player::Gun::shots_fired_total;
    if (bot.after_frame(*world, script()) && seen_at < 0) seen_at = world->time().time;
    world->step(FRAME);
    if (player::Gun::shots_fired_total > fired) shots.push_back(world->time().time);
  }
  ASSERT_GE(seen_at, 0);
  ASSERT_EQ(shots.size(), 6u);
  EXPECT_GE(shots[0] - seen_at, 0.6);
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_LT(shots[i] - shots[i - 1], 0.6) << "round " << i + 1;
  EXPECT_LE(health->health_value, 15000 - 4 * 150) << "four of the six rounds hit, at least";
  EXPECT_TRUE(alive(soldier));
  EXPECT_TRUE(alive(behind));
}

TEST_F(BotOnTheHoverLevel, WidensAnEmptySightBeforeLookingElsewhereAndZoomsAgainOntoAFarSoldier) {
  // Two far soldiers: one ahead, the other 40 degrees to the side, outside the zoomed view of the
  // first (the sight shows about 33 degrees either way) but inside the wide one.
  start(1);
  engine::ObjectRef ahead = stand(0, 12);
  engine::ObjectRef aside = stand(40, 12);
  ASSERT_GT(distance_to(ahead), 30);
  ASSERT_GT(distance_to(aside), 30);
  Bot bot(0.5f, 4);
  bool zoomed_at_the_first = false, widened = false, zoomed_at_the_second = false;
  float turned_when_widened = 0;
  for (int frame = 0; frame < 60 * 30 && alive(aside); ++frame) {
    bot.after_frame(*world, script());
    const bool first_down = !alive(ahead);
    world->step(FRAME);
    if (!first_down && !alive(ahead)) zoomed_at_the_first = player::Gun::Zooming;
    if (first_down && !widened && !player::Gun::Zooming) {
      widened = true;
      turned_when_widened = 40 - off_view(aside);
    }
    if (widened && player::Gun::Zooming) zoomed_at_the_second = true;
  }
  EXPECT_FALSE(alive(ahead));
  EXPECT_TRUE(zoomed_at_the_first);
  EXPECT_TRUE(widened);
  EXPECT_LT(turned_when_widened, 5) << "the view turned to the other soldier before the sight was widened";
  EXPECT_TRUE(zoomed_at_the_second);
  EXPECT_FALSE(alive(aside));
}

} // namespace
} // namespace app
