/*
 * Takes a soldier from its run to the firing position through repeating attacks paced by the
 * animator. `update` calls `run` until the soldier arrives; `attack_start` then sets the animator
 * flags and calls `follow`, which names the state to watch. While that state plays, `burst_step`
 * spends its frames on shots; once the animator has left it, `end_check` picks what comes next:
 * another shooting play, a crouch, or the run resumed after a hit. `waiting_end_state` and
 * `wait_for_anim_start` hold the place in this cycle. The cover-taking soldier replaces `update`
 * and borrows just the aiming and the shot.
 */
#include "enemies/enemy_attacking.h"

#include "common/match_state.h"
#include "common/level_data.h"
#include "common/names.h"
#include "enemies/enemy_projectiles.h"
#include "player/game_data.h"

namespace enemies {

namespace {
constexpr const char* P_RUNNING = "running";
constexpr const char* P_HIDE = "hide";
constexpr const char* P_ATTACK = "attack";
constexpr const char* P_SHOOT = "shoot";
constexpr const char* P_BEING_HIT = "being_hit";
constexpr const char* P_RAND_RUNNING = "rand_running";
constexpr int ACTIVE_AIM_X_MIN = -2, ACTIVE_AIM_X_MAX = 2; // whole units, the maximum excluded
constexpr float ACTIVE_AIM_Y_MIN = -1.5f, ACTIVE_AIM_Y_MAX = 0.5f;
} // namespace

// Null stands for each way the lookup can fail: no tagged object, no list on it, an id outside the
// list (the default -1 included) or an empty group. Both callers then leave the soldier standing.
engine::GameObject* firing_position(const engine::World& world, engine::Name tag, int spawn_id) {
  engine::GameObject* holder = world.find_with_tag(tag);
  auto* groups = holder ? holder->get_component<common::array_class_of_trans>() : nullptr;
  if (!groups || spawn_id < 0 || spawn_id >= static_cast<int>(groups->class_of_trans_array.size())) return nullptr;
  const common::class_of_trans* group = groups->class_of_trans_array[static_cast<size_t>(spawn_id)].get();
  if (!group || group->trasn.empty()) return nullptr;
  return group->trasn.front().get();
}

// --- the shared cycle ------------------------------------------------------------------------------

int soldier_attack::draw_shooting_allowed() { return engine::random().range(5, 8); }

void soldier_attack::find_player_and_camera() {
  engine::World& world = game_object().world();
  if (!player_transform) player_transform = world.find_with_tag(common::tags::PLAYER);
  if (!cam_transform) cam_transform = world.find_with_tag(common::tags::MAIN_CAMERA);
  if (!anim_controller) anim_controller = game_object().get_component<engine::Animator>();
}

void soldier_attack::update() {
  // Nothing moves or fires while the kill camera runs or once the match is decided.
  if (common::enemies_frozen()) return;
  // The shot's check was asked for 5 ms after a burst frame: it is due by the next frame at any
  // frame rate, and it comes before that frame's burst step.
  if (true_bool_pending_ && engine::time().time >= true_bool_due_) {
    true_bool_pending_ = false;
    true_bool();
  }
  if (is_running) run();
  if (!waiting_end_state) return;
  engine::Animator* anim = anim_controller.get();
  if (!anim) return;
  // Nothing happens until the animator enters the followed state. If it leaves again before the
  // burst is over, the flag stays set and the burst goes on at the next entry, so end_check does
  // not count such a play.
  if (wait_for_anim_start) {
    if (anim->is_state(current_state_name)) burst_step();
  } else if (!anim->is_state(current_state_name)) {
    end_check();
  }
}

void soldier_attack::run() {
  engine::GameObject* target = target_transform.get();
  if (!target) {
    is_running = false;
    return;
  }
  const engine::Vec3 here = transform().position();
  const engine::Vec3 there = target->transform().position();
  const engine::Vec3 to = there - here;
  const float step = speed * engine::time().delta;
  // The last step lands on the target instead of passing it: at speed 5 and a 0.02 s frame a step
  // is 0.1 units, so from 0.06 away the soldier is put on the spot. A zero-length vector is thus
  // not normalized either.
  transform().set_position(to.length() <= step ? there : here + to.normalized() * step);
  face(there);
  if (++counter < 5) return;
  counter = 0;
  if (engine::distance(transform().position(), there) < ARRIVED) {
    is_running = false;
    attack_start();
  }
}

void soldier_attack::attack_start() {
  is_running = false;
  // Drawn anew for each attack. In the base cycle this one number sets the plays per attack, the
  // frames per burst and the width of the scatter, so changing its range changes all three.
  max_shooting_allowed = draw_shooting_allowed();
  if (engine::Animator* anim = anim_controller.get()) {
    anim->set_bool(P_RUNNING, false);
    anim->set_bool(P_HIDE, true);
    anim->set_bool(P_ATTACK, true);
    anim->set_bool(P_SHOOT, true);
  }
  follow(SHOOTING_STATE);
  if (engine::GameObject* p = player_transform.get()) face(p->transform().position());
}

void soldier_attack::follow(const std::string& state) {
  current_state_name = state;
  waiting_end_state = true;
  wait_for_anim_start = true;
}

void soldier_attack::face(engine::Vec3 point) {
  const engine::Vec3 here = transform().position();
  const engine::Vec3 level{point.x, here.y, point.z}; // soldiers stay upright
  if (level != here) transform().look_at(level);
}

void soldier_attack::draw_aim_point() {
  const int m = max_shooting_allowed;
  engine::Random& rnd = engine::random();
  // The upper bound is excluded for whole numbers: with m = 5 each offset is one of -5 to 4. The
  // offsets lie along world x and y and the depth stays the camera's; with no camera the point is
  // drawn around the origin.
  const float dx = static_cast<float>(rnd.range(-m, m));
  const float dy = static_cast<float>(rnd.range(-m, m));
  const engine::GameObject* camera = cam_transform.get();
  const engine::Vec3 centre = camera ? camera->transform().position() : engine::Vec3::zero();
  temp_pos = centre + engine::Vec3{dx, dy, 0};
}

void soldier_attack::burst_step() {
  // `temp` counts burst frames. With max_shooting_allowed = 5 it climbs from 0 to 6 in six frames;
  // the seventh finds 6 > 5, ends the burst and draws the next aim point. A shot due in that
  // seventh frame already goes to the new point.
  if (temp > max_shooting_allowed) {
    draw_aim_point();
    wait_for_anim_start = false;
    temp = 0;
  } else {
    temp += 1;
  }
  // temp_pos holds no drawn point before the soldier's first burst, so this one-time draw has to
  // come before the shot below.
  if (pos_bool) {
    draw_aim_point();
    pos_bool = false;
  }
  // A soldier's first burst frame finds `wait` false and just asks for a check; true_bool then
  // sets it for a later frame. Each shot therefore rests on a check that an earlier burst frame
  // requested.
  if (wait) {
    wait = false;
    if (engine::GameObject* p = player_transform.get()) face(p->transform().position());
    shoot(true);
  }
  true_bool_pending_ = true;
  true_bool_due_ = engine::time().time + SHOT_CHECK_DELAY;
}

void soldier_attack::shoot(bool flash) {
  engine::World& world = game_object().world();
  if (flash)
    if (engine::Animator* anim = anim_controller.get()) anim->speed = FIRING_PLAYBACK;
  const engine::GameObject* from = bullet_fire_pos.get();
  const engine::Vec3 at = from ? from->transform().position() : transform().position();
  engine::GameObject* bullet = bullet_prefab ? world.instantiate(bullet_prefab, at, engine::Quat::identity()) : nullptr;
  if (flash && muzzle) start_routine(muzzle_flash(muzzle_seconds()));
  auto* mover = bullet ? bullet->get_component<enemy_bullet_mover>() : nullptr;
  if (mover) mover->target = temp_pos;
  if (engine::GameObject* voices = world.find_with_tag(common::tags::INTERACTIVE_SOUND))
    voices->send_message(common::messages::PLAY_FIRE_SOUND, &game_object());
  // The count rises even if no bullet was made. Shots 5, 10, 15 and so on overwrite the scattered
  // target set above, so this has to follow it.
  bullet_count += 1;
  if (bullet_count % EXACT_SHOT_EVERY == 0 && mover)
    if (const engine::GameObject* p = player_transform.get()) mover->target = p->transform().position();
}

engine::Routine soldier_attack::muzzle_flash(float seconds) {
  engine::GameObject* flash = muzzle.get();
  if (!flash) co_return;
  flash->set_active(true);
  co_await engine::seconds(seconds);
  // Looked up again because the flash object may have been destroyed during the wait.
  if (engine::GameObject* still = muzzle.get()) still->set_active(false);
}

void soldier_attack::end_check() {
  // Cleared first, since follow() in the branches below sets it again; clearing it after them
  // would halt the cycle.
  waiting_end_state = false;
  engine::Animator* anim = anim_controller.get();
  if (current_state_name == SHOOTING_STATE) {
    shoot_counter += 1;
    if (shoot_counter > max_shooting_allowed) {
      shoot_counter = 0;
      if (anim) {
        anim->set_bool(P_SHOOT, false);
        anim->set_bool(P_ATTACK, false);
      }
      // The final burst frame can leave a shot due. Still set, it would be fired on the first
      // frame of the crouch, as burst_step runs there too.
      wait = false;
      follow(CROUCH_STATE);
    } else {
      follow(SHOOTING_STATE);
    }
  } else if (current_state_name == CROUCH_STATE) {
    attack_start();
  } else if (current_state_name == HIT_STATE) {
    is_running = true;
    if (anim) {
      anim->set_bool(P_RUNNING, true);
      anim->set_bool(P_BEING_HIT, false);
    }
  }
}

void soldier_attack::next_pos_is(engine::GameObject* target, int /*index*/) {
  if (!target) return;
  target_transform = target;
  is_running = true;
  if (engine::Animator* anim = anim_controller.get()) anim->set_bool(P_RUNNING, true);
}

void soldier_attack::play_hit_2() {
  engine::Animator* anim = anim_controller.get();
  if (anim) anim->set_bool(P_BEING_HIT, true);
  // A soldier that is not running keeps its place in the attack cycle and just shows the flinch
  // for 0.2 s. A running one is stopped and follows the hit state, after which end_check sends it
  // on to the same target.
  if (!is_running) {
    invoke("make_hit_false", FLINCH_SECONDS);
    return;
  }
  is_running = false;
  follow(HIT_STATE);
}

void soldier_attack::make_hit_false() {
  if (engine::Animator* anim = anim_controller.get()) anim->set_bool(P_BEING_HIT, false);
}

void soldier_attack::true_bool() {
  const engine::Animator* anim = anim_controller.get();
  // The `attack` flag is off during the crouch, so the checks requested by burst frames there do
  // not arm a shot.
  if (anim && anim->get_bool(P_ATTACK)) wait = true;
}

template <class T> void describe_attack(engine::TypeBuilder<T>& t) {
  t.template field<&T::speed>("speed", "units per second to the firing position");
  t.template field<&T::anim_controller>("anim_controller", "the soldier's Animator");
  t.template field<&T::bullet_prefab>("bullet_prefab", "enemy bullet template");
  t.template field<&T::bullet_fire_pos>("bullet_fire_pos", "where bullets start");
  t.template field<&T::muzzle>("muzzle", "muzzle flash object, shown briefly per shot");
  t.template field<&T::my_spawn_id_is>("my_spawn_id_is", "spawn id: the firing group");
  t.template field<&T::states>("states", "animator states followed");
  t.template message<&T::play_hit_2>("play_hit_2");
  t.template message<&T::stop_movement>("stop_movement");
  t.template message<&T::make_hit_false>("make_hit_false");
  t.template message<&T::true_bool>("true_bool");
}

// --- the ordinary soldier -----------------------------------------------------------------------------

void enemy_attacking_1::on_start() {
  find_player_and_camera();
  // The spawn id has to be set, by field or message, before this runs: it is read once, and a
  // later id does not change the target.
  engine::GameObject* spot = firing_position(game_object().world(), common::tags::DEST_POS, my_spawn_id_is);
  if (!spot) {
    engine::log_warning("enemy_attacking_1 on " + game_object().name() + ": no firing position for spawn id " +
                        std::to_string(my_spawn_id_is));
    return;
  }
  target_transform = spot;
  is_running = true;
  if (engine::Animator* anim = anim_controller.get()) {
    anim->set_bool(P_RUNNING, true);
    anim->set_float(P_RAND_RUNNING, 0);
  }
}

void enemy_attacking_1::describe(engine::TypeBuilder<enemy_attacking_1>& t) {
  t.name("enemy_attacking_1");
  describe_attack(t);
  t.message<&enemy_attacking_1::my_spawn_id>(common::messages::MY_SPAWN_ID);
}

// --- towers, islands, paratroopers --------------------------------------------------------------------

void enemy_attacking_tower::on_start() {
  find_player_and_camera();
  attack_start();
}

void enemy_attacking_tower::describe(engine::TypeBuilder<enemy_attacking_tower>& t) {
  t.name("enemy_attacking_tower");
  describe_attack(t);
  t.message<&enemy_attacking_tower::my_spawn_id>(common::messages::MY_SPAWN_ID);
}

// --- active from the start -----------------------------------------------------------------------------

void enemy_attacking_active_sol::on_enable() { transform().set_parent(nullptr); }

void enemy_attacking_active_sol::on_start() {
  find_player_and_camera();
  engine::GameObject* spot = firing_position(game_object().world(), common::tags::DEST_POS_ACTIVE, my_spawn_id_is);
  if (!spot) return;
  target_transform = spot;
  is_running = true;
  if (engine::Animator* anim = anim_controller.get()) {
    anim->set_bool(P_RUNNING, true);
    anim->set_float(P_RAND_RUNNING, 0);
  }
}

// Gives 5 to 14, so an attack has 6 to 15 shooting plays with one shot each; the scatter of this
// soldier does not depend on it.
int enemy_attacking_active_sol::draw_shooting_allowed() { return engine::random().range(5, 15); }

void enemy_attacking_active_sol::burst_step() {
  // One shot as the shooting state begins, aimed closer than a burst.
  wait_for_anim_start = false;
  // The crouch passes through here too and has to end its early part without a shot.
  if (current_state_name != SHOOTING_STATE) return;
  engine::Random& rnd = engine::random();
  const float dx = static_cast<float>(rnd.range(ACTIVE_AIM_X_MIN, ACTIVE_AIM_X_MAX));
  const float dy = rnd.range(ACTIVE_AIM_Y_MIN, ACTIVE_AIM_Y_MAX);
  const engine::GameObject* camera = cam_transform.get();
  temp_pos = (camera ? camera->transform().position() : engine::Vec3::zero()) + engine::Vec3{dx, dy, 0};
  shoot(false);
}

void enemy_attacking_active_sol::describe(engine::TypeBuilder<enemy_attacking_active_sol>& t) {
  t.name("enemy_attacking_active_sol");
  describe_attack(t);
  t.message<&enemy_attacking_active_sol::start_action>(common::messages::START_ACTION);
}

// --- the cover-taking soldier ---------------------------------------------------------------------------

void enemy_attacking_cover::on_start() { find_player_and_camera(); }

// Replaces the shared update completely, so this soldier has no run, no state following and no
// delayed shot check.
void enemy_attacking_cover::update() {
  if (common::enemies_frozen()) return;
  const engine::Animator* anim = anim_controller.get();
  const bool firing = anim && anim->has_tag(FIRING_STAND_TAG);
  const double now = engine::time().time;
  if (firing && !in_stance_) {
    // A new stance: a new scatter and aim point, the first shot at once.
    max_shooting_allowed = draw_shooting_allowed();
    draw_aim_point();
    shots_in_stance_ = 0;
    next_shot_ = now;
    if (engine::GameObject* p = player_transform.get()) face(p->transform().position());
  }
  // Stored before the return below so that leaving the stance is noticed; otherwise the next entry
  // would not start a new burst.
  in_stance_ = firing;
  // With the defaults of 3 and 0.15 s, shots fall due at 0, 0.15 and 0.30 s into the stance. Each
  // waits for the first frame at or after its time, and a late one pushes the rest back. Then the
  // gun is silent until the stance is entered again.
  if (!firing || shots_in_stance_ >= burst || now < next_shot_) return;
  shoot(false);
  shots_in_stance_ += 1;
  next_shot_ = now + shot_every;
}

void enemy_attacking_cover::describe(engine::TypeBuilder<enemy_attacking_cover>& t) {
  t.name("enemy_attacking_cover");
  describe_attack(t);
  t.field<&enemy_attacking_cover::burst>("burst", "shots each time the soldier takes a firing stance");
  t.field<&enemy_attacking_cover::shot_every>("shot_every", "game seconds between the shots of a burst");
}

} // namespace enemies
