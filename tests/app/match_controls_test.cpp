// The match scene played through its on-screen controls as the program wires them: touches go to
// the interface and to the look, the real "assult_scene" content builds the rig, the sight and the
// level. What the player meets is asserted here, not what a hand-built rig would do.
//
// Sections: looking and firing; the look at any frame rate; the zoom; what the store brings to the match;
// the level; the sight; what a shot shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "dpad_toward.h"
#include "played_match.h"
#include "app/game.h"
#include "app/touches_to_interface.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/models/models.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "common/game_controls.h"
#include "player/Gun.h"
#include "player/GunHanddle.h"
#include "player/MouseLook.h"
#include "player/game_data.h"
#include "player/strike_counts.h"
#include "session/GameManager.h"
#include "session/stored_keys.h"
#include "session/enemy_spawner.h"

namespace app {
namespace {

// --- looking and firing ------------------------------------------------------------------------

TEST_F(MatchControls, ADragAcrossTheViewTurnsItAndFiresNothing) {
  Match m;
  m.press_start();
  const int rounds = m.gun().AmmoIn;
  const float before = m.heading();
  // On the desktop the left button is held through the drag, and the mouse is the finger.
  const int frames = m.frames_in(0.5f);
  const int first = m.script.now();
  m.script.at(first).mouse_button(engine::MouseButton::Left, true);
  m.script.drag(1, {400, 300}, {800, 300}, frames, first);
  for (int i = 1; i <= frames; ++i) m.script.at(first + i).mouse_move({400.0f / static_cast<float>(frames), 0});
  m.script.at(first + frames + 1).mouse_button(engine::MouseButton::Left, false);
  m.step(frames + 2);
  m.step_for(1);
  EXPECT_GT(std::abs(m.heading() - before), 5.0f);
  EXPECT_EQ(Gun::shots_fired_total, 0);
  EXPECT_EQ(m.gun().AmmoIn, rounds);
}

struct HeldFire {
  int weapon;
  const char* name;
};

class HeldFireControl : public MatchControls, public ::testing::WithParamInterface<HeldFire> {};

TEST_P(HeldFireControl, HoldingTheFireControlKeepsFiringAsHoldingSpaceDoes) {
  const float seconds = 3;
  int by_control = 0, by_key = 0;
  for (bool key : {false, true}) {
    SetUp();
    store().set_int("weapon_sel_1", GetParam().weapon);
    store().set_int("weapon_" + std::to_string(GetParam().weapon) + "_clipsize", 3);
    Match m;
    m.press_start();
    ASSERT_EQ(m.gun().game_object().name(), GetParam().name);
    const int frames = m.frames_in(seconds);
    if (key) {
      m.script.press_key("space", m.script.now(), frames);
    } else {
      m.script.at(m.script.now()).touch_down(4, m.centre(CONTROLS + "fire_button"));
      m.script.at(m.script.now() + frames).touch_up(4, m.centre(CONTROLS + "fire_button"));
    }
    m.step(frames + 2);
    (key ? by_key : by_control) = Gun::shots_fired_total;
  }
  EXPECT_GT(by_control, 1);
  EXPECT_NEAR(by_control, by_key, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryWeapon, HeldFireControl,
                         ::testing::Values(HeldFire{1, "bolt_rifle"}, HeldFire{2, "semi_auto_rifle"},
                                           HeldFire{3, "machine_gun"}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- the look at any frame rate ----------------------------------------------------------------

struct LookRun {
  float field_of_view = 0;
  float mid_drag = 0, after_drag = 0, after_nudge = 0, later = 0;
  float against_nudge = 0; // how far the view swung the wrong way after the nudge
};

LookRun look_at(float fps) {
  Match m(1, fps);
  m.press_start();
  LookRun r;
  r.field_of_view = m.field_of_view();
  const float start = m.heading();
  // 200 px to the right over half a second; halfway through, where is the view?
  const int frames = m.frames_in(0.5f);
  m.script.drag(1, {440, 360}, {640, 360}, frames, m.script.now());
  m.step(frames / 2 + 1);
  r.mid_drag = m.heading() - start;
  m.step(frames - frames / 2 + 1);
  m.step_for(1);
  r.after_drag = m.heading() - start;
  // A 4 px nudge back.
  const float before_nudge = m.heading();
  m.script.drag(2, {640, 360}, {636, 360}, 1, m.script.now());
  for (int i = 0, n = m.frames_in(1); i < n; ++i) {
    m.step(1);
    r.against_nudge = std::max(r.against_nudge, m.heading() - before_nudge);
  }
  r.after_nudge = m.heading() - before_nudge;
  // At rest, with and without a finger resting on the screen.
  m.script.at(m.script.now()).touch_down(3, {200, 200});
  m.step_for(1.5f);
  m.script.at(m.script.now()).touch_up(3, {200, 200});
  m.step_for(1.5f);
  r.later = m.heading() - before_nudge - r.after_nudge;
  return r;
}

TEST_F(MatchControls, TheLookFeelsTheSameAt30And60And200FramesASecond) {
  const LookRun at60 = look_at(60);
  // 200 px at sensitivity 1: 200 * field of view / 600 degrees.
  EXPECT_NEAR(at60.after_drag, 200 * at60.field_of_view / 600, 0.5f);
  for (float fps : {30.0f, 200.0f}) {
    SetUp();
    const LookRun r = look_at(fps);
    EXPECT_NEAR(r.mid_drag, at60.mid_drag, 1.0f) << fps;
    EXPECT_NEAR(r.after_drag, at60.after_drag, 0.3f) << fps;
    EXPECT_NEAR(r.after_nudge, at60.after_nudge, 0.1f) << fps;
  }
}

TEST_F(MatchControls, ANudgeAfterADragMovesTheViewOnlyTheNudgesWayAndARestingViewStaysPut) {
  for (float fps : {30.0f, 60.0f, 200.0f}) {
    SetUp();
    const LookRun r = look_at(fps);
    // 4 px back: about 4 * field of view / 600 degrees, never a swing the old way.
    EXPECT_NEAR(r.after_nudge, -4 * r.field_of_view / 600, 0.05f) << fps;
    EXPECT_LT(r.against_nudge, 0.02f) << fps;
    EXPECT_NEAR(r.later, 0, 0.01f) << fps;
  }
}

// --- the zoom ----------------------------------------------------------------------------------

struct RadialCase {
  int stability;
  float narrowest;
};

class RadialZoom : public MatchControls, public ::testing::WithParamInterface<RadialCase> {};

TEST_P(RadialZoom, TheRadialControlNarrowsTheViewAsFarAsTheWeaponsStabilityAllows) {
  store().set_int("weapon_1_stability", GetParam().stability);
  Match m;
  m.press_start();
  zoom_in(m);
  ASSERT_TRUE(m.shown(CONTROLS + "zoom_panel"));
  EXPECT_NEAR(m.field_of_view(), 30, 0.01f); // twice as near as the open view at once
  radial_to_the_end(m);
  EXPECT_NEAR(m.field_of_view(), GetParam().narrowest, 0.01f);
  EXPECT_EQ(Gun::shots_fired_total, 0);
}

INSTANTIATE_TEST_SUITE_P(Stability, RadialZoom, ::testing::Values(RadialCase{1, 15}, RadialCase{3, 5}),
                         [](const auto& p) { return "Stability" + std::to_string(p.param.stability); });

TEST_F(MatchControls, SwitchingWhileZoomedBringsTheZoomButtonBackAndTheNextZoomWorks) {
  Match m;
  m.press_start();
  zoom_in(m);
  radial_to_the_end(m);
  ASSERT_FALSE(m.shown(CONTROLS + "non_zoom_panel/zoom_button"));
  m.tap(CONTROLS + "switch_button");
  m.step_for(0.5f);
  EXPECT_TRUE(m.holder().CurrentGun->is_rocket_launcher);
  EXPECT_TRUE(m.shown(CONTROLS + "non_zoom_panel/zoom_button"));
  EXPECT_FALSE(m.shown(CONTROLS + "zoom_panel"));
  EXPECT_FALSE(Gun::Zooming);
  // The launcher zooms, and so does the rifle after switching back.
  zoom_in(m);
  EXPECT_TRUE(m.shown(CONTROLS + "zoom_panel"));
  radial_to_the_end(m);
  EXPECT_NEAR(m.field_of_view(), 15, 0.01f);
  m.tap(CONTROLS + "switch_button");
  m.step_for(0.5f);
  EXPECT_EQ(m.gun().game_object().name(), "bolt_rifle");
  zoom_in(m);
  radial_to_the_end(m);
  EXPECT_NEAR(m.field_of_view(), 15, 0.01f);
}

// --- what the store brings to the match --------------------------------------------------------

TEST_F(MatchControls, TheEquippedWeaponsUpgradesReachTheMatch) {
  store().set_int("weapon_1_clipsize", 4);
  store().set_int("weapon_1_stability", 2);
  Match m;
  EXPECT_EQ(player::game_data::instance(m.world).ist_clip_size, 4);
  EXPECT_EQ(player::game_data::instance(m.world).zoom, 2);
  m.press_start();
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(m.shown(CONTROLS + "bullet_row/bullet_" + std::to_string(i)), i <= 4) << i;
}

TEST_F(MatchControls, TheLauncherFiresTheRocketsThePlayerOwnsAndNoMore) {
  for (int owned : {0, 2}) {
    SetUp();
    store().set_int("rocket_count", owned);
    player::strike_counts::reset();
    Match m;
    m.press_start();
    m.tap(CONTROLS + "switch_button");
    ASSERT_TRUE(m.gun().is_rocket_launcher);
    // Fire held long enough for every reload the rockets would need.
    const int frames = m.frames_in(12);
    m.script.press_key("space", m.script.now(), frames);
    m.step(frames + 2);
    EXPECT_EQ(player::strike_counts::rockets_fired, owned);
    EXPECT_EQ(store().get_int("rocket_count"), 0);
    EXPECT_TRUE(m.shown("ingamegui/controls/hud/out_of_rockets"));
  }
}

TEST_F(MatchControls, ARocketOnTheGroundExplodesWithAFlashDebrisAndASmokeColumnThatLingers) {
  store().set_int("rocket_count", 1);
  Match m;
  m.press_start();
  m.tap(CONTROLS + "switch_button");
  ASSERT_TRUE(m.gun().is_rocket_launcher);
  m.drag({640, 500}, {640, 200}, 0.5f); // the world drawn up: the view turns down to the ground
  m.step_for(1);
  ASSERT_GT(m.pitch(), 15.0f);
  m.script.press_key("space", m.script.now(), 3);
  m.step_for(1);
  engine::GameObject* blast = m.world.find("fx_explosion");
  ASSERT_NE(blast, nullptr);
  EXPECT_LT(blast->transform().position().y, 1.0f); // on the ground
  for (const char* part : {"flash", "debris", "shock", "smoke_column"}) EXPECT_NE(blast->transform().find(part), nullptr) << part;
  m.step_for(6);
  EXPECT_NE(m.world.find("fx_explosion/smoke_column"), nullptr);
}

TEST_F(MatchControls, AStoredSensitivityReachesTheLook) {
  float turned[2] = {};
  const float stored[2] = {0.5f, 2};
  for (int i = 0; i < 2; ++i) {
    SetUp();
    store().set_float("sen_value", stored[i]);
    Match m;
    m.press_start();
    EXPECT_FLOAT_EQ(player::MouseLook::sensitivity, stored[i]);
    const float before = m.heading();
    m.drag({400, 300}, {500, 300}, 0.3f);
    m.step_for(1);
    turned[i] = m.heading() - before;
  }
  EXPECT_NEAR(turned[1] / turned[0], 4, 0.2f);
}

TEST_F(MatchControls, AStoredWeaponNumberBeyondTheRigFallsBackToTheFirstWeapon) {
  store().set_int("weapon_sel_1", 9);
  engine::LogCapture log;
  Match m;
  m.press_start();
  EXPECT_EQ(log.count("stored weapon number 9 is beyond the 3 weapons of the rig"), 1);
  EXPECT_EQ(m.gun().game_object().name(), "bolt_rifle");
  m.tap(CONTROLS + "switch_button");
  EXPECT_TRUE(m.gun().is_rocket_launcher);
  m.tap(CONTROLS + "switch_button");
  EXPECT_EQ(m.gun().game_object().name(), "bolt_rifle");
}

// --- the level ---------------------------------------------------------------------------------

TEST_F(MatchControls, EachLevelRunsTheCarrierItLaysOutAndNoOther) {
  struct Case {
    int level;
    const char* on;
  };
  for (Case c : {Case{1, "bird_movement_1"}, Case{2, "bird_movement_Boat"}, Case{3, "heli_static_movement"}}) {
    SetUp();
    engine::LogCapture log;
    Match m(c.level);
    m.press_start();
    EXPECT_EQ(log.count("Container Could not found"), 0) << c.level;
    for (const char* carrier : {"bird_movement_1", "bird_movement_Boat", "heli_static_movement"}) {
      const engine::Component* component = m.object("Player").get_component(*engine::types().find(carrier));
      ASSERT_NE(component, nullptr) << carrier;
      EXPECT_EQ(component->enabled(), std::string(carrier) == c.on) << c.level << " " << carrier;
    }
  }
}

/// Every point of the model's triangles (corners, edge middles, centres) in the view camera's space.
std::vector<engine::Vec3> seen_from_the_eye(Match& m, const engine::Model& model) {
  const engine::Transform& eye = m.object("Player/view/look/Main Camera").transform();
  std::vector<engine::Vec3> points;
  const engine::ModelData& data = model.data();
  for (size_t n = 0; n < data.nodes.size(); ++n) {
    if (data.nodes[n].mesh < 0) continue;
    engine::GameObject* node = model.nodes[n].get();
    EXPECT_NE(node, nullptr);
    if (!node) continue;
    for (const engine::ModelPrimitive& p : data.meshes[static_cast<size_t>(data.nodes[n].mesh)].primitives)
      for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
        engine::Vec3 c[3];
        for (int k = 0; k < 3; ++k) c[k] = eye.inverse_transform_point(node->transform().transform_point(p.vertices[p.indices[i + k]].position));
        for (engine::Vec3 q : {c[0], c[1], c[2], (c[0] + c[1]) * 0.5f, (c[1] + c[2]) * 0.5f, (c[0] + c[2]) * 0.5f, (c[0] + c[1] + c[2]) * (1.0f / 3)})
          points.push_back(q);
      }
  }
  return points;
}

TEST_F(MatchControls, EachCarrierShowsItsOwnPartOfTheViewAndNoneOfItCoversTheSight) {
  struct Case {
    int level;
    const char* shown;
    const char* hidden;
  };
  const std::string DOOR = "Player/view/look/Main Camera/door_frame", BOW = "Player/view/boat_bow";
  for (Case c : {Case{1, "door", "bow"}, Case{2, "bow", "door"}, Case{3, "door", "bow"}}) {
    SCOPED_TRACE(c.level);
    SetUp();
    Match m(c.level);
    m.press_start();
    const std::string shown = std::string(c.shown) == "door" ? DOOR : BOW;
    const std::string hidden = std::string(c.hidden) == "door" ? DOOR : BOW;
    ASSERT_TRUE(m.shown(shown));
    EXPECT_FALSE(m.shown(hidden));
    const engine::Model* model = m.object(shown).get_component<engine::Model>();
    ASSERT_NE(model, nullptr);
    const std::vector<engine::Vec3> points = seen_from_the_eye(m, *model);
    ASSERT_GT(points.size(), 100u);
    float nearest_to_the_line = 180; // degrees between the line of sight and the model
    float highest_ahead = -90;       // degrees above level of the model's parts ahead
    for (engine::Vec3 q : points) {
      nearest_to_the_line = std::min(nearest_to_the_line, std::acos(engine::clamp(q.normalized().z, -1, 1)) / engine::DEG_TO_RAD);
      if (q.z > 0.1f) highest_ahead = std::max(highest_ahead, std::atan2(q.y, q.z) / engine::DEG_TO_RAD);
    }
    if (shown == DOOR) {
      // The frame turns with the view and lines its edges: the lens, 40 degrees across at its
      // widest, sees through the door wherever the player looks.
      EXPECT_GT(nearest_to_the_line, 25.0f);
    } else {
      // The bow stays with the boat, below the horizon: a level look ahead sees over it.
      EXPECT_LT(highest_ahead, -10.0f);
    }
  }
}

TEST_F(MatchControls, ALevelOutOfRangeIsBuiltAsLevelOneWithLevelOnesQuota) {
  for (int asked : {0, 99}) {
    SetUp();
    Match m(asked);
    auto* spawner = m.world.find_with_tag("enemy_spawner")->get_component<session::enemy_spawner>();
    auto* manager = m.world.find_with_tag("ingamegui")->get_component<session::GameManager>();
    EXPECT_EQ(session::GameManager::level_no, 1) << asked;
    EXPECT_EQ(manager->max_humvee, spawner->number_of_humvees[1]) << asked;
    EXPECT_EQ(manager->max_heli, spawner->number_of_helis[1]) << asked;
  }
}

TEST_F(MatchControls, TheMatchsCountsSurviveAWeaponShownForTheFirstTimeMidMatch) {
  Gun::head_shot_count = 5;
  session::GameManager::soldier_killed = 5;
  Match m;
  m.press_start();
  EXPECT_EQ(Gun::head_shot_count, 0); // the match started afresh
  EXPECT_EQ(session::GameManager::soldier_killed, 0);
  Gun::head_shot_count = 2;
  Gun::flag_alarmed = true;
  session::GameManager::soldier_killed = 3;
  m.tap(CONTROLS + "switch_button");
  m.step_for(0.5f);
  ASSERT_TRUE(m.gun().is_rocket_launcher);
  EXPECT_EQ(Gun::head_shot_count, 2);
  EXPECT_TRUE(Gun::flag_alarmed);
  EXPECT_EQ(session::GameManager::soldier_killed, 3);
}

} // namespace
} // namespace app

namespace app {
namespace {

// --- the sight ---------------------------------------------------------------------------------

TEST_F(MatchControls, TheSightIsRoundWithOneReticleAndTheControlsClearOfItsLens) {
  Match m;
  m.press_start();
  EXPECT_TRUE(m.shown(CONTROLS + "crosshair"));
  zoom_in(m);
  ASSERT_TRUE(m.shown(CONTROLS + "zoom_panel/sight"));
  EXPECT_FALSE(m.shown(CONTROLS + "crosshair")); // the sight's own reticle is the only one
  for (Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{2400, 1080}, Vec2{1024, 768}, Vec2{2732, 2048}}) {
    m.ui.set_screen_size(screen);
    const engine::Rect lens = m.ui.screen_rect(m.object(CONTROLS + "zoom_panel/sight"));
    EXPECT_NEAR(lens.size().x, lens.size().y, 0.5f) << screen.x << "x" << screen.y;
    EXPECT_NEAR(lens.size().y, screen.y, 0.5f) << screen.x << "x" << screen.y;
    EXPECT_NEAR(lens.centre().x, screen.x / 2, 0.5f);
    // Black from each side of the screen to the lens, and nothing past the screen.
    const engine::Rect left = m.ui.screen_rect(m.object(CONTROLS + "zoom_panel/sight/mask_left"));
    const engine::Rect right = m.ui.screen_rect(m.object(CONTROLS + "zoom_panel/sight/mask_right"));
    EXPECT_NEAR(left.min.x, 0, 0.5f);
    EXPECT_NEAR(left.max.x, lens.min.x, 0.5f);
    EXPECT_NEAR(right.min.x, lens.max.x, 0.5f);
    EXPECT_NEAR(right.max.x, screen.x, 0.5f);
    // Where the screen is wide enough for them beside the lens, the controls keep off it.
    if (screen.x / screen.y < 16.0f / 9 - 0.01f) continue;
    for (const char* control : {"fire_button", "reload_button", "switch_button", "zoom_panel/radial_zoom",
                                "zoom_panel/zoom_out_button"}) {
      engine::Rect r = m.ui.screen_rect(m.object(CONTROLS + control));
      // The lens is round: a control may sit in its square's corner, outside the circle.
      const Vec2 nearest{std::clamp(lens.centre().x, r.min.x, r.max.x), std::clamp(lens.centre().y, r.min.y, r.max.y)};
      const float from_centre = std::hypot(nearest.x - lens.centre().x, nearest.y - lens.centre().y);
      EXPECT_GE(from_centre, lens.size().x / 2 - 1) << control << " at " << screen.x << "x" << screen.y;
    }
  }
}

} // namespace
} // namespace app
namespace app {
namespace {

// --- what a shot shows -------------------------------------------------------------------------

class ShotShows : public MatchControls, public ::testing::WithParamInterface<HeldFire> {};

TEST_P(ShotShows, EachShotFlashesAtTheMuzzleAndItsCaseTumblesAwayBesideTheGun) {
  store().set_int("weapon_sel_1", GetParam().weapon);
  Match m;
  m.press_start();
  ASSERT_EQ(m.gun().game_object().name(), GetParam().name);
  engine::GameObject* muzzle = m.gun().muzzle.get();
  ASSERT_NE(muzzle, nullptr);
  auto* flash = muzzle->get_component<engine::ParticleEmitter>();
  ASSERT_NE(flash, nullptr);
  m.script.press_key("space", m.script.now(), 3);
  int flashing = 0;
  float nearest_case = 1e9f;
  for (int i = 0, n = m.frames_in(2.5f); i < n; ++i) { // the bolt-action rifle's case comes with the bolt
    m.step(1);
    if (muzzle->active_in_hierarchy() && !flash->particles().empty()) ++flashing;
    const engine::Vec3 now = m.object("Player/view/look/Main Camera").transform().position();
    for (engine::Rigidbody* body : m.world.find_objects_of_type<engine::Rigidbody>())
      if (body->game_object().name() == "shell_case")
        nearest_case = std::min(nearest_case, engine::distance(body->game_object().transform().position(), now));
  }
  EXPECT_EQ(Gun::shots_fired_total, 1);
  EXPECT_GE(flashing, 2); // 0.05 s of flash: three frames at 60 a second
  EXPECT_LT(nearest_case, 1.5f) << "the case stays beside the gun, carrier and all";
}

TEST_F(MatchControls, ABulletThrowsUpSandWhereItLandsAsLargeOnTheScreenFromTheCarrierAsNearBy) {
  for (bool zoomed : {false, true}) {
    SetUp();
    Match m;
    m.press_start();
    m.drag({640, 500}, {640, 300}, 0.5f); // the view turns down to the ground
    m.step_for(1);
    if (zoomed) {
      zoom_in(m);
      radial_to_the_end(m); // 15 degrees
    }
    engine::Camera& eye = *m.object("Player/view/look/Main Camera").get_component<engine::Camera>();
    m.script.press_key("space", m.script.now(), 2);
    m.step_for(0.4f);
    engine::GameObject* puff = m.world.find("sand_puff");
    ASSERT_NE(puff, nullptr) << zoomed;
    EXPECT_NEAR(puff->transform().position().y, 0, 1.0f); // on the ground
    const float d = engine::distance(puff->transform().position(), eye.transform().position());
    ASSERT_GT(d, 30.0f);
    // The puff covers as much of the view as the template's own size does at 40 units unzoomed.
    const float own = m.world.load_template("sand_puff").root()->get_component<engine::ParticleEmitter>()->end_size;
    const float drawn = puff->get_component<engine::ParticleEmitter>()->end_size;
    const float share = drawn / (2 * d * std::tan(0.5f * eye.field_of_view * engine::DEG_TO_RAD));
    const float share_near = own / (2 * 40 * std::tan(0.5f * 60 * engine::DEG_TO_RAD));
    if (zoomed) EXPECT_FLOAT_EQ(drawn, own) << "through the narrow sight it is its own size";
    else EXPECT_NEAR(share, share_near, 0.05f * share_near); // the carrier moved on a little since
    EXPECT_GE(share, 0.95f * share_near) << zoomed;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWeapon, ShotShows,
                         ::testing::Values(HeldFire{1, "bolt_rifle"}, HeldFire{2, "semi_auto_rifle"},
                                           HeldFire{3, "machine_gun"}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace app

namespace app {
namespace {

// --- rebound keys and a controller ----------------------------------------------------------------

class ControlsInTheMatch : public MatchControls {
protected:
  void TearDown() override { common::controls::declare_default_controls(engine::controls()); }
  /// Rounds fired while `hold` keeps something down for a second.
  int shots_while(Match& m, const std::function<void(engine::ScriptedInput::Frame&, bool)>& hold) {
    const int before = Gun::shots_fired_total;
    const int frames = m.frames_in(1);
    hold(m.script.at(m.script.now()), true);
    hold(m.script.at(m.script.now() + frames), false);
    m.step(frames + 2);
    return Gun::shots_fired_total - before;
  }
};

TEST_F(ControlsInTheMatch, AReboundFireKeyFiresAndTheOldOneNoLonger) {
  store().set_int("weapon_sel_1", 3); // the machine gun: a held key fires round after round
  ASSERT_TRUE(common::controls::rebind_and_store(engine::controls(), store(), common::controls::FIRE, "k"));
  Match m;
  m.press_start();
  auto key = [](const char* name) {
    return [name](engine::ScriptedInput::Frame& f, bool down) { down ? f.key_down(name) : f.key_up(name); };
  };
  EXPECT_GT(shots_while(m, key("k")), 2);
  EXPECT_EQ(shots_while(m, key("space")), 0);
}

TEST_F(ControlsInTheMatch, AControllerFiresTurnsTheViewPausesAndPressesResume) {
  store().set_int("weapon_sel_1", 3);
  Match m;
  m.press_start();
  using engine::ControllerAxis;
  using engine::ControllerButton;
  EXPECT_GT(shots_while(m, [](engine::ScriptedInput::Frame& f, bool down) {
              f.controller_axis(ControllerAxis::RightTrigger, down ? 1.0f : 0.0f);
            }), 2);
  // The right stick turns the view at a rate.
  const float heading = m.heading();
  m.script.at(m.script.now()).controller_axis(ControllerAxis::RightX, 1);
  m.script.at(m.script.now() + m.frames_in(0.5f)).controller_axis(ControllerAxis::RightX, 0);
  m.step_for(1);
  EXPECT_GT(m.heading() - heading, 10);
  // Start pauses; the d-pad finds RESUME and A presses it.
  m.script.at(m.script.now()).controller_button(ControllerButton::Start, true);
  m.script.at(m.script.now() + 1).controller_button(ControllerButton::Start, false);
  m.step(3);
  ASSERT_TRUE(m.shown("ingamegui/pause_panel"));
  // As a player does: an ad shown over the pause panel closed with A first, then the d-pad
  // pressed the way RESUME lies from what is outlined now.
  const engine::Vec2 resume = m.centre("ingamegui/pause_panel/card/resume_button");
  auto press = [&](ControllerButton pad) {
    m.script.at(m.script.now()).controller_button(pad, true);
    m.script.at(m.script.now() + 1).controller_button(pad, false);
    m.step(3);
  };
  for (int i = 0; i < 12 && !(m.ui.focused(m.world) && m.ui.focused(m.world)->name() == "resume_button"); ++i) {
    ControllerButton pad = ControllerButton::DpadDown;
    if (engine::GameObject* at = m.ui.focused(m.world); at && at->name() == "close") {
      press(ControllerButton::A);
      continue;
    }
    if (engine::GameObject* at = m.ui.focused(m.world)) pad = dpad_toward(m.ui.screen_rect(*at).centre(), resume);
    press(pad);
  }
  ASSERT_NE(m.ui.focused(m.world), nullptr);
  EXPECT_EQ(m.ui.focused(m.world)->name(), "resume_button");
  m.script.at(m.script.now()).controller_button(ControllerButton::A, true);
  m.script.at(m.script.now() + 1).controller_button(ControllerButton::A, false);
  m.step(5);
  EXPECT_FALSE(m.shown("ingamegui/pause_panel"));
}

TEST_F(ControlsInTheMatch, TheSticksTurnFeelsTheSameAt30And60And200FramesASecond) {
  float turned[3];
  const float rates[] = {30, 60, 200};
  for (int i = 0; i < 3; ++i) {
    SetUp();
    Match m(1, rates[i]);
    m.press_start();
    const float heading = m.heading();
    m.script.at(m.script.now()).controller_axis(engine::ControllerAxis::RightX, 0.8f);
    m.script.at(m.script.now() + m.frames_in(0.5f)).controller_axis(engine::ControllerAxis::RightX, 0);
    m.step_for(1.5f);
    turned[i] = m.heading() - heading;
  }
  EXPECT_GT(turned[1], 10);
  EXPECT_NEAR(turned[0], turned[1], 0.05f * turned[1]);
  EXPECT_NEAR(turned[2], turned[1], 0.05f * turned[1]);
}

TEST_F(ControlsInTheMatch, AnInvertedLookTurnsTheViewDownForADragUp) {
  float pitch_change[2];
  for (int invert : {0, 1}) {
    SetUp();
    store().set_int(session::stored_keys::INVERT_LOOK, invert);
    Match m;
    m.press_start();
    const float pitch = m.pitch();
    m.drag({640, 300}, {640, 420}, 0.3f);
    m.step_for(0.5f);
    pitch_change[invert] = m.pitch() - pitch;
  }
  EXPECT_GT(std::abs(pitch_change[0]), 1);
  EXPECT_NEAR(pitch_change[1], -pitch_change[0], 0.1f * std::abs(pitch_change[0]));
}

} // namespace
} // namespace app

namespace app {
namespace {

TEST_F(ControlsInTheMatch, TheButtonsNameTheKeysOrTheControllersButtonsWhicheverIsInUse) {
  ASSERT_TRUE(common::controls::rebind_and_store(engine::controls(), store(), common::controls::MEDIC, "k"));
  Match m;
  m.press_start();
  auto label = [&](const std::string& path) { return m.object(path).get_component<engine::Text>()->text; };
  const std::string MEDIC = CONTROLS + "hud/medic_kit_button/label", PAUSE = CONTROLS + "hud/pause_button/label";
  EXPECT_EQ(label(MEDIC), "MEDIC  [K]");
  EXPECT_EQ(label(PAUSE), "II  [Esc]");
  m.script.at(m.script.now()).controller_button(engine::ControllerButton::Y, true);
  m.script.at(m.script.now() + 1).controller_button(engine::ControllerButton::Y, false);
  m.step(3);
  EXPECT_EQ(label(MEDIC), "MEDIC  (A)");
  EXPECT_EQ(label(PAUSE), "II  (Start)");
  m.script.press_key("x", m.script.now());
  m.step(3);
  EXPECT_EQ(label(MEDIC), "MEDIC  [K]");
}

} // namespace
} // namespace app

namespace app {
namespace {

TEST_F(ControlsInTheMatch, BCallsTheAirStrikeInAMatchAndBacksOutOfThePausePanel) {
  Match m;
  m.press_start();
  const int strikes = store().get_int("air_strike_count");
  ASSERT_GT(strikes, 0);
  auto press = [&](engine::ControllerButton b) {
    m.script.at(m.script.now()).controller_button(b, true);
    m.script.at(m.script.now() + 1).controller_button(b, false);
    m.step(3);
  };
  press(engine::ControllerButton::B);
  EXPECT_FALSE(m.shown("ingamegui/pause_panel")); // B is no Escape while the match runs
  EXPECT_EQ(store().get_int("air_strike_count"), strikes - 1);
  press(engine::ControllerButton::Start);
  ASSERT_TRUE(m.shown("ingamegui/pause_panel"));
}

} // namespace
} // namespace app
