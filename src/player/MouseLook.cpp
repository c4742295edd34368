#include "player/MouseLook.h"

#include <cmath>

#include "common/level_data.h"
#include "common/names.h"
#include "player/names.h"
#include "engine/camera/camera.h"
#include "engine/input/input.h"
#include "engine/random.h"
#include "engine/storage/settings_store.h"
#include "player/FPSController.h"
#include "session/stored_keys.h"

namespace player {

namespace {
// The eases of the look, per second, so that the view feels the same at 30, 60 or 200 frames per
// second. The view follows the hand: the smoothed angles close 95 % of the way to where a drag
// left the aim within a tenth of a second, and the camera takes the smoothed angles as they are
// (a second ease on top of the first would leave the view turning long after the hand stopped).
constexpr float FOLLOW_RATE = 30;
constexpr float STICK_DEGREES_PER_SECOND = 90;             // a controller's stick pushed all the way, unzoomed
constexpr float STICK_FIELD_OF_VIEW = 60;                  // ... and slower by the zoom, as a drag is
const float DRIFT_RATE = engine::rate_of_share(1.0f / 100); // the drift eases towards its wave
constexpr float DRIFT_FRAMES = 60; // the drift was added once a frame at 60 frames per second
} // namespace

void MouseLook::on_start() {
  engine::World& world = game_object().world();
  if (engine::GameObject* env = world.find_with_tag(common::tags::ENV)) {
    if (auto* start = env->get_component<common::array_start_pos>()) {
      minimumX = start->rot_x_limits.y;
      maximumX = start->rot_x_limits.x;
      rotationXtemp = start_x_rot_value = start->rot_x_limits.z;
      minimumY = start->rot_y_limits.y;
      maximumY = start->rot_y_limits.x;
    }
  }
  x_min_limit = minimumX;
  x_max_limit = maximumX;
  y_min_limit = minimumY;
  y_max_limit = maximumY;
  minimumY = -OPENING_PITCH_LIMIT;
  maximumY = OPENING_PITCH_LIMIT;
  match = common::match_state::of(world);
  follow(engine::time().delta);
}

void MouseLook::drift(float dt) {
  // The wave is drawn afresh each frame; only its ease depends on the frame time.
  const float t = static_cast<float>(engine::time().time);
  const float share = engine::ease(DRIFT_RATE, dt);
  const float rx = static_cast<float>(engine::random().range(-10, 10));
  const float ry = static_cast<float>(engine::random().range(-10, 10));
  noisedeltaX += (noiseX * (std::cos(t) * rx / 5) - noisedeltaX) * share;
  noisedeltaY += (noiseY * (std::sin(t) * ry / 5) - noisedeltaY) * share;
  rotationXtemp += noisedeltaX * DRIFT_FRAMES * dt;
  rotationYtemp += noisedeltaY * DRIFT_FRAMES * dt;
}

void MouseLook::follow(float dt) {
  const float share = engine::ease(FOLLOW_RATE, dt);
  rotationX += (rotationXtemp - rotationX) * share;
  rotationY = engine::clamp(rotationY + (rotationYtemp - rotationY) * share, minimumY, maximumY);
  transform().set_local_rotation(engine::Quat::euler(-rotationY, rotationX, 0));
}

void MouseLook::late_update() {
  if (!is_flag_ignore_limit) {
    // The opening frame: the start heading at once, whatever the smoothing would make of it.
    rotationX = rotationXtemp = start_x_rot_value;
    rotationY = engine::clamp(rotationYtemp, minimumY, maximumY);
    rotationX = engine::clamp(rotationX, minimumX, maximumX);
    transform().set_local_euler_angles({-rotationY, rotationX, 0});
    is_flag_ignore_limit = true;
    minimumX = x_min_limit;
    maximumX = x_max_limit;
    minimumY = y_min_limit;
    maximumY = y_max_limit;
    return;
  }
  if (!common::match_playing(match.get())) return;

  // Game time: the look stands still while the game is frozen and slows with it.
  const float dt = engine::time().delta;
  const engine::Input& in = engine::input();
  // An inverted look turns the view down for a hand moved up, whatever the hand holds.
  const bool inverted = engine::settings().get_int(session::stored_keys::INVERT_LOOK) != 0;
  const float up = inverted ? -1.0f : 1.0f;
  // Only fingers turn the view, and the mouse's left button held is one: a mouse moved without it
  // (the hand going from a key-pressed START over to the view) turns nothing.
  engine::Vec2 moved;
  bool dial_finger_held = false;
  int look_fingers = 0;
  for (int i = 0; i < in.touch_count(); ++i) {
    const engine::Touch& touch = in.touch(i);
    if (touch.finger_id == dial_finger_) {
      dial_finger_held = touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Cancelled;
      continue;
    }
    ++look_fingers;
    // The lift carries the last of a drag's way (all of it, for a drag inside one slow frame).
    if (axes == RotationAxes::MouseXAndY &&
        (touch.phase == engine::TouchPhase::Moved || touch.phase == engine::TouchPhase::Ended))
      moved = moved + touch.delta_position;
  }
  if (!dial_finger_held) dial_finger_ = -1;
  if (moved.x != 0 || moved.y != 0) {
    // The look slows down as the sight zooms in.
    if (engine::Camera* camera = engine::Camera::main(game_object().world()))
      sensitivityX = sensitivityY = camera->field_of_view / 600;
    rotationXtemp += moved.x * sensitivityX * sensitivity;
    rotationYtemp += up * moved.y * sensitivityY * sensitivity;
  }
  // A controller's right stick turns the view at a rate, in game time, slower as the sight zooms.
  const engine::Vec2 stick{in.axis("Look X"), in.axis("Look Y")};
  if (stick.x != 0 || stick.y != 0) {
    float zoom = 1;
    if (engine::Camera* camera = engine::Camera::main(game_object().world()))
      zoom = camera->field_of_view / STICK_FIELD_OF_VIEW;
    const engine::Vec2 turn = stick * (STICK_DEGREES_PER_SECOND * zoom * sensitivity * dt);
    rotationXtemp += turn.x;
    rotationYtemp += up * turn.y;
    moved = moved + turn;
  }
  // The drift shakes a moving aim only: a view at rest stays where it was left.
  if (moved.x != 0 || moved.y != 0) drift(dt);
  rotationXtemp = engine::clamp(rotationXtemp, x_min_limit, x_max_limit);
  rotationYtemp = engine::clamp(rotationYtemp, y_min_limit, y_max_limit);
  // While a finger moves, and once every finger is lifted (but the dial's): the view settles where
  // the drag left it instead of waiting for the next movement to catch up. A finger resting on the
  // screen holds the view where it is.
  if (moved.x != 0 || moved.y != 0 || look_fingers == 0) follow(dt);
}

void MouseLook::describe(engine::TypeBuilder<MouseLook>& t) {
  t.name("MouseLook");
  t.enum_field<&MouseLook::axes>("axes", {"MouseXAndY", "MouseX", "MouseY"}, "touches turn the view only for MouseXAndY");
  t.field<&MouseLook::noiseX>("noiseX", "drift strength, degrees");
  t.field<&MouseLook::noiseY>("noiseY", "drift strength, degrees");
  t.field<&MouseLook::start_x_rot_value>("start_x_rot_value", "start heading, degrees (the environment's wins)");
  t.message<&MouseLook::set_xtemp>(messages::SET_XTEMP);
  t.message<&MouseLook::do_not_move>(messages::DO_NOT_MOVE);
  t.message<&MouseLook::now_move>(messages::NOW_MOVE);
}

void camerarotate::update() {
  const engine::Input& in = engine::input();
  float sensitivity = normalSens;
  if (in.mouse_held(engine::MouseButton::Right)) { // the desktop's "Aim" button
    sensitivity = aimSens;
    engine::log_debug("zooming");
  }
  rotationY += in.axis("Mouse Y") * sensitivity * smooth * engine::time().delta * speed;
  rotationY = engine::clamp(rotationY, minimumY, maximumY);
  transform().set_local_euler_angles({-rotationY, transform().local_euler_angles().y, 0});
}

void camerarotate::describe(engine::TypeBuilder<camerarotate>& t) {
  t.name("camerarotate");
  t.field<&camerarotate::sensitivityY>("sensitivityY");
  t.field<&camerarotate::minimumY>("minimumY", "degrees");
  t.field<&camerarotate::maximumY>("maximumY", "degrees");
  t.field<&camerarotate::aimSens>("aimSens");
  t.field<&camerarotate::normalSens>("normalSens");
  t.field<&camerarotate::speed>("speed");
  t.field<&camerarotate::smooth>("smooth");
  t.message<&camerarotate::dorecoil>(messages::DORECOIL);
}

} // namespace player
