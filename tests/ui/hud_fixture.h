/*
 * Builds a small match scene as JSON text and runs it in an engine world, so that tests can press
 * the display's buttons, end a match and read the labels. The calls have an order: types are
 * registered first because the scene names its components by type, then the session is reset and
 * the test writes its settings, and then a Hud is built, which loads the scene and steps it. The
 * session counters, the settings and the heard messages live outside the Hud and outlast it, so
 * matches that must not share them need reset_session in between.
 */
#pragma once
// A small match scene for the display: the "ingamegui" object with InGameGUI and GameManager, its
// HUD labels and health bar, the pause, success, failure, store, not-enough-coins and loading
// panels, the consumables controller with a jet template, and probes on the camera, the rig and
// the gun that record what they are told. The session's counters and the store are reset.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/register.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio.h"
#include "engine/camera/camera.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/models/models.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "menus/register.h"
#include "player/Gun.h"
#include "player/game_data.h"
#include "player/register.h"
#include "session/GameManager.h"
#include "session/match_counters.h"
#include "session/register.h"
#include "ui/InGameGUI.h"
#include "ui/register.h"
#include "ui/store.h"

#include "../message_recorder.h"

namespace ui::testing {

using test_support::Hears;

// The Hud steps its world by this fixed length, so frame counts translate into seconds: run(60) is
// one second of unscaled time and run(90) one and a half.
inline constexpr float FRAME = 1.0f / 60;

/// Records "<object>:<message>" for the messages the display and the store send out.
using Heard = test_support::MessageRecorder<"Heard", Hears<"play_click_sound">, Hears<"play_request_air_strike">,
                                            Hears<"Click">, Hears<"Buy">, Hears<"use_medic_kit">, Hears<"SwitchGun">,
                                            Hears<"update_rocket">>;

// Must run before a Hud is built, because the scene text asks for components by names such as
// "Text" or "GameManager". Heard belongs to the fixture and to no module, so it is added
// separately at the end.
inline void register_hud_types() {
  engine::register_widget_types();
  engine::register_audio_types();
  engine::register_render_types();
  engine::register_model_types();
  engine::register_animation_types();
  engine::register_physics_types();
  common::register_types();
  ui::register_types();
  menus::register_types();
  session::register_types();
  player::register_types();
  engine::types().add<Heard>();
}

// The level is assigned after the process state is reset, so the reset cannot undo it. A test may
// also assign level_no itself afterwards, as long as it does so before it builds the Hud.
inline void reset_session(int level = 1) {
  session::reset_process_state();
  session::GameManager::level_no = level;
  Heard::clear();
  // The new store takes the place of the installed one and drops what was written to it, so a test
  // writes its settings after this call.
  engine::install_settings(std::make_unique<engine::SettingsStore>());
}

// Each flag set to false leaves one object out of the scene, together with its Heard probe.
// Without the camera, for example, "Main Camera:play_click_sound" can no longer be recorded.
struct HudOptions {
  bool with_player = true;
  bool with_camera = true;
};

/// The scene text; `world` must have loaded the jet template ("test_jet") first.
inline std::string hud_scene(const HudOptions& o = {}) {
  // The optional objects each end in a comma, which stays valid JSON because the rifle follows
  // them in every case. InGameGUI gets its panels and labels as paths from the root object, so
  // renaming a child means changing the matching path too.
  std::string scene = R"({"objects": [)";
  if (o.with_camera)
    scene += R"({"name": "Main Camera", "tag": "MainCamera", "position": [5, 6, 7], "components": [{"type": "Camera"}, {"type": "Heard"}]},)";
  if (o.with_player)
    scene += R"({"name": "Player", "tag": "Player", "position": [100, 20, 30], "components": [{"type": "Heard"}]},)";
  scene += R"(
    {"name": "rifle", "tag": "gun", "components": [{"type": "Heard"}]},
    {"name": "ambience", "tag": "random_sounds", "components": [{"type": "AudioSource"}]},
    {"name": "enemy_spawner", "tag": "enemy_spawner", "components": [{"type": "enemy_spawner",
      "number_of_humvees": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "number_of_helis": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
      "number_of_waves": [0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1], "max_number_of_waves": [0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3],
      "min_enemies": -1}]},
    {"name": "store_item_controller", "tag": "store_item_controller",
     "components": [{"type": "store_item_controller", "jet": "test_jet"}]},
    {"name": "ingamegui", "tag": "ingamegui", "components": [
      {"type": "InGameGUI", "loading_obj": "ingamegui/loading", "ingame_penel": "ingamegui/hud",
       "pause_panel": "ingamegui/pause", "level_success_panel": "ingamegui/success",
       "level_fail_panel": "ingamegui/fail", "store_panel": "ingamegui/store",
       "not_enough_panel": "ingamegui/nec", "enemies_killed_count": "ingamegui/hud/kills",
       "health_value_count": "ingamegui/hud/health", "health_img": "ingamegui/hud/bar",
       "air_strike_count": "ingamegui/hud/air_strikes", "medi_kit_count": "ingamegui/hud/medic_kits",
       "rocket_count": "ingamegui/hud/rockets", "game_end_total_coins": "ingamegui/success/coins",
       "game_end_enimies_killed_count": "ingamegui/success/kills",
       "game_end_headshot_count": "ingamegui/success/head_shots",
       "but": "ingamegui/hud/switch", "rocket_sprite": "rocket", "machine_gun_sprite": "gun",
       "rocket_count_left": "ingamegui/hud/rocket_group", "out_of_rockets": "ingamegui/hud/out",
       "cross": "ingamegui/hud/cross"},
      {"type": "GameManager"}, {"type": "store", "is_game_play": true}],
     "children": [
      {"name": "hud", "children": [
        {"name": "kills", "components": [{"type": "Text"}]},
        {"name": "health", "components": [{"type": "Text"}]},
        {"name": "bar", "components": [{"type": "Image", "fill_method": "horizontal"}]},
        {"name": "air_strikes", "components": [{"type": "Text"}]},
        {"name": "medic_kits", "components": [{"type": "Text"}]},
        {"name": "rockets", "components": [{"type": "Text"}]},
        {"name": "switch", "components": [{"type": "Image", "sprite": "gun"}]},
        {"name": "rocket_group", "active": false},
        {"name": "out", "active": false},
        {"name": "cross", "active": false}]},
      {"name": "pause", "active": false},
      {"name": "success", "active": false, "children": [
        {"name": "coins", "components": [{"type": "Text"}]},
        {"name": "kills", "components": [{"type": "Text"}]},
        {"name": "head_shots", "components": [{"type": "Text"}]}]},
      {"name": "fail", "active": false},
      {"name": "store", "active": false, "components": [{"type": "store_selection", "nec_panel": "ingamegui/nec"}],
       "children": [
        {"name": "coins", "components": [{"type": "Text"}, {"type": "show_values", "value_type": "coins"}]},
        {"name": "rockets_owned", "components": [{"type": "Text"}, {"type": "show_values", "value_type": "rocket"}]},
        {"name": "buy_medic", "components": [{"type": "purchase_meta", "number_of_items": 3, "price": 150}]},
        {"name": "buy_rockets", "components": [{"type": "purchase_meta", "number_of_items": 5, "price": 200}]}]},
      {"name": "nec", "active": false, "components": [{"type": "nec_selection"}]},
      {"name": "loading", "active": false, "components": [{"type": "loading_text"}]}]}
  ]})";
  return scene;
}

