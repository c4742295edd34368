// Sections: helpers of the view (angles, wrapping, what lies under what); seeing and choosing a
// target; the finger (drags, letting go, probing the view); the kit (reloading, healing, the weapon,
// the air strike); watching the view and aiming; firing and zooming; the frame (play, the first
// match's guide, after the frame).

#include "app/bot.h"

#include <algorithm>
#include <cmath>

#include "common/game_controls.h"
#include "common/names.h"
#include "engine/camera/camera.h"
#include "engine/physics/physics.h"
#include "player/Gun.h"
#include "ui/InGameGUI.h"
#include "ui/tutorial.h"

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
constexpr float GIVE_UP_SECONDS = 3;
constexpr float STALL_DEGREES = 0.05f; // a drag that should turn the view at least this far
constexpr float STALL_SECONDS = 1;     // of the view not following the finger
// How a player feels the look answer the finger: the view catches up with a drag in two eases, a
// quick one and a slower one, and a shot's kick settles back by itself at about three times its
// size a second. What the feel misses, the next frames' look corrects.
constexpr float LOOK_CATCH_UP_RATE = 24, LOOK_SHOW_RATE = 9, KICK_SETTLE_RATE = 3;
constexpr float HELD_SECONDS = 0.05f; // of the view falling short of the drags: held at a limit
constexpr float KICK_SEEN = 0.3f; // degrees of a sudden lift in a frame that tell of a kick
// A target the player has been shooting at, or one in view when the last went down, takes only a
// glance to switch to; one that appears after a quiet spell takes the full reaction.
constexpr float ENGAGED_SECONDS = 1.5f;
constexpr float ON_TARGET_METRES = 0.25f; // how far from the aimed point a shot is let go
constexpr float BURST_SECONDS = 0.4f;     // a held fire's burst
constexpr float ZOOM_WAIT = 0.5f;         // seconds to see the zoom change before pressing again
constexpr float ZOOM_BEYOND = 30;         // metres: a target farther than this is shot through the sight
constexpr float LULL_SECONDS = 0.4f;      // of no enemy in view: time to top up the clip
constexpr float ZOOM_WITHIN = 8;          // degrees off the centre: the target stays in the zoomed view
constexpr float GUIDED_DRAG_PIXELS = 12;  // a frame's drag while the guide asks to look around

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
  if (!engine::raycast(camera.game_object().world(), from, to, distance + 1, SIGHT_MASK, hit, engine::QueryTriggers::Ignore)) return true;
  return is_under(hit.object.get(), enemy) || hit.distance >= distance - 0.3f;
}

void Bot::draw_stray() {
  std::uniform_real_distribution<float> spread(-1, 1);
  const float stray = 0.05f + (1 - skill_) * 0.5f;
  stray_ = {spread(random_) * stray, spread(random_) * stray, spread(random_) * stray};
}

void Bot::new_target(engine::GameObject& enemy) {
  // A glance moves the eye to the next soldier while the fight goes on; one that shows up out of
  // a quiet spell takes the whole reaction.
  const bool engaged = none_in_view_for_ < ENGAGED_SECONDS;
  target_.object = engine::ObjectRef(&enemy);
  target_.tracked = false;
  unseen_for_ = 0;
  reaction_left_ = engaged ? 0.1f + (1 - skill_) * 0.3f : 0.2f + (1 - skill_) * 0.8f;
  draw_stray();
}

bool Bot::choose_target(engine::World& world, const engine::Camera& camera) {
  engine::GameObject* best = nullptr;
  engine::Vec3 best_point;
  float best_turn = 1e9f;
  bool best_seen = false;
  engine::GameObject* current = target_.object.get();
  for (engine::Name tag : {common::tags::ENEMY_SOLDIER, common::tags::ENEMY}) {
    for (engine::GameObject* enemy : world.find_all_with_tag(tag)) {
      if (enemy == given_up_.get()) continue;
      const engine::Vec3 point = aim_point(*enemy);
      const bool seen = visible(camera, *enemy, point);
      const engine::Vec2 a = angles_to(camera, point);
      // The one being shot at stays the target while it is in view: a player finishes it first.
      const float turn = enemy == current && seen ? -1 : std::hypot(a.x, a.y);
      // What the view shows comes first; the others only tell where to look next.
      if ((seen && !best_seen) || (seen == best_seen && turn < best_turn)) {
        best = enemy;
        best_point = point;
        best_turn = turn;
        best_seen = seen;
      }
    }
  }
  if (!best) {
    target_.object = {};
    return false;
  }
  if (best != current) new_target(*best);
  target_.point = best_point;
  return best_seen;
}

