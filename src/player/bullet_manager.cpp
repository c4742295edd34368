/*
 * Finds the one judge of golden bullets, counts the soldiers left when asked, and registers the
 * fields and messages through which a scene tunes the judge.
 */
#include "player/bullet_manager.h"

#include "common/single_instance.h"
#include "player/names.h"

namespace player {

bullet_manager& bullet_manager::instance(engine::World& world) {
  // A handle from an older world may name another type's slot in this one.
  if (remembered_ && !dynamic_cast<bullet_manager*>(engine::resolve(remembered_.id()))) remembered_.reset();
  return common::single_instance(world, remembered_);
}

bool bullet_manager::should_golden_bullet() const {
  // The tag is counted anew at each call and nothing is kept, so the answer follows the world: 1
  // gives true, while 0 and 2 both give false.
  return game_object().world().count_with_tag(enemy_tag) == 1;
}

void bullet_manager::describe(engine::TypeBuilder<bullet_manager>& t) {
  t.name("bullet_manager");
  t.field<&bullet_manager::bullet_damage_capacity>("bullet_damage_capacity", "what a plain bullet deals");
  t.field<&bullet_manager::is_sound_on>("is_sound_on", "golden bullet sounds allowed");
  t.field<&bullet_manager::enemy_tag>("enemy_tag", "tag of the soldiers counted");
  t.message<&bullet_manager::set_enemy_tag>(messages::SET_ENEMY_TAG);
  t.message<&bullet_manager::set_bullet_damage_capacity>(messages::SET_BULLET_DAMAGE_CAPACITY);
}

} // namespace player
