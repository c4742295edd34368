#include "menus/register.h"

#include "menus/controls_settings.h"
#include "menus/level_locks.h"
#include "menus/loading_text.h"
#include "menus/main_menu_1.h"
#include "menus/preloadingscene.h"
#include "menus/rate_us_check.h"
#include "menus/show_random_texts.h"
#include "menus/show_values.h"
#include "menus/volume_sliders.h"

namespace menus {

void register_types() {
  engine::types().add<preloadingscene>();
  engine::types().add<fake_loading>();
  engine::types().add<main_menu_1>();
  engine::types().add<mission_sel_locking>();
  engine::types().add<level_selection_locking>();
  engine::types().add<level_next_controller>();
  engine::types().add<music_value>();
  engine::types().add<sound_value>();
  engine::types().add<loading_text>();
  engine::types().add<rate_us_check>();
  engine::types().add<controls_settings>();
  engine::types().add<show_random_texts>();
  engine::types().add<show_values>();
}

} // namespace menus
