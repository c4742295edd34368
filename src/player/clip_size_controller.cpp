/*
 * Turns a weapon's stored clip-size level into lit marks, a price and an upgrade button, and
 * writes the held zoom as a label. Creation stores a starting level where there is none; enabling
 * the row, or a message, then reads the level and redraws. The row keeps no copy of the level, so
 * a change in the settings store shows only after another redraw.
 */
#include "player/clip_size_controller.h"

#include "engine/storage/settings_store.h"
#include "player/game_data.h"
#include "session/stored_keys.h"
#include "player/names.h"

namespace player {

std::string clip_size_controller::key() const { return session::stored_keys::weapon_clipsize(weapon_number); }

void clip_size_controller::on_create() {
  weapon_name = std::to_string(weapon_number);
  // Only a missing key is filled, so a level already reached survives. Without this,
  // `activate_blips` would read a missing key as 0 and light no mark.
  if (!engine::settings().has_key(key())) engine::settings().set_int(key(), initial_value);
}

void clip_size_controller::on_enable() { activate_blips(); }

void clip_size_controller::activate_blips() {
  const int level = engine::settings().get_int(key(), 0);
  // Mark i stands for level i: at level 2, marks 1 and 2 are on and mark 3 is off.
  for (size_t i = 1; i < blips.size(); ++i)
    if (engine::GameObject* blip = blips[i].get()) blip->set_active(static_cast<int>(i) <= level);

  engine::Text* price = upgrade_price_text.get();
  if (level >= final_value) {
    if (upgrade_btn) upgrade_btn->set_active(false);
    if (price) price->text.clear();
    return;
  }
  // An earlier draw at the last level may have hidden the button.
  if (upgrade_btn) upgrade_btn->set_active(true);
  const int next = level + 1;
  // Prices are indexed by the level being bought: going from 2 to 3 reads entry 3, so the list
  // needs at least four entries.
  if (next < 0 || next >= static_cast<int>(upgrade_prices.size())) {
    engine::log_error("clip_size_controller of weapon " + weapon_name + " has no upgrade price for level " +
                      std::to_string(next));
    if (price) price->text.clear();
    return;
  }
  if (price) price->text = std::to_string(upgrade_prices[static_cast<size_t>(next)]);
}

void clip_size_controller::describe(engine::TypeBuilder<clip_size_controller>& t) {
  t.name("clip_size_controller");
  t.field<&clip_size_controller::weapon_number>("weapon_number", "1-based weapon number");
  t.field<&clip_size_controller::initial_value>("initial_value", "clip-size level stored when missing");
  t.field<&clip_size_controller::final_value>("final_value", "last level that can be bought");
  t.field<&clip_size_controller::upgrade_price_text>("upgrade_price_text");
  t.field<&clip_size_controller::upgrade_btn>("upgrade_btn");
  t.field<&clip_size_controller::blips>("blips", "level marks; entry 0 unused");
  t.field<&clip_size_controller::upgrade_prices>("upgrade_prices", "coins, by level bought");
  t.message<&clip_size_controller::activate_blips>(messages::ACTIVATE_BLIPS);
}

// Written once at the start: a held zoom of 2 reads "20X".
void test::on_start() {
  if (engine::Text* label = zoom_level_text.get())
    label->text = std::to_string(game_data::instance(game_object().world()).zoom * 10) + "X";
  else
    engine::log_error(game_object().name() + ": test has no zoom_level_text to show the zoom in");
}

void test::describe(engine::TypeBuilder<test>& t) {
  t.name("test");
  t.field<&test::zoom_level_text>("zoom_level_text");
}

} // namespace player
