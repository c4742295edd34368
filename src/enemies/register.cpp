#include "enemies/register.h"

#include "engine/engine.h"
#include "enemies/ground_vehicles.h"
#include "enemies/heli_controller.h"
#include "enemies/heli_mov.h"

namespace enemies {

void register_types() {
  engine::types().add<heli_controller>();
  engine::types().add<heli_moving>();
  engine::types().add<heli_movement>();
  engine::types().add<heli_to_look>();
  engine::types().add<heli_mov>();
  engine::types().add<humvee_controller>();
  engine::types().add<moving_car_script>();
  engine::types().add<car_drive>();
}

} // namespace enemies
