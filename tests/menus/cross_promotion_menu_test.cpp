// The publisher's own games on the real "main_menu" scene, offline from the publisher (every view
// keeps its built-in games), reached through the taps a player makes.

#include <gtest/gtest.h>

#include <algorithm>

#include "ads/Advertisements.h"
#include "common/servers.h"
#include "engine/device/device.h"
#include "menu_fixture.h"
#include "session/stored_keys.h"
#include "ads/promo_buttons.h"

namespace menus::testing {
namespace {

namespace keys = session::stored_keys;

constexpr const char* STORE = "https://store.test/store/apps/details?id=";

class CrossPromotionMenu : public MenuTest {
protected:
  void SetUp() override {
    MenuTest::SetUp();
    store().set_int(keys::LANGUAGE_SELECTED, 1);
    store().set_int(keys::YES_NO_RATE_US, -1);
    saved_ = common::servers();
    common::ServerAddresses s; // no publisher server: the built-in games stay
    s.android_store = "https://store.test";
    s.privacy_page = "https://privacy.test/privacy/";
    s.more_games_page = "https://store.test/more";
    common::set_servers(s);
    engine::set_internet_reachability_override(engine::InternetReachability::ViaLocalAreaNetwork);
    engine::set_url_opener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    common::set_servers(saved_);
    MenuTest::TearDown();
  }
  void open(MenuRun& run) {
    ASSERT_TRUE(run.world.load_scene("main_menu"));
    run.frames(2);
  }
  std::vector<std::string> opened;

private:
  common::ServerAddresses saved_;
};

TEST_F(CrossPromotionMenu, TheMenuPanelsRaiseTheBannerAndTheLoadingPanelHidesItAndShowsABuiltInGame) {
  MenuRun run;
  open(run);
  EXPECT_TRUE(run.shown("in_house_banner/strip"));
  EXPECT_TRUE(run.shown("menu/main_menu_panel/in_house_icon_ad/icon"));
  ASSERT_TRUE(run.tap("menu/main_menu_panel/play_button"));
  EXPECT_TRUE(run.shown("in_house_banner/strip"));
  // The icon ad belongs to the main menu's panel: on the mission cards it would hide their text.
  EXPECT_FALSE(run.shown("menu/main_menu_panel/in_house_icon_ad/icon"));
  ASSERT_TRUE(run.tap("menu/level_selection_panel/missions_view/mission_1/unlocked"));
  ASSERT_TRUE(run.tap("menu/level_selection_panel/levels_view/page_1/level_1/open"));
  ASSERT_TRUE(run.tap("menu/Weapon_Selection/play_button"));
  ASSERT_TRUE(run.shown("menu/loading_panel"));
  EXPECT_FALSE(run.shown("in_house_banner/strip"));

  // The loading panel's icon ad names one of its own games and leads to that game's page.
  const std::string name = run.text_of("menu/loading_panel/icon_ad/name");
  const std::vector<std::pair<std::string, std::string>> games = {
      {"River Patrol", "com.gunsight.riverpatrol"},
      {"Sky Rescue", "com.gunsight.skyrescue"},
      {"Sniper Ridge", "com.gunsight.sniperridge"}};
  const auto game = std::find_if(games.begin(), games.end(), [&](const auto& g) { return g.first == name; });
  ASSERT_NE(game, games.end()) << "the icon ad shows " << name;
  ASSERT_TRUE(run.tap("menu/loading_panel/icon_ad"));
  EXPECT_EQ(opened, std::vector<std::string>{STORE + game->second});
}

TEST_F(CrossPromotionMenu, NewGamesWithNothingDownloadedOpensTheMoreGamesPage) {
  MenuRun run;
  open(run);
  ASSERT_TRUE(run.tap("menu/main_menu_panel/new_games_button"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.test/more"});
}

TEST_F(CrossPromotionMenu, TheExitQuestionOffersOneOtherGameWhosePageItOpens) {
  MenuRun run;
  open(run);
  ASSERT_TRUE(run.tap("menu/main_menu_panel/exit_button"));
  ASSERT_TRUE(run.shown("menu/want_to_rate"));
  // The first display of the set advances twice: its second game.
  EXPECT_FALSE(run.shown("menu/want_to_rate/more_games/game_1"));
  EXPECT_FALSE(run.shown("menu/want_to_rate/more_games/game_3"));
  ASSERT_TRUE(run.tap("menu/want_to_rate/more_games/game_2"));
  EXPECT_EQ(opened, std::vector<std::string>{std::string(STORE) + "com.gunsight.sniperridge"});
  EXPECT_TRUE(run.shown("menu/want_to_rate"));
}

} // namespace
} // namespace menus::testing
