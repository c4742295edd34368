#pragma once
// Area damage that is not a shot at one target:
//  - `rocket_damage_controller`, one per match (tagged "rocket_damage_controller"): a player rocket
//    that strikes scenery tells it where; soldiers near that point are hurt;
//  - `on_barrel_explode`, on explosive barrels and destructible buildings: a bullet or a rocket
//    sets it off, and its blast kills the soldiers close by, hurts those a little further and
//    alarms every soldier of the level;
//  - `eexxplode`, on something falling or flying that explodes where it lands;
//  - `ScatterParts`, on debris: flings its pieces once.
// A strike waits one frame before it reads the soldiers, so the explosion shows before they fall.

#include <vector>

#include "engine/engine.h"

namespace player {

class rocket_damage_controller : public engine::Component {
public:
  static constexpr float CLOSE_DAMAGE = 1500;
  static constexpr float NEAR_DAMAGE = 50;
  static constexpr float EXPLOSION_SECONDS = 3; // an explosion that does not clear itself goes after this

  engine::TemplateRef explosion;
  float min_explode_distance = 0; // closer than this: 1500 (the scene tunes it)
  float max_explode_distance = 15; // closer than this: 50
  float damage_is = 0;            // 1500 once a soldier was that close; nothing reads it

  /// Where a player rocket struck scenery: the rocket's own object.
  void rocket_hit(engine::GameObject* rocket);
  static void describe(engine::TypeBuilder<rocket_damage_controller>& t);

private:
  engine::Routine strike();
};

class on_barrel_explode : public engine::Component {
public:
  static constexpr float HIT_DAMAGE = 100; // to a building's health, per bullet
  static constexpr float NEAR_DAMAGE = 50;

  std::vector<engine::TemplateRef> destroy_prefab = std::vector<engine::TemplateRef>(2); // left behind by the one strike
  float max_explode_distance = 6; // closer than this: hurt
  float min_explode_distance = 6; // closer than this: killed
  bool is_building = false;
  float health = 1500; // a building's
  engine::TemplateRef barrel_explosion; // the flash of every bullet hit

  void on_start() override;
  /// An ordinary bullet's hit: a barrel blows up, a building loses 100 health.
  void explode_barrel();
  /// A rocket's hit: barrel or building, it blows up at once.
  void explode_barrel_rocket();
  bool blown_up() const { return blown_; }
  static void describe(engine::TypeBuilder<on_barrel_explode>& t);

private:
  void blow_up();
  engine::Routine strike();
  bool blown_ = false;
};

/// Explodes on touching a blocker or the ground.
class eexxplode : public engine::Component {
public:
  engine::TemplateRef explosion;

  void on_collision_enter(const engine::Collision& collision) override;
  static void describe(engine::TypeBuilder<eexxplode>& t);
};

/// On its first frame pushes each part once: the force is the part's offset from the debris' own
/// position, each flagged axis scaled by its own random factor in [minimumForce, maximumForce].
class ScatterParts : public engine::Component {
public:
  bool x = false, y = false, z = false;
  float minimumForce = 0;
  float maximumForce = 10;
  std::vector<engine::ObjectRef> partsToScatter;

  void on_start() override;
  static void describe(engine::TypeBuilder<ScatterParts>& t);
};

} // namespace player
