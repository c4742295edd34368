/*
 * Turns damage messages into lost health, a flinch or a single death, and passes the alarm and the
 * kill camera's stop to the soldier's other components. The barrel, building and air-strike
 * handlers go through damage_is, so its is_dead guard covers them too. take_up has to run before
 * the first subtraction, or the level's health would later overwrite the damage. Movement and
 * attack parts are looked up at each call, because the hand-over changes which of them is enabled.
 */
#include "enemies/enemy_damage.h"

#include <cmath>

#include "common/names.h"
#include "enemies/enemy_attacking.h"
#include "enemies/enemy_movement.h"
#include "enemies/names.h"
#include "enemies/soldier_parts.h"
#include "session/GameManager.h"

namespace enemies {

namespace {

using common::messages::DAMAGE_IS;
using common::messages::DIE_WITH_AIR_STRIKE;
using common::messages::DIE_WITH_BARREL_EXPLOSION;
using common::messages::DIE_WITH_BUILDING;
using common::messages::GOLDEN_SHOT_STOP_NAVMESH_AGENT;
using common::messages::START_SHOOTING;
constexpr std::string_view DIED = "died"; // the animator's death
constexpr std::string_view SCARED_RUN = "scared_run";

void copy_at(const engine::TemplateRef& effect, const engine::GameObject& where) {
  if (effect) where.world().instantiate(effect, where.transform().position(), engine::Quat::identity());
}

/// The soldier's marker arrow, if it has one.
engine::GameObject* arrow_of(const engine::GameObject& soldier) {
  Arrow_disable* arrow = soldier.get_component_in_children<Arrow_disable>(true);
  return arrow ? &arrow->game_object() : nullptr;
}

} // namespace

void enemy_damage::on_start() { take_up(); }

void enemy_damage::take_up() {
  if (taken_up_) return;
  // The flag keeps a later call from giving a wounded soldier its full health back. At level 3 the
  // soldier starts with 60, and the bar takes 60 as its full mark.
  taken_up_ = true;
  health_value = health_for_level(session::GameManager::level_no);
  if (engine::GameObject* bar = health_dis_contrl.get())
    if (auto* shown = bar->get_component<health_bar_controller>()) shown->full_health = health_value;
  if (!animator) animator = game_object().get_component_in_children<engine::Animator>(true);
}

void enemy_damage::damage_is(float damage) {
  if (is_dead) return;
  take_up();
  // At level 2 the soldier has 40: a hit of 25.7 takes 25 and leaves 15, and a second one leaves
  // -10 and kills. The value is not clamped, so the bar can be sent a negative number.
  health_value -= static_cast<int>(std::trunc(damage));
  copy_at(blood_prefab, game_object());
  if (engine::GameObject* bar = health_dis_contrl.get()) bar->send_message(messages::CHANGE_HEALTH, health_value);
  if (health_value <= 0) {
    // Set ahead of the calls below, so damage that arrives while they run is ignored and the kill
    // cannot be counted twice.
    is_dead = true;
    if (engine::GameObject* arrow = arrow_of(game_object())) arrow->send_message(messages::DISABLE_ARROW);
    die();
  } else {
    flinch();
  }
}

void enemy_damage::die_with_air_strike() {
  damage_is(LETHAL_DAMAGE);
  copy_at(explosion_prefeb, game_object());
}

enemy_attacking_1* enemy_damage::running_attack() const {
  auto* attack = game_object().get_component<enemy_attacking_1>();
  return attack && attack->enabled() ? attack : nullptr;
}

template <class T> T* enemy_damage::enabled_part() const {
  T* part = game_object().get_component<T>();
  return part && part->enabled() ? part : nullptr;
}

// Before the hand-over the walker is enabled, after it the attack, so whichever is in charge plays
// the hit. Tower and island walkers are not asked, which is why a hit does not interrupt them.
void enemy_damage::flinch() {
  if (auto* walker = enabled_part<enemy_movement2>()) walker->hit_play_2();
  if (enemy_attacking_1* attack = running_attack()) attack->play_hit_2();
}

void enemy_damage::die() {
  engine::World& world = game_object().world();
  if (auto* walker = enabled_part<enemy_movement2>()) walker->set_enabled(false);
  // Every attack stops at death, whichever of them runs: none fires again, not even in the next
  // frame before the animator has reached its death.
  for (soldier_attack* attack : game_object().get_components<soldier_attack>()) attack->set_enabled(false);
  if (engine::Animator* a = animator.get()) a->set_bool(DIED, true);
  game_object().set_tag(common::tags::DEAD_SOLDIER);
  // Counted here, before the display is looked for, so the kill stands even when there is no
  // display to show it.
  session::GameManager::soldier_killed += 1;
  if (engine::GameObject* hud = world.find_with_tag(common::tags::INGAMEGUI))
    hud->send_message(common::messages::UPDATE_SOLDIER_KILLED, {}, engine::Receiver::Required);
  else
    engine::log_warning("a soldier died with no display (tagged \"ingamegui\") to count it");
  if (engine::GameObject* voices = world.find_with_tag(common::tags::INTERACTIVE_SOUND))
    voices->send_message(common::messages::PLAY_YOU_SPOTTED);
  world.destroy(game_object(), BODY_SECONDS);
}

void enemy_damage::start_shooting() {
  // The cover taker is called whether or not it is enabled. The other two must be enabled, so a
  // walker that has already handed over ignores later alarms.
  if (auto* cover_taker = game_object().get_component<enemy_movement1>()) {
    cover_taker->start_firing();
    if (engine::Animator* a = animator.get()) a->set_bool(SCARED_RUN, true);
  }
  if (auto* walker = enabled_part<enemy_movement2>()) walker->start_action();
  if (auto* tower = enabled_part<enemy_movement_tower>()) tower->start_action();
}

void enemy_damage::golden_shot_stop_navmesh_agent() {
  // The walker resumes by itself in its update once the kill camera ends. enemy_movement1 answers
  // the same message with its own handler.
  if (auto* walker = enabled_part<enemy_movement2>()) walker->stop_movement();
  if (enemy_attacking_1* attack = running_attack()) attack->stop_movement();
}

void enemy_damage::describe(engine::TypeBuilder<enemy_damage>& t) {
  t.name("enemy_damage");
  t.field<&enemy_damage::health_value>("health_value", "replaced on the first frame by level x 20");
  t.field<&enemy_damage::animator>("animator", "default: the first Animator in the soldier");
  t.field<&enemy_damage::blood_prefab>("blood_prefab", "effect copied at the soldier on every hit");
  t.field<&enemy_damage::explosion_prefeb>("explosion_prefeb", "effect copied at an air-strike death");
  t.field<&enemy_damage::health_dis_contrl>("health_dis_contrl", "the health bar: told \"change_health\"");
  t.message<&enemy_damage::damage_is>(DAMAGE_IS);
  t.message<&enemy_damage::die_with_barrel_explosion>(DIE_WITH_BARREL_EXPLOSION);
  t.message<&enemy_damage::die_with_building>(DIE_WITH_BUILDING);
  t.message<&enemy_damage::die_with_air_strike>(DIE_WITH_AIR_STRIKE);
  t.message<&enemy_damage::start_shooting>(START_SHOOTING);
  t.message<&enemy_damage::golden_shot_stop_navmesh_agent>(GOLDEN_SHOT_STOP_NAVMESH_AGENT);
  t.message<&enemy_damage::my_spawn_id>(common::messages::MY_SPAWN_ID);
}

} // namespace enemies
