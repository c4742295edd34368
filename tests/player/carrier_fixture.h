#pragma once
// A small match scene for the carrier: the display with GameManager, a spawner with an empty quota,
// an environment (tagged "env") holding a waypoint container, soldiers, and the player rig with one
// carrier component. A `Heard` probe counts the named messages its object receives.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/register.h"
#include "engine/animation/animation.h"
#include "engine/engine.h"
#include "engine/storage/settings_store.h"
#include "player/game_data.h"
#include "player/golden_effect_controller.h"
#include "player/register.h"
#include "session/GameManager.h"
#include "session/match_counters.h"
#include "session/register.h"
#include "ui/register.h"
#include "common/match_state.h"


#include "../message_recorder.h"

namespace player::testing {

using test_support::Hears;

/// Counts what its object is told, by object and message.
using Heard = test_support::MessageRecorder<"Heard", Hears<"show_enemy">, Hears<"start_action">>;

// Tests fill this by position: {"A", {0, 20, 40}, 8, true} sets name, place, speed and alert.
// Swapping two of the bool fields would still compile but change what those scenes mean.
struct Waypoint {
  std::string name;
  engine::Vec3 at;
  float speed = 5;
  bool alert = false;
  bool fail = false;
  bool interjection = false;
  bool has_speed_giver = true;
};

// Tests use designated initializers here, which must follow the order of declaration.
struct CarrierScene {
  std::vector<Waypoint> points;
  std::string carrier = "bird_movement_1";
  std::string container_tag = "heli_wandering_pos";
  bool with_container = true;
  bool with_env = true;
  bool with_gui = true;
  engine::Vec3 rig_at{0, 20, 0};
  int soldiers = 2;
};

inline void register_carrier_types() {
  engine::register_animation_types();
  common::register_types();
  ui::register_types();
  session::register_types();
  player::register_types();
  engine::types().add<Heard>();
}

inline std::string vec(engine::Vec3 v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// The name goes into the JSON unescaped, so it must hold no quotes or backslashes. Without
// has_speed_giver the speed and the three flags are left out altogether.
inline std::string waypoint_json(const Waypoint& w) {
  std::string json = R"({"name": ")" + w.name + R"(", "position": )" + vec(w.at);
  if (w.has_speed_giver)
    json += R"(, "components": [{"type": "speed_giver", "speed": )" + std::to_string(w.speed) +
            R"(, "can_alert": )" + (w.alert ? "true" : "false") + R"(, "can_fail_level": )" +
            (w.fail ? "true" : "false") + R"(, "interjection_point": )" + (w.interjection ? "true" : "false") + "}]";
  return json + "}";
}

inline std::string carrier_scene_json(const CarrierScene& s) {
  std::string points;
  for (const Waypoint& w : s.points) points += (points.empty() ? "" : ", ") + waypoint_json(w);
  std::string container =
      R"({"name": "path", "tag": ")" + s.container_tag + R"(", "children": [)" + points + "]}";
  std::string objects;
  auto add = [&objects](const std::string& o) { objects += (objects.empty() ? "" : ",\n") + o; };
  if (s.with_gui)
    add(R"({"name": "ingamegui", "tag": "ingamegui", "components": [{"type": "InGameGUI"}, {"type": "GameManager"}]})");
  add(R"({"name": "enemy_spawner", "tag": "enemy_spawner", "components": [{"type": "enemy_spawner",
          "number_of_humvees": [0, 0], "number_of_helis": [0, 0]}]})");
  // With the environment the container is its child, giving paths such as env/path/B. Without it
  // the container stands at the top level, so a carrier can still find its route by tag.
  if (s.with_env)
    add(R"({"name": "env", "tag": "env", "components": [{"type": "Heard"}], "children": [)" +
        (s.with_container ? container : "") + "]}");
  else if (s.with_container)
    add(container);
  for (int i = 0; i < s.soldiers; ++i)
    add(R"({"name": "soldier )" + std::to_string(i) + R"(", "tag": "enemy_soldier", "components": [{"type": "Heard"}]})");
  add(R"({"name": "Player", "tag": "Player", "position": )" + vec(s.rig_at) + R"(, "components": [{"type": ")" +
      s.carrier + R"("}]})");
  return R"({"objects": [)" + objects + "]}";
}

/// Starts every test from a fresh session: nothing stored, no golden bullet, no tutorial, no
/// catalogue remembered from an earlier world.
inline void reset_player_session() {
  session::reset_process_state();
  session::GameManager::level_no = 1;
  Heard::clear();
  engine::install_settings(std::make_unique<engine::SettingsStore>());
}

inline constexpr float FRAME = 1.0f / 60;

} // namespace player::testing