engine::Vec2 Bot::degrees_per_pixel(const engine::Camera& camera) const {
  return degrees_per_pixel_per_fov_ * camera.field_of_view;
}

void Bot::drag(engine::ScriptedInput& script, engine::Vec2 pixels) {
  const engine::Vec2 screen = engine::screen_size();
  const engine::Vec2 home{screen.x * 0.35f, screen.y * 0.5f};
  const int next = script.now();
  asked_ = {};
  if (!finger_down_) {
    script.at(next).touch_down(FINGER, home);
    finger_down_ = true;
    finger_changed_ = true;
    finger_at_ = home;
    return;
  }
  engine::Vec2 to = finger_at_ + pixels;
  // A finger that would leave the screen is lifted and put down again in the middle.
  if (to.x < 10 || to.x > screen.x - 10 || to.y < 10 || to.y > screen.y - 10) {
    lift_finger(script);
    return;
  }
  if (pixels.x != 0 || pixels.y != 0) script.at(next).touch_move(FINGER, to);
  finger_at_ = to;
  asked_ = pixels;
}

void Bot::let_go(engine::ScriptedInput& script) {
  lift_finger(script);
  if (fire_held_) hold_fire(script, false);
}

void Bot::lift_finger(engine::ScriptedInput& script) {
  // A finger resting on the screen holds the view; lifted, the view settles where the drags left it.
  asked_ = {};
  if (!finger_down_) return;
  script.at(script.now()).touch_up(FINGER, finger_at_);
  finger_down_ = false;
  finger_changed_ = true;
}

void Bot::probe(const engine::Camera& camera, engine::ScriptedInput& script) {
  // Drags a known distance and measures how far the view turned: the look's speed depends on the
  // zoom and the sensitivity setting, which a player learns by feel.
  if (frames_in_stage_ == 0) {
    probe_start_ = view_angles(camera);
    probe_fov_ = camera.field_of_view;
  }
  if (frames_in_stage_ < PROBE_DRAG_FRAMES + 1)
    drag(script, frames_in_stage_ == 0 ? engine::Vec2{} : engine::Vec2{PROBE_PIXELS_X / PROBE_DRAG_FRAMES, PROBE_PIXELS_Y / PROBE_DRAG_FRAMES});
  else
    lift_finger(script);
  if (frames_in_stage_ < PROBE_DRAG_FRAMES + PROBE_SETTLE_FRAMES) return;
  engine::Vec2 now = view_angles(camera);
  engine::Vec2 turned{wrap_degrees(now.x - probe_start_.x), now.y - probe_start_.y};
  frames_in_stage_ = -1;
  // The view may not turn yet (the match is still starting): try again.
  if (std::fabs(turned.x) < 0.2f || std::fabs(turned.y) < 0.1f) return;
  degrees_per_pixel_per_fov_ = {turned.x / PROBE_PIXELS_X / probe_fov_, turned.y / PROBE_PIXELS_Y / probe_fov_};
  stage_ = Stage::Play;
}

void Bot::keep_weapon_ready(engine::World& world, engine::ScriptedInput& script) {
  engine::GameObject* shown = world.find_with_tag(common::tags::GUN);
  player::Gun* gun = shown ? shown->get_component<player::Gun>() : nullptr;
  // The gun reloads by itself once nothing is left to fire; with a last round in the chamber a
  // player tops the clip up when no enemy is in view. Once per clip: a press already written
  // waits in the script.
  if (gun && gun->Clip <= 0 && gun->AmmoIn > 0 && none_in_view_for_ > LULL_SECONDS && !gun->is_rocket_launcher &&
      gun->gunState == player::Gun::READY && script.finished())
    script.press_key("r", script.now(), 1);
}

