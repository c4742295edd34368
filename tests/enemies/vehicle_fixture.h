#pragma once
// What the vehicle tests share: every type registered, a fresh session, a `Heard` probe that counts
// what its object is told, and a small scene with the player, the display, the sound player and the
// level's point groups, into which the real vehicle templates are copied.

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
#include "engine/models/models.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "player/golden_effect_controller.h"
#include "player/register.h"
#include "session/GameManager.h"
#include "session/match_counters.h"
#include "session/register.h"
#include "ui/register.h"


#include "../message_recorder.h"

namespace enemies::testing {

using test_support::Hears;

inline constexpr float FRAME = 1.0f / 60;

/// Counts the named messages its object receives, by object and message.
using Heard = test_support::MessageRecorder<"Heard", Hears<"start_firing">, Hears<"barrel_shot_sound">,
                                            Hears<"play_rocket_sound">>;

inline void register_vehicle_types() {
  engine::register_physics_types();
  engine::register_camera_types();
  engine::register_animation_types();
  engine::register_widget_types();
  engine::register_audio_types();
  engine::register_render_types();
  engine::register_model_types();
  engine::register_navigation_types();
  engine::register_model_types();
  common::register_types();
  ui::register_types();
  session::register_types();
  player::register_types();
  enemies::register_types();
  engine::types().add<Heard>();
}

/// A fresh session: no vehicle counted, nothing stored, no golden bullet.
inline void reset_vehicle_session() {
  session::reset_process_state();
  session::GameManager::level_no = 1;
  Heard::clear();
  engine::install_settings(std::make_unique<engine::SettingsStore>());
}

inline std::string vec(engine::Vec3 v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

/// A waypoint group object tagged `tag`, its points as children "p0", "p1", ...
inline std::string point_group(const std::string& tag, const std::vector<engine::Vec3>& points) {
  std::string paths, children;
  for (size_t i = 0; i < points.size(); ++i) {
    const std::string name = "p" + std::to_string(i);
    paths += (i ? ", \"" : "\"") + tag + "/" + name + "\"";
    children += std::string(i ? ", " : "") + R"({"name": ")" + name + R"(", "position": )" + vec(points[i]) + "}";
  }
  return R"({"name": ")" + tag + R"(", "tag": ")" + tag + R"(", "components": [{"type": "class_of_trans", "trasn": [)" +
         paths + R"(]}], "children": [)" + children + "]}";
}

struct VehicleScene {
  engine::Vec3 player_at{0, 20, 0};
  std::vector<std::pair<std::string, std::vector<engine::Vec3>>> groups;
  bool with_sound = true;
  bool with_camera = true;
  std::string extra; // more objects, JSON, each followed by a comma
};

inline std::string vehicle_scene_json(const VehicleScene& s) {
  std::string objects = R"({"name": "ingamegui", "tag": "ingamegui", "components": [{"type": "InGameGUI"}]},
    {"name": "Player", "tag": "Player", "position": )" + vec(s.player_at) + "},";
  if (s.with_camera)
    objects += R"({"name": "Main Camera", "tag": "MainCamera", "position": )" + vec(s.player_at) +
               R"(, "components": [{"type": "Camera"}]},)";
  if (s.with_sound) objects += R"({"name": "voice", "tag": "interactive_sound", "components": [{"type": "Heard"}]},)";
  for (const auto& [tag, points] : s.groups) objects += point_group(tag, points) + ",";
  objects += s.extra;
  objects += R"({"name": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [600, 1, 600]}]})";
  return R"({"objects": [)" + objects + "]}";
}

/// Steps `world` until `done` holds or `seconds` of game time have passed; true when it held.
template <class F> bool run_until(engine::World& world, float seconds, F done) {
  for (int i = 0; i < static_cast<int>(seconds / FRAME); ++i) {
    if (done()) return true;
    world.step(FRAME);
  }
  return done();
}

inline void run_for(engine::World& world, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds / FRAME); ++i) world.step(FRAME);
}

} // namespace enemies::testing
