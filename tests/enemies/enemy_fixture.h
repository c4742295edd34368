#pragma once
// A small field for the enemies' weapons: the player rig with its collider (tag "Player") and its
// health on layer 8, the main camera, the display, the voice-line player, all in a physics world.
// `Struck` records what its object is told.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/register.h"
#include "enemies/register.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/models/models.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "player/game_data.h"
#include "player/golden_effect_controller.h"
#include "player/register.h"
#include "session/GameManager.h"
#include "session/match_counters.h"
#include "session/register.h"
#include "ui/register.h"


#include "../message_recorder.h"

namespace enemies::testing {

using test_support::Hears;

// Seconds per frame at sixty frames a second. The 1.0f matters: 1 / 60 in integers would be 0.
inline constexpr float FRAME = 1.0f / 60;

/// Records "<object>:<message>" with the value sent (0 for none).
using Struck = test_support::MessageRecorder<"Struck", Hears<"make_damage", float>, Hears<"show_explosion">, Hears<"Active">,
                                             Hears<"play_fire_sound">, Hears<"play_rocket_sound">, Hears<"play_wave_sound">>;

inline void register_enemy_types() {
  engine::register_render_types();
  engine::register_model_types();
  engine::register_physics_types();
  engine::register_animation_types();
  engine::register_widget_types();
  engine::register_audio_types();
  common::register_types();
  ui::register_types();
  session::register_types();
  player::register_types();
  enemies::register_types();
  engine::types().add<Struck>();
}

inline void reset_enemy_session(int level = 1) {
  session::reset_process_state();
  session::GameManager::level_no = level;
  Struck::clear();
  engine::install_settings(std::make_unique<engine::SettingsStore>());
}

/// The player at `at`, a capsule 0.7 round and 2.2 tall, recording its hits; and the camera.
inline std::string player_objects(engine::Vec3 at = {0, 25, -30}) {
  // std::to_string writes six decimals, so 25 becomes 25.000000, and anything finer than a
  // millionth is lost.
  auto num = [](float v) { return std::to_string(v); };
  // Yields three objects separated by commas with no brackets around them; the caller has to place
  // them inside a JSON array.
  return R"({"name": "Player", "tag": "Player", "layer": 8, "position": [)" + num(at.x) + ", " + num(at.y) + ", " + num(at.z) +
         R"(], "components": [{"type": "CapsuleCollider", "is_trigger": true, "radius": 0.7, "height": 2.2},
            {"type": "Struck"}],
          "children": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0.3, 0], "components": [{"type": "Camera"}]}]},
         {"name": "voice", "tag": "interactive_sound", "components": [{"type": "Struck"}]},
         {"name": "ingamegui", "tag": "ingamegui", "components": [{"type": "InGameGUI"}]})";
}

// Kinematic and without gravity, so the mover alone decides the path. The player rig has a trigger
// collider but no Rigidbody; the projectile is the one that brings it.
inline const char* BULLET_TEMPLATE = R"({"name": "bullet", "layer": 8, "components": [
    {"type": "enemy_bullet_mover"}, {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
    {"type": "SphereCollider", "is_trigger": true, "radius": 0.08}]})";
// Struck sits on the rocket itself, so messages sent to its own object are logged under the
// rocket's name.
inline const char* ROCKET_TEMPLATE = R"({"name": "rocket", "layer": 8, "components": [
    {"type": "enemy_bullet_mover", "is_rocket": true}, {"type": "Struck"},
    {"type": "enemy_rocket_blast"},
    {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
    {"type": "SphereCollider", "is_trigger": true, "radius": 0.25}]})";

} // namespace enemies::testing
