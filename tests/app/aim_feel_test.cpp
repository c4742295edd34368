// How aiming feels to a hand on the real match: how fast the view follows a drag, how steady the
// sight holds, how the zoom dial and the wheel answer, and that no press of a key is lost. Each is
// played through the program's own controls, at 30, 60 and 200 frames a second where time matters.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "played_match.h"
#include "engine/camera/camera.h"
#include "player/player_damage_controller.h"
#include "player/strike_counts.h"
#include "player/zoom_controls.h"
#include "app/match_report.h"
#include "ui/InGameGUI.h"
#include "ui/hud_feedback.h"
#include "enemies/enemy_damage.h"
#include "enemies/enemy_projectiles.h"
#include "common/names.h"
#include <SDL.h>

namespace app {
namespace {

const float RATES[] = {30, 60, 200};

float degrees_between(engine::Vec3 a, engine::Vec3 b) {
  return std::acos(engine::clamp(engine::dot(a.normalized(), b.normalized()), -1, 1)) / engine::DEG_TO_RAD;
}

TEST_F(MatchControls, AQuickDragHasTurnedTheViewWithinATenthOfASecondOfTheRelease) {
  for (float fps : RATES) {
    SCOPED_TRACE(fps);
    SetUp();
    Match m(1, fps);
    m.press_start();
    const float start = m.heading();
    const int frames = std::max(1, m.frames_in(0.1f));
    m.script.drag(1, {400, 360}, {700, 360}, frames, m.script.now());
    m.step(frames + 1); // down, moved, lifted
    const float at_release = m.heading() - start;
    m.step_for(0.1f);
    const float soon_after = m.heading() - start;
    m.step_for(2);
    const float settled = m.heading() - start;
    std::printf("at %.0f frames a second: %.1f degrees at the release, %.1f a tenth of a second later, %.1f in all\n", fps,
                at_release, soon_after, settled);
    EXPECT_NEAR(settled, 300 * m.field_of_view() / 600, 0.5f);
    EXPECT_GE(soon_after, 0.9f * settled);
  }
}

TEST_F(MatchControls, AZoomedSightSwaysOnlyALittleWithoutAHandOnEveryCarrier) {
  for (int level : {1, 2, 3}) {
    for (float fps : RATES) {
      SCOPED_TRACE(testing::Message() << "level " << level << " at " << fps);
      SetUp();
      Match m(level, fps);
      m.press_start();
      zoom_in(m);
      radial_to_the_end(m);
      m.step_for(0.5f);
      const engine::Transform& eye = m.object("Player/view/look/Main Camera").transform();
      const engine::Vec3 first = eye.forward();
      float widest = 0;
      for (int i = 0, n = m.frames_in(2); i < n; ++i) {
        m.step(1);
        widest = std::max(widest, degrees_between(first, eye.forward()));
      }
      // A soldier 100 m off stands half a metre wide: about 0.3 degrees.
      EXPECT_LT(widest, 0.25f);
      EXPECT_GT(widest, 0.01f) << "a held sight still sways a little";
    }
  }
}

} // namespace
} // namespace app

namespace app {
namespace {

// --- the zoom ----------------------------------------------------------------------------------

TEST_F(MatchControls, TheCarriersDoorFrameOrBowIsNeverInTheSightWhereverItLooks) {
  const std::string DOOR = "Player/view/look/Main Camera/door_frame", BOW = "Player/view/boat_bow";
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    SetUp();
    Match m(level);
    m.press_start();
    const std::string own = level == 2 ? BOW : DOOR;
    ASSERT_TRUE(m.shown(own));
    zoom_in(m);
    ASSERT_TRUE(m.shown(CONTROLS + "zoom_panel/sight"));
    EXPECT_FALSE(m.shown(own)) << "at the first step";
    radial_to_the_end(m);
    m.drag({640, 600}, {640, 100}, 0.3f); // down at the carrier's own side
    EXPECT_FALSE(m.shown(own)) << "at the narrowest, looking down";
    m.tap(CONTROLS + "zoom_panel/zoom_out_button");
    m.step_for(0.5f);
    EXPECT_FALSE(m.shown(CONTROLS + "zoom_panel/sight"));
    EXPECT_TRUE(m.shown(own)) << "back with the open view";
  }
}

} // namespace
} // namespace app

