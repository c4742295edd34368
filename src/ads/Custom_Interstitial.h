#pragma once
// The in-house interstitial: a full-screen picture of one of the publisher's games, shown when the
// ad manager has no network interstitial (its event On_Show_Custom_Interstitial). It shows the
// interstitial picture downloaded last (a built-in one of the scene while none has arrived), and
// opens the game's store page, the privacy page or closes on its buttons.
//
// Scene set-up: the component sits on an object that stays active; `inst_bg` is its visible part,
// an object with an `Image` (built-in sprites) and a `RawImage` (downloads) that holds the buttons.
// `inst_images` and `links` have at least `how_many_inst_games_have_to_fetch` + 1 slots.

#include <string>
#include <vector>

#include "ads/Get_Data_From_Server.h"
#include "engine/engine.h"

namespace ads {

class Custom_Interstitial : public engine::Component {
public:
  engine::ObjectRef TimerImageObj;
  engine::ObjectRef inst_bg;
  std::vector<std::string> inst_images; ///< sprite names
  std::vector<std::string> links;
  engine::Ref<Get_Data_From_Server> server_obj;
  int random_number_for_links = 0;
  /// Downloaded pictures by slot, shown instead of the slot's sprite.
  std::vector<PromoPicture> downloaded_images;

  void Show_Custom_Interstitial();
  void open_game();
  void open_privacy();
  void close_btn();

  void on_enable() override;
  void on_start() override;
  void on_disable() override;
  void on_destroy() override;

  static void describe(engine::TypeBuilder<Custom_Interstitial>& t);

private:
  void unsubscribe();
  int show_id_ = 0;
};

} // namespace ads
