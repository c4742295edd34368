// The look of a level: the sky chosen per level (at random, from a list, or the list up to a
// level), the ambient light, fog and sun that go with it, the sky's slow turn, and the scenery
// toner; and what the real environments pick.

#include <gtest/gtest.h>

#include "common/register.h"
#include "enemies/register.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/models/models.h"
#include "engine/render/render.h"
#include "engine/widgets/widgets.h"
#include "player/register.h"
#include "session/GameManager.h"
#include "session/env_start_meta.h"
#include "session/match_counters.h"
#include "session/register.h"
#include "ui/register.h"

namespace session {
namespace {

// The turning sky is measured against game time, which advances by this much a step at normal time
// scale.
constexpr float FRAME = 1.0f / 60;

// Most tests build a small scene from text with scene() and meta(), run it with play(), and
// compare the index of the sky shown. The last one loads the game's own match scene.
class EnvironmentLook : public ::testing::Test {
protected:
  // The small scenes need only some of these types; the real match scene draws on the whole set.
  void SetUp() override {
    engine::register_render_types();
    engine::register_physics_types();
    engine::register_navigation_types();
    engine::register_animation_types();
    engine::register_model_types();
    engine::register_widget_types();
    engine::register_audio_types();
    common::register_types();
    ui::register_types();
    session::register_types();
    player::register_types();
    enemies::register_types();
  }
  // The level number is static and would otherwise carry over into the next test.
  void TearDown() override { reset_process_state(); }

  // A scene with the render settings and a sun, and an environment carrying the look.
  static std::string scene(const std::string& meta, bool should_not_fog = false) {
    // The starting sky lies outside sky_a to sky_d, so a look that changes nothing can be told
    // from a choice. The fog switch sits on the environment, while the look is on its child.
    return R"({"objects": [
      {"name": "render_settings", "components": [{"type": "RenderSettings", "sky_material": "old_sky"}]},
      {"name": "sun", "components": [{"type": "Light", "color": [1, 1, 1, 1]}]},
      {"name": "env", "tag": "env", "components": [{"type": "array_start_pos", "should_not_fog": )" +
           std::string(should_not_fog ? "true" : "false") + R"(}],
       "children": [{"name": "look", "components": [)" + meta + R"(]}]}]})";
  }
  static std::string meta(const std::string& mode, const std::string& list = "[]", int random_after_no = 0) {
    // The red of each ambient colour marks its index, 0.1 for sky_a up to 0.4 for sky_d, so a
    // light can be traced back to the sky it came with. The list is indexed by level, which makes
    // entry 0 a filler for levels counted from 1.
    return R"({"type": "env_start_meta", "skyboxes": ["sky_a", "sky_b", "sky_c", "sky_d"],
      "ambient_color": [[0.1, 0, 0, 1], [0.2, 0, 0, 1], [0.3, 0, 0, 1], [0.4, 0, 0, 1]],
      "dir_light": "sun", "start_effects_type": ")" + mode + R"(", "public_seq_array": )" + list +
           R"(, "random_after_no": )" + std::to_string(random_after_no) + "}";
  }

  // The sky the scene shows after its first frame, as an index of sky_a..sky_d (-1 for another).
  int sky_of(engine::World& world) {
    // "sky_c" gives 'c' - 'a' = 2. The length check keeps longer names such as "sky_noon" from
    // being read as an index.
    const std::string& sky = engine::RenderSettings::of(world)->sky_material;
    return sky.size() == 5 && sky.rfind("sky_", 0) == 0 ? sky[4] - 'a' : -1;
  }
  int play(uint64_t seed, int level, const std::string& meta_text, bool should_not_fog = false) {
    GameManager::level_no = level;
    // Kept in the fixture so that a test can examine the scene after play() returns. The next
    // play() destroys it, along with any pointer taken from it.
    world_ = std::make_unique<engine::World>(seed);
    EXPECT_TRUE(world_->load_scene_text("look", scene(meta_text, should_not_fog)));
    world_->step(FRAME);
    world_->step(FRAME);
    return sky_of(*world_);
  }
  // The sky a random choice gives with this seed: the first draw of the match.
  static int random_sky(uint64_t seed) { return engine::Random(seed).range(0, 4); }
  // A seed whose random sky is not `avoid`, so a list's entry and chance tell apart.
  static uint64_t seed_avoiding(int avoid) {
    // No bound is needed: with four skies to draw from, a seed that avoids one of them turns up
    // within a few tries.
    for (uint64_t seed = 1;; ++seed)
      if (random_sky(seed) != avoid) return seed;
  }

  std::unique_ptr<engine::World> world_;
};