/// A world with the small match scene, run to its first frames.
class Hud {
public:
  // A failed load is reported but does not stop the constructor, so the later steps still run on
  // whatever was loaded. The two frames at the end let the scene start up; session counters belong
  // after construction, since the first frame resets them.
  explicit Hud(uint64_t seed = 1, const HudOptions& o = {}) : world_(seed), input_system_(world_, script_, input_) {
    world_.load_template_text("test_jet", R"({"name": "jet", "tag": "jet"})");
    EXPECT_TRUE(world_.load_scene_text("assult_scene", hud_scene(o)));
    run(2);
  }

  engine::World& world() { return world_; }
  engine::ScriptedInput& script() { return script_; }
  // Looked up again on each call. A reference kept across a scene change would outlive the
  // component, so fetch it anew after a reload.
  InGameGUI& gui() { return *object("ingamegui")->get_component<InGameGUI>(); }
  store_item_controller& consumables() {
    return *object("store_item_controller")->get_component<store_item_controller>();
  }
  store_selection& shop() { return *object("ingamegui/store")->get_component<store_selection>(); }
  // Returns null when the root or the child is missing. For "ingamegui/hud/health" the world finds
  // "ingamegui" and its transform then finds "hud/health"; a path without a slash is the root's
  // name itself. The root has to be active, the children need not be.
  engine::GameObject* object(std::string_view path) {
    // Inactive panels are not found by path look-ups; walk from the root by hand.
    const size_t slash = path.find('/');
    engine::GameObject* root = world_.find(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->transform().find(path.substr(slash + 1));
  }
  // The path must lead to an object that has a Text; neither look-up is checked for null.
  std::string text(std::string_view path) { return object(path)->get_component<engine::Text>()->text; }
  bool active(std::string_view path) { return object(path)->active_self(); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world_.step(FRAME);
  }
  /// Steps until the world shows `scene`, at most `limit` frames; the frames it took, or -1.
  int frames_until_scene(std::string_view scene, int limit) {
    // The step comes before the check, so the smallest answer is 1, even when the scene is already
    // showing.
    for (int i = 1; i <= limit; ++i) {
      world_.step(FRAME);
      if (world_.scene_name() == scene) return i;
    }
    return -1;
  }

private:
  // Members are constructed in this order, and the input system takes references to the three
  // above it, so it has to stay last. It is also destroyed first, while they still exist.
  engine::World world_;
  engine::Input input_;
  engine::ScriptedInput script_;
  engine::InputSystem input_system_;
};

/// A seed whose first draw of r in [3, 6) is `r`.
inline uint64_t seed_for_r(int r) {
  // Each try uses a fresh generator, so the draw compared is the first one of that seed. The range
  // yields 3, 4 or 5, and the loop has no other exit, so r must be one of these.
  for (uint64_t seed = 1;; ++seed)
    if (engine::Random(seed).range(3, 6) == r) return seed;
}

// The line must match in full, as in "Main Camera:play_click_sound". The record is shared by all
// probes and kept until reset_session clears it, so one earlier match in the same test is enough
// for true.
inline bool heard(const std::string& line) { return Heard::count(line) > 0; }

} // namespace ui::testing
