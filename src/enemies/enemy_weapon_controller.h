#pragma once
// The gun mount of a helicopter or a humvee: it keeps turned to the player and, once its vehicle
// says "start_firing" or the player comes within `min_distance`, fires at a fixed rate for as long
// as it exists. A mount with rockets alternates between a bullet mode (50 bullets) and a rocket
// mode (one rocket every 3 s), drawing the next mode by a coin flip.

#include <vector>

#include "common/match_state.h"
#include "engine/engine.h"

namespace enemies {

class enemy_weapon_controller : public engine::Component {
public:
  static constexpr int BULLETS_PER_MODE = 50;
  static constexpr int ROCKETS_PER_MODE = 1;

  float fire_rate = 0.04f;  // seconds between shots in the current mode
  float min_distance = 0;   // fires once the player is closer than this to the vehicle
  engine::TemplateRef bullet_prefab;
  engine::TemplateRef rocket_prefab;
  std::vector<engine::ObjectRef> bullet_pos; // muzzles; each shot leaves from a random one
  bool has_rocket = false;
  float simple_fire_rate = 0.04f;
  float rocket_fire_rate = 3;
  bool fire_rocket_on = false;
  int number_of_fire = 0;
  bool can_fire = false;
  double next_fire_time = 0; // game time of the last shot on the mount's clock
  int shots_fired = 0;       // bullets and rockets, this mount
  int counter = 0;
  engine::ObjectRef player;
  engine::Ref<common::match_state> match;
  engine::ObjectRef sound_player;

  void on_start() override;
  void update() override;
  /// From the vehicle: firing is allowed.
  void start_firing() { can_fire = true; }

  static void describe(engine::TypeBuilder<enemy_weapon_controller>& t);

private:
  /// The shots due by now on the mount's clock.
  void shoot();
  void shoot_once();
  void redraw_mode();
  engine::GameObject* fire(const engine::TemplateRef& projectile, engine::Vec3 at_point);
  void watch_range();
};

} // namespace enemies
