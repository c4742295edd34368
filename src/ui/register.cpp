#include "ui/register.h"

#include "ads/register.h"
#include "audio/register.h"
#include "menus/register.h"
#include "session/match_counters.h"

#include "session/match_counters.h"
#include "ui/InGameGUI.h"
#include "ui/control_hint.h"
#include "ui/hud_feedback.h"
#include "ui/result_panels.h"
#include "ui/store.h"
#include "ui/tutorial.h"
#include "ui/tweens.h"

namespace ui {

void register_types() {
  session::add_process_state_reset([] {
    InGameGUI::switch_ad = false;
    HUDFPS::frame_rates = HUDFPS::frame_counter = 0;
  });
  engine::TypeRegistry& types = engine::types();
  types.add<InGameGUI>();
  types.add<control_hint>();
  types.add<HUDFPS>();
  types.add<hud_feedback>();
  types.add<store_item_controller>();
  types.add<purchase_meta>();
  types.add<store_selection>();
  types.add<store_item_open>();
  types.add<StoreItemPlusMinus>();
  types.add<nec_selection>();
  types.add<store>();
  types.add<popup_scaling>();
  types.add<popup_scaling_disable>();
  types.add<curveMove>();
  types.add<curve_move_disable>();
  types.add<curve_fadeout>();
  types.add<curve_fadeout_image>();
  types.add<Success_animator>();
  types.add<count_up>();
  types.add<tutorial>();
  types.add<tut_manager>();
  types.add<hint_mover>();
  // A match left in a tutorial step (restarted from the pause panel) must not hold the next
  // match's carrier.
  session::add_match_counter_reset([] { common::match_state::is_tut_running = false; });
  // The match's panels carry the loading panel and the rating question.
  menus::register_types();
  // The match's end asks the ad manager for a banner and an interstitial.
  ads::register_types();
  // And the radio, the music and the camera's interface sounds.
  audio::register_types();
}

} // namespace ui