namespace app {
namespace {

const std::string DIAL = CONTROLS + "zoom_panel/radial_zoom";

/// A finger put on the dial's ring at `from` degrees (clockwise from its top) and drawn around the
/// ring to `to`, a few degrees a frame, then lifted.
void around_the_dial(Match& m, float from, float to) {
  const engine::Rect dial = m.ui.screen_rect(m.object(DIAL));
  const float r = 0.4f * dial.size().x;
  auto at = [&](float degrees) {
    const float a = degrees * engine::DEG_TO_RAD;
    return dial.centre() + Vec2{r * std::sin(a), r * std::cos(a)};
  };
  const int finger = m.next_finger();
  const int start = m.script.now();
  m.script.at(start).touch_down(finger, at(from));
  const int steps = 20;
  for (int i = 1; i <= steps; ++i) m.script.at(start + i).touch_move(finger, at(from + (to - from) * i / steps));
  m.script.at(start + steps + 1).touch_up(finger, at(to));
  m.step(steps + 3);
}

float magnification(float fov) { return std::tan(30 * engine::DEG_TO_RAD) / std::tan(0.5f * fov * engine::DEG_TO_RAD); }

TEST_F(MatchControls, TheDialFollowsAFingerAroundItsArcAndShowsWhereItStands) {
  Match m;
  m.press_start();
  zoom_in(m);
  ASSERT_TRUE(m.shown(DIAL));
  EXPECT_GE(magnification(m.field_of_view()), 2.0f) << "the first step";
  const auto* track = m.object(DIAL).get_component<engine::Image>();
  const auto* bar = m.object(DIAL + "/bar").get_component<engine::Image>();
  const float whole_arc = player::radial_slider_zoom::DIAL_DEGREES / 360;
  struct Stop {
    float degrees; // where the finger is left, clockwise from the dial's top
    float value;   // 0..100 along the arc
  };
  float from = 0;
  for (Stop stop : {Stop{90, 90 / 1.55f}, Stop{155, 100}, Stop{40, 40 / 1.55f}}) {
    SCOPED_TRACE(stop.degrees);
    around_the_dial(m, from, stop.degrees);
    from = stop.degrees;
    EXPECT_NEAR(m.field_of_view(), player::zoomed_field_of_view(stop.value, m.gun().zoom_threshold), 0.2f);
    EXPECT_NEAR(bar->fill_amount, stop.value / 100 * whole_arc, 0.005f);
    EXPECT_NEAR(track->fill_amount, whole_arc, 1e-4) << "the whole arc is always drawn";
    const float knob = m.object(DIAL + "/knob").transform().local_euler_angles().z;
    EXPECT_NEAR(std::fmod(360 - knob, 360.0f), stop.value / 100 * player::radial_slider_zoom::DIAL_DEGREES, 1.0f);
  }
  EXPECT_GT(magnification(15), 4.0f);
  // Back round to the top: the sight goes.
  around_the_dial(m, from, 0);
  m.step_for(0.5f);
  EXPECT_FALSE(Gun::Zooming);
  EXPECT_FALSE(m.shown(DIAL));
  EXPECT_EQ(Gun::shots_fired_total, 0);
}

TEST_F(MatchControls, AFingerDrawnRoundTheDialZoomsWithoutTurningTheAim) {
  for (float fps : RATES) {
    SCOPED_TRACE(fps);
    SetUp();
    Match m(1, fps);
    m.press_start();
    zoom_in(m);
    m.drag({400, 360}, {460, 330}, 0.2f); // a look drag first
    m.step_for(0.5f);
    const float heading = m.heading(), pitch = m.pitch();
    around_the_dial(m, 0, 140);
    EXPECT_LT(m.field_of_view(), 20) << "zoomed";
    EXPECT_NEAR(m.heading(), heading, 0.05f);
    EXPECT_NEAR(m.pitch(), pitch, 0.05f);
    // Back round to the top: the sight goes, and the rest of that drag turns nothing either.
    around_the_dial(m, 140, -40);
    m.step_for(0.5f);
    ASSERT_FALSE(m.shown(DIAL));
    EXPECT_NEAR(m.heading(), heading, 0.05f);
    EXPECT_NEAR(m.pitch(), pitch, 0.05f);
    // The next finger turns the view again.
    m.drag({400, 360}, {500, 360}, 0.2f);
    m.step_for(0.5f);
    EXPECT_NEAR(m.heading() - heading, 100 * m.field_of_view() / 600, 0.3f);
  }
}

TEST_F(MatchControls, TheMouseWheelBringsTheSightUpStepsTheZoomAndPutsTheSightAway) {
  Match m;
  m.press_start();
  auto wheel = [&](float notches) {
    m.script.at(m.script.now()).mouse_wheel(notches);
    m.step(2);
  };
  wheel(1);
  m.step_for(1.5f);
  ASSERT_TRUE(m.shown(DIAL)) << "the wheel turned away brings the sight up";
  const float first = m.field_of_view();
  EXPECT_NEAR(first, player::FIRST_ZOOM_FIELD_OF_VIEW, 0.01f);
  wheel(1);
  wheel(1);
  EXPECT_NEAR(m.field_of_view(), player::zoomed_field_of_view(50, m.gun().zoom_threshold), 0.01f);
  EXPECT_NEAR(m.object(DIAL + "/bar").get_component<engine::Image>()->fill_amount, 0.5f * 155 / 360, 0.005f);
  for (int i = 0; i < 6; ++i) wheel(1);
  EXPECT_NEAR(m.field_of_view(), 40 - m.gun().zoom_threshold, 0.01f) << "no further than the narrowest";
  for (int i = 0; i < 4; ++i) wheel(-1);
  m.step_for(1);
  EXPECT_FALSE(m.shown(DIAL)) << "back past the first step";
  EXPECT_NEAR(m.field_of_view(), 60, 1);
  // Up once and straight back down: the sight goes again.
  wheel(1);
  m.step_for(1.5f);
  ASSERT_TRUE(m.shown(DIAL));
  EXPECT_NEAR(m.field_of_view(), first, 0.01f) << "the next zoom starts at the first step again";
  wheel(-1);
  m.step_for(0.5f);
  EXPECT_FALSE(m.shown(DIAL));
}

} // namespace
} // namespace app

