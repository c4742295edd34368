#pragma once
// A force-driven helicopter: lift that fades with height, a forward push, a smoothed turn and the
// bank and nose tilt of the model, all on a physics body, every physics step. The side input comes
// from the scene (`right_left_val`); the forward input is the step's duration, a steady crawl.
// Turning and tilting wait until the body has first touched something and then left it.

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/widgets/widgets.h"

namespace enemies {

class heli_mov : public engine::Component {
public:
  static constexpr float HARD_TURN_INPUT = 0.9f;   // side input beyond this is hard over
  static constexpr float HARD_TURN_FORCE = 10;
  static constexpr float HARD_TURN_TORQUE = 5000;
  static constexpr float LEVEL_OUT_DEGREES = 5;    // per step, once the nose input has faded

  engine::Ref<engine::Rigidbody> HelicopterModel;
  float EffectiveHeight = 100;
  float _engineForce = 0;
  float TurnForce = 3;
  float ForwardForce = 10;
  float ForwardTiltForce = 20;
  float TurnTiltForce = 30;
  float turnTiltForcePercent = 1.5f;
  float right_left_val = 0;
  engine::Ref<engine::Text> engine_force_text;
  engine::Vec2 hMove;
  engine::Vec2 hTilt;
  float hTurn = 0;
  float factor_y = 0;
  float intial_turn_force = 0;
  bool IsOnGround = true;

  float EngineForce() const { return _engineForce; }
  /// Shows the value on `engine_force_text`; a control on screen may set it.
  void set_EngineForce(float value);

  void on_start() override;
  void fixed_update() override;
  void on_collision_enter(const engine::Collision&) override { IsOnGround = true; }
  void on_collision_exit(const engine::Collision&) override { IsOnGround = false; }

  static void describe(engine::TypeBuilder<heli_mov>& t);

private:
  void lift(engine::Rigidbody& body);
  void move(engine::Rigidbody& body, float dt);
  void tilt(engine::Rigidbody& body, float dt);
};

} // namespace enemies
