/*
 * Turns JSON text into ad settings or an ad order, and answers lookups on the result. Text passes
 * through read_checked, which limits its size and has the engine's reader fill a record, and then
 * through range checks on the enumerations, so a caller gets either a whole checked record or
 * nothing plus a reason in error. The record_fields overloads at the end tie JSON keys to struct
 * members for that reader. The built-in settings take the same path, with their text read from a
 * resource.
 */
#include "ads/AdSettings.h"

#include <array>

#include "engine/formats/resources.h"
#include "engine/log.h"

namespace MevoraMobileAds {
namespace {

// Indexed by the enumeration's number, so the order here must follow SupportedAdvertisers. A name
// too many does not compile, but one too few does and leaves an empty name at the end.
constexpr std::array<std::string_view, ADVERTISER_COUNT> ADVERTISER_NAMES = {
    "Admob", "Vungle", "AdColony", "Chartboost", "Ludica", "Heyzap", "AppLovin", "Facebook", "MoPub", "IronSource"};

// Lives as long as the program, so settings_for can hand out a reference to it when there is no
// block to return.
const AdTypeSettings NO_SETTINGS{};

// Compares as int so that a negative number is refused too: with a count of 4, 0 to 3 pass while
// -1 and 4 do not.
template <class E> bool in_range(E value, int count) {
  const int v = static_cast<int>(value);
  return v >= 0 && v < count;
}

// The JSON reader takes any int for an enumeration; what names nothing is refused here, so the
// manager never meets a network or a choice rule that does not exist.
bool check(const AdTypeSettings& s, const std::string& where, std::string& error) {
  if (in_range(s.adType, 4)) return true;
  error = where + ".adType: " + std::to_string(static_cast<int>(s.adType)) + " is no ad type";
  return false;
}

// The where text grows on the way down, so an error gives the full path of the bad value, such as
// "mediationSettings[2].bannerSettings.adType: 7 is no ad type".
bool check(const MediationSettings& m, const std::string& where, std::string& error) {
  if (!in_range(m.advertiser, ADVERTISER_COUNT)) {
    error = where + ".advertiser: " + std::to_string(static_cast<int>(m.advertiser)) + " names no network";
    return false;
  }
  // Stops at the first block that fails, so error describes that one and is not overwritten by a
  // later one.
  return check(m.bannerSettings, where + ".bannerSettings", error) &&
         check(m.interstitialSettings, where + ".interstitialSettings", error) &&
         check(m.rewardedSettings, where + ".rewardedSettings", error);
}

// Each rule comes with its JSON key for the message. Only 0 and 1 pass.
bool check_rules(std::initializer_list<std::pair<SupportedMediation, std::string_view>> rules, std::string& error) {
  for (const auto& [rule, key] : rules)
    if (!in_range(rule, 2)) {
      error = std::string(key) + ": " + std::to_string(static_cast<int>(rule)) + " is no choice rule";
      return false;
    }
  return true;
}

bool check_list(const std::vector<MediationSettings>& list, std::string_view key, std::string& error) {
  for (size_t i = 0; i < list.size(); ++i)
    if (!check(list[i], std::string(key) + "[" + std::to_string(i) + "]", error)) return false;
  return true;
}

// Both size tests come before the reader runs, so oversized text is never parsed. On false, out
// may not be relied on; the callers here drop it.
template <class T> bool read_checked(std::string_view text, T& out, std::string& error) {
  if (text.empty()) {
    error = "the text is empty";
    return false;
  }
  // A text of exactly MAX_SETTINGS_BYTES still passes.
  if (text.size() > MAX_SETTINGS_BYTES) {
    error = "the text is " + std::to_string(text.size()) + " bytes, more than the " +
            std::to_string(MAX_SETTINGS_BYTES) + " a settings file may have";
    return false;
  }
  engine::JsonRecordResult result = engine::read_json_record(text, out);
  // error is written only on failure, so after a success it keeps whatever the caller had in it.
  if (!result) error = result.error;
  return result.ok;
}

} // namespace

// The range test must come before the cast: a negative value turned into size_t would index far
// past the table.
std::string_view name_of(SupportedAdvertisers advertiser) {
  return in_range(advertiser, ADVERTISER_COUNT) ? ADVERTISER_NAMES[static_cast<size_t>(advertiser)] : "?";
}

std::string_view name_of(SupportedAdTypes type) {
  constexpr std::array<std::string_view, 4> names = {"None", "Banner", "Interstitial", "Rewarded"};
  return in_range(type, 4) ? names[static_cast<size_t>(type)] : "?";
}

// There is no "?" here: any value other than PercentMediation gives "OrderMediation".
std::string_view name_of(SupportedMediation mediation) {
  return mediation == SupportedMediation::PercentMediation ? "PercentMediation" : "OrderMediation";
}

std::string_view name_of(UserConsent consent) {
  constexpr std::array<std::string_view, 3> names = {"Unset", "Accept", "Deny"};
  return in_range(consent, 3) ? names[static_cast<size_t>(consent)] : "?";
}

// The checked way from a plain number to the enumeration: nullopt for anything outside 0 to
// ADVERTISER_COUNT - 1.
std::optional<SupportedAdvertisers> advertiser_from(int value) {
  if (value < 0 || value >= ADVERTISER_COUNT) return std::nullopt;
  return static_cast<SupportedAdvertisers>(value);
}

// The reference points into this object, except for None or an unknown number, which get the
// shared NO_SETTINGS.
const AdTypeSettings& MediationSettings::settings_for(SupportedAdTypes type) const {
  switch (type) {
  case SupportedAdTypes::Banner: return bannerSettings;
  case SupportedAdTypes::Interstitial: return interstitialSettings;
  case SupportedAdTypes::Rewarded: return rewardedSettings;
  case SupportedAdTypes::None: break;
  }
  return NO_SETTINGS;
}

// The first match wins if a network is listed twice. The pointer goes into mediationSettings, so
// it must not outlive this object or a change to that list; null means the network is not listed.
const MediationSettings* AdSettings::GetAdvertiserSettings(SupportedAdvertisers advertiser) const {
  for (const MediationSettings& m : mediationSettings)
    if (m.advertiser == advertiser) return &m;
  return nullptr;
}

// Searches advertiserSettings, not the mediation list, and returns a copy. An empty result means
// either an unlisted network or one listed without platforms.
std::vector<PlatformSettings> AdSettings::GetPlaftormSettings(SupportedAdvertisers advertiser) const {
  for (const AdvertiserSettings& a : advertiserSettings)
    if (a.advertiser == advertiser) return a.platformSettings;
  return {};
}

// The choice rules are checked before the list, so with faults in both, error names the rule.
std::optional<AdOrder> parse_ad_order(std::string_view text, std::string& error) {
  AdOrder order;
  if (!read_checked(text, order, error)) return std::nullopt;
  if (!check_rules({{order.bannerMediation, "bannerMediation"},
                    {order.interstitialMediation, "interstitialMediation"},
                    {order.rewardedMediation, "rewardedMediation"}},
                   error) ||
      !check_list(order.advertisers, "advertisers", error))
    return std::nullopt;
  return order;
}

std::optional<AdSettings> parse_ad_settings(std::string_view text, std::string& error) {
  AdSettings settings;
  if (!read_checked(text, settings, error)) return std::nullopt;
  if (!check_rules({{settings.bannerMediation, "bannerMediation"},
                    {settings.interstitialMediation, "interstitialMediation"},
                    {settings.rewardedMediation, "rewardedMediation"}},
                   error) ||
      !check_list(settings.mediationSettings, "mediationSettings", error))
    return std::nullopt;
  // These entries are another type than check_list takes, hence a loop of their own; only the
  // network number is checked.
  for (size_t i = 0; i < settings.advertiserSettings.size(); ++i)
    if (!in_range(settings.advertiserSettings[i].advertiser, ADVERTISER_COUNT)) {
      error = "advertiserSettings[" + std::to_string(i) + "].advertiser names no network";
      return std::nullopt;
    }
  return settings;
}

// A missing resource gives nullopt silently, while one that is present but refused also logs the
// reason.
std::optional<AdSettings> load_built_in_settings() {
  std::optional<std::string> text = engine::read_resource(AD_SETTINGS_RESOURCE);
  if (!text) return std::nullopt;
  std::string error;
  std::optional<AdSettings> settings = parse_ad_settings(*text, error);
  if (!settings) engine::log_warning("resource \"" + std::string(AD_SETTINGS_RESOURCE) + "\": " + error);
  return settings;
}

// In this and the following overloads the quoted names are the keys in the JSON. Renaming a member
// is free, but changing a quoted name stops existing files from matching.
void record_fields(engine::RecordFields<AdvertiserId>& f) {
  f.field("id", &AdvertiserId::id).field("displayName", &AdvertiserId::displayName).field("notRequired", &AdvertiserId::notRequired);
}

void record_fields(engine::RecordFields<PlatformSettings>& f) {
  f.field("platform", &PlatformSettings::platform)
      .field("enabled", &PlatformSettings::enabled)
      .field("appId", &PlatformSettings::appId)
      .field("idBanner", &PlatformSettings::idBanner)
      .field("idInterstitial", &PlatformSettings::idInterstitial)
      .field("idRewarded", &PlatformSettings::idRewarded)
      .field("hasBanner", &PlatformSettings::hasBanner)
      .field("hasInterstitial", &PlatformSettings::hasInterstitial)
      .field("hasRewarded", &PlatformSettings::hasRewarded)
      .field("directedForChildren", &PlatformSettings::directedForChildren);
}

void record_fields(engine::RecordFields<AdvertiserSettings>& f) {
  f.field("advertiser", &AdvertiserSettings::advertiser)
      .field("useSDK", &AdvertiserSettings::useSDK)
      .field("preprocessorDirective", &AdvertiserSettings::preprocessorDirective)
      .field("sdkLink", &AdvertiserSettings::sdkLink)
      .field("platformSettings", &AdvertiserSettings::platformSettings);
}

// Of these fields, check tests only adType; the orders, weights and percents stay as read.
void record_fields(engine::RecordFields<AdTypeSettings>& f) {
  f.field("adType", &AdTypeSettings::adType)
      .field("orderAndroid", &AdTypeSettings::orderAndroid)
      .field("orderiOS", &AdTypeSettings::orderiOS)
      .field("orderWindows", &AdTypeSettings::orderWindows)
      .field("weightAndroid", &AdTypeSettings::weightAndroid)
      .field("weightiOS", &AdTypeSettings::weightiOS)
      .field("weightWindows", &AdTypeSettings::weightWindows)
      .field("percentAndroid", &AdTypeSettings::percentAndroid)
      .field("percentiOS", &AdTypeSettings::percentiOS)
      .field("percentWindows", &AdTypeSettings::percentWindows);
}

void record_fields(engine::RecordFields<MediationSettings>& f) {
  f.field("advertiser", &MediationSettings::advertiser)
      .field("advertiserName", &MediationSettings::advertiserName)
      .field("bannerSettings", &MediationSettings::bannerSettings)
      .field("interstitialSettings", &MediationSettings::interstitialSettings)
      .field("rewardedSettings", &MediationSettings::rewardedSettings);
}

void record_fields(engine::RecordFields<AdSettings>& f) {
  f.field("mediationSettings", &AdSettings::mediationSettings)
      .field("advertiserSettings", &AdSettings::advertiserSettings)
      .field("debugMode", &AdSettings::debugMode)
      .field("canShowBanner", &AdSettings::canShowBanner)
      .field("usePlaymaker", &AdSettings::usePlaymaker)
      .field("useBolt", &AdSettings::useBolt)
      .field("useGameflow", &AdSettings::useGameflow)
      .field("bannerMediation", &AdSettings::bannerMediation)
      .field("interstitialMediation", &AdSettings::interstitialMediation)
      .field("rewardedMediation", &AdSettings::rewardedMediation)
      .field("externalFileUrl", &AdSettings::externalFileUrl);
}

// Shares the three rule keys with AdSettings, but its list of MediationSettings is under
// "advertisers" instead of "mediationSettings".
void record_fields(engine::RecordFields<AdOrder>& f) {
  f.field("bannerMediation", &AdOrder::bannerMediation)
      .field("interstitialMediation", &AdOrder::interstitialMediation)
      .field("rewardedMediation", &AdOrder::rewardedMediation)
      .field("advertisers", &AdOrder::advertisers);
}

} // namespace MevoraMobileAds