namespace app {
namespace {

// --- no press lost -------------------------------------------------------------------------------

/// The real match played from SDL's own key events, as the window's keyboard sends them.
class KeyedMatch {
public:
  /// `start_by_return`: START is pressed by the Return key, as a player may, instead of directly.
  explicit KeyedMatch(float fps, bool start_by_return = false) : frame_(1 / fps) {
    source.set_screen_size(1280, 720);
    world.add_system(touches);
    world.add_system(ui);
    session::GameManager::level_no = 1;
    EXPECT_TRUE(world.load_scene("assult_scene"));
    for (int i = 0; i < 2; ++i) step();
    if (start_by_return) {
      tap_key(SDLK_RETURN);
      step();
    } else {
      EXPECT_TRUE(press_start(world));
    }
    step_for(0.5f);
  }
  /// Space pressed and let go between two frames: both events reach the next frame together.
  void tap_space() { tap_key(SDLK_SPACE); }
  void tap_key(SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.sym = key;
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
  }
  void step_for(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / frame_)); i < n; ++i) step();
  }
  void step() {
    SDL_PumpEvents();
    world.step(frame_);
  }
  /// The left button pressed at `from`, the mouse drawn to `to` in 30 even motions and let go, as
  /// the window sends them (window pixels, y down), spread over `frames` frames: the press and
  /// the first motions come before one frame, the last motions and the release before the last.
  /// With one frame the whole drag falls between two frames.
  void drag(Vec2 from, Vec2 to, int frames) {
    const int motions = 30;
    Vec2 at = from;
    push_button(SDL_MOUSEBUTTONDOWN, from);
    for (int i = 1; i <= motions; ++i) {
      const Vec2 next = from + (to - from) * (static_cast<float>(i) / motions);
      SDL_Event e{};
      e.type = SDL_MOUSEMOTION;
      e.motion.state = SDL_BUTTON_LMASK;
      e.motion.x = static_cast<int>(std::lround(next.x));
      e.motion.y = static_cast<int>(std::lround(next.y));
      e.motion.xrel = e.motion.x - static_cast<int>(std::lround(at.x));
      e.motion.yrel = e.motion.y - static_cast<int>(std::lround(at.y));
      at = next;
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      if (i < motions && i % (motions / frames) == 0) step();
    }
    push_button(SDL_MOUSEBUTTONUP, to);
    step();
  }
  /// A click, pressed and let go between two frames.
  void click(Vec2 at) {
    push_button(SDL_MOUSEBUTTONDOWN, at);
    push_button(SDL_MOUSEBUTTONUP, at);
    step();
  }
  /// Where a control is, in window pixels (y down).
  Vec2 window_centre(const std::string& path) {
    const Vec2 c = ui.screen_rect(*world.find(path)).centre();
    return {c.x, 719 - c.y};
  }
  float heading() { return world.find("Player/view/look")->transform().local_euler_angles().y; }
  float field_of_view() { return world.find("Player/view/look/Main Camera")->get_component<engine::Camera>()->field_of_view; }

  engine::World world{3};
  engine::SdlInputSource source;
  engine::InputSystem input{world, source};
  engine::UiSystem ui;
  TouchesToInterface touches{ui};
  engine::PhysicsWorld physics{world};

