/*
 * Runs the icon ads in menus and builds the store address that a tap opens. Both components start
 * a rotation when activated and stop it when deactivated, so no more than one loop runs for each.
 * They differ in what they remember for the tap: one keeps the slot number and looks its link up,
 * the other copies the package id of the game it drew.
 */
#include "ads/icon_ads.h"

#include "ads/custom_banner_timer.h"
#include "common/servers.h"
#include "engine/device/device.h"

namespace ads {

void open_privacy_page() {
  if (!common::servers().privacy_page.empty()) engine::open_url(common::servers().privacy_page);
}

std::string android_store_page(std::string_view package_id) {
  const std::string& store = common::servers().android_store;
  if (store.empty() || package_id.empty() || package_id.size() > 200) return {};
  for (char c : package_id)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_')) return {};
  return store + "/store/apps/details?id=" + std::string(package_id);
}

void native_icon_ad::on_enable() {
  // Offline, the object switches itself off and starts no rotation; it tries again only when
  // something activates it anew.
  if (!is_online()) {
    game_object().set_active(false);
    return;
  }
  server_script = Get_Data_From_Server::find(game_object().world());
  // Sized to the sprites before the hand-over, so the rotation can use one index for both lists.
  downloaded_images.resize(game_images.size());
  if (server_script) server_script->hand_over_native(downloaded_images, games_links, game_names);
  start_routine(rotate());
}

void native_icon_ad::on_start() { server_script = Get_Data_From_Server::find(game_object().world()); }

void native_icon_ad::on_disable() { stop_all_routines(); }

engine::Routine native_icon_ad::rotate() {
  for (;;) {
    // Draws 1 to 5, as the upper end is exclusive. The number stays in the member for the tap.
    rand = game_object().world().random().range(1, 6);
    if (icon && game_name) {
      if (rand < static_cast<int>(game_images.size()) && rand < static_cast<int>(game_names.size())) {
        show_picture(*icon.get(), game_images[rand], downloaded_images[rand]);
        game_name->text = game_names[rand];
      } else {
        debug_error("native_icon_ad on " + game_object().name() + " has no slot " + std::to_string(rand));
      }
    } else {
      debug_error("Icon or game name " + game_object().name() + " is not assigned");
    }
    co_await engine::seconds(3);
  }
}

// The range check covers a link list shorter than the picture list; such a slot opens nothing.
void native_icon_ad::open_link() {
  if (rand >= 0 && rand < static_cast<int>(games_links.size())) open_store_link(games_links[rand]);
}

void native_icon_ad::open_sponsored_link() { open_privacy_page(); }

void native_icon_ad::describe(engine::TypeBuilder<native_icon_ad>& t) {
  t.name("native_icon_ad");
  t.field<&native_icon_ad::icon>("icon", "object with an Image and a RawImage");
  t.field<&native_icon_ad::game_name>("game_name");
  t.field<&native_icon_ad::game_images>("game_images", "sprite names, slots 1 to 5 shown");
  t.field<&native_icon_ad::game_names>("game_names");
  t.field<&native_icon_ad::games_links>("games_links", "store links");
  t.message<&native_icon_ad::open_link>("open_link");
  t.message<&native_icon_ad::open_sponsored_link>("open_sponsored_link");
}

void custom_ad_static::on_enable() { start_routine(rotate()); }

void custom_ad_static::on_disable() { stop_all_routines(); }

engine::Routine custom_ad_static::rotate() {
  // One empty list ends the routine for good; the lists are looked at again on the next
  // activation.
  if (game_images.empty() || game_names.empty() || games_links.empty()) {
    debug_error("Check Arrays lengths");
    co_return;
  }
  for (;;) {
    // Starts at 0, unlike the rotation above, so every slot takes part: 4 images give 0 to 3.
    const int a = game_object().world().random().range(0, static_cast<int>(game_images.size()));
    auto* image = icon ? icon->get_component<engine::Image>() : nullptr;
    if (image) image->sprite = game_images[a];
    else debug_error(std::to_string(a) + " index of images is null");
    // The draw is bounded by the images alone, so names and links are each checked against their
    // own length.
    if (game_name && a < static_cast<int>(game_names.size())) game_name->text = game_names[a];
    else debug_error(std::to_string(a) + " index of games name is null");
    if (a < static_cast<int>(games_links.size())) pkg_id = games_links[a];
    else debug_error(std::to_string(a) + " index of games link is null");
    co_await engine::seconds(2);
  }
}

// Uses the id saved by the last draw. An id that yields no page is logged, cut to 200 characters
// so that a very long one does not flood the log.
void custom_ad_static::open_link() {
  const std::string page = android_store_page(pkg_id);
  if (page.empty()) engine::log_warning("custom_ad_static: \"" + pkg_id.substr(0, 200) + "\" is no package id to open");
  else engine::open_url(page);
}

void custom_ad_static::open_sponsored_link() { open_privacy_page(); }

void custom_ad_static::describe(engine::TypeBuilder<custom_ad_static>& t) {
  t.name("custom_ad_static");
  t.field<&custom_ad_static::icon>("icon", "object with an Image");
  t.field<&custom_ad_static::game_name>("game_name");
  t.field<&custom_ad_static::game_images>("game_images", "sprite names, as many as names and links");
  t.field<&custom_ad_static::game_names>("game_names");
  t.field<&custom_ad_static::games_links>("games_links", "package ids");
  t.message<&custom_ad_static::open_link>("open_link");
  t.message<&custom_ad_static::open_sponsored_link>("open_sponsored_link");
}

} // namespace ads