void Bot::heal_when_low(engine::World& world, engine::ScriptedInput& script) {
  // What the display shows: the health and the medic kits left. With none left the key would open
  // the store, which a player in a fight leaves alone.
  heal_wait_ -= world.time().delta;
  engine::GameObject* display = world.find_with_tag(common::tags::INGAMEGUI);
  const ui::InGameGUI* hud = display ? display->get_component<ui::InGameGUI>() : nullptr;
  if (!hud || hud->total_medic_packs <= 0 || hud->player_health >= LOW_HEALTH || heal_wait_ > 0) return;
  script.press_key(engine::controls().key_of(common::controls::MEDIC), script.now(), 1);
  heal_wait_ = HEAL_WAIT;
}

void Bot::choose_weapon(engine::World& world, bool seen, engine::ScriptedInput& script) {
  // A vehicle in sight is a rocket's work while the display shows rockets owned; anything else is
  // the rifle's. The switch control takes a moment: one press, then wait to see the other gun.
  switch_wait_ -= world.time().delta;
  engine::GameObject* shown = world.find_with_tag(common::tags::GUN);
  const player::Gun* gun = shown ? shown->get_component<player::Gun>() : nullptr;
  engine::GameObject* display = world.find_with_tag(common::tags::INGAMEGUI);
  const ui::InGameGUI* hud = display ? display->get_component<ui::InGameGUI>() : nullptr;
  engine::GameObject* target = target_.object.get();
  // An empty launcher waits for rockets that do not come, its switch control still shown.
  const bool stuck_empty = gun && gun->is_rocket_launcher && gun->gunState == player::Gun::RELOAD_REQUESTED;
  if (!gun || !hud || switch_wait_ > 0 || (gun->gunState != player::Gun::READY && !stuck_empty)) return;
  const bool want_launcher = seen && target && target->compare_tag(common::tags::ENEMY) && hud->total_rocket_pack > 0;
  if (want_launcher == gun->is_rocket_launcher) return;
  script.press_key("q", script.now(), 1);
  switch_wait_ = SWITCH_WAIT;
}

void Bot::strike_when_outgunned(engine::World& world, bool seen, engine::ScriptedInput& script) {
  // A vehicle shrugs off rifle rounds, and with no rocket owned for it, or about to die with no kit
  // left, a player calls in what clears the field: the air strike, while the display shows one.
  strike_wait_ -= world.time().delta;
  engine::GameObject* display = world.find_with_tag(common::tags::INGAMEGUI);
  const ui::InGameGUI* hud = display ? display->get_component<ui::InGameGUI>() : nullptr;
  engine::GameObject* target = target_.object.get();
  if (!hud || hud->total_air_strikes <= 0 || strike_wait_ > 0 || !target) return;
  const bool vehicle_in_sight = seen && target->compare_tag(common::tags::ENEMY) && hud->total_rocket_pack <= 0;
  const bool about_to_die = hud->total_medic_packs <= 0 && hud->player_health < LOW_HEALTH;
  if (!vehicle_in_sight && !about_to_die) return;
  script.press_key(engine::controls().key_of(common::controls::AIR_STRIKE), script.now(), 1);
  strike_wait_ = STRIKE_WAIT;
}

