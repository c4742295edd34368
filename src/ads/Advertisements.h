#pragma once
// The one ad manager of the process, on its object "MobieAdsScripts" that outlives every scene.
// Any screen reaches it through `Advertisements::Instance(world)`.
//
// It keeps one adapter per network the settings switch on (components on its object), ranks them
// in three lists (banner, interstitial, rewarded video) by fixed order or by weight, and answers
// the game's requests from the best network that has an ad now. When no network can serve an
// interstitial while online, or no network banner can be shown, it raises the class-wide events
// that the in-house cross-promotion views answer. It holds the player's consent ("UserConsent" and
// "CcpaConsent" in the settings store) and passes it to every network.
//
// Debug mode (the settings' `debugMode`) writes every decision to the log and to the on-screen
// console `ScreenWriter`.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdSettings.h"
#include "ads/ICustomAds.h"
#include "engine/engine.h"

namespace ads {

/// A class-wide event without arguments. Handlers run at once, on the main loop, in the order they
/// subscribed; one that unsubscribes while the event is raised is still called this once.
class AdEvent {
public:
  using Handler = std::function<void()>;
  /// Returns the id to unsubscribe with.
  int subscribe(Handler handler);
  void unsubscribe(int id);
  bool has_subscribers() const { return !handlers_.empty(); }
  void raise() const;
  /// Forgets every handler (tests).
  void clear() { handlers_.clear(); }

private:
  std::vector<std::pair<int, Handler>> handlers_;
  int next_id_ = 1;
};

class Advertisements : public engine::Component {
public:
  /// The name of the manager's object.
  static constexpr std::string_view OBJECT_NAME = "MobieAdsScripts";

  static inline engine::Ref<Advertisements> instance;
  /// Set by the first successful `Initialize`.
  static inline bool initialized = false;
  static inline engine::ObjectRef go;

  /// Raised to show the in-house interstitial, to hide and to show the in-house banner.
  static inline AdEvent On_Show_Custom_Interstitial;
  static inline AdEvent On_Hide_Custom_Banner;
  static inline AdEvent On_Show_Custom_Banner;

  std::vector<Advertiser> allAdvertisers;
  std::vector<Advertiser> bannerAdvertisers;
  std::vector<Advertiser> interstitialAdvertisers;
  std::vector<Advertiser> rewardedAdvertisers;
  SupportedMediation bannerMediation = SupportedMediation::OrderMediation;
  SupportedMediation interstitialMediation = SupportedMediation::OrderMediation;
  SupportedMediation rewardedMediation = SupportedMediation::OrderMediation;
  bool isBannerOnScreen = false;
  bool hideBanners = false;
  bool debug = false;
  bool canShowAdNetworkBanner = false;
  AdSettings adSettings;

  /// The manager, made on first use in `world` (then kept across its scene loads).
  static Advertisements& Instance(engine::World& world);

  /// Loads the built-in settings record, starts the networks and builds the lists; once.
  void Initialize();
  /// `Initialize` on a given record (the built-in one, or a test's).
  void Initialize(const AdSettings& settings);

  // --- consent ---------------------------------------------------------------------------------
  void SetUserConsent(bool accept);
  void SetCCPAConsent(bool accept);
  bool UserConsentWasSet() const;
  /// The stored answer under `fileName` ("UserConsent" or "CcpaConsent"), or `Unset`.
  UserConsent GetConsent(std::string_view fileName) const;
  void UpdateUserConsent();

  // --- requests --------------------------------------------------------------------------------
  void ShowInterstitial(InterstitialClosed closed);
  void ShowInterstitial(InterstitialClosedFrom closed);
  void ShowInterstitial(SupportedAdvertisers advertiser, InterstitialClosed closed);
  void ShowRewardedVideo(RewardedClosed completed);
  void ShowRewardedVideo(RewardedClosedFrom completed);
  void ShowRewardedVideo(SupportedAdvertisers advertiser, RewardedClosed completed);
  void ShowBanner(BannerPosition position, BannerType bannerType);
  void ShowBanner(SupportedAdvertisers advertiser, BannerPosition position, BannerType bannerType);
  void HideBanner();

  bool IsInterstitialAvailable();
  bool IsRewardVideoAvailable();
  bool IsBannerAvailable();
  bool IsBannerOnScreen() const { return isBannerOnScreen; }
  bool is_internet_avail() const;
  ICustomAds* GetInterstitialAdvertiser();
  std::vector<Advertiser>& GetAllAdvertisers() { return allAdvertisers; }
  std::vector<Advertiser>& GetBannerAdvertisers() { return bannerAdvertisers; }
  std::vector<Advertiser>& GetInterstitialAdvertisers() { return interstitialAdvertisers; }
  std::vector<Advertiser>& GetRewardedAdvertisers() { return rewardedAdvertisers; }

  // --- ranking ---------------------------------------------------------------------------------
  void ApplySettings();
  ICustomAds* UseOrder(const std::vector<Advertiser>& list, SupportedAdTypes adType);
  ICustomAds* UsePercent(const std::vector<Advertiser>& list, SupportedAdTypes adType);

  // --- the external settings file ----------------------------------------------------------------
  /// Starts the download when the address qualifies: the servers file's "ad_settings_url" when set,
  /// else the record's `externalFileUrl`; it must begin with "http" or "file".
  void LoadFile();
  engine::Routine LoadFile(std::string url);
  void UpdateSettings(const AdOrder& adOrder);
  /// Whether `url` is an address `LoadFile` downloads.
  static bool qualifies(std::string_view url);

  static void show_custom_inst();
  static void show_custom_banner();
  static void hide_custom_banner();

  /// The network a scene names, in any letter case ("ludica", "Admob"), or false.
  static bool advertiser_named(std::string_view name, SupportedAdvertisers& out);

  static void describe(engine::TypeBuilder<Advertisements>& t);

private:
  void LoadBanner(BannerPosition position, BannerType bannerType, bool specificAdvertiser, SupportedAdvertisers advertiser);
  void BannerDisplayedResult(bool succesfullyDisplayed, BannerPosition position, BannerType bannerType);
  /// In debug mode: the log and the console.
  void note(const std::string& text) const;
};

} // namespace ads
