/*
 * Implements the soldiers' small helpers, most of which act on a message or once at the start. The
 * health bar and the destructible react to numbers sent to them, while the blocker pass walks the
 * level a single time. The close-up ties two parts together: the effect controller activates the
 * fade picture, image_fade_in advances incrementStep each frame, and a routine polls that value
 * before it lets the enemy's attack go on.
 */
#include "enemies/soldier_parts.h"

#include <algorithm>

#include "common/names.h"
#include "engine/physics/physics.h"
#include "engine/widgets/widgets.h"
#include "player/MouseLook.h"
#include "player/names.h"
#include "player/shot_target.h"
#include "enemies/names.h"

namespace enemies {

namespace {
const engine::Name START_THE_EFFECT{"start_the_effect"};
using common::tags::BLOCKER;
using common::tags::UNTAGGED;

void tag_blockers(engine::GameObject& object) {
  const bool solid = object.get_component<engine::BoxCollider>() || object.get_component<engine::MeshCollider>();
  // Only untagged objects are changed, so one that already carries a meaningful tag keeps it.
  if (solid && object.compare_tag(UNTAGGED)) object.set_tag(BLOCKER);
  // Children are visited even when the parent has no collider or has its own tag.
  for (engine::GameObject* child : object.children()) tag_blockers(*child);
}
} // namespace

// --- the health bar ----------------------------------------------------------------------------------

void health_bar_controller::change_health(int health) {
  engine::GameObject* bar = fg_object.get();
  if (!bar) return;
  // The casts avoid integer division, which would turn 50 of 100 into 0. A full health of 0 gives
  // an empty bar instead of a division by zero, and the clamp holds overkill at 0 and surplus
  // health at 1.
  const float f = std::clamp(full_health > 0 ? static_cast<float>(health) / static_cast<float>(full_health) : 0.0f, 0.0f, 1.0f);
  bar->transform().set_local_scale({f, 1, 1});
  // Scaling works about the centre, so the bar is shifted left by half of what it lost. At half
  // health it is 1.5 wide and moves to -0.75, which leaves its left end at -1.5.
  bar->transform().set_local_position({-BAR_WIDTH / 2 * (1 - f), 0, 0});
}

void health_bar_controller::describe(engine::TypeBuilder<health_bar_controller>& t) {
  t.name("health_bar_controller");
  t.field<&health_bar_controller::fg_object>("fg_object", "the bar's foreground, 3 units wide at full scale");
  t.field<&health_bar_controller::full_health>("full_health", "set by the soldier to its own full health");
  t.message<&health_bar_controller::change_health>(messages::CHANGE_HEALTH);
}

// --- the arrow and the spawn id -------------------------------------------------------------------

void Arrow_disable::describe(engine::TypeBuilder<Arrow_disable>& t) {
  t.name("Arrow_disable");
  t.message<&Arrow_disable::disable_arrow>(messages::DISABLE_ARROW);
}

void enemy_properties::describe(engine::TypeBuilder<enemy_properties>& t) {
  t.name("enemy_properties");
  t.field<&enemy_properties::my_id>("my_id", "spawn id");
  t.message<&enemy_properties::my_spawn_id>(common::messages::MY_SPAWN_ID);
}

// --- the plain destructible -----------------------------------------------------------------------

void enemy_damage_manager::damage_is(float damage) {
  total_health -= damage;
  if (total_health <= 0) game_object().world().destroy(game_object());
}

void enemy_damage_manager::describe(engine::TypeBuilder<enemy_damage_manager>& t) {
  t.name("enemy_damage_manager");
  t.field<&enemy_damage_manager::total_health>("total_health", "destroyed at 0 or below");
  t.message<&enemy_damage_manager::damage_is>(common::messages::DAMAGE_IS);
}

// --- the blockers ---------------------------------------------------------------------------------

void AutoBlockerTag::on_start() {
  engine::GameObject* level = game_object().world().find_with_tag(common::tags::ENV);
  if (!level) {
    engine::log_warning("Level Not Found");
    return;
  }
  // This runs once, so objects added to the level later are not tagged by it.
  tag_blockers(*level);
}

void AutoBlockerTag::describe(engine::TypeBuilder<AutoBlockerTag>& t) { t.name("AutoBlockerTag"); }

// --- the close-up -----------------------------------------------------------------------------------

void image_fade_in::update() {
  // The cap makes the value reach exactly 1, which wait_for_the_fade() needs to finish. The floor
  // on seconds prevents a division by zero. With seconds at 1 and 60 frames a second, the fade
  // takes about 60 frames.
  incrementStep = std::min(1.0f, incrementStep + engine::time().unscaled_delta / std::max(seconds, 1e-3f));
  if (auto* image = game_object().get_component<engine::Image>()) image->color.a = incrementStep;
}

void image_fade_in::describe(engine::TypeBuilder<image_fade_in>& t) {
  t.name("image_fade_in");
  t.field<&image_fade_in::seconds>("seconds", "real seconds to fade in");
}

void enemy_effect_controller::on_start() {
  engine::World& world = game_object().world();
  // References already set in the scene are kept; the lookups only fill empty ones.
  if (!player_obj) player_obj = world.find_with_tag(common::tags::PLAYER);
  if (engine::GameObject* player = player_obj.get())
    if (!touch_script) touch_script = player->get_component_in_children<player::MouseLook>(true);
  if (engine::GameObject* fade = fade_in_object.get())
    if (!fade_inout_script) fade_inout_script = fade->get_component<image_fade_in>();
}

void enemy_effect_controller::start_the_effect(engine::GameObject* enemy) {
  if (!enemy) return;
  enemy_anim = enemy->get_component<engine::ClipPlayer>();
  // Activating the picture runs image_fade_in::on_enable(), which puts incrementStep back to 0.
  // This must precede the routine, or a finished earlier fade would end the wait at once.
  if (engine::GameObject* fade = fade_in_object.get()) fade->set_active(true);
  if (engine::GameObject* player = player_obj.get()) player->transform().look_at(enemy->transform().position());
  if (engine::Component* look = touch_script.get()) look->set_enabled(false);
  // At 0.2, one real second of fading lets only 0.2 seconds of game time pass.
  engine::time().time_scale = SLOW_MOTION;
  start_routine(wait_for_the_fade());
}

// Without a fade script the loop ends at once and the messages go out without a wait.
engine::Routine enemy_effect_controller::wait_for_the_fade() {
  while (fade_inout_script && fade_inout_script->incrementStep < 1) co_await engine::next_frame();
  // If the enemy had no clip player, this message is skipped, but the player's gun is still put
  // away.
  if (engine::ClipPlayer* clips = enemy_anim.get())
    player::root_of(clips->game_object()).send_message(messages::START_KILLING_PLAYER);
  if (engine::GameObject* player = player_obj.get()) player->send_message(player::messages::HIDE_GUN_NOW);
}

void enemy_effect_controller::describe(engine::TypeBuilder<enemy_effect_controller>& t) {
  t.name("enemy_effect_controller");
  t.field<&enemy_effect_controller::fade_in_object>("fade_in_object", "a picture with image_fade_in");
  t.field<&enemy_effect_controller::player_obj>("player_obj", "default: the object tagged \"Player\"");
  t.message<&enemy_effect_controller::start_the_effect>(START_THE_EFFECT);
}

} // namespace enemies