// Level 1 reads entry 1, sky 2. Level 2 reads -1 and level 5 lies past the four entries, so both
// fall to chance.
TEST_F(EnvironmentLook, TheListedSequencePicksItsSkyAndLeavesMinusOneAndUnlistedLevelsToChance) {
  const std::string list = "[-1, 2, -1, 0]";
  const uint64_t seed = seed_avoiding(2);
  EXPECT_EQ(play(seed, 1, meta("public_seq", list)), 2);
  // The comparison holds only while the sky is the first thing drawn from the world's seed; an
  // earlier draw elsewhere in the scene would shift it.
  EXPECT_EQ(play(seed, 2, meta("public_seq", list)), random_sky(seed));
  EXPECT_EQ(play(seed, 5, meta("public_seq", list)), random_sky(seed));
  // Level 3 lists sky 0, so it needs a seed whose chance pick is not 0.
  const uint64_t other = seed_avoiding(0);
  EXPECT_EQ(play(other, 3, meta("public_seq", list)), 0);
}

// The limit of 3 is inclusive. Level 4 has an entry as well, so its random sky comes from the
// limit and not from the list running out. The sun takes the red of entry 3, 0.4.
TEST_F(EnvironmentLook, TheMixedModeFollowsTheListUpToItsLastLevelAndColoursTheSun) {
  const std::string list = "[-1, 3, 3, 3, 3]";
  const uint64_t seed = seed_avoiding(3);
  for (int level = 1; level <= 3; ++level) {
    EXPECT_EQ(play(seed, level, meta("random_after", list, 3)), 3) << "level " << level;
    EXPECT_FLOAT_EQ(world_->find("sun")->get_component<engine::Light>()->color.r, 0.4f);
  }
  EXPECT_EQ(play(seed, 4, meta("random_after", list, 3)), random_sky(seed));
}

// Sky 1 brings the red 0.2 to both the ambient light and the fog. The density is held only to a
// range, and the sun keeps the scene's white in this mode.
TEST_F(EnvironmentLook, TheSkyBringsItsAmbientLightAndFogAndOnlyTheMixedModeColoursTheSun) {
  const uint64_t seed = seed_avoiding(1);
  EXPECT_EQ(play(seed, 1, meta("public_seq", "[-1, 1]")), 1);
  engine::RenderSettings* look = engine::RenderSettings::of(*world_);
  EXPECT_FLOAT_EQ(look->ambient_color.r, 0.2f);
  EXPECT_FLOAT_EQ(look->fog_color.r, 0.2f);
  EXPECT_GE(look->fog_density, 0.002f);
  EXPECT_LE(look->fog_density, 0.003f);
  EXPECT_FLOAT_EQ(world_->find("sun")->get_component<engine::Light>()->color.r, 1);
}

// Each mode is played with and without the switch, so the fog is shown to be on when nothing
// forbids it. With the limit left at 0, level 1 is already past the list in the mixed mode, which
// covers the random path there too.
TEST_F(EnvironmentLook, AnEnvironmentWithoutFogHasItsFogTurnedOffInEveryMode) {
  for (const char* mode : {"random", "public_seq", "random_after"}) {
    for (uint64_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::string(mode) + " seed " + std::to_string(seed));
      play(seed, 1, meta(mode, "[-1, 1]"), true);
      EXPECT_FALSE(engine::RenderSettings::of(*world_)->fog);
      play(seed, 1, meta(mode, "[-1, 1]"), false);
      EXPECT_TRUE(engine::RenderSettings::of(*world_)->fog);
    }
  }
}

// The list names sky 2 for this level, yet the mode ignores it; -1 means none of the four skies
// was set.
TEST_F(EnvironmentLook, TheFixedModeChangesNothing) {
  EXPECT_EQ(play(1, 1, meta("seq", "[-1, 2]")), -1);
  EXPECT_EQ(engine::RenderSettings::of(*world_)->sky_material, "old_sky");
}

// Level 1 is within the limit of 3, so the list is consulted, but index 9 is beyond the four
// skies. The choice falls to the usual draw and the bad entry is logged.
TEST_F(EnvironmentLook, AListNamingASkyThatIsNotThereFallsBackToChance) {
  engine::LogCapture log;
  const uint64_t seed = 7;
  EXPECT_EQ(play(seed, 1, meta("random_after", "[-1, 9]", 3)), random_sky(seed));
  EXPECT_TRUE(log.contains("names sky 9"));
}

