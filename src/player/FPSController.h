#pragma once
// The rig's first-person controller: the recoil kick, the drift of a zoomed sight, the breath
// hold, the forced camera roll of a bolt, the camera bob, hiding the weapon model while zoomed, and
// the rotation difference that the weapon sway follows. The touch look itself is `MouseLook`; this
// turns `FPSmain` (an object between the rig and the look, so the carrier's own turning is left
// alone) by the kick and the drift.

#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"

namespace player {

class FPSController : public engine::Component {
public:
  engine::Ref<engine::CharacterMotor> motor; // optional: the rig's speed comes from it when set
  engine::Vec2 mouseDirection;
  engine::Ref<engine::Camera> FPSCamera; // the first camera under the rig when not set
  engine::ObjectRef FPSmain;             // receives the kick and drift; the rig itself when empty
  // The weapon view: a camera drawing the weapon model, or the object holding the weapon models
  // (our cameras draw every mesh, so hiding the model means switching its renderers off).
  engine::ObjectRef GunView;
  float sensitivityXMult = 1, sensitivityYMult = 1; // set every frame by the gun
  float sensitivityX = 15, sensitivityY = 15;
  float minimumX = -360, maximumX = 360, minimumY = -60, maximumY = 60;
  float delayMouse = 3;
  float noiseX = 0.1f, noiseY = 0.1f;
  bool Noise = false;
  float stunY = 0; // recoil kick, degrees of pitch
  float breathHolderValtarget = 1, breathHolderVal = 1;
  engine::Vec3 rotationDif; // degrees the camera turned since the previous frame
  engine::Vec3 direction;
  engine::Vec3 localCameraRotationOffset;
  engine::Quat originalRotation;
  engine::Vec3 localCameraPositionTemp;
  engine::Vec3 localCameraRotationTemp;
  engine::Vec3 lastRotation;
  float rotationX = 0, rotationY = 0, rotationXtemp = 0, rotationYtemp = 0;
  float noisedeltaX = 0, noisedeltaY = 0;
  // The motor of the original kit carried a run multiplier; ours has none, so it lives here.
  float boost_multiplier = 1;

  void on_start() override;
  void update() override;
  void fixed_update() override;

  void Stun(float power) { stunY = power; }
  void Holdbreath(float value) { breathHolderValtarget = value; }
  void HideGun(bool show);
  void CameraForceRotation(engine::Vec3 v) { localCameraRotationOffset = v; }
  void Aim(engine::Vec2 xy) { mouseDirection = xy; }
  void Boost(float m) { boost_multiplier = m; }

  /// Metres per second the rig moves: the motor's speed, else measured from the rig's travel (the
  /// carriers move the rig by its transform).
  float movement_speed() const { return speed_; }

  static void describe(engine::TypeBuilder<FPSController>& t);

private:
  engine::GameObject& turned_object() const;
  engine::Vec3 last_rig_position_;
  float speed_ = 0;
  int gun_shown_ = -1; // -1 not told yet
};

/// The sway of a zoomed sight at `game_time`, degrees off the aim on each axis, within the
/// strengths given (a frozen game does not sway).
engine::Vec2 zoomed_sway(float strength_x, float strength_y, double game_time);

/// The angle difference a - b brought into (-180, 180], for angles read back as 0..360.
float angle_difference(float a, float b);

} // namespace player
