/*
 * Flies a shot in a straight line to a point fixed by the gun and, on arrival, turns the gun's
 * classification of the hit into effects, sounds and damage messages. The gun fills in the target
 * point, the damage and the classification before on_start, which discards a shot without a point
 * and otherwise aims the bullet. update then moves it and hands over to impact once, where bullets
 * and rockets take separate tables of cases. No collision is tested on the way: what is hit was
 * decided when the shot was fired.
 */
#include "player/player_bullet_mover.h"

#include <cmath>

#include "common/names.h"
#include "engine/camera/camera.h"
#include "player/effect_copy.h"

namespace player {

namespace {
using common::messages::BARREL_SHOT_SOUND;
using common::messages::DAMAGE_IS;
using common::messages::EXPLODE_BARREL;
using common::messages::EXPLODE_BARREL_ROCKET;
using common::messages::ROCKET_HIT;
using common::messages::WOOD_HIT_SOUND;
using common::tags::ROCKET_DAMAGE_CONTROLLER;
} // namespace

// Copies only the classification. The point to fly to and the damage are separate fields, and a
// bullet whose kind stays at Nothing has no effect on arrival.
void player_bullet_mover::carry(const ShotTarget& shot) {
  target_object = shot.object;
  hit_kind = shot.kind;
  helicopter_part = shot.helicopter_part;
}

void player_bullet_mover::on_start() {
  engine::World& world = game_object().world();
  if (!sound_player) sound_player = world.find_with_tag(common::tags::INTERACTIVE_SOUND);
  // The zero vector stands for no target, so a real hit exactly at the world's origin is dropped
  // as well.
  if (target == engine::Vec3::zero()) {
    arrived_ = true; // a shot with nowhere to go delivers nothing
    world.destroy(game_object());
    return;
  }
  // Two seconds at 500 units a second give a reach of about 1000 units.
  world.destroy(game_object(), LIFETIME);
  transform().look_at(target);
}

void player_bullet_mover::update() {
  if (arrived_) return;
  const engine::Vec3 here = transform().position();
  const engine::Vec3 to_target = target - here;
  // At 60 frames a second a step is about 8.3 units. When no more than that remains, the bullet is
  // put on the target, so it cannot overshoot and then turn back.
  const float step = SPEED * engine::time().delta;
  if (to_target.length() > step) {
    transform().set_position(here + to_target.normalized() * step);
    return;
  }
  transform().set_position(target);
  // Set before the impact, so a later update of this bullet cannot deliver the hit again.
  arrived_ = true;
  engine::GameObject* hit = target_object.get();
  if (!hit) return; // the target went while the bullet flew; the lifetime clears the bullet
  impact(*hit);
  game_object().world().destroy(game_object());
}

void player_bullet_mover::impact(engine::GameObject& hit) {
  if (is_rocket) impact_of_rocket(hit);
  else impact_of_bullet(hit);
}

void player_bullet_mover::deal(engine::GameObject& to, float damage) {
  damage_is = damage;
  // The damage goes out before the marker is chosen, so that a soldier killed by it can already
  // carry the dead tag when that is checked below.
  to.send_message(DAMAGE_IS, damage, engine::Receiver::Required);
  // The display marks the strike on the reticle, more strongly for a head shot or a kill.
  int what = 1;
  // A head hit is tested first, so a fatal head shot shows 3 and not the 2 of a kill.
  if (hit_kind == ShotKind::Head) what = 3;
  else if (engine::GameObject* soldier = soldier_of(to); soldier && soldier->compare_tag(common::tags::DEAD_SOLDIER)) what = 2;
  if (engine::GameObject* gui = game_object().world().find_with_tag(common::tags::INGAMEGUI))
    gui->send_message(common::messages::SHOW_HIT_MARKER, what);
}

void player_bullet_mover::impact_of_bullet(engine::GameObject& hit) {
  switch (hit_kind) {
  case ShotKind::Head:
  case ShotKind::Soldier:
    impact_effect(blood_effect_prefab);
    deal(hit, damage_is);
    break;
  case ShotKind::Enemy:
    impact_effect(metal_effect_prefab);
    deal(hit, damage_is);
    break;
  case ShotKind::Blocker:
  case ShotKind::Sand:
    wood_hit_sound();
    sand_effect();
    break;
  case ShotKind::Barrel:
    impact_effect(metal_effect_prefab);
    hit.send_message(EXPLODE_BARREL);
    wood_hit_sound();
    break;
  case ShotKind::Wood:
    impact_effect(wood_effect_prefab);
    wood_hit_sound();
    // Wood and metal take damage only as parts of a helicopter, and then the fixed helicopter
    // amount replaces what the gun set.
    if (helicopter_part) deal(hit, BULLET_HELI_DAMAGE);
    break;
  case ShotKind::Metal:
    impact_effect(metal_effect_prefab);
    if (helicopter_part) deal(hit, BULLET_HELI_DAMAGE);
    break;
  case ShotKind::Nothing:
  case ShotKind::Scenery: break;
  }
}

// The gun's damage value plays no part here: rocket damage comes from the constants. Soldiers and
// vehicles get it directly, while blockers, barrels, sand and wood are also reported to the rocket
// damage controller.
void player_bullet_mover::impact_of_rocket(engine::GameObject& hit) {
  switch (hit_kind) {
  case ShotKind::Blocker:
    explode();
    report_rocket_hit();
    break;
  case ShotKind::Barrel:
    explode();
    report_rocket_hit();
    hit.send_message(EXPLODE_BARREL_ROCKET);
    break;
  case ShotKind::Head:
  case ShotKind::Soldier:
  case ShotKind::Enemy:
    explode();
    deal(hit, ROCKET_ENEMY_DAMAGE);
    break;
  case ShotKind::Sand:
    explode();
    report_rocket_hit();
    // Sand that is part of a helicopter takes 5010, a third of the 15010 dealt to its wood and
    // metal.
    if (helicopter_part) deal(hit, ROCKET_SAND_HELI_DAMAGE);
    break;
  case ShotKind::Wood:
    explode();
    report_rocket_hit();
    if (helicopter_part) deal(hit, ROCKET_ENEMY_DAMAGE);
    break;
  case ShotKind::Metal:
    explode();
    if (helicopter_part) deal(hit, ROCKET_ENEMY_DAMAGE);
    break;
  case ShotKind::Nothing:
  case ShotKind::Scenery: break;
  }
}

void player_bullet_mover::explode() {
  leave_effect(game_object().world(), explosion, transform().position(), engine::Quat::identity(), EFFECT_SECONDS);
  if (engine::GameObject* voices = sound_player.get()) voices->send_message(BARREL_SHOT_SOUND, &game_object());
}

void player_bullet_mover::report_rocket_hit() {
  // A rocket reports its impact at most once.
  if (is_call) return;
  is_call = true;
  if (engine::GameObject* controller = game_object().world().find_with_tag(ROCKET_DAMAGE_CONTROLLER))
    controller->send_message(ROCKET_HIT, &game_object());
}

void player_bullet_mover::wood_hit_sound() {
  if (engine::GameObject* voices = sound_player.get()) voices->send_message(WOOD_HIT_SOUND);
}

void player_bullet_mover::sand_effect() { impact_effect(sand_effect_prefab); }

// Compares how much of the world half the view spans at the impact with the same span at 40 units
// and 60 degrees. At 80 units and 60 degrees the ratio is 2; at 400 units it is 10 and is cut to
// 5. At 80 units through a 20 degree zoom it is about 0.6 and is raised to 1.
float player_bullet_mover::impact_scale(float distance, float field_of_view) {
  const float view = distance * std::tan(0.5f * field_of_view * engine::DEG_TO_RAD);
  const float read = READ_AT_DISTANCE * std::tan(0.5f * READ_AT_FIELD_OF_VIEW * engine::DEG_TO_RAD);
  return engine::clamp(view / read, 1, MAX_IMPACT_SCALE);
}

void player_bullet_mover::impact_effect(const engine::TemplateRef& effect) {
  const engine::Vec3 here = transform().position();
  // Thrown back the way the bullet came, towards the player who fired it.
  const engine::Quat back = engine::Quat::look_rotation(-transform().forward());
  engine::GameObject* copy = leave_effect(game_object().world(), effect, here, back, EFFECT_SECONDS);
  engine::Camera* eye = engine::Camera::main(game_object().world());
  // Without a main camera the effect still plays, at its own size.
  if (!copy || !eye) return;
  const float scale = impact_scale(engine::distance(eye->transform().position(), here), eye->field_of_view);
  if (scale > 1) scale_effect(*copy, scale);
}

void player_bullet_mover::describe(engine::TypeBuilder<player_bullet_mover>& t) {
  t.name("player_bullet_mover");
  t.field<&player_bullet_mover::is_rocket>("is_rocket", "the launcher's rocket");
  t.field<&player_bullet_mover::explosion>("explosion", "template copied where a rocket lands");
  t.field<&player_bullet_mover::sand_effect_prefab>("sand_effect_prefab", "template copied where a bullet hits sand or a blocker");
  t.field<&player_bullet_mover::blood_effect_prefab>("blood_effect_prefab", "template copied where a bullet hits a soldier");
  t.field<&player_bullet_mover::metal_effect_prefab>("metal_effect_prefab", "template copied where a bullet hits metal, a vehicle or a barrel");
  t.field<&player_bullet_mover::wood_effect_prefab>("wood_effect_prefab", "template copied where a bullet hits wood");
  t.field<&player_bullet_mover::damage_is>("damage_is", "damage carried; set by the gun");
}

} // namespace player