private:
  void push_button(Uint32 type, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(std::lround(at.x));
    e.button.y = static_cast<int>(std::lround(at.y));
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  float frame_;
};

float turned(float from, float to) { return std::fmod(to - from + 540.0f, 360.0f) - 180; }

TEST_F(MatchControls, ADragFromTheWindowTurnsTheViewAllTheWayEvenWhenItFitsInOneSlowFrame) {
  struct Case {
    float fps;
    int frames; // frames the drag is spread over
  };
  for (Case c : {Case{5, 1}, Case{5, 3}, Case{30, 1}, Case{30, 10}, Case{60, 15}, Case{200, 30}}) {
    SCOPED_TRACE(testing::Message() << c.fps << " frames a second, over " << c.frames << " frames");
    SetUp();
    KeyedMatch m(c.fps);
    const float start = m.heading();
    const float fov = m.field_of_view();
    m.drag({400, 360}, {700, 360}, c.frames);
    m.step_for(1);
    EXPECT_NEAR(turned(start, m.heading()), 300 * fov / 600, 0.3f) << "the whole of the drag, press to release";
  }
}

TEST_F(MatchControls, TheMouseMovedWithoutItsButtonTurnsNothingWhileTheDragsStillDo) {
  for (float fps : RATES) {
    SCOPED_TRACE(fps);
    SetUp();
    KeyedMatch m(fps, true); // no finger nor click yet: START by the key
    ASSERT_EQ(m.world.find("ingamegui")->get_component<ui::InGameGUI>()->Mode, common::match_state::PLAYING);
    const engine::Transform& look = m.world.find("Player/view/look")->transform();
    const engine::Quat before = look.local_rotation();
    // The hand takes the mouse from the START button over to the view.
    for (int i = 1; i <= 10; ++i) {
      SDL_Event e{};
      e.type = SDL_MOUSEMOTION;
      e.motion.x = 640 - 24 * i;
      e.motion.y = 452 - 10 * i;
      e.motion.xrel = -24;
      e.motion.yrel = -10;
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      m.step();
    }
    m.step_for(1);
    EXPECT_LT(degrees_between(before * engine::Vec3{0, 0, 1}, look.local_rotation() * engine::Vec3{0, 0, 1}), 0.01f);
    const float start = m.heading();
    m.drag({400, 360}, {500, 360}, 3);
    m.step_for(1);
    EXPECT_NEAR(turned(start, m.heading()), 100 * m.field_of_view() / 600, 0.3f);
  }
}

