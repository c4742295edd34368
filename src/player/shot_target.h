#pragma once
// What a shot hit, decided once, where the ray meets the scene: the gun reads it to count the head
// shot, score the damage and punish misses, and the bullet carries it to the hit point to deliver
// what it calls for. Nothing decides it again from the tags when the bullet arrives.

#include "engine/engine.h"
#include "engine/physics/physics.h"

namespace player {

enum class ShotKind {
  Nothing,  // the ray met nothing
  Head,     // a living soldier's head, not counted yet
  Soldier,  // any other part of a living soldier
  Enemy,    // a vehicle or a helicopter (tagged "Enemy")
  Blocker,  // level geometry that stops bullets
  Barrel,   // an exploding barrel
  Sand,
  Wood,
  Metal,
  Scenery,  // anything else: water, walls, a dead soldier
};

struct ShotTarget {
  ShotKind kind = ShotKind::Nothing;
  /// What the shot is delivered to: a soldier's or enemy's root, else the object hit.
  engine::ObjectRef object;
  /// The collider's own object (a soldier's head is told apart by it).
  engine::ObjectRef part;
  /// Wood, metal or sand of a helicopter, which takes the bullet's damage.
  bool helicopter_part = false;

  /// Whether the shot hit an enemy: a soldier (head included) or a vehicle.
  bool on_enemy() const { return kind == ShotKind::Head || kind == ShotKind::Soldier || kind == ShotKind::Enemy; }
  bool on_soldier() const { return kind == ShotKind::Head || kind == ShotKind::Soldier; }
};

/// Classifies a hit on `part`, whose collider rides on the body of `body` (the same object when it
/// has no body of its own).
ShotTarget classify_shot(engine::GameObject& part, engine::GameObject& body);
/// Classifies a ray's hit.
ShotTarget classify_shot(const engine::RaycastHit& hit);

/// The root of an object's tree.
engine::GameObject& root_of(engine::GameObject& object);
/// The soldier, living or dead, that `part` belongs to: its nearest ancestor (itself included)
/// tagged as one; null when it is no soldier's. A soldier may stand inside a group of the
/// environment (a wave object), so the root of its tree is not always the soldier.
engine::GameObject* soldier_of(engine::GameObject& part);

} // namespace player
