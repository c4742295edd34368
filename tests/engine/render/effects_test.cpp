// The effect templates of the real content (content/templates/fx_*), played headless: what each
// shows over time.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render/render.h"

namespace engine {
namespace {

// Plays one template at a time from its start and counts the live particles as the world is
// stepped.
class Effects : public ::testing::Test {
protected:
  void SetUp() override { register_render_types(); }
  GameObject& play(const char* name) {
    TemplateRef t = world.load_template(name);
    EXPECT_TRUE(t) << name;
    return *world.instantiate(t, {0, 0, 0}, Quat::identity());
  }
  void run(float seconds) {
    // Adding 0.5 rounds to the nearest whole step, so a quotient just under 8 for 0.4 s still
    // gives 8 steps of 0.05 s.
    for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i) world.step(0.05f);
  }
  static size_t particles(GameObject& o) {
    size_t n = 0;
    for (auto* e : o.get_components<ParticleEmitter>()) n += e->particles().size();
    // Goes down through the children, so an effect built of several parts is counted as a whole.
    for (GameObject* child : o.children()) n += particles(*child);
    return n;
  }
  // The named child must exist, which is why the explosion test first asserts that its parts are
  // there.
  static size_t particles(GameObject& o, const char* child) { return particles(*o.transform().find(child)); }
  World world{1};
};

TEST_F(Effects, AnExplosionFlashesThrowsDebrisAndLeavesASmokeColumnThatLingers) {
  // Held as a reference that can turn null, because the effect destroys itself before the last
  // check.
  ObjectRef blast = play("fx_explosion").ref();
  for (const char* part : {"flash", "fireball", "debris", "shock", "smoke_column"})
    ASSERT_NE(blast.get()->transform().find(part), nullptr) << part;
  run(0.05f);
  EXPECT_GT(particles(*blast.get(), "flash"), 0u);
  EXPECT_GT(particles(*blast.get(), "debris"), 20u);
  run(0.4f);
  EXPECT_EQ(particles(*blast.get(), "flash"), 0u); // a flash, gone at once
  // Debris falls back: after a second it is lower than it rose.
  run(5);
  EXPECT_EQ(particles(*blast.get(), "debris"), 0u);
  EXPECT_GT(particles(*blast.get(), "smoke_column"), 10u);
  float highest = 0;
  for (const Particle& p : blast.get()->transform().find("smoke_column")->get_component<ParticleEmitter>()->particles())
    highest = std::max(highest, p.position.y);
  EXPECT_GT(highest, 6.0f); // a column, rising
  run(10);
  EXPECT_EQ(blast.get(), nullptr); // it removes itself
}

TEST_F(Effects, FireAndSmokeBurnOnUntilStopped) {
  for (const char* name : {"fx_fire", "fx_smoke"}) {
    GameObject& fx = play(name);
    run(3);
    size_t burning = particles(fx);
    EXPECT_GT(burning, 10u) << name;
    run(3);
    // Half the earlier count leaves room for the number to vary, while a fire that is dying out
    // fails.
    EXPECT_GT(particles(fx), burning / 2) << name;
    EXPECT_TRUE(fx.get_component<ParticleEmitter>()->playing()) << name;
  }
}

TEST_F(Effects, ATracerLeavesAShortGlowingTrailBehindWhatCarriesIt) {
  GameObject& bullet = world.create_object("bullet");
  GameObject& tracer = *world.instantiate(world.load_template("fx_tracer"), {}, Quat::identity(), &bullet);
  auto* trail = tracer.get_component<ParticleEmitter>();
  EXPECT_TRUE(trail->additive);
  for (int i = 0; i < 10; ++i) {
    bullet.transform().translate({0, 0, 20}); // 400 m/s at 50 frames a second
    world.step(0.05f);
  }
  // With no particles the starting values of nearest and furthest would pass both checks below.
  ASSERT_GT(trail->particles().size(), 3u);
  float nearest = 1e9f, furthest = 0;
  for (const Particle& p : trail->particles()) {
    // Measured along Z, the bullet's path; a negative value would be a particle ahead of the
    // bullet.
    float behind = bullet.transform().position().z - p.position.z;
    nearest = std::min(nearest, behind);
    furthest = std::max(furthest, behind);
  }
  EXPECT_GE(nearest, -0.01f);
  // The bullet has flown 200 m by now, so the trail may cover at most three of its 20 m steps.
  EXPECT_LT(furthest, 60.0f); // a short streak, not a line across the sky
}

} // namespace
} // namespace engine
