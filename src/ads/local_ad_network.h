#pragma once
// Our own stand-in ad network. No network vendor's library exists for this desktop build, so the two
// adapters that drive a network (`CustomAdmob`, `CustomLudicaAds`) load and show ads through this
// one, from the ad server whose address is the servers file's "ad_server" (tools/ad_server.py stands
// in for it on 127.0.0.1). It is a test network: every ad it shows carries a plain "TEST AD" mark.
//
// What it asks the server, over the engine's HTTP service, never inside a frame:
//
//   GET <ad_server>ad?network=<Admob|Ludica>&format=<interstitial|rewarded|banner>&placement=<id>&personalised=<0|1>
//       200 with {"title": text, "picture": file name, "close_after": s, "duration": s}: an ad
//       204 (or 200 with an empty body): no fill
//   GET <ad_server>pictures/<file name>     the ad's PNG or JPEG
//
// An interstitial and a rewarded video are kept loaded from the start (when the network's ids for
// this platform offer them); a banner is loaded when one is asked for. A failed or unfilled load is
// tried again RETRY_SECONDS later; offline, or with no server, nothing is asked and nothing loads.
// Each failure is logged once, until the next success or another failure.
//
// The ads show in a copy of the template "local_ad_views" under the manager's object, above every
// other canvas: an interstitial full screen with a close button after its "close_after" seconds; a
// rewarded video with a countdown of "duration" seconds and a close button that, pressed before the
// end, forfeits the reward; a banner along the top or bottom edge. Waits are in real seconds, so an
// ad over a paused match still counts down.

#include <memory>
#include <optional>
#include <string>

#include "ads/ICustomAds.h"
#include "engine/engine.h"
#include "engine/picture.h"

namespace ads {

/// One ad as the server describes it, with its picture once downloaded.
struct LocalAd {
  std::string title;
  std::string picture;
  float close_after = 3; ///< real seconds before an interstitial can be closed
  float duration = 5;    ///< real seconds a rewarded video runs
  std::shared_ptr<const engine::Picture> pixels;
};

enum class LocalAdFormat { Interstitial, Rewarded, Banner };

/// The adapter half that both working networks share; a subclass names its network.
class LocalAdNetwork : public engine::Component, public ICustomAds {
public:
  static constexpr float RETRY_SECONDS = 10;
  static constexpr float MAX_CLOSE_AFTER = 10;
  static constexpr float MAX_DURATION = 30;

  void InitializeAds(UserConsent consent, UserConsent ccpaConsent, std::vector<PlatformSettings> platformSettings) override;
  bool IsRewardVideoAvailable() override;
  void ShowRewardVideo(RewardedClosed completed) override;
  void ShowRewardVideo(RewardedClosedFrom completed) override;
  bool IsInterstitialAvailable() override;
  void ShowInterstitial(InterstitialClosed closed) override;
  void ShowInterstitial(InterstitialClosedFrom closed) override;
  bool IsBannerAvailable() override;
  void ShowBanner(BannerPosition position, BannerType bannerType, BannerResult result) override;
  void HideBanner() override;
  bool BannerAlreadyUsed() override { return banner_used_; }
  void ResetBannerUsage() override { banner_used_ = false; }
  void UpdateConsent(UserConsent consent, UserConsent ccpaConsent) override;

  /// The views' root while one is made (tests read what a player sees from it).
  engine::GameObject* views() const { return views_.get(); }
  bool showing() const { return showing_ != Showing::Nothing; }

protected:
  /// How the network hands the closed ad back: at once, or one frame later (as the phone network
  /// that calls back from its own thread had to).
  virtual bool calls_back_next_frame() const = 0;
  /// What the ad counter is told of an interstitial from this network ("admob", "ludica").
  virtual std::string_view counter_name() const = 0;

private:
  enum class Showing { Nothing, Interstitial, Rewarded };
  struct Slot {
    std::optional<LocalAd> ad;
    bool loading = false;
    std::string last_failure;
  };

  engine::Routine keep_loaded(LocalAdFormat format);
  engine::Routine load(LocalAdFormat format);
  engine::Routine run_interstitial(LocalAd ad, InterstitialClosed closed);
  engine::Routine run_rewarded(LocalAd ad, RewardedClosed closed);
  engine::Routine run_banner(BannerPosition position, BannerType type, BannerResult result);
  engine::Routine call_back(std::function<void()> done);
  void hand_back(std::function<void()> done);

  bool can_ask() const;
  bool offers(LocalAdFormat format) const;
  std::string placement(LocalAdFormat format) const;
  std::string ad_url(LocalAdFormat format) const;
  void fail(LocalAdFormat format, const std::string& why);
  Slot& slot(LocalAdFormat format) { return slots_[static_cast<int>(format)]; }
  engine::GameObject& view(std::string_view name);
  void push_ad_data(std::string_view what);

  bool started_ = false;
  UserConsent consent_ = UserConsent::Unset;
  UserConsent ccpa_ = UserConsent::Unset;
  std::optional<PlatformSettings> ids_;
  Slot slots_[3];
  Showing showing_ = Showing::Nothing;
  // Set by the close button of the ad on screen (the button lives under this object, so it never
  // outlives what it sets).
  bool close_pressed_ = false;
  bool banner_used_ = false;
  bool banner_hidden_ = true;
  engine::RoutineId banner_routine_;
  engine::ObjectRef views_;
};

class CustomAdmob : public LocalAdNetwork {
public:
  SupportedAdvertisers advertiser() const override { return SupportedAdvertisers::Admob; }
  static void describe(engine::TypeBuilder<CustomAdmob>& t) { t.name("CustomAdmob"); }

protected:
  bool calls_back_next_frame() const override { return true; }
  std::string_view counter_name() const override { return "admob"; }
};

class CustomLudicaAds : public LocalAdNetwork {
public:
  SupportedAdvertisers advertiser() const override { return SupportedAdvertisers::Ludica; }
  static void describe(engine::TypeBuilder<CustomLudicaAds>& t) { t.name("CustomLudicaAds"); }

protected:
  bool calls_back_next_frame() const override { return false; }
  std::string_view counter_name() const override { return "ludica"; }
};

/// Reads a server's description of an ad; nothing, with the reason, for text that is not one (a
/// picture name with anything but letters, digits, '_', '-' and '.', or one starting with '.').
std::optional<LocalAd> parse_local_ad(std::string_view json, std::string& error);

} // namespace ads
