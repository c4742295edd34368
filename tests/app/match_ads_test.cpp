// The ad layer on the real match scene: the tools' ad server started here, the game's own settings
// record, and the player's pause key, which asks for a banner and an interstitial.

#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "../ads/ad_server_process.h"
#include "ads/Advertisements.h"
#include "common/servers.h"
#include "engine/device/device.h"
#include "engine/net/http.h"
#include "engine/storage/settings_store.h"
#include "player/game_data.h"
#include "session/GameManager.h"
#include "app/match_report.h"
#include "started_match.h"
#include "ui/InGameGUI.h"

namespace app {
namespace {

TEST(MatchAds, PausingTheRealMatchShowsTheStandInInterstitialOverThePausePanelWithItsBanner) {
  register_all_types();
  auto previous = engine::install_settings(std::make_unique<engine::SettingsStore>());
  player::game_data::forget_instance();
  engine::set_internet_reachability_override(engine::InternetReachability::ViaLocalAreaNetwork);
  ads::testing::AdServerProcess server({});
  ASSERT_FALSE(server.url().empty()) << server.first_line();
  common::ServerAddresses addresses;
  addresses.ad_server = server.url();
  common::set_servers(addresses);
  session::GameManager::level_no = 1;
  {
    StartedMatch m(5);
    ASSERT_TRUE(m.start());
    ads::Advertisements& manager = ads::Advertisements::Instance(m.world);
    manager.Initialize();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!manager.IsInterstitialAvailable() && std::chrono::steady_clock::now() < give_up) {
      engine::http().update();
      m.world.step(StartedMatch::FRAME);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(manager.IsInterstitialAvailable());

    m.script.press_key("escape", m.script.now());
    for (int i = 0; i < 3; ++i) m.world.step(StartedMatch::FRAME);
    auto* gui = m.world.find_with_tag("ingamegui")->get_component<ui::InGameGUI>();
    EXPECT_EQ(gui->Mode, ui::InGameGUI::PAUSED);
    engine::GameObject* interstitial = m.world.find("MobieAdsScripts/local_ad_views/interstitial");
    ASSERT_NE(interstitial, nullptr);
    EXPECT_TRUE(interstitial->active_in_hierarchy());
    // The ad is the top-most thing on the screen: a touch in the middle lands on it, not on the
    // pause panel's buttons.
    engine::GameObject* hit = m.ui.hit_test(m.world, m.ui.screen_size() * 0.5f);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->transform().is_child_of(*interstitial)) << hit->name();
    const auto banner_by = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!manager.IsBannerOnScreen() && std::chrono::steady_clock::now() < banner_by) {
      engine::http().update();
      m.world.step(StartedMatch::FRAME);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(manager.IsBannerOnScreen());
    engine::http().cancel_all();
    engine::http().update();
  }
  common::set_servers({});
  engine::reset_device();
  engine::install_settings(std::move(previous));
}

} // namespace
} // namespace app
