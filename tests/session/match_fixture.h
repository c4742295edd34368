#pragma once
// A small match scene for the session tests: the display object with GameManager, a spawner with
// per-level lists (one wave a level, which never comes: no count of enemies is at most -1), the
// player rig, a start panel, and a game_starter whose level 1 environment has enemy positions. Probes record what reaches the soldiers, the voice-line player and the others.

#include <memory>
#include <string>
#include <vector>

#include "common/register.h"
#include "engine/audio/audio.h"
#include "engine/widgets/widgets.h"
#include "engine/engine.h"
#include "engine/storage/settings_store.h"
#include "session/GameManager.h"
#include "session/game_starter.h"
#include "session/match_counters.h"
#include "session/register.h"
#include "ui/InGameGUI.h"
#include "ui/register.h"

#include "../message_recorder.h"

namespace session::testing {

using test_support::Hears;

/// Records the named messages it is sent, as "<object>:<message>[ <argument>]".
using Probe = test_support::MessageRecorder<"Probe", Hears<"my_spawn_id", int>, Hears<"play_kill_them_all">,
                                            Hears<"play_mission_accomplished">, Hears<"play_generic_mission_fail">,
                                            Hears<"custom_start">, Hears<"check_more_inst_images">, Hears<"play_click_sound">>;

/// The spawn id an object was last given, or -1.
inline int spawn_id_of(const engine::GameObject& object) {
  const std::vector<float> ids = Probe::values(object, "my_spawn_id");
  return ids.empty() ? -1 : static_cast<int>(ids.back());
}

/// Stand-ins for the carrier's two movement components, under their names.
class PathCarrier : public engine::Component {
public:
  static void describe(engine::TypeBuilder<PathCarrier>& t) { t.name("bird_movement_1"); }
};
class HoverCarrier : public engine::Component {
public:
  static void describe(engine::TypeBuilder<HoverCarrier>& t) { t.name("heli_static_movement"); }
};

struct MatchOptions {
  // Pasted as it stands into the environment template, so it has to be a valid JSON array.
  std::string level_elements = "[0, 0, 3, 0]";
  // Has to be at least 1: the start entry in the children list ends with a comma that needs a
  // position after it.
  int positions = 5;
  bool is_static = false;
  bool with_voice = true;
  bool with_tut_manager = true;
  bool with_ads_obj = false;
  // The first entry is the soldier and the rest are trucks, so 4 gives one soldier and three
  // trucks.
  int templates = 4;
};

inline void register_match_types() {
  engine::register_widget_types();
  engine::register_audio_types();
  common::register_types();
  ui::register_types();
  session::register_types();
  engine::types().add<Probe>();
  engine::types().add<PathCarrier>();
  engine::types().add<HoverCarrier>();
}

/// Loads the match scene into `world` with the given options.
inline bool load_match(engine::World& world, const MatchOptions& o) {
  // With 2 positions this gives p0 at x 0 and p1 at x 10. The comma goes before every entry but
  // the first, so none is left at the end.
  std::string positions;
  for (int i = 0; i < o.positions; ++i)
    positions += std::string(i ? ", " : "") + "{\"name\": \"p" + std::to_string(i) + "\", \"position\": [" +
                 std::to_string(i * 10) + ", 0, 50]}";
  std::string position_paths;
  for (int i = 0; i < o.positions; ++i) position_paths += std::string(i ? ", " : "") + "\"env/p" + std::to_string(i) + "\"";
  world.load_template_text("test_env", R"({"name": "env", "tag": "env", "components": [{"type": "array_start_pos",
      "array_enemy_pos": [)" + position_paths + R"(], "level_elements": )" + o.level_elements +
                                          R"(, "player_start_pos": "env/start", "is_static": )" +
                                          (o.is_static ? "true" : "false") + R"(}],
      "children": [{"name": "start", "position": [0, 30, -5]}, )" + positions + "]}");
  world.load_template_text("test_soldier", R"({"name": "soldier", "tag": "enemy_soldier", "components": [{"type": "Probe"}]})");
  world.load_template_text("test_truck", R"({"name": "truck", "tag": "Enemy", "components": [{"type": "Probe"}]})");
  std::string prefabs = "\"test_soldier\"";
  for (int i = 1; i < o.templates; ++i) prefabs += ", \"test_truck\"";
  // Entry 0 of the per-level lists is a filler, so level 1 reads entry 1: one humvee, one
  // helicopter, three tanks. The optional voice, tut and ads objects bring their own trailing
  // comma and the starter comes last without one, so the list stays valid JSON for any mix of
  // options.
  std::string scene = R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Probe"}]},
    {"name": "ingamegui", "tag": "ingamegui", "components": [{"type": "InGameGUI"}, {"type": "GameManager"}]},
    {"name": "enemy_spawner", "tag": "enemy_spawner", "components": [{"type": "enemy_spawner",
      "number_of_humvees": [0, 1, 2], "number_of_helis": [0, 1, 0], "number_of_tank": [0, 3, 3],
      "number_of_waves": [0, 1, 1], "min_enemies": -1}]},
    {"name": "Player", "tag": "Player", "components": [{"type": "bird_movement_1"}, {"type": "heli_static_movement"}]},
    {"name": "start_panel", "children": [{"name": "level_text", "components": [{"type": "Text", "text": "?"}]}]},
    {"name": "ambience", "tag": "random_sounds", "components": [{"type": "AudioSource"}]},
    {"name": "tutorial", "active": false},
    {"name": "controls"},
    {"name": "level_base", "position": [0, 0, 100], "rotation": [0, 0, 0]},
    )" + std::string(o.with_voice ? R"({"name": "voice", "tag": "interactive_sound", "components": [{"type": "Probe"}]},)" : "") +
                      (o.with_tut_manager ? R"({"name": "tut", "tag": "tut_manager", "components": [{"type": "Probe"}]},)" : "") +
                      (o.with_ads_obj ? R"({"name": "ads", "tag": "ads_obj", "components": [{"type": "Probe"}]},)" : "") +
                      R"(
    {"name": "starter", "components": [{"type": "game_starter",
      "prefabs_enemy_objs": [)" + prefabs + R"(], "env_array": [null, "test_env", "test_env"],
      "env_array_pos": [null, "level_base", "level_base"], "start_panel": "start_panel",
      "level_show_text": "start_panel/level_text",
      "tutorial_panel": "tutorial", "start_objs": ["controls"], "player": "Player"}]}
  ]})";
  return world.load_scene_text("assult_scene", scene);
}

/// A seed whose first integer draw in [0, positions) is `first`.
inline uint64_t seed_with_first_draw(int positions, int first) {
  // A new generator for each seed, so the value compared is its first draw. `first` has to lie in
  // [0, positions): for any other value no seed matches and the loop does not end.
  for (uint64_t seed = 1;; ++seed)
    if (engine::Random(seed).range(0, positions) == first) return seed;
}

inline void reset_session() {
  reset_process_state();
  GameManager::level_no = 1;
  Probe::clear();
  engine::install_settings(std::make_unique<engine::SettingsStore>());
}

} // namespace session::testing
