// The result panels' tweens and counters: how far they are after so many frames, paused or not,
// at 30, 60 and 200 frames a second, and what they bring on when; the success panel's start.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/audio.h"
#include "engine/log.h"
#include "hud_fixture.h"
#include "ui/result_panels.h"
#include "ui/tweens.h"

namespace ui::testing {
namespace {

class Tweens : public ::testing::Test {
protected:
  void SetUp() override {
    register_hud_types();
    reset_session();
  }
  void TearDown() override { reset_session(); }

  /// A world of one panel (inactive) holding `element` (with its tween) and a hidden "next".
  void load(const std::string& tween, const std::string& element_extra = "") {
    const std::string scene = R"({"objects": [
      {"name": "ingamegui", "tag": "ingamegui", "components": [{"type": "InGameGUI"}]},
      {"name": "panel", "active": false, "components": [{"type": "Canvas"}], "children": [
        {"name": "element", "components": [{"type": "UiRect", "position": [10, 20]}, )" + element_extra + tween + R"(]},
        {"name": "next", "active": false}]}]})";
    ASSERT_TRUE(world.load_scene_text("tweens", scene));
    world.step(FRAME);
  }
  /// A root object by name, active or not (look-ups by name skip inactive objects).
  engine::GameObject* root(std::string_view name) {
    for (engine::AudioSource* o : world.find_objects_of_type<engine::AudioSource>(true))
      if (o->game_object().name() == name) return &o->game_object();
    for (engine::Canvas* o : world.find_objects_of_type<engine::Canvas>(true))
      if (o->game_object().name() == name) return &o->game_object();
    return nullptr;
  }
  engine::GameObject& element() { return *root("panel")->transform().find("element"); }
  engine::GameObject& next() { return *root("panel")->transform().find("next"); }
  template <class T> T& tween() { return *element().get_component<T>(); }
  void open() { root("panel")->set_active(true); }
  void run(int frames, float dt = FRAME) {
    for (int i = 0; i < frames; ++i) world.step(dt);
  }

  engine::World world{1};
};

TEST_F(Tweens, APopUpOpenedWhileThePausedGameStandsStillRevealsAfter34Frames) {
  load(R"({"type": "popup_scaling", "initial_scale_factor": 0.2, "final_scale_factor": 1,
           "curve": [[0, 0], [0.7, 1.1], [1, 1]], "next_obj": ["panel/next"]})");
  world.time().time_scale = 0;
  open();
  run(33);
  EXPECT_LT(tween<popup_scaling>().incrementStep, 1);
  EXPECT_FALSE(next().active_self());
  EXPECT_LT(element().transform().local_scale().x, 1.2f);
  run(1);
  EXPECT_FLOAT_EQ(tween<popup_scaling>().incrementStep, 1);
  EXPECT_TRUE(next().active_self());
  EXPECT_FLOAT_EQ(element().transform().local_scale().x, 1);
}

TEST_F(Tweens, ASlideThatTellsTheDisplayRevealsAtFortyPercentOfTheWay) {
  engine::LogCapture log;
  load(R"({"type": "curveMove", "quickSlideDistance": [0, 500, 0], "speed": 1, "effect_completed_msg": true,
           "next_obj": ["panel/next"]})");
  open();
  auto told = [&log] { return log.contains("success panel in place"); };
  // The first frame after the activation moves it back by the slide's distance.
  while (tween<curveMove>().incrementStep < 0.39f) {
    EXPECT_FALSE(next().active_self()) << tween<curveMove>().incrementStep;
    EXPECT_FALSE(told());
    run(1);
  }
  while (tween<curveMove>().incrementStep < 0.4f) run(1);
  EXPECT_TRUE(next().active_self());
  EXPECT_TRUE(told());
  const auto* rect = element().get_component<engine::UiRect>();
  EXPECT_GT(rect->position.y, 20 + 100); // still on its way in
  run(70);
  EXPECT_FLOAT_EQ(rect->position.x, 10);
  EXPECT_FLOAT_EQ(rect->position.y, 20);
}

