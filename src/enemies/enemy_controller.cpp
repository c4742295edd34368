// Sections: set-up; every frame (descent, facing, the shooting clip); damage and death;
// registration.

#include "enemies/enemy_controller.h"
#include "enemies/soldier_parts.h"

#include <cmath>

#include "common/match_state.h"
#include "common/names.h"
#include "enemies/enemy_projectiles.h"
#include "enemies/names.h"
#include "engine/camera/camera.h"
#include "player/Damage.h"
#include "player/golden_effect_controller.h"
#include "session/GameManager.h"

namespace enemies {

namespace {
// clip() returns by reference, so the empty name it gives for an index past the end has to outlive
// the call.
const std::string NO_CLIP;

void copy_at(engine::World& world, const engine::TemplateRef& effect, engine::Vec3 at) {
  if (effect) world.instantiate(effect, at, engine::Quat::identity());
}
} // namespace

// --- set-up ----------------------------------------------------------------------------------------

void enemy_controller::on_create() {
  if (!is_paratrooper) return;
  const engine::Vec3 place = transform().position();
  // Both points derive from the place the soldier was given, so they are taken before it is
  // lifted. on_start resets the target for other soldiers but leaves a paratrooper's alone.
  target_point = place - engine::Vec3{0, LANDING_BELOW, 0};
  transform().set_position(place + engine::Vec3{0, DROP_HEIGHT, 0});
}

void enemy_controller::on_start() {
  engine::World& world = game_object().world();
  // Read once here; facing and the exact fifth shot use this stored point, not where the player is
  // later.
  if (engine::GameObject* player = world.find_with_tag(common::tags::PLAYER)) player_pos = player->transform().position();
  if (engine::Camera* camera = engine::Camera::main(world)) cam_transform = &camera->game_object();
  // For a paratrooper this means descending, for the others waiting: update returns early for them
  // until start_shooting clears it.
  is_running = true;
  if (!is_paratrooper) target_point = engine::Vec3::zero();
  if (!anim) anim = game_object().get_component_in_children<engine::ClipPlayer>(true);
  if (!gameobject_rigid) gameobject_rigid = game_object().get_component<engine::Rigidbody>();
  play_clip(FIRST_CLIP, 0.01f);
  match = common::match_state::of(world);
  if (engine::GameObject* bar = health_dis_contrl.get())
    if (auto* shown = bar->get_component<health_bar_controller>()) shown->full_health = health_value;
  if (session::GameManager::level_no <= LAST_ARROW_LEVEL)
    if (engine::GameObject* arrow = arrow_ptr.get()) arrow->set_active(true);
  transform().set_euler_angles({0, static_cast<float>(engine::random().range(0, 360)), 0});
}

const std::string& enemy_controller::clip(int index) const {
  return index < static_cast<int>(animations.size()) ? animations[static_cast<size_t>(index)] : NO_CLIP;
}

void enemy_controller::play_clip(int index, float fade) {
  current_animation = clip(index);
  if (current_animation.empty()) return;
  if (engine::ClipPlayer* player = anim.get()) player->cross_fade(current_animation, fade);
}

// --- every frame -------------------------------------------------------------------------------------

void enemy_controller::update() {
  // A dead soldier stops here, so a later start_shooting or landing routine can change its fields
  // but starts no clip. A dead paratrooper loses its canopy and is handed to gravity; the
  // use_gravity test makes that switch happen once.
  if (is_dead || !common::match_playing(match.get())) {
    if (is_dead && is_paratrooper) {
      if (engine::GameObject* parachute = parachute_obj.get()) parachute->set_active(false);
      if (engine::Rigidbody* body = gameobject_rigid.get(); body && !body->use_gravity) {
        body->is_kinematic = false;
        body->use_gravity = true;
      }
    }
    return;
  }
  if (is_running) {
    // The descent moves on every fifth frame by the delta of that one frame, so at a steady frame
    // rate it averages a fifth of DROP_SPEED. Changing the interval changes the fall time.
    if (++counter >= 5) {
      counter = 0;
      if (is_paratrooper) descend();
    }
    if (!is_paratrooper) return;
  } else {
    face_player();
  }
  engine::ClipPlayer* player = anim.get();
  // Getting past this line means the wanted clip has ended or was just chosen. Restarting it gives
  // one shot per play of the shooting clip, at its start; while enemies are frozen the clip
  // repeats without a shot.
  if (!player || current_animation.empty() || player->is_playing(current_animation)) return;
  player->cross_fade(current_animation, 0.01f);
  if (current_animation == clip(SHOOTING_CLIP) && !common::enemies_frozen()) fire_one_shot();
}

void enemy_controller::descend() {
  const engine::Vec3 here = transform().position();
  const engine::Vec3 to = target_point - here;
  const float step = DROP_SPEED * engine::time().delta;
  transform().set_position(to.length() <= step ? target_point : here + to.normalized() * step);
  face_player();
  if ((target_point - transform().position()).length() < LANDED_WITHIN) {
    start_routine(start_shooting_paraTrooper());
    if (engine::GameObject* parachute = parachute_obj.get()) parachute->set_active(false);
  }
}

engine::Routine enemy_controller::start_shooting_paraTrooper() {
  co_await engine::seconds(LANDING_PAUSE);
  is_running = false;
  // Naming the clip is enough: update finds it not playing, starts it and fires the first shot.
  current_animation = clip(SHOOTING_CLIP);
}

void enemy_controller::face_player() {
  // Upright: the soldier turns about the vertical only, whatever the height of the player.
  const engine::Vec3 here = transform().position();
  const engine::Vec3 level{player_pos.x, here.y, player_pos.z};
  // look_at needs a direction, so a player straight above or below leaves the soldier turned as it
  // was.
  if ((level - here).length() > 1e-3f) transform().look_at(level);
}

void enemy_controller::fire_one_shot() {
  engine::World& world = game_object().world();
  engine::GameObject* from = bullet_fire_pos.get();
  engine::GameObject* camera = cam_transform.get();
  if (!bullet_prefab || !from || !camera) return;
  engine::GameObject* bullet = world.instantiate(bullet_prefab, from->transform().position(), engine::Quat::identity());
  engine::Random& r = engine::random();
  const engine::Vec3 eye = camera->transform().position();
  // The whole-number range excludes its maximum, so x shifts by -2, -1, 0 or 1, while y shifts by
  // a fraction between -1.5 and 0.5. The target lies at the camera's depth, for the exact shot as
  // well.
  engine::Vec3 aim{eye.x + static_cast<float>(r.range(-2, 2)), eye.y + r.range(-1.5f, 0.5f), eye.z};
  bullet_count += 1;
  if (bullet_count % EXACT_SHOT_EVERY == 0) aim = {player_pos.x, player_pos.y, eye.z};
  if (auto* mover = bullet ? bullet->get_component<enemy_bullet_mover>() : nullptr) mover->target = aim;
}

// --- damage and death --------------------------------------------------------------------------------

void enemy_controller::hurt(int amount) {
  // There is no test for death and no stop at zero: 30 health and 100 damage sends -70 to the bar.
  // The callers decide what follows.
  health_value -= amount;
  if (engine::GameObject* bar = health_dis_contrl.get()) bar->send_message(messages::CHANGE_HEALTH, health_value);
  engine::GameObject* at = blood_ins_pos.get();
  copy_at(game_object().world(), blood_prefab, at ? at->transform().position() : transform().position());
}

// Has to run once per soldier, as it raises the shared kill count; callers test is_soldier_dead,
// set here, to ensure that. The new tag also keeps the body out of the ENEMY_SOLDIER search in
// on_trigger_enter, and the delayed destroy leaves the body in place for its death clip.
void enemy_controller::count_death() {
  is_soldier_dead = true;
  game_object().set_tag(common::tags::DEAD_SOLDIER);
  session::GameManager::soldier_killed += 1;
  if (engine::GameObject* hud = game_object().world().find_with_tag(common::tags::INGAMEGUI))
    hud->send_message(common::messages::UPDATE_SOLDIER_KILLED, {}, engine::Receiver::Required);
  game_object().world().destroy(game_object(), BODY_SECONDS);
}

void enemy_controller::hit_by_message(int amount, bool air_strike) {
  if (is_soldier_dead) return;
  hurt(amount);
  if (health_value > 0) return;
  is_dead = true;
  play_clip(DEATH_CLIP, 0.01f);
  count_death();
  if (air_strike) copy_at(game_object().world(), air_strike_explosion, transform().position());
}

// Fractions are dropped: 12.9 takes 12, and 0.9 takes nothing yet still shows blood.
void enemy_controller::damage_is(float damage) { hit_by_message(static_cast<int>(std::trunc(damage)), false); }

void enemy_controller::damage() {
  if (is_soldier_dead) return;
  engine::log_info("damage is called " + std::to_string(health_value - static_cast<int>(FIXED_DAMAGE)));
  hit_by_message(static_cast<int>(FIXED_DAMAGE), false);
}

void enemy_controller::die_with_air_strike() { hit_by_message(static_cast<int>(AIR_STRIKE_DAMAGE), true); }

void enemy_controller::explode(engine::Vec3 point) {
  if (is_soldier_dead || (transform().position() - point).length() > BLAST_RANGE) return;
  // A soldier in range is given over to physics even if it survives. The damage below is the same
  // at any distance up to BLAST_RANGE.
  if (engine::Rigidbody* body = gameobject_rigid.get()) {
    body->is_kinematic = false;
    body->use_gravity = true;
  }
  hurt(static_cast<int>(BLAST_DAMAGE));
  if (health_value > 0) return;
  is_dead = true;
  // The slower speed is set before the clip starts, and an empty name is kept away from set_speed.
  if (engine::ClipPlayer* player = anim.get(); player && !clip(BLAST_DEATH_CLIP).empty())
    player->set_speed(clip(BLAST_DEATH_CLIP), 0.8f);
  play_clip(BLAST_DEATH_CLIP, 0.01f);
  count_death();
}

void enemy_controller::start_shooting() {
  // Paratroopers begin shooting through their landing routine instead.
  if (is_paratrooper) return;
  is_running = false;
  current_animation = clip(SHOOTING_CLIP);
}

void enemy_controller::on_trigger_enter(engine::GameObject& other) {
  if (!other.compare_tag(common::tags::BULLET)) return;
  if (auto* projectile = other.get_component_in_parent<player::Damage>()) {
    // Qualified because plain `Damage` would name the class player::Damage itself and not the
    // field.
    const int damage = projectile->DamageBase::Damage;
    hurt(damage);
    // This soldier has already taken the direct damage, so it is left out and its position serves
    // as the blast centre. explode() sends no such message itself, so the blast does not spread
    // from soldier to soldier.
    if (damage > HEAVY_PROJECTILE)
      for (engine::GameObject* soldier : game_object().world().find_all_with_tag(common::tags::ENEMY_SOLDIER))
        if (soldier != &game_object()) soldier->send_message(common::messages::EXPLODE, transform().position());
  } else {
    hurt(PLAIN_PROJECTILE_DAMAGE);
  }
  // hurt() above runs for a body too, so bullets still draw blood from it; this test keeps the
  // death from being counted again.
  if (health_value > 0 || is_soldier_dead) return;
  is_dead = true;
  if (engine::ClipPlayer* player = anim.get()) player->stop();
  play_clip(DEATH_CLIP, 0.1f);
  count_death();
  // The bullet is told just when its hit was the killing one.
  other.send_message(messages::ACTIVE);
}

// --- registration ------------------------------------------------------------------------------------

void enemy_controller::describe(engine::TypeBuilder<enemy_controller>& t) {
  t.name("enemy_controller");
  t.field<&enemy_controller::health_value>("health_value", "not scaled by level");
  t.field<&enemy_controller::is_paratrooper>("is_paratrooper", "slides down from 50 units above its place");
  t.field<&enemy_controller::animations>("animations", "clip names: 4 death, 5 shooting, 6 blast death, 7 first");
  t.field<&enemy_controller::anim>("anim", "the clip player; default: the first in the soldier");
  t.field<&enemy_controller::bullet_prefab>("bullet_prefab", "enemy bullet template with enemy_bullet_mover");
  t.field<&enemy_controller::bullet_fire_pos>("bullet_fire_pos", "where bullets start");
  t.field<&enemy_controller::blood_prefab>("blood_prefab");
  t.field<&enemy_controller::blood_ins_pos>("blood_ins_pos", "where blood shows; default: the soldier");
  t.field<&enemy_controller::air_strike_explosion>("air_strike_explosion", "may be empty");
  t.field<&enemy_controller::arrow_ptr>("arrow_ptr", "marker arrow shown on levels 1 to 9; may be empty");
  t.field<&enemy_controller::health_dis_contrl>("health_dis_contrl", "the health bar: told \"change_health\"");
  t.field<&enemy_controller::parachute_obj>("parachute_obj", "shown while a paratrooper descends");
  t.message<&enemy_controller::damage_is>(common::messages::DAMAGE_IS);
  t.message<&enemy_controller::damage>(messages::DAMAGE);
  // on_trigger_enter sends this name to the other soldiers, so the entry is what carries a heavy
  // hit beyond the one it struck.
  t.message<&enemy_controller::explode>(common::messages::EXPLODE);
  t.message<&enemy_controller::die_with_air_strike>(common::messages::DIE_WITH_AIR_STRIKE);
  t.message<&enemy_controller::start_shooting>(common::messages::START_SHOOTING);
  t.message<&enemy_controller::my_spawn_id>(common::messages::MY_SPAWN_ID);
}

} // namespace enemies
