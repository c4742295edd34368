// The first match of a new install, played through the on-screen controls of the real
// "assult_scene": the guided steps wait for the player's look, zoom and shot, the carrier holds
// still while they show, and a later match meets none of them. And the hint of the first levels:
// a marker flown to the nearest soldier when none has been in view for a while.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "played_match.h"
#include "common/match_state.h"
#include "common/names.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "player/Gun.h"
#include "player/game_data.h"
#include "session/GameManager.h"
#include "session/first_run_defaults.h"
#include "session/stored_keys.h"
#include "ui/tutorial.h"

namespace app {
namespace {

using engine::Vec3;
namespace keys = session::stored_keys;

const std::string TUT = "ingamegui/tutorial_panel/";

Vec3 carrier(Match& m) { return m.object("Player").transform().position(); }

class Tutorial : public ::testing::Test {
protected:
  void SetUp() override {
    register_all_types();
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    player::game_data::forget_instance();
    player::Gun::Zooming = false;
    common::match_state::is_tut_running = false;
  }
  void TearDown() override { common::match_state::is_tut_running = false; }
  /// A new install: what the preloading scene writes on the first launch.
  void fresh_install() { session::write_first_run_defaults(engine::settings()); }
  int tut() { return engine::settings().get_int(keys::TUT, -1); }
};

TEST_F(Tutorial, ANewInstallsFirstMatchWaitsForTheLookTheZoomAndTheShotWithTheCarrierStill) {
  fresh_install();
  ASSERT_EQ(tut(), 0);
  engine::LogCapture log;
  Match m;
  m.press_start();
  EXPECT_FALSE(log.contains("tut_manager not found"));

  // The move step shows and waits: the carrier holds still, however long the player reads.
  EXPECT_EQ(tut(), 1);
  EXPECT_TRUE(m.shown(TUT + "move_step"));
  const Vec3 held = carrier(m);
  m.step_for(4);
  EXPECT_EQ(tut(), 1);
  EXPECT_LT(engine::distance(carrier(m), held), 0.01f);

  // A drag across the screen turns the view: on to the zoom step.
  m.drag({400, 360}, {900, 360}, 0.5f);
  m.step_for(0.3f);
  EXPECT_EQ(tut(), 2);
  EXPECT_FALSE(m.shown(TUT + "move_step"));
  EXPECT_TRUE(m.shown(TUT + "zoom_step"));
  m.step_for(2);
  EXPECT_EQ(tut(), 2);

  // ZOOM raises the sight: on to the shoot step.
  m.tap("ingamegui/controls/non_zoom_panel/zoom_button");
  m.step_for(1.5f);
  EXPECT_EQ(tut(), 3);
  EXPECT_TRUE(m.shown(TUT + "shoot_step"));
  m.step_for(2);
  EXPECT_EQ(tut(), 3);
  EXPECT_LT(engine::distance(carrier(m), held), 0.01f);

  // FIRE ends the tutorial, and the carrier sets off.
  m.tap("ingamegui/controls/fire_button");
  EXPECT_EQ(tut(), 5);
  EXPECT_FALSE(m.shown("ingamegui/tutorial_panel"));
  EXPECT_FALSE(common::match_state::is_tut_running);
  m.step_for(3);
  EXPECT_GT(engine::distance(carrier(m), held), 1.0f);

  // The next match shows nothing and the carrier flies from the start.
  Match again;
  again.press_start();
  EXPECT_FALSE(again.shown("ingamegui/tutorial_panel"));
  EXPECT_EQ(tut(), 5);
  const Vec3 start = carrier(again);
  again.step_for(3);
  EXPECT_GT(engine::distance(carrier(again), start), 1.0f);
}

TEST_F(Tutorial, ZoomAndFireOutOfTurnDoNotSkipAStep) {
  fresh_install();
  Match m;
  m.press_start();
  m.tap("ingamegui/controls/fire_button");
  m.script.press_key("z", m.script.now(), 1);
  m.step_for(1.5f);
  EXPECT_EQ(tut(), 1);
  EXPECT_TRUE(m.shown(TUT + "move_step"));
}

TEST_F(Tutorial, SkipEndsTheGuideAtOnceAsDone) {
  fresh_install();
  Match m;
  m.press_start();
  const Vec3 held = carrier(m);
  m.tap(TUT + "move_step/skip_button");
  EXPECT_EQ(tut(), 5);
  EXPECT_FALSE(m.shown("ingamegui/tutorial_panel"));
  m.step_for(3);
  EXPECT_GT(engine::distance(carrier(m), held), 1.0f);
}

TEST_F(Tutorial, AGuideLeftHalfWayIsNotMetAgain) {
  fresh_install();
  engine::settings().set_int(keys::TUT, 2); // the game was closed in the zoom step
  Match m;
  m.press_start();
  EXPECT_FALSE(m.shown("ingamegui/tutorial_panel"));
  EXPECT_FALSE(common::match_state::is_tut_running);
  EXPECT_EQ(tut(), 5);
}

// --- hints --------------------------------------------------------------------------------------

class Hints : public Tutorial {
protected:
  /// A camera at the origin looking along +z, soldiers where asked, and the hint manager.
  void load(const std::string& soldiers) {
    const std::string scene = R"({"objects": [
      {"name": "ingamegui", "tag": "ingamegui", "components": [{"type": "InGameGUI"}]},
      {"name": "camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "hints", "tag": "tut_manager", "components": [{"type": "tut_manager", "enemy_hint_obj": "hint_marker",
        "hint_after": 5}]})" + soldiers + "]}";
    ASSERT_TRUE(world.load_scene_text("hints", scene));
    world.step(FRAME);
    world.find("hints")->send_message(common::messages::CUSTOM_START);
  }
  static std::string soldier(const std::string& name, Vec3 at) {
    return R"(, {"name": ")" + name + R"(", "tag": "enemy_soldier", "position": [)" + std::to_string(at.x) + ", " +
           std::to_string(at.y) + ", " + std::to_string(at.z) + "]}";
  }
  ui::hint_mover* marker() {
    auto found = world.find_objects_of_type<ui::hint_mover>();
    return found.empty() ? nullptr : found.front();
  }
  static constexpr float FRAME = 1.0f / 60;
  engine::World world{1};
};

