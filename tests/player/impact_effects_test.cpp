// The real bullet template throws up what its target is made of where it lands, and the effect
// clears itself away.

#include <gtest/gtest.h>

#include "gun_fixture.h"
#include "player/player_bullet_mover.h"

namespace player::testing {
namespace {

TEST(ImpactEffects, TheRealBulletShowsBloodSparksChipsOrSandByWhatItHitsAndEachEffectClearsAway) {
  register_rig_types();
  struct Case {
    const char* tag;
    const char* effect;
  };
  const Case cases[] = {{"body", "blood_puff"}, {"head", "blood_puff"}, {"metal", "metal_sparks"},
                        {"wood", "wood_chips"}, {"sand", "sand_puff"}, {"blocker", "sand_puff"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    engine::LogCapture quiet;
    engine::World world{1, GUNSIGHT_CONTENT_DIR};
    // A soldier's parts are found under the soldier; everything else is hit for itself.
    const bool part_of_soldier = std::string(c.effect) == "blood_puff";
    engine::GameObject& root = world.create_object("target");
    root.transform().set_position({0, 0, 30});
    root.add_component<Told>();
    engine::GameObject& target = part_of_soldier ? world.create_object("part", &root) : root;
    root.set_tag(part_of_soldier ? "enemy_soldier" : c.tag);
    target.set_tag(c.tag);
    engine::GameObject* bullet = world.instantiate(world.load_template("player_bullet"), {0, 0, 0}, engine::Quat::identity());
    ASSERT_NE(bullet, nullptr);
    auto* mover = bullet->get_component<player_bullet_mover>();
    mover->target = {0, 0, 30};
    mover->carry(classify_shot(target, target));
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60);
    engine::GameObject* effect = world.find(c.effect);
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->transform().position().z, 30, 0.5f);
    for (const Case& other : cases) {
      if (std::string(other.effect) == c.effect) continue;
      EXPECT_EQ(world.find(other.effect), nullptr) << other.effect;
    }
    for (int i = 0; i < 180; ++i) world.step(1.0f / 60);
    EXPECT_EQ(world.find(c.effect), nullptr) << "the effect clears itself away";
  }
}

} // namespace
} // namespace player::testing

namespace player::testing {
namespace {

TEST(ImpactEffects, AnImpactFartherOffOrSeenWiderIsDrawnLargerSoItCoversAsMuchOfTheViewAsNearBy) {
  struct Case {
    float distance, field_of_view, scale;
  };
  const Case cases[] = {
      {40, 60, 1},    // where the effects are made to read
      {10, 60, 1},    // nearer: never smaller than its own size
      {100, 60, 2.5f},
      {100, 15, 1},   // through the zoomed sight a distant puff is large enough as it is
      {300, 15, 1.71f},
      {2000, 60, 5},  // the most it grows
  };
  for (const Case& c : cases)
    EXPECT_NEAR(player_bullet_mover::impact_scale(c.distance, c.field_of_view), c.scale, 0.01f) << c.distance << " " << c.field_of_view;
}

} // namespace
} // namespace player::testing