TEST_F(Tweens, EveryActivationStartsTheTweenAgainFromItsStartPose) {
  load(R"({"type": "curveMove", "quickSlideDistance": [-300, 0, 0], "speed": 4, "next_obj": ["panel/next"]})");
  open();
  run(30);
  EXPECT_TRUE(next().active_self());
  root("panel")->set_active(false);
  open();
  // Hidden again, and back at the start, before a frame is drawn.
  EXPECT_FALSE(next().active_self());
  EXPECT_FLOAT_EQ(element().get_component<engine::UiRect>()->position.x, 10 - 300);
  EXPECT_FLOAT_EQ(tween<curveMove>().incrementStep, 0);
}

struct Rate {
  float fps;
  const char* name;
};

class TweensAtAnyFrameRate : public Tweens, public ::testing::WithParamInterface<Rate> {};

TEST_P(TweensAtAnyFrameRate, ASlideAndAPausedPopTakeTheSameTime) {
  const float dt = 1 / GetParam().fps;
  // Seconds until `done`, counted in frames of `dt`; the start falls on a frame, so a frame either way.
  auto seconds_until = [&](auto done) {
    int frames = 0;
    while (!done() && frames < 10000) {
      run(1, dt);
      ++frames;
    }
    return static_cast<float>(frames) * dt;
  };
  // A slide at speed 2 is in place after half a second.
  load(R"({"type": "curveMove", "quickSlideDistance": [0, 400, 0], "speed": 2})");
  open();
  EXPECT_NEAR(seconds_until([&] { return tween<curveMove>().incrementStep >= 1; }), 0.5f, dt + 0.001f);
  EXPECT_FLOAT_EQ(element().get_component<engine::UiRect>()->position.y, 20);

  // Paused, a pop steps 0.03 a frame of 60 a second: 1.8 a second, in place after 0.56 s.
  load(R"({"type": "popup_scaling", "initial_scale_factor": 0, "next_obj": ["panel/next"]})");
  world.time().time_scale = 0;
  open();
  EXPECT_NEAR(seconds_until([&] { return next().active_self(); }), 1 / 1.8f, dt + 0.001f);
}

INSTANTIATE_TEST_SUITE_P(Rates, TweensAtAnyFrameRate,
                         ::testing::Values(Rate{30, "at30"}, Rate{60, "at60"}, Rate{200, "at200"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Tweens, AnImageFadesFromItsOwnColourAndHidesItselfWhenAsked) {
  load(R"({"type": "curve_fadeout_image", "initial_offset": 0, "final_offset": 0.6, "speed": 2, "should_disable": true})",
       R"({"type": "Image", "color": [0.2, 0.4, 0.6, 1]}, )");
  open();
  run(1);
  const auto* image = element().get_component<engine::Image>();
  EXPECT_LT(image->color.a, 0.1f);
  EXPECT_FLOAT_EQ(image->color.b, 0.6f);
  run(15);
  EXPECT_NEAR(image->color.a, 0.3f, 0.05f);
  EXPECT_TRUE(element().active_self());
  run(20);
  EXPECT_FALSE(element().active_self());
  // Shown again, it fades from the scene's colour once more, not from where it ended.
  element().set_active(true);
  EXPECT_LT(image->color.a, 0.01f);
}

TEST_F(Tweens, ASoundPacedPopStrikesAgainAtThirtyPercentAndMakesItsEffectOnce) {
  engine::clear_played_sounds();
  player::GameManager1::sound_volume = 1;
  world.load_template_text("stamp_dust", R"({"name": "stamp_dust", "components": [{"type": "UiRect"}]})");
  load(R"({"type": "popup_scaling", "initial_scale_factor": 2, "is_sound_depended": true, "hit_sound": "ui_stamp",
           "sound_end_effect": "stamp_dust"})",
       R"({"type": "AudioSource", "play_on_awake": false}, )");
  open();
  const float length = engine::load_clip(world.content_dir(), "ui_stamp").length();
  ASSERT_GT(length, 0);
  EXPECT_FLOAT_EQ(tween<popup_scaling>().sound_time, length);
  auto hits = [] {
    int n = 0;
    for (const engine::PlayedSound& e : engine::played_sounds())
      if (e.clip == "ui_stamp") ++n;
    return n;
  };
  EXPECT_EQ(hits(), 1);
  run(static_cast<int>(0.25f * length / FRAME));
  EXPECT_EQ(hits(), 1);
  run(static_cast<int>(0.1f * length / FRAME) + 1);
  EXPECT_EQ(hits(), 2);
  EXPECT_NE(root("panel")->transform().find("stamp_dust"), nullptr);
  // The rest of the way goes at its speed (1 a second) and strikes no more.
  run(static_cast<int>(0.7f / FRAME) + 2);
  EXPECT_EQ(hits(), 2);
  EXPECT_FLOAT_EQ(tween<popup_scaling>().incrementStep, 1);
  player::GameManager1::sound_volume = 0;
}

