/*
 * Decides what a shot hit and which object should receive its damage. A raycast hit is split into
 * the part struck and the body it belongs to; soldiers are then sought upwards from the part, and
 * the other kinds are read from the body's tag. Nothing is stored between calls.
 */
#include "player/shot_target.h"

#include "common/names.h"
#include "common/type_lookup.h"

namespace player {

namespace {
using common::tags::BLOCKER;
using common::tags::BODY;
using common::tags::EXPLOSION_BARREL;
using common::tags::HEAD;
using common::tags::METAL;
using common::tags::SAND;
using common::tags::WOOD;
// The helicopters are another area's; their type is looked up by name (logged once when missing).
constexpr std::string_view HELI_CONTROLLER = "heli_controller";

bool is_helicopter(const engine::GameObject& object) { return common::component_named(object, HELI_CONTROLLER); }
} // namespace

engine::GameObject& root_of(engine::GameObject& object) {
  engine::GameObject* o = &object;
  while (o->parent()) o = o->parent();
  return *o;
}

// The search begins at the part itself and stops at the nearest soldier, living or dead.
engine::GameObject* soldier_of(engine::GameObject& part) {
  for (engine::GameObject* o = &part; o; o = o->parent())
    if (o->compare_tag(common::tags::ENEMY_SOLDIER) || o->compare_tag(common::tags::DEAD_SOLDIER)) return o;
  return nullptr;
}

ShotTarget classify_shot(engine::GameObject& part, engine::GameObject& body) {
  ShotTarget shot;
  shot.part = &part;
  shot.object = &body;
  // Comes before the body's tags, so a limb with a rigidbody of its own still counts as its
  // soldier.
  if (engine::GameObject* soldier = soldier_of(part)) {
    if (soldier->compare_tag(common::tags::DEAD_SOLDIER)) {
      shot.kind = ShotKind::Scenery; // a body: no head shot, no damage, a miss
      return shot;
    }
    shot.kind = part.compare_tag(HEAD) ? ShotKind::Head : ShotKind::Soldier;
    shot.object = soldier;
    return shot;
  }
  if (body.compare_tag(common::tags::ENEMY)) {
    shot.kind = ShotKind::Enemy;
    // The damage goes to the topmost object, whichever piece of the enemy was struck.
    shot.object = &root_of(body);
    return shot;
  }
  if (body.compare_tag(BLOCKER)) shot.kind = ShotKind::Blocker;
  else if (body.compare_tag(EXPLOSION_BARREL)) shot.kind = ShotKind::Barrel;
  else if (body.compare_tag(SAND)) shot.kind = ShotKind::Sand;
  else if (body.compare_tag(WOOD)) shot.kind = ShotKind::Wood;
  else if (body.compare_tag(METAL)) shot.kind = ShotKind::Metal;
  else shot.kind = ShotKind::Scenery;
  if (body.compare_tag(BODY)) engine::log_warning("a soldier's part " + body.name() + " is not under a soldier");
  // Plain scenery skips the lookup, so it is not marked as a helicopter part.
  shot.helicopter_part = shot.kind != ShotKind::Scenery && is_helicopter(body);
  return shot;
}

ShotTarget classify_shot(const engine::RaycastHit& hit) {
  engine::GameObject* part = hit.object.get();
  if (!part) return {};
  engine::Rigidbody* body = hit.rigidbody.get();
  // A part without a rigidbody serves as its own body.
  return classify_shot(*part, body ? body->game_object() : *part);
}

} // namespace player
