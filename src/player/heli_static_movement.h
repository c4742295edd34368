#pragma once
// The carrier in environments marked static: the rig hovers where the level put it, level, and
// only the view turns, framed by the helicopter's door (`view_model`). Also the two small pieces that hang things on the carrier: `go_into_heli`
// rides an object along in the player's helicopter, `lookat` turns an object once to face the
// object tagged "look".

#include "engine/engine.h"
#include "player/bird_movement.h"

namespace player {

class heli_static_movement : public engine::Component {
public:
  engine::ObjectRef trans; // its own object
  engine::ObjectRef view_model; // the helicopter's door frame in the first-person view

  void on_start() override;
  /// As the route carriers do: the door frame is put away while the sight is up.
  void sight_shown(bool shown) {
    if (enabled()) show_view_model(view_model, !shown);
  }
  static void describe(engine::TypeBuilder<heli_static_movement>& t);
};

class go_into_heli : public engine::Component {
public:
  /// Moves its object under the object tagged "player_heli", where it stands in the world.
  void on_start() override;
  static void describe(engine::TypeBuilder<go_into_heli>& t);
};

class lookat : public engine::Component {
public:
  engine::ObjectRef look; // the object tagged "look"

  void on_start() override;
  static void describe(engine::TypeBuilder<lookat>& t);
};

} // namespace player
