#include "player/player_bullet_mover.h"

#include "common/names.h"
#include "common/type_lookup.h"

namespace player {

namespace {
using common::messages::DAMAGE_IS;
using common::messages::EXPLODE_BARREL;
using common::messages::EXPLODE_BARREL_ROCKET;
using common::messages::ROCKET_HIT;
using common::messages::WOOD_HIT_SOUND;
using common::tags::ROCKET_DAMAGE_CONTROLLER;
constexpr std::string_view ENEMY_DAMAGE = "enemy_damage";
constexpr std::string_view HELI_CONTROLLER = "heli_controller";
} // namespace

engine::GameObject& root_of(engine::GameObject& object) {
  engine::GameObject* o = &object;
  while (o->parent()) o = o->parent();
  return *o;
}

bool has_component_named(const engine::GameObject& object, std::string_view type_name) {
  return common::component_named(object, type_name) != nullptr;
}

engine::GameObject* parent_with_component_named(const engine::GameObject& object, std::string_view type_name) {
  const engine::TypeInfo* type = common::find_type(type_name);
  if (!type) return nullptr;
  for (engine::GameObject* o = object.parent(); o; o = o->parent())
    if (o->get_component(*type)) return o;
  return nullptr;
}

void player_bullet_mover::on_start() {
  engine::World& world = *engine::World::current();
  if (!sound_player) sound_player = world.find_with_tag(common::tags::INTERACTIVE_SOUND);
  if (target == engine::Vec3::zero()) {
    arrived_ = true; // a shot with nowhere to go delivers nothing
    world.destroy(game_object());
    return;
  }
  world.destroy(game_object(), LIFETIME);
  transform().look_at(target);
}

void player_bullet_mover::update() {
  if (arrived_) return;
  const engine::Vec3 here = transform().position();
  const engine::Vec3 to_target = target - here;
  const float step = SPEED * engine::time().delta;
  if (to_target.length() > step) {
    transform().set_position(here + to_target.normalized() * step);
    return;
  }
  transform().set_position(target);
  arrived_ = true;
  engine::GameObject* hit = target_object.get();
  if (!hit) return; // the target went while the bullet flew; the lifetime clears the bullet
  impact(*hit);
  engine::World::current()->destroy(game_object());
}

void player_bullet_mover::impact(engine::GameObject& hit) {
  if (is_rocket) impact_of_rocket(hit);
  else impact_of_bullet(hit);
}

void player_bullet_mover::deal(engine::GameObject* to, float damage) {
  damage_is = damage;
  if (to) to->send_message(DAMAGE_IS, damage);
}

void player_bullet_mover::impact_of_bullet(engine::GameObject& hit) {
  if (hit.compare_tag(common::tags::BODY)) {
    deal(parent_with_component_named(hit, ENEMY_DAMAGE), damage_is);
  } else if (hit.compare_tag(common::tags::ENEMY) || hit.compare_tag(common::tags::ENEMY_SOLDIER)) {
    deal(&hit, damage_is);
  } else if (hit.compare_tag(common::tags::BLOCKER) || hit.compare_tag(common::tags::SAND)) {
    wood_hit_sound();
    sand_effect();
  } else if (hit.compare_tag(common::tags::EXPLOSION_BARREL)) {
    hit.send_message(EXPLODE_BARREL);
    wood_hit_sound();
  } else if (hit.compare_tag(common::tags::WOOD)) {
    wood_hit_sound();
    if (has_component_named(hit, HELI_CONTROLLER)) deal(&hit, BULLET_HELI_DAMAGE);
  } else if (hit.compare_tag(common::tags::METAL)) {
    if (has_component_named(hit, HELI_CONTROLLER)) deal(&hit, BULLET_HELI_DAMAGE);
  }
}

void player_bullet_mover::impact_of_rocket(engine::GameObject& hit) {
  // Scenery that a rocket shatters goes first, then the soldier's parts, then enemies.
  engine::GameObject& root = root_of(hit);
  if (hit.compare_tag(common::tags::BLOCKER)) {
    explode();
    report_rocket_hit();
  } else if (hit.compare_tag(common::tags::EXPLOSION_BARREL)) {
    explode();
    report_rocket_hit();
    hit.send_message(EXPLODE_BARREL_ROCKET);
  } else if (hit.compare_tag(common::tags::BODY)) {
    explode();
    deal(parent_with_component_named(hit, ENEMY_DAMAGE), ROCKET_BODY_DAMAGE);
  } else if (hit.compare_tag(common::tags::ENEMY) || hit.compare_tag(common::tags::ENEMY_SOLDIER) ||
             root.compare_tag(common::tags::ENEMY_SOLDIER)) {
    explode();
    deal(&root, ROCKET_ENEMY_DAMAGE);
  } else if (hit.compare_tag(common::tags::SAND)) {
    explode();
    report_rocket_hit();
    if (has_component_named(hit, HELI_CONTROLLER)) deal(&hit, ROCKET_SAND_HELI_DAMAGE);
  } else if (hit.compare_tag(common::tags::WOOD)) {
    explode();
    report_rocket_hit();
    if (has_component_named(hit, HELI_CONTROLLER)) deal(&hit, ROCKET_ENEMY_DAMAGE);
  } else if (hit.compare_tag(common::tags::METAL)) {
    explode();
    if (has_component_named(hit, HELI_CONTROLLER)) deal(&hit, ROCKET_ENEMY_DAMAGE);
  }
}

void player_bullet_mover::explode() {
  if (explosion) engine::World::current()->instantiate(explosion, transform().position(), engine::Quat::identity());
}

void player_bullet_mover::report_rocket_hit() {
  if (is_call) return;
  is_call = true;
  if (engine::GameObject* controller = engine::World::current()->find_with_tag(ROCKET_DAMAGE_CONTROLLER))
    controller->send_message(ROCKET_HIT, &game_object());
}

void player_bullet_mover::wood_hit_sound() {
  if (engine::GameObject* voices = sound_player.get()) voices->send_message(WOOD_HIT_SOUND);
}

void player_bullet_mover::sand_effect() {
  if (sand_effect_prefab)
    engine::World::current()->instantiate(sand_effect_prefab, transform().position(), engine::Quat::identity());
}

void player_bullet_mover::describe(engine::TypeBuilder<player_bullet_mover>& t) {
  t.name("player_bullet_mover");
  t.field<&player_bullet_mover::is_rocket>("is_rocket", "the launcher's rocket");
  t.field<&player_bullet_mover::explosion>("explosion", "template copied where a rocket lands");
  t.field<&player_bullet_mover::sand_effect_prefab>("sand_effect_prefab", "template copied where a bullet hits sand or a blocker");
  t.field<&player_bullet_mover::damage_is>("damage_is", "damage carried; set by the gun");
}

} // namespace player
