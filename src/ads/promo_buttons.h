#pragma once
// Buttons of the menus that lead to the publisher's other games: one random game of the
// interstitial list (`Top_new_games`), a set of promotion panels shown one at a time
// (`more_games`), and a store page for a package id the button names (`open_adv_games`).

#include <string>
#include <vector>

#include "ads/Get_Data_From_Server.h"
#include "engine/engine.h"

namespace ads {

class Top_new_games : public engine::Component {
public:
  engine::Ref<Get_Data_From_Server> server_script;

  /// A random promoted game's store page, or the maker's more-games page when none came.
  void open_top_new_game();
  void on_start() override;

  static void describe(engine::TypeBuilder<Top_new_games>& t);
};

class more_games : public engine::Component {
public:
  std::vector<engine::ObjectRef> games_panels;
  /// The panel shown next; class-wide, so the rotation goes on across scenes.
  static inline int counter = 0;

  void on_enable() override { show_next(); }
  void on_start() override { show_next(); }

  static void describe(engine::TypeBuilder<more_games>& t);

private:
  void show_next();
};

class open_adv_games : public engine::Component {
public:
  /// The store page of `pkg_id` for the platform: the Android store on Android and the desktop,
  /// the iOS store's app page (a numeric store id) on iOS, nothing elsewhere.
  void open_link(const std::string& pkg_id);

  static void describe(engine::TypeBuilder<open_adv_games>& t);
};

} // namespace ads
