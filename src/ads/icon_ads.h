#pragma once
// Icon ads inside menus: a game's icon and name that change every few seconds and open the game's
// store page when tapped. `native_icon_ad` takes over the publisher's downloaded icons on every
// activation; `custom_ad_static` shows only what the scene gives it.
//
// Scene set-up: `icon` is an object carrying an `Image` for the built-in sprites (and, for
// `native_icon_ad`, a `RawImage` for downloaded pictures); `game_name` a `Text`.

#include <string>
#include <vector>

#include "ads/Get_Data_From_Server.h"
#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace ads {

class native_icon_ad : public engine::Component {
public:
  engine::ObjectRef icon;
  engine::Ref<engine::Text> game_name;
  std::vector<std::string> game_images; ///< sprite names; at least 6 slots, 1 to 5 shown
  std::vector<std::string> game_names;
  std::vector<std::string> games_links;
  engine::Ref<Get_Data_From_Server> server_script;
  int rand = 0;
  std::vector<PromoPicture> downloaded_images;

  void open_link();
  void open_sponsored_link();

  void on_enable() override;
  void on_start() override;
  void on_disable() override;

  static void describe(engine::TypeBuilder<native_icon_ad>& t);

private:
  engine::Routine rotate();
};

class custom_ad_static : public engine::Component {
public:
  engine::ObjectRef icon;
  engine::Ref<engine::Text> game_name;
  std::vector<std::string> game_images; ///< sprite names
  std::vector<std::string> game_names;
  std::vector<std::string> games_links; ///< package ids
  std::string pkg_id;

  void open_link();
  void open_sponsored_link();

  void on_enable() override;
  void on_disable() override;

  static void describe(engine::TypeBuilder<custom_ad_static>& t);

private:
  engine::Routine rotate();
};

/// Opens the privacy page of the servers file, when it is set.
void open_privacy_page();
/// The Android store's details page for `package_id`: empty when the id is not one (letters,
/// digits, '.' and '_' only) or the store's address is off.
std::string android_store_page(std::string_view package_id);

} // namespace ads