void Bot::watch_the_view(const engine::Camera& camera, float dt) {
  const engine::Vec2 view = view_angles(camera);
  const engine::Vec2 turned{wrap_degrees(view.x - last_view_.x), view.y - last_view_.y};
  last_view_ = view;
  // The look follows the finger only on frames it moves, or once it is lifted; a frame that put
  // the finger down or lifted it held the view where it was.
  const bool followed = !finger_changed_ && (!finger_down_ || asked_.x != 0 || asked_.y != 0);
  finger_changed_ = false;
  engine::Vec2 expected;
  if (followed) {
    unfollowed_ = unfollowed_ + asked_degrees_;
    const engine::Vec2 caught = unfollowed_ * engine::ease(LOOK_CATCH_UP_RATE, dt);
    unfollowed_ = unfollowed_ - caught;
    unshown_ = unshown_ + caught;
    expected = unshown_ * engine::ease(LOOK_SHOW_RATE, dt);
    unshown_ = unshown_ - expected;
  }
  // At a limit of the look the drags are lost: the view does not follow what the feel expects.
  // A few frames of that and the bot trusts what it sees instead.
  auto held = [&](float want, float got, float& seconds, float& a, float& b, float& shown) {
    const bool short_of_it = std::fabs(want) > STALL_DEGREES * 0.2f && got * (want > 0 ? 1 : -1) < std::fabs(want) * 0.3f;
    seconds = short_of_it ? seconds + dt : 0;
    if (seconds < HELD_SECONDS) return;
    a = b = 0;
    shown = got;
  };
  held(expected.x, turned.x, held_for_[0], unfollowed_.x, unshown_.x, expected.x);
  held(expected.y, turned.y, held_for_[1], unfollowed_.y, unshown_.y, expected.y);
  shown_ = expected;
  const float settled = kick_ * engine::ease(KICK_SETTLE_RATE, dt);
  kick_ -= settled;
  expected.y -= settled;
  if (!view_known_) {
    view_known_ = true;
    return;
  }
  // A shot kicks the view up at once (and the bolt's pull sets it back); anything else the feel
  // cannot tell from the drags is the aim's to correct.
  const float lifted = turned.y - expected.y;
  if (std::fabs(lifted) > KICK_SEEN + 0.5f * std::fabs(expected.y)) kick_ = std::max(0.0f, kick_ + lifted);
  track_stall(turned, dt);
}

void Bot::track_stall(engine::Vec2 turned, float dt) {
  const engine::Vec2 asked = {std::fabs(asked_degrees_.x), std::fabs(asked_degrees_.y)};
  turned = {std::fabs(turned.x), std::fabs(turned.y)};
  // A frame that lifted or put down the finger asked nothing and tells nothing.
  if (asked.x <= STALL_DEGREES && asked.y <= STALL_DEGREES) return;
  auto held = [](float wanted, float got) { return wanted > STALL_DEGREES && got < wanted * 0.1f; };
  stalled_for_ = held(asked.x, turned.x) || held(asked.y, turned.y) ? stalled_for_ + dt : 0;
}

void Bot::aim(const engine::Camera& camera, bool seen, float dt, engine::ScriptedInput& script) {
  // How the target crosses the view by itself, smoothed over a few frames: its own run and the
  // carrier's turns, which the drags follow and lead.
  engine::Vec2 to = angles_to(camera, target_.point);
  to.y += kick_;
  if (target_.tracked) {
    const engine::Vec2 crossed{(wrap_degrees(to.x - target_.last_angles.x) + shown_.x) / dt,
                               (to.y - target_.last_angles.y + shown_.y) / dt};
    target_.drift = target_.drift + (crossed - target_.drift) * engine::ease(8, dt);
  }
  target_.last_angles = to;
  target_.tracked = true;
  const float lag = 1 / LOOK_CATCH_UP_RATE + 1 / LOOK_SHOW_RATE;
  // Where the view will settle: the drags it has not shown yet and the kick still to fall away.
  engine::Vec2 error = angles_to(camera, target_.point + (seen ? stray_ : engine::Vec3{})) - unfollowed_ - unshown_ + target_.drift * lag;
  // The kick falls away by itself; the sight is pulled down by what will be left of it once the
  // view has caught up, and let up again as it settles, so the next round goes where the last did.
  const float kick_then = kick_ * std::exp(-KICK_SETTLE_RATE * lag);
  error.y += kick_ - kick_then;
  const float kick_falls = KICK_SETTLE_RATE * kick_then;
  const engine::Vec2 per_pixel = degrees_per_pixel(camera);
  const float distance = std::max((target_.point - camera.view_position()).length(), 1.0f);
  const float fine = std::atan2(ON_TARGET_METRES, distance) * engine::RAD_TO_DEG * 0.25f;
  const bool still = std::hypot(target_.drift.x, target_.drift.y) < fine;
  if (seen && still && std::fabs(error.x) < fine && std::fabs(error.y) < fine) {
    lift_finger(script);
  } else {
    // Turn a share of the way each frame, faster the better the player.
    const float rate = seen ? 6 + 10 * skill_ : 3;
    const float share = engine::ease(rate, dt);
    const engine::Vec2 turn = error * share + (target_.drift + engine::Vec2{0, kick_falls}) * dt;
    engine::Vec2 pixels{turn.x / per_pixel.x, turn.y / per_pixel.y};
    pixels.x = std::clamp(pixels.x, -MAX_PIXELS_PER_FRAME, MAX_PIXELS_PER_FRAME);
    pixels.y = std::clamp(pixels.y, -MAX_PIXELS_PER_FRAME, MAX_PIXELS_PER_FRAME);
    drag(script, pixels);
  }
  asked_degrees_ = {asked_.x * per_pixel.x, asked_.y * per_pixel.y};
}

