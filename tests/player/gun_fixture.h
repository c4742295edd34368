#pragma once
// A small match for the weapons: the display, the player rig (controller, weapon holder, input
// controller, the look and its camera) with the launcher as gun 0 and one other weapon as gun 1,
// two soldiers whose parts ride on a body, and a wall, on the layers the sight sees.
// `Told` records what its object is told, with the value. The camera's bob rests 0.3 above the rig,
// so the targets are a little generous.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/register.h"
#include "enemies/register.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/models/models.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "player/FPSController.h"
#include "player/Gun.h"
#include "player/GunHanddle.h"
#include "player/MouseLook.h"
#include "player/game_data.h"
#include "player/golden_effect_controller.h"
#include "player/strike_counts.h"
#include "player/register.h"
#include "session/GameManager.h"
#include "session/match_counters.h"
#include "session/register.h"
#include "ui/InGameGUI.h"
#include "ui/register.h"


#include "../message_recorder.h"

namespace player::testing {

using test_support::Hears;

/// Records "<object>:<message>" with the value sent (0 for none).
using Told = test_support::MessageRecorder<
    "Told", Hears<"damage_is", float>, Hears<"make_damage", float>, Hears<"start_shooting">, Hears<"set_bullet_active", int>,
    Hears<"update_rocket_value", int>, Hears<"rocket_used">, Hears<"rocket_finished">, Hears<"now_move">,
    Hears<"do_not_move", int>, Hears<"fade_in">, Hears<"explode_barrel">, Hears<"explode_barrel_rocket">, Hears<"rocket_hit">,
    Hears<"wood_hit_sound">, Hears<"play_head_shot">, Hears<"fov_radial_slider_value", float>, Hears<"complete_tut">,
    Hears<"golden_shot_stop_navmesh_agent">, Hears<"play_golden_shot">>;

/// Stands in for the helicopter's controller, which the bullets look for by its name.
class heli_controller : public engine::Component {
public:
  static void describe(engine::TypeBuilder<heli_controller>& t) { t.name("heli_controller"); }
};

inline constexpr float FRAME = 1.0f / 60;

/// Clips of a weapon: short and without curves, so the state machine runs on their times alone.
inline constexpr const char* WEAPON_CLIPS = R"({"clips": {
  "Idle": {"length": 0.2, "loop": true, "curves": []},
  "Shoot": {"length": 0.1, "loop": false, "curves": []},
  "Bolt": {"length": 0.5, "loop": false, "curves": []},
  "Reload": {"length": 0.5, "loop": false, "curves": []}}})";

inline constexpr const char* BULLET_TEMPLATE = R"({"name": "bullet", "layer": 8, "components": [{"type": "player_bullet_mover"}]})";
inline constexpr const char* ROCKET_TEMPLATE =
    R"({"name": "rocket", "layer": 8, "components": [{"type": "player_bullet_mover", "is_rocket": true}]})";

struct RigOptions {
  std::string gun_fields;      // extra fields of gun 1, JSON members after a comma
  std::string launcher_fields; // extra fields of gun 0
  bool head_blip = true;
  engine::Vec3 soldier_a{0, -1.2f, 20}; // the torso of soldier A sits on the sight's line by default
  engine::Vec3 soldier_b{30, 0, 60};
  engine::Vec3 wall{0, 0, 40};
  int soldiers = 2;
  int held_stability = 1; // the catalogue's held stability level (`game_data.zoom`)
};

inline std::string v3(engine::Vec3 v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

inline std::string soldier_json(const std::string& name, engine::Vec3 at) {
  return R"({"name": ")" + name + R"(", "tag": "enemy_soldier", "layer": 8, "position": )" + v3(at) +
         R"(, "components": [{"type": "Rigidbody", "is_kinematic": true, "use_gravity": false}, {"type": "Told"}],
       "children": [
         {"name": "torso", "tag": "body", "layer": 9, "position": [0, 1.2, 0], "components": [{"type": "BoxCollider", "size": [0.6, 1.0, 0.4]}]},
         {"name": "head", "tag": "head", "layer": 9, "position": [0, 2.0, 0], "components": [{"type": "SphereCollider", "radius": 0.45}]}]})";
}

