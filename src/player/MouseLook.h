#pragma once
// The touch look: every finger that moves turns the view (a finger on a button too, but not the one
// drawn round the zoom dial), slower as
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

  /// The opening frame holds the pitch this close to level.
  static constexpr float OPENING_PITCH_LIMIT = 40;

  void on_start() override;
  void late_update() override;

  void set_xtemp(float value) { rotationXtemp = value; }
  /// The radial zoom took finger `finger_id`: drawn round the dial, it zooms and turns nothing
  /// until it is lifted, so the aim stays on what it was zooming onto.
  void do_not_move(int finger_id) { dial_finger_ = finger_id; }
  /// The dial or the gun is done with the finger; it still turns nothing until it is lifted (the
  /// sight put away by the dial, the rest of that drag would fling the open view).
  void now_move() {}

  static void describe(engine::TypeBuilder<MouseLook>& t);

private:
  int dial_finger_ = -1;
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
