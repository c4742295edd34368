#pragma once
// The environment's own enemies: watch towers placed at the start, and wave objects (inactive
// groups of soldiers laid out in the environment) switched on one by one as the carrier reaches
// the points of its path.

#include <vector>

#include "engine/engine.h"

namespace session {

class Wave_manager : public engine::Component {
public:
  std::vector<engine::ObjectRef> wave;            // inactive groups of enemies, in the order shown
  std::vector<engine::ObjectRef> level_fail_gizmo;
  std::vector<engine::TemplateRef> tower;         // towers, each placed at a position in turn
  std::vector<engine::ObjectRef> tower_pos{3};
  int gizmo_counter = 0;
  int wave_count = 0; // the next wave object
  bool have_wave = true;

  /// Places the towers from a random position on.
  void on_start() override;
  /// From the carrier at each new point of its path: the next wave object appears.
  void show_enemy();
  /// The wave-object step: the next one appears and the carrier speeds up; with none left, the
  /// session is told that all waves are out.
  void enable_next_wave();

  static void describe(engine::TypeBuilder<Wave_manager>& t);
};

/// Copies a decorative or extra object around itself every `TimeSpawn` seconds while fewer than
/// `ObjectCount` enemies are about.
class Spawner : public engine::Component {
public:
  engine::ObjectRef parent;
  engine::TemplateRef ObjectSpawn;
  float timeSpawnTemp = 0;
  float TimeSpawn = 20;  // seconds between copies
  float ObjectCount = 0; // copies while fewer enemies than this exist
  int Radiun = 0;        // metres around itself, each way

  void on_start() override;
  void update() override;

  static void describe(engine::TypeBuilder<Spawner>& t);

private:
  bool spawned_ = false;
};

} // namespace session
