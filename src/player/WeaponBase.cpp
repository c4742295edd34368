// Sections: shared helpers; the launcher (set-up, every frame, the shot); the controller; the
// movers; the turret; registration.

#include "player/WeaponBase.h"

#include <algorithm>
#include <cmath>

#include "common/game_controls.h"
#include "common/names.h"
#include "engine/camera/camera.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/widgets/widgets.h"
#include "player/Damage.h"
#include "player/names.h"
#include "player/player_bullet_mover.h"
#include "player/strike_counts.h"
#include "session/enemy_spawner.h"

namespace player {

namespace {

// Scales the direction handed to the raycast; the reach is the separate `AIM_DISTANCE` argument.
constexpr float AIM_RAY_LENGTH = 1000;
constexpr float AIM_DISTANCE = 1500;
constexpr float BLIND_SHOT_DISTANCE = 150;
constexpr int MUZZLE_EVERY = 3; // a flash on every third shot
constexpr int SHELL_EVERY = 4;  // a case on every fourth
constexpr const char* FIRE_BUTTON_NAME = "fire_btn";

/// The ray through the screen centre from the main camera; false without a camera or a hit.
bool centre_ray(engine::World& world, float x, float y, engine::RaycastHit& hit, engine::Ray* ray_out = nullptr) {
  engine::Camera* camera = engine::Camera::main(world);
  if (!camera) return false;
  const engine::Ray ray = camera->screen_point_to_ray({x, y});
  // Handed back before the cast, so a caller has the ray after a miss too; without a camera it
  // stays untouched.
  if (ray_out) *ray_out = ray;
  return engine::raycast(world, ray.origin, ray.direction * AIM_RAY_LENGTH, AIM_DISTANCE, engine::ALL_LAYERS, hit);
}

// The three axes are drawn independently, in hundredths: a spread of 5 gives offsets from -0.05 to
// 0.05. Added to a forward vector of length 1, that bends the shot by up to about 3 degrees along
// one sideways axis. The sum is no longer of length 1, so the caller normalises it.
engine::Vec3 random_spread(float spread) {
  engine::Random& r = engine::random();
  return engine::Vec3{r.range(-spread, spread), r.range(-spread, spread), r.range(-spread, spread)} / 100;
}

} // namespace

// 1 means dead ahead, 0 at a right angle and -1 behind, so a larger limit makes a narrower cone:
// 0.5 accepts 60 degrees to either side. Two points in the same place count as dead ahead, which
// also avoids normalising a vector without length.
float aim_cosine(engine::Vec3 forward, engine::Vec3 from, engine::Vec3 to) {
  const engine::Vec3 d = to - from;
  if (d.length() <= 0) return 1;
  return engine::dot(forward.normalized(), d.normalized());
}

// --- the launcher: set-up ----------------------------------------------------------------------------

void WeaponLauncher::on_start() {
  // An owner set beforehand is kept; otherwise the root of the hierarchy stands as the one who
  // fired, and `launch` passes it on to the missiles.
  if (!Owner) Owner = &root_of(game_object());
  audio = game_object().get_component<engine::AudioSource>();
  // A world without the audio service (a test of something else) goes without.
  if (!audio && engine::is_registered<engine::AudioSource>()) audio = game_object().add_component<engine::AudioSource>();
  if (is_rocket_launcher) {
    match = common::match_state::of(game_object().world());
    // Without the match's record there is no allowance to draw on: the launcher stays silent.
    if (common::match_state* state = match.get()) {
      // The launcher counts down its own copy of the allowance and writes it to the match's record
      // after a shot, so the two must be changed together.
      rockets_remaining = session::enemy_spawner::max_rockets;
      state->rocket_remaining = rockets_remaining;
    }
  }
  const engine::Vec2 screen = engine::screen_size();
  // Halved as whole numbers, so a width of 1081 gives 540. The size is read once, at the start.
  screen_width_mid = static_cast<int>(screen.x) / 2;
  screen_height_mid = static_cast<int>(screen.y) / 2;
}

// `on_start` looks the match up for a rocket launcher only; for other launchers the answer rests
// on what `match_playing` makes of an empty reference.
bool WeaponLauncher::paused() const { return !common::match_playing(match.get()); }

// A missing source, an empty clip or muted weapon sounds end in silence, so callers need not check
// for them.
void WeaponLauncher::play(engine::AudioClip clip) {
  if (engine::AudioSource* source = audio.get(); source && clip && weapon_sounds_on()) source->play_one_shot(clip);
}

// --- the launcher: every frame -------------------------------------------------------------------------

void WeaponLauncher::update() {
  if (paused()) return;
  const float dt = engine::time().delta;
  if (engine::GameObject* spinner = TorqueObject.get()) spinner->transform().rotate(torqueTemp * dt);
  // The share is the frame time itself, so the spin dies away smoothly: at 0.02 seconds a frame,
  // 100 degrees per second becomes 98, and after a second about 37 are left.
  torqueTemp = engine::lerp(torqueTemp, engine::Vec3::zero(), dt);
  if (Seeker) lock_on();
  // Runs right after `lock_on`, which does not look at the distance: a candidate beyond
  // `DistanceLock` is dropped here in the same frame, and `Unlock` starts the wait again. A cosine
  // exactly at `AimDirection` is enough to gain a lock but not to keep it.
  if (engine::GameObject* locked = target.get()) {
    const engine::Vec3 here = transform().position();
    const engine::Vec3 there = locked->transform().position();
    if (engine::distance(here, there) > DistanceLock || aim_cosine(transform().forward(), here, there) <= AimDirection) Unlock();
  }
  reload();
}

// The wait is counted from the last `Unlock`, not from the moment a candidate enters the cone:
// unlocked at 10 with `TimeToLock` 2, the launcher may lock once the time is past 12. Candidates
// are not compared by distance; the last one found in the cone wins, so the target can change from
// frame to frame.
void WeaponLauncher::lock_on() {
  engine::World& world = game_object().world();
  const engine::Vec3 here = transform().position();
  for (const std::string& tag : TargetTag)
    for (engine::GameObject* candidate : world.find_all_with_tag(tag))
      if (aim_cosine(transform().forward(), here, candidate->transform().position()) >= AimDirection &&
          engine::time().time > timetolockcount + TimeToLock)
        target = candidate;
}

void WeaponLauncher::reload() {
  const double now = engine::time().time;
  // Runs once per reload, since `Reloading` bars it afterwards. The lock goes with the empty
  // magazine, but `lock_on` may win a new one while the reload is still running.
  if (!Reloading && Ammo < 1) {
    Unlock();
    Reloading = true;
    reloadTimeTemp = now;
    play(SoundReloading);
  }
  if (!Reloading) return;
  // Runs down from 1 towards 0: with `ReloadTime` 4 and a start at 10, the value at 11 is (4 + 10
  // - 11) / 4 = 0.75. The frame that ends the reload may take it slightly below 0.
  ReloadingProcess = static_cast<float>((ReloadTime + reloadTimeTemp - now) / ReloadTime);
  if (now >= reloadTimeTemp + ReloadTime) {
    Reloading = false;
    play(SoundReloaded);
    // Filled to `AmmoMax` whatever was left, and last of all: until then a launcher with limited
    // ammunition is held back by its empty magazine, as `Shoot` does not look at `Reloading`.
    Ammo = AmmoMax;
  }
}

void WeaponLauncher::Unlock() {
  // Restarts the wait in `lock_on` even when nothing was locked.
  timetolockcount = engine::time().time;
  target.reset();
}

// --- the launcher: the shot ----------------------------------------------------------------------------

void WeaponLauncher::Shoot() {
  // The three refusals come before anything is spent, so a press that arrives too early costs
  // neither a rocket nor a round.
  if (is_rocket_launcher && rockets_remaining < 1) return;
  // One round is put in for this shot and taken out again below, so the magazine is empty
  // afterwards and `reload` starts its cycle at the next update. That does not hold up the next
  // shot, which gets its round here again.
  if (InfinityAmmo) Ammo = 1;
  else if (Ammo < 1) return;
  const double now = engine::time().time;
  if (now <= nextFireTime + FireRate) return;

  if (is_rocket_launcher) {
    rockets_remaining -= 1;
    strike_counts::rockets_fired += 1;
    if (common::match_state* state = match.get()) state->rocket_remaining = rockets_remaining;
  }
  // Set, not added: quick shots start the spin afresh instead of piling it up.
  torqueTemp = TorqueSpeedAxis;
  nextFireTime = now;
  Ammo -= 1;

  engine::GameObject* at = &game_object();
  if (!MissileOuter.empty()) {
    // Brings the index back into the list should the list have become shorter since the last shot;
    // the lookup below relies on it.
    if (currentOuter >= static_cast<int>(MissileOuter.size())) currentOuter = 0;
    if (engine::GameObject* outer = MissileOuter[static_cast<size_t>(currentOuter)].get()) at = outer;
    // Moves on before the flash and the case are made, so both see the next muzzle's index. With
    // two muzzles the shots leave from 0, 1, 0 and so on. An empty entry still takes its turn, and
    // that shot leaves from the launcher itself.
    currentOuter = (currentOuter + 1) % static_cast<int>(MissileOuter.size());
  }
  const engine::Vec3 from = at->transform().position();
  const engine::Quat facing = at->transform().rotation();
  // The flash stays with the muzzle the next shot uses, as the weapon's own art expects.
  engine::GameObject* flash_parent = MissileOuter.empty() ? &game_object() : MissileOuter[static_cast<size_t>(currentOuter)].get();
  flash(from, facing, flash_parent ? *flash_parent : game_object());
  // Without a template nothing flies, not even a tracer, yet the round is spent and the flash,
  // case and sound still follow.
  if (Missile)
    for (int i = 0; i < NumBullet; ++i) launch(from, facing);
  eject_case();
  if (!SoundGun.empty()) play(SoundGun[static_cast<size_t>(engine::random().range(0, static_cast<int>(SoundGun.size())))]);
  // The rate counts twice, here and in the test above: a shot at 10 with `FireRate` 0.1 stores
  // 10.1, and the next must come later than 10.2.
  nextFireTime += FireRate;
}

void WeaponLauncher::flash(engine::Vec3 from, engine::Quat facing, engine::GameObject& at) {
  if (!Muzzle) return;
  // Shots without a flash template return earlier and do not count.
  muzzle_waiter += 1;
  if (muzzle_waiter < MUZZLE_EVERY) return;
  muzzle_waiter = 0;
  engine::World& world = game_object().world();
  if (engine::GameObject* copy = world.instantiate(Muzzle, from, facing, &at)) world.destroy(*copy, MuzzleLifeTime);
}

void WeaponLauncher::launch(engine::Vec3 from, engine::Quat facing) {
  engine::World& world = game_object().world();
  // Taken from the launcher's own forward, not the muzzle's, so muzzles that point elsewhere move
  // the start of the flight but not its direction. It is drawn anew for each projectile of a shot,
  // and the tracer below does not use it.
  const engine::Vec3 direction = (transform().forward() + random_spread(Spread)).normalized();
  if (!is_rocket_launcher) {
    // The other launchers only draw the gun's bullet towards what the sight is on: a tracer.
    if (!player_bullet) return;
    engine::RaycastHit hit;
    engine::Ray ray;
    const bool hit_something = centre_ray(game_object().world(), static_cast<float>(screen_width_mid), static_cast<float>(screen_height_mid), hit, &ray);
    engine::GameObject* tracer = world.instantiate(player_bullet, from, engine::Quat::identity());
    auto* mover = tracer ? tracer->get_component<player_bullet_mover>() : nullptr;
    if (!mover) return;
    engine::Camera* camera = engine::Camera::main(world);
    const engine::Vec3 eye = camera ? camera->transform().position() : from;
    // The tracer starts at the muzzle but ends where the screen's centre points, so it meets the
    // crosshair. After a miss it heads for a point 150 units from the eye along the launcher's
    // forward.
    mover->target = hit_something ? hit.point : eye + transform().forward() * BLIND_SHOT_DISTANCE;
    return;
  }
  engine::GameObject* missile = world.instantiate(Missile, from, facing);
  if (!missile) return;
  if (auto* damage = missile->get_component<DamageBase>()) damage->Owner = Owner;
  if (auto* mover = missile->get_component<WeaponBase>()) {
    mover->Owner = Owner;
    // May be empty, in which case the missile flies straight unless it seeks a target itself.
    mover->Target = target;
  }
  // Replaces the muzzle's rotation given at creation. `MoverMissile` flies along its own forward,
  // so this is what makes the spread count for it.
  missile->transform().set_rotation(engine::Quat::look_rotation(direction));
  if (RigidbodyProjectile) {
    auto* body = missile->get_component<engine::Rigidbody>();
    engine::GameObject* owner = Owner.get();
    auto* owner_body = owner ? owner->get_component<engine::Rigidbody>() : nullptr;
    // The projectile first takes over the speed of whoever fired it, then gets the push. The order
    // matters, as setting the velocity afterwards would replace what the push had done. A
    // `MoverMissile` overwrites this velocity at its physics steps.
    if (body && owner_body) body->set_velocity(owner_body->velocity());
    if (body) body->add_force(direction * ForceShoot);
  }
}

void WeaponLauncher::eject_case() {
  if (!Shell) return;
  shell_waiter += 1;
  if (shell_waiter < SHELL_EVERY) return;
  shell_waiter = 0;
  engine::GameObject* at = &game_object();
  // `currentOuter` counts muzzles and there may be fewer case outlets, so it is held to the last
  // one: index 3 with two outlets uses outlet 1. An empty entry falls back to the launcher.
  if (!ShellOuter.empty())
    if (engine::GameObject* outer = ShellOuter[static_cast<size_t>(std::min(currentOuter, static_cast<int>(ShellOuter.size()) - 1))].get())
      at = outer;
  engine::Random& r = engine::random();
  const engine::Quat spin = engine::Quat::euler(r.range(0.0f, 360.0f), r.range(0.0f, 360.0f), r.range(0.0f, 360.0f));
  engine::World& world = game_object().world();
  engine::GameObject* shell = world.instantiate(Shell, at->transform().position(), spin);
  if (!shell) return;
  // Arranged before the body is looked up, so a case without one disappears in time as well.
  world.destroy(*shell, ShellLifeTime);
  if (auto* body = shell->get_component<engine::Rigidbody>())
    body->add_force(at->transform().forward() * static_cast<float>(ShellOutForce));
}

// --- the controller ------------------------------------------------------------------------------------

void WeaponController::on_start() {
  if (!fire_btn) fire_btn = game_object().world().find(FIRE_BUTTON_NAME);
  // Starts on weapon 1, the one with the crosshair. With fewer than two models no model is shown,
  // since index 0 is hidden here.
  CurrentWeapon = 1;
  for (size_t i = 0; i < weapon_models.size(); ++i) show_model(static_cast<int>(i), static_cast<int>(i) == CurrentWeapon);
  play_anim = false;
  match = common::match_state::of(game_object().world());
  if (common::match_state* state = match.get(); state && CurrentWeapon == 1) state->should_show_crosshair = true;
  delay_in_start = true;
  const engine::Vec2 screen = engine::screen_size();
  screen_width_mid = static_cast<float>(static_cast<int>(screen.x) / 2);
  screen_height_mid = static_cast<float>(static_cast<int>(screen.y) / 2);
  raycasting_screen_vector = {screen_width_mid, screen_height_mid, 0};
}

void WeaponController::show_model(int index, bool shown) {
  if (index < 0 || index >= static_cast<int>(weapon_models.size())) return;
  if (engine::GameObject* model = weapon_models[static_cast<size_t>(index)].get()) model->set_active(shown);
}

void WeaponController::update() {
  // Nothing fires without the match's record: it is what lets the weapons fire.
  if (!common::fire_permitted(match.get())) return;
  if (CurrentWeapon == 1) update_crosshair();
  // `play_anim` holds back the touch but not the held control below. If both ask in one frame, a
  // launcher that has just fired refuses the second call, because the time has not passed its
  // `nextFireTime` plus `FireRate`.
  if (!play_anim && fire_button_touched()) LaunchWeapon();
  if (engine::controls().held(common::controls::ROCKET_FIRE)) LaunchWeapon();
  // Comes after the firing, so a shot asked for in the same frame is launched before the change.
  if (engine::controls().pressed(common::controls::ROCKET_SWITCH)) switch_weapon();
}

// Must run after the `fire_permitted` test in `update`: the record is used at the end without a
// check of its own. The object hit is read only when the ray has hit something.
void WeaponController::update_crosshair() {
  engine::RaycastHit hit;
  const bool on_enemy = centre_ray(game_object().world(), raycasting_screen_vector.x, raycasting_screen_vector.y, hit) &&
                        (hit.object->compare_tag(common::tags::ENEMY) || hit.object->compare_tag(common::tags::ENEMY_SOLDIER));
  match->red_cross_hair = on_enemy;
}

bool WeaponController::fire_button_touched() const {
  engine::GameObject* button = fire_btn.get();
  engine::UiSystem* ui = engine::UiSystem::current();
  if (!button || !ui) return false;
  // Measured at the call, so the touch area follows the button when the layout moves it.
  const engine::Rect rect = ui->screen_rect(*button);
  const engine::Input& in = engine::input();
  for (int i = 0; i < in.touch_count(); ++i)
    if (rect.contains(in.touch(i).position)) return true; // held or not: the launcher's rate paces it
  return false;
}

void WeaponController::switch_weapon() {
  show_model(CurrentWeapon, false);
  // Alternates between 0 and 1 whatever the lengths of the lists; a third weapon would need a new
  // limit here. The old model has to be hidden before this line, while the index still names it.
  CurrentWeapon = CurrentWeapon + 1 >= 2 ? 0 : CurrentWeapon + 1;
  show_model(CurrentWeapon, true);
  // A weapon without a picture name leaves the button showing the previous picture.
  if (CurrentWeapon < static_cast<int>(change_btn_texs.size()) && !change_btn_texs[static_cast<size_t>(CurrentWeapon)].empty())
    if (engine::GameObject* button = change_weapon.get())
      if (auto* image = button->get_component<engine::Image>()) image->sprite = change_btn_texs[static_cast<size_t>(CurrentWeapon)];
  if (common::match_state* state = match.get()) state->should_show_crosshair = CurrentWeapon == 1;
}

// A bad index, an empty entry or an object without a launcher is ignored. Ammunition and rate are
// left to the launcher's `Shoot`, so callers may ask as often as once a frame.
void WeaponController::LaunchWeapon(int index) {
  if (index < 0 || index >= static_cast<int>(WeaponLists.size())) return;
  engine::GameObject* weapon = WeaponLists[static_cast<size_t>(index)].get();
  if (auto* launcher = weapon ? weapon->get_component<WeaponLauncher>() : nullptr) launcher->Shoot();
}

// --- the movers ----------------------------------------------------------------------------------------

void MoverMissile::on_start() {
  timeCount = engine::time().time;
  // The removal is booked at the start; `update` uses the same `LifeTime` to set off the damage
  // before the object goes.
  game_object().world().destroy(game_object(), LifeTime);
}

void MoverMissile::fixed_update() {
  auto* body = game_object().get_component<engine::Rigidbody>();
  const float dt = engine::time().fixed_delta;
  engine::Random& r = engine::random();
  // Drawn anew at each physics step along the world's axes, and put into a velocity that replaces
  // the old one, so the wobble does not build up.
  const engine::Vec3 noise{r.range(-Noise.x, Noise.x), r.range(-Noise.y, Noise.y), r.range(-Noise.z, Noise.z)};
  // Speed is units per game second: the flight is the same at any physics step.
  if (body) body->set_velocity(transform().forward() * Speed + noise);
  // The limit is tested before the step is added, so the last step may pass it: 99 with a limit of
  // 100, `SpeedMult` 200 and a step of 0.02 ends at 103.
  if (Speed < SpeedMax) Speed += SpeedMult * dt;
}

void MoverMissile::update() {
  // With a start at 10 and a `LifeTime` of 5, `Active` is called from 14.5 on, in each update
  // until the object is gone.
  if (engine::time().time >= timeCount + LifeTime - 0.5)
    if (auto* damage = game_object().get_component<Damage>()) damage->Active();
  if (engine::GameObject* aim = Target.get()) {
    const engine::Vec3 here = transform().position();
    const engine::Vec3 there = aim->transform().position();
    // There is no direction to turn to when the missile sits exactly on its target. The turn
    // closes a share of the remaining angle: `Damping` 3 at 0.02 seconds a frame gives 6 percent.
    if ((there - here).length() > 0)
      transform().set_rotation(engine::slerp(transform().rotation(), engine::Quat::look_rotation(there - here),
                                             engine::time().delta * Damping));
    // Tested after the turn. A target that has slipped out of the cone is given up, so a missile
    // that flies past does not circle back for it.
    if (aim_cosine(transform().forward(), here, there) < TargetLockDirection) Target.reset();
  }
  if (Seeker) seek();
}

void MoverMissile::seek() {
  // Counts calls, not seconds: with `timetorock` at 0 and `DurationLock` 2, three calls are used
  // up counting and the fourth searches.
  if (timetorock <= DurationLock) {
    timetorock += 1;
    return;
  }
  if (!locked && !Target) {
    engine::World& world = game_object().world();
    const engine::Vec3 here = transform().position();
    // Starting from the range limit makes one comparison do two jobs: nothing at or beyond
    // `DistanceLock` is accepted, and the nearest candidate over all the tags wins.
    float nearest = static_cast<float>(DistanceLock);
    for (const std::string& tag : TargetTag)
      for (engine::GameObject* candidate : world.find_all_with_tag(tag)) {
        const engine::Vec3 there = candidate->transform().position();
        const float d = engine::distance(here, there);
        if (aim_cosine(transform().forward(), here, there) >= TargetLockDirection && d < nearest) {
          nearest = d;
          Target = candidate;
          locked = true;
        }
      }
  }
  // When `update` drops a target found here, `locked` still bars the search in that frame;
  // clearing it lets the next frame look again. A target handed over by the launcher never set it,
  // so its loss is followed by a search at once.
  if (!Target) locked = false;
}

void MoverBullet::on_start() { game_object().world().destroy(game_object(), static_cast<float>(Lifetime)); }

void MoverBullet::fixed_update() {
  auto* body = game_object().get_component<engine::Rigidbody>();
  if (!body) return;
  // Without physics the bullet is driven along its forward at `Speed`. With physics the velocity
  // is left alone and the bullet turns to face it, so it points along a curved path; at rest there
  // is no direction to face.
  if (!RigidbodyProjectile) {
    body->set_velocity(transform().forward() * Speed);
  } else if (body->velocity().length() > 0) {
    transform().set_rotation(engine::Quat::look_rotation(body->velocity()));
  }
  if (Speed < SpeedMax) Speed += SpeedMult * engine::time().fixed_delta;
}

// --- the turret ----------------------------------------------------------------------------------------

void AILook::on_start() { weapon = game_object().get_component<WeaponController>(); }

// Finding a target and acting on it take separate frames: a frame without a target only searches.
// After that the turret turns, fires and finally drops the target.
void AILook::update() {
  WeaponController* controller = weapon.get();
  engine::World& world = game_object().world();
  const engine::Vec3 here = transform().position();
  if (!target) {
    // The search does not stop at the first tag that yields something, so the last tag in the list
    // with a candidate decides, and the nearest object under that tag becomes the target.
    for (const std::string& tag : TargetTag) {
      engine::GameObject* nearest = nullptr;
      float best = 0;
      for (engine::GameObject* candidate : world.find_all_with_tag(tag)) {
        const float d = engine::distance(here, candidate->transform().position());
        // The first candidate is taken whatever its distance, so the starting 0 in `best` is never
        // compared.
        if (!nearest || d < best) {
          nearest = candidate;
          best = d;
        }
      }
      if (!nearest) continue;
      target = nearest;
      const int weapons = controller ? static_cast<int>(controller->WeaponLists.size()) : 0;
      // The weapon is drawn with the target and kept until the next one is chosen. Without weapons
      // it stays at 0, which `LaunchWeapon` ignores for an empty list.
      indexWeapon = weapons > 0 ? engine::random().range(0, weapons) : 0;
      timeAIattack = engine::time().time;
    }
    return;
  }
  const engine::Vec3 there = target->transform().position();
  if ((there - here).length() > 0)
    transform().set_rotation(engine::slerp(transform().rotation(), engine::Quat::look_rotation(there - here),
                                           3 * engine::time().delta));
  // Asks in each frame in which the target is well enough ahead; the launcher's own rate spaces
  // the shots.
  if (controller && aim_cosine(transform().forward(), here, there) > AIM_COSINE) controller->LaunchWeapon(indexWeapon);
  // Even a target still in view is let go after this time, so the next frame chooses the nearest
  // again and draws a weapon anew.
  if (engine::time().time > timeAIattack + TARGET_SECONDS) target.reset();
}

// --- registration --------------------------------------------------------------------------------------

void WeaponBase::describe(engine::TypeBuilder<WeaponBase>& t) {
  t.name("WeaponBase");
  t.field<&WeaponBase::Owner>("Owner", "who fired");
  t.field<&WeaponBase::Target>("Target", "what a missile homes on");
  t.field<&WeaponBase::TargetTag>("TargetTag", "tags of what may be aimed at");
  t.field<&WeaponBase::RigidbodyProjectile>("RigidbodyProjectile", "a physics projectile");
  t.field<&WeaponBase::TorqueSpeedAxis>("TorqueSpeedAxis", "degrees per second of spin given per shot");
  t.field<&WeaponBase::TorqueObject>("TorqueObject", "what spins");
}

void WeaponLauncher::describe(engine::TypeBuilder<WeaponLauncher>& t) {
  t.name("WeaponLauncher");
  t.base<WeaponBase>();
  t.field<&WeaponLauncher::MissileOuter>("MissileOuter", "muzzles, used in turn");
  t.field<&WeaponLauncher::Missile>("Missile", "projectile template");
  t.field<&WeaponLauncher::FireRate>("FireRate", "seconds; the next shot comes after twice this");
  t.field<&WeaponLauncher::Spread>("Spread", "hundredths of deviation either way");
  t.field<&WeaponLauncher::ForceShoot>("ForceShoot", "newtons given to a physics projectile");
  t.field<&WeaponLauncher::NumBullet>("NumBullet", "projectiles per shot");
  t.field<&WeaponLauncher::Ammo>("Ammo", "rounds in the magazine");
  t.field<&WeaponLauncher::AmmoMax>("AmmoMax", "magazine size");
  t.field<&WeaponLauncher::InfinityAmmo>("InfinityAmmo", "never runs dry");
  t.field<&WeaponLauncher::ReloadTime>("ReloadTime", "seconds");
  t.field<&WeaponLauncher::ShowHUD>("ShowHUD", "no reader");
  t.field<&WeaponLauncher::DistanceLock>("DistanceLock", "units: a lock breaks beyond");
  t.field<&WeaponLauncher::TimeToLock>("TimeToLock", "seconds in the cone before a lock");
  t.field<&WeaponLauncher::AimDirection>("AimDirection", "cosine of the aim cone");
  t.field<&WeaponLauncher::Seeker>("Seeker", "locks targets");
  t.field<&WeaponLauncher::Shell>("Shell", "case template");
  t.field<&WeaponLauncher::ShellOuter>("ShellOuter", "where cases come out");
  t.field<&WeaponLauncher::ShellLifeTime>("ShellLifeTime", "seconds");
  t.field<&WeaponLauncher::ShellOutForce>("ShellOutForce", "newtons");
  t.field<&WeaponLauncher::Muzzle>("Muzzle", "flash template");
  t.field<&WeaponLauncher::MuzzleLifeTime>("MuzzleLifeTime", "seconds");
  t.field<&WeaponLauncher::SoundGun>("SoundGun", "clip names, one at random per shot");
  t.field<&WeaponLauncher::SoundReloading>("SoundReloading", "clip name");
  t.field<&WeaponLauncher::SoundReloaded>("SoundReloaded", "clip name");
  t.field<&WeaponLauncher::is_rocket_launcher>("is_rocket_launcher", "draws on the level's rocket allowance");
  t.field<&WeaponLauncher::player_bullet>("player_bullet", "the gun's bullet, drawn as a tracer");
  t.message<&WeaponLauncher::Shoot>(messages::SHOOT);
  t.message<&WeaponLauncher::Unlock>(messages::UNLOCK);
  t.message<&WeaponLauncher::increase_rockets>(messages::INCREASE_ROCKETS);
}

void WeaponController::describe(engine::TypeBuilder<WeaponController>& t) {
  t.name("WeaponController");
  t.field<&WeaponController::weapon_models>("weapon_models", "one shown model per weapon");
  t.field<&WeaponController::WeaponLists>("WeaponLists", "weapons, each with a WeaponLauncher");
  t.field<&WeaponController::fire_btn>("fire_btn", "the fire button; default the object named fire_btn");
  t.field<&WeaponController::change_weapon>("change_weapon", "shows the current weapon's picture");
  t.field<&WeaponController::change_btn_texs>("change_btn_texs", "picture names per weapon");
  // `LaunchWeapon` is overloaded; the cast picks the version without an index, as the name alone
  // would be ambiguous.
  t.message<static_cast<void (WeaponController::*)()>(&WeaponController::LaunchWeapon)>(messages::LAUNCH_WEAPON);
  t.message<&WeaponController::finish_delay>(messages::FINISH_DELAY);
}

void MoverMissile::describe(engine::TypeBuilder<MoverMissile>& t) {
  t.name("MoverMissile");
  t.base<WeaponBase>();
  t.field<&MoverMissile::Damping>("Damping", "turn rate");
  t.field<&MoverMissile::Speed>("Speed", "units per second");
  // Where acceleration stops, not a cap: a missile that starts faster keeps its speed.
  t.field<&MoverMissile::SpeedMax>("SpeedMax", "units per second");
  t.field<&MoverMissile::SpeedMult>("SpeedMult", "acceleration per second");
  t.field<&MoverMissile::Noise>("Noise", "random wobble per axis");
  t.field<&MoverMissile::TargetLockDirection>("TargetLockDirection", "cone cosine");
  t.field<&MoverMissile::DistanceLock>("DistanceLock", "units");
  t.field<&MoverMissile::DurationLock>("DurationLock", "frames of straight flight before seeking");
  t.field<&MoverMissile::Seeker>("Seeker", "finds its own target");
  t.field<&MoverMissile::LifeTime>("LifeTime", "seconds; it explodes half a second before");
}

void MoverBullet::describe(engine::TypeBuilder<MoverBullet>& t) {
  t.name("MoverBullet");
  t.base<WeaponBase>();
  t.field<&MoverBullet::Lifetime>("Lifetime", "seconds");
  t.field<&MoverBullet::Speed>("Speed", "units per second");
  t.field<&MoverBullet::SpeedMax>("SpeedMax", "units per second");
  t.field<&MoverBullet::SpeedMult>("SpeedMult", "acceleration per second");
}

void AILook::describe(engine::TypeBuilder<AILook>& t) {
  t.name("AILook");
  t.field<&AILook::TargetTag>("TargetTag", "tags of what it turns to");
}

} // namespace player
