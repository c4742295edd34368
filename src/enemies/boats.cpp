/*
 * Drives an enemy boat to its destination, lets its crew and gun attack once it arrives, and
 * handles its damage and a separate parachute drop. SetDestination starts the movement, update
 * steps it, and arrive ends it by freeing the riders and enabling their attack and the turret's.
 * The turret shoots in a loop through a timed routine, with can_shoot keeping one shot pending at
 * a time. BoatHealth works apart from both and removes the boat when its health runs out.
 */
#include "enemies/boats.h"

#include <vector>

#include "common/match_state.h"
#include "common/names.h"
#include "enemies/enemy_attacking.h"
#include "enemies/enemy_projectiles.h"
#include "enemies/vehicle_parts.h"
#include "engine/camera/camera.h"
#include "engine/physics/physics.h"
#include "player/golden_effect_controller.h"
#include "session/GameManager.h"

namespace enemies {

// --- BoatMovement ------------------------------------------------------------------------------

void BoatMovement::SetDestination(engine::GameObject* target) {
  destination = target;
  move = true;
}

void BoatMovement::update() {
  // The kill camera only suspends the trip: move stays true, so the boat goes on from where it
  // stopped.
  if (!move || common::kill_camera_running()) return;
  engine::GameObject* target = destination.get();
  if (!target) return;
  engine::Transform& t = transform();
  const float dt = engine::time().delta;
  const engine::Vec3 goal = target->transform().position();
  // The step scales with the frame time: at speed 5 and dt 0.02 it is 0.1 units.
  t.set_position(move_toward(t.position(), goal, speed * dt));
  // The clamp caps the share on long frames: damping 3 gives 0.06 at dt 0.02, but at dt 0.5 it
  // would be 1.5 and becomes 1.
  turn_toward(t, goal, engine::clamp01(dt * damping));
  if (engine::distance(t.position(), goal) < ARRIVAL_DISTANCE) arrive();
}

void BoatMovement::arrive() {
  // Without this, update would arrive again on the next frame.
  move = false;
  // Copied first: detaching a child changes the list being walked.
  std::vector<engine::GameObject*> riders;
  for (engine::GameObject* child : game_object().children())
    if (child->compare_tag(common::tags::ENEMY_SOLDIER)) riders.push_back(child);
  // Only direct children tagged as live soldiers are freed; the others stay on the boat.
  for (engine::GameObject* soldier : riders) {
    soldier->transform().set_parent(nullptr);
    if (auto* attack = soldier->get_component<enemy_attacking_1>()) attack->set_enabled(true);
  }
  if (auto* turret = game_object().get_component<enemy_boat_attacking>()) turret->set_enabled(true);
}

void BoatMovement::describe(engine::TypeBuilder<BoatMovement>& t) {
  t.name("BoatMovement");
  t.field<&BoatMovement::speed>("speed", "units/s");
  t.field<&BoatMovement::damping>("damping", "turn toward the destination, share per second");
  t.message<&BoatMovement::SetDestination>(common::messages::SET_DESTINATION);
}

// --- BoatHealth --------------------------------------------------------------------------------

void BoatHealth::damage_is(float damage) {
  // The object goes at the end of the frame; a second hit within it must not count it again.
  if (is_destroyed) return;
  // With 50 health, a hit of 30 leaves 20 and returns; a second 30 gives -10 and destroys the
  // boat. Exactly 0 destroys it too.
  health -= damage;
  if (health > 0) return;
  is_destroyed = true;
  session::GameManager::tank_destroyed += 1;
  const engine::Transform& t = transform();
  leave_effect(game_object().world(), explosion, t.position());
  shake_main_camera(game_object().world());
  leave_wreck(game_object().world(), destory_boat, t.position(), t.rotation());
  tell_sound_player(common::messages::BARREL_SHOT_SOUND, game_object());
  game_object().world().destroy(game_object());
}

void BoatHealth::describe(engine::TypeBuilder<BoatHealth>& t) {
  t.name("BoatHealth");
  t.field<&BoatHealth::explosion>("explosion", "explosion template");
  t.field<&BoatHealth::destory_boat>("destory_boat", "wreck template");
  t.message<&BoatHealth::damage_is>(common::messages::DAMAGE_IS);
}

// --- enemy_boat_attacking ----------------------------------------------------------------------

void enemy_boat_attacking::on_start() {
  engine::World& world = game_object().world();
  if (engine::GameObject* p = world.find_with_tag(common::tags::PLAYER)) player_transform = p;
  if (engine::Camera* camera = engine::Camera::main(world)) cam_transform = &camera->game_object();
  if (engine::GameObject* sound = world.find_with_tag(common::tags::INTERACTIVE_SOUND)) sound_manager = sound;
}

void enemy_boat_attacking::update() {
  engine::GameObject* turret = Tank_Turret.get();
  engine::GameObject* p = player_transform.get();
  // The turret keeps turning while a shot is pending or the enemies are frozen, as neither is
  // checked here.
  if (turret && p) turn_toward(turret->transform(), p->transform().position(), engine::clamp01(engine::time().delta * TURRET_TURN));
  if (!can_shoot) return;
  // Cleared before the routine starts; otherwise every frame of the pause would start another one.
  can_shoot = false;
  start_routine(shot_after_pause());
}

engine::Routine enemy_boat_attacking::shot_after_pause() {
  // The pause is drawn anew for each shot, between 1 second and firerate.
  co_await engine::seconds(engine::random().range(1.0f, firerate));
  find_aim();
  shoot();
  // Set even when shoot returned without firing, so a freeze costs this shot and a new pause
  // begins.
  can_shoot = true;
}

void enemy_boat_attacking::find_aim() {
  engine::World& world = game_object().world();
  // A lookup that finds nothing keeps the earlier reference.
  if (engine::GameObject* p = world.find_with_tag(common::tags::PLAYER)) player_transform = p;
  if (engine::GameObject* camera = world.find_with_tag(common::tags::MAIN_CAMERA)) cam_transform = camera;
}

void enemy_boat_attacking::shoot() {
  if (common::enemies_frozen()) return;
  engine::GameObject* muzzle = bullet_fire_pos.get();
  engine::GameObject* camera = cam_transform.get();
  if (!bullet_prefab || !muzzle || !camera) return;
  engine::World& world = game_object().world();
  engine::GameObject* shot = world.instantiate(bullet_prefab, muzzle->transform().position(), engine::Quat::identity());
  if (engine::GameObject* sound = sound_manager.get()) sound->send_message(common::messages::PLAY_ROCKET_SOUND, &game_object());
  if (!shot) return;
  // Most shots are scattered about the view, so they pass the player by; every fifth is exact.
  const engine::Vec3 eye = camera->transform().position();
  engine::Vec3 aim{eye.x + static_cast<float>(engine::random().range(-2, 2)), eye.y + engine::random().range(-1.5f, 0.5f),
                   eye.z};
  // Counted only once a projectile exists, so attempts cut short above do not bring the exact shot
  // closer.
  bullet_count += 1;
  // If the player is gone, the exact shot keeps the scattered aim.
  if (bullet_count % EXACT_SHOT_EVERY == 0)
    if (engine::GameObject* p = player_transform.get()) aim = p->transform().position();
  if (auto* mover = shot->get_component<enemy_bullet_mover>()) mover->target = aim;
}

void enemy_boat_attacking::describe(engine::TypeBuilder<enemy_boat_attacking>& t) {
  t.name("enemy_boat_attacking");
  t.field<&enemy_boat_attacking::Tank_Turret>("Tank_Turret", "turns toward the player");
  t.field<&enemy_boat_attacking::bullet_prefab>("bullet_prefab", "projectile with enemy_bullet_mover");
  t.field<&enemy_boat_attacking::bullet_fire_pos>("bullet_fire_pos", "muzzle");
  t.field<&enemy_boat_attacking::firerate>("firerate", "longest pause between shots, s");
}

// --- Parachute ---------------------------------------------------------------------------------

namespace {
engine::Routine drop_after(Parachute& self, float seconds) {
  co_await engine::seconds(seconds);
  self.drop_parachute();
}
} // namespace

void Parachute::on_start() {
  // Gravity does not move a kinematic body, so the fall needs both settings.
  if (auto* body = game_object().get_component<engine::Rigidbody>()) {
    body->use_gravity = true;
    body->is_kinematic = false;
  }
  // The drop ends after a fixed time, not on touching the ground.
  start_routine(drop_after(*this, FALL_SECONDS));
}

void Parachute::drop_parachute() {
  if (engine::GameObject* canopy = parachute.get()) canopy->set_active(false);
  // The attack is enabled only here, together with hiding the canopy.
  if (auto* attack = game_object().get_component<enemy_attacking_tower>()) attack->set_enabled(true);
}

void Parachute::describe(engine::TypeBuilder<Parachute>& t) {
  t.name("Parachute");
  t.field<&Parachute::parachute>("parachute", "the canopy");
}

} // namespace enemies
