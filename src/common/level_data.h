#pragma once
// Level data carried by the environment templates: where the player starts, where the enemies
// stand, the look limits, and the waypoint groups that routes and spawn points are made of.

#include <vector>

#include "engine/engine.h"

namespace common {

/// On the root of a copied environment (tagged "env").
class array_start_pos : public engine::Component {
public:
  std::vector<engine::ObjectRef> array_enemy_pos; // a soldier placed at position i gets spawn id i
  std::vector<int> level_elements;                // enemies placed at the start, as template indexes
  engine::ObjectRef player_start_pos;
  // Left out, the limits leave the look free: the whole turn of the heading and the look's own
  // pitch range (a maximum below the minimum would lock the view).
  engine::Vec3 rot_x_limits{360, -360, 0}; // x maximum, y minimum, z starting angle of the heading
  engine::Vec3 rot_y_limits{60, -60, 0};   // x maximum and y minimum of the pitch
  bool should_not_fog = false;
  engine::Vec2 speed_of_bird{3.5f, 5};
  float speed_of_chasing = 4;
  float total_time = 0;
  bool is_static = false; // the carrier hovers instead of following a path

  /// Puts the player rig at the start: the environment is copied during the level build, so this
  /// runs before the match's first frame.
  void on_create() override;

  static void describe(engine::TypeBuilder<array_start_pos>& t);
};

/// On the root of a copied environment, beside `array_start_pos`: what the wave spawner's vehicle
/// slots bring on this ground. The spawner's own templates serve for every slot left empty, so a
/// land environment sends tanks down the road the river's boats sail, and a level can bring
/// humvees that find their way instead of driving straight.
class level_vehicles : public engine::Component {
public:
  engine::TemplateRef heli_prefab;
  engine::TemplateRef humvee_prefab;
  engine::TemplateRef tank_prefab;
  static void describe(engine::TypeBuilder<level_vehicles>& t);
};

/// A waypoint group: an ordered list of points.
class class_of_trans : public engine::Component {
public:
  std::vector<engine::ObjectRef> trasn;
  static void describe(engine::TypeBuilder<class_of_trans>& t);
};

/// A list of waypoint groups, indexed by spawn id.
class array_class_of_trans : public engine::Component {
public:
  std::vector<engine::Ref<class_of_trans>> class_of_trans_array;
  static void describe(engine::TypeBuilder<array_class_of_trans>& t);
};

} // namespace common
