/*
 * Turns the chosen level number into a match that waits frozen behind its start panel and then
 * runs. on_create corrects the number, instantiates that level's environment and reads from it
 * which carrier to switch on and where enemies stand. on_enable finds the match state and stops
 * time, on_start hides the start objects, and start_the_game reverses both once and disables the
 * component. The stages share level_no and match, so the later ones rely on the earlier ones
 * having run.
 */
#include "session/game_starter.h"

#include "common/level_data.h"
#include "common/names.h"
#include "common/type_lookup.h"
#include "engine/storage/settings_store.h"
#include "session/GameManager.h"
#include "session/enemy_kind.h"
#include "session/stored_keys.h"

namespace session {

using namespace common;

namespace {
constexpr std::string_view BIRD_MOVEMENT_1 = "bird_movement_1";
constexpr std::string_view BIRD_MOVEMENT_BOAT = "bird_movement_Boat";
constexpr std::string_view HELI_STATIC_MOVEMENT = "heli_static_movement";
} // namespace

void game_starter::on_create() {
  engine::World& world = game_object().world();
  if (engine::GameObject* ads = world.find_with_tag(tags::ADS_OBJ)) ads_obj = ads;

  // Counted even when play_it_is makes the rest of the build stop, so with a count that began at 0
  // the message goes out on the second, fourth and sixth start.
  GameManager::level_start_count += 1;
  if (GameManager::level_start_count % 2 == 0 && ads_obj)
    ads_obj->send_message(messages::CHECK_MORE_INST_IMAGES);

  if (play_it_is) return;

  enemy_kind::reset_spawned();
  level_no = GameManager::level_no;
  if (level_no == 0) level_no = 1;
  // A negative number is as far off the list as one past its end.
  if (level_no < 0 || level_no >= static_cast<int>(env_array.size())) {
    // With 11 entries in env_array, levels 1 to 10 are accepted, while 11 is logged and played as
    // level 1.
    engine::log_error("level number is greater than what we have made");
    level_no = 1;
  }
  // Written back so that readers of GameManager, on_start among them, see the level that is really
  // built.
  GameManager::level_no = level_no;

  // The bound is checked again because the fallback to level 1 has no template either when
  // env_array holds fewer than two entries.
  if (level_no >= static_cast<int>(env_array.size()) || !env_array[level_no]) return;
  engine::Vec3 at;
  engine::Quat facing;
  if (level_no < static_cast<int>(env_array_pos.size()) && env_array_pos[level_no]) {
    at = env_array_pos[level_no]->transform().position();
    facing = env_array_pos[level_no]->transform().rotation();
  } else {
    engine::log_error("game_starter.env_array_pos has no place for level " + std::to_string(level_no) +
                      "; the environment goes to the origin");
  }
  engine::GameObject* env = world.instantiate(env_array[level_no], at, facing);
  auto* level = env ? env->get_component<array_start_pos>() : nullptr;
  if (!level) {
    engine::log_error("the environment of level " + std::to_string(level_no) + " carries no array_start_pos");
    return;
  }
  // Runs after the environment is instantiated, because the carrier choice searches the world for
  // a tagged object that the environment can bring with it.
  set_carrier_mode(level->is_static);
  place_enemies(*level);
}

void game_starter::set_carrier_mode(bool is_static) {
  engine::GameObject* rig = player.get();
  if (!rig) return;
  // The carrier's components belong to the player's area, so they are looked up by name. A level
  // that moves uses the carrier whose path it lays out (the boat's on a river, else the
  // helicopter's); every other carrier is off, so none looks for a path the level does not have.
  // The one the level needs must be there: without it the rig neither flies, sails nor hovers.
  const bool boat = !is_static && game_object().world().find_with_tag(tags::BOAT_WANDERING_POS);
  auto enable = [rig](std::string_view type_name, bool on) {
    engine::Component* c = component_named(*rig, type_name);
    if (c) c->set_enabled(on);
    else if (on) engine::log_error("the player rig has no " + std::string(type_name) + " for this level's carrier");
  };
  // Exactly one of the three is switched on: the last for a static level, otherwise the boat's if
  // the tagged object was found, else the first.
  enable(BIRD_MOVEMENT_1, !is_static && !boat);
  enable(BIRD_MOVEMENT_BOAT, boat);
  enable(HELI_STATIC_MOVEMENT, is_static);
}

// Starts at a random position and walks the list in order, wrapping at the end: with 5 positions
// and a first draw of 3, three enemies stand at 3, 4 and 0. An element without a template is
// skipped and uses up no position, while an empty position costs the enemy that was due there.
// More elements than positions means that positions are used again.
void game_starter::place_enemies(const array_start_pos& level) {
  const int positions = static_cast<int>(level.array_enemy_pos.size());
  if (positions == 0) {
    if (!level.level_elements.empty()) engine::log_error("the environment has no enemy positions to place enemies at");
    return;
  }
  engine::World& world = game_object().world();
  int a = engine::random().range(0, positions);
  for (int e : level.level_elements) {
    if (e < 0 || e >= static_cast<int>(prefabs_enemy_objs.size())) {
      engine::log_error("see your input regarding generation of the enemies");
      continue;
    }
    if (engine::GameObject* spot = level.array_enemy_pos[a].get()) {
      engine::GameObject* enemy = world.instantiate(prefabs_enemy_objs[e], spot->transform().position(),
                                                    engine::Quat::identity());
      if (enemy && e == 0) enemy->send_message(messages::MY_SPAWN_ID, a);
    } else {
      engine::log_error("enemy position " + std::to_string(a) + " of the environment is empty");
    }
    a = a + 1 == positions ? 0 : a + 1;
  }
}

// Time stops only on the first enabling, but the mode returns to WAITING on each one. The match
// reference found here is what on_start and start_the_game use.
void game_starter::on_enable() {
  match = match_state::of(game_object().world());
  if (match) match->Mode = match_state::WAITING;
  if (!is_game_started) {
    is_game_started = true;
    engine::time().time_scale = 0;
  }
}

void game_starter::on_start() {
  if (match) match->Mode = match_state::WAITING;
  for (const auto& o : start_objs)
    if (o) o->set_active(false);
  if (engine::Text* text = level_show_text.get()) text->text = std::to_string(level_no);
  if (match_state* state = match.get()) {
    engine::GameObject& display = state->game_object();
    if (GameManager::level_no != 1) display.send_message(messages::SHOW_AD_WITHOUT_DATE_CHECKER, std::string_view(""));
    display.send_message(messages::SHOW_BANNER);
    display.send_message(messages::STOP_SOUNDS);
  }
}

void game_starter::start_the_game() {
  if (once_called) return;
  once_called = true;
  engine::World& world = game_object().world();
  engine::time().time_scale = 1;
  if (match_state* state = match.get()) {
    engine::GameObject& display = state->game_object();
    display.send_message(messages::HIDE_BANNER);
    display.send_message(messages::PLAY_SOUNDS);
    state->Mode = match_state::PLAYING;
  }
  if (engine::GameObject* tut = world.find_with_tag(tags::TUT_MANAGER)) tut->send_message(messages::CUSTOM_START);
  else engine::log_info("tut_manager not found");
  if (match_state* state = match.get()) start_routine(state->permit_to_fire());
  if (engine::GameObject* voice = world.find_with_tag(tags::INTERACTIVE_SOUND)) {
    // The draw comes first, as the stream of random numbers is part of a replayable match.
    bool coin = engine::random().range(0, 2) == 0;
    // Level 1 gets the line whatever the draw says; on other levels it plays for a draw of 0 out
    // of 0 and 1, so about half the time.
    if (coin || level_no == 1) voice->send_message(messages::PLAY_KILL_THEM_ALL);
  }
  for (const auto& o : start_objs)
    if (o) o->set_active(true);
  if (start_panel) start_panel->set_active(false);
  if (engine::settings().get_int(stored_keys::TUT) != 3 && tutorial_panel) tutorial_panel->set_active(true);
  set_enabled(false);
  if (engine::GameObject* camera = world.find_with_tag(tags::MAIN_CAMERA)) camera->send_message(messages::PLAY_CLICK_SOUND);
}

// The fields left out, such as match, level_no and ads_obj, are filled in by the code itself as
// the scene starts.
void game_starter::describe(engine::TypeBuilder<game_starter>& t) {
  t.name("game_starter");
  t.field<&game_starter::play_it_is>("play_it_is", "play the scene as it stands");
  t.field<&game_starter::prefabs_enemy_objs>("prefabs_enemy_objs", "enemy templates; 0 is the soldier");
  t.field<&game_starter::env_array>("env_array", "environment template per level; entry 0 unused");
  t.field<&game_starter::env_array_pos>("env_array_pos", "environment placement per level");
  t.field<&game_starter::level_show_text>("level_show_text", "text showing the level number");
  t.field<&game_starter::start_panel>("start_panel");
  t.field<&game_starter::tutorial_panel>("tutorial_panel");
  t.field<&game_starter::start_objs>("start_objs", "hidden until the start");
  t.field<&game_starter::player>("player", "the player rig");
  t.message<&game_starter::start_the_game>(common::messages::START_THE_GAME);
}

} // namespace session
