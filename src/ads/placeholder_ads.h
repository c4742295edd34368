/*
 * Defines ad components that satisfy the ICustomAds interface without doing anything.
 * PlaceholderAds supplies the empty behaviour, the Placeholder template adds the network identity,
 * and a small class per network adds the name it is registered under. No state is kept, so the
 * calls may come in any order.
 */
#pragma once
// The networks the settings may name but this build has no network for: each answers that it has
// nothing to show and does nothing, so switching one on in the settings changes no ad.

#include "ads/ICustomAds.h"
#include "engine/engine.h"

namespace ads {

// The Show methods drop their callbacks without calling them, the banner result included. Code
// that continues from such a callback must therefore ask the matching availability method first,
// which answers false here.
class PlaceholderAds : public engine::Component, public ICustomAds {
public:
  void InitializeAds(UserConsent, UserConsent, std::vector<PlatformSettings>) override {}
  bool IsRewardVideoAvailable() override { return false; }
  void ShowRewardVideo(RewardedClosed) override {}
  void ShowRewardVideo(RewardedClosedFrom) override {}
  bool IsInterstitialAvailable() override { return false; }
  void ShowInterstitial(InterstitialClosed) override {}
  void ShowInterstitial(InterstitialClosedFrom) override {}
  bool IsBannerAvailable() override { return false; }
  void ShowBanner(BannerPosition, BannerType, BannerResult) override {}
  void HideBanner() override {}
  // Stays false even after ShowBanner, because no banner was shown.
  bool BannerAlreadyUsed() override { return false; }
  void ResetBannerUsage() override {}
  void UpdateConsent(UserConsent, UserConsent) override {}
};

// Fixes advertiser() at compile time, so each network gets its own base type and needs no field
// for its identity.
template <SupportedAdvertisers A> class Placeholder : public PlaceholderAds {
public:
  SupportedAdvertisers advertiser() const override { return A; }
};

// Each network needs a concrete class of its own, because describe takes a TypeBuilder for exactly
// that class. A further placeholder follows the same pattern: the enum value in the base, and the
// class name in describe.
class CustomVungle : public Placeholder<SupportedAdvertisers::Vungle> {
public:
  static void describe(engine::TypeBuilder<CustomVungle>& t) { t.name("CustomVungle"); }
};
class CustomAdColony : public Placeholder<SupportedAdvertisers::AdColony> {
public:
  static void describe(engine::TypeBuilder<CustomAdColony>& t) { t.name("CustomAdColony"); }
};
class CustomChartboost : public Placeholder<SupportedAdvertisers::Chartboost> {
public:
  static void describe(engine::TypeBuilder<CustomChartboost>& t) { t.name("CustomChartboost"); }
};
class CustomHeyzap : public Placeholder<SupportedAdvertisers::Heyzap> {
public:
  static void describe(engine::TypeBuilder<CustomHeyzap>& t) { t.name("CustomHeyzap"); }
};
class CustomAppLovin : public Placeholder<SupportedAdvertisers::AppLovin> {
public:
  static void describe(engine::TypeBuilder<CustomAppLovin>& t) { t.name("CustomAppLovin"); }
};
class CustomFacebook : public Placeholder<SupportedAdvertisers::Facebook> {
public:
  static void describe(engine::TypeBuilder<CustomFacebook>& t) { t.name("CustomFacebook"); }
};
class CustomMoPub : public Placeholder<SupportedAdvertisers::MoPub> {
public:
  static void describe(engine::TypeBuilder<CustomMoPub>& t) { t.name("CustomMoPub"); }
};
class CustomIronSource : public Placeholder<SupportedAdvertisers::IronSource> {
public:
  static void describe(engine::TypeBuilder<CustomIronSource>& t) { t.name("CustomIronSource"); }
};

} // namespace ads
