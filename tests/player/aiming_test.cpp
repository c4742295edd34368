// Aiming: the touch look and its sensitivity, the kick, the radial zoom, the zoom-step buttons, the
// sensitivity setting, the bullets' deliveries, the bullet-icon row, and the scripted aiming plan.

#include <gtest/gtest.h>

#include "engine/log.h"
#include "gun_fixture.h"
#include "aiming_plan.h"
#include "player/player_bullet_mover.h"
#include "player/rotate.h"
#include "player/zoom_controls.h"

namespace player::testing {
namespace {

// Each test builds its own rig, so the fixture holds no world. It only resets the gun session,
// because values such as MouseLook::sensitivity, Gun::IndexZoom and Gun::shots_fired_total are
// static and outlive a rig.
class AimingTest : public ::testing::Test {
protected:
  void SetUp() override { reset_gun_session(); }
};

/// The rig with its input fed by a script.
class ScriptedRig {
public:
  // Input and script are missing from this list but are still built before system, since members
  // are built in the order they are declared. Keep system last: it is handed the world, the script
  // and the input.
  explicit ScriptedRig(const RigOptions& o = {}) : rig(o), system(rig.world(), script, input) {}
  // Looks the component up by its path on each call and dereferences it unchecked, so the rig must
  // have Player/view/look.
  MouseLook& look() { return *rig.object("Player/view/look")->get_component<MouseLook>(); }
  /// Runs until every written frame has been fed, and one more.
  void play() {
    while (!script.finished()) rig.run(1);
    rig.run(1);
  }
  GunRig rig;
  engine::Input input;
  engine::ScriptedInput script;
  engine::InputSystem system;
};

// The turn in degrees is pixels * field of view / 600 * sensitivity. For the drag of 100 pixels,
// 60 and 1 give 10, 15 and 1 give 2.5, and 60 and 0.1 give 1.
TEST_F(AimingTest, ADragTurnsTheViewByTheFieldOfViewOverSixHundredPerPixel) {
  struct Case {
    float fov;
    float sensitivity;
    float degrees;
  };
  const Case cases[] = {{60, 1, 10}, {15, 1, 2.5f}, {60, 2, 20}, {60, 0.1f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("field of view " + std::to_string(c.fov) + ", sensitivity " + std::to_string(c.sensitivity));
    // Sensitivity is static, so each case starts from a fresh session and not from the value the
    // case before it left.
    reset_gun_session();
    ScriptedRig s;
    MouseLook::sensitivity = c.sensitivity;
    s.rig.rifle().fovTemp = c.fov; // the gun eases the view to its own field of view
    // The camera gets the same value as fovTemp, so there is nothing left to ease and the field of
    // view holds still during the drag.
    s.rig.camera().field_of_view = c.fov;
    const float before = s.look().rotationXtemp;
    s.script.drag(1, {600, 300}, {700, 300}, 1, s.script.now());
    s.play();
    EXPECT_NEAR(s.look().rotationXtemp - before, c.degrees, 1e-3);
  }
}

// Both the target angle and the object's real rotation are checked. At a field of view of 60 and
// sensitivity 1, the 300 pixels across would otherwise turn the view by 30 degrees.
TEST_F(AimingTest, WhilePausedTheViewDoesNotMoveWhateverTheTouches) {
  ScriptedRig s;
  s.rig.object("ingamegui")->get_component<ui::InGameGUI>()->Mode = ui::InGameGUI::PAUSED;
  const engine::Quat before = s.look().transform().local_rotation();
  s.script.drag(1, {600, 300}, {900, 500}, 10, s.script.now());
  s.play();
  EXPECT_EQ(s.look().rotationXtemp, 0);
  EXPECT_LT(engine::angle_between(before, s.look().transform().local_rotation()), 1e-3);
}

TEST_F(AimingTest, TheLookKeepsItsTargetsInsideTheEnvironmentsLimits) {
  ScriptedRig s;
  s.look().x_max_limit = 30;
  // At a field of view of 60 and sensitivity 1, these 1100 pixels would ask for 110 degrees, far
  // past the limit of 30, so the target must end exactly on the limit.
  s.script.drag(1, {100, 300}, {1200, 300}, 5, s.script.now());
  s.play();
  EXPECT_FLOAT_EQ(s.look().rotationXtemp, 30);
}

TEST_F(AimingTest, TheKickIsFullAtOnceAndFadesByATwentiethEachFrame) {
  GunRig rig;
  rig.controller().Stun(10);
  EXPECT_FLOAT_EQ(rig.controller().stunY, 10);
  rig.run(20);
  // Each frame keeps 0.95 of the kick, so after 20 frames 10 * 0.95^20 is about 3.58.
  EXPECT_NEAR(rig.controller().stunY, 3.58f, 0.01f);
  // The kick lifts the view.
  const engine::Vec3 up = rig.object("Player/view")->transform().local_rotation() * engine::Vec3::forward();
  // The view's forward vector has a positive y only when the view is pitched above the horizon.
  EXPECT_GT(up.y, 0);
}

TEST_F(AimingTest, AGunShotKicksTheViewByItsKickPower) {
  GunRig rig({.gun_fields = R"(, "KickPower": 10)", .soldier_a = {5, 0, 20}});
  rig.holder().Shoot();
  // No frame has run since the shot, so the kick is still whole and can be compared without any
  // fading.
  EXPECT_FLOAT_EQ(rig.controller().stunY, 10);
}

TEST_F(AimingTest, TheZoomInButtonStopsAtTheThirdStepAndZoomOutAtNone) {
  GunRig rig;
  engine::GameObject& object = rig.world().create_object("zoom in");
  auto* in = object.add_component<ZoomInOut>();
  // Five presses are two more than there are steps, so the extra ones prove the stop. The same
  // component is then switched to zoom out to prove the stop at the other end.
  for (int i = 0; i < 5; ++i) in->act();
  EXPECT_EQ(Gun::IndexZoom, 3);
  in->btnType = ButtonType::zoomOut;
  for (int i = 0; i < 5; ++i) in->act();
  EXPECT_EQ(Gun::IndexZoom, 0);
}

TEST_F(AimingTest, TheSensitivitySliderShowsHalfTheStoredSettingAndStoresItClamped) {
  GunRig rig;
  engine::settings().set_float("sen_value", 2);
  engine::GameObject& object = rig.world().create_object("sensitivity");
  auto* slider = object.add_component<engine::Slider>();
  // The slider reports its changes to its own object, where sensitivity_value sits beside it. The
  // set_value below reaches the stored setting by this route.
  slider->changed_target = &object;
  slider->changed_message = "on_slider_change";
  auto* setting = object.add_component<sensitivity_value>();
  setting->sen_slider = slider;
  rig.run(1);
  EXPECT_FLOAT_EQ(slider->value(), 1);
  EXPECT_FLOAT_EQ(MouseLook::sensitivity, 2);
  // Half the setting is shown, so 0.01 on the slider asks for a sensitivity of 0.02, which is
  // raised to the lower limit of 0.1 before it is stored.
  slider->set_value(0.01f);
  EXPECT_FLOAT_EQ(engine::settings().get_float("sen_value"), 0.1f);
  EXPECT_FLOAT_EQ(MouseLook::sensitivity, 0.1f);
}

TEST_F(AimingTest, WithNothingStoredTheSensitivityIsOneAndIsStored) {
  GunRig rig;
  engine::GameObject& object = rig.world().create_object("sensitivity");
  auto* slider = object.add_component<engine::Slider>();
  auto* setting = object.add_component<sensitivity_value>();
  // No changed_target is set here, so the stored 1 has to come from the setting's own start and
  // not from a message of the slider.
  setting->sen_slider = slider;
  rig.run(1);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  EXPECT_FLOAT_EQ(engine::settings().get_float("sen_value"), 1);
  EXPECT_FLOAT_EQ(MouseLook::sensitivity, 1);
}

// --- the bullets ----------------------------------------------------------------------------------

struct Delivery {
  const char* what;
  // Chooses the template that is copied, test_rocket or test_bullet.
  bool rocket;
  const char* tag;
  // Whether the target also carries a heli_controller. Metal with one takes damage from a bullet,
  // plain metal takes none.
  bool heli;
  // Every damage_is value the target must receive, in order; an empty list means that none may
  // arrive.
  std::vector<float> damage;
  int wood_sounds;
  int rocket_hits;
  const char* barrel_message; // expected on the target, or null
};

TEST_F(AimingTest, ABulletOrRocketDeliversWhatTheTargetsTagCallsFor) {
  const Delivery cases[] = {
      {"bullet on a helicopter's metal", false, "metal", true, {100}, 0, 0, nullptr},
      {"rocket on a helicopter's metal", true, "metal", true, {15010}, 0, 0, nullptr},
      {"bullet on plain metal", false, "metal", false, {}, 0, 0, nullptr},
      {"bullet on a helicopter's wood", false, "wood", true, {100}, 1, 0, nullptr},
      {"rocket on a helicopter's sand", true, "sand", true, {5010}, 0, 1, nullptr},
      {"rocket on a blocker", true, "blocker", false, {}, 0, 1, nullptr},
      {"bullet on a blocker", false, "blocker", false, {}, 1, 0, nullptr},
      {"bullet on a barrel", false, "explosion_barrel", false, {}, 1, 0, "explode_barrel"},
      {"rocket on a barrel", true, "explosion_barrel", false, {}, 0, 1, "explode_barrel_rocket"},
      {"bullet on water", false, "water", true, {}, 0, 0, nullptr},
  };
  for (const Delivery& c : cases) {
    SCOPED_TRACE(c.what);
    reset_gun_session();
    GunRig rig;
    engine::World& world = rig.world();
    // Each receiver is named after its tag, so the journal can be read with the same word.
    for (const char* tag : {"interactive_sound", "rocket_damage_controller"}) {
      engine::GameObject& o = world.create_object(tag);
      o.set_tag(tag);
      o.add_component<Told>();
    }
    engine::GameObject& target = world.create_object("target");
    target.set_tag(c.tag);
    target.transform().set_position({0, 0, 30});
    target.add_component<Told>();
    if (c.heli) target.add_component<heli_controller>();
    engine::GameObject* bullet =
        world.instantiate(world.load_template(c.rocket ? "test_rocket" : "test_bullet"), {0, 0, 0}, engine::Quat::identity());
    auto* mover = bullet->get_component<player_bullet_mover>();
    mover->target = {0, 0, 30};
    // The target serves as both objects of the classification. This comes after its tag and
    // heli_controller are in place, since the expected deliveries depend on both.
    mover->carry(classify_shot(target, target));
    // None of the rows expects 42, so a bullet passing on its own damage for one of these tags
    // would show up at once.
    mover->damage_is = 42;
    rig.run(10);
    EXPECT_EQ(Told::values("target", "damage_is"), c.damage);
    EXPECT_EQ(Told::count("interactive_sound", "wood_hit_sound"), c.wood_sounds);
    EXPECT_EQ(Told::count("rocket_damage_controller", "rocket_hit"), c.rocket_hits);
    if (c.barrel_message) {
      EXPECT_EQ(Told::count("target", c.barrel_message), 1);
    }
    // The copies are named "bullet" and "rocket", unlike their templates, and must be gone within
    // the ten frames, even where nothing was delivered.
    EXPECT_EQ(world.find("bullet") == nullptr && world.find("rocket") == nullptr, true);
  }
}

TEST_F(AimingTest, ABulletWhoseTargetIsGoneDeliversNothing) {
  GunRig rig;
  engine::World& world = rig.world();
  engine::GameObject& target = world.create_object("target");
  target.set_tag("Enemy");
  target.add_component<Told>();
  engine::GameObject* bullet = world.instantiate(world.load_template("test_bullet"), {0, 0, 0}, engine::Quat::identity());
  auto* mover = bullet->get_component<player_bullet_mover>();
  mover->target = {0, 0, 30};
  mover->carry(classify_shot(target, target));
  mover->damage_is = 40;
  // The target goes after the shot was classified and before the bullet has moved, so the bullet
  // arrives holding a target that no longer exists. It must then still clear itself away, within
  // the 2.1 s run below.
  world.destroy(target);
  rig.run(10);
  EXPECT_TRUE(Told::values("target", "damage_is").empty());
  rig.run_for(2.1f);
  EXPECT_EQ(world.find("bullet"), nullptr);
}

// --- the small parts ---------------------------------------------------------------------------------

TEST_F(AimingTest, TheBulletRowShowsTheRoundsLeftAndBlipsWhenFewerThanAtTheStart) {
  GunRig rig;
  engine::World& world = rig.world();
  engine::GameObject& row = world.create_object("row");
  engine::GameObject& blip = world.create_object("blip", &row);
  blip.set_active(false);
  // Slot 0 stays an empty reference so that icon i sits at index i; the check below therefore
  // starts at 1.
  std::vector<engine::ObjectRef> icons{engine::ObjectRef()};
  for (int i = 1; i <= 5; ++i) icons.emplace_back(&world.create_object("icon " + std::to_string(i), &row));
  game_data::instance(world).ist_clip_size = 4;
  auto* manager = row.add_component<clip_size_manager>();
  manager->bullets = icons;
  manager->fired_bullet_anim = &blip;
  rig.run(1);
  EXPECT_EQ(manager->last_time_bullets, 4);
  EXPECT_FALSE(blip.active_self());
  // Two rounds left light icons 1 and 2 only, and 2 is below the 4 seen at the start, so the blip
  // shows.
  manager->set_bullet_active(2);
  std::vector<bool> shown;
  for (size_t i = 1; i < icons.size(); ++i) shown.push_back(icons[i]->active_self());
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, false}));
  EXPECT_TRUE(blip.active_self());
}