void Bot::hold_fire(engine::ScriptedInput& script, bool down) {
  if (down == fire_held_) return;
  if (down) script.at(script.now()).key_down("space");
  else script.at(script.now()).key_up("space");
  fire_held_ = down;
}

void Bot::fire(engine::World& world, const engine::Camera& camera, bool seen, float dt, engine::ScriptedInput& script) {
  fire_wait_ -= dt;
  if (seen) reaction_left_ -= dt;
  engine::GameObject* shown = world.find_with_tag(common::tags::GUN);
  const player::Gun* gun = shown ? shown->get_component<player::Gun>() : nullptr;
  const float distance = std::max((target_.point - camera.view_position()).length(), 1.0f);
  const float tolerance = std::atan2(ON_TARGET_METRES, distance) * engine::RAD_TO_DEG;
  const engine::Vec2 off = angles_to(camera, target_.point + stray_);
  const bool on = std::fabs(off.x) < tolerance && std::fabs(off.y) < tolerance * 2;
  if (fire_held_) {
    // A held fire goes on while the sight stays on the target, in short bursts, the aim settling
    // between them.
    burst_left_ -= dt;
    if (seen && on && burst_left_ > 0 && gun && gun->gunState == player::Gun::READY) return;
    hold_fire(script, false);
    if (burst_left_ <= 0) fire_wait_ = 0.1f + (1 - skill_) * 0.2f;
    return;
  }
  // The gun shows when it can fire again: the bolt worked, the reload done.
  const bool ready = gun && gun->gunState == player::Gun::READY && gun->AmmoIn > 0;
  if (!seen || !on || !ready || reaction_left_ > 0 || fire_wait_ > 0) return;
  if (gun->SemiAuto) {
    hold_fire(script, true);
    burst_left_ = BURST_SECONDS;
    draw_stray();
    return;
  }
  script.press_key("space", script.now(), 1);
  fire_wait_ = gun->FireRate;
  draw_stray();
}

void Bot::choose_zoom(engine::World& world, const engine::Camera& camera, bool seen, float dt, engine::ScriptedInput& script) {
  // The wide view finds targets, the sight shoots the far ones: an empty sight is widened to look
  // around, and a far target near the middle of the view is zoomed onto.
  zoom_wait_ -= dt;
  none_in_view_for_ = seen ? 0 : none_in_view_for_ + dt;
  engine::GameObject* shown = world.find_with_tag(common::tags::GUN);
  const player::Gun* gun = shown ? shown->get_component<player::Gun>() : nullptr;
  if (!gun || zoom_wait_ > 0 || fire_held_) return;
  // A reload takes the sight down by itself; the sight comes back up after it.
  if (gun->gunState == player::Gun::RELOAD_REQUESTED || gun->gunState == player::Gun::RELOADING) return;
  bool press = false;
  if (player::Gun::Zooming) {
    // Seconds of an empty sight before the player widens the view, sooner the better the player.
    press = none_in_view_for_ > 0.2f + (1 - skill_) * 0.4f;
  } else if (seen && target_.object) {
    const engine::Vec2 off = angles_to(camera, target_.point);
    const float distance = (target_.point - camera.view_position()).length();
    press = distance > ZOOM_BEYOND && std::hypot(off.x, off.y) < ZOOM_WITHIN;
  }
  if (!press) return;
  script.press_key("z", script.now(), 1);
  zoom_wait_ = ZOOM_WAIT;
}

