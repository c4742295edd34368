/*
 * Keeps three places in step for each volume: the stored setting, the slider's position and the
 * static volume in GameManager1. The shared base class does the work, and the two derived classes
 * supply only the key and the variable. A drag is stored first and then read back through refresh,
 * so showing and changing take the same path.
 */
#include "menus/volume_sliders.h"

#include <algorithm>

#include "engine/storage/settings_store.h"
#include "player/game_data.h"
#include "player/names.h"
#include "session/stored_keys.h"

namespace menus {

namespace keys = session::stored_keys;

namespace {
constexpr float FIRST_VOLUME = 0.5f;
}

engine::Slider* volume_slider::the_slider() {
  if (engine::Slider* s = slider.get()) return s;
  return game_object().get_component<engine::Slider>();
}

void volume_slider::refresh() {
  engine::SettingsStore& store = engine::settings();
  if (!store.has_key(key())) store.set_float(key(), FIRST_VOLUME);
  const float stored = std::clamp(store.get_float(key(), FIRST_VOLUME), 0.0f, 1.0f);
  // Set without notifying, because a change event would call on_slider_change, which calls refresh
  // again.
  if (engine::Slider* s = the_slider()) s->set_value_without_notify(stored);
  volume() = stored;
}

void volume_slider::on_slider_change() {
  engine::Slider* s = the_slider();
  if (!s) return;
  // Clamped before storing, so a slider set up with a wider range, say 0 to 10, still stores at
  // most 1.
  engine::settings().set_float(key(), std::clamp(s->value(), 0.0f, 1.0f));
  refresh();
}

std::string_view music_value::key() const { return keys::MUSIC_VALUE; }
float& music_value::volume() const { return player::GameManager1::music_volume; }
std::string_view sound_value::key() const { return keys::SOUND_VALUE; }
float& sound_value::volume() const { return player::GameManager1::sound_volume; }

void music_value::describe(engine::TypeBuilder<music_value>& t) {
  t.name("music_value");
  t.field<&music_value::slider>("slider", "the music slider, 0..1");
  t.message<&music_value::on_slider_change>(player::messages::ON_SLIDER_CHANGE);
}

void sound_value::describe(engine::TypeBuilder<sound_value>& t) {
  t.name("sound_value");
  t.field<&sound_value::slider>("slider", "the sound slider, 0..1");
  t.message<&sound_value::on_slider_change>(player::messages::ON_SLIDER_CHANGE);
}

} // namespace menus
