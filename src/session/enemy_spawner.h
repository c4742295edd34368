#pragma once
// The wave spawner, on the object tagged "enemy_spawner". Whenever the enemies left have fallen to
// `min_enemies` it releases a wave: 2 to 10 soldiers, one per frame, at the environment's enemy
// positions in turn. Each wave's end brings one more helicopter, humvee and boat while the level
// still owes them; the last wave's end brings every vehicle still owed and tells the session that
// all waves are out, which arms the win test (a level of no waves does so on its first frames).
// The vehicles it has brought are the ones the win waits for: a level of no waves, a missing
// template or spawn point leaves a level winnable by clearing the field. It also fixes the level's rocket allowance.
//
// The per-level lists (indexed by the 1-based level number, entry 0 not read) are scene content;
// the match scene carries them for all 90 levels with the reasoning of their curve beside them.
// The environment may name its own vehicle templates (`level_vehicles`): tanks where the river
// sends boats, humvees that find their way.

#include <vector>

#include "common/match_state.h"
#include "engine/engine.h"

namespace common {
class array_start_pos;
}

namespace session {

class enemy_spawner : public engine::Component {
public:
  static constexpr int WAVE_MIN = 2, WAVE_MAX = 10; // soldiers in a wave
  static constexpr int QUIET_FRAMES = 4;            // frames before the first wave test

  /// The level's rocket allowance: its helicopters and humvees plus the saved missiles.
  static inline int max_rockets = 0;

  // Per level, indexed by the 1-based level number; entry 0 is not read.
  std::vector<int> number_of_waves;
  std::vector<int> max_number_of_waves; // the bound (excluded) of a wave's random size
  std::vector<int> number_of_helis;     // also the win quota
  std::vector<int> number_of_humvees;   // also the win quota
  std::vector<int> number_of_tank;      // boats, or tanks where the ground sends them
  engine::TemplateRef enemy_soldier_prefab;
  engine::TemplateRef heli_prefab;
  engine::TemplateRef humvee_prefab;
  engine::TemplateRef tank_prefab;
  int min_enemies = 0;

  int level_no = 1;
  engine::Ref<common::array_start_pos> start_positions_script;
  int max_start_pos = 0;
  int counter = 0;
  bool can_gen_enemies = false;
  int number_to_generate = 0;
  int start_rand = 0;
  int current_wave = 0;
  int max_waves = 0;
  bool waves_completed = false;
  int max_of_wave = 10;
  std::vector<engine::ObjectRef> start_pos_script;      // humvee spawn points
  std::vector<engine::ObjectRef> start_pos_script_tank; // boat spawn points
  std::vector<engine::ObjectRef> heli_start_pos;        // helicopter spawn points
  int max_humvee_start_pos = 0, max_tank_start_pos = 0, max_heli_start_pos = 0;
  int humvee_rand_pos = 0, tank_rand_pos = 0, ran_heli_start_pos = 0;
  int humvee_generated = 0, tank_generated = 0, heli_generated = 0;
  int humvees_brought = 0, helis_brought = 0; // copied into the match, the ones the win waits for
  engine::Ref<common::match_state> match;

  /// The level is settled by the level build during the scene's creation, so what depends on it
  /// is read on the first frame: the rocket allowance first, then the waves and spawn points.
  void on_start() override;
  void update() override;

  void make_heli();
  void make_humvee();
  void make_tank();
  void invoke_humvees();
  void invoke_tanks();
  void invoke_heli();

  /// The level's entry of a per-level list, 0 when the list does not reach it.
  static int entry(const std::vector<int>& per_level, int level);

  static void describe(engine::TypeBuilder<enemy_spawner>& t);

private:
  /// Reads the models of the kinds this level sends.
  void preload_models() const;
  void fix_rockets();
  void read_level();
  void start_wave();
  void end_wave();
  void spawn_soldier();
  /// Copies `prefab` at point `next` of `points`, or logs once that the kind cannot be spawned.
  /// Null when nothing was copied.
  engine::GameObject* spawn_vehicle(const engine::TemplateRef& prefab, const std::vector<engine::ObjectRef>& points,
                                    int next, bool& logged, const char* kind);
  bool logged_heli_ = false, logged_humvee_ = false, logged_tank_ = false, logged_positions_ = false;
};

} // namespace session
