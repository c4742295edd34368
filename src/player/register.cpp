#include "player/register.h"

#include "player/animation_acc_time.h"
#include "player/bird_movement.h"
#include "player/clip_size_controller.h"
#include "player/game_data.h"
#include "player/heli_static_movement.h"
#include "player/speed_giver.h"

namespace player {

void register_types() {
  engine::types().add<game_data>();
  engine::types().add<clip_size_controller>();
  engine::types().add<test>();
  engine::types().add<speed_giver>();
  engine::types().add<bird_movement_1>();
  engine::types().add<bird_movement_Boat>();
  engine::types().add<heli_static_movement>();
  engine::types().add<go_into_heli>();
  engine::types().add<lookat>();
  engine::types().add<animation_acc_time>();
}

} // namespace player