inline std::string rig_scene_json(const RigOptions& o) {
  std::string objects = R"(
  {"name": "ingamegui", "tag": "ingamegui", "components": [{"type": "InGameGUI"}, {"type": "Told"}]},
  {"name": "hud", "children": [
     {"name": "clip_panel", "components": [{"type": "Told"}]},
     {"name": "head_blip", "active": false},
     {"name": "zoom_panel", "active": false},
     {"name": "non_zoom_panel"},
     {"name": "zoom_btn", "components": [{"type": "Button"}]}, {"name": "shoot_btn", "components": [{"type": "Button"}]},
     {"name": "switch_btn", "components": [{"type": "Button"}]}]},
  {"name": "fade", "tag": "fade", "components": [{"type": "Told"}]},
  {"name": "tutorial", "tag": "tutorial", "components": [{"type": "Told"}]},
  {"name": "Player", "tag": "Player", "components": [
     {"type": "FPSController", "FPSmain": "Player/view", "GunView": "Player/view/look/Main Camera"},
     {"type": "GunHanddle", "FPScamera": "Player/view/look/Main Camera"},
     {"type": "FPSInputController"}, {"type": "Told"}],
   "children": [{"name": "view", "children": [{"name": "look",
     "components": [{"type": "MouseLook", "start_x_rot_value": 0, "noiseX": 0, "noiseY": 0}],
     "children": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "field_of_view": 60}],
       "children": [
        {"name": "launcher", "active": false, "components": [
          {"type": "Gun", "is_rocket_launcher": true, "SemiAuto": false, "InfinityAmmo": false, "KickPower": 0,
           "player_bullet": "test_rocket", "clip_size_panel": "hud/clip_panel", "rocket": "Player/view/look/Main Camera/launcher/rocket",
           "zoom_btn": "hud/zoom_btn", "shoot_btn": "hud/shoot_btn", "switch_btn": "hud/switch_btn")" +
                        o.launcher_fields + R"(},
          {"type": "ClipPlayer"}],
         "children": [{"name": "rocket"}]},
        {"name": "rifle", "active": false, "components": [
          {"type": "Gun", "KickPower": 0, "player_bullet": "test_bullet", "clip_size_panel": "hud/clip_panel",
           "zoom_panel": "hud/zoom_panel", "non_zoom_panel": "hud/non_zoom_panel",
           "zoom_btn": "hud/zoom_btn", "shoot_btn": "hud/shoot_btn", "switch_btn": "hud/switch_btn",
           "ZoomFOVLists": [40, 30, 20], "head_shot_obj": )" +
                        std::string(o.head_blip ? R"("hud/head_blip")" : "null") + o.gun_fields + R"(},
          {"type": "ClipPlayer"}]}]}]}]}]},
  {"name": "wall", "tag": "wall", "position": )" + v3(o.wall) +
                        R"(, "components": [{"type": "BoxCollider", "size": [40, 40, 1]}]})";
  if (o.soldiers >= 1) objects += ",\n" + soldier_json("soldier_a", o.soldier_a);
  if (o.soldiers >= 2) objects += ",\n" + soldier_json("soldier_b", o.soldier_b);
  return R"({"objects": [)" + objects + "]}";
}

inline void register_rig_types() {
  engine::register_physics_types();
  engine::register_navigation_types(); // the environments carry their walkable ground
  engine::register_camera_types();
  engine::register_animation_types();
  engine::register_widget_types();
  engine::register_audio_types();
  engine::register_render_types();
  engine::register_model_types();
  common::register_types();
  ui::register_types();
  session::register_types();
  player::register_types();
  engine::types().add<Told>();
  engine::types().add<heli_controller>();
  enemies::register_types(); // the match scene's soldiers; after the stand-in, which keeps its name
}

/// A fresh session: nothing stored, level 1, no shared gun state left from an earlier test.
inline void reset_gun_session() {
  session::reset_process_state();
  session::GameManager::level_no = 1;
  Told::clear();
  engine::install_settings(std::make_unique<engine::SettingsStore>());
}

class GunRig {
public:
  explicit GunRig(const RigOptions& options = {}) {
    register_rig_types();
    world_.load_template_text("test_bullet", BULLET_TEMPLATE);
    world_.load_template_text("test_rocket", ROCKET_TEMPLATE);
    EXPECT_TRUE(world_.load_scene_text("rig", rig_scene_json(options)));
    for (const char* weapon : {"launcher", "rifle"}) {
      engine::GameObject* o = weapon_object(weapon);
      EXPECT_TRUE(o->get_component<engine::ClipPlayer>()->load_clips_text(WEAPON_CLIPS));
    }
    game_data::instance(world_).zoom = options.held_stability;
    run(3); // first frames: the holder shows gun 1, whose set-up runs the frame after
  }

  engine::World& world() { return world_; }
  engine::GameObject* object(const std::string& path) { return world_.find(path); }
  /// A weapon by name, shown or not (the world's look-up finds active objects only).
  engine::GameObject* weapon_object(const std::string& name) {
    return object("Player/view/look/Main Camera")->transform().find(name);
  }
  /// A part of the display, shown or not.
  engine::GameObject* hud(const std::string& name) { return object("hud")->transform().find(name); }
  Gun& rifle() { return *weapon_object("rifle")->get_component<Gun>(); }
  Gun& launcher() { return *weapon_object("launcher")->get_component<Gun>(); }
  GunHanddle& holder() { return *object("Player")->get_component<GunHanddle>(); }
  FPSController& controller() { return *object("Player")->get_component<FPSController>(); }
  engine::Camera& camera() { return *object("Player/view/look/Main Camera")->get_component<engine::Camera>(); }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) world_.step(FRAME);
  }
  /// Runs until `seconds` of game time have passed.
  void run_for(float seconds) { run(static_cast<int>(seconds / FRAME + 0.5f)); }
  /// Shoots with the shown gun and lets the bullet arrive.
  void shoot_and_land() {
    holder().Shoot();
    run(10);
  }

private:
  engine::World world_{11};
  engine::PhysicsWorld physics_{world_};
};

} // namespace player::testing
