#pragma once
// The ad settings record: which networks are switched on, their ids per platform, how a network is
// chosen for each ad type, each network's order and weight, and where an optional external file
// with a newer ranking lives. The built-in copy is the content file "ads/AdSettingsData.json"; the
// external file (an `AdOrder`) replaces only the choice rules and the orders and weights.
//
// Both are JSON objects whose keys are the field names below; enumerations are written as their
// integer values and a number key that is missing reads as 0 (an order or weight of 0 leaves a
// network out of that ad type).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/json_record.h"

namespace MevoraMobileAds {

enum class SupportedAdvertisers { Admob, Vungle, AdColony, Chartboost, Ludica, Heyzap, AppLovin, Facebook, MoPub, IronSource };
inline constexpr int ADVERTISER_COUNT = 10;
enum class SupportedAdTypes { None, Banner, Interstitial, Rewarded };
enum class SupportedMediation { OrderMediation, PercentMediation };
enum class SupportedPlatforms { Android, iOS, Windows };
enum class UserConsent { Unset, Accept, Deny };
enum class BannerPosition { TOP, BOTTOM };
enum class BannerType { Banner, SmartBanner };

/// The member names, as the logs and the adapters' callbacks spell them ("Admob", "Ludica", ...).
std::string_view name_of(SupportedAdvertisers advertiser);
std::string_view name_of(SupportedAdTypes type);
std::string_view name_of(SupportedMediation mediation);
std::string_view name_of(UserConsent consent);
/// A number read from outside (a file, a stored key) as a network; nothing when it names none.
std::optional<SupportedAdvertisers> advertiser_from(int value);

/// Build symbols that once compiled each network's adapter in; informational, never read.
namespace Constants {
inline constexpr std::string_view USE_ADCOLONY = "USE_ADCOLONY";
inline constexpr std::string_view USE_ADMOB = "USE_ADMOB";
inline constexpr std::string_view USE_CHARTBOOST = "USE_CHARTBOOST";
inline constexpr std::string_view USE_HEYZAP = "USE_HEYZAP";
inline constexpr std::string_view USE_LUDICAADS = "USE_LUDICAADS";
inline constexpr std::string_view USE_VUNGLE = "USE_VUNGLE";
inline constexpr std::string_view USE_APPLOVIN = "USE_APPLOVIN";
inline constexpr std::string_view USE_FACEBOOKADS = "USE_FACEBOOKADS";
inline constexpr std::string_view USE_MOPUB = "USE_MOPUB";
inline constexpr std::string_view USE_IRONSOURCE = "USE_IRONSOURCE";
inline constexpr std::string_view USE_PLAYMAKER = "USE_PLAYMAKER";
inline constexpr std::string_view USE_BOLT = "USE_BOLT";
inline constexpr std::string_view USE_GAMEFLOW = "USE_GAMEFLOW";
} // namespace Constants

struct AdvertiserId {
  std::string id;
  std::string displayName;
  bool notRequired = true; ///< true when the id has no display name
};

/// One network on one platform.
struct PlatformSettings {
  SupportedPlatforms platform = SupportedPlatforms::Android;
  bool enabled = false;
  AdvertiserId appId;
  AdvertiserId idBanner;
  AdvertiserId idInterstitial;
  AdvertiserId idRewarded;
  bool hasBanner = false;
  bool hasInterstitial = false;
  bool hasRewarded = false;
  bool directedForChildren = false;
};

/// One network's switch and ids.
struct AdvertiserSettings {
  SupportedAdvertisers advertiser = SupportedAdvertisers::Admob;
  bool useSDK = false;
  std::string preprocessorDirective;
  std::string sdkLink;
  std::vector<PlatformSettings> platformSettings;
};

/// One network's rank for one ad type. The selection reads the Android values; writing a property
/// sets all three platforms.
class AdTypeSettings {
public:
  SupportedAdTypes adType = SupportedAdTypes::None;
  int orderAndroid = 0, orderiOS = 0, orderWindows = 0;
  int weightAndroid = 0, weightiOS = 0, weightWindows = 0;

  AdTypeSettings() = default;
  explicit AdTypeSettings(SupportedAdTypes type) : adType(type) {}

