/*
 * Describes the level data components to the engine by name and puts the player at the level's
 * start. Only array_start_pos does any work of its own; the others hold data for other code to
 * read.
 */
#include "common/level_data.h"

#include "common/names.h"

namespace common {

// Needs the player already in the world when this component is created; without a player or a
// start reference nothing moves.
void array_start_pos::on_create() {
  engine::GameObject* start = player_start_pos.get();
  engine::GameObject* player = game_object().world().find_with_tag(tags::PLAYER);
  // Only the position is copied; the player keeps its rotation.
  if (start && player) player->transform().set_position(start->transform().position());
}

void array_start_pos::describe(engine::TypeBuilder<array_start_pos>& t) {
  t.name("array_start_pos");
  t.field<&array_start_pos::array_enemy_pos>("array_enemy_pos", "enemy soldier positions");
  t.field<&array_start_pos::level_elements>("level_elements", "indexes into game_starter.prefabs_enemy_objs");
  t.field<&array_start_pos::player_start_pos>("player_start_pos");
  t.field<&array_start_pos::rot_x_limits>("rot_x_limits", "degrees: maximum, minimum, start");
  t.field<&array_start_pos::rot_y_limits>("rot_y_limits", "degrees: the two pitch limits");
  t.field<&array_start_pos::should_not_fog>("should_not_fog");
  t.field<&array_start_pos::speed_of_bird>("speed_of_bird", "m/s range");
  t.field<&array_start_pos::speed_of_chasing>("speed_of_chasing", "m/s");
  t.field<&array_start_pos::total_time>("total_time", "s");
  t.field<&array_start_pos::is_static>("is_static");
}

void level_vehicles::describe(engine::TypeBuilder<level_vehicles>& t) {
  t.name("level_vehicles");
  t.field<&level_vehicles::heli_prefab>("heli_prefab", "helicopter template; empty: the spawner's");
  t.field<&level_vehicles::humvee_prefab>("humvee_prefab", "humvee template; empty: the spawner's");
  t.field<&level_vehicles::tank_prefab>("tank_prefab", "boat or tank template; empty: the spawner's");
}

void class_of_trans::describe(engine::TypeBuilder<class_of_trans>& t) {
  t.name("class_of_trans");
  t.field<&class_of_trans::trasn>("trasn", "waypoints in order");
}

// A group's place in the list is its spawn id, so inserting or removing one shifts the ids of
// those after it: with group 1 removed, the old group 2 answers to id 1.
void array_class_of_trans::describe(engine::TypeBuilder<array_class_of_trans>& t) {
  t.name("array_class_of_trans");
  t.field<&array_class_of_trans::class_of_trans_array>("class_of_trans_array", "waypoint groups by spawn id");
}

} // namespace common
