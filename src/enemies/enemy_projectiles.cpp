/*
 * Flies enemy shots in a straight line to a fixed point and turns contact with the player into
 * damage. On each update a mover passes its target to the shared flight step, which tests the
 * stretch to be covered, reports crossed objects to the mover's touch and then moves the
 * projectile. Trigger contacts enter the same touch, and the flight's record of touched objects
 * keeps the two routes from counting one object twice. Arrival is noticed on the update after the
 * target was reached. Blasts are requested by messages to the projectile's own object, which
 * enemy_rocket_blast answers.
 */
#include "enemies/enemy_projectiles.h"

#include <algorithm>

#include "common/match_state.h"
#include "common/names.h"
#include "engine/camera/camera.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "player/effect_copy.h"
#include "player/player_damage_controller.h"
#include "session/GameManager.h"

namespace enemies {

using common::messages::ACTIVE;
using common::messages::MAKE_DAMAGE;
using common::messages::SHOW_EXPLOSION;
using common::tags::BASE;
using common::tags::PLAYER;

namespace {
constexpr float SHAKE_SECONDS = 0.5f;
constexpr float SHAKE_AMPLITUDE = 0.25f; // metres

/// 1 in 4: a whole number drawn from 1..4 comes up 3.
bool one_in_four() { return engine::random().range(1, 5) == 3; }

// There is no direction from a point to itself, so the turn is skipped on the target, as after a
// flight's last step.
void face(engine::Transform& self, engine::Vec3 target) {
  if (self.position() != target) self.look_at(target);
}
} // namespace

void enemy_shot_counts::count_made() {
  if (common::kill_camera_running()) in_kill_camera += 1;
}

namespace {
/// Damage reaches the player only while the match is undecided. The player hears first where the
/// shot was fired from, so the display can point there.
void hurt_player(engine::GameObject& rig, float damage, engine::Vec3 fired_from) {
  // Only the damage messages stop here. Callers shake the camera themselves, so a rocket that
  // lands after the decision can still shake it.
  if (common::match_decided()) return;
  rig.send_message(common::messages::HURT_FROM, fired_from);
  rig.send_message(MAKE_DAMAGE, damage);
}
} // namespace

// The halving drops the remainder: level 9 gives 4 either way, level 2 gives 1, raised to 3 on
// land or 2 on a boat, and level 20 gives 10, cut to 6 or 5.
float enemy_bullet_damage_for(int level, bool on_boat) {
  const int half = level / 2;
  return static_cast<float>(on_boat ? std::clamp(half, 2, 5) : std::clamp(half, 3, 6));
}

void shake_main_camera(engine::World& world) {
  if (engine::Camera* camera = engine::Camera::main(world)) camera->shake(SHAKE_SECONDS, SHAKE_AMPLITUDE);
}

template <class Touch>
bool projectile_flight::step(engine::Transform& self, engine::Vec3 target, std::initializer_list<engine::Name> tags,
                             Touch&& touch) {
  const engine::Vec3 from = self.position();
  if (from == target) return true;
  const engine::Vec3 to_target = target - from;
  const float remaining = to_target.length();
  const float step = SPEED * engine::time().delta;
  // The last step takes the target itself, not a computed point, because arrival is an exact
  // comparison. At 0.02 s a step is 3 units: with 10 left it covers three tenths of the way, with
  // 2 left it ends on the target and only those 2 units are tested.
  const engine::Vec3 to = step >= remaining ? target : from + to_target * (step / remaining);
  const float travelled = std::min(step, remaining);
  if (travelled > 0) {
    // Each candidate by its nearest crossed collider, in the order a ray through the whole
    // world would meet them.
    struct Met {
      float distance;
      uint32_t collider;
      engine::GameObject* object;
    };
    // Hits are gathered over all tags before anything is touched, since a later tag may hold the
    // nearer object.
    std::vector<Met> met;
    const engine::World& world = self.game_object().world();
    for (engine::Name tag : tags) {
      if (world.count_with_tag(tag) == 0) continue;
      for (engine::GameObject* object : world.find_all_with_tag(tag)) {
        if (object == &self.game_object()) continue;
        const std::vector<engine::RaycastHit> hits = engine::raycast_object(*object, from, to_target, travelled);
        if (!hits.empty()) met.push_back({hits.front().distance, hits.front().collider.id().index, object});
      }
    }
    std::sort(met.begin(), met.end(), [](const Met& a, const Met& b) {
      return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
    });
    // The transform still holds the start of the step while touches run, and a touch does not
    // shorten the step.
    for (const Met& m : met) touch(*m.object);
  }
  self.set_position(to);
  face(self, target);
  return false;
}

// True on the first call for an object and false on later ones, so callers act only on true.
bool projectile_flight::first_touch(const engine::GameObject& object) {
  if (std::find(touched_.begin(), touched_.end(), object.id()) != touched_.end()) return false;
  touched_.push_back(object.id());
  return true;
}

// --- enemy_bullet_mover --------------------------------------------------------------------------------

void enemy_bullet_mover::on_create() {
  enemy_shot_counts::count_made();
  // Kept because the transform moves on, while the damage messages sent later need the place of
  // firing.
  fired_from_ = transform().position();
  face(transform(), target);
}

void enemy_bullet_mover::on_start() {
  engine::World& world = game_object().world();
  // Facing is repeated here because enemy_weapon_controller::fire sets the target only after
  // instantiate has returned the copy.
  face(transform(), target);
  if (!player) player = world.find_with_tag(PLAYER);
  if (!is_rocket) {
    // Overwrites whatever damage a bullet's template carried. Rockets skip this, as their hits use
    // ROCKET_DAMAGE.
    damage = enemy_bullet_damage_for(session::GameManager::level_no, on_boat);
    eye_ = engine::Camera::main(world);
  }
  if (on_boat) {
    // A boat's gunners aim at the player's carrier, not at the player.
    engine::GameObject* rig = player.get();
    auto* health = rig ? rig->get_component<player::player_damage_controller>() : nullptr;
    if (health && !health->pos_to_shoot_heli.empty()) {
      // The upper end is excluded: with 3 points the pick is 0, 1 or 2. An empty entry leaves the
      // shooter's target in place.
      const int pick = engine::random().range(0, static_cast<int>(health->pos_to_shoot_heli.size()));
      if (engine::GameObject* point = health->pos_to_shoot_heli[static_cast<size_t>(pick)].get())
        target = point->transform().position();
    }
  }
  world.destroy(game_object(), projectile_flight::LIFETIME);
}

void enemy_bullet_mover::update() {
  // A zero vector stands for no target, so a shot cannot be sent to the exact world origin.
  if (target == engine::Vec3::zero() || common::kill_camera_running()) return;
  if (flight_.step(transform(), target, {PLAYER}, [this](engine::GameObject& o) { touch(o); })) arrive();
  else hide_near_the_eye();
}

void enemy_bullet_mover::hide_near_the_eye() {
  // The change is made once and not undone, so the tracer stays hidden after the bullet has passed
  // the eye.
  if (hidden_ || is_rocket) return;
  engine::Camera* eye = eye_.get();
  if (!eye || engine::distance(eye->transform().position(), transform().position()) >= UNSEEN_NEAR_EYE) return;
  hidden_ = true;
  for (engine::MeshRenderer* tracer : game_object().get_components<engine::MeshRenderer>()) tracer->set_enabled(false);
}

void enemy_bullet_mover::arrive() {
  engine::World& world = game_object().world();
  if (is_rocket) {
    game_object().send_message(SHOW_EXPLOSION);
    // No distance is tested here: one landing in four shakes the camera and costs the player 4
    // wherever the rocket came down.
    if (one_in_four())
      if (engine::GameObject* rig = world.find_with_tag(PLAYER)) {
        shake_main_camera(game_object().world());
        hurt_player(*rig, ROCKET_DAMAGE, fired_from_);
      }
  }
  world.destroy(game_object());
}

void enemy_bullet_mover::on_trigger_enter(engine::GameObject& other) { touch(other); }

void enemy_bullet_mover::touch(engine::GameObject& other) {
  // The tag is tested first so that only players enter the touched record.
  if (!other.compare_tag(PLAYER) || !flight_.first_touch(other)) return;
  // Replaces the value on_start took from the level, so a boat's bullet costs 3 on every level.
  if (on_boat) damage = BOAT_DAMAGE;
  if (is_rocket) {
    hurt_player(other, ROCKET_DAMAGE, fired_from_);
    shake_main_camera(game_object().world());
    // The order matters: enemy_rocket_blast reads the object's position for the effect, and its
    // ACTIVE handler destroys that object.
    game_object().send_message(SHOW_EXPLOSION);
    game_object().send_message(ACTIVE);
  } else {
    // A bullet flies on through the player to its target.
    hurt_player(other, damage, fired_from_);
  }
}

void enemy_bullet_mover::describe(engine::TypeBuilder<enemy_bullet_mover>& t) {
  t.name("enemy_bullet_mover");
  t.field<&enemy_bullet_mover::is_rocket>("is_rocket", "a rocket: blast and camera shake");
  t.field<&enemy_bullet_mover::on_boat>("on_boat", "aims at the player's carrier and deals 3");
  t.field<&enemy_bullet_mover::damage>("damage", "a rocket's; a bullet's comes from the level");
}

// --- enemy_rocket_mover --------------------------------------------------------------------------------

void enemy_rocket_mover::on_create() {
  enemy_shot_counts::count_made();
  fired_from_ = transform().position();
  face(transform(), target);
}

void enemy_rocket_mover::on_start() {
  face(transform(), target);
  // A rocket keeps the damage its scene gave it; any other projectile deals 10.
  if (!is_rocket) damage = BULLET_DAMAGE;
  game_object().world().destroy(game_object(), projectile_flight::LIFETIME);
}

void enemy_rocket_mover::update() {
  if (target == engine::Vec3::zero() || common::kill_camera_running()) return;
  if (flight_.step(transform(), target, {PLAYER, BASE}, [this](engine::GameObject& o) { touch(o); })) arrive();
}

// A rocket shakes the camera on each landing, and the one-in-four draw decides only the 7 damage,
// which also needs a player_damage_controller on the player.
void enemy_rocket_mover::arrive() {
  engine::World& world = game_object().world();
  if (is_rocket) {
    shake_main_camera(game_object().world());
    if (one_in_four())
      if (engine::GameObject* rig = world.find_with_tag(PLAYER))
        if (rig->get_component<player::player_damage_controller>())
          hurt_player(*rig, LANDING_DAMAGE, fired_from_);
  }
  world.destroy(game_object());
}

void enemy_rocket_mover::on_trigger_enter(engine::GameObject& other) { touch(other); }

// Hitting the player does not end the flight, so a rocket can still strike a base further on. A
// bullet passes bases without recording them, because is_rocket is tested before first_touch.
void enemy_rocket_mover::touch(engine::GameObject& other) {
  if (other.compare_tag(PLAYER)) {
    if (flight_.first_touch(other)) hurt_player(other, damage, fired_from_);
  } else if (is_rocket && other.compare_tag(BASE) && flight_.first_touch(other)) {
    game_object().send_message(SHOW_EXPLOSION);
    game_object().send_message(ACTIVE);
  }
}

void enemy_rocket_mover::describe(engine::TypeBuilder<enemy_rocket_mover>& t) {
  t.name("enemy_rocket_mover");
  t.field<&enemy_rocket_mover::target>("target", "world point it flies to; zero: it stays and goes after 5 s");
  t.field<&enemy_rocket_mover::damage>("damage", "a rocket's contact damage");
  t.field<&enemy_rocket_mover::is_rocket>("is_rocket", "explodes on a base, shakes the camera where it lands");
}

// --- enemy_rocket_blast --------------------------------------------------------------------------------

void enemy_rocket_blast::show_explosion() {
  player::leave_effect(game_object().world(), Effect, transform().position(), transform().rotation(), EFFECT_LIFETIME);
}

void enemy_rocket_blast::Active() { game_object().world().destroy(game_object()); }

void enemy_rocket_blast::describe(engine::TypeBuilder<enemy_rocket_blast>& t) {
  t.name("enemy_rocket_blast");
  t.field<&enemy_rocket_blast::Effect>("Effect", "blast effect template, gone after 3 s");
  t.message<&enemy_rocket_blast::show_explosion>(SHOW_EXPLOSION);
  t.message<&enemy_rocket_blast::Active>(ACTIVE);
}

} // namespace enemies