bool Bot::play(engine::World& world, const engine::Camera& camera, engine::ScriptedInput& script) {
  const float dt = std::max(world.time().delta, 1e-4f);
  watch_the_view(camera, dt);
  keep_weapon_ready(world, script);
  heal_when_low(world, script);
  given_up_left_ -= dt;
  if (given_up_left_ <= 0) given_up_ = {};
  const bool seen = choose_target(world, camera);
  // One that stays out of sight however the view turns (behind a wall, past the look's limits)
  // is given up for a while, as a player looks for another.
  unseen_for_ = seen ? 0 : unseen_for_ + dt;
  choose_weapon(world, seen, script);
  strike_when_outgunned(world, seen, script);
  choose_zoom(world, camera, seen, dt, script);
  // One the view will not turn onto (it stands past the look's limits) is given up the same way:
  // the finger drags on, the view stays where it is.
  if (unseen_for_ > GIVE_UP_SECONDS || stalled_for_ > STALL_SECONDS) {
    given_up_ = target_.object;
    given_up_left_ = GIVE_UP_SECONDS * 2;
    target_.object = {};
    unseen_for_ = 0;
    stalled_for_ = 0;
  }
  // With nothing in the sight the player first widens the view and looks at what it shows; only
  // then does it turn to where the others were last heard.
  if (!target_.object || (!seen && player::Gun::Zooming)) {
    hold_fire(script, false);
    lift_finger(script);
    asked_degrees_ = {};
    return false;
  }
  aim(camera, seen, dt, script);
  fire(world, camera, seen, dt, script);
  return seen;
}

bool Bot::follow_tutorial(engine::World& world, const engine::Camera& camera, engine::ScriptedInput& script) {
  engine::GameObject* guide = world.find_with_tag(common::tags::TUTORIAL);
  const ui::tutorial* steps = guide ? guide->get_component<ui::tutorial>() : nullptr;
  if (!steps) return false;
  auto shown = [](const engine::ObjectRef& panel) { return panel && panel->active_in_hierarchy(); };
  zoom_wait_ -= world.time().delta;
  if (shown(steps->move_tut_panel)) {
    // The carrier holds still: the best time to learn how fast the view turns, and the probe's
    // drag is a look around too. Then on until the guide has seen enough.
    if (stage_ == Stage::Probe) {
      probe(camera, script);
      ++frames_in_stage_;
    } else {
      drag(script, {GUIDED_DRAG_PIXELS, 0});
    }
    return true;
  }
  lift_finger(script);
  if (shown(steps->zoom_btn_panel)) {
    if (zoom_wait_ <= 0 && !player::Gun::Zooming) {
      script.press_key(engine::controls().key_of(common::controls::ZOOM), script.now(), 1);
      zoom_wait_ = ZOOM_WAIT;
    }
    return true;
  }
  // A soldier may not be in view from where the carrier waits: any shot ends the guide.
  if (shown(steps->shoot_tut_panel)) {
    if (fire_wait_ <= 0) {
      script.press_key(engine::controls().key_of(common::controls::FIRE), script.now(), 1);
      fire_wait_ = ZOOM_WAIT;
    }
    fire_wait_ -= world.time().delta;
    return true;
  }
  return false;
}

bool Bot::after_frame(engine::World& world, engine::ScriptedInput& script) {
  engine::Camera* camera = engine::Camera::main(world);
  if (!camera) return false;
  if (follow_tutorial(world, *camera, script)) return false;
  bool in_sight = false;
  switch (stage_) {
  case Stage::Probe: probe(*camera, script); break;
  case Stage::Play: in_sight = play(world, *camera, script); break;
  }
  ++frames_in_stage_;
  return in_sight;
}

} // namespace app
