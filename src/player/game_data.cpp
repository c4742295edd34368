#include "player/game_data.h"

#include "common/single_instance.h"
#include "engine/storage/settings_store.h"
#include "session/stored_keys.h"

namespace player {

namespace keys = session::stored_keys;

game_data& game_data::instance(engine::World& world) {
  // The remembered handle may come from a world that is gone; in a newer one its slot can hold a
  // component of another type, which must not be taken for the catalogue.
  if (remembered_ && !dynamic_cast<game_data*>(engine::resolve(remembered_.id()))) remembered_.reset();
  return common::single_instance(world, remembered_);
}

int game_data::get_ist_weapon_no() {
  engine::SettingsStore& store = engine::settings();
  if (!store.has_key(keys::WEAPON_SEL_1)) store.set_int(keys::WEAPON_SEL_1, 1);
  return store.get_int(keys::WEAPON_SEL_1, 1);
}

void game_data::set_ist_weapon_no(int n) { engine::settings().set_int(keys::WEAPON_SEL_1, n); }

namespace {

// A missing level (or one stored as another kind) is the first level, never 0.
int stored_level(const std::string& key) { return engine::settings().get_int(key, 1); }

} // namespace

int game_data::get_ist_clipsize() { return stored_level(keys::weapon_clipsize(get_ist_weapon_no())); }
int game_data::get_ist_damage() { return stored_level(keys::weapon_damage(get_ist_weapon_no())); }
int game_data::get_ist_stability() { return stored_level(keys::weapon_stability(get_ist_weapon_no())); }

void game_data::hold_equipped_weapon() {
  ist_clip_size = get_ist_clipsize();
  ist_damage = get_ist_damage();
  zoom = ist_stability = get_ist_stability();
}

void game_data::describe(engine::TypeBuilder<game_data>& t) {
  t.name("game_data");
  t.field<&game_data::ist_clip_size>("ist_clip_size", "clip-size level held for the match");
  t.field<&game_data::ist_damage>("ist_damage", "damage level held for the match");
  t.field<&game_data::zoom>("zoom", "stability level held for the match");
  t.field<&game_data::ist_stability>("ist_stability", "stability level");
}

} // namespace player
