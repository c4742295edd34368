#include "app/bot.h"

#include <algorithm>
#include <cmath>

#include "common/names.h"
#include "engine/camera/camera.h"
#include "engine/physics/physics.h"
#include "player/Gun.h"
#include "ui/InGameGUI.h"

namespace app {
namespace {

constexpr int FINGER = 9;
constexpr float PROBE_PIXELS_X = 80, PROBE_PIXELS_Y = 40;
constexpr int PROBE_DRAG_FRAMES = 10, PROBE_SETTLE_FRAMES = 40;
constexpr float MAX_PIXELS_PER_FRAME = 40;
constexpr uint32_t SIGHT_MASK = ~(1u << player::Gun::IGNORED_LAYER);
constexpr int LOW_HEALTH = 35;   // the health shown below which a player reaches for a kit
constexpr float HEAL_WAIT = 1.5f; // seconds to see the kit work before pressing again
constexpr float STRIKE_WAIT = 8;  // seconds for an air strike to do its work before another
constexpr float SWITCH_WAIT = 1.5f; // seconds for the other gun to come up after a switch
constexpr float LOOK_LAG = 0.1f; // seconds the view takes to follow a drag, about
constexpr float GIVE_UP_SECONDS = 3;
constexpr float STALL_DEGREES = 0.05f; // a drag that should turn the view at least this far
constexpr float STALL_SECONDS = 1;     // of the view not following the finger

float wrap_degrees(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

bool is_under(engine::GameObject* object, engine::GameObject& root) {
  for (; object; object = object->parent())
    if (object == &root) return true;
  return false;
}

engine::GameObject* find_tagged(engine::GameObject& root, engine::Name tag) {
  if (root.tag() == tag) return &root;
  for (engine::GameObject* child : root.children())
    if (engine::GameObject* found = find_tagged(*child, tag)) return found;
  return nullptr;
}

} // namespace

Bot::Bot(float skill, std::uint64_t seed) : skill_(std::clamp(skill, 0.0f, 1.0f)), random_(seed ^ 0xb07b07ull) {}

engine::Vec2 Bot::view_angles(const engine::Camera& camera) const {
  engine::Vec3 f = camera.view_rotation() * engine::Vec3{0, 0, 1};
  return {std::atan2(f.x, f.z) * engine::RAD_TO_DEG, std::asin(std::clamp(f.y, -1.0f, 1.0f)) * engine::RAD_TO_DEG};
}

engine::Vec2 Bot::angles_to(const engine::Camera& camera, engine::Vec3 point) const {
  engine::Vec3 d = point - camera.view_position();
  float flat = std::sqrt(d.x * d.x + d.z * d.z);
  engine::Vec2 view = view_angles(camera);
  return {wrap_degrees(std::atan2(d.x, d.z) * engine::RAD_TO_DEG - view.x),
          std::atan2(d.y, flat) * engine::RAD_TO_DEG - view.y};
}

engine::Vec3 Bot::aim_point(engine::GameObject& enemy) const {
  if (engine::GameObject* body = find_tagged(enemy, common::tags::BODY)) return body->transform().position();
  return enemy.transform().position() + engine::Vec3{0, 1, 0};
}

bool Bot::visible(const engine::Camera& camera, engine::GameObject& enemy, engine::Vec3 point) const {
  engine::Vec3 screen = camera.world_to_screen_point(point);
  float x, y, w, h;
  camera.pixel_rect(x, y, w, h);
  if (screen.z <= 0 || screen.x < x || screen.x > x + w || screen.y < y || screen.y > y + h) return false;
  engine::Vec3 from = camera.view_position();
  engine::Vec3 to = point - from;
  float distance = to.length();
  engine::RaycastHit hit;
  if (!engine::raycast(from, to, distance + 1, SIGHT_MASK, hit, engine::QueryTriggers::Ignore)) return true;
  return is_under(hit.object.get(), enemy) || hit.distance >= distance - 0.3f;
}

bool Bot::choose_target(engine::World& world, const engine::Camera& camera) {
  engine::GameObject* best = nullptr;
  engine::Vec3 best_point;
  float best_turn = 1e9f;
  bool best_seen = false;
  for (engine::Name tag : {common::tags::ENEMY_SOLDIER, common::tags::ENEMY}) {
    for (engine::GameObject* enemy : world.find_all_with_tag(tag)) {
      if (enemy == given_up_.get()) continue;
      const engine::Vec3 point = aim_point(*enemy);
      bool seen = visible(camera, *enemy, point);
      engine::Vec2 a = angles_to(camera, point);
      float turn = std::hypot(a.x, a.y);
      // What the view shows comes first; the others only tell where to look next.
      if ((seen && !best_seen) || (seen == best_seen && turn < best_turn)) {
        best = enemy;
        best_point = point;
        best_turn = turn;
        best_seen = seen;
      }
    }
  }
  if (!best) return false;
  if (target_.object.get() != best) {
    target_.object = engine::ObjectRef(best);
    target_.velocity = {};
    last_point_ = best_point;
    reaction_left_ = 0.2f + (1 - skill_) * 0.8f;
    std::uniform_real_distribution<float> spread(-1, 1);
    float stray = 0.05f + (1 - skill_) * 0.5f;
    stray_ = {spread(random_) * stray, spread(random_) * stray, spread(random_) * stray};
  }
  target_.point = best_point;
  return best_seen;
}

void Bot::drag(engine::ScriptedInput& script, engine::Vec2 pixels) {
  const engine::Vec2 screen = engine::screen_size();
  const engine::Vec2 home{screen.x * 0.35f, screen.y * 0.5f};
  const int next = script.now();
  asked_ = {};
  if (!finger_down_) {
    script.at(next).touch_down(FINGER, home);
    finger_down_ = true;
    finger_at_ = home;
    return;
  }
  engine::Vec2 to = finger_at_ + pixels;
  // A finger that would leave the screen is lifted and put down again in the middle.
  if (to.x < 10 || to.x > screen.x - 10 || to.y < 10 || to.y > screen.y - 10) {
    script.at(next).touch_up(FINGER, finger_at_);
    finger_down_ = false;
    return;
  }
  if (pixels.x != 0 || pixels.y != 0) script.at(next).touch_move(FINGER, to);
  finger_at_ = to;
  asked_ = pixels;
}

void Bot::probe(const engine::Camera& camera, engine::ScriptedInput& script) {
  // Drags a known distance and measures how far the view turned: the look's speed depends on the
  // zoom and the sensitivity setting, which a player learns by feel.
  if (frames_in_stage_ == 0) probe_start_ = view_angles(camera);
  if (frames_in_stage_ < PROBE_DRAG_FRAMES + 1)
    drag(script, frames_in_stage_ == 0 ? engine::Vec2{} : engine::Vec2{PROBE_PIXELS_X / PROBE_DRAG_FRAMES, PROBE_PIXELS_Y / PROBE_DRAG_FRAMES});
  if (frames_in_stage_ < PROBE_DRAG_FRAMES + PROBE_SETTLE_FRAMES) return;
  engine::Vec2 now = view_angles(camera);
  engine::Vec2 turned{wrap_degrees(now.x - probe_start_.x), now.y - probe_start_.y};
  frames_in_stage_ = -1;
  // The view may not turn yet (the match is still starting): try again.
  if (std::fabs(turned.x) < 0.2f || std::fabs(turned.y) < 0.1f) return;
  degrees_per_pixel_ = {turned.x / PROBE_PIXELS_X, turned.y / PROBE_PIXELS_Y};
  stage_ = Stage::Play;
}

void Bot::keep_weapon_ready(engine::World& world, engine::ScriptedInput& script) {
  engine::GameObject* shown = world.find_with_tag(common::tags::GUN);
  player::Gun* gun = shown ? shown->get_component<player::Gun>() : nullptr;
  // Once per empty clip: a press already written waits in the script.
  if (gun && gun->Clip <= 0 && gun->gunState == player::Gun::READY && script.finished())
    script.press_key("r", script.now(), 1);
}

void Bot::heal_when_low(engine::World& world, engine::ScriptedInput& script) {
  // What the display shows: the health and the medic kits left. With none left the key would open
  // the store, which a player in a fight leaves alone.
  heal_wait_ -= world.time().delta;
  engine::GameObject* display = world.find_with_tag(common::tags::INGAMEGUI);
  const ui::InGameGUI* hud = display ? display->get_component<ui::InGameGUI>() : nullptr;
  if (!hud || hud->total_medic_packs <= 0 || hud->player_health >= LOW_HEALTH || heal_wait_ > 0) return;
  script.press_key(ui::InGameGUI::MEDIC_KIT_KEY, script.now(), 1);
  heal_wait_ = HEAL_WAIT;
}

void Bot::choose_weapon(engine::World& world, bool seen, engine::ScriptedInput& script) {
  // A vehicle in sight is a rocket's work while the display shows rockets left; anything else is
  // the rifle's. The switch control takes a moment: one press, then wait to see the other gun.
  switch_wait_ -= world.time().delta;
  engine::GameObject* shown = world.find_with_tag(common::tags::GUN);
  const player::Gun* gun = shown ? shown->get_component<player::Gun>() : nullptr;
  engine::GameObject* display = world.find_with_tag(common::tags::INGAMEGUI);
  const ui::InGameGUI* hud = display ? display->get_component<ui::InGameGUI>() : nullptr;
  engine::GameObject* target = target_.object.get();
  if (!gun || !hud || switch_wait_ > 0 || gun->gunState != player::Gun::READY) return;
  const bool want_launcher = seen && target && target->compare_tag(common::tags::ENEMY) && hud->rocket_remaining > 0;
  if (want_launcher == gun->is_rocket_launcher) return;
  script.press_key("q", script.now(), 1);
  switch_wait_ = SWITCH_WAIT;
}

void Bot::strike_when_outgunned(engine::World& world, bool seen, engine::ScriptedInput& script) {
  // A vehicle shrugs off rifle rounds, and with no rocket left for it, or about to die with no kit
  // left, a player calls in what clears the field: the air strike, while the display shows one.
  strike_wait_ -= world.time().delta;
  engine::GameObject* display = world.find_with_tag(common::tags::INGAMEGUI);
  const ui::InGameGUI* hud = display ? display->get_component<ui::InGameGUI>() : nullptr;
  engine::GameObject* target = target_.object.get();
  if (!hud || hud->total_air_strikes <= 0 || strike_wait_ > 0 || !target) return;
  const bool vehicle_in_sight = seen && target->compare_tag(common::tags::ENEMY) && hud->rocket_remaining <= 0;
  const bool about_to_die = hud->total_medic_packs <= 0 && hud->player_health < LOW_HEALTH;
  if (!vehicle_in_sight && !about_to_die) return;
  script.press_key(ui::InGameGUI::AIR_STRIKE_KEY, script.now(), 1);
  strike_wait_ = STRIKE_WAIT;
}

void Bot::track_stall(const engine::Camera& camera, float dt) {
  const engine::Vec2 view = view_angles(camera);
  const engine::Vec2 turned{std::fabs(wrap_degrees(view.x - last_view_.x)), std::fabs(view.y - last_view_.y)};
  const engine::Vec2 asked{std::fabs(asked_.x * degrees_per_pixel_.x), std::fabs(asked_.y * degrees_per_pixel_.y)};
  last_view_ = view;
  // A frame that lifted or put down the finger asked nothing and tells nothing.
  if (asked.x <= STALL_DEGREES && asked.y <= STALL_DEGREES) return;
  auto held = [](float wanted, float got) { return wanted > STALL_DEGREES && got < wanted * 0.1f; };
  stalled_for_ = held(asked.x, turned.x) || held(asked.y, turned.y) ? stalled_for_ + dt : 0;
}

bool Bot::play(engine::World& world, const engine::Camera& camera, engine::ScriptedInput& script) {
  const float dt = std::max(world.time().delta, 1e-4f);
  keep_weapon_ready(world, script);
  heal_when_low(world, script);
  given_up_left_ -= dt;
  if (given_up_left_ <= 0) given_up_ = {};
  const bool seen = choose_target(world, camera);
  // One that stays out of sight however the view turns (behind a wall, past the look's limits)
  // is given up for a while, as a player looks for another.
  unseen_for_ = seen ? 0 : unseen_for_ + dt;
  // One the view will not turn onto (it stands past the look's limits) is given up the same way:
  // the finger drags on, the view stays where it is.
  track_stall(camera, dt);
  choose_weapon(world, seen, script);
  strike_when_outgunned(world, seen, script);
  if (unseen_for_ > GIVE_UP_SECONDS || stalled_for_ > STALL_SECONDS) {
    given_up_ = target_.object;
    given_up_left_ = GIVE_UP_SECONDS * 2;
    target_.object = {};
    unseen_for_ = 0;
    stalled_for_ = 0;
  }
  if (!target_.object) {
    drag(script, {});
    return false;
  }
  // How the target moves, smoothed over a few frames, to aim where it will be.
  engine::Vec3 moved = (target_.point - last_point_) / dt;
  last_point_ = target_.point;
  float blend = 1 - std::exp(-8 * dt);
  target_.velocity = target_.velocity + (moved - target_.velocity) * blend;
  engine::Vec3 aim = target_.point + target_.velocity * LOOK_LAG + (seen ? stray_ : engine::Vec3{});
  engine::Vec2 error = angles_to(camera, aim);

  // Turn a share of the way each frame, faster the better the player.
  const float rate = seen ? 2 + 4 * skill_ : 1.5f;
  const float share = 1 - std::exp(-rate * dt);
  engine::Vec2 pixels{error.x * share / degrees_per_pixel_.x, error.y * share / degrees_per_pixel_.y};
  pixels.x = std::clamp(pixels.x, -MAX_PIXELS_PER_FRAME, MAX_PIXELS_PER_FRAME);
  pixels.y = std::clamp(pixels.y, -MAX_PIXELS_PER_FRAME, MAX_PIXELS_PER_FRAME);
  drag(script, pixels);

  if (!seen) return false;
  reaction_left_ -= dt;
  float distance = (target_.point - camera.view_position()).length();
  float tolerance = std::atan2(0.25f, std::max(distance, 1.0f)) * engine::RAD_TO_DEG;
  engine::Vec2 on = angles_to(camera, target_.point + stray_);
  if (reaction_left_ <= 0 && std::fabs(on.x) < tolerance && std::fabs(on.y) < tolerance * 2) {
    script.press_key("space", script.now(), 1);
    std::uniform_real_distribution<float> spread(-1, 1);
    float stray = 0.05f + (1 - skill_) * 0.5f;
    stray_ = {spread(random_) * stray, spread(random_) * stray, spread(random_) * stray};
  }
  return true;
}

bool Bot::after_frame(engine::World& world, engine::ScriptedInput& script) {
  engine::Camera* camera = engine::Camera::main(world);
  if (!camera) return false;
  bool in_sight = false;
  switch (stage_) {
  case Stage::Zoom:
    if (frames_in_stage_ == 0) script.press_key("z", script.now(), 1);
    if (frames_in_stage_ >= 30) {
      stage_ = Stage::Probe;
      frames_in_stage_ = -1;
    }
    break;
  case Stage::Probe: probe(*camera, script); break;
  case Stage::Play: in_sight = play(world, *camera, script); break;
  }
  ++frames_in_stage_;
  return in_sight;
}

} // namespace app
