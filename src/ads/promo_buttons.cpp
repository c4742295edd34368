/*
 * Handles menu buttons and panels that promote other games. Top_new_games asks the
 * Get_Data_From_Server component for a link and falls back to a configured page, more_games
 * rotates through its panels with a class-wide counter, and open_adv_games builds a store address
 * from an id. The describe methods register the messages and fields by name, so those strings must
 * match what scenes use.
 */
#include "ads/promo_buttons.h"

#include "ads/custom_banner_timer.h"
#include "ads/icon_ads.h"
#include "common/servers.h"
#include "engine/device/device.h"

namespace ads {

void Top_new_games::on_start() {
  if (!is_online()) game_object().set_active(false);
  server_script = Get_Data_From_Server::find(game_object().world());
}

void Top_new_games::open_top_new_game() {
  std::optional<std::string> link;
  // The reference may be empty, in which case no link is set and the fallback page is tried. If
  // that is not configured either, the press does nothing.
  if (Get_Data_From_Server* client = server_script.get()) link = client->get_me_random_inst_link();
  if (link && is_usable_link(*link)) {
    open_store_link(*link);
  } else if (!common::servers().more_games_page.empty()) {
    engine::open_url(common::servers().more_games_page);
  }
}

void Top_new_games::describe(engine::TypeBuilder<Top_new_games>& t) {
  t.name("Top_new_games");
  t.message<&Top_new_games::open_top_new_game>("open_top_new_game");
}

void more_games::show_next() {
  if (games_panels.empty()) return;
  // The counter is shared by sets of different sizes, so it can be out of range for this one. With
  // three panels it shows 0, 1 and 2, reaches 3, and starts again at 0 here.
  if (counter < 0 || counter >= static_cast<int>(games_panels.size())) counter = 0;
  for (const engine::ObjectRef& panel : games_panels)
    if (panel) panel->set_active(false);
  if (games_panels[counter]) games_panels[counter]->set_active(true);
  counter += 1;
}

void more_games::describe(engine::TypeBuilder<more_games>& t) {
  t.name("more_games");
  t.field<&more_games::games_panels>("games_panels", "one shown at a time, the next on each display");
}

void open_adv_games::open_link(const std::string& pkg_id) {
  switch (engine::platform()) {
  case engine::Platform::Android:
  case engine::Platform::Windows:
  case engine::Platform::MacOS:
  case engine::Platform::Linux:
    if (const std::string page = android_store_page(pkg_id); !page.empty()) engine::open_url(page);
    else engine::log_warning("open_adv_games: \"" + pkg_id.substr(0, 200) + "\" is no package id to open");
    break;
  case engine::Platform::IOS: {
    const std::string& store = common::servers().ios_store;
    // The id becomes part of the address, so only 1 to 20 digits are let through.
    const bool numeric = !pkg_id.empty() && pkg_id.size() <= 20 &&
                         pkg_id.find_first_not_of("0123456789") == std::string::npos;
    if (numeric && !store.empty()) engine::open_url(store + "/app/id" + pkg_id);
    else engine::log_warning("open_adv_games: \"" + pkg_id.substr(0, 200) + "\" is no store id to open");
    break;
  }
  case engine::Platform::Other:
    break;
  }
}

void open_adv_games::describe(engine::TypeBuilder<open_adv_games>& t) {
  t.name("open_adv_games");
  t.message<&open_adv_games::open_link>("open_link");
}

} // namespace ads
