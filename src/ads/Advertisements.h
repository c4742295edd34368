#pragma once
// The one ad manager that every screen asks for banners and interstitials, reached through
// `Advertisements::Instance()`. This build has no ad layer yet: each request is written to the log
// at debug level, so a run shows where ads would appear, and the ad layer grows in this class.

#include <string_view>

namespace ads {

enum class Advertiser { Ludica, Chartboost, Admob, Facebook, Heyzap, AppLovin };
enum class AdPosition { Top, Bottom };
enum class BannerType { Banner, SmartBanner };

class Advertisements {
public:
  /// The process-wide manager, made on first use.
  static Advertisements& Instance();

  /// Whether the player answered the consent question ("UserConsent" or "CcpaConsent" stored).
  bool UserConsentWasSet() const;
  /// Stores the answer: "UserConsent" 1 accepted, 2 declined.
  void SetUserConsent(bool accept);
  /// Starts the manager once consent is settled; a second call changes nothing.
  void Initialize();

  void ShowBanner(AdPosition position, BannerType type);
  void HideBanner();
  /// An interstitial from one network.
  void ShowInterstitial(Advertiser advertiser);
  /// An interstitial from whichever network the manager picks.
  void ShowInterstitial();

  /// The network a scene names (the names of the interstitial buttons and the automatic choice),
  /// or false for a name the manager does not know.
  static bool advertiser_named(std::string_view name, Advertiser& out);
  static std::string_view name_of(Advertiser advertiser);

private:
  bool initialized_ = false;
};

} // namespace ads
