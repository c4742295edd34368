/*
 * Counts and logs each time its component is enabled; nothing is put on screen.
 */
#include "menus/rate_us_check.h"

namespace menus {

void rate_us_check::on_enable() {
  ++shown;
  engine::log_debug("rate_us_check: the rating prompt is not in this build yet");
}

void rate_us_check::describe(engine::TypeBuilder<rate_us_check>& t) { t.name("rate_us_check"); }

} // namespace menus
