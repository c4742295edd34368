/*
 * Turns rocket hits, shot barrels and buildings, falling objects and debris into effects and
 * physics. Soldiers are found by tag and measured by distance, and what happens to them goes out
 * as messages, so nothing here touches their health directly. The rocket's blast and the barrel's
 * work in two steps: the visible effects are spawned at once, and a routine deals the damage on
 * the next frame. Falling objects burst on landing, and debris is thrown outwards as soon as it
 * starts.
 */
#include "player/blasts.h"

#include "common/names.h"
#include "engine/physics/physics.h"
#include "player/effect_copy.h"

namespace player {

namespace {

// Sends to the one object the tag search returns; when there is none, the message is dropped
// silently.
void tell_tagged(engine::World& world, engine::Name tag, engine::Name message, const engine::MessageArg& arg = {}) {
  if (engine::GameObject* o = world.find_with_tag(tag)) o->send_message(message, arg);
}

} // namespace

// --- the rocket's blast ------------------------------------------------------------------------------

void rocket_damage_controller::rocket_hit(engine::GameObject* rocket) {
  if (!rocket) return;
  // The controller moves itself to the impact point, because the strike measures from its own
  // position a frame later and so needs nothing more from the rocket.
  transform().set_position(rocket->transform().position());
  leave_effect(game_object().world(), explosion, transform().position(), engine::Quat::identity(), EXPLOSION_SECONDS);
  start_routine(strike());
}

engine::Routine rocket_damage_controller::strike() {
  co_await engine::next_frame();
  const engine::Vec3 here = transform().position();
  for (engine::GameObject* soldier : game_object().world().find_all_with_tag(common::tags::ENEMY_SOLDIER)) {
    const float d = engine::distance(soldier->transform().position(), here);
    // Both limits are exclusive and the inner one is tested first, so a soldier gets one message
    // at most. With limits of 5 and 10 units, a soldier at 4 takes the close damage, one at 5 the
    // near damage, and one at 10 nothing.
    if (d < min_explode_distance) {
      damage_is = CLOSE_DAMAGE;
      soldier->send_message(common::messages::DAMAGE_IS, CLOSE_DAMAGE);
    } else if (d < max_explode_distance) {
      soldier->send_message(common::messages::DAMAGE_IS, NEAR_DAMAGE);
    }
  }
}

void rocket_damage_controller::describe(engine::TypeBuilder<rocket_damage_controller>& t) {
  t.name("rocket_damage_controller");
  t.field<&rocket_damage_controller::explosion>("explosion", "template copied where the rocket struck");
  t.field<&rocket_damage_controller::min_explode_distance>("min_explode_distance", "units: 1500 damage inside");
  t.field<&rocket_damage_controller::max_explode_distance>("max_explode_distance", "units: 50 damage inside");
  t.message<&rocket_damage_controller::rocket_hit>(common::messages::ROCKET_HIT);
}

// --- barrels and buildings ---------------------------------------------------------------------------

void on_barrel_explode::on_start() { transform().set_parent(nullptr); }

// A plain barrel goes up on the first bullet whatever its health. A building lasts until its
// health reaches zero: at 100 per bullet, one with 1500 still has 100 after the fourteenth hit and
// falls on the fifteenth.
void on_barrel_explode::explode_barrel() {
  if (blown_) return;
  if (barrel_explosion) game_object().world().instantiate(barrel_explosion, transform().position(), engine::Quat::identity());
  health -= HIT_DAMAGE;
  if (!is_building || health <= 0) blow_up();
}

// A rocket skips both the health count and the bullet's flash, so a building falls to a single
// one.
void on_barrel_explode::explode_barrel_rocket() {
  if (!blown_) blow_up();
}

void on_barrel_explode::blow_up() {
  // Once: a second shot in the frame before the strike must not blow it up again.
  blown_ = true;
  for (const engine::TemplateRef& left : destroy_prefab)
    if (left) game_object().world().instantiate(left, transform().position(), engine::Quat::identity());
  start_routine(strike());
}

// The object has to outlive this one-frame wait, since its position, its kind and the sound
// message are all still read from it.
engine::Routine on_barrel_explode::strike() {
  co_await engine::next_frame();
  engine::World& world = game_object().world();
  const engine::Vec3 here = transform().position();
  const engine::Name death = is_building ? common::messages::DIE_WITH_BUILDING : common::messages::DIE_WITH_BARREL_EXPLOSION;
  for (engine::GameObject* soldier : world.find_all_with_tag(common::tags::ENEMY_SOLDIER)) {
    const float d = engine::distance(soldier->transform().position(), here);
    if (d < min_explode_distance) soldier->send_message(death);
    else if (d < max_explode_distance) soldier->send_message(common::messages::DAMAGE_IS, NEAR_DAMAGE);
  }
  // Every tagged soldier is roused, however far from the blast. The search is made afresh, after
  // the deaths and damage have been sent.
  for (engine::GameObject* soldier : world.find_all_with_tag(common::tags::ENEMY_SOLDIER))
    soldier->send_message(common::messages::START_SHOOTING);
  // The message carries this object as its argument, so it goes out before the object is
  // destroyed.
  tell_tagged(game_object().world(), common::tags::INTERACTIVE_SOUND,
              is_building ? common::messages::BUILDING_BLAST_SOUND : common::messages::BARREL_SHOT_SOUND, &game_object());
  tell_tagged(game_object().world(), common::tags::INGAME_MUSIC, common::messages::CHANGE_MUSIC, 2);
  world.destroy(game_object());
}

void on_barrel_explode::describe(engine::TypeBuilder<on_barrel_explode>& t) {
  t.name("on_barrel_explode");
  t.field<&on_barrel_explode::destroy_prefab>("destroy_prefab", "templates left behind by the one blast");
  t.field<&on_barrel_explode::max_explode_distance>("max_explode_distance", "units: soldiers inside are hurt (50)");
  t.field<&on_barrel_explode::min_explode_distance>("min_explode_distance", "units: soldiers inside are killed");
  t.field<&on_barrel_explode::is_building>("is_building", "a building: 15 bullets or one rocket");
  t.field<&on_barrel_explode::health>("health", "a building's; 100 per bullet");
  t.field<&on_barrel_explode::barrel_explosion>("barrel_explosion", "template: the flash of a bullet hit");
  t.message<&on_barrel_explode::explode_barrel>(common::messages::EXPLODE_BARREL);
  t.message<&on_barrel_explode::explode_barrel_rocket>(common::messages::EXPLODE_BARREL_ROCKET);
}

// --- falling things and debris -------------------------------------------------------------------------

void eexxplode::on_collision_enter(const engine::Collision& collision) {
  engine::GameObject* other = collision.other.get();
  // Only ground and blockers set it off; touching anything else leaves it falling, unexploded.
  if (!other || !(other->compare_tag(common::tags::BLOCKER) || other->compare_tag(common::tags::GROUND))) return;
  engine::World& world = game_object().world();
  if (explosion) world.instantiate(explosion, transform().position(), transform().rotation());
  world.destroy(game_object());
}

void eexxplode::describe(engine::TypeBuilder<eexxplode>& t) {
  t.name("eexxplode");
  t.field<&eexxplode::explosion>("explosion", "template copied where it lands");
}

// Each piece is pushed along its offset from the centre, with a separate random factor drawn per
// enabled axis. A piece 2 units out along x, with factors from 100 to 200, gets an x force of 200
// to 400. An axis that is switched off keeps the bare offset, here 2, and a piece exactly at the
// centre gets no push.
void ScatterParts::on_start() {
  engine::Random& r = engine::random();
  for (const engine::ObjectRef& ref : partsToScatter) {
    engine::GameObject* part = ref.get();
    if (!part) continue;
    auto* body = part->get_component<engine::Rigidbody>();
    if (!body) {
      engine::log_warning("Rigid Body is not found on " + part->name());
      continue;
    }
    // From the debris' own centre, so the throw is the same wherever in the world it happens.
    engine::Vec3 force = part->transform().position() - transform().position();
    if (x) force.x *= r.range(minimumForce, maximumForce);
    if (y) force.y *= r.range(minimumForce, maximumForce);
    if (z) force.z *= r.range(minimumForce, maximumForce);
    body->add_force(force);
  }
}

void ScatterParts::describe(engine::TypeBuilder<ScatterParts>& t) {
  t.name("ScatterParts");
  t.field<&ScatterParts::x>("x", "push along x");
  t.field<&ScatterParts::y>("y", "push along y");
  t.field<&ScatterParts::z>("z", "push along z");
  t.field<&ScatterParts::minimumForce>("minimumForce", "factor, low end");
  t.field<&ScatterParts::maximumForce>("maximumForce", "factor, high end");
  t.field<&ScatterParts::partsToScatter>("partsToScatter", "pieces with physics bodies");
}

} // namespace player