TEST_F(MatchControls, TheDialAnswersADragAroundItsArcThatFitsInOneSlowFrame) {
  for (float fps : {5.0f, 30.0f, 200.0f}) {
    SCOPED_TRACE(fps);
    SetUp();
    KeyedMatch m(fps);
    m.click(m.window_centre(CONTROLS + "non_zoom_panel/zoom_button"));
    m.step_for(1.5f);
    ASSERT_TRUE(m.world.find(CONTROLS + "zoom_panel/radial_zoom")) << "a click between two frames zooms";
    const engine::Rect dial = m.ui.screen_rect(*m.world.find(CONTROLS + "zoom_panel/radial_zoom"));
    const float r = 0.4f * dial.size().x;
    // From the dial's top a quarter of the way round, clockwise (window pixels, y down).
    const Vec2 centre{dial.centre().x, 719 - dial.centre().y};
    m.drag(centre + Vec2{0, -r}, centre + Vec2{r, 0}, 1);
    m.step_for(1);
    const Gun& gun = *m.world.find("Player")->get_component<player::GunHanddle>()->CurrentGun.get();
    EXPECT_NEAR(m.field_of_view(), player::zoomed_field_of_view(90 / 1.55f, gun.zoom_threshold), 0.3f);
  }
}

TEST_F(MatchControls, SixQuickTapsOfSpaceFireSixShotsAtAnyFrameRate) {
  struct Case {
    int weapon;
    float apart; // seconds between taps: no quicker than the weapon fires
  };
  for (Case c : {Case{2, 0.3f}, Case{3, 0.1f}}) {
    for (float fps : RATES) {
      SCOPED_TRACE(testing::Message() << "weapon " << c.weapon << " at " << fps);
      SetUp();
      store().set_int("weapon_sel_1", c.weapon);
      KeyedMatch m(fps);
      for (int i = 0; i < 6; ++i) {
        m.tap_space();
        m.step_for(c.apart);
      }
      EXPECT_EQ(Gun::shots_fired_total, 6);
    }
  }
}

// --- what a press spends -------------------------------------------------------------------------

void press(Match& m, const char* key) {
  m.script.press_key(key, m.script.now(), 1);
  m.step(3);
}

TEST_F(MatchControls, AMedicKitAtFullHealthStaysInThePack) {
  store().set_int("medic_pack_count", 2);
  Match m;
  m.press_start();
  auto& health = *m.object("Player").get_component<player::player_damage_controller>();
  ASSERT_EQ(health.overall_damage, 0);
  press(m, "h");
  EXPECT_EQ(store().get_int("medic_pack_count"), 2) << "nothing to heal";
  m.object("Player").send_message("make_damage", 20.0f);
  press(m, "h");
  EXPECT_EQ(store().get_int("medic_pack_count"), 1);
  EXPECT_EQ(health.overall_damage, 0);
}

TEST_F(MatchControls, OnceTheMatchIsDecidedTheMedicAirStrikeAndRocketKeysDoNothing) {
  store().set_int("medic_pack_count", 2);
  store().set_int("air_strike_count", 2);
  store().set_int("rocket_count", 3);
  Match m;
  m.press_start();
  m.object("Player").send_message("make_damage", 20.0f);
  m.step(2);
  player::strike_counts::reset();
  // The player's health runs out: the loss is decided at once, and the display hears of it later.
  m.object("ingamegui").send_message("player_dead");
  for (float wait : {0.0f, 0.3f, 1.5f}) {
    SCOPED_TRACE(wait);
    m.step_for(wait);
    for (const char* key : {"h", "b", "f"}) press(m, key);
    m.script.press_key("f", m.script.now(), m.frames_in(0.5f));
    m.step_for(0.6f);
    EXPECT_EQ(store().get_int("medic_pack_count"), 2);
    EXPECT_EQ(store().get_int("air_strike_count"), 2);
    EXPECT_EQ(store().get_int("rocket_count"), 3);
    EXPECT_EQ(player::strike_counts::rockets_fired, 0);
  }
}