struct HintCase {
  const char* name;
  int level;
  Vec3 near, far;
  bool hinted;
};

class HintCases : public Hints, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintCases, AMarkerFliesToTheNearestSoldierWhenNoneIsInView) {
  const HintCase& c = GetParam();
  session::GameManager::level_no = c.level;
  load(soldier("near", c.near) + soldier("far", c.far));
  for (int i = 0; i < 4.5f / FRAME; ++i) world.step(FRAME);
  EXPECT_EQ(marker(), nullptr) << "too soon";
  for (int i = 0; i < 1.0f / FRAME && !marker(); ++i) world.step(FRAME);
  ui::hint_mover* m = marker();
  ASSERT_EQ(m != nullptr, c.hinted);
  if (!m) return;
  engine::GameObject* near = world.find("near");
  EXPECT_EQ(m->enemy_player.get(), near);
  // It sets off just ahead of the view, closes in every frame and is gone where the soldier stands.
  EXPECT_LT(m->transform().position().length(), 5);
  float last = engine::distance(m->transform().position(), near->transform().position());
  int frames = 0;
  while (marker() && frames++ < 600) {
    const float now = engine::distance(marker()->transform().position(), near->transform().position());
    EXPECT_LT(now, last + 1e-3f);
    last = now;
    world.step(FRAME);
  }
  EXPECT_EQ(marker(), nullptr);
  EXPECT_LT(last, 25 * FRAME + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, HintCases,
                         ::testing::Values(HintCase{"BehindTheViewOnLevel1", 1, {0, 0, -40}, {10, 0, -80}, true},
                                           HintCase{"BehindTheViewOnLevel3", 3, {30, 0, -10}, {0, 0, -90}, true},
                                           HintCase{"InViewOnLevel1", 1, {0, 0, 40}, {0, 0, -80}, false},
                                           HintCase{"BehindTheViewOnLevel4", 4, {0, 0, -40}, {0, 0, -80}, false}),
                         [](const auto& p) { return std::string(p.param.name); });

class MarkerAtAnyFrameRate : public Hints, public ::testing::WithParamInterface<float> {};

TEST_P(MarkerAtAnyFrameRate, ReachesItsSoldierInTheSameTime) {
  const float dt = 1 / GetParam();
  ASSERT_TRUE(world.load_scene_text("marker", R"({"objects": [
    {"name": "soldier", "tag": "enemy_soldier", "position": [0, 0, 50]},
    {"name": "marker", "components": [{"type": "hint_mover", "enemy_player": "soldier"}]}]})"));
  float seconds = 0;
  while (marker() && seconds < 10) {
    world.step(dt);
    seconds += dt;
  }
  EXPECT_NEAR(seconds, 50.0f / 25, dt + 0.001f);
}

