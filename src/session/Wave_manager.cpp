/*
 * Places towers at the start and, by message, switches on enemy groups that lie ready in the
 * scene. show_enemy and enable_next_wave move one shared index through the same list, so an entry
 * used by one is not used again by the other. Once the list is used up, enable_next_wave sets
 * GameManager::waves_completed, which the session's win test waits for. Spawner works apart from
 * this and drops scaled copies around itself on a timer.
 */
#include "session/Wave_manager.h"

#include "common/names.h"
#include "engine/render/render.h"
#include "session/GameManager.h"

namespace session {

namespace {
const engine::Name ENABLE_NEXT_WAVE{"enable_next_wave"};
constexpr float SPAWN_HEIGHT = 20;
constexpr int SCALE_MIN = 5, SCALE_MAX = 20;
} // namespace

void Wave_manager::on_start() {
  const int places = static_cast<int>(tower_pos.size());
  if (places == 0) return;
  // Towers take the places in order from a random first one, wrapping at the end: with 3 places
  // and a start at 2, two towers stand at 2 and 0. An empty template uses up no place.
  int i = engine::random().range(0, places);
  engine::World& world = game_object().world();
  for (const engine::TemplateRef& t : tower) {
    if (!t) continue;
    if (engine::GameObject* at = tower_pos[static_cast<size_t>(i)].get())
      world.instantiate(t, at->transform().position(), at->transform().rotation());
    i = i + 1 == places ? 0 : i + 1;
  }
}

void Wave_manager::show_enemy() {
  if (wave_count >= static_cast<int>(wave.size())) return;
  if (engine::GameObject* group = wave[static_cast<size_t>(wave_count)].get()) group->set_active(true);
  have_wave = true;
  wave_count += 1;
}

void Wave_manager::enable_next_wave() {
  // The step after the last group is the one that reports: with three groups already shown, by
  // either method, the next call sets the flag.
  if (wave.empty() || wave_count >= static_cast<int>(wave.size())) {
    GameManager::waves_completed = true;
    return;
  }
  engine::GameObject* group = wave[static_cast<size_t>(wave_count)].get();
  if (!group || !have_wave) return;
  group->set_active(true);
  wave_count += 1;
  engine::World& world = game_object().world();
  if (engine::GameObject* voice = world.find_with_tag(common::tags::INTERACTIVE_SOUND))
    voice->send_message(common::messages::PLAY_WAVE_SOUND);
  gizmo_counter += 1;
  if (engine::GameObject* rig = world.find_with_tag(common::tags::PLAYER)) rig->send_message(common::messages::INCREASE_SPEED);
}

void Wave_manager::describe(engine::TypeBuilder<Wave_manager>& t) {
  t.name("Wave_manager");
  t.field<&Wave_manager::wave>("wave", "inactive enemy groups, shown in turn");
  t.field<&Wave_manager::level_fail_gizmo>("level_fail_gizmo");
  t.field<&Wave_manager::tower>("tower", "tower templates");
  t.field<&Wave_manager::tower_pos>("tower_pos", "where towers may stand");
  t.message<&Wave_manager::show_enemy>(common::messages::SHOW_ENEMY);
  t.message<&Wave_manager::enable_next_wave>(ENABLE_NEXT_WAVE);
}

// --- Spawner ---------------------------------------------------------------------------------------

void Spawner::on_start() {
  if (auto* mesh = game_object().get_component<engine::MeshRenderer>()) mesh->set_enabled(false);
}

void Spawner::update() {
  if (!ObjectSpawn) return;
  engine::World& world = game_object().world();
  // Counts every object in the scene with this tag, not just this spawner's copies. With the
  // default ObjectCount of 0 the test always holds and nothing is spawned.
  if (static_cast<float>(world.count_with_tag(common::tags::ENEMY)) >= ObjectCount) return;
  const float now = static_cast<float>(engine::time().time);
  // The first copy does not wait; after one at 12 s with TimeSpawn 20, the next may come from 32 s
  // on.
  if (spawned_ && now < timeSpawnTemp + TimeSpawn) return;
  engine::Random& rnd = engine::random();
  const float x = static_cast<float>(rnd.range(-Radiun, Radiun));
  const float z = static_cast<float>(rnd.range(-Radiun, Radiun));
  engine::GameObject* copy = world.instantiate(ObjectSpawn, transform().position() + engine::Vec3{x, SPAWN_HEIGHT, z},
                                               engine::Quat::identity(), parent.get());
  if (copy) {
    const float s = static_cast<float>(rnd.range(SCALE_MIN, SCALE_MAX));
    copy->transform().set_local_scale({s, s, s});
  }
  // Set even when no copy was made, so a failed attempt also waits the full interval.
  timeSpawnTemp = now;
  spawned_ = true;
}

void Spawner::describe(engine::TypeBuilder<Spawner>& t) {
  t.name("Spawner");
  t.field<&Spawner::parent>("parent", "where copies go; empty: the scene's root");
  t.field<&Spawner::ObjectSpawn>("ObjectSpawn", "template copied");
  t.field<&Spawner::TimeSpawn>("TimeSpawn", "seconds between copies");
  t.field<&Spawner::ObjectCount>("ObjectCount", "copies while fewer enemies than this exist");
  t.field<&Spawner::Radiun>("Radiun", "metres around itself, each way");
}

} // namespace session
