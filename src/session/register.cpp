/*
 * Makes the session's components known to the engine's type registry and, in the same call,
 * registers the reset of the static values that outlive a single match.
 */
#include "session/register.h"

#include "common/match_state.h"
#include "session/GameManager.h"
#include "session/Wave_manager.h"
#include "session/enemy_kind.h"
#include "session/enemy_spawner.h"
#include "session/env_start_meta.h"
#include "session/game_starter.h"
#include "session/level_optimizer.h"
#include "session/match_counters.h"
#include "session/position_distributor.h"

namespace session {

void register_types() {
  // The lambda captures nothing, which lets it convert to the plain function pointer the registry
  // stores. These values go back only through reset_process_state; the reset at a match's start
  // does not run this function.
  add_process_state_reset([] {
    common::match_state::is_golden_bullet = false;
    common::match_state::is_game_end = false;
    common::match_state::is_tut_running = false;
    enemy_spawner::max_rockets = 0;
  });
  engine::types().add<GameManager>();
  engine::types().add<Wave_manager>();
  engine::types().add<Spawner>();
  engine::types().add<enemy_kind>();
  engine::types().add<enemy_spawner>();
  engine::types().add<env_start_meta>();
  engine::types().add<sky_box_rotation>();
  engine::types().add<env_component_toner>();
  engine::types().add<game_starter>();
  engine::types().add<level_optimizer>();
  engine::types().add<target_properties>();
  engine::types().add<dest_positions>();
  engine::types().add<position_distributor>();
}

} // namespace session
