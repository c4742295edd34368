/*
 * Flies a physics body by adding forces and torques in each fixed step, and sets the model's
 * angles directly for the tilt. A step builds hMove from the side input and the step's duration,
 * applies lift, and goes on to move and tilt only when the body is off the ground. hTurn, hTilt
 * and factor_y carry the smoothed values from one step to the next.
 */
#include "enemies/heli_mov.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/widgets/widgets.h"

namespace enemies {

namespace {
float move_toward(float from, float to, float step) {
  if (std::fabs(to - from) <= step) return to;
  return from + (to > from ? step : -step);
}
} // namespace

void heli_mov::set_EngineForce(float value) {
  _engineForce = value;
  // The text shows whole numbers, cutting the fraction: 12.9 appears as 12.
  if (engine::Text* text = engine_force_text.get())
    text->text = "Engine value [ " + std::to_string(static_cast<int>(value)) + " ] ";
}

// Keeps the scene's turning gain, because move overwrites TurnForce during hard turns and restores
// it from here.
void heli_mov::on_start() { intial_turn_force = TurnForce; }

void heli_mov::fixed_update() {
  engine::Rigidbody* body = HelicopterModel.get();
  if (!body) return;
  const float dt = engine::time().fixed_delta;
  hMove = {right_left_val, dt};
  // Lift comes before the ground test; otherwise the body could not rise off the ground by its own
  // force.
  lift(*body);
  if (IsOnGround) return;
  move(*body, dt);
  tilt(*body, dt);
}

void heli_mov::lift(engine::Rigidbody& body) {
  // At a quarter of EffectiveHeight three quarters of the lift remain; at or above that height
  // there is none, and below zero it is full. Multiplying by mass makes the acceleration
  // independent of the body's weight.
  const float h = engine::clamp01(body.transform().position().y / EffectiveHeight);
  const float force = engine::lerp(0.0f, _engineForce, 1 - h) * body.mass;
  body.add_relative_force(engine::Vec3::up() * force);
}

void heli_mov::move(engine::Rigidbody& body, float dt) {
  const float x = hMove.x, y = hMove.y;
  // Pushing forward softens the turn: the faster it flies, the wider it turns.
  const float turn = engine::lerp(x, x * (turnTiltForcePercent - std::fabs(y)), std::max(0.0f, y));
  hTurn = engine::lerp(hTurn, TurnForce * turn, dt * TurnForce);
  body.add_relative_torque({0, hTurn * body.mass, 0});
  body.add_relative_force(engine::Vec3::forward() * std::max(0.0f, y * ForwardForce * body.mass));
  // The new gain takes effect in the next step, since hTurn is already computed. It raises both
  // the turn aimed for and the speed of getting there.
  if (std::fabs(x) > HARD_TURN_INPUT) {
    TurnForce = HARD_TURN_FORCE;
    body.add_relative_torque({0, x > 0 ? HARD_TURN_TORQUE : -HARD_TURN_TORQUE, 0});
  } else {
    TurnForce = intial_turn_force;
  }
}

void heli_mov::tilt(engine::Rigidbody& body, float dt) {
  const float x = hMove.x, y = hMove.y;
  engine::Transform& model = body.transform();
  hTilt.x = engine::lerp(hTilt.x, x * TurnTiltForce, dt);
  hTilt.y = engine::lerp(hTilt.y, y * ForwardTiltForce, dt);
  // Read before the angles are rewritten, so the heading survives setting the tilt.
  const float yaw = model.local_euler_angles().y;
  auto apply_tilt = [&] {
    hTilt.y = engine::lerp(hTilt.y, factor_y * ForwardTiltForce, dt);
    model.set_local_euler_angles({hTilt.y, yaw, -hTilt.x});
  };
  if (y > 0) model.set_local_euler_angles({0, yaw, -hTilt.x});
  if (y < 0) {
    factor_y = move_toward(factor_y, y, dt * 1000);
    apply_tilt();
    return;
  }
  const engine::Vec3 angles = model.local_euler_angles();
  if (factor_y != 0 || angles != engine::Vec3::zero()) {
    factor_y = move_toward(factor_y, 0, dt * 1.5f);
    if (factor_y != 0) {
      apply_tilt();
    } else {
      const engine::Quat rest = engine::Quat::identity();
      const float left = engine::angle_between(model.local_rotation(), rest);
      // Turns at most 5 degrees per step: with 20 left the share is 5/20, leaving 15. At 5 or less
      // it snaps to rest, which also avoids dividing by zero.
      model.set_local_rotation(left <= LEVEL_OUT_DEGREES ? rest
                                                         : engine::slerp(model.local_rotation(), rest, LEVEL_OUT_DEGREES / left));
    }
  }
}

void heli_mov::describe(engine::TypeBuilder<heli_mov>& t) {
  t.name("heli_mov");
  t.field<&heli_mov::HelicopterModel>("HelicopterModel", "the body the forces act on");
  t.field<&heli_mov::EffectiveHeight>("EffectiveHeight", "units; lift fades to nothing there");
  t.field<&heli_mov::_engineForce>("_engineForce", "full lift per unit of mass");
  t.field<&heli_mov::TurnForce>("TurnForce", "turning gain");
  t.field<&heli_mov::ForwardForce>("ForwardForce", "forward push per unit of mass and input");
  t.field<&heli_mov::ForwardTiltForce>("ForwardTiltForce", "degrees of nose tilt per unit of input");
  t.field<&heli_mov::TurnTiltForce>("TurnTiltForce", "degrees of bank per unit of input");
  t.field<&heli_mov::turnTiltForcePercent>("turnTiltForcePercent");
  t.field<&heli_mov::right_left_val>("right_left_val", "side input, -1..1");
  t.field<&heli_mov::engine_force_text>("engine_force_text");
}

} // namespace enemies