TEST_F(MatchControls, EscapeClosesTheNotEnoughCoinsPanelBackToThePausePanel) {
  Match m;
  m.press_start();
  press(m, "escape");
  ASSERT_TRUE(m.shown("ingamegui/pause_panel"));
  // Over the pause, as the store opens it when the coins fall short.
  engine::GameObject& nec = *m.object("ingamegui").get_component<ui::InGameGUI>()->not_enough_panel.get();
  nec.set_active(true);
  m.step(2);
  press(m, "escape");
  EXPECT_FALSE(m.shown("ingamegui/not_enough_panel"));
  EXPECT_TRUE(m.shown("ingamegui/pause_panel")) << "one panel on screen: the pause";
  EXPECT_EQ(engine::time().time_scale, 0) << "still paused";
  press(m, "escape");
  EXPECT_FALSE(m.shown("ingamegui/pause_panel"));
  EXPECT_EQ(engine::time().time_scale, 1);
  // Over the running match it closes back to the match, never pausing over itself.
  nec.set_active(true);
  m.step(2);
  press(m, "escape");
  EXPECT_FALSE(m.shown("ingamegui/not_enough_panel"));
  EXPECT_FALSE(m.shown("ingamegui/pause_panel"));
}

} // namespace
} // namespace app

namespace app {
namespace {

// --- what the buttons and the count show ---------------------------------------------------------

TEST_F(MatchControls, TheCountBesideTheWeaponTellsTheShotsLeftAndTheButtonsDimWhileItReloads) {
  for (int weapon : {1, 2}) {
    SCOPED_TRACE(weapon);
    SetUp();
    store().set_int("weapon_sel_1", weapon);
    store().set_int("weapon_" + std::to_string(weapon) + "_clipsize", 1);
    Match m;
    m.press_start();
    const engine::Text& count = *m.object(CONTROLS + "bullet_row/rounds").get_component<engine::Text>();
    const int first = std::stoi(count.text);
    ASSERT_GT(first, 0);
    int fired = 0;
    bool dimmed = false, hidden = false;
    const int frames = m.frames_in(30);
    m.script.press_key("space", m.script.now(), frames);
    for (int i = 0; i < frames && m.gun().gunState != Gun::RELOADING; ++i) {
      const int before = Gun::shots_fired_total;
      m.step(1);
      if (Gun::shots_fired_total > before) {
        fired += Gun::shots_fired_total - before;
        if (m.gun().gunState != Gun::RELOAD_REQUESTED) {
          EXPECT_EQ(std::stoi(count.text), first - fired) << "after shot " << fired;
        }
      }
    }
    ASSERT_EQ(m.gun().gunState, Gun::RELOADING);
    EXPECT_EQ(fired, first) << "the count promised every shot the clip gave";
    EXPECT_EQ(count.text, "0");
    for (const char* button : {"fire_button", "switch_button", "non_zoom_panel/zoom_button"}) {
      hidden |= !m.shown(CONTROLS + button);
      dimmed |= !m.object(CONTROLS + button).get_component<engine::Button>()->interactable;
    }
    EXPECT_FALSE(hidden) << "shown dimmed, not hidden";
    EXPECT_TRUE(dimmed);
    m.script.at(m.script.now()).key_up("space");
    m.step_for(4);
    EXPECT_GT(std::stoi(count.text), 0) << "reloaded";
    EXPECT_TRUE(m.object(CONTROLS + "fire_button").get_component<engine::Button>()->interactable);
  }
}

} // namespace
} // namespace app