INSTANTIATE_TEST_SUITE_P(Rates, MarkerAtAnyFrameRate, ::testing::Values(30.0f, 60.0f, 200.0f),
                         [](const auto& p) { return "at" + std::to_string(static_cast<int>(p.param)); });


// --- the result panels on a wide and a tall screen ----------------------------------------------

struct Screen {
  const char* name;
  Vec2 pixels;
};

class ResultPanelsOnScreen : public Tutorial, public ::testing::WithParamInterface<Screen> {};

TEST_P(ResultPanelsOnScreen, EveryWordStandsWholeOnTheCardInLettersAGlanceReads) {
  const Vec2 screen = GetParam().pixels;
  Match m(3);
  m.ui.set_screen_size(screen);
  for (const char* panel : {"level_success_panel", "level_fail_panel"}) {
    SCOPED_TRACE(panel);
    engine::GameObject* root = m.world.find("ingamegui");
    engine::GameObject* p = root->transform().find(panel);
    ASSERT_NE(p, nullptr);
    p->set_active(true);
    m.step_for(3); // every row brought on and counted
    const engine::Rect card = m.ui.screen_rect(*p->transform().find("card"));
    EXPECT_GE(card.min.x, 0);
    EXPECT_GE(card.min.y, 0);
    EXPECT_LE(card.max.x, screen.x);
    EXPECT_LE(card.max.y, screen.y);
    const float scale = p->get_component<engine::Canvas>()->scale_for(screen);
    int texts = 0;
    for (engine::Text* text : m.world.find_objects_of_type<engine::Text>()) {
      if (!text->game_object().active_in_hierarchy() || text->text.empty()) continue;
      bool under = false;
      for (engine::GameObject* o = &text->game_object(); o; o = o->parent()) under = under || o == p;
      if (!under) continue;
      ++texts;
      SCOPED_TRACE(text->text);
      const engine::Rect r = m.ui.screen_rect(text->game_object());
      EXPECT_GE(r.min.x, card.min.x);
      EXPECT_LE(r.max.x, card.max.x);
      EXPECT_GE(r.min.y, card.min.y);
      EXPECT_LE(r.max.y, card.max.y);
      // Letters of 20 canvas units at the least: 20 pixels on the small screen, 30 on the tall phone.
      EXPECT_GE(text->font_size * scale, 20 * screen.y / 720 - 0.01f);
    }
    EXPECT_GE(texts, 5);
    p->set_active(false);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ResultPanelsOnScreen,
                         ::testing::Values(Screen{"Window1280x720", {1280, 720}}, Screen{"Phone2400x1080", {2400, 1080}}),
                         [](const auto& p) { return std::string(p.param.name); });
} // namespace
} // namespace app
