/*
 * Turns an object about one axis chosen by a string, and keeps the display's bullet icons and
 * round count up to date. The two components share nothing. The spinner works by itself each
 * frame, while the icon row fills once from the clip size in game_data and then changes when a
 * message calls it.
 */
#include "player/rotate.h"

#include <algorithm>

#include "player/game_data.h"
#include "player/names.h"

namespace player {

// With speed 10 at 60 frames a second, "y" turns 600 degrees a second and "x" turns 10. Changing
// the frame rate changes the first and not the second.
void rotate::update() {
  const float dt = engine::time().delta;
  engine::Transform& t = transform();
  // "y" and "z" turn by frames, the others by seconds: content was tuned that way.
  if (rotate_along == "y") t.rotate({0, speed, 0});
  else if (rotate_along == "z") t.rotate({0, 0, speed});
  else if (rotate_along == "x") t.rotate({speed * dt, 0, 0});
  else if (rotate_along == "-x") t.rotate({-speed * dt, 0, 0});
  else if (rotate_along == "-z") t.rotate({0, 0, -speed * dt});
  else if (!warned_) {
    // Once: the value cannot change by itself, and a line a frame would bury the log.
    warned_ = true;
    // A value outside the five above, "-y" for one, turns nothing.
    engine::log_warning("please! check your cordinate for rotating for " + game_object().name());
  }
}

void rotate::describe(engine::TypeBuilder<rotate>& t) {
  t.name("rotate");
  t.field<&rotate::rotate_along>("rotate_along", "y, z (per frame), x, -x, -z (per second)");
  t.field<&rotate::speed>("speed", "degrees");
}

void clip_size_manager::on_start() {
  const int n = game_data::instance(game_object().world()).ist_clip_size;
  set_bullet_active(n);
  last_time_bullets = n;
}

void clip_size_manager::set_bullet_active(int numbers) {
  if (numbers < last_time_bullets)
    if (engine::GameObject* blip = fired_bullet_anim.get()) blip->set_active(true);
  // With 7 entries and 3 rounds, icons 1 to 3 light and 4 to 6 go dark. The comparison is signed,
  // so a negative count darkens the row instead of lighting it.
  for (size_t i = 1; i < bullets.size(); ++i)
    if (engine::GameObject* icon = bullets[i].get()) icon->set_active(static_cast<int>(i) <= numbers);
}

void clip_size_manager::show_rounds_left(int rounds) {
  if (engine::Text* text = rounds_text.get()) text->text = std::to_string(std::max(rounds, 0));
}

void clip_size_manager::describe(engine::TypeBuilder<clip_size_manager>& t) {
  t.name("clip_size_manager");
  t.field<&clip_size_manager::bullets>("bullets", "icon objects; entry 0 is not touched");
  t.field<&clip_size_manager::fired_bullet_anim>("fired_bullet_anim");
  t.field<&clip_size_manager::rounds_text>("rounds_text", "Text: rounds left before a reload");
  t.message<&clip_size_manager::set_bullet_active>(messages::SET_BULLET_ACTIVE);
  t.message<&clip_size_manager::show_rounds_left>(messages::SHOW_ROUNDS_LEFT);
}

} // namespace player
