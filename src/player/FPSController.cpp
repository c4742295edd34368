#include "player/FPSController.h"

#include <cmath>

#include "engine/render/render.h"
#include "player/names.h"

namespace player {

namespace {
// The rig's eases and decays, per second (each tuned as a share per frame at 60 frames per second),
// so that the kick, the breath and the drift feel the same at any frame rate.
const float KICK_DECAY_RATE = engine::rate_of_share(1.0f / 20); // the kick fades by a twentieth a frame
const float BREATH_RATE = engine::rate_of_share(1.0f / 10);
// The zoomed sight's sway, radians a second of game time on each axis: slow, and out of step
// with each other, so the aim circles a little instead of nodding.
constexpr float SWAY_X_PACE = 0.9f, SWAY_Y_PACE = 1.3f;
} // namespace

engine::Vec2 zoomed_sway(float strength_x, float strength_y, double game_time) {
  const float t = static_cast<float>(game_time);
  return {strength_x * std::sin(SWAY_X_PACE * t), strength_y * std::sin(SWAY_Y_PACE * t + 1)};
}

float angle_difference(float a, float b) {
  // `fmod` keeps the sign and leaves less than a full turn, so one correction is enough: 1 - 359 =
  // -358 becomes 2, and -180 becomes 180.
  float d = std::fmod(a - b, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

namespace {

// Into (-360, 360), then within the limits.
float wrap_and_clamp(float angle, float lo, float hi) {
  angle = std::fmod(angle, 360.0f);
  return engine::clamp(angle, lo, hi);
}

} // namespace

// `on_start` reads the resting rotation from this object and `update` writes to it, so `FPSmain`
// has to be set before the start.
engine::GameObject& FPSController::turned_object() const {
  engine::GameObject* main = FPSmain.get();
  return main ? *main : game_object();
}

void FPSController::on_start() {
  if (!FPSCamera) FPSCamera = game_object().get_component_in_children<engine::Camera>(true);
  if (engine::Camera* camera = FPSCamera.get()) {
    localCameraPositionTemp = camera->transform().local_position();
    localCameraRotationTemp = camera->transform().local_euler_angles();
    // Seeded here, like the rig position below, so that the first frame does not report a jump
    // from zero.
    lastRotation = camera->transform().euler_angles();
  }
  if (!motor) motor = game_object().get_component<engine::CharacterMotor>();
  // Otherwise physics would turn the body against the rotation written in `update`.
  if (auto* body = game_object().get_component<engine::Rigidbody>()) body->freeze_rotation = true;
  originalRotation = turned_object().transform().local_rotation();
  last_rig_position_ = transform().position();
}

void FPSController::update() {
  const engine::Time& clock = engine::time();
  const float dt = clock.delta;
  if (engine::CharacterMotor* m = motor.get()) {
    speed_ = m->velocity().length();
  } else if (dt > 0) {
    speed_ = engine::distance(transform().position(), last_rig_position_) / dt;
  }
  last_rig_position_ = transform().position();

  boost_multiplier += (1 - boost_multiplier) * dt;
  stunY *= 1 - engine::ease(KICK_DECAY_RATE, dt);
  // A held breath (a smaller multiplier) steadies it. The sway is where the sight stands off the
  // aim, not a push added up frame by frame: it stays within its strength however long the player
  // waits, and is the same at any frame rate.
  const engine::Vec2 sway = Noise ? zoomed_sway(noiseX, noiseY, clock.time) * breathHolderVal : engine::Vec2{};
  noisedeltaX = sway.x;
  noisedeltaY = sway.y;
  rotationXtemp += mouseDirection.x * sensitivityX * sensitivityXMult;
  rotationYtemp += mouseDirection.y * sensitivityY * sensitivityYMult;
  const float follow = delayMouse > 1 ? engine::ease(engine::rate_of_share(1 / delayMouse), dt) : 1;
  rotationX += (rotationXtemp - rotationX) * follow;
  rotationY += (rotationYtemp - rotationY) * follow;
  if (rotationX >= 360 || rotationX <= -360) rotationX = rotationXtemp = 0;
  rotationX = wrap_and_clamp(rotationX, minimumX, maximumX);
  rotationY = wrap_and_clamp(rotationY, minimumY, maximumY);
  rotationYtemp = wrap_and_clamp(rotationYtemp, minimumY, maximumY);

  const engine::Quat heading = engine::Quat::angle_axis(rotationX + noisedeltaX, engine::Vec3::up());
  // About the left axis: a positive kick lifts the view.
  const engine::Quat pitch = engine::Quat::angle_axis(rotationY + noisedeltaY + stunY, -engine::Vec3::right());
  turned_object().transform().set_local_rotation(originalRotation * heading * pitch);

  breathHolderVal += (breathHolderValtarget - breathHolderVal) * engine::ease(BREATH_RATE, dt);
  if (engine::Camera* camera = FPSCamera.get()) {
    const engine::Vec3 now = camera->transform().euler_angles();
    rotationDif = {angle_difference(now.x, lastRotation.x), angle_difference(now.y, lastRotation.y),
                   angle_difference(now.z, lastRotation.z)};
    lastRotation = now;
  }
}

void FPSController::fixed_update() {
  engine::Camera* camera = FPSCamera.get();
  if (!camera) return;
  const float s = 0.5f * speed_;
  // A speed of 5 gives s = 2.5 and the slower bob, 8 gives 4 and the faster one. At frequency 0
  // the sine is 0 and the cosine 1, so the camera rests 0.3 above its saved height.
  float amplitude = 1, frequency = 0;
  if (s > 3) {
    amplitude = 2;
    frequency = 1.8f;
  } else if (s > 1) {
    frequency = 1;
  }
  const float step = 3 * engine::time().fixed_delta;
  localCameraRotationOffset = engine::lerp(localCameraRotationOffset, engine::Vec3::zero(), step);
  const float t = static_cast<float>(engine::time().fixed_time);
  const engine::Vec3 bob{amplitude * std::sin(5 * frequency * t) * 0.2f, amplitude * std::cos(10 * frequency * t) * 0.3f, 0};
  engine::Transform& view = camera->transform();
  view.set_local_position(engine::lerp(view.local_position(), localCameraPositionTemp + bob, step));
  const engine::Quat rest = engine::Quat::euler(localCameraRotationTemp + localCameraRotationOffset);
  view.set_local_rotation(engine::slerp(view.local_rotation(), rest, step));
}

// Despite the name, true shows the weapon and false hides it. The value is remembered before
// `GunView` is looked up, so that object must be set by the first call.
void FPSController::HideGun(bool show) {
  // Told every frame by the gun; only a change is worth walking the weapon models.
  if (gun_shown_ == static_cast<int>(show)) return;
  gun_shown_ = static_cast<int>(show);
  engine::GameObject* view = GunView.get();
  if (!view) return;
  if (auto* camera = view->get_component<engine::Camera>()) {
    camera->set_enabled(show);
    return;
  }
  // The lambda takes itself as `self` to recurse. Only renderers are switched; the objects stay
  // active.
  auto walk = [show](auto& self, engine::GameObject& o) -> void {
    for (auto* r : o.get_components<engine::MeshRenderer>()) r->set_enabled(show);
    for (engine::GameObject* child : o.children()) self(self, *child);
  };
  walk(walk, *view);
}

void FPSController::describe(engine::TypeBuilder<FPSController>& t) {
  t.name("FPSController");
  t.field<&FPSController::motor>("motor", "the rig's character motor, optional");
  t.field<&FPSController::FPSCamera>("FPSCamera", "the view camera; the first under the rig when empty");
  t.field<&FPSController::FPSmain>("FPSmain", "object turned by the kick and drift; the rig when empty");
  t.field<&FPSController::GunView>("GunView", "weapon camera or the object holding the weapon models");
  t.field<&FPSController::sensitivityX>("sensitivityX", "look input scale");
  t.field<&FPSController::sensitivityY>("sensitivityY", "look input scale");
  t.field<&FPSController::minimumX>("minimumX", "degrees");
  t.field<&FPSController::maximumX>("maximumX", "degrees");
  t.field<&FPSController::minimumY>("minimumY", "degrees");
  t.field<&FPSController::maximumY>("maximumY", "degrees");
  t.field<&FPSController::delayMouse>("delayMouse", "smoothing divisor, frames");
  t.field<&FPSController::noiseX>("noiseX", "drift strength, degrees");
  t.field<&FPSController::noiseY>("noiseY", "drift strength, degrees");
  t.message<&FPSController::Stun>(messages::STUN);
  t.message<&FPSController::Holdbreath>(messages::HOLDBREATH);
  t.message<&FPSController::HideGun>(messages::HIDE_GUN);
  t.message<&FPSController::CameraForceRotation>(messages::CAMERA_FORCE_ROTATION);
  t.message<&FPSController::Boost>(messages::BOOST);
}

} // namespace player