namespace app {
namespace {

// --- what a hit and a hurt show ------------------------------------------------------------------

const std::string HIT_MARKER = CONTROLS + "hit_marker", HURT_MARKER = CONTROLS + "hurt_marker";

const engine::Image& image_of(Match& m, const std::string& path) { return *m.object(path).get_component<engine::Image>(); }
bool showing(Match& m, const std::string& path) {
  const engine::Image& i = image_of(m, path);
  return i.enabled() && i.color.a > 0.05f;
}

TEST_F(MatchControls, ARoundOnASoldierMarksTheReticleAndAKillMarksItRedAndLarger) {
  store().set_int("weapon_sel_1", 2); // the semi-automatic: a body shot leaves a new soldier standing
  Match m(2);
  m.press_start();
  std::vector<engine::GameObject*> soldiers = m.world.find_all_with_tag(common::tags::ENEMY_SOLDIER);
  ASSERT_GE(soldiers.size(), 2u) << "one is left over, so the kill is no golden bullet";
  engine::Camera* eye = engine::Camera::main(m.world);
  engine::GameObject& target = *soldiers[0];
  target.transform().set_position(eye->transform().position() + eye->transform().forward() * 45 - engine::Vec3{0, 1.2f, 0});
  m.step(3);
  EXPECT_FALSE(showing(m, HIT_MARKER)) << "nothing struck yet";
  auto& health = *target.get_component<enemies::enemy_damage>();
  bool marked = false, marked_plain = false, marked_kill = false;
  for (int shot = 0; shot < 8 && target.compare_tag(common::tags::ENEMY_SOLDIER); ++shot) {
    // The first round leaves him standing (his health is set at the first hit), the next takes him.
    health.health_value = shot == 0 ? 100000 : 1;
    m.script.press_key("space", m.script.now(), 1);
    for (int i = 0; i < m.frames_in(1.2f); ++i) { // the kick settles before the next round
      if (i == 1 && shot == 0) health.health_value = 100000;
      const bool alive = target.compare_tag(common::tags::ENEMY_SOLDIER);
      m.step(1);
      if (!showing(m, HIT_MARKER)) continue;
      marked = true;
      const engine::Image& mark = image_of(m, HIT_MARKER);
      const bool strong = mark.color.g < 0.5f && m.object(HIT_MARKER).transform().local_scale().x > 1.2f;
      if (alive && !target.compare_tag(common::tags::ENEMY_SOLDIER)) marked_kill |= strong;
      if (target.compare_tag(common::tags::ENEMY_SOLDIER)) marked_plain |= !strong;
    }
  }
  EXPECT_TRUE(marked);
  EXPECT_TRUE(marked_plain) << "a hit that leaves him standing is marked plainly";
  EXPECT_TRUE(marked_kill) << "the kill is marked red and larger";
  m.step_for(1);
  EXPECT_FALSE(showing(m, HIT_MARKER)) << "the mark fades";
}

TEST_F(MatchControls, AHitOnThePlayerPointsToTheShooterFromTheScreensEdgeAsTheViewTurns) {
  for (float fps : RATES) {
    SCOPED_TRACE(fps);
    SetUp();
    Match m(3, fps);
    m.press_start();
    for (engine::GameObject* s : m.world.find_all_with_tag(common::tags::ENEMY_SOLDIER)) m.world.destroy(*s);
    m.step(2);
    engine::Camera* eye = engine::Camera::main(m.world);
    engine::GameObject& rig = m.object("Player");
    const engine::Vec3 right = eye->transform().right();
    const engine::Vec3 from = eye->transform().position() + engine::Vec3{right.x, 0, right.z}.normalized() * 40;
    engine::GameObject* shot = m.world.instantiate(m.world.load_template("enemy_bullet"), from, engine::Quat::identity());
    ASSERT_NE(shot, nullptr);
    shot->get_component<enemies::enemy_bullet_mover>()->target = rig.transform().position();
    auto& health = *rig.get_component<player::player_damage_controller>();
    for (int i = 0; i < m.frames_in(1) && health.damage_taken == 0; ++i) m.step(1);
    ASSERT_GT(health.damage_taken, 0);
    m.step(1);
    ASSERT_TRUE(showing(m, HURT_MARKER));
    const Vec2 at = m.object(HURT_MARKER).get_component<engine::UiRect>()->position;
    EXPECT_GT(at.x, 250) << "at the right edge";
    EXPECT_LT(std::abs(at.y), 60);
    // Turned 60 degrees towards the shooter, the marker comes round towards the top.
    m.drag({400, 360}, {1000, 360}, 0.2f);
    const Vec2 later = m.object(HURT_MARKER).get_component<engine::UiRect>()->position;
    EXPECT_LT(later.x, at.x - 80);
    EXPECT_GT(later.y, 150);
  }
}

TEST_F(MatchControls, TheHeadShotTextAndTheMarkersFadeAfterAMomentAtAnyFrameRate) {
  for (float fps : RATES) {
    SCOPED_TRACE(fps);
    SetUp();
    Match m(1, fps);
    m.press_start();
    // As the gun shows it at a head shot, and the bullet marks the reticle.
    engine::GameObject& text = *m.gun().head_shot_obj.get();
    text.set_active(true);
    m.object("ingamegui").send_message("show_hit_marker", 3);
    // And, as the rig tells it, a hit on the player from behind.
    const engine::Transform& eye = m.object("Player/view/look/Main Camera").transform();
    m.object("ingamegui").send_message("show_hurt_from", eye.position() - eye.forward() * 30);
    m.step(1);
    EXPECT_LT(m.object(HURT_MARKER).get_component<engine::UiRect>()->position.y, -250) << "behind: the bottom edge";
    m.step_for(0.65f);
    EXPECT_FALSE(showing(m, HIT_MARKER));
    EXPECT_TRUE(showing(m, HURT_MARKER));
    m.step_for(0.35f);
    EXPECT_TRUE(text.active_self()) << "it stands a moment";
    EXPECT_NEAR(text.get_component<engine::Text>()->color.a, 1, 1e-3);
    m.step_for(0.45f);
    EXPECT_LT(text.get_component<engine::Text>()->color.a, 0.9f) << "then fades";
    m.step_for(0.4f);
    EXPECT_FALSE(text.active_self()) << "and is gone";
    EXPECT_FALSE(showing(m, HURT_MARKER));
  }
}

} // namespace
} // namespace app

