#pragma once
// The first scene of every launch. `preloadingscene` writes the first-run defaults, starts loading
// the main menu in the background, settles the advertising consent (asking once, on a dialog) and
// starts the ad manager; `fake_loading` then fills the bar for the stored number of seconds before
// the main menu may come in, however fast it loaded.
//
// A debug build runs in testing mode: a rich start balance and the country rule of the ads ignored.

#include <memory>

#include "ads/ad_pacing.h"
#include "engine/device/device.h"
#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace menus {

class preloadingscene : public engine::Component {
public:
  /// Whether this launch runs in testing mode; a debug build's, unless a test says otherwise.
  static inline bool testing_mode = engine::is_debug_build();
  /// Set from `can_ignour_country` at the first frame: the country rule of the ads is ignored.
  static inline bool& ignore_country = ads::ignore_country;

  bool can_show_direct_rate_us = false;
  bool can_ignour_country = false;
  bool doNotIncreaseCoins = false;
  bool doNotAlterDateChecker = false;
  engine::ObjectRef loading_panel;
  engine::ObjectRef dialog;
  engine::ObjectRef date_checker;
  int default_coins = 10;

  void on_create() override;
  void on_start() override;

  /// The consent dialog's two buttons: true accepts, false declines; either way the game goes on.
  void yes_consent(bool temp);
  /// Lets the main menu in at once, without waiting for the bar.
  void now_start();

  static void describe(engine::TypeBuilder<preloadingscene>& t);

private:
  void write_defaults();
  void consent_taken();
  std::shared_ptr<engine::SceneLoad> asyncOperation;
};

/// The preloading bar: filled over the stored "fake_loading_time_factor" seconds, then the main
/// menu is let in.
class fake_loading : public engine::Component {
public:
  float timeToLoad = 5;
  engine::Ref<engine::Image> buttonToLoad;
  bool canRun = true;
  float originalTime = 0;
  engine::Ref<preloadingscene> preloadingscene_script;

  void on_enable() override;
  void update() override;

  static void describe(engine::TypeBuilder<fake_loading>& t);
};

} // namespace menus
