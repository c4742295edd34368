#include "ui/register.h"

#include "ads/register.h"
#include "audio/register.h"
#include "menus/register.h"

#include "ui/InGameGUI.h"
#include "ui/control_hint.h"
#include "ui/store.h"

namespace ui {

void register_types() {
  engine::TypeRegistry& types = engine::types();
  types.add<InGameGUI>();
  types.add<control_hint>();
  types.add<HUDFPS>();
  types.add<store_item_controller>();
  types.add<purchase_meta>();
  types.add<store_selection>();
  types.add<store_item_open>();
  types.add<StoreItemPlusMinus>();
  types.add<nec_selection>();
  types.add<store>();
  // The match's panels carry the loading panel and the rating question.
  menus::register_types();
  // The match's end asks the ad manager for a banner and an interstitial.
  ads::register_types();
  // And the radio, the music and the camera's interface sounds.
  audio::register_types();
}

} // namespace ui
