#pragma once
// A world with the widgets and the ad layer registered, a settings store in memory, the device
// reported online, no servers set and the manager's class-wide events emptied. Frames advance real
// time too, and the HTTP service is pumped with them.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "ads/Advertisements.h"
#include "ads/ScreenWriter.h"
#include "ads/register.h"
#include "common/servers.h"
#include "engine/device/device.h"
#include "engine/engine.h"
#include "engine/net/http.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "session/match_counters.h"

namespace ads::testing {

inline constexpr float FRAME = 1.0f / 60;

class AdsTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::register_widget_types();
    ads::register_types();
    previous_store_ = engine::install_settings(std::make_unique<engine::SettingsStore>());
    engine::set_internet_reachability_override(engine::InternetReachability::ViaLocalAreaNetwork);
    common::set_servers({});
    session::reset_process_state();
    world_ = std::make_unique<engine::World>(7, GUNSIGHT_CONTENT_DIR);
    world_->add_system(ui_);
  }
  void TearDown() override {
    engine::http().cancel_all();
    engine::http().update();
    world_.reset();
    session::reset_process_state();
    engine::reset_device();
    common::set_servers({});
    engine::install_settings(std::move(previous_store_));
  }
  static void clear_events() {
    Advertisements::On_Show_Custom_Interstitial.clear();
    Advertisements::On_Show_Custom_Banner.clear();
    Advertisements::On_Hide_Custom_Banner.clear();
  }
  /// A world of its own for one case of a table: a new manager with new networks.
  void new_world() {
    engine::http().cancel_all();
    engine::http().update();
    world_.reset();
    clear_events();
    world_ = std::make_unique<engine::World>(7, GUNSIGHT_CONTENT_DIR);
    world_->add_system(ui_);
  }
  void set_ad_server(const std::string& url) {
    common::ServerAddresses addresses;
    addresses.ad_server = url;
    common::set_servers(addresses);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  void step() {
    engine::http().update();
    world_->step(FRAME);
  }
  /// Steps until `done` holds, sleeping a little each frame so the network gets its answers; false
  /// after `real_seconds` of waiting.
  bool run_until(const std::function<bool()>& done, double real_seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(real_seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  engine::UiSystem ui_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::SettingsStore> previous_store_;
};

} // namespace ads::testing