namespace app {
namespace {

TEST_F(MatchControls, ReturnAndSpacePressThePanelsDefaultButton) {
  for (const char* key : {"return", "space"}) {
    SCOPED_TRACE(key);
    SetUp();
    Match m;
    auto& gui = *m.object("ingamegui").get_component<ui::InGameGUI>();
    ASSERT_EQ(gui.Mode, common::match_state::WAITING);
    press(m, key);
    m.step(2);
    EXPECT_EQ(gui.Mode, common::match_state::PLAYING) << "START";
    m.step_for(0.5f);
    press(m, "escape");
    ASSERT_TRUE(m.shown("ingamegui/pause_panel"));
    // The pause asks for an interstitial: once its close shows, the key closes it first (its
    // close is that panel's default), and then presses RESUME.
    m.step_for(4);
    int presses = 0;
    for (; presses < 3 && m.shown("ingamegui/pause_panel"); ++presses) {
      press(m, key);
      m.step(2);
    }
    EXPECT_FALSE(m.shown("ingamegui/pause_panel")) << "RESUME";
    EXPECT_LE(presses, 2);
    EXPECT_EQ(gui.Mode, common::match_state::PLAYING);
    gui.not_enough_panel->set_active(true);
    m.step(2);
    press(m, "return");
    m.step(2);
    EXPECT_FALSE(m.shown("ingamegui/not_enough_panel")) << "OK";
  }
}

} // namespace
} // namespace app
