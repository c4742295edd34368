/*
 * Arranges the scene around a hovering carrier once, at start: the rig is levelled and its door
 * frame shown, one object is hung on the player's helicopter, and another is turned to face a
 * tagged object.
 */
#include "player/heli_static_movement.h"

#include "player/names.h"

namespace player {

void heli_static_movement::on_start() {
  trans = &game_object();
  if (engine::GameObject* model = view_model.get()) model->set_active(true);
  // Level, whatever the rig was turned to: the look limits of the environment count from here.
  transform().set_rotation(engine::Quat::identity());
}

void heli_static_movement::describe(engine::TypeBuilder<heli_static_movement>& t) {
  t.name("heli_static_movement");
  t.field<&heli_static_movement::view_model>("view_model", "the door frame seen from the hovering helicopter; shown while it carries the player");
  t.message<&heli_static_movement::sight_shown>(messages::SIGHT_SHOWN);
}

void go_into_heli::on_start() {
  engine::GameObject* heli = game_object().world().find_with_tag(tags::PLAYER_HELI);
  if (!heli) {
    engine::log_error("no object tagged player_heli: " + game_object().name() + " stays where it is");
    return;
  }
  // The second argument keeps the object's place in the world, so it does not jump when its parent
  // changes.
  transform().set_parent(heli, true);
}

void go_into_heli::describe(engine::TypeBuilder<go_into_heli>& t) { t.name("go_into_heli"); }

void lookat::on_start() {
  engine::GameObject* target = game_object().world().find_with_tag(tags::LOOK);
  // Stored before the check, so the reference is empty when no object has the tag.
  look = target;
  if (!target) {
    engine::log_error("no object tagged look: " + game_object().name() + " keeps its facing");
    return;
  }
  // The facing is set once; if the target moves later, this object does not follow it.
  transform().look_at(target->transform().position());
}

void lookat::describe(engine::TypeBuilder<lookat>& t) { t.name("lookat"); }

} // namespace player
