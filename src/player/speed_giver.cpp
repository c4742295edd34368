/*
 * Registers the waypoint component's name and its four fields with the engine, each with a short
 * description; there is no behaviour here, only data.
 */
#include "player/speed_giver.h"

namespace player {

void speed_giver::describe(engine::TypeBuilder<speed_giver>& t) {
  t.name("speed_giver");
  t.field<&speed_giver::can_alert>("can_alert", "arriving alarms every soldier");
  t.field<&speed_giver::can_fail_level>("can_fail_level", "arriving loses the level");
  t.field<&speed_giver::speed>("speed", "units/s on the way to this point");
  t.field<&speed_giver::interjection_point>("interjection_point", "ends a wave's speed-up");
}

} // namespace player
