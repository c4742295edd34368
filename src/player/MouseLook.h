#pragma once
// The touch look: every finger that moves turns the view (a finger on a control too), slower as
// the sight zooms in and scaled by the player's sensitivity setting, smoothed, with a small drift
// while the aim moves, inside the heading and pitch limits of the level's environment. Every ease
// is written per second, so the look feels the same at any frame rate. `MouseLook` turns its own
// object, which carries the view camera. It moves only while the match is playing.
//
// `camerarotate` is the mouse-and-keyboard pitch of desktop builds.

#include "common/match_state.h"
#include "engine/engine.h"

namespace player {

enum class RotationAxes { MouseXAndY, MouseX, MouseY };

class MouseLook : public engine::Component {
public:
  /// The player's look sensitivity, 0.1 to 2; written by `sensitivity_value`.
  static inline float sensitivity = 1;
  static inline int id = -1;

  RotationAxes axes = RotationAxes::MouseXAndY;
  float sensitivityX = 15, sensitivityY = 15;
  float minimumX = -360, maximumX = 360;
  float minimumY = -60, maximumY = 60;
  float rotationX = 0, rotationY = 0;
  float rotationXtemp = 0, rotationYtemp = 0;
  float noiseX = 0.1f, noiseY = 0.1f;
  float noisedeltaX = 0, noisedeltaY = 0;
  bool is_flag_ignore_limit = false;
  float start_x_rot_value = 35;
  float x_min_limit = -360, x_max_limit = 360, y_min_limit = -60, y_max_limit = 60;
  engine::Ref<common::match_state> match;
  bool my_once_time_bool = true;

  /// The opening frame holds the pitch this close to level.
  static constexpr float OPENING_PITCH_LIMIT = 40;

  void on_enable() override { my_once_time_bool = true; }
  void on_start() override;
  void late_update() override;

  void set_xtemp(float value) { rotationXtemp = value; }
  // The radial zoom and the gun tell the rig when a finger is taken and given back; the look
  // keeps turning with every finger, so it accepts both and does nothing.
  void do_not_move(int) {}
  void now_move() {}

  static void describe(engine::TypeBuilder<MouseLook>& t);

private:
  /// Adds this frame's drift to the targets.
  void drift(float dt);
  /// The smoothed angles follow the targets, and the camera takes the smoothed angles.
  void follow(float dt);
};

class camerarotate : public engine::Component {
public:
  float sensitivityY = 6;
  float minimumY = -70, maximumY = 70;
  float rotationY = 0;
  float aimSens = 2, normalSens = 6;
  float speed = 1;
  float smooth = 1;

  void update() override;
  void dorecoil(float recoil) { rotationY += engine::time().delta * recoil * 20; }

  static void describe(engine::TypeBuilder<camerarotate>& t);
};

} // namespace player
