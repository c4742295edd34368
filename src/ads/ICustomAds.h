#pragma once
// What the ad manager asks of one ad network. One adapter class per network, each a component on the
// manager's object; the manager reaches a network only through this interface.
//
// Callbacks run on the main loop, after the ad has closed. A caller whose callback touches a scene
// object holds a handle to it (engine::Ref), not a pointer: the scene may have changed meanwhile.

#include <functional>
#include <string>
#include <vector>

#include "ads/AdSettings.h"

namespace ads {

using namespace MevoraMobileAds;

using InterstitialClosed = std::function<void()>;
using InterstitialClosedFrom = std::function<void(std::string advertiser)>;
using RewardedClosed = std::function<void(bool completed)>;
using RewardedClosedFrom = std::function<void(bool completed, std::string advertiser)>;
using BannerResult = std::function<void(bool succeeded, BannerPosition position, BannerType type)>;

class ICustomAds {
public:
  virtual ~ICustomAds() = default;
  /// Once, from the manager's start: the ids of every platform and the player's consent.
  virtual void InitializeAds(UserConsent consent, UserConsent ccpaConsent, std::vector<PlatformSettings> platformSettings) = 0;
  virtual bool IsRewardVideoAvailable() = 0;
  virtual void ShowRewardVideo(RewardedClosed completed) = 0;
  virtual void ShowRewardVideo(RewardedClosedFrom completed) = 0;
  virtual bool IsInterstitialAvailable() = 0;
  /// The callback may be empty.
  virtual void ShowInterstitial(InterstitialClosed closed) = 0;
  virtual void ShowInterstitial(InterstitialClosedFrom closed) = 0;
  virtual bool IsBannerAvailable() = 0;
  /// Marks the banner as used and later reports whether it came on screen.
  virtual void ShowBanner(BannerPosition position, BannerType bannerType, BannerResult result) = 0;
  virtual void HideBanner() = 0;
  virtual bool BannerAlreadyUsed() = 0;
  virtual void ResetBannerUsage() = 0;
  virtual void UpdateConsent(UserConsent consent, UserConsent ccpaConsent) = 0;
  /// The network this adapter serves.
  virtual SupportedAdvertisers advertiser() const = 0;
};

/// One switched-on network in the manager's lists.
struct Advertiser {
  ICustomAds* advertiserScript = nullptr; ///< a component on the manager's object, which lives as long as the lists
  SupportedAdvertisers advertiser = SupportedAdvertisers::Admob;
  MediationSettings mediationSettings;
  std::vector<PlatformSettings> platformSettings;

  Advertiser(ICustomAds* script, MediationSettings mediation, std::vector<PlatformSettings> platforms)
      : advertiserScript(script), advertiser(mediation.advertiser), mediationSettings(std::move(mediation)),
        platformSettings(std::move(platforms)) {}
};

} // namespace ads
