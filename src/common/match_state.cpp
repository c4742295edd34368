/*
 * Finds the match record on the object tagged "ingamegui" and derives the shared yes-or-no answers
 * from its fields and the class-wide flags. The free functions accept a null record. Panels hold
 * the clock by count, so each hold_clock needs one release_clock.
 */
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

void hold_clock(match_state* state) {
  if (!state) return;
  // Only the first panel saves the scale: a second one would save the 0 already set.
  if (state->panels_holding++ == 0) state->clock_before_hold_ = engine::time().time_scale;
  engine::time().time_scale = 0;
}

void release_clock(match_state* state) {
  // An extra release is ignored, which keeps the count from going below 0.
  if (!state || state->panels_holding == 0) return;
  if (--state->panels_holding > 0) return;
  switch (state->Mode) {
  case match_state::PLAYING: engine::time().time_scale = 1; break;
  case match_state::PAUSED: engine::time().time_scale = 0; break;
  default: engine::time().time_scale = state->clock_before_hold_; break;
  }
}

float resumed_time_scale(const match_state* state) { return state && state->panels_holding > 0 ? 0.0f : 1.0f; }

bool match_playing(const match_state* state) { return !state || state->Mode == match_state::PLAYING; }

bool fire_permitted(const match_state* state) {
  return state && state->Mode == match_state::PLAYING && state->can_fire && !match_decided();
}

bool kill_camera_running() { return match_state::is_golden_bullet; }

bool match_decided() { return match_state::is_game_end; }

bool enemies_frozen() { return kill_camera_running() || match_decided(); }

} // namespace common
