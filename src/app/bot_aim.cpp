/*
 * Turns the view of the nearest visible soldier into one frame of scripted touch and key input.
 * Each step picks a soldier by raycast, then lowers the finger at the screen centre or drags it by
 * part of the error, and last sets the fire key from the sight's own ray. The finger and key flags
 * carry over between frames, so release must lift whatever is still down.
 */
#include "app/bot_aim.h"

#include <algorithm>
#include <cmath>

#include "common/names.h"
#include "engine/camera/camera.h"
#include "engine/physics/physics.h"
#include "player/Gun.h"
#include "player/shot_target.h"

namespace app {

namespace {

constexpr engine::Vec3 AIM_POINT{0, 1.15f, 0}; // a soldier's chest, in its own axes
constexpr float GAIN = 0.15f;                  // share of the error a frame's drag takes
constexpr float MOST_PIXELS_PER_FRAME = 6;
constexpr float SIGHT_RANGE = player::Gun::AIM_DISTANCE;

bool ray_meets_soldier(engine::Vec3 from, engine::Vec3 direction, engine::GameObject* soldier = nullptr) {
  engine::RaycastHit hit;
  // The first hit decides, so cover between the eye and the soldier hides him.
  if (!engine::raycast(from, direction, SIGHT_RANGE, player::gun_ray_mask(), hit)) return false;
  const player::ShotTarget shot = player::classify_shot(hit);
  return shot.on_soldier() && (!soldier || shot.object.get() == soldier);
}

} // namespace

engine::GameObject* soldier_in_sight(engine::World& world) {
  engine::Camera* camera = engine::Camera::main(world);
  if (!camera) return nullptr;
  const engine::Vec3 eye = camera->transform().position();
  engine::GameObject* best = nullptr;
  float best_distance = SIGHT_RANGE;
  for (engine::GameObject* soldier : world.find_all_with_tag(common::tags::ENEMY_SOLDIER)) {
    const engine::Vec3 to = soldier->transform().transform_point(AIM_POINT) - eye;
    const float distance = to.length();
    // The cheap distance test runs first, so no ray is cast at soldiers farther than the best so
    // far.
    if (distance < best_distance && ray_meets_soldier(eye, to, soldier)) {
      best = soldier;
      best_distance = distance;
    }
  }
  return best;
}

bool BotAim::step(engine::World& world) {
  engine::ScriptedInput::Frame& frame = script_.at(script_.now());
  engine::Camera* camera = engine::Camera::main(world);
  engine::GameObject* soldier = soldier_in_sight(world);
  if (!camera || !soldier) {
    release(frame);
    return false;
  }
  const engine::Vec2 centre = engine::screen_size() * 0.5f;
  if (!finger_down_) {
    finger_ = centre;
    frame.touch_down(FINGER, finger_);
    finger_down_ = true;
    // The touch gets a frame of its own; dragging starts with the next step.
    return true;
  }
  const engine::Vec3 p = camera->world_to_screen_point(soldier->transform().transform_point(AIM_POINT));
  engine::Vec2 error{p.x - centre.x, p.y - centre.y};
  if (p.z < 0) error = {centre.x, 0}; // behind the view: turn
  const float length = std::sqrt(error.x * error.x + error.y * error.y);
  // The half-pixel dead zone also keeps the division below away from zero.
  if (length > 0.5f) {
    // An error of 20 pixels moves the finger 3; from 40 pixels up the cap holds it at 6.
    const float step = std::min(length * GAIN, MOST_PIXELS_PER_FRAME) / length;
    finger_ = finger_ + error * step;
  }
  frame.touch_move(FINGER, finger_);
  const engine::Ray ray = camera->screen_point_to_ray(centre);
  // No soldier is named here, so one who crosses the sight draws fire too.
  const bool on_target = ray_meets_soldier(ray.origin, ray.direction);
  // The key is written only when the state changes, so it stays held between.
  if (on_target != firing_) {
    if (on_target) frame.key_down("space");
    else frame.key_up("space");
    firing_ = on_target;
  }
  return true;
}

void BotAim::release(engine::ScriptedInput::Frame& frame) {
  if (finger_down_) frame.touch_up(FINGER, finger_);
  if (firing_) frame.key_up("space");
  finger_down_ = firing_ = false;
}

} // namespace app
