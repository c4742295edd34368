/*
 * Makes the menu components known to the engine's type registry and hands the session a callback
 * that puts the menus' class-wide state back to its starting values. The two parts are
 * independent: the types are added during the call, while the callback is only stored for the
 * session to run.
 */
#include "menus/register.h"

#include "menus/Language_Changer_Manager.h"
#include "menus/controls_settings.h"
#include "menus/level_analytics.h"
#include "menus/level_locks.h"
#include "menus/links.h"
#include "menus/loading_text.h"
#include "menus/main_menu_1.h"
#include "menus/preloadingscene.h"
#include "menus/quality_setting.h"
#include "menus/show_random_texts.h"
#include "menus/show_values.h"
#include "menus/volume_sliders.h"
#include "menus/weapon_selection.h"
#include "session/match_counters.h"

namespace menus {

void register_types() {
  // These values are static, so they outlive the components and the scenes that set them. A new
  // mutable static in a menu class belongs in this list too, or its value carries over a reset.
  session::add_process_state_reset([] {
    main_menu_1::mission_no = 0;
    // Worked out again from the build type, which undoes an override made by a test.
    preloadingscene::testing_mode = engine::is_debug_build();
    // This is a reference to ads::ignore_country, so the assignment clears the flag the ads
    // themselves read.
    preloadingscene::ignore_country = false;
    mission_sel_locking::levels_in_mission = 30;
    links::rate_us_link.clear();
    links::more_games_link.clear();
    links::more_games_link1.clear();
    links::privacy_link.clear();
  });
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
  engine::types().add<links>();
  engine::types().add<rate_us_panel>();
  engine::types().add<Share>();
  engine::types().add<level_Start_analytics>();
  engine::types().add<level_complete_analytics>();
  engine::types().add<Level_Fail_Analytics>();
  engine::types().add<controls_settings>();
  engine::types().add<quality_setting>();
  engine::types().add<show_random_texts>();
  engine::types().add<show_values>();
  engine::types().add<Language_Changer_Manager>();
  engine::types().add<Langauge_Changer_UI_Text>();
  engine::types().add<language_changer>();
  engine::types().add<weapon_selection>();
  engine::types().add<guns>();
  engine::types().add<equip_weapon_buttons>();
  engine::types().add<inventory>();
  engine::types().add<weapon_turntable>();
}

} // namespace menus