// The turning component shares its object with the look and must pick up the sky after the choice
// is made; otherwise it would hold old_sky and turn the wrong material.
TEST_F(EnvironmentLook, TheSkyTurnsWithGameTime) {
  GameManager::level_no = 1;
  engine::World world(3);
  ASSERT_TRUE(world.load_scene_text("look", scene(meta("public_seq", "[-1, 2]") +
                                                  R"(, {"type": "sky_box_rotation", "speed": 1.5})")));
  // 121 frames are just over 2 s, and at a speed of 1.5 the angle comes to about 3, hence the
  // lower bound of 2.9 below.
  for (int i = 0; i < 121; ++i) world.step(FRAME);
  EXPECT_EQ(world.find("env/look")->get_component<sky_box_rotation>()->skybox, "sky_c") << "the sky chosen first";
  EXPECT_NEAR(engine::material(world.content_dir(), "sky_c")->get_float("_Rotation"), world.time().time * 1.5, 1e-3);
  EXPECT_GT(engine::material(world.content_dir(), "sky_c")->get_float("_Rotation"), 2.9f);
  // The angle follows game time, so with time stopped it must stay exactly equal, not merely near.
  world.time().time_scale = 0;
  const float held = engine::material(world.content_dir(), "sky_c")->get_float("_Rotation");
  for (int i = 0; i < 30; ++i) world.step(FRAME);
  EXPECT_EQ(engine::material(world.content_dir(), "sky_c")->get_float("_Rotation"), held) << "a paused match holds the sky";
}

// Both objects lose their shadows, but only the mesh collider is switched off; the rock's box
// collider has to stay so that it can still be hit.
TEST_F(EnvironmentLook, TheTonerTakesShadowsAndMeshCollidersOffTheScenery) {
  engine::World world(3);
  engine::PhysicsWorld physics(world);
  ASSERT_TRUE(world.load_scene_text("toned", R"({"objects": [
    {"name": "hut", "components": [{"type": "MeshRenderer"}, {"type": "MeshCollider"}]},
    {"name": "rock", "components": [{"type": "MeshRenderer"}, {"type": "BoxCollider"}]},
    {"name": "toner", "components": [{"type": "env_component_toner"}]}]})"));
  world.step(FRAME);
  world.step(FRAME);
  for (const char* name : {"hut", "rock"}) {
    auto* mesh = world.find(name)->get_component<engine::MeshRenderer>();
    EXPECT_FALSE(mesh->cast_shadows) << name;
    EXPECT_FALSE(mesh->receive_shadows) << name;
  }
  EXPECT_FALSE(world.find("hut")->get_component<engine::MeshCollider>()->enabled());
  EXPECT_TRUE(world.find("rock")->get_component<engine::BoxCollider>()->enabled());
}

// Checks the shipped content, so a change to an environment's sky list has to be matched in these
// cases.
TEST_F(EnvironmentLook, EachRealEnvironmentSetsTheSkyOfItsLevel) {
  struct Case {
    int level;
    std::vector<std::string> skies; // what the level may show
  };
  const Case cases[] = {
    {1, {"sky_noon"}},  // the village's list
    {2, {"sky_dawn"}},  // the river's list, before its random levels
    {3, {"sky_desert_haze", "sky_noon", "sky_dusk"}}, // the outpost at random
    {62, {"sky_first_light"}}, // the harbour, in the third mission's turn of skies
    {65, {"sky_night"}},
  };
  for (const Case& c : cases) {
    // Created before the world so that errors logged during the load are caught as well.
    engine::LogCapture log;
    GameManager::level_no = c.level;
    engine::World world(5);
    engine::PhysicsWorld physics(world);
    ASSERT_TRUE(world.load_scene("assult_scene"));
    for (int i = 0; i < 3; ++i) world.step(FRAME);
    // Where a level picks at random, any sky of its set passes, so the test doesn't depend on what
    // seed 5 draws.
    const std::string sky = engine::RenderSettings::of(world)->sky_material;
    EXPECT_NE(std::find(c.skies.begin(), c.skies.end(), sky), c.skies.end()) << "level " << c.level << ": " << sky;
    // The level's environment (or the copy of it the level plays) brings its look.
    const engine::GameObject* env = world.find_with_tag("env");
    // The environment's name differs by level, so it is found by its tag, and its name then gives
    // the path to the look.
    ASSERT_NE(env, nullptr) << "level " << c.level;
    EXPECT_NE(world.find(env->name() + "/look"), nullptr) << env->name();
    for (const engine::LogLine& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  }
}

} // namespace
} // namespace session
