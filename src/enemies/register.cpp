/*
 * Makes the enemy side known to the rest of the program in one call: it hands over the reset of
 * the shot counters and adds the component types to the engine's type registry, so it has to run
 * before anything looks those types up there.
 */
#include "enemies/register.h"

#include "enemies/boats.h"
#include "enemies/enemy_attacking.h"
#include "enemies/enemy_projectiles.h"
#include "enemies/enemy_weapon_controller.h"
#include "enemies/enemy_controller.h"
#include "enemies/enemy_damage.h"
#include "enemies/enemy_movement.h"
#include "enemies/soldier_parts.h"
#include "engine/engine.h"
#include "session/match_counters.h"
#include "enemies/ground_vehicles.h"
#include "enemies/heli_controller.h"
#include "enemies/heli_mov.h"
#include "enemies/vehicle_parts.h"

namespace enemies {

void register_types() {
  // Only the function's address is passed, so nothing is reset at this point; the session code
  // holds it among the match counter resets.
  session::add_match_counter_reset(&enemy_shot_counts::reset);
  // Types are given as template arguments, so a new component needs its header included above as
  // well as its own line in this list.
  engine::types().add<heli_controller>();
  engine::types().add<heli_moving>();
  engine::types().add<heli_movement>();
  engine::types().add<heli_to_look>();
  engine::types().add<heli_mov>();
  engine::types().add<Humvee_Mover>();
  engine::types().add<humvee_controller>();
  engine::types().add<hits_as_damage>();
  engine::types().add<moving_car_script>();
  engine::types().add<car_drive>();
  engine::types().add<BoatMovement>();
  engine::types().add<BoatHealth>();
  engine::types().add<enemy_boat_attacking>();
  engine::types().add<Parachute>();
  engine::types().add<spin_node>();
  engine::types().add<enemy_bullet_mover>();
  engine::types().add<enemy_rocket_mover>();
  engine::types().add<enemy_rocket_blast>();
  engine::types().add<enemy_weapon_controller>();
  engine::types().add<enemy_attacking_1>();
  engine::types().add<enemy_attacking_tower>();
  engine::types().add<enemy_attacking_active_sol>();
  engine::types().add<enemy_attacking_cover>();
  engine::types().add<enemy_damage>();
  engine::types().add<health_bar_controller>();
  engine::types().add<Arrow_disable>();
  engine::types().add<enemy_properties>();
  engine::types().add<enemy_damage_manager>();
  engine::types().add<AutoBlockerTag>();
  engine::types().add<image_fade_in>();
  engine::types().add<enemy_effect_controller>();
  engine::types().add<enemy_controller>();
  engine::types().add<enemy_movement2>();
  engine::types().add<enemy_movement_tower>();
  engine::types().add<enemy_movement_tower_island>();
  engine::types().add<enemy_movement1>();
}

} // namespace enemies
