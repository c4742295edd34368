// Sections: set-up and activation; the controls (zoom, reload, rockets); every frame (aim colour,
// clip checks, state machine, field of view); the sway; the shot; registration.

#include "player/Gun.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "common/game_controls.h"
#include "common/match_state.h"
#include "common/names.h"
#include "player/names.h"
#include "engine/input/input.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "player/FPSController.h"
#include "player/bird_movement.h"
#include "player/bullet_manager.h"
#include "player/game_data.h"
#include "player/golden_effect_controller.h"
#include "player/player_bullet_mover.h"
#include "player/rotate.h"
#include "player/strike_counts.h"
#include "session/GameManager.h"
#include "session/stored_keys.h"

namespace player {

namespace keys = session::stored_keys;

namespace {
using common::messages::UPDATE_ROCKET_VALUE;
using common::messages::ROCKET_USED;
using common::messages::ROCKET_FINISHED;
using messages::SET_BULLET_ACTIVE;
using common::messages::START_SHOOTING;
using common::messages::CHANGE_MUSIC;
using common::messages::COMPLETE_TUT;
using common::messages::ZOOM_MOVE_TUT;
using common::messages::FADE_IN;
using messages::ZOOM_PRESSED;
using messages::NOW_MOVE;
using common::messages::MAKE_DAMAGE;
using common::messages::SET_FINAL_TARGET;
using common::messages::SET_FINAL_GB;
using common::messages::DAMAGE_IS;
using common::messages::PLAY_HEAD_SHOT;
using common::tags::TUTORIAL;
using common::tags::FADE;
using common::tags::UNTAGGED;

constexpr float HEAD_SHOT_DAMAGE = 100;
constexpr float LAUNCHER_GOLDEN_DAMAGE = 15000; // the launcher's shot at the last soldier
// Misses count in a row: deliver() puts the count back to 0 on a hit that does damage to an enemy,
// and penalise_misses() does so once this number is reached.
constexpr int MISSES_PUNISHED = 2;
constexpr float MISS_PENALTY_EARLY = 12, MISS_PENALTY_LATE = 6; // to the player, up to level 7 and after
constexpr int MISS_PENALTY_LAST_EARLY_LEVEL = 7;
// The target is moved separately on x, y and z, so it lands in a cube 0.7 units wide around the
// hit point, at worst about 0.6 units off at a corner.
constexpr float BULLET_SCATTER = 0.35f;   // units either way on each axis
constexpr float BLIND_SHOT_DISTANCE = 150; // where a bullet goes when the hit point is unknown
// Kept below 1 so that the state machine moves on before the clip has run out. A missing clip
// passes this test as well, because clip_time() reports it as 1.
constexpr float CLIPS_DONE = 0.9f;         // normalised time at which a bolt or reload is over
constexpr float ROCKET_SHOWN_AT = 0.4f;    // normalised time of the reload that shows the rocket
constexpr float MACHINE_GUN_SPIN = 500;
constexpr float MUZZLE_FLASH_SECONDS = 0.05f;
constexpr float SHELL_LIFETIME = 5;
const float UNZOOM_RATE = engine::rate_of_share(1.0f / 10); // the view widens a tenth of the way a 60th of a second
const engine::Color AIM_ON_ENEMY{1, 0, 0, 1};
const engine::Color AIM_ELSEWHERE{1, 1, 1, 1};

void set_active(const engine::ObjectRef& ref, bool active) {
  if (engine::GameObject* o = ref.get()) o->set_active(active);
}

engine::GameObject* tutorial_object(const engine::World& world) { return world.find_with_tag(TUTORIAL); }

void send_fade_in(const engine::World& world) {
  if (engine::GameObject* fade = world.find_with_tag(FADE)) fade->send_message(FADE_IN);
}

} // namespace

// --- set-up and activation -------------------------------------------------------------------------

void Gun::on_create() {
  // The rest pose is taken before the first sway. fixed_update() works out each offset from these
  // two values and not from the current pose, so the sway cannot make the gun drift away.
  rotationTemp = transform().local_rotation();
  positionTemp = transform().local_position();
  in_game_gui = game_object().world().find_with_tag(common::tags::INGAMEGUI);
}

void Gun::on_enable() {
  // The stored rocket count may have changed while the launcher was put away, so the reserve is
  // worked out afresh when it comes back.
  if (is_rocket_launcher) update_rocket();
}

void Gun::on_disable() {
  // A weapon switched off within the flash's 0.05 seconds must not come back with the flash still
  // showing.
  if (!is_rocket_launcher) set_active(muzzle, false);
}

void Gun::reset_match_counters() {
  // Clearing this flag lets the next shot that hits something alarm the soldiers again.
  flag_alarmed = false;
  head_shot_count = 0;
  shots_fired_total = 0;
}

void Gun::on_start() {
  engine::World& world = game_object().world();
  IndexZoom = 0;
  Zooming = false;
  if (engine::ClipPlayer* player = clips()) player->set_enabled(true);
  FPSmotor = root_of(game_object()).get_component_in_children<FPSController>(true);
  zoom_panel_shown(false);
  audiosource = game_object().get_component<engine::AudioSource>();
  // Must be read while the view is unzoomed: this is the angle update_field_of_view() widens back
  // to and SetActive() restores at once.
  if (engine::Camera* camera = NormalCamera.get()) fovTemp = camera->field_of_view;

  game_data& catalogue = game_data::instance(game_object().world());
  const int clip_level = catalogue.get_ist_clipsize();
  const int rounds = rounds_for(clip_level, SemiAuto, InfinityAmmo, is_machine_gun || is_machine_gun_else);
  // The same number goes into the chamber and the clip. If rounds_for() gives 1, a weapon without
  // SemiAuto starts with AmmoIn 1 and Clip 1, which makes two shots before a reload.
  Clip = ClipSize = AmmoIn = clip_size_bullets = rounds;
  if (is_rocket_launcher) {
    // The launcher fires the rockets the player owns and no more: the one it comes loaded with is
    // one of them, and with none owned it comes empty.
    Clip = 0;
    ClipSize = clip_size_bullets = 1;
    // AmmoIn and Clip have to be set before update_rocket(), which subtracts both from the stored
    // count. With 3 rockets owned, one is loaded and AmmoPack becomes 3 - 1 - 0 = 2; with none
    // owned, both stay 0 and the rocket is hidden.
    AmmoIn = std::min(engine::settings().get_int(keys::ROCKET_COUNT), 1);
    set_active(rocket, AmmoIn > 0);
    update_rocket();
  }
  const engine::Vec2 screen = engine::screen_size();
  screen_width_mid = static_cast<int>(screen.x) / 2;
  screen_height_mid = static_cast<int>(screen.y) / 2;
  // A catalogue zoom of 3 gives 5 * 3 + 20 = 35. The value is handed to zoomed_field_of_view()
  // together with the slider's position.
  zoom_threshold = 5.0f * static_cast<float>(catalogue.zoom) + 20;
  if (is_machine_gun) {
    rot = game_object().get_component_in_children<rotate>(true);
    gun_assign_speed = MACHINE_GUN_SPIN;
  }
  anim_controller = game_object().get_component_in_children<engine::Animator>(true);
  // Just the image is switched off. The button object stays active, so show_controls() can still
  // change whether it answers.
  if (hide_zoom)
    if (engine::GameObject* button = zoom_btn.get())
      if (auto* image = button->get_component<engine::Image>()) image->set_enabled(false);
  sound_player = world.find_with_tag(common::tags::INTERACTIVE_SOUND);
  // Worked out once from the damage upgrade and the level, so level_no has to be right before the
  // weapon starts.
  gun_damage = static_cast<float>(body_damage_for(catalogue.get_ist_damage(), session::GameManager::level_no));
}

void Gun::SetActive(bool active) {
  // Active is a separate switch from the game object's own: update(), fixed_update(), ZoomDelta()
  // and may_fire() test it. gunState and the round counts are left as they are, so a weapon put
  // away in the middle of a reload returns in the same state.
  Active = active;
  game_object().set_active(active);
  // A switch ends any zoom for good: the sight goes, the zoom button comes back, and the next zoom
  // of either weapon starts from the beginning.
  Zooming = false;
  zoom_pressed = once = zoom_temp_bool = called = false;
  value_radial_slider = 0;
  if (engine::Animator* animator = anim_controller.get()) animator->set_bool("zooming", false);
  zoom_panel_shown(false);
  set_active(non_zoom_panel, true);
  IndexZoom = 0;
  if (engine::Camera* camera = NormalCamera.get()) camera->field_of_view = fovTemp;
}

// Looked up afresh on each call and null when the weapon has no clip player, so callers must test
// the result or rely on a caller that did.
engine::ClipPlayer* Gun::clips() const { return game_object().get_component<engine::ClipPlayer>(); }

// Returns how far a clip has played, from 0 at its start to 1 at its end. A clip that is missing
// counts as finished, so a weapon without a bolt or reload animation passes through those states
// instead of hanging in them. The warning is logged once per clip name, since the state machine
// asks again in later frames.
float Gun::clip_time(const std::string& clip) {
  engine::ClipPlayer* player = clips();
  if (player && player->has_clip(clip)) return player->normalized_time(clip);
  if (std::find(missing_clips_.begin(), missing_clips_.end(), clip) == missing_clips_.end()) {
    missing_clips_.push_back(clip);
    engine::log_warning("weapon " + game_object().name() + " has no clip \"" + clip + "\"; it counts as played");
  }
  return 1;
}

void Gun::show_controls(bool show) {
  // Dimmed, never hidden: a player sees the buttons wait for the bolt or the reload instead of
  // losing them. The switch stays live on a launcher with nothing left to load.
  auto live = [](const engine::ObjectRef& ref, bool on) {
    if (engine::GameObject* o = ref.get())
      if (auto* button = o->get_component<engine::Button>()) button->interactable = on;
  };
  // A launcher with an empty pack stays in RELOAD_REQUESTED, where update() passes show as false.
  // Without this exception the switch button would be dead too, and the player would be stuck with
  // an empty weapon.
  const bool launcher_spent = is_rocket_launcher && AmmoPack < 1 && !(rocket && rocket->active_self());
  live(zoom_btn, show);
  live(shoot_btn, show);
  live(switch_btn, show || launcher_spent);
}

int Gun::rounds_left() const {
  // During a reload the weapon counts as empty whatever the fields hold. This matters for a
  // semi-automatic, whose AmmoIn stays at 1 after its last shot.
  if (gunState == RELOAD_REQUESTED || gunState == RELOADING) return 0;
  // A semi-automatic keeps one round chambered and the rest in the clip; the others fire what is
  // chambered, then bolt a round in from the clip.
  return SemiAuto ? Clip + (AmmoIn > 0 ? 1 : 0) : AmmoIn + Clip;
}

void Gun::zoom_panel_shown(bool shown) {
  set_active(zoom_panel, shown);
  // The sight brings its own reticle: the unzoomed mark would be a second one over it.
  set_active(crosshair, !shown);
  // Tells the whole rig, from its root, whether the sight is up: 1 for shown, 0 for hidden.
  root_of(game_object()).send_message(messages::SIGHT_SHOWN, shown ? 1 : 0);
}

// --- the controls ----------------------------------------------------------------------------------

void Gun::Zoom() {
  // Zooming in takes two steps. Here the animation is started and zoom_pressed is set; update()
  // then waits for the gun to be raised before it shows the sight and sets zoom_temp_bool, which
  // lets the view narrow. Zooming out happens at once. Since this is a toggle, code that wants the
  // zoom ended must test Zooming first.
  Zooming = !Zooming;
  engine::Animator* animator = anim_controller.get();
  if (Zooming) {
    if (animator) animator->set_bool("zooming", true);
    zoom_pressed = true;
    // A machine gun keeps these controls until the view really narrows; update_field_of_view()
    // hides them then.
    if (!is_machine_gun) set_active(non_zoom_panel, false);
  } else {
    zoom_pressed = once = zoom_temp_bool = false;
    if (animator) animator->set_bool("zooming", false);
    zoom_panel_shown(false);
    set_active(non_zoom_panel, true);
  }
}

void Gun::ZoomDelta(int plus) {
  if (!Active) return;
  // The size is cast before the subtraction, so an empty list gives -1 and not a huge unsigned
  // number, and the index then cannot rise. With 3 steps the index stays between 0 and 2. A plus
  // of 0 steps down, like a negative one.
  const int last = static_cast<int>(ZoomFOVLists.size()) - 1;
  if (plus > 0) {
    if (IndexZoom < last) IndexZoom += 1;
  } else if (IndexZoom > 0) {
    IndexZoom -= 1;
  }
}

void Gun::Reload() {
  if (engine::Animator* animator = anim_controller.get()) animator->set_bool("zooming", false);
  // This only files a request, and only from READY. The state machine picks it up, ends the zoom
  // and starts the reload clip.
  if (gunState == READY) gunState = RELOAD_REQUESTED;
}

void Gun::update_rocket() {
  if (!is_rocket_launcher) return;
  // The stored count still holds the rockets already in the launcher (a rocket leaves it when fired).
  AmmoPack = std::max(0, engine::settings().get_int(keys::ROCKET_COUNT) - AmmoIn - Clip);
  // With 4 rockets stored and one in the chamber, AmmoPack is 3 and that is what the display
  // receives.
  if (engine::GameObject* gui = in_game_gui.get()) gui->send_message(UPDATE_ROCKET_VALUE, AmmoPack);
}

engine::Routine Gun::flash_the_muzzel() {
  // Through the sight the gun is not drawn, and neither is its flash, which would cloud the lens.
  set_active(muzzle, !gun_hidden_by_zoom());
  co_await engine::seconds(MUZZLE_FLASH_SECONDS);
  set_active(muzzle, false);
  if (engine::GameObject* mark = crosshair.get()) {
    if (auto* pulse = mark->get_component<engine::ClipPlayer>()) pulse->set_enabled(false);
    mark->transform().set_local_scale(engine::Vec3::one());
  }
}

void Gun::bullet_fired() {
  // Sends the chambered count as it stands now, so callers must change AmmoIn first, as
  // cycle_rounds() and the end of the bolt do.
  if (engine::GameObject* panel = clip_size_panel.get()) panel->send_message(SET_BULLET_ACTIVE, AmmoIn);
}

void Gun::alarm_enemies() {
  for (engine::GameObject* soldier : game_object().world().find_all_with_tag(common::tags::ENEMY_SOLDIER))
    soldier->send_message(START_SHOOTING);
  if (engine::GameObject* music = ingame_music.get()) music->send_message(CHANGE_MUSIC, 2);
}

// --- every frame -------------------------------------------------------------------------------------

bool Gun::aim(engine::RaycastHit& hit) const {
  // The crosshair's colour and Shoot() both come through here, so the mark is coloured by the same
  // ray a shot would follow. The weapon's own camera is preferred and the main camera stands in
  // for it; without either the answer is the same as for hitting nothing.
  engine::Camera* camera = NormalCamera.get();
  if (!camera) camera = engine::Camera::main(game_object().world());
  if (!camera) return false;
  const engine::Ray ray = camera->screen_point_to_ray(
      {static_cast<float>(screen_width_mid), static_cast<float>(screen_height_mid)});
  return engine::raycast(game_object().world(), ray.origin, ray.direction * 1000, AIM_DISTANCE, gun_ray_mask(), hit);
}

void Gun::update_aim_colour() {
  engine::RaycastHit hit;
  if (!aim(hit)) return;
  engine::GameObject* mark = crosshair.get();
  auto* image = mark ? mark->get_component<engine::Image>() : nullptr;
  if (!image) return;
  image->color = classify_shot(hit).on_enemy() ? AIM_ON_ENEMY : AIM_ELSEWHERE;
}

// The part down to the Active test runs for a weapon that is not active as well, as long as it
// gets updates. The barrel, the state machine, the buttons and the view below that test need both
// an active weapon and a clip player.
void Gun::update() {
  const engine::Time& clock = engine::time();
  update_aim_colour();
  // Sent again in each frame while the launcher is spent, so the receiver has to put up with
  // repeats. A launcher without a rocket object counts as showing none.
  if (is_rocket_launcher && AmmoPack == 0 && !(rocket && rocket->active_self()))
    if (engine::GameObject* gui = in_game_gui.get()) gui->send_message(ROCKET_FINISHED);
  if (FPSController* motor = FPSmotor.get())
    if (HideGunWhileZooming && NormalCamera && NormalCamera->is_active_and_enabled()) motor->HideGun(!Zooming);

  engine::ClipPlayer* player = clips();
  // The rocket appears at 0.4 of the reload, before it can be fired. The pack is lowered only when
  // the reload ends at 0.9, so AmmoPack still includes the rocket being loaded.
  if (player && player->is_playing(ReloadPose) && player->normalized_time(ReloadPose) >= ROCKET_SHOWN_AT &&
      is_rocket_launcher && AmmoPack > 0)
    set_active(rocket, true);

  // Second step of zooming in. Setting once and clearing zoom_pressed makes this happen a single
  // time per zoom; Zoom() clears once again on the way out.
  if (zoom_pressed && !once) {
    engine::Animator* animator = anim_controller.get();
    // Without a zoom animation there is nothing to wait for.
    const bool raised = !animator || (animator->is_state("state1") && animator->normalized_time() >= 1);
    if (raised) {
      if (engine::settings().get_int(keys::TUT) == 2)
        if (engine::GameObject* tut = tutorial_object(game_object().world())) tut->send_message(ZOOM_MOVE_TUT);
      zoom_temp_bool = once = true;
      zoom_pressed = false;
      zoom_panel_shown(true);
    }
  }

  if (!player || !Active) return;
  if (rotate* barrel = rot.get()) {
    // The speed follows lerper between 0 and 1: at 0.5 a top speed of 500 gives 250. Holding the
    // control adds 50 a second, so at 60 frames a second the barrel is at full speed in two
    // frames, while letting go takes a full second to stop it.
    barrel->speed = engine::lerp(0.0f, gun_assign_speed, lerper);
    const bool spinning = engine::controls().held(common::controls::ROCKET_FIRE);
    lerper = spinning ? std::min(1.0f, lerper + 50 * clock.delta) : std::max(0.0f, lerper - clock.delta);
  }
  run_state_machine();
  // Comes after the state machine so the buttons match this frame's state. COOLDOWN counts as
  // usable, or the buttons would flicker after each shot of a weapon that cools down.
  show_controls(gunState == READY || gunState == COOLDOWN);
  // Told again until the count has been shown: the display may be hidden when it first changes.
  if (const int left = rounds_left(); left != shown_rounds_)
    if (engine::GameObject* panel = clip_size_panel.get(); panel && panel->send_message(messages::SHOW_ROUNDS_LEFT, left))
      shown_rounds_ = left;

  if (FPSController* motor = FPSmotor.get()) {
    // MouseSensitiveZoom is worked out further down, in update_field_of_view(), so a new zoom step
    // changes the look speed one frame later.
    motor->sensitivityXMult = motor->sensitivityYMult = Zooming ? MouseSensitiveZoom : MouseSensitive;
    motor->Noise = Zooming;
  }
  update_field_of_view();
  // Slow motion lowers the gun's sound, but not below half pitch: a time scale of 0.2 still plays
  // at 0.5, and normal time at 1.
  if (engine::AudioSource* source = audiosource.get()) source->set_pitch(std::max(clock.time_scale, 0.5f));
}

// Handles one state per frame. A semi-automatic stays in READY until its clip is empty. The others
// go from a shot to COOLDOWN and back to READY, which sends them on to BOLTING when the chamber is
// empty. An empty clip leads through RELOAD_REQUESTED and RELOADING back to READY.
void Gun::run_state_machine() {
  // Dereferenced without a test because update() returns early when there is no clip player.
  // Another caller would have to make the same check.
  engine::ClipPlayer& player = *clips();
  FPSController* motor = FPSmotor.get();
  auto play = [this](const engine::AudioClip& clip) {
    if (engine::AudioSource* source = audiosource.get()) source->play_one_shot(clip);
  };
  switch (gunState) {
  case READY:
    if (player.has_clip(ShootPose)) player.cross_fade(ShootPose, 1);
    if (AmmoIn < 1) {
      if (Clip < 1) {
        gunState = RELOAD_REQUESTED;
      } else {
        if (player.has_clip(BoltPose)) player.cross_fade(BoltPose, 0.5f);
        gunState = BOLTING;
        if (Zooming && motor) {
          motor->CameraForceRotation({0, 0, 20});
          motor->Stun(0.2f);
        }
        play(SoundBoltStart);
        // The round leaves the clip as the bolt starts and reaches the chamber when it ends: Clip
        // 3 and AmmoIn 0 become Clip 2 here, and AmmoIn 1 at the end of BOLTING.
        Clip -= 1;
      }
    }
    break;
  case COOLDOWN:
    if (engine::time().time >= cooldowntime + CooldownTime) gunState = READY;
    break;
  case BOLTING: {
    if (player.has_clip(BoltPose) && !player.is_playing(BoltPose)) player.play(BoltPose);
    const float t = clip_time(BoltPose);
    // boltout holds the ejection to one case per bolt; cycle_rounds() clears it with the next
    // shot. This test stands before the one that ends the bolt, so a long frame or a missing clip
    // that passes both still throws its case.
    if (t > BoltTime && !boltout) {
      eject_shell();
      boltout = true;
      if (Zooming && motor) {
        motor->CameraForceRotation({0, 0, -5});
        motor->Stun(0.1f);
      }
    }
    if (t > CLIPS_DONE) {
      gunState = READY;
      AmmoIn = 1;
      bullet_fired();
      if (player.has_clip(IdlePose)) player.cross_fade(IdlePose, 0.5f);
      play(SoundBoltEnd);
    }
    break;
  }
  case RELOAD_REQUESTED: {
    // Zoom() toggles, so it may be called only while zoomed; otherwise a reload would raise the
    // sight.
    if (Zooming) Zoom();
    // Without a reserve round the request simply stands. A spent launcher waits here until
    // update_rocket() finds more rockets. A weapon with InfinityAmmo needs an AmmoPack of at least
    // 1 too, although its reloads do not lower it.
    if (player.has_clip(ReloadPose) && AmmoPack >= 1) {
      player.cross_fade(ReloadPose, 1);
      gunState = RELOADING;
      Zooming = false;
      play(SoundReloadStart);
    }
    break;
  }
  case RELOADING:
    if (clip_time(ReloadPose) >= CLIPS_DONE) {
      gunState = READY;
      if (InfinityAmmo) {
        Clip = ClipSize;
      } else {
        // Clip is replaced, not topped up. A pack of 8 with a ClipSize of 5 gives Clip 5 and
        // leaves 3; the next reload gives Clip 3 and leaves 0. Clip must be set first, as it needs
        // the pack's old value.
        Clip = std::min(AmmoPack, ClipSize);
        AmmoPack = std::max(0, AmmoPack - ClipSize);
        if (is_rocket_launcher)
          if (engine::GameObject* gui = in_game_gui.get()) gui->send_message(UPDATE_ROCKET_VALUE, AmmoPack);
      }
      play(SoundReloadEnd);
    }
    break;
  default:
    assert(false && "gun state out of range");
  }
}

void Gun::eject_shell() {
  engine::GameObject* spawn = ShellSpawn.get();
  if (!Shell || !spawn) return;
  if (gun_hidden_by_zoom()) return; // a case from a gun not drawn would tumble across the lens
  engine::World& world = game_object().world();
  engine::GameObject* shell = world.instantiate(Shell, spawn->transform().position(), spawn->transform().rotation());
  if (!shell) return;
  if (auto* body = shell->get_component<engine::Rigidbody>()) {
    // The case leaves at the carrier's speed, so it tumbles away beside the gun instead of being
    // left behind in a frame; the push is a force over one physics step, a flick of about 2 m/s.
    if (auto* carrier = root_of(game_object()).get_component<route_carrier>()) body->set_velocity(carrier->velocity());
    body->add_force(spawn->transform().right() * 2, engine::ForceMode::Force);
    const engine::Vec3 spin = engine::Quat::euler(engine::random().range(0.0f, 360.0f), engine::random().range(0.0f, 360.0f),
                                                  engine::random().range(0.0f, 360.0f))
                                  .euler_angles();
    body->add_torque(spin * 10, engine::ForceMode::Force);
  }
  // Destroyed after 5 seconds so that cases do not pile up during long firing.
  world.destroy(*shell, SHELL_LIFETIME);
}

void Gun::update_field_of_view() {
  engine::Camera* camera = NormalCamera.get();
  if (!camera) return;
  if (!Zooming) {
    // Closes a share of the remaining gap, scaled by the frame's length so the speed does not
    // depend on the frame rate. From 20 degrees back to 60, the first 60th of a second adds a
    // tenth of 40 and reaches 24.
    camera->field_of_view += (fovTemp - camera->field_of_view) * engine::ease(UNZOOM_RATE, engine::time().delta);
    return;
  }
  if (ZoomFOVLists.empty() || !zoom_temp_bool) return;
  // The zoom buttons step the index up to 3 whatever the list holds; the last step stands for more.
  const size_t step = std::min(static_cast<size_t>(std::max(IndexZoom, 0)), ZoomFOVLists.size() - 1);
  // The listed zoom steps set the look speed, while the camera's angle comes from the slider
  // below. With MouseSensitive at 1, a step of 50 degrees gives 0.8 and one of 10 degrees gives
  // 0.16, so a closer zoom turns more slowly.
  MouseSensitiveZoom = MouseSensitive * 0.16f / 10 * ZoomFOVLists[step];
  const float e = value_radial_slider * 0.01f;
  // The slider's value is scaled by 0.01, so the limit lies at 5. Raising it to 30 gives 0.3,
  // which fades once and sets called; pulling it back to 4 gives 0.04, which fades again, reports
  // the end of the zoom upwards and tells the player's rig to move. The flag keeps these messages
  // from going out each frame.
  if (e >= 0.05f && !called) {
    send_fade_in(game_object().world());
    called = true;
  } else if (e <= 0.05f && called) {
    send_fade_in(game_object().world());
    game_object().send_message_upwards(ZOOM_PRESSED);
    if (engine::GameObject* rig = game_object().world().find_with_tag(common::tags::PLAYER)) rig->send_message(NOW_MOVE);
    called = false;
  }
  camera->field_of_view = zoomed_field_of_view(value_radial_slider, zoom_threshold);
  if (is_machine_gun) {
    set_active(non_zoom_panel, false);
    zoom_panel_shown(true);
  }
}

// --- the sway ----------------------------------------------------------------------------------------

void Gun::fixed_update() {
  FPSController* motor = FPSmotor.get();
  if (!motor || !Active) return;
  // Half the movement speed picks the gait. A speed of 6 gives 3, the fast bob; from 1 to 2 the
  // default values hold. Below 1 the frequency is 0, so the sine is 0 and the cosine 1, and the
  // gun rests still, 0.05 * 0.3 = 0.015 above its stored position.
  const float s = engine::clamp(0.5f * motor->movement_speed(), 0, 10);
  float frequency = 1, amplitude = 0.1f;
  if (s > 2) {
    frequency = 1.4f;
    amplitude = 0.2f;
  } else if (s < 1) {
    frequency = 0;
    amplitude = 0.05f;
  }
  const float t = static_cast<float>(engine::time().time);
  const float dt = engine::time().fixed_delta;
  // The vertical part runs at twice the sideways frequency, so the gun rises and falls twice for
  // one swing from side to side.
  const engine::Vec3 bob{amplitude * 0.2f * std::sin(5 * frequency * t), amplitude * 0.3f * std::cos(10 * frequency * t), 0};
  transform().set_local_position(engine::lerp(transform().local_position(), positionTemp + bob, 4 * dt));
  const engine::Vec3 rest = rotationTemp.euler_angles();
  // The look movement tilts the gun in x and y, and moving sideways rolls it by 7 degrees for a
  // direction.x of 1. The slerp below trails behind this pose, which is what makes the gun seem
  // heavy.
  const engine::Vec3 swayed{rest.x + motor->rotationDif.x, rest.y + motor->rotationDif.y, rest.z + 7 * motor->direction.x};
  transform().set_local_rotation(engine::slerp(transform().local_rotation(), engine::Quat::euler(swayed), 3 * dt));
}

// --- the shot ----------------------------------------------------------------------------------------

void Gun::Shoot() {
  // May be called every frame while the button is held, since may_fire() turns down the calls that
  // come too early. deliver() has to run before penalise_misses() because it updates the miss
  // count, and cycle_rounds() comes last because it changes the chamber and the state. A shot into
  // the open sky neither adds to the misses nor clears them.
  const double now = engine::time().time;
  if (!may_fire(now)) return;
  show_the_shot();
  engine::RaycastHit hit;
  ShotTarget shot = aim(hit) ? classify_shot(hit) : ShotTarget{};
  if (shot.kind != ShotKind::Nothing) {
    note_something_hit();
    deliver(shot, hit.point);
    penalise_misses();
  } else {
    trace_into_the_distance();
  }
  cycle_rounds(now);
}

bool Gun::may_fire(double now) const {
  // The wait must be exceeded, not just reached: after a shot at 10.0 with a FireRate of 0.5, the
  // next one needs a time later than 10.5.
  if (!Active || now <= timefire + FireRate || gunState != READY || AmmoIn <= 0) return false;
  if (common::kill_camera_running()) return false; // the kill camera has the view
  // A rocket fired after the result would spend one the player owns for nothing.
  return !(is_rocket_launcher && common::match_decided());
}

void Gun::show_the_shot() {
  shots_fired_total += 1;
  if (FPSController* motor = FPSmotor.get()) motor->Stun(KickPower);
  if (engine::AudioSource* source = audiosource.get()) source->play_one_shot(SoundGunFire);
  if (is_rocket_launcher) {
    strike_counts::rockets_fired += 1;
    // Hiding it also feeds update() and show_controls(), which take a hidden rocket with an empty
    // pack to mean a spent launcher.
    set_active(rocket, false);
    if (engine::GameObject* gui = in_game_gui.get()) gui->send_message(ROCKET_USED);
  }
  // Only semi-automatics pulse the crosshair. The pulse is started here and stopped by
  // flash_the_muzzel().
  if (engine::GameObject* mark = SemiAuto ? crosshair.get() : nullptr) {
    if (auto* pulse = mark->get_component<engine::ClipPlayer>()) pulse->set_enabled(true);
    mark->transform().set_local_scale(engine::Vec3::one());
  }
  start_routine(flash_the_muzzel()); // every shot flashes, the bolt-action rifle's too
}

void Gun::note_something_hit() {
  if (engine::settings().get_int(keys::TUT) == 4)
    if (engine::GameObject* tut = tutorial_object(game_object().world())) tut->send_message(COMPLETE_TUT);
  // The first hit on anything, a wall included, gives the player away. Later hits skip this until
  // reset_match_counters() clears the flag.
  if (!flag_alarmed) {
    flag_alarmed = true;
    alarm_enemies();
  }
}

void Gun::deliver(ShotTarget& shot, engine::Vec3 point) {
  float damage = 0;
  if (shot.kind == ShotKind::Head) {
    if (engine::GameObject* blip = head_shot_obj.get()) {
      shot.part->set_tag(UNTAGGED); // one head shot per head
      head_shot_count += 1;
      blip->set_active(true);
      if (engine::GameObject* voices = sound_player.get()) voices->send_message(PLAY_HEAD_SHOT);
    } else {
      engine::log_warning("head shot blip is missing");
    }
    cons_bullet_miss = 0;
    damage = HEAD_SHOT_DAMAGE;
  }

  // The branches below depend on their order: the launcher comes first so that it finishes the
  // last soldier without a golden bullet, and a weapon without a golden bullet template falls
  // through to the ordinary shot.
  const bool last_soldier = shot.on_soldier() && bullet_manager::instance(game_object().world()).should_golden_bullet();
  if (last_soldier && is_rocket_launcher) {
    shot.object->send_message(DAMAGE_IS, LAUNCHER_GOLDEN_DAMAGE, engine::Receiver::Required);
    // The large damage has already gone out as a message, so the rocket itself carries just 0, or
    // 100 for a head shot.
    fire_bullet(shot, damage, point);
  } else if (last_soldier && golden_bullet_obj) {
    golden_bullet(*shot.object.get(), point);
  } else if (shot.on_enemy()) {
    if (last_soldier) engine::log_warning("golden bullet template is missing; the last soldier takes an ordinary shot");
    // Added to the head shot's damage, not put in its place: with a gun_damage of 40, a body shot
    // carries 40 and a head shot 140.
    damage += gun_damage;
    cons_bullet_miss = 0;
    fire_bullet(shot, damage, point);
  } else {
    cons_bullet_miss += 1;
    fire_bullet(shot, damage, point);
  }
}

void Gun::penalise_misses() {
  // At the second miss in a row the count goes back to 0 for any weapon, but only a bolt-action
  // rifle makes the player pay: 12 up to level 7, 6 from level 8.
  if (cons_bullet_miss != MISSES_PUNISHED) return;
  cons_bullet_miss = 0;
  const bool bolt_action = !is_machine_gun && !SemiAuto && InfinityAmmo;
  if (bolt_action)
    if (engine::GameObject* rig = game_object().world().find_with_tag(common::tags::PLAYER))
      rig->send_message(MAKE_DAMAGE, session::GameManager::level_no <= MISS_PENALTY_LAST_EARLY_LEVEL
                                         ? MISS_PENALTY_EARLY
                                         : MISS_PENALTY_LATE);
}

void Gun::trace_into_the_distance() {
  engine::Camera* camera = NormalCamera.get();
  if (!Bullets || !camera) return;
  engine::World& world = game_object().world();
  const engine::Vec3 from = camera->screen_to_world_point({0, 0, camera->near_clip});
  const engine::Quat facing = engine::Quat::look_rotation(camera->transform().forward());
  // For show only: nothing was hit, so this tracer is given no target and no damage, and it goes
  // away after LifeTimeBullet seconds.
  if (engine::GameObject* tracer = world.instantiate(Bullets, from, facing)) world.destroy(*tracer, LifeTimeBullet);
}

void Gun::cycle_rounds(double now) {
  if (is_machine_gun) {
    // The shots turn the barrel as well as the held control that update() reads, so it also spins
    // up when the fire call comes from elsewhere.
    if (rotate* barrel = rot.get()) barrel->speed = engine::lerp(0.0f, gun_assign_speed, lerper);
    lerper = std::min(1.0f, lerper + 50 * engine::time().delta);
  }
  boltout = false;
  if (engine::ClipPlayer* player = clips()) {
    // Stopped first so that a quick second shot starts the clip from its beginning even if the
    // last one is still playing.
    player->stop();
    if (player->has_clip(ShootPose)) player->play(ShootPose);
  }
  // One moment starts two waits: FireRate in may_fire() and CooldownTime in the COOLDOWN state. A
  // weapon that cools down is held by the longer one, so 0.5 and 1 second make it wait about 1
  // second.
  timefire = cooldowntime = now;
  if (SemiAuto) {
    eject_shell();
    // From Clip 5 and AmmoIn 1, five shots bring the clip to 0 and the sixth asks for a reload.
    // AmmoIn stays at 1 then, but the state blocks firing, and after the reload the gun is ready
    // without a bolt.
    if (Clip < 1) {
      gunState = RELOAD_REQUESTED;
    } else {
      AmmoIn = 1;
      Clip -= 1;
    }
  } else {
    gunState = COOLDOWN;
    AmmoIn -= 1;
  }
  bullet_fired();
}

void Gun::golden_bullet(engine::GameObject& target, engine::Vec3 point) {
  if (auto* animator = target.get_component_in_children<engine::Animator>()) animator->speed = 0; // the soldier freezes
  engine::World& world = game_object().world();
  engine::GameObject* from = golden_bullet_pos.get();
  const engine::Vec3 at = from ? from->transform().position() : transform().position();
  if (engine::GameObject* bullet = world.instantiate(golden_bullet_obj, at, engine::Quat::identity())) {
    // This bullet takes the place of fire_bullet(), so no ordinary damage is sent along with it.
    // It gets the hit point first and then the soldier.
    bullet->send_message(SET_FINAL_TARGET, point);
    bullet->send_message(SET_FINAL_GB, &target);
  }
  cons_bullet_miss = 0;
}

// Applies no damage itself: it starts a bullet and hands the shot, the damage and the target to
// its player_bullet_mover. These are filled in after the bullet is created, so the mover cannot
// count on them during its creation.
void Gun::fire_bullet(const ShotTarget& shot, float damage, engine::Vec3 point) {
  if (!player_bullet) {
    engine::log_warning("weapon " + game_object().name() + " has no player_bullet: the shot delivers nothing");
    return;
  }
  engine::World& world = game_object().world();
  engine::GameObject* muzzle_end = MissileOuter.get();
  engine::Vec3 at = muzzle_end ? muzzle_end->transform().position() : transform().position();
  // Through the sight the gun is not drawn: the shot leaves along the line of sight, so its tracer
  // is not a bar across the lens.
  if (gun_hidden_by_zoom())
    if (engine::Camera* eye = NormalCamera.get()) at = eye->transform().position();
  engine::Vec3 target;
  // A zero point stands for an unknown hit. The bullet then heads for a spot 150 units from the
  // main camera along the weapon's forward direction, without scatter.
  if (point == engine::Vec3::zero()) {
    engine::Camera* camera = engine::Camera::main(world);
    const engine::Vec3 eye = camera ? camera->transform().position() : transform().position();
    target = eye + transform().forward() * BLIND_SHOT_DISTANCE;
  } else {
    engine::Random& r = engine::random();
    target = point + engine::Vec3{r.range(-BULLET_SCATTER, BULLET_SCATTER), r.range(-BULLET_SCATTER, BULLET_SCATTER),
                                  r.range(-BULLET_SCATTER, BULLET_SCATTER)};
  }
  // Facing its target from the first frame it is drawn.
  const engine::Vec3 way = target - at;
  // A bullet that starts exactly on its target has no direction to look in, so it keeps the
  // neutral rotation.
  const engine::Quat facing = way.length_squared() > 0 ? engine::Quat::look_rotation(way) : engine::Quat::identity();
  engine::GameObject* bullet = world.instantiate(player_bullet, at, facing);
  auto* mover = bullet ? bullet->get_component<player_bullet_mover>() : nullptr;
  if (!mover) return;
  mover->carry(shot);
  mover->damage_is = damage;
  mover->sound_player = sound_player;
  mover->target = target;
}

// --- registration ------------------------------------------------------------------------------------

void Gun::describe(engine::TypeBuilder<Gun>& t) {
  t.name("Gun");
  t.field<&Gun::crosshair>("crosshair", "sight mark: an Image");
  t.field<&Gun::is_machine_gun>("is_machine_gun", "spinning barrel, zoom panel kept");
  t.field<&Gun::is_machine_gun_else>("is_machine_gun_else", "counts as a machine gun for the clip size");
  t.field<&Gun::is_rocket_launcher>("is_rocket_launcher", "rockets from the stored rocket count");
  t.field<&Gun::zoom_btn>("zoom_btn");
  t.field<&Gun::shoot_btn>("shoot_btn");
  t.field<&Gun::switch_btn>("switch_btn");
  t.field<&Gun::MissileOuter>("MissileOuter", "where bullets start");
  t.field<&Gun::Bullets>("Bullets", "tracer template for a shot at nothing");
  t.field<&Gun::LifeTimeBullet>("LifeTimeBullet", "seconds");
  t.field<&Gun::Shell>("Shell", "ejected case template");
  t.field<&Gun::ShellSpawn>("ShellSpawn");
  t.field<&Gun::NormalCamera>("NormalCamera", "set by GunHanddle");
  t.field<&Gun::FireRate>("FireRate", "seconds between shots, at least");
  t.field<&Gun::KickPower>("KickPower", "degrees of kick per shot");
  t.field<&Gun::ZoomFOVLists>("ZoomFOVLists", "zoom steps, degrees");
  t.field<&Gun::CooldownTime>("CooldownTime", "seconds after a bolt-action shot");
  // Should stay below 0.9, where the bolt ends: with 0.95, a frame at 0.92 would finish the bolt
  // before the case is thrown.
  t.field<&Gun::BoltTime>("BoltTime", "normalised bolt time of the case ejection");
  t.field<&Gun::HideGunWhileZooming>("HideGunWhileZooming");
  t.field<&Gun::SoundGunFire>("SoundGunFire", "clip name");
  t.field<&Gun::SoundBoltStart>("SoundBoltStart", "clip name");
  t.field<&Gun::SoundBoltEnd>("SoundBoltEnd", "clip name");
  t.field<&Gun::SoundReloadStart>("SoundReloadStart", "clip name");
  t.field<&Gun::SoundReloadEnd>("SoundReloadEnd", "clip name");
  t.field<&Gun::MouseSensitive>("MouseSensitive", "look multiplier unzoomed");
  // Replaced during a zoom as soon as ZoomFOVLists has an entry, so the registered value lasts
  // only for weapons without zoom steps or until their first zoom.
  t.field<&Gun::MouseSensitiveZoom>("MouseSensitiveZoom", "look multiplier zoomed");
  t.field<&Gun::SemiAuto>("SemiAuto", "no bolt between shots");
  t.field<&Gun::InfinityAmmo>("InfinityAmmo", "reloads do not use the pack");
  // on_start() overwrites Clip, ClipSize and AmmoIn, so values set for them here do not survive
  // the start. AmmoPack is kept, except on a launcher, which takes it from the stored rockets.
  t.field<&Gun::Clip>("Clip", "rounds before a reload");
  t.field<&Gun::ClipSize>("ClipSize", "rounds after a reload");
  t.field<&Gun::AmmoIn>("AmmoIn", "rounds chambered");
  t.field<&Gun::AmmoPack>("AmmoPack", "reserve rounds");
  t.field<&Gun::IdlePose>("IdlePose", "clip name");
  t.field<&Gun::ShootPose>("ShootPose", "clip name");
  t.field<&Gun::ReloadPose>("ReloadPose", "clip name");
  t.field<&Gun::BoltPose>("BoltPose", "clip name");
  t.field<&Gun::zoom_panel>("zoom_panel", "sight overlay while zoomed");
  t.field<&Gun::non_zoom_panel>("non_zoom_panel", "controls while not zoomed");
  t.field<&Gun::golden_bullet_pos>("golden_bullet_pos");
  t.field<&Gun::golden_bullet_obj>("golden_bullet_obj", "golden bullet template");
  t.field<&Gun::clip_size_panel>("clip_size_panel", "carries clip_size_manager");
  t.field<&Gun::head_shot_obj>("head_shot_obj", "head shot blip");
  t.field<&Gun::ingame_music>("ingame_music");
  t.field<&Gun::player_bullet>("player_bullet", "bullet template with player_bullet_mover");
  t.field<&Gun::hide_zoom>("hide_zoom", "hide the zoom button's image");
  t.field<&Gun::muzzle>("muzzle", "muzzle flash object");
  t.field<&Gun::rocket>("rocket", "the rocket shown on the launcher");
  t.message<&Gun::Shoot>(messages::SHOOT);
  t.message<&Gun::Zoom>(messages::ZOOM);
  t.message<&Gun::ZoomDelta>(messages::ZOOM_DELTA);
  t.message<&Gun::Reload>(messages::RELOAD);
  t.message<&Gun::update_rocket>(messages::UPDATE_ROCKET);
  t.message<&Gun::fov_radial_slider_value>(messages::FOV_RADIAL_SLIDER_VALUE);
}

} // namespace player
