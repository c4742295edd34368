/*
 * Keeps the player's damage as a rising total that is compared with a health limit, and shows each
 * accepted hit as a fading flash. A hit closes a window during which further hits are ignored; the
 * recover routine opens it again after healed_time. make_damage is the one way to die: an outright
 * kill shows its scratches and falling body first and then goes through it too. The flash image is
 * shared between update, which fades it, and hide_flash, which puts it back to full alpha for the
 * next hit. The scratches run separately, first filling their picture and then growing it.
 */
#include "player/player_damage_controller.h"

#include <algorithm>
#include <cmath>

#include "common/level_data.h"
#include "common/match_state.h"
#include "common/names.h"
#include "player/game_data.h"
#include "session/GameManager.h"

namespace player {

namespace {
// The flash loses 5 % of its alpha per frame at 60 frames a second, and the same per second at
// any other rate.
const float FLASH_FADE_PER_SECOND = -std::log(0.95f) * 60;
constexpr float FALL_AFTER = 0.25f;     // seconds from the kill to the falling body
constexpr float DEATH_AFTER_FALL = 1.2f; // seconds from the falling body to the death
} // namespace

// The pause between accepted hits shrinks with the level: 0.95 seconds at level 5 and 0.3 from
// level 18 on, so later levels let damage through more often.
float player_damage_controller::healed_time_for(int level) {
  return std::clamp(1.2f - 0.05f * static_cast<float>(level), 0.3f, 1.2f);
}

void player_damage_controller::on_start() {
  engine::World& world = game_object().world();
  health = player_health_for(game_data::instance(game_object().world()).get_ist_weapon_no());
  can_damage = true;
  // The image's own colour is remembered, because make_damage writes it back with each flash.
  if (engine::Image* flash = damage_shower_texture.get()) {
    r = flash->color.r;
    g = flash->color.g;
    b = flash->color.b;
  }
  if (!gui_obj) gui_obj = world.find_with_tag(common::tags::INGAMEGUI);
  level_no = session::GameManager::level_no;
  healed_time = healed_time_for(level_no);
  hide_flash();
  show_damage();
}

void player_damage_controller::update() {
  engine::Image* flash = damage_shower_texture.get();
  if (!flash) return;
  // No flash while the match is paused or frozen. Only a showing flash is put out: a hidden one
  // keeps its full alpha, or the first hit after the start panel's wait would flash invisibly.
  if (engine::time().time_scale < 0.1f && flash->enabled() && flash->color.a > 0) set_flash_alpha(0);
  // The exponential makes the fade independent of the frame rate: one step of 1/60 second
  // multiplies alpha by 0.95, and two steps of 1/120 give the same result.
  if (!can_damage && !is_player_dead)
    set_flash_alpha(flash->color.a * std::exp(-FLASH_FADE_PER_SECOND * engine::time().delta));
}

void player_damage_controller::make_damage(float current_damage) {
  if (current_damage >= UNBLOCKED_HIT) {
    // The routine still pending from an earlier hit has to stop, or it would reopen the window and
    // hide the new flash too early.
    stop_routine(recovery_);
    can_damage = true;
    hide_flash();
  }
  const bool from_known = hurt_from_known_;
  // The direction is used up even when the hit is then ignored, so it cannot be shown for a later
  // hit from somewhere else.
  hurt_from_known_ = false;
  // A hit inside the window is dropped, not saved up, and a dead player takes no more.
  if (!can_damage || is_player_dead) return;
  can_damage = false;
  if (engine::GameObject* gui = gui_obj.get(); gui && from_known) gui->send_message(common::messages::SHOW_HURT_FROM, hurt_from_);
  overall_damage += current_damage;
  damage_taken += current_damage;
  if (common::match_decided()) damage_after_end += current_damage;
  engine::World& world = game_object().world();
  // Reaching the limit exactly is fatal: with a health of 100, hits of 60 and 40 kill.
  if (overall_damage >= static_cast<float>(health)) {
    is_player_dead = true;
    hide_flash();
    if (engine::GameObject* gui = world.find_with_tag(common::tags::INGAMEGUI))
      gui->send_message(common::messages::PLAYER_DEAD);
    if (engine::GameObject* camera = world.find_with_tag(common::tags::MAIN_CAMERA))
      camera->send_message(common::messages::PLAY_PLAYER_KILLED_SOUND);
  } else if (engine::GameObject* camera = world.find_with_tag(common::tags::MAIN_CAMERA)) {
    camera->send_message(common::messages::PLAY_PLAYER_HURT_SOUND);
  }
  if (engine::Image* flash = damage_shower_texture.get()) {
    // Alpha is kept as it is because hide_flash left it at 1, so a flash starts at full strength.
    flash->color = {r, g, b, flash->color.a};
    flash->set_enabled(true);
  }
  show_damage();
  // The handle is kept so that an unblocked hit can cancel this recovery.
  recovery_ = start_routine(recover());
}

engine::Routine player_damage_controller::recover() {
  co_await engine::seconds(healed_time);
  can_damage = true;
  hide_flash();
}

void player_damage_controller::use_medic_kit() {
  // Clears only the total that is compared with health. The damage_taken count stays, and a player
  // already dead is not revived.
  overall_damage = 0;
  show_damage();
}

// Death does not come at once: fall delivers it 0.25 + 1.2 = 1.45 seconds later.
void player_damage_controller::kill_the_player() {
  if (engine::GameObject* s = scraths.get()) s->set_active(true);
  if (engine::GameObject* panel = ingame_panel.get()) panel->set_active(false);
  start_routine(fall());
}

engine::Routine player_damage_controller::fall() {
  co_await engine::seconds(FALL_AFTER);
  engine::World& world = game_object().world();
  if (ragdol_player) {
    engine::GameObject* env = world.find_with_tag(common::tags::ENV);
    auto* level = env ? env->get_component<common::array_start_pos>() : nullptr;
    engine::GameObject* start = level ? level->player_start_pos.get() : nullptr;
    // The body falls at the level's start position; where the level gives none, it falls at this
    // object's own place.
    const engine::Vec3 at = start ? start->transform().position() : transform().position();
    world.instantiate(ragdol_player, at, transform().rotation());
  }
  co_await engine::seconds(DEATH_AFTER_FALL);
  // Goes through make_damage so that the death messages and the health display follow the usual
  // path. If the player has died meanwhile, it changes nothing.
  make_damage(KILL_DAMAGE);
}

void player_damage_controller::show_damage() {
  // The fraction is cut off, so a total of 12.7 is shown as 12.
  if (engine::GameObject* gui = gui_obj.get())
    gui->send_message(common::messages::HEALTH_CHANGES, static_cast<int>(overall_damage));
}

void player_damage_controller::hide_flash() {
  if (engine::Image* flash = damage_shower_texture.get()) {
    flash->set_enabled(false);
    flash->color.a = 1;
  }
}

void player_damage_controller::set_flash_alpha(float alpha) {
  if (engine::Image* flash = damage_shower_texture.get()) flash->color.a = alpha;
}

void player_damage_controller::describe(engine::TypeBuilder<player_damage_controller>& t) {
  t.name("player_damage_controller");
  t.field<&player_damage_controller::damage_shower_texture>("damage_shower_texture", "the red flash: an Image over the screen");
  t.field<&player_damage_controller::scraths>("scraths", "scratches shown when killed outright");
  t.field<&player_damage_controller::ingame_panel>("ingame_panel", "controls hidden when killed outright");
  t.field<&player_damage_controller::ragdol_player>("ragdol_player", "falling body template");
  t.field<&player_damage_controller::pos_to_shoot_heli>("pos_to_shoot_heli", "points on the carrier that boats aim at");
  t.message<&player_damage_controller::make_damage>(common::messages::MAKE_DAMAGE);
  t.message<&player_damage_controller::hurt_from>(common::messages::HURT_FROM);
  t.message<&player_damage_controller::use_medic_kit>(common::messages::USE_MEDIC_KIT);
  t.message<&player_damage_controller::kill_the_player>("kill_the_player");
  t.message<&player_damage_controller::show_damage>("show_damage");
}

// --- the scratches ---------------------------------------------------------------------------------

void scratch_effect::on_start() {
  engine::Random& rnd = engine::random();
  const float x = rnd.range(2.5f, 3.0f);
  const float y = rnd.range(1.0f, 1.3f);
  // The width and height are drawn separately, so the scratches differ in shape from one time to
  // the next.
  final_scale = {x, y, 1};
  transform().set_local_scale(initial_scale);
  scaling_ = 0;
  if (engine::Image* image = child_image.get()) image->fill_amount = 0;
}

void scratch_effect::update() {
  // Width alone decides when the growth is finished, so initial_scale has to be narrower than the
  // drawn width, which is at least 2.5.
  if (transform().local_scale().x >= final_scale.x) return;
  const float dt = engine::time().delta;
  engine::Image* image = child_image.get();
  // Growth waits for the picture: this branch returns until more than 0.99 is filled. Without an
  // image, growth begins at once.
  if (image && image->fill_amount <= 0.99f) {
    // The lower bound on the duration avoids a division by zero when it is set to 0; the picture
    // then fills almost at once.
    image->fill_amount = std::min(1.0f, image->fill_amount + dt / std::max(time_of_scrath, 1e-3f));
    return;
  }
  scaling_ += dt;
  const float k = std::min(1.0f, scaling_ / std::max(time_of_scaling, 1e-3f));
  engine::Vec3 s = initial_scale + (final_scale - initial_scale) * k;
  // Assigned exactly, because a rounding error in the sum could leave the width just short and
  // keep the test at the top from ever stopping the work.
  if (k >= 1) s = final_scale;
  transform().set_local_scale(s);
}

void scratch_effect::describe(engine::TypeBuilder<scratch_effect>& t) {
  t.name("scratch_effect");
  t.field<&scratch_effect::time_of_scrath>("time_of_scrath", "seconds to fill the picture");
  t.field<&scratch_effect::time_of_scaling>("time_of_scaling", "seconds to grow");
  t.field<&scratch_effect::child_image>("child_image", "the scratches picture, filled in");
  t.field<&scratch_effect::initial_scale>("initial_scale");
}

} // namespace player
