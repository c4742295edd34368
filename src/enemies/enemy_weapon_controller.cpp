/*
 * Aims a vehicle's gun at the player and creates its bullets and rockets. While the match is
 * playing, update turns the mount, then either watches the range or, once can_fire is set, fires
 * the shots due. The vehicle may set can_fire too. Shots are timed on next_fire_time, and a mount
 * with rockets changes fire_rate whenever it draws a new mode, so clock and mode have to be
 * changed with each other in mind.
 */
#include "enemies/enemy_weapon_controller.h"

#include "common/names.h"
#include "enemies/enemy_projectiles.h"

namespace enemies {

namespace {
constexpr double CLOCK_SLACK = 1e-9; // seconds: a shot due exactly now is not lost to rounding
} // namespace

void enemy_weapon_controller::on_start() {
  engine::World& world = game_object().world();
  if (!player) player = world.find_with_tag(common::tags::PLAYER);
  if (!sound_player) sound_player = world.find_with_tag(common::tags::INTERACTIVE_SOUND);
  match = common::match_state::of(world);
  if (has_rocket) {
    // The configured rate is saved before redraw_mode overwrites fire_rate; the other way round,
    // the bullet rate could be lost to the rocket's 3 s.
    simple_fire_rate = fire_rate;
    rocket_fire_rate = 3;
    redraw_mode();
  }
}

void enemy_weapon_controller::update() {
  if (!common::match_playing(match.get()) || common::enemies_frozen()) return;
  engine::GameObject* target = player.get();
  if (!target) return;
  transform().look_at(target->transform().position());
  if (can_fire) shoot();
  else watch_range();
}

void enemy_weapon_controller::watch_range() {
  // The distance is measured on every fifth call, from the top of the parent chain and not from
  // the mount. With min_distance 0 the test cannot pass, so such a mount waits for its vehicle.
  if (++counter < 5) return;
  counter = 0;
  engine::GameObject* vehicle = &game_object();
  while (vehicle->parent()) vehicle = vehicle->parent();
  if (engine::distance(player->transform().position(), vehicle->transform().position()) < min_distance) can_fire = true;
}

void enemy_weapon_controller::shoot() {
  // Shots come every fire_rate seconds of game time, as many in a frame as it spans, so the mount
  // fires as often at any frame rate. A mount that has not fired for longer (it was holding its
  // fire) starts its clock afresh instead of catching up.
  const double now = engine::time().time;
  // With a rate of 0.04 and the clock at 1.00, a frame at 1.07 fires once and leaves the clock at
  // 1.04, carrying 0.03 over. A frame at 1.20 first sets the clock to 1.16, then fires once.
  if (now - next_fire_time > 2 * fire_rate) next_fire_time = now - fire_rate;
  // The rate is read again on each pass because shoot_once may switch modes: after a switch to
  // rockets the loop ends and the first rocket waits 3 s.
  while (now - next_fire_time >= fire_rate - CLOCK_SLACK) {
    next_fire_time += fire_rate;
    shoot_once();
  }
}

void enemy_weapon_controller::shoot_once() {
  shots_fired += 1;
  const engine::Vec3 p = player->transform().position();
  engine::Random& rnd = engine::random();
  engine::GameObject* sounds = sound_player.get();
  if (!has_rocket) {
    if (sounds) sounds->send_message(common::messages::PLAY_FIRE_SOUND, &game_object());
    // The upper end is excluded, so each offset is -1 or 0: a player at (10, 2, 5) is aimed at
    // with x 9 or 10, y 1 or 2 and z 5.
    const float w1 = static_cast<float>(rnd.range(-1, 1));
    const float w2 = static_cast<float>(rnd.range(-1, 1));
    fire(bullet_prefab, {p.x + w1, p.y + w2, p.z});
    return;
  }
  if (fire_rocket_on) {
    const float w = static_cast<float>(rnd.range(-1, 1));
    const engine::Vec3 aim{p.x, p.y + w, p.z};
    // fire creates every shot unrotated, so the rocket is turned to its aim point here.
    if (engine::GameObject* rocket = fire(rocket_prefab, aim)) rocket->transform().look_at(aim);
    if (sounds) sounds->send_message(common::messages::PLAY_ROCKET_SOUND, &game_object());
    // Counted even when fire returned nothing, so a missing rocket template does not hold the
    // mount in this mode.
    if (++number_of_fire >= ROCKETS_PER_MODE) redraw_mode();
    return;
  }
  const float w1 = static_cast<float>(rnd.range(-1, 1));
  const float w2 = static_cast<float>(rnd.range(-1, 1));
  fire(bullet_prefab, {p.x + w1, p.y + w2, p.z});
  if (++number_of_fire >= BULLETS_PER_MODE) redraw_mode();
  if (sounds) sounds->send_message(common::messages::PLAY_FIRE_SOUND, &game_object());
}

engine::GameObject* enemy_weapon_controller::fire(const engine::TemplateRef& projectile, engine::Vec3 at_point) {
  if (!projectile) return nullptr;
  // The mount's own position serves when there are no muzzles or the drawn entry is empty.
  engine::Vec3 from = transform().position();
  if (!bullet_pos.empty()) {
    const int pick = engine::random().range(0, static_cast<int>(bullet_pos.size()));
    if (engine::GameObject* muzzle = bullet_pos[static_cast<size_t>(pick)].get()) from = muzzle->transform().position();
  }
  engine::GameObject* shot = game_object().world().instantiate(projectile, from, engine::Quat::identity());
  if (!shot) return nullptr;
  if (auto* mover = shot->get_component<enemy_bullet_mover>()) mover->target = at_point;
  return shot;
}

void enemy_weapon_controller::redraw_mode() {
  number_of_fire = 0;
  // Draws 0 or 1, so the same mode can come twice running, such as 50 bullets followed by 50 more.
  fire_rocket_on = engine::random().range(0, 2) == 1;
  fire_rate = fire_rocket_on ? rocket_fire_rate : simple_fire_rate;
}

void enemy_weapon_controller::describe(engine::TypeBuilder<enemy_weapon_controller>& t) {
  t.name("enemy_weapon_controller");
  t.field<&enemy_weapon_controller::fire_rate>("fire_rate", "seconds between shots");
  t.field<&enemy_weapon_controller::min_distance>("min_distance", "metres: fires once the player is nearer");
  t.field<&enemy_weapon_controller::bullet_prefab>("bullet_prefab", "template with enemy_bullet_mover");
  t.field<&enemy_weapon_controller::rocket_prefab>("rocket_prefab", "template with enemy_bullet_mover, is_rocket");
  t.field<&enemy_weapon_controller::bullet_pos>("bullet_pos", "muzzles");
  t.field<&enemy_weapon_controller::has_rocket>("has_rocket", "alternates bullets and rockets");
  t.message<&enemy_weapon_controller::start_firing>(common::messages::START_FIRING);
}

} // namespace enemies
