// Sections: the route walk shared by the three route walkers; enemy_movement2; the tower and
// island soldiers; enemy_movement1 on its navigation agent; registration.

#include "enemies/enemy_movement.h"

#include "common/match_state.h"
#include "common/names.h"
#include "enemies/enemy_attacking.h"
#include "enemies/enemy_damage.h"
#include "player/golden_effect_controller.h"

namespace enemies {

namespace {
// Not the walking speed, which is the field `speed`: this animator float is set to 0.1 for idling
// and 0.2 for moving. It is also read back with get_float to tell whether the soldier idles.
constexpr std::string_view MOVER_SPEED = "mover_speed";
constexpr std::string_view RAND_IDLE = "rand_idle";
constexpr std::string_view RAND_REACTION = "rand_reaction";
constexpr std::string_view BEING_HIT = "being_hit";
constexpr std::string_view BEING_REACT = "being_react";
constexpr std::string_view RUNNING = "running";
// Distances are tested on every fifth update only, each test with its own counter.
constexpr int ARRIVAL_TEST_EVERY = 5;

// enemy_movement1's animator.
constexpr std::string_view LOOK_HERE_THERE = "look_here_there";
constexpr std::string_view IDLE_LOOK = "idle_look";
constexpr std::string_view SCARED_RUN = "scared_run";
constexpr std::string_view AFTER_FIRE_SIMPLE_RUN = "after_fire_simple_run";
constexpr std::string_view CROUCH = "crouch";
constexpr std::string_view ONE_FRAME = "one_frame";
constexpr std::string_view IDLE_PILLAR = "idle_pillar";
constexpr std::string_view AFTER_PILLAR_RUN = "after_pillar_run";
constexpr std::string_view START_FIRE_FOR_PILLAR = "start_fire_for_pillar";
// The names with _TAG, and IDLE_FOR_PILLAR, are state tags read through has_tag; the others in
// this group are bools written through set_bool.
constexpr std::string_view LOOK_HERE_THERE_TAG = "look_here_there_tag";
constexpr std::string_view IDLE_LOOK_TAG = "idle_look_tag";
constexpr std::string_view FIRING_STAND_TAG = "firing_stand_tag";
constexpr std::string_view IDLE_FOR_PILLAR = "idle_for_pillar";

// The fallback stands in when the object is unset or gone, so callers need no null test of their
// own.
engine::Vec3 position_of(const engine::ObjectRef& ref, engine::Vec3 fallback) {
  engine::GameObject* o = ref.get();
  return o ? o->transform().position() : fallback;
}
} // namespace

// --- the route walk ----------------------------------------------------------------------------------

void route_walker::find_animator() {
  if (!anim_controller) anim_controller = game_object().get_component_in_children<engine::Animator>(true);
}

void route_walker::set_float(std::string_view name, float value) {
  if (engine::Animator* a = anim_controller.get()) a->set_float(name, value);
}
void route_walker::set_bool(std::string_view name, bool value) {
  if (engine::Animator* a = anim_controller.get()) a->set_bool(name, value);
}
float route_walker::get_float(std::string_view name) const {
  const engine::Animator* a = anim_controller.get();
  return a ? a->get_float(name) : 0;
}

// Following has two stages: first the animator must enter the state, then leave it. Without the
// first, a state requested this frame but not yet entered would count as ended at once. A new call
// replaces the state followed before.
void route_walker::follow(const std::string& state) {
  current_state_name = state;
  waiting_end_state = true;
  wait_for_anim_start = true;
}

void route_walker::start_reaction() {
  is_chukanna = true;
  set_bool(BEING_REACT, true);
  // Only a draw of 1 picks the second reaction; every other draw gives 0.
  set_float(RAND_REACTION, engine::random().range(0, 3) == 1 ? 1.0f : 0.0f);
  follow(FIRST_REACTION_STATE);
}

void route_walker::update() {
  // Nothing advances while the kill camera runs, so golden_bullet_start stays set until it ends
  // and the walk then resumes in the same update.
  if (common::kill_camera_running()) return;
  if (golden_bullet_start) {
    golden_bullet_start = false;
    is_normal_moving = true;
  }
  if (is_normal_moving) walk();
  if (!waiting_end_state) return;
  const engine::Animator* a = anim_controller.get();
  // Without an animator this stays false, so a followed state never counts as entered and
  // end_check is not reached.
  const bool in_state = a && a->is_state(current_state_name);
  if (wait_for_anim_start) {
    if (in_state) wait_for_anim_start = false;
  } else if (!in_state) {
    end_check();
  }
}

void route_walker::walk() {
  engine::GameObject* target = target_transform.get();
  if (!target) return;
  const engine::Vec3 here = transform().position();
  const engine::Vec3 goal = target->transform().position();
  const engine::Vec3 to = goal - here;
  const float step = speed * engine::time().delta;
  // The last step lands on the goal instead of passing it: at speed 15 and a frame of 0.02 s a
  // step is 0.3, so with 0.25 left the soldier is put on the goal. This also avoids normalizing a
  // zero vector.
  transform().set_position(to.length() <= step ? goal : here + to.normalized() * step);
  const engine::Vec3 level{goal.x, here.y, goal.z};
  // The look target is at the soldier's own height, so it turns without tilting. Straight above or
  // below the goal there is no direction to face, and the turn is skipped.
  if ((level - here).length() > 1e-3f) transform().look_at(level);
  if (++counter < ARRIVAL_TEST_EVERY) return;
  counter = 0;
  if ((goal - transform().position()).length() > ARRIVED) return;
  // Walking stops here and starts again from end_check, when the animator leaves its idle state
  // and the next waypoint is requested.
  is_normal_moving = false;
  set_float(RAND_IDLE, static_cast<float>(engine::random().range(0, 3)));
  set_float(MOVER_SPEED, IDLE_SPEED);
  follow(IDLE_STATE);
}

void route_walker::end_check() {
  // Cleared before the branches, because start_reaction follows a new state and sets it again;
  // clearing it afterwards would lose that reaction's end.
  waiting_end_state = false;
  const std::string ended = current_state_name;
  if (ended == IDLE_STATE) {
    set_float(MOVER_SPEED, MOVING_SPEED);
    request_for_next_pos();
  } else if (ended == HIT_STATE) {
    set_bool(BEING_HIT, false);
    // A soldier hit while walking plays the hit, then the reaction, and hands over when the
    // reaction ends. The flag keeps the reaction from being started twice.
    if (!is_chukanna) start_reaction();
  } else if (ended == FIRST_REACTION_STATE) {
    set_bool(BEING_REACT, false);
    hand_over();
  } else if (ended == HIT_STATE_2) {
    // A hit taken while idling skips the reaction and goes straight to the attack.
    set_float(MOVER_SPEED, MOVING_SPEED);
    set_bool(BEING_HIT, false);
    hand_over();
  }
}

void route_walker::request_for_next_pos() {
  const common::array_class_of_trans* routes = wandering_class_trans.get();
  // With no routes, or a spawn id outside them (-1 until one is given), no waypoint is set and the
  // soldier stays where it is.
  if (!routes || my_spawn_id_is < 0 || my_spawn_id_is >= static_cast<int>(routes->class_of_trans_array.size())) return;
  const common::class_of_trans* route = routes->class_of_trans_array[static_cast<size_t>(my_spawn_id_is)].get();
  if (!route || route->trasn.empty()) return;
  const int last = static_cast<int>(route->trasn.size()) - 1;
  // The route is a loop: with three waypoints switcher goes from -1 to 0, 1, 2 and back to 0.
  switcher = switcher >= last ? 0 : switcher + 1;
  next_pos_is(route->trasn[static_cast<size_t>(switcher)].get(), switcher);
}

// The index is not needed here, since the route walker keeps its own place in switcher. A null
// spot is accepted, and walk then does nothing.
void route_walker::next_pos_is(engine::GameObject* spot, int) {
  target_transform = spot;
  set_float(MOVER_SPEED, MOVING_SPEED);
  is_normal_moving = true;
}

void route_walker::stop_movement() {
  is_normal_moving = false;
  // Asks update to turn walking back on. If no kill camera is running, that happens in the next
  // update.
  golden_bullet_start = true;
}

void route_walker::move_to_next_pos() {
  set_float(MOVER_SPEED, MOVING_SPEED);
  is_normal_moving = true;
}

// Walking and idling lead to different hit states, and end_check tells them apart by name. In
// between, as during the alarm's reaction, only is_hitted is recorded, so the reaction under way
// still leads to the attack.
void route_walker::hit_play_2() {
  is_hitted = true;
  if (is_normal_moving) {
    is_normal_moving = false;
    set_bool(BEING_HIT, true);
    follow(HIT_STATE);
  } else if (get_float(MOVER_SPEED) < IDLING_BELOW) {
    set_bool(BEING_HIT, true);
    follow(HIT_STATE_2);
  }
}

// --- enemy_movement2 ---------------------------------------------------------------------------------

void enemy_movement2::on_start() {
  find_animator();
  if (engine::GameObject* holder = game_object().world().find_with_tag(common::tags::DEST_WAND))
    if (!wandering_class_trans) wandering_class_trans = holder->get_component<common::array_class_of_trans>();
  // The random delay of 0.01 to 0.3 seconds keeps soldiers that appear together from setting off
  // in step. The name is the one registered in describe_route_walker.
  invoke("request_for_next_pos", engine::random().range(FIRST_STEP_MIN, FIRST_STEP_MAX));
}

void enemy_movement2::start_action() {
  if (is_hitted || !enabled()) return; // a hit leads to the attack by itself; a handed-over soldier is done
  // A walking soldier reacts first and hands over when that state ends; an idling one hands over
  // at once. During the reaction neither branch applies, so a second alarm changes nothing.
  if (is_normal_moving) {
    is_normal_moving = false;
    if (!is_chukanna) start_reaction();
  } else if (get_float(MOVER_SPEED) < IDLING_BELOW) {
    set_float(MOVER_SPEED, MOVING_SPEED);
    set_bool(RUNNING, true);
    set_bool(BEING_HIT, false);
    hand_over();
  }
}

void enemy_movement2::hand_over() {
  if (auto* attack = game_object().get_component<enemy_attacking_1>()) {
    // Given before the attack is enabled, so the id is in place when it begins to run.
    attack->my_spawn_id_is = my_spawn_id_is;
    attack->set_enabled(true);
  }
  set_enabled(false);
}

// --- the tower and island soldiers -------------------------------------------------------------------

void tower_walker::start_action() {
  if (is_hitted || !enabled()) return;
  if (is_normal_moving && !is_chukanna) {
    is_normal_moving = false;
    start_reaction();
  }
  // Unlike enemy_movement2, the hand-over follows in the same call and does not wait for a
  // reaction to finish.
  set_bool(BEING_HIT, false);
  hand_over();
}

// Disabling comes first and does not depend on finding an attack. From then on start_action
// returns early, so the hand-over happens once.
void tower_walker::hand_over() {
  set_enabled(false);
  if (auto* attack = game_object().get_component<enemy_attacking_tower>()) {
    attack->my_spawn_id_is = my_spawn_id_is;
    attack->set_enabled(true);
  }
}

void enemy_movement_tower::on_create() { transform().set_parent(nullptr); }

// --- enemy_movement1 ---------------------------------------------------------------------------------

void enemy_movement1::on_start() {
  engine::World& world = game_object().world();
  if (!anim) anim = game_object().get_component_in_children<engine::Animator>(true);
  // References already set are kept, and only the empty ones are looked up.
  if (!navmesh) navmesh = game_object().get_component<engine::NavAgent>();
  if (!en_dam) en_dam = game_object().get_component<enemy_damage>();
  if (engine::GameObject* holder = world.find_with_tag(common::tags::DEST_WAND))
    if (!pos_dest) pos_dest = holder->get_component<session::position_distributor>();
  if (engine::GameObject* player = world.find_with_tag(common::tags::PLAYER)) player_look_pos = player;
  // The spot comes back through set_next_firing_pos, which stores its index in recieve_pos_wand
  // for the next request.
  if (session::position_distributor* spots = pos_dest.get()) spots->get_random_position(*this, recieve_pos_wand);
  else engine::log_warning(game_object().name() + " finds no wandering spots (\"dest_wand\")");
}

bool enemy_movement1::near(engine::Vec3 point, float within) const {
  // The full distance in space counts, height included, and a soldier at exactly `within` is not
  // near.
  return (transform().position() - point).length() < within;
}

bool enemy_movement1::has_tag(std::string_view tag) const {
  const engine::Animator* a = anim.get();
  return a && a->has_tag(tag);
}

void enemy_movement1::set_bool(std::string_view name, bool value) {
  if (engine::Animator* a = anim.get()) a->set_bool(name, value);
}

// After this the agent needs resume() as well as a new destination, so the places that send it off
// call both.
void enemy_movement1::halt() {
  if (engine::NavAgent* agent = navmesh.get()) {
    agent->reset_path();
    agent->stop();
  }
}

void enemy_movement1::face_player() {
  const engine::Vec3 here = transform().position();
  // With no player the soldier's own position is used, which leaves no direction to turn to, so it
  // keeps its facing.
  const engine::Vec3 at = position_of(player_look_pos, here);
  const engine::Vec3 level{at.x, here.y, at.z};
  if ((level - here).length() > 1e-3f) transform().look_at(level);
}

// Takes a wander spot, despite the name. Once the alarm is given the answer is dropped, or it
// would pull the soldier away from its firing spot.
void enemy_movement1::set_next_firing_pos(engine::GameObject* spot, int index) {
  if (firing_mode_activated || !spot) return;
  target_transform = spot;
  recieve_pos_wand = index;
  if (stop_next_pos) return;
  if (engine::NavAgent* agent = navmesh.get()) {
    agent->set_destination(spot->transform().position());
    agent->resume();
  }
  target_point_wand = spot->transform().position();
}

void enemy_movement1::start_firing() {
  set_bool(AFTER_FIRE_SIMPLE_RUN, false);
  set_bool(LOOK_HERE_THERE, false);
  set_bool(IDLE_LOOK, false);
  set_bool(SCARED_RUN, true);
  firsttime_look_towards_player_bool = true;
  firing_mode_activated = true;
  stop_next_pos = true;
  // True until the first alarm, despite the name. Later alarms set the flags above again but
  // request no further firing spot.
  if (!is_firing_mode_already_on) return;
  is_firing_mode_already_on = false;
  ask_for_firing_spot();
}

void enemy_movement1::ask_for_firing_spot() {
  engine::GameObject* holder = nullptr;
  // Looked up at the first request and kept for the later ones.
  if (!dest_positions_script && (holder = game_object().world().find_with_tag(common::tags::DEST_POS)))
    dest_positions_script = holder->get_component<session::dest_positions>();
  if (session::dest_positions* spots = dest_positions_script.get())
    spots->get_random_position_for_firing(*this, recieve_pos_firing);
  else
    engine::log_warning(game_object().name() + " finds no firing spots (\"dest_pos\")");
}

void enemy_movement1::set_next_firing_pos_for_firing(engine::GameObject* spot, int index) {
  target_transform_for_firing = spot;
  recieve_pos_firing = index;
  // The spot is only stored now; the run starts 0.1 seconds later in move_firing_positions.
  invoke("move_firing_positions", ORDER_DELAY);
}

void enemy_movement1::move_firing_positions() {
  engine::GameObject* spot = target_transform_for_firing.get();
  if (!spot) return;
  if (firing_mode_activated) set_bool(SCARED_RUN, true);
  set_bool(CROUCH, false);
  if (engine::NavAgent* agent = navmesh.get()) {
    agent->set_destination(spot->transform().position());
    agent->resume();
  }
  crouching = false;
  // The arrival test measures against this point, so it changes together with the agent's
  // destination and not when the answer arrives.
  target_point_firing = spot->transform().position();
}

void enemy_movement1::golden_shot_stop_navmesh_agent() { halt(); }

void enemy_movement1::see_death() {
  is_soldier_dead = true;
  engine::NavAgent* agent = navmesh.get();
  if (agent && agent->has_path()) {
    // The path is dropped while the agent is still enabled, and the reference is let go so that
    // nothing here steers it again.
    agent->stop();
    agent->reset_path();
    agent->set_enabled(false);
    navmesh.reset();
  }
  set_enabled(false);
}

void enemy_movement1::update() {
  if (is_soldier_dead) return;
  // enemy_damage::die does not disable this component, so the death is noticed here by polling.
  if (const enemy_damage* health = en_dam.get(); health && health->is_dead) {
    see_death();
    return;
  }
  look_around();
  if (!firing_mode_activated) return;
  if (++counter_firing_mode >= ARRIVAL_TEST_EVERY) {
    counter_firing_mode = 0;
    // Once the pillar is reached the soldier is on its way to the side spot, which starts within
    // a unit of the pillar's: arriving again there would stop it on its way for good.
    if (target_transform_for_firing && near(target_point_firing, AT_SPOT) && !crouching && !pillar_bool)
      arrive_at_firing_spot();
  }
  // These two run on every frame, because they count the moments at which the animator leaves its
  // firing stance, and a short gap could fall between two of the five-frame tests.
  blocker_cycle();
  pillar_step();
}

void enemy_movement1::look_around() {
  const std::string_view look = altering_look_here_there == 0 ? LOOK_HERE_THERE : IDLE_LOOK;
  const std::string_view look_tag = altering_look_here_there == 0 ? LOOK_HERE_THERE_TAG : IDLE_LOOK_TAG;
  if (seeing_around) {
    // The look lasts as long as the animator carries its tag. When the tag is gone the two looks
    // swap, 0 to 1 or 1 to 0, and the next wander spot is requested.
    if (has_tag(look_tag)) return;
    seeing_around = false;
    set_bool(look, false);
    altering_look_here_there = 1 - altering_look_here_there;
    if (session::position_distributor* spots = pos_dest.get()) spots->get_random_position(*this, recieve_pos_wand);
    return;
  }
  if (++counter < ARRIVAL_TEST_EVERY) return;
  counter = 0;
  if (!target_transform || !near(target_point_wand, AT_SPOT) || firing_mode_activated) return;
  halt();
  set_bool(look, true);
  // Set only once the animator really shows the look. Until then the arrival is repeated every
  // fifth frame; set earlier, the missing tag would read as a look already finished.
  if (has_tag(look_tag)) seeing_around = true;
}

// Runs again every fifth frame near the spot until crouching or pillar_bool is set, because the
// animator needs time to reach the stance asked for.
void enemy_movement1::arrive_at_firing_spot() {
  halt();
  set_bool(AFTER_FIRE_SIMPLE_RUN, false);
  set_bool(SCARED_RUN, false);
  engine::GameObject* spot = target_transform_for_firing.get();
  session::target_properties* properties = spot ? spot->get_component<session::target_properties>() : nullptr;
  if (properties && properties->is_blocker) {
    set_bool(CROUCH, true);
    set_bool(ONE_FRAME, true);
    set_bool(AFTER_FIRE_SIMPLE_RUN, false);
  }
  if (properties && properties->is_pillar) {
    target_pro_script = properties;
    // At a spot marked both blocker and pillar the pillar wins: the crouch set just above is taken
    // back.
    set_bool(CROUCH, false);
    set_bool(IDLE_PILLAR, true);
    halt();
    // Waits for the animator to stand at the pillar before pillar_step may send the soldier to the
    // side spot.
    if (has_tag(IDLE_FOR_PILLAR)) pillar_bool = true;
  }
  // Means that the firing stance has been reached, at a spot without a blocker too; blocker_cycle
  // waits for its end.
  if (has_tag(FIRING_STAND_TAG)) crouching = true;
}

void enemy_movement1::blocker_cycle() {
  if (!crouching || has_tag(FIRING_STAND_TAG)) return;
  // The turn to the player is made once after an alarm, not in every cycle; start_firing sets the
  // flag again.
  if (firsttime_look_towards_player_bool) {
    face_player();
    firsttime_look_towards_player_bool = false;
  }
  engine::log_info("print for fire, for blocker");
  // Ends this cycle and lets the arrival test run again, which sets the crouch anew and so starts
  // the next one.
  crouching = false;
  fifteen_times += 1;
  set_bool(CROUCH, false);
  after_cycles(fifteen_times);
}

void enemy_movement1::pillar_step() {
  if (!pillar_bool) return;
  // Done once per pillar: the run to the side spot is ordered in the first frame and not repeated
  // while the soldier is on its way.
  if (!one_time) {
    if (const session::target_properties* properties = target_pro_script.get())
      if (engine::GameObject* side = properties->get_pillar_new_destination()) {
        rec_pos_pillar = side;
        set_bool(IDLE_PILLAR, false);
        set_bool(AFTER_PILLAR_RUN, true);
        if (engine::NavAgent* agent = navmesh.get()) {
          agent->set_destination(side->transform().position());
          agent->resume();
        }
      }
    one_time = true;
  }
  if (++counter_pillar >= ARRIVAL_TEST_EVERY) {
    counter_pillar = 0;
    // The side spot counts as reached within 2 units. The animator is then told to fire, and the
    // order is repeated every fifth frame while the soldier stays there.
    if (rec_pos_pillar && near(position_of(rec_pos_pillar, {}), AT_SIDE_SPOT)) {
      face_player();
      halt();
      set_bool(AFTER_PILLAR_RUN, false);
      set_bool(START_FIRE_FOR_PILLAR, true);
      set_bool(ONE_FRAME, true);
    }
  }
  // A fire cycle at the pillar ends each time the animator leaves its firing stance.
  const bool firing = has_tag(FIRING_STAND_TAG);
  if (firing) {
    // Remembers that the stance was seen. A stance of 40 frames therefore counts as one cycle, in
    // the first frame without the tag, and frames before any firing count as none.
    pillar_check = true;
    return;
  }
  if (!pillar_check) return;
  pillar_check = false;
  if (firsttime_look_towards_player_bool) {
    face_player();
    firsttime_look_towards_player_bool = false;
  }
  engine::log_info("print for fire, for pillar");
  fifteen_times_pillar += 1;
  set_bool(CROUCH, false);
  after_cycles(fifteen_times_pillar);
}

// Takes the counter by reference both to reset it and to tell which kind of spot is finished. The
// caller must pass the member itself: a copy would be handled as a blocker.
void enemy_movement1::after_cycles(int& cycles) {
  // Called after every increase by one, so the exact test cannot skip 15: cycles 1 to 14 return
  // here, and the fifteenth resets the counter and moves the soldier on.
  if (cycles != FIRE_CYCLES) return;
  cycles = 0;
  set_bool(ONE_FRAME, false);
  set_bool(START_FIRE_FOR_PILLAR, false);
  set_bool(AFTER_FIRE_SIMPLE_RUN, true);
  // The first run after the alarm uses the agent's own speed; this applies from the second firing
  // spot on.
  if (engine::NavAgent* agent = navmesh.get()) agent->speed = RUN_SPEED;
  if (&cycles == &fifteen_times_pillar) {
    // Every pillar sends the soldier to its own side spot, not only the first one: at a later
    // pillar it would otherwise wait behind the column, unseen and never firing, for good.
    pillar_bool = false;
    one_time = false;
  } else {
    crouching = false;
  }
  ask_for_firing_spot();
}

// --- registration ------------------------------------------------------------------------------------

namespace {
// One list for the three walkers keeps their field and message names the same. It also holds
// request_for_next_pos, which on_start invokes by name.
template <class T> void describe_route_walker(engine::TypeBuilder<T>& t) {
  t.template field<&T::speed>("speed", "units per second");
  t.template field<&T::anim_controller>("anim_controller", "default: the first Animator in the soldier");
  t.template field<&T::wandering_class_trans>("wandering_class_trans", "routes by spawn id (an array_class_of_trans)");
  t.template field<&T::states>("states", "animator states followed");
  t.template field<&T::my_spawn_id_is>("my_spawn_id_is", "spawn id (route and firing group) of a soldier placed by hand");
  t.template message<&T::start_action>(common::messages::START_ACTION);
  t.template message<&T::hit_play_2>("hit_play_2");
  t.template message<&T::request_for_next_pos>("request_for_next_pos");
  t.template message<&T::stop_movement>("stop_movement");
  t.template message<&T::start_movement>("start_movement");
  t.template message<&T::move_to_next_pos>("move_to_next_pos");
  t.template message<&T::my_spawn_id>(common::messages::MY_SPAWN_ID);
  t.template message<&T::release_position>("release_position");
}
} // namespace

void enemy_movement2::describe(engine::TypeBuilder<enemy_movement2>& t) {
  t.name("enemy_movement2");
  describe_route_walker(t);
}

void enemy_movement_tower::describe(engine::TypeBuilder<enemy_movement_tower>& t) {
  t.name("enemy_movement_tower");
  describe_route_walker(t);
}

void enemy_movement_tower_island::describe(engine::TypeBuilder<enemy_movement_tower_island>& t) {
  t.name("enemy_movement_tower_island");
  describe_route_walker(t);
}

void enemy_movement1::describe(engine::TypeBuilder<enemy_movement1>& t) {
  t.name("enemy_movement1");
  // Registered for the delayed call by name. The alarm needs no entry here, since enemy_damage
  // calls start_firing directly.
  t.message<&enemy_movement1::move_firing_positions>("move_firing_positions");
  t.message<&enemy_movement1::golden_shot_stop_navmesh_agent>(common::messages::GOLDEN_SHOT_STOP_NAVMESH_AGENT);
}

} // namespace enemies