  int Order() const { return orderAndroid; }
  void Order(int value) { orderAndroid = orderiOS = orderWindows = value; }
  int Weight() const { return weightAndroid; }
  void Weight(int value) { weightAndroid = weightiOS = weightWindows = value; }
  int Percent() const { return percentAndroid; }
  void Percent(int value) { percentAndroid = percentiOS = percentWindows = value; }

private:
  friend void record_fields(engine::RecordFields<AdTypeSettings>& f);
  // A share per platform that no selection reads; kept so a record that carries it reads back whole.
  int percentAndroid = 0, percentiOS = 0, percentWindows = 0;
};

/// One network's ranking data, matched by `advertiser`.
struct MediationSettings {
  SupportedAdvertisers advertiser = SupportedAdvertisers::Admob;
  std::string advertiserName;
  AdTypeSettings bannerSettings{SupportedAdTypes::Banner};
  AdTypeSettings interstitialSettings{SupportedAdTypes::Interstitial};
  AdTypeSettings rewardedSettings{SupportedAdTypes::Rewarded};

  MediationSettings() = default;
  explicit MediationSettings(SupportedAdvertisers a) : advertiser(a), advertiserName(name_of(a)) {}
  MediationSettings(SupportedAdvertisers a, AdTypeSettings banner, AdTypeSettings interstitial, AdTypeSettings rewarded)
      : advertiser(a), advertiserName(name_of(a)), bannerSettings(banner), interstitialSettings(interstitial),
        rewardedSettings(rewarded) {}

  SupportedAdvertisers GetAdvertiser() const { return advertiser; }
  /// The settings of one ad type (`None` has none and reads as order and weight 0).
  const AdTypeSettings& settings_for(SupportedAdTypes type) const;
};

struct AdSettings {
  std::vector<MediationSettings> mediationSettings;
  std::vector<AdvertiserSettings> advertiserSettings;
  bool debugMode = false;
  bool canShowBanner = false;
  // Switches of editor integrations; nothing reads them in the game.
  bool usePlaymaker = false, useBolt = false, useGameflow = false;
  SupportedMediation bannerMediation = SupportedMediation::OrderMediation;
  SupportedMediation interstitialMediation = SupportedMediation::OrderMediation;
  SupportedMediation rewardedMediation = SupportedMediation::OrderMediation;
  std::string externalFileUrl = "Paste your external config file url here";

  /// The first ranking entry of the network, or null.
  const MediationSettings* GetAdvertiserSettings(SupportedAdvertisers advertiser) const;
  /// The ids of the network's first entry; empty when it has none.
  std::vector<PlatformSettings> GetPlaftormSettings(SupportedAdvertisers advertiser) const;
};

/// The external settings file.
struct AdOrder {
  SupportedMediation bannerMediation = SupportedMediation::OrderMediation;
  SupportedMediation interstitialMediation = SupportedMediation::OrderMediation;
  SupportedMediation rewardedMediation = SupportedMediation::OrderMediation;
  std::vector<MediationSettings> advertisers;
};

/// The name of the built-in record among the content's resources.
inline constexpr std::string_view AD_SETTINGS_RESOURCE = "ads/AdSettingsData.json";
/// Bigger settings texts are refused before parsing: the real ones are a few kilobytes.
inline constexpr std::size_t MAX_SETTINGS_BYTES = 256 * 1024;

/// Reads the built-in record; nothing (with one warning) when it is missing or does not read.
std::optional<AdSettings> load_built_in_settings();
/// Reads the text of an external settings file. Nothing, with the reason in `error`, for text that
/// is empty, too big, not JSON, not an object, of the wrong kinds, or naming a network, ad type or
/// choice rule that does not exist.
std::optional<AdOrder> parse_ad_order(std::string_view text, std::string& error);
/// Reads a whole settings record from text, by the same rules (tests, and the built-in loader).
std::optional<AdSettings> parse_ad_settings(std::string_view text, std::string& error);

void record_fields(engine::RecordFields<AdvertiserId>& f);
void record_fields(engine::RecordFields<PlatformSettings>& f);
void record_fields(engine::RecordFields<AdvertiserSettings>& f);
void record_fields(engine::RecordFields<AdTypeSettings>& f);
void record_fields(engine::RecordFields<MediationSettings>& f);
void record_fields(engine::RecordFields<AdSettings>& f);
void record_fields(engine::RecordFields<AdOrder>& f);

} // namespace MevoraMobileAds
