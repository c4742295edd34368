/*
 * Runs a level's enemy waves as a small state machine stepped once per frame. The start settles
 * the level number, then reads the lists, spawn points and templates that depend on it. After that
 * update alternates between waiting for the field to thin out and releasing a wave, with
 * can_gen_enemies telling the two apart; number_to_generate counts the wave down and current_wave
 * counts waves ended. Vehicles go through one shared spawn routine, and their *_generated counts
 * record attempts, not successes, which is what lets the final loops end. The session learns that
 * the waves are out through GameManager::waves_completed.
 */
#include "session/enemy_spawner.h"

#include <algorithm>

#include "common/level_data.h"
#include "common/names.h"
#include "engine/models/models.h"
#include "engine/storage/settings_store.h"
#include "session/GameManager.h"
#include "session/stored_keys.h"

namespace session {

using common::messages::MY_SPAWN_ID;
using common::messages::SET_DESTINATION;
using common::messages::SET_SPAWN_ID;
using common::messages::START_SHOOTING;

namespace {

constexpr int DEFAULT_ROCKETS = 3;
constexpr int RANDOM_WAVE_BOUND_MIN = 10, RANDOM_WAVE_BOUND_MAX = 15;
constexpr float HUMVEE_EVERY = 10, TANK_EVERY = 10, HELI_EVERY = 12; // seconds between timed vehicles

// The same names register the messages in describe and schedule them in the invoke_ methods, so
// the two cannot drift apart.
const engine::Name MAKE_HELI{"make_heli"};
const engine::Name MAKE_HUMVEE{"make_humvee"};
const engine::Name MAKE_TANK{"make_tank"};
const engine::Name INVOKE_HUMVEES{"invoke_humvees"};
const engine::Name INVOKE_TANKS{"invoke_tanks"};
const engine::Name INVOKE_HELI{"invoke_heli"};

/// The points of the waypoint group on the object tagged `tag`; empty when there is none.
std::vector<engine::ObjectRef> group_points(const engine::World& world, engine::Name tag) {
  engine::GameObject* holder = world.find_with_tag(tag);
  auto* group = holder ? holder->get_component<common::class_of_trans>() : nullptr;
  return group ? group->trasn : std::vector<engine::ObjectRef>{};
}

// The test for a negative level must come before any cast to size_t, which would turn -1 into a
// huge index. Level 0 passes here if the list has an entry for it.
bool covers(const std::vector<int>& per_level, int level) {
  return level >= 0 && level < static_cast<int>(per_level.size());
}

} // namespace

int enemy_spawner::entry(const std::vector<int>& per_level, int level) {
  return covers(per_level, level) ? per_level[static_cast<size_t>(level)] : 0;
}

void enemy_spawner::on_start() {
  // This must run first: it sets level_no, which read_level uses for every per-level list.
  fix_rockets();
  read_level();
}

void enemy_spawner::fix_rockets() {
  // With no level chosen yet the session holds 0, and the match is then played as level 1.
  level_no = GameManager::level_no == 0 ? 1 : GameManager::level_no;
  if (covers(number_of_helis, level_no) && covers(number_of_humvees, level_no)) {
    // Both lists must reach the level; if either is too short, the sum is dropped for the default
    // instead of counting half of it.
    max_rockets = entry(number_of_helis, level_no) + entry(number_of_humvees, level_no);
  } else {
    max_rockets = DEFAULT_ROCKETS;
    engine::log_error("problem is with the level number and array in enemy_spawner");
  }
  engine::SettingsStore& store = engine::settings();
  if (!store.has_key(stored_keys::SAVED_MISSILES)) store.set_int(stored_keys::SAVED_MISSILES, 0);
  if (engine::GameObject* hud = game_object().world().find_with_tag(common::tags::INGAMEGUI))
    match = hud->get_component<common::match_state>();
  else
    engine::log_error("enemy spawner::: issue in finding ingamegui script");
  // The display counts the level's own rockets, without the saved ones.
  if (common::match_state* state = match.get()) state->total_level_rockets = max_rockets;
  // The saved missiles are added only after the display has its number: with 2 helicopters, 3
  // humvees and 4 saved missiles the display gets 5 and max_rockets ends at 9.
  max_rockets += store.get_int(stored_keys::SAVED_MISSILES);
}

void enemy_spawner::read_level() {
  waves_completed = false;
  can_gen_enemies = false;
  current_wave = 0;
  engine::World& world = game_object().world();
  engine::GameObject* env = world.find_with_tag(common::tags::ENV);
  start_positions_script = env ? env->get_component<common::array_start_pos>() : nullptr;
  max_start_pos = start_positions_script ? static_cast<int>(start_positions_script->array_enemy_pos.size()) : 0;
  if (const auto* vehicles = env ? env->get_component<common::level_vehicles>() : nullptr) {
    // Each template is replaced only if the environment names one; otherwise the spawner's own
    // stays. This has to happen before preload_models, or the wrong models would be read ahead.
    if (vehicles->heli_prefab) heli_prefab = vehicles->heli_prefab;
    if (vehicles->humvee_prefab) humvee_prefab = vehicles->humvee_prefab;
    if (vehicles->tank_prefab) tank_prefab = vehicles->tank_prefab;
  }
  if (!covers(number_of_waves, level_no))
    engine::log_error("enemy_spawner.number_of_waves has no entry for level " + std::to_string(level_no) + "; it has no waves");
  // A list that is too short gives 0 waves, so update takes its finished branch from the first
  // frame.
  max_waves = entry(number_of_waves, level_no);

  engine::Random& rnd = engine::random();
  start_pos_script = group_points(game_object().world(), common::tags::HUMVEE_SPAWN_POS);
  start_pos_script_tank = group_points(game_object().world(), common::tags::TANK_SPAWN_POS);
  heli_start_pos = group_points(game_object().world(), common::tags::HELI_SPAWN_POS);
  max_humvee_start_pos = static_cast<int>(start_pos_script.size());
  max_tank_start_pos = static_cast<int>(start_pos_script_tank.size());
  max_heli_start_pos = static_cast<int>(heli_start_pos.size());
  // Each kind starts at a random point and its make_ method steps on from there. With an empty
  // group no index is valid, and spawn_vehicle's bounds test catches that.
  humvee_rand_pos = rnd.range(0, max_humvee_start_pos);
  tank_rand_pos = rnd.range(0, max_tank_start_pos);
  ran_heli_start_pos = rnd.range(0, max_heli_start_pos);

  if (level_no >= 1 && level_no < static_cast<int>(max_number_of_waves.size())) {
    max_of_wave = max_number_of_waves[static_cast<size_t>(level_no)];
  } else {
    // The upper end is excluded, so a level without its own entry gets a bound from 10 to 14.
    max_of_wave = rnd.range(RANDOM_WAVE_BOUND_MIN, RANDOM_WAVE_BOUND_MAX);
    engine::log_warning("maximum number of waves is not defined in aray");
  }
  preload_models();
}

void enemy_spawner::preload_models() const {
  // The vehicles come all at once when the last wave ends, in the middle of the fight: their
  // models are read now, as the level starts, rather than in that frame.
  const std::pair<const engine::TemplateRef*, const std::vector<int>*> kinds[] = {
      {&enemy_soldier_prefab, &number_of_waves}, {&heli_prefab, &number_of_helis},
      {&humvee_prefab, &number_of_humvees}, {&tank_prefab, &number_of_tank}};
  // A kind with a zero or absent entry is skipped, as is a template with no root, so only models
  // this level can need are read.
  for (const auto& [prefab, per_level] : kinds)
    if (entry(*per_level, level_no) > 0)
      if (const engine::GameObject* root = prefab->root()) engine::preload_models(*root);
}

void enemy_spawner::update() {
  // Tested before anything else, so no wave can start after the last one. It also covers a level
  // of no waves, where end_wave never runs to set the session's flag.
  if (current_wave >= max_waves) {
    if (!waves_completed) GameManager::waves_completed = true;
    waves_completed = true;
    return;
  }
  if (!can_gen_enemies) {
    // The counter is not reset: after the first quiet frames the test runs every frame.
    if (++counter <= QUIET_FRAMES) return;
    const engine::World& world = game_object().world();
    const size_t left = world.count_with_tag(common::tags::ENEMY_SOLDIER) + world.count_with_tag(common::tags::ENEMY);
    // Both tags count towards the limit, so surviving vehicles or towers under either tag hold
    // back the next wave just as soldiers do. With min_enemies at 0 the field must be empty.
    if (static_cast<int>(left) > min_enemies) return;
    start_wave();
    return;
  }
  // Starting and ending a wave take a frame each: a wave of 3 soldiers lasts five updates, one to
  // start, three to spawn and one to end.
  if (number_to_generate < 1) {
    end_wave();
    return;
  }
  spawn_soldier();
}

void enemy_spawner::start_wave() {
  // The clamp shifts the odds to the ends: with a bound of 14 the draw is 1 to 13, so 1 becomes 2,
  // and 10, 11, 12 and 13 all give a wave of 10.
  number_to_generate = std::clamp(engine::random().range(1, max_of_wave), WAVE_MIN, WAVE_MAX);
  start_rand = 0;
  can_gen_enemies = true;
  if (engine::GameObject* voice = game_object().world().find_with_tag(common::tags::INTERACTIVE_SOUND))
    voice->send_message(common::messages::PLAY_WAVE_SOUND);
}

void enemy_spawner::spawn_soldier() {
  const common::array_start_pos* level = start_positions_script.get();
  if (max_start_pos == 0 || !level || !enemy_soldier_prefab) {
    // Bad content: a wave with nowhere to stand, or nothing to spawn, is over at once.
    if (!logged_positions_)
      engine::log_error(max_start_pos == 0 ? "enemy_spawner: the environment has no enemy positions; the waves bring no soldiers"
                                           : "enemy_spawner: no enemy_soldier_prefab; the waves bring no soldiers");
    logged_positions_ = true;
    // Zero sends the next update to end_wave, so the wave still counts and its vehicles still
    // come; without it the level would stay in this wave for good.
    number_to_generate = 0;
    return;
  }
  if (engine::GameObject* spot = level->array_enemy_pos[static_cast<size_t>(start_rand)].get()) {
    if (engine::GameObject* soldier =
            game_object().world().instantiate(enemy_soldier_prefab, spot->transform().position(), engine::Quat::identity())) {
      soldier->send_message(START_SHOOTING);
      // The soldier is told the index of its own position, so this must be sent before start_rand
      // moves on below.
      soldier->send_message(MY_SPAWN_ID, start_rand);
    }
  } else {
    engine::log_error("enemy position " + std::to_string(start_rand) + " of the environment is empty");
  }
  // An empty position or a failed copy uses up a soldier too: the wave comes out smaller, but it
  // is sure to end.
  number_to_generate -= 1;
  // Wraps to the first position: with 4 positions a wave of 6 stands at 0, 1, 2, 3, 0, 1.
  start_rand = start_rand + 1 == max_start_pos ? 0 : start_rand + 1;
}

// Spreads the vehicles over the waves. With 3 waves and 5 humvees, the first two waves bring one
// each; the last brings one here and the remaining two in the loop below. Vehicles already sent by
// the timed methods count against the same totals.
void enemy_spawner::end_wave() {
  can_gen_enemies = false;
  current_wave += 1;
  const int helis = entry(number_of_helis, level_no);
  const int humvees = entry(number_of_humvees, level_no);
  const int boats = entry(number_of_tank, level_no);
  if (heli_generated < helis) make_heli();
  if (humvee_generated < humvees) make_humvee();
  if (tank_generated < boats) make_tank();
  if (current_wave < max_waves) return;
  // Only the last wave gets this far. The loops below end even when a template or spawn point is
  // missing, because each make_ call raises its count before it tries to spawn.
  GameManager::waves_completed = true;
  while (humvee_generated < humvees) make_humvee();
  while (heli_generated < helis) make_heli();
  while (tank_generated < boats) make_tank();
}

engine::GameObject* enemy_spawner::spawn_vehicle(const engine::TemplateRef& prefab,
                                                 const std::vector<engine::ObjectRef>& points, int next,
                                                 bool& logged, const char* kind) {
  // An index outside the list and an entry whose object is gone both end as a null point, so one
  // test below handles them together with a missing template.
  engine::GameObject* point = next >= 0 && next < static_cast<int>(points.size()) ? points[static_cast<size_t>(next)].get() : nullptr;
  if (!prefab || !point) {
    // The level then cannot meet its quota: that is the content's fault, and says so once.
    if (!logged)
      engine::log_warning(std::string("enemy_spawner: ") + (prefab ? "no spawn point" : "no template") + " for the " + kind +
                        " of level " + std::to_string(level_no) + "; none is spawned");
    // The flag belongs to the caller's kind, so a helicopter warning does not silence the one for
    // humvees.
    logged = true;
    return nullptr;
  }
  return game_object().world().instantiate(prefab, point->transform().position(), engine::Quat::identity());
}

void enemy_spawner::make_heli() {
  // Counted before the attempt, whatever its result; helis_brought rises only for a helicopter
  // that was really copied.
  heli_generated += 1;
  const int at = ran_heli_start_pos;
  if (engine::GameObject* heli = spawn_vehicle(heli_prefab, heli_start_pos, ran_heli_start_pos, logged_heli_, "helicopters")) {
    helis_brought += 1;
    heli->send_message(MY_SPAWN_ID, at);
  }
  // The test avoids a modulo by zero. The index moves on even after a failure, so one empty point
  // does not block the vehicles that follow.
  if (max_heli_start_pos > 0) ran_heli_start_pos = (ran_heli_start_pos + 1) % max_heli_start_pos;
}

void enemy_spawner::make_humvee() {
  humvee_generated += 1;
  const int at = humvee_rand_pos;
  if (engine::GameObject* humvee = spawn_vehicle(humvee_prefab, start_pos_script, humvee_rand_pos, logged_humvee_, "humvees")) {
    humvees_brought += 1;
    // The humvee gets its point's index under SET_SPAWN_ID, not the MY_SPAWN_ID that soldiers and
    // helicopters receive.
    humvee->send_message(SET_SPAWN_ID, at);
  }
  if (max_humvee_start_pos > 0) humvee_rand_pos = (humvee_rand_pos + 1) % max_humvee_start_pos;
}

// Boats keep no count of successful copies, unlike the other two kinds. Each gets a random end
// point as its destination; without a usable one it is spawned all the same and no destination is
// sent.
void enemy_spawner::make_tank() {
  tank_generated += 1;
  if (engine::GameObject* boat = spawn_vehicle(tank_prefab, start_pos_script_tank, tank_rand_pos, logged_tank_, "boats")) {
    const std::vector<engine::ObjectRef> ends = group_points(game_object().world(), common::tags::TANK_END_POS);
    if (!ends.empty())
      if (engine::GameObject* end = ends[static_cast<size_t>(engine::random().range(0, static_cast<int>(ends.size())))].get())
        boat->send_message(SET_DESTINATION, end);
  }
  if (max_tank_start_pos > 0) tank_rand_pos = (tank_rand_pos + 1) % max_tank_start_pos;
}

// The timed alternative to bringing vehicles at wave ends: a level with 3 humvees schedules them
// 10, 20 and 30 seconds from the call, the first at a newly drawn point.
void enemy_spawner::invoke_humvees() {
  humvee_rand_pos = engine::random().range(0, max_humvee_start_pos);
  for (int i = 1; i <= entry(number_of_humvees, level_no); ++i) invoke(MAKE_HUMVEE.text(), HUMVEE_EVERY * static_cast<float>(i));
}

void enemy_spawner::invoke_tanks() {
  tank_rand_pos = engine::random().range(0, max_tank_start_pos);
  for (int i = 1; i <= entry(number_of_tank, level_no); ++i) invoke(MAKE_TANK.text(), TANK_EVERY * static_cast<float>(i));
}

// Unlike the other two, this keeps the current start point instead of drawing a new one. Two
// helicopters come after 12 and 24 seconds.
void enemy_spawner::invoke_heli() {
  for (int i = 1; i <= entry(number_of_helis, level_no); ++i) invoke(MAKE_HELI.text(), HELI_EVERY * static_cast<float>(i));
}

void enemy_spawner::describe(engine::TypeBuilder<enemy_spawner>& t) {
  t.name("enemy_spawner");
  t.field<&enemy_spawner::number_of_waves>("number_of_waves", "per level");
  t.field<&enemy_spawner::max_number_of_waves>("max_number_of_waves", "per level: wave size bound, excluded");
  t.field<&enemy_spawner::number_of_helis>("number_of_helis", "per level; also the win quota");
  t.field<&enemy_spawner::number_of_humvees>("number_of_humvees", "per level; also the win quota");
  t.field<&enemy_spawner::number_of_tank>("number_of_tank", "per level: boats");
  t.field<&enemy_spawner::enemy_soldier_prefab>("enemy_soldier_prefab", "soldier template");
  t.field<&enemy_spawner::heli_prefab>("heli_prefab", "helicopter template");
  t.field<&enemy_spawner::humvee_prefab>("humvee_prefab", "humvee template");
  t.field<&enemy_spawner::tank_prefab>("tank_prefab", "boat template");
  t.field<&enemy_spawner::min_enemies>("min_enemies", "enemies left when a new wave may start");
  t.message<&enemy_spawner::make_heli>(MAKE_HELI);
  t.message<&enemy_spawner::make_humvee>(MAKE_HUMVEE);
  t.message<&enemy_spawner::make_tank>(MAKE_TANK);
  t.message<&enemy_spawner::invoke_humvees>(INVOKE_HUMVEES);
  t.message<&enemy_spawner::invoke_tanks>(INVOKE_TANKS);
  t.message<&enemy_spawner::invoke_heli>(INVOKE_HELI);
}

} // namespace session
