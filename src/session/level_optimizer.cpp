/*
 * Deactivates lists of objects by the stored frame rate, in general more of them the lower it is;
 * nothing here turns them on again.
 */
#include "session/level_optimizer.h"

#include "common/names.h"
#include "engine/storage/settings_store.h"
#include "session/stored_keys.h"

namespace session {

namespace {
void deactivate(const std::vector<engine::ObjectRef>& list) {
  for (const auto& ref : list)
    if (engine::GameObject* o = ref.get()) o->set_active(false);
}
} // namespace

void level_optimizer::TurnOff() {
  // A rate of 52 switches off the first two lists; 57 and above, none. The first-run default of 30
  // lands in the lowest tier, so all four lists go off while that value stands.
  float f = engine::settings().get_float(stored_keys::LEVEL_END_TOTAL_FPS);
  // The tiers leave gaps on purpose: exactly 55, and 45 to 50, switch nothing off.
  if (f > 55 && f < 57) {
    deactivate(list1);
  } else if (f > 50 && f < 55) {
    deactivate(list1);
    deactivate(list2);
  } else if (f < 45) {
    deactivate(list1);
    deactivate(list2);
    deactivate(list3);
    deactivate(list4);
  }
}

void level_optimizer::describe(engine::TypeBuilder<level_optimizer>& t) {
  t.name("level_optimizer");
  t.field<&level_optimizer::list1>("list1", "off from below 57 fps");
  t.field<&level_optimizer::list2>("list2", "off below 55 fps");
  t.field<&level_optimizer::list3>("list3", "off below 45 fps");
  t.field<&level_optimizer::list4>("list4", "off below 45 fps");
  t.message<&level_optimizer::TurnOff>(common::messages::TURN_OFF);
}

} // namespace session
