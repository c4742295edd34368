/*
 * Carries the golden bullet's effects from the launch to the camera's return, and moves a plain
 * bullet that needs none of them. The bullet's parts talk through messages to their own object:
 * enabling asks for the fire sound, then the start asks for the movement and the flight sound. The
 * flash, the puff and the sound source are detached from the bullet so that they do not move or
 * vanish with it, which is why each gets its own timed removal. The camera's return closes the
 * sequence by clearing a flag in the shared match state.
 */
#include "player/golden_bullet_parts.h"

#include "common/match_state.h"
#include "common/names.h"
#include "engine/storage/settings_store.h"
#include "player/bullet_manager.h"
#include "player/golden_effect_controller.h"
#include "player/names.h"
#include "session/stored_keys.h"

namespace player {

// --- the start -------------------------------------------------------------------------------------

void golden_bullet_starter::on_enable() { game_object().send_message(messages::PLAY_FIRE_SOUND); }

void golden_bullet_starter::on_start() {
  engine::World& world = game_object().world();
  engine::GameObject* flash = muzzle.get();
  engine::GameObject* puff = barrel_obj.get();
  // Detaching comes before START_MOVING; otherwise the flash and the puff would travel with the
  // bullet. Once detached they no longer go when the bullet is destroyed, so both are given a time
  // to vanish below.
  if (flash) flash->transform().set_parent(nullptr);
  if (puff) puff->transform().set_parent(nullptr);
  reached = true;
  if (flash) {
    flash->set_active(true);
    world.destroy(*flash, MUZZLE_SECONDS);
  }
  game_object().send_message(messages::START_MOVING);
  if (puff) world.destroy(*puff, BARREL_SECONDS);
  game_object().send_message(messages::PLAY_MOVING_SOUND);
}

void golden_bullet_starter::describe(engine::TypeBuilder<golden_bullet_starter>& t) {
  t.name("golden_bullet_starter");
  t.field<&golden_bullet_starter::barrel_obj>("barrel_obj", "the barrel's puff, left behind");
  t.field<&golden_bullet_starter::muzzle>("muzzle", "the muzzle flash, left behind");
}

// --- the sounds ------------------------------------------------------------------------------------

bool golden_bullet_sounds::allowed() const {
  // "yes" is what the settings write when the player turns the sounds off.
  return bullet_manager::instance(game_object().world()).is_sound_on && engine::settings().get_string(session::stored_keys::SOUND) != "yes";
}

void golden_bullet_sounds::on_start() {
  if (engine::AudioSource* source = audio_player.get()) source->game_object().transform().set_parent(nullptr);
}

void golden_bullet_sounds::play_fire_sound() {
  if (engine::AudioSource* source = audio_player.get(); source && allowed()) source->play_one_shot(bullet_fire_sound, 1);
}

void golden_bullet_sounds::play_moving_sound() {
  if (engine::AudioSource* source = audio_player.get(); source && allowed()) source->play_one_shot(bullet_moving_sound);
}

void golden_bullet_sounds::play_hit_sound() {
  // A source found here sits on the bullet's own object, so the timed destroy at the end then
  // removes that object too.
  if (!audio_player) audio_player = game_object().get_component<engine::AudioSource>();
  engine::AudioSource* source = audio_player.get();
  if (!source) return;
  if (allowed()) {
    // The flight sound is stopped before the hit is played, because stopping afterwards would cut
    // the hit short. Turning the loop off undoes `set_repeating`.
    if (source->is_playing()) {
      source->set_clip({});
      source->stop();
    }
    source->set_loop(false);
    source->play_one_shot(bullet_hit_sound);
  }
  // The source left the bullet on the first frame; silent or not, it goes once the hit has sounded.
  source->game_object().world().destroy(source->game_object(), SOURCE_SECONDS_AFTER_HIT);
}

void golden_bullet_sounds::set_repeating() {
  if (engine::AudioSource* source = audio_player.get()) source->set_loop(true);
}

void golden_bullet_sounds::describe(engine::TypeBuilder<golden_bullet_sounds>& t) {
  t.name("golden_bullet_sounds");
  t.field<&golden_bullet_sounds::bullet_fire_sound>("bullet_fire_sound", "clip name");
  t.field<&golden_bullet_sounds::bullet_moving_sound>("bullet_moving_sound", "clip name");
  t.field<&golden_bullet_sounds::bullet_hit_sound>("bullet_hit_sound", "clip name");
  t.field<&golden_bullet_sounds::audio_player>("audio_player", "an AudioSource, moved to the scene's root");
  t.message<&golden_bullet_sounds::play_fire_sound>(messages::PLAY_FIRE_SOUND);
  t.message<&golden_bullet_sounds::play_moving_sound>(messages::PLAY_MOVING_SOUND);
  t.message<&golden_bullet_sounds::play_hit_sound>(messages::PLAY_HIT_SOUND);
  t.message<&golden_bullet_sounds::set_repeating>(messages::SET_REPEATING);
}

// --- the fade --------------------------------------------------------------------------------------

void fade_in_out::fade_out() {
  // Despite the name this starts a rise: the mesh's colour is kept and only its alpha drops to 0.
  // The mesh itself changes at the next `update`, which writes the first tint.
  is_fade_out = true;
  fade_out_value = FADED_IN_ALPHA;
  if (engine::MeshRenderer* mesh = render_to_fade.get()) start_color = mesh->color;
  end_color = start_color;
  end_color.a = 0;
}

void fade_in_out::update() {
  if (!is_fade_out) return;
  // With frames of 0.02 seconds each adds 0.014, so alpha passes 0.5 on the 36th frame, at 0.504.
  // The cap at 1 matters only for a very long frame.
  end_color.a = std::min(1.0f, end_color.a + RISE_PER_SECOND * engine::time().delta);
  if (engine::MeshRenderer* mesh = render_to_fade.get()) mesh->color = end_color;
  if (end_color.a >= FADED_IN_ALPHA) {
    lerper = 0;
    // From here `update` leaves the mesh's colour alone until `fade_out` is called again.
    is_fade_out = false;
  }
}

void fade_in_out::describe(engine::TypeBuilder<fade_in_out>& t) {
  t.name("fade_in_out");
  t.field<&fade_in_out::render_to_fade>("render_to_fade", "a MeshRenderer whose colour is the tint");
  t.field<&fade_in_out::duration>("duration", "not used");
  t.message<&fade_in_out::fade_out>(messages::FADE_OUT);
  t.message<&fade_in_out::fade_in>(common::messages::FADE_IN);
}

// --- the camera's way back -------------------------------------------------------------------------

void goBack_to_player::on_start() { player_trans = game_object().world().find_with_tag(common::tags::PLAYER); }

void goBack_to_player::start_backing(engine::GameObject* target) {
  start_going_back = true;
  target_obj = target;
}

void goBack_to_player::update() {
  if (!start_going_back) return;
  // Checked before any movement, so a skip, or a kill camera that is switched off, ends the return
  // in the same frame wherever the camera is.
  if (kill_camera_skip_requested() || !kill_camera_on()) {
    arrive();
    return;
  }
  // Once the target is gone the camera keeps its last rotation and flies on.
  if (engine::GameObject* target = target_obj.get()) transform().look_at(target->transform().position());
  engine::GameObject* player = player_trans.get();
  if (!player) {
    arrive(); // nowhere to go back to: the golden bullet ends here
    return;
  }
  const engine::Vec3 here = transform().position();
  const engine::Vec3 to_player = player->transform().position() - here;
  const float step = speed * engine::time().delta;
  // A step that would pass the player ends exactly on the player. This also covers a distance of
  // 0, so a vector without length is never normalized. At speed 300 and 0.02 seconds a step is 6:
  // from 20 units away the camera comes to 14, 8 and then 2, which is within 5 and counts as
  // arrived.
  const engine::Vec3 next = to_player.length() <= step ? player->transform().position() : here + to_player.normalized() * step;
  transform().set_position(next);
  if (engine::distance(next, player->transform().position()) <= ARRIVED_WITHIN) arrive();
}

void goBack_to_player::arrive() {
  // The skip, the missing player and the arrival all end here, so the match flag is cleared
  // whichever way the return finishes. With `start_going_back` off, a further `update` before the
  // object is gone does nothing.
  start_going_back = false;
  common::match_state::is_golden_bullet = false;
  game_object().world().destroy(game_object());
}

void goBack_to_player::describe(engine::TypeBuilder<goBack_to_player>& t) {
  t.name("goBack_to_player");
  t.field<&goBack_to_player::speed>("speed", "units per second");
  t.message<&goBack_to_player::start_backing>(messages::START_BACKING);
}

// --- the plain variant -----------------------------------------------------------------------------

void simple_bullet_mover::update() {
  // While time stands still nothing may strike: a bullet already at its point has 0 left to go,
  // which even a step of 0 would count as reached.
  if (engine::time().time_scale <= 0) return;
  const engine::Vec3 here = transform().position();
  const engine::Vec3 to_target = final_target - here;
  const float step = speed_of_bullet * engine::time().delta;
  // At speed 1000 and 0.02 seconds a step is 20: from 50 units away the bullet comes to 30, then
  // 10, and the third frame puts it on the point and settles the hit.
  if (to_target.length() > step) {
    transform().set_position(here + to_target.normalized() * step);
    return;
  }
  transform().set_position(final_target);
  // The hit rests on the object handed over and its tag, not on a collision. A target that is gone
  // or tagged otherwise takes no damage, and the bullet is destroyed all the same. The damage is
  // read on impact, so a change made during the flight counts.
  if (engine::GameObject* target = final_gb.get(); target && target->compare_tag(tags::PLAIN_ENEMY)) {
    bullet_damage_value = bullet_manager::instance(game_object().world()).bullet_damage_capacity;
    target->send_message(common::messages::DAMAGE_IS, bullet_damage_value);
  }
  game_object().world().destroy(game_object());
}

void simple_bullet_mover::describe(engine::TypeBuilder<simple_bullet_mover>& t) {
  t.name("simple_bullet_mover");
  t.field<&simple_bullet_mover::speed_of_bullet>("speed_of_bullet", "units per second");
  t.message<&simple_bullet_mover::set_final_target>(common::messages::SET_FINAL_TARGET);
  t.message<&simple_bullet_mover::set_final_gb>(common::messages::SET_FINAL_GB);
}

} // namespace player
