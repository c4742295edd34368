#pragma once
// The in-house banner: a strip with a game's icon and name that changes every 3 seconds, and the
// component menu panels carry to show or hide it. The ad manager raises it when no network banner
// can be shown and takes it away when one is on screen (its events On_Show_Custom_Banner and
// On_Hide_Custom_Banner). It starts with the games the scene gives it and takes over the
// publisher's downloaded icons, links and names on its first frame.
//
// Scene set-up: `banner_obj` is the strip (shown and hidden), `icon` an object carrying an `Image`
// for the built-in sprites and a `RawImage` for downloaded pictures, `game_name` a `Text`. The
// arrays hold at least 6 slots; slots 1 to 5 are shown.

#include <string>
#include <vector>

#include "ads/Get_Data_From_Server.h"
#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace ads {

class custom_banner_timer : public engine::Component {
public:
  engine::ObjectRef banner_obj;
  engine::ObjectRef icon;
  engine::Ref<engine::Text> game_name;
  std::vector<std::string> game_images; ///< sprite names
  std::vector<std::string> game_names;
  std::vector<std::string> games_links;
  int rand = 0;
  engine::Ref<Get_Data_From_Server> server_script;
  /// Downloaded pictures by slot, shown instead of the slot's sprite.
  std::vector<PromoPicture> downloaded_images;

  void on_btn_banner();
  void close_btn_banner();
  void open_link();
  void disable_all();

  void on_create() override;
  void on_enable() override;
  void on_start() override;
  void on_disable() override;
  void on_destroy() override;

  static void describe(engine::TypeBuilder<custom_banner_timer>& t);

private:
  engine::Routine rotate();
  void show_slot();
  void unsubscribe();
  int show_id_ = 0;
  int hide_id_ = 0;
};

class BannerHandlerScript : public engine::Component {
public:
  bool hideOnThisPanel = false;
  engine::Ref<custom_banner_timer> banner_script;

  void SendBannerCall();
  void on_enable() override;

  static void describe(engine::TypeBuilder<BannerHandlerScript>& t);
};

/// Whether the device may reach the internet: the in-house views hide themselves when it cannot.
bool is_online();
/// A log line that only debug builds write, as an error.
void debug_error(const std::string& text);

} // namespace ads