// --- the success panel's own pieces -------------------------------------------------------------

TEST_F(Tweens, AResultCountsUpToWhatTheDisplayWroteAndFollowsALaterNumber) {
  load(R"({"type": "count_up", "seconds": 0.8, "tick_sound": "ui_tick"})", R"({"type": "Text", "text": "0"}, )");
  auto& label = *element().get_component<engine::Text>();
  label.text = "145";
  open();
  EXPECT_EQ(label.text, "0"); // from the activation on, before a frame is drawn
  int last = 0;
  bool rose = true;
  for (int i = 0; i < 24; ++i) {
    run(1);
    const int shown = std::stoi(label.text);
    rose = rose && shown >= last;
    last = shown;
  }
  EXPECT_TRUE(rose);
  EXPECT_GT(last, 10);
  EXPECT_LT(last, 145);
  run(30);
  EXPECT_EQ(label.text, "145");
  // A doubling of the coins counts on from what is shown.
  label.text = "290";
  run(1);
  EXPECT_GE(std::stoi(label.text), 145);
  EXPECT_LT(std::stoi(label.text), 290);
  run(60);
  EXPECT_EQ(label.text, "290");
}

TEST_F(Tweens, ALabelWithoutANumberIsLeftAsItIs) {
  load(R"({"type": "count_up"})", R"({"type": "Text", "text": "-"}, )");
  open();
  run(60);
  EXPECT_EQ(element().get_component<engine::Text>()->text, "-");
}

TEST_F(Tweens, TheSuccessAnimatorStartsItsAnimatorsHidesAndShowsAndPlaysItsSound) {
  engine::clear_played_sounds();
  const std::string scene = R"({"objects": [
    {"name": "panel", "active": false, "components": [
       {"type": "Success_animator", "anim": ["panel/badge"], "disable": ["panel/old"], "level_obj": "panel/title"},
       {"type": "AudioSource", "clip": "ui_result_won", "play_on_awake": false}],
     "children": [
       {"name": "badge", "components": [{"type": "Animator"}]},
       {"name": "old"}, {"name": "title", "active": false}]}]})";
  ASSERT_TRUE(world.load_scene_text("success", scene));
  engine::GameObject& panel = *root("panel");
  engine::Animator& badge = *panel.transform().find("badge")->get_component<engine::Animator>();
  ASSERT_TRUE(badge.load_controller_text(R"({"parameters": {"Parent_active": "bool"},
    "layers": [{"name": "base", "default": "idle", "states": {"idle": {}}}]})"));
  panel.set_active(true);
  EXPECT_TRUE(badge.get_bool("Parent_active"));
  EXPECT_FALSE(panel.transform().find("old")->active_self());
  EXPECT_TRUE(panel.transform().find("title")->active_self());
  bool fanfare = false;
  for (const engine::PlayedSound& e : engine::played_sounds()) fanfare = fanfare || e.clip == "ui_result_won";
  EXPECT_TRUE(fanfare);
}

} // namespace
} // namespace ui::testing
