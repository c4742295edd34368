#pragma once
// The air strike's jet, copied when the player calls an air strike. It lines up 50 units behind the
// player, waits a moment while the voice calls for air support, then flies past at 120 units a
// second: as it starts its run every enemy vehicle is destroyed at once and the soldiers that are
// there at that moment die one after another, a tenth of a second apart. It is gone 8 s after it
// was called.

#include "engine/engine.h"

namespace player {

class air_strike_movement : public engine::Component {
public:
  static constexpr float BEHIND_PLAYER = 50, PAST_PLAYER = 150; // units along the run
  static constexpr float SPEED = 120;                           // units per second
  static constexpr float WAIT_BEFORE_RUN = 1.5f;                // seconds
  static constexpr float LIFETIME = 8;                          // seconds
  static constexpr float SOLDIER_INTERVAL = 0.1f;               // seconds between two deaths
  static constexpr int VEHICLE_DAMAGE = 10000;

  engine::ObjectRef player_trans;
  engine::Vec3 start_pos, final_pos;
  bool can_move = false;
  bool call_destruction = false; // the strike has been dealt

  void on_create() override;
  void on_start() override;
  void update() override;
  void start_run() { can_move = true; }
  static void describe(engine::TypeBuilder<air_strike_movement>& t);

private:
  void destroy_enemies();
  engine::Routine kill_soldiers(std::vector<engine::ObjectRef> soldiers);
};

} // namespace player
