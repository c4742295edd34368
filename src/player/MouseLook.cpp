#include "player/MouseLook.h"

#include <cmath>

#include "common/level_data.h"
#include "common/names.h"
#include "player/names.h"
#include "engine/camera/camera.h"
#include "engine/input/input.h"
#include "player/FPSController.h"
#include "ui/InGameGUI.h"

namespace player {

void MouseLook::on_start() {
  engine::World& world = *engine::World::current();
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
  if (engine::GameObject* gui = world.find_with_tag(common::tags::INGAMEGUI)) gui_script = gui->get_component<ui::InGameGUI>();
  drift();
  rotationX += engine::time().time_scale * (rotationXtemp - rotationX) / 3;
  rotationY = engine::clamp(rotationY + engine::time().time_scale * (rotationYtemp - rotationY) / 3, minimumY, maximumY);
  smooth(9 * engine::time().delta);
}

void MouseLook::drift() {
  const float t = static_cast<float>(engine::time().time);
  noisedeltaX = drift_step(noisedeltaX, noiseX, std::cos(t));
  noisedeltaY = drift_step(noisedeltaY, noiseY, std::sin(t));
}

void MouseLook::smooth(float factor) {
  const engine::Quat target = engine::Quat::euler(-rotationY, rotationX, 0);
  transform().set_local_rotation(engine::slerp(transform().local_rotation(), target, factor));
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
  ui::InGameGUI* gui = gui_script.get();
  if (!gui || gui->Mode != ui::InGameGUI::PLAYING) return;

  const engine::Input& in = engine::input();
  const float time_scale = engine::time().time_scale;
  const float dt = engine::time().delta;
  if (in.touch_count() > 0) {
    my_once_time_bool = false;
    for (int i = 0; i < in.touch_count(); ++i) {
      const engine::Touch& touch = in.touch(i);
      if (touch.phase != engine::TouchPhase::Moved || axes != RotationAxes::MouseXAndY) continue;
      // The look slows down as the sight zooms in.
      if (engine::Camera* camera = engine::Camera::main(*engine::World::current()))
        sensitivityX = sensitivityY = camera->field_of_view / 600;
      drift();
      rotationXtemp += touch.delta_position.x * sensitivityX * sensitivity + noisedeltaX;
      rotationYtemp += touch.delta_position.y * sensitivityY * sensitivity + noisedeltaY;
      rotationX += time_scale * (rotationXtemp - rotationX) / 3;
      rotationY += time_scale * (rotationYtemp - rotationY) / 3;
      rotationY = engine::clamp(rotationY, minimumY, maximumY);
      smooth(9 * dt);
    }
  } else if (my_once_time_bool) {
    drift();
    rotationXtemp += in.axis("Mouse X") * sensitivityX + noisedeltaX;
    rotationYtemp += in.axis("Mouse Y") * sensitivityY + noisedeltaY;
    rotationX += time_scale * (rotationXtemp - rotationX) / 3;
    rotationY += time_scale * (rotationYtemp - rotationY) / 3;
    rotationY = engine::clamp(rotationY, minimumY, maximumY);
    smooth(5 * dt);
  }
  rotationXtemp = engine::clamp(rotationXtemp, x_min_limit, x_max_limit);
  rotationYtemp = engine::clamp(rotationYtemp, y_min_limit, y_max_limit);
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
