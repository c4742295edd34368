#include "ads/Advertisements.h"

#include <array>
#include <string>
#include <utility>

#include "engine/log.h"
#include "engine/storage/settings_store.h"
#include "session/stored_keys.h"

namespace ads {
namespace {

constexpr std::array<std::pair<std::string_view, Advertiser>, 6> NAMES{{
  {"ludica", Advertiser::Ludica},
  {"chartboost", Advertiser::Chartboost},
  {"admob", Advertiser::Admob},
  {"facebook", Advertiser::Facebook},
  {"heyzap", Advertiser::Heyzap},
  {"applovin", Advertiser::AppLovin},
}};

void not_yet(const std::string& request) { engine::log_debug("ad manager: " + request + " (no ad layer in this build yet)"); }

} // namespace

Advertisements& Advertisements::Instance() {
  static Advertisements manager;
  return manager;
}

bool Advertisements::UserConsentWasSet() const {
  const engine::SettingsStore& store = engine::settings();
  return store.has_key(session::stored_keys::USER_CONSENT) || store.has_key(session::stored_keys::CCPA_CONSENT);
}

void Advertisements::SetUserConsent(bool accept) {
  engine::settings().set_int(session::stored_keys::USER_CONSENT, accept ? 1 : 2);
}

void Advertisements::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  not_yet("start the ad networks");
}

void Advertisements::ShowBanner(AdPosition position, BannerType type) {
  not_yet(std::string(type == BannerType::SmartBanner ? "smart " : "") + "banner at the " +
          (position == AdPosition::Bottom ? "bottom" : "top"));
}

void Advertisements::HideBanner() { not_yet("hide the banner"); }

void Advertisements::ShowInterstitial(Advertiser advertiser) {
  not_yet("interstitial from " + std::string(name_of(advertiser)));
}

void Advertisements::ShowInterstitial() { not_yet("interstitial from any network"); }

bool Advertisements::advertiser_named(std::string_view name, Advertiser& out) {
  for (const auto& [text, advertiser] : NAMES)
    if (text == name) {
      out = advertiser;
      return true;
    }
  return false;
}

std::string_view Advertisements::name_of(Advertiser advertiser) {
  for (const auto& [text, a] : NAMES)
    if (a == advertiser) return text;
  return "?";
}

} // namespace ads
