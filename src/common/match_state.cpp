#include "common/match_state.h"

#include "common/names.h"

namespace common {

match_state* match_state::of(const engine::World& world) {
  engine::GameObject* holder = world.find_with_tag(tags::INGAMEGUI);
  return holder ? holder->get_component<match_state>() : nullptr;
}

engine::Routine match_state::permit_to_fire() {
  co_await engine::seconds(0.3f);
  can_fire = true;
}

bool match_playing(const match_state* state) { return !state || state->Mode == match_state::PLAYING; }

bool fire_permitted(const match_state* state) {
  return state && state->Mode == match_state::PLAYING && state->can_fire && !state->decided;
}

bool kill_camera_running() { return match_state::is_golden_bullet; }

bool enemies_frozen() { return kill_camera_running() || match_state::is_game_end; }

} // namespace common
