#include "ui/InGameGUI.h"

#include "common/names.h"
#include "engine/audio/audio.h"

namespace ui {

void InGameGUI::on_create() { Mode = PLAYING; }

void InGameGUI::game_is_ended(bool status) {
  if (is_game_ended) return;
  is_game_ended = true;
  game_status = status;
  engine::log_info(status ? "match won" : "match lost");
}

engine::Routine InGameGUI::permit_to_fire() {
  co_await engine::seconds(0.3f);
  can_fire = true;
}

namespace {
void mute_ambient(const engine::World& world, bool mute) {
  engine::GameObject* ambient = world.find_with_tag(common::tags::RANDOM_SOUNDS);
  if (auto* source = ambient ? ambient->get_component<engine::AudioSource>() : nullptr) source->set_mute(mute);
}
} // namespace

void InGameGUI::stop_sounds() { mute_ambient(game_object().world(), true); }
void InGameGUI::play_sounds() { mute_ambient(game_object().world(), false); }

// The ad layer is not part of this build yet; the requests are logged so a run shows where ads
// would appear.
void InGameGUI::Show_Banner() { engine::log_debug("banner requested (no ad layer in this build)"); }
void InGameGUI::Hide_Banner() { engine::log_debug("banner hidden (no ad layer in this build)"); }
void InGameGUI::show_ad_without_date_checker(std::string ad_is) {
  engine::log_debug("interstitial requested" + (ad_is.empty() ? std::string() : " from " + ad_is) +
                    " (no ad layer in this build)");
}

void InGameGUI::describe(engine::TypeBuilder<InGameGUI>& t) {
  t.name("InGameGUI");
  t.message<&InGameGUI::game_is_ended>(common::messages::GAME_IS_ENDED);
  t.message<&InGameGUI::stop_sounds>(common::messages::STOP_SOUNDS);
  t.message<&InGameGUI::play_sounds>(common::messages::PLAY_SOUNDS);
  t.message<&InGameGUI::Show_Banner>(common::messages::SHOW_BANNER);
  t.message<&InGameGUI::Hide_Banner>(common::messages::HIDE_BANNER);
  t.message<&InGameGUI::show_ad_without_date_checker>(common::messages::SHOW_AD_WITHOUT_DATE_CHECKER);
  t.message<&InGameGUI::make_game_end_mode>(common::messages::MAKE_GAME_END_MODE);
}

} // namespace ui
