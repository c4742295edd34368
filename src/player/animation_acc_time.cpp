/*
 * Looks up the clip player once, at start, and sets the pace only after play has accepted the
 * clip. Without a clip player it logs an error naming the object and the clip, and plays nothing.
 */
#include "player/animation_acc_time.h"

namespace player {

void animation_acc_time::on_start() {
  anim_com = game_object().get_component<engine::ClipPlayer>();
  engine::ClipPlayer* clips = anim_com.get();
  if (!clips) {
    engine::log_error(game_object().name() + " has no clip player for animation_acc_time to play " + animation_name);
    return;
  }
  // The clip player logs a clip it does not have.
  if (clips->play(animation_name)) clips->set_speed(animation_name, PACE);
}

void animation_acc_time::describe(engine::TypeBuilder<animation_acc_time>& t) {
  t.name("animation_acc_time");
  t.field<&animation_acc_time::animation_name>("animation_name", "clip of the object's clip player");
}

} // namespace player
