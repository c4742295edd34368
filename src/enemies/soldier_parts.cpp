#include "enemies/soldier_parts.h"

#include <algorithm>

#include "common/names.h"
#include "engine/physics/physics.h"
#include "enemies/names.h"

namespace enemies {

namespace {
using common::tags::BLOCKER;
using common::tags::UNTAGGED;

void tag_blockers(engine::GameObject& object) {
  const bool solid = object.get_component<engine::BoxCollider>() || object.get_component<engine::MeshCollider>();
  if (solid && object.compare_tag(UNTAGGED)) object.set_tag(BLOCKER);
  for (engine::GameObject* child : object.children()) tag_blockers(*child);
}
} // namespace

// --- the health bar ----------------------------------------------------------------------------------

void health_bar_controller::change_health(int health) {
  engine::GameObject* bar = fg_object.get();
  if (!bar) return;
  const float f = std::clamp(static_cast<float>(health) / FULL_HEALTH, 0.0f, 1.0f);
  bar->transform().set_local_scale({f, 1, 1});
  bar->transform().set_local_position({-BAR_WIDTH / 2 * (1 - f), 0, 0});
}

void health_bar_controller::describe(engine::TypeBuilder<health_bar_controller>& t) {
  t.name("health_bar_controller");
  t.field<&health_bar_controller::fg_object>("fg_object", "the bar's foreground, 3 units wide at full scale");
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
  if (total_health <= 0) engine::World::current()->destroy(game_object());
}

void enemy_damage_manager::describe(engine::TypeBuilder<enemy_damage_manager>& t) {
  t.name("enemy_damage_manager");
  t.field<&enemy_damage_manager::total_health>("total_health", "destroyed at 0 or below");
  t.message<&enemy_damage_manager::damage_is>(common::messages::DAMAGE_IS);
}

// --- the blockers ---------------------------------------------------------------------------------

void AutoBlockerTag::on_start() {
  engine::GameObject* level = engine::World::current()->find_with_tag(common::tags::ENV);
  if (!level) {
    engine::log_warning("Level Not Found");
    return;
  }
  tag_blockers(*level);
}

void AutoBlockerTag::describe(engine::TypeBuilder<AutoBlockerTag>& t) { t.name("AutoBlockerTag"); }

} // namespace enemies