TEST_F(AimingTest, ASpinnerWithAnUnknownAxisSaysSoOnce) {
  GunRig rig;
  engine::LogCapture log;
  engine::GameObject& barrel = rig.world().create_object("barrel");
  barrel.add_component<rotate>()->rotate_along = "w";
  rig.run(5);
  EXPECT_EQ(log.count("please! check your cordinate for rotating for barrel"), 1);
  barrel.get_component<rotate>()->rotate_along = "y";
  rig.run(1);
  // Ten degrees is one frame's turn, so the five frames with the unknown axis added nothing, and
  // the component works again once its axis is valid.
  EXPECT_NEAR(barrel.transform().local_euler_angles().y, 10, 1e-3);
}

TEST_F(AimingTest, TheAimingPlanTurnsTheViewAndFiresWhileItHoldsTheControl) {
  ScriptedRig s({.gun_fields = R"(, "SemiAuto": true)"});
  const int end = write_aiming_plan(s.script, {.start_frame = 0, .sweeps = 2, .fire_frames = 30});
  EXPECT_EQ(end, 2 * (20 + 2 + 30 + 10));
  float widest = 0;
  // Steps by hand instead of calling play(), because the second sweep drags back across the first
  // and the final angle could be near zero. One sweep of 120 pixels is about 12 degrees at a field
  // of view of 60 and sensitivity 1, hence the bound of 10.
  while (!s.script.finished()) {
    s.rig.run(1);
    widest = std::max(widest, std::abs(s.look().rotationXtemp));
  }
  EXPECT_GT(widest, 10);
  EXPECT_GT(Gun::shots_fired_total, 5);
}

} // namespace
} // namespace player::testing
