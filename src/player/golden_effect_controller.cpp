/*
 * Runs the kill camera as a one-way sequence: creation slows the game and flags the golden bullet,
 * start_moving lets update glide the bullet, and manipulate_final_effect ends it. The hit point
 * and hit object have to be set before the flight starts, because update reads the first on every
 * step and the arrival reads the second. The private flag hit_ is the latch between the phases:
 * once it is set, update, start_moving and a second arrival do nothing. skip shortens the path by
 * jumping to the same arrival and then finishing the camera's return at once. The game's time
 * scale and the match's golden flag are shared with the rest of the game, so an ending has to
 * restore both.
 */
#include "player/golden_effect_controller.h"

#include "common/game_controls.h"
#include "common/match_state.h"
#include "common/names.h"
#include "engine/input/input.h"
#include "engine/storage/settings_store.h"
#include "player/bullet_manager.h"
#include "player/golden_bullet_parts.h"
#include "player/names.h"
#include "player/player_bullet_mover.h"
#include "player/strike_counts.h"
#include "session/stored_keys.h"

namespace player {

namespace {

// Besides a tap: the fire control (wherever the player bound it) is the one under the thumb, and
// return is the key any dialog's default answers.
constexpr const char* SKIP_KEY = "return";

engine::Time& clock() { return engine::time(); }

// Moves value towards target by at most step and stops on it, from either side. Step must not be
// negative. With target 0.1 and step 0.01, 0.5 becomes 0.49, while 0.105 becomes 0.1 rather than
// 0.095.
float move_towards(float value, float target, float step) {
  if (value > target) return std::max(target, value - step);
  return std::min(target, value + step);
}

} // namespace

// Only a touch in its Began phase counts, so a finger still held down from firing the shot does
// not skip the camera.
bool kill_camera_skip_requested() {
  const engine::Input& in = engine::input();
  for (int i = 0; i < in.touch_count(); ++i)
    if (in.touch(i).phase == engine::TouchPhase::Began) return true;
  return in.key_pressed(SKIP_KEY) || engine::controls().pressed(common::controls::FIRE);
}

bool kill_camera_on() { return engine::settings().get_int(session::stored_keys::KILL_CAMERA, 1) != 0; }

// --- created ---------------------------------------------------------------------------------------

void golden_effect_controller::on_create() {
  engine::World& world = game_object().world();
  for (engine::GameObject* soldier : world.find_all_with_tag(common::tags::ENEMY_SOLDIER))
    soldier->send_message(common::messages::GOLDEN_SHOT_STOP_NAVMESH_AGENT);
  clock().time_scale = START_TIME_SCALE;
  common::match_state::is_golden_bullet = true;
  strike_counts::golden_bullets += 1;
  if (engine::GameObject* panel = world.find_with_tag(common::tags::ZOOM_PANEL)) {
    // The reference is kept so that the arrival can show this same panel again.
    zoom_panel = panel;
    panel->set_active(false);
  }
}

// The bullet faces its path from here on; update changes the position and leaves the rotation
// alone.
void golden_effect_controller::set_final_target(engine::Vec3 target) {
  final_target = target;
  transform().look_at(target);
}

void golden_effect_controller::set_final_gb(engine::GameObject* target) {
  // A null object leaves the earlier target in place instead of clearing it.
  if (target) final_gb = target;
}

// --- flying ----------------------------------------------------------------------------------------

void golden_effect_controller::on_start() {
  speed_of_bullet = 10;
  if (engine::GameObject* voices = game_object().world().find_with_tag(common::tags::INTERACTIVE_SOUND))
    voices->send_message(common::messages::PLAY_GOLDEN_SHOT);
  engine::GameObject* camera = cam_object.get();
  cam_anim = camera ? camera->get_component<engine::ClipPlayer>() : nullptr;
  engine::ClipPlayer* clips = cam_anim.get();
  // The length test also guards the division in update: a clip of length zero would give a flight
  // time of zero. Without a usable clip, time_of_lerper keeps its configured value.
  if (clips && clips->clip_length(CAM_CLIP) > 0) {
    // A clip of 29 seconds gives a flight of 29 / 14.5 = 2 game seconds.
    time_of_lerper = clips->clip_length(CAM_CLIP) / CLIP_SECONDS_PER_FLIGHT_SECOND;
    clips->set_speed(CAM_CLIP, CAM_CLIP_SPEED);
  } else {
    engine::log_warning("the golden bullet's camera has no clip \"" + std::string(CAM_CLIP) + "\"; the flight takes " +
                        std::to_string(time_of_lerper) + " s");
  }
  // The start is read once because update interpolates from it; reading the moving position
  // instead would bend the steady glide into a changing speed.
  start_position = transform().position();
}

// Until this runs, update returns early and the bullet waits at the muzzle.
void golden_effect_controller::start_moving() {
  if (hit_) return; // a skipped flight stays over
  start_movement = true;
  game_object().send_message(messages::FADE_OUT);
  clock().time_scale = START_TIME_SCALE;
  if (engine::ClipPlayer* clips = cam_anim.get())
    if (clips->has_clip(CAM_CLIP)) clips->cross_fade(CAM_CLIP, 0.01f);
}

void golden_effect_controller::update() {
  // A stopped clock also blocks the skip check, so a tap made while the game is paused does not
  // end the flight.
  if (hit_ || clock().time_scale <= 0 || !start_movement) return;
  // The setting is read here and not at creation, so with the camera turned off the first update
  // after start_moving goes straight to the arrival.
  if (!kill_camera_on() || kill_camera_skip_requested()) {
    skip();
    return;
  }
  const float dt = clock().delta;
  // Progress is a share of the flight time: a step of 0.01 in a flight of 0.25 seconds adds 0.04.
  speed_lerper += dt / time_of_lerper;
  // From 0.5, the floor of 0.1 takes 0.8 game seconds to reach. A shorter flight lands before
  // that: after 0.25 seconds the scale is still 0.375.
  clock().time_scale = move_towards(clock().time_scale, SLOWEST_TIME_SCALE, SLOW_DOWN_PER_SECOND * dt);
  // The last step can carry progress past 1; the clamp keeps the bullet on the target point.
  transform().set_position(engine::lerp(start_position, final_target, engine::clamp01(speed_lerper)));
  if (speed_lerper >= 1) manipulate_final_effect();
}

// --- hit -------------------------------------------------------------------------------------------

void golden_effect_controller::hit_target(engine::GameObject& target) {
  // A soldier's parts hand their damage to the soldier, as every shot's does.
  engine::GameObject* soldier = soldier_of(target);
  if (target.compare_tag(common::tags::BODY) || target.compare_tag(common::tags::ENEMY_SOLDIER)) {
    bullet_damage_value = bullet_manager::instance(game_object().world()).bullet_damage_capacity;
    // When the hit object belongs to no soldier, it takes the damage itself.
    engine::GameObject& receiver = soldier ? *soldier : target;
    receiver.send_message(common::messages::DAMAGE_IS, GOLDEN_DAMAGE, engine::Receiver::Required);
  }
  // The gun froze the soldier; its death plays at full speed.
  engine::GameObject& frozen = soldier ? *soldier : root_of(target);
  if (auto* animator = frozen.get_component_in_children<engine::Animator>(true)) animator->speed = 1;
}

void golden_effect_controller::manipulate_final_effect() {
  if (hit_) return;
  // Set before any message goes out, so a call that comes back here while the hit is being handled
  // cannot deal the damage twice.
  hit_ = true;
  // A target gone by now (killed otherwise, or removed) gets nothing, but the flight still ends.
  if (engine::GameObject* target = final_gb.get()) hit_target(*target);
  clock().time_scale = 1;
  game_object().send_message(messages::PLAY_HIT_SOUND);
  if (engine::GameObject* camera = cam_object.get()) {
    // The camera is a child of the bullet, so it has to be detached before the bullet is destroyed
    // below if it is to fly back.
    camera->transform().set_parent(nullptr);
    if (engine::ClipPlayer* clips = cam_anim.get()) clips->stop();
    camera->send_message(messages::START_BACKING, &game_object());
  } else {
    common::match_state::is_golden_bullet = false; // no camera to bring back: nothing else would end the golden bullet
  }
  if (engine::GameObject* panel = zoom_panel.get()) panel->set_active(true);
  game_object().world().destroy(game_object());
}

// Also works after the hit: the arrival is then left out and only the camera's return is cut
// short.
void golden_effect_controller::skip() {
  if (!hit_) {
    // The camera hangs on the bullet, so this jump brings it to the place where a full flight
    // would have released it.
    transform().set_position(final_target);
    manipulate_final_effect();
  }
  if (engine::GameObject* camera = cam_object.get()) {
    if (auto* back = camera->get_component<goBack_to_player>()) {
      // The arrival has already told the camera to start back; this completes that return in the
      // same call.
      back->arrive();
    } else {
      // A camera without the returning component would never report back, so the flag is cleared
      // and the camera removed here.
      common::match_state::is_golden_bullet = false;
      camera->world().destroy(*camera);
    }
  }
}

void golden_effect_controller::describe(engine::TypeBuilder<golden_effect_controller>& t) {
  t.name("golden_effect_controller");
  t.field<&golden_effect_controller::cam_object>("cam_object", "the kill camera: a child with the clip cam_anim1");
  t.field<&golden_effect_controller::speed_of_bullet>("speed_of_bullet", "not used for the flight");
  t.field<&golden_effect_controller::bullet_damage_value>("bullet_damage_value", "not used for the damage");
  t.field<&golden_effect_controller::time_of_lerper>("time_of_lerper", "game seconds of flight without the clip");
  t.message<&golden_effect_controller::set_final_target>(common::messages::SET_FINAL_TARGET);
  t.message<&golden_effect_controller::set_final_gb>(common::messages::SET_FINAL_GB);
  t.message<&golden_effect_controller::start_moving>(messages::START_MOVING);
  t.message<&golden_effect_controller::manipulate_final_effect>(messages::MANIPULATE_FINAL_EFFECT);
}

// --- the match scene's setter ------------------------------------------------------------------------

void golden_bullet_setter::on_start() { common::match_state::is_golden_bullet = false; }

void golden_bullet_setter::describe(engine::TypeBuilder<golden_bullet_setter>& t) { t.name("golden_bullet_setter"); }

} // namespace player
