/*
 * Chooses among several ad networks for banners, interstitials and rewarded videos and passes each
 * request to the chosen network's adapter. Initialize has to run first: it makes an adapter per
 * switched-on network, hands over the stored consent, and has ApplySettings build one ranked list
 * per ad type. A downloaded settings file may later change the ranking, and the lists are then
 * rebuilt. Show calls pick from their list by order or by weighted draw, and a banner that fails
 * comes back through BannerDisplayedResult to try another network.
 */
#include "ads/Advertisements.h"

#include <algorithm>

#include "ads/FileLoader.h"
#include "ads/ScreenWriter.h"
#include "ads/local_ad_network.h"
#include "ads/placeholder_ads.h"
#include "common/servers.h"
#include "engine/device/device.h"
#include "engine/log.h"
#include "engine/net/http.h"
#include "engine/storage/settings_store.h"
#include "session/stored_keys.h"

namespace ads {
namespace {

constexpr std::string_view NOT_CONFIGURED =
    "Mevora Ads Plugin is not properly configured. Go to Window->Mevora->Ads to set up the plugin. See the documentation";

std::string lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values, and a plain char may be negative, hence the
  // cast to unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The component is added to the manager's own object, and the Advertiser entries keep only the raw
// pointer. The null at the end is for a value outside the enumeration, which the loop in
// Initialize does not produce.
ICustomAds* add_adapter(engine::GameObject& holder, SupportedAdvertisers advertiser) {
  switch (advertiser) {
  case SupportedAdvertisers::Admob: return holder.add_component<CustomAdmob>();
  case SupportedAdvertisers::Vungle: return holder.add_component<CustomVungle>();
  case SupportedAdvertisers::AdColony: return holder.add_component<CustomAdColony>();
  case SupportedAdvertisers::Chartboost: return holder.add_component<CustomChartboost>();
  case SupportedAdvertisers::Ludica: return holder.add_component<CustomLudicaAds>();
  case SupportedAdvertisers::Heyzap: return holder.add_component<CustomHeyzap>();
  case SupportedAdvertisers::AppLovin: return holder.add_component<CustomAppLovin>();
  case SupportedAdvertisers::Facebook: return holder.add_component<CustomFacebook>();
  case SupportedAdvertisers::MoPub: return holder.add_component<CustomMoPub>();
  case SupportedAdvertisers::IronSource: return holder.add_component<CustomIronSource>();
  }
  return nullptr;
}

// Banners need a second condition: a network already tried since the last ResetBannerUsage is
// passed over. That is what lets the retry after a failed banner move on to another network.
bool can_serve(ICustomAds& a, SupportedAdTypes type) {
  switch (type) {
  case SupportedAdTypes::Rewarded: return a.IsRewardVideoAvailable();
  case SupportedAdTypes::Interstitial: return a.IsInterstitialAvailable();
  case SupportedAdTypes::Banner: return a.IsBannerAvailable() && !a.BannerAlreadyUsed();
  case SupportedAdTypes::None: break;
  }
  return false;
}

// The result points into the given list, so it holds only until ApplySettings clears and refills
// that list.
const Advertiser* entry_for(const std::vector<Advertiser>& list, SupportedAdvertisers advertiser) {
  for (const Advertiser& a : list)
    if (a.advertiser == advertiser) return &a;
  return nullptr;
}

std::string member_name(SupportedAdvertisers a) { return std::string(name_of(a)); }

} // namespace

// --- events -------------------------------------------------------------------------------------

int AdEvent::subscribe(Handler handler) {
  // The id handed out here is what unsubscribe needs. Ids only count up, so removing one handler
  // does not change the id of another.
  handlers_.emplace_back(next_id_, std::move(handler));
  return next_id_++;
}

void AdEvent::unsubscribe(int id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void AdEvent::raise() const {
  const auto handlers = handlers_; // a handler may unsubscribe
  for (const auto& [id, handler] : handlers)
    if (handler) handler();
}

void Advertisements::show_custom_inst() {
  if (On_Show_Custom_Interstitial.has_subscribers()) On_Show_Custom_Interstitial.raise();
}
void Advertisements::show_custom_banner() {
  if (On_Show_Custom_Banner.has_subscribers()) On_Show_Custom_Banner.raise();
}
void Advertisements::hide_custom_banner() {
  if (On_Hide_Custom_Banner.has_subscribers()) On_Hide_Custom_Banner.raise();
}

// --- making and starting ------------------------------------------------------------------------

Advertisements& Advertisements::Instance(engine::World& world) {
  // The known manager is reused while it still exists. Otherwise a new one is made on an object
  // that survives scene loads, so the adapters added to that object later stay with it.
  if (Advertisements* known = instance.get()) return *known;
  engine::GameObject& holder = world.create_object(std::string(OBJECT_NAME));
  world.keep_across_loads(holder);
  Advertisements* made = holder.add_component<Advertisements>();
  instance = made;
  go = holder.ref();
  // A new manager means a new world (in the game: the first use); nothing of an old one's start holds.
  initialized = false;
  return *made;
}

void Advertisements::note(const std::string& text) const {
  if (!debug) return;
  engine::log_info(text);
  ScreenWriter::Write(game_object().world(), text);
}

void Advertisements::Initialize() {
  if (initialized) return;
  // When the record cannot be read, `initialized` stays false, so a later call tries again from
  // the start.
  std::optional<AdSettings> settings = load_built_in_settings();
  if (!settings) {
    engine::log_error(NOT_CONFIGURED);
    return;
  }
  Initialize(*settings);
}

// Only the first successful call has an effect. The order of steps matters: settings are copied
// first, then adapters are made, then started with the consent answers, then ranked, and only then
// is the external file requested.
void Advertisements::Initialize(const AdSettings& settings) {
  if (initialized) return;
  adSettings = settings;
  bannerMediation = adSettings.bannerMediation;
  interstitialMediation = adSettings.interstitialMediation;
  rewardedMediation = adSettings.rewardedMediation;
  debug = adSettings.debugMode;
  canShowAdNetworkBanner = adSettings.canShowBanner;
  initialized = true;

  // Networks are visited in enumeration order, so allAdvertisers has that order too, with at most
  // one entry per network. ApplySettings relies on it to settle ties.
  for (int n = 0; n < ADVERTISER_COUNT; ++n) {
    const auto network = static_cast<SupportedAdvertisers>(n);
    const auto on = std::find_if(adSettings.advertiserSettings.begin(), adSettings.advertiserSettings.end(),
                                 [network](const AdvertiserSettings& a) { return a.advertiser == network; });
    if (on == adSettings.advertiserSettings.end() || !on->useSDK) continue;
    const MediationSettings* mediation = adSettings.GetAdvertiserSettings(network);
    if (!mediation)
      engine::log_warning("ad settings: " + member_name(network) + " is switched on without a ranking; it serves no ad type");
    ICustomAds* adapter = add_adapter(game_object(), network);
    // Without a ranking the entry gets a default one whose orders and weights are all 0. Such a
    // network is still started and told about consent, but ApplySettings puts it in no list.
    allAdvertisers.emplace_back(adapter, mediation ? *mediation : MediationSettings(network),
                                adSettings.GetPlaftormSettings(network));
  }

  note("User GDPR consent is set to: " + std::string(name_of(GetConsent(session::stored_keys::USER_CONSENT))));
  note("User CCPA consent is set to: " + std::string(name_of(GetConsent(session::stored_keys::CCPA_CONSENT))));
  for (Advertiser& a : allAdvertisers)
    a.advertiserScript->InitializeAds(GetConsent(session::stored_keys::USER_CONSENT),
                                      GetConsent(session::stored_keys::CCPA_CONSENT), a.platformSettings);
  // The built-in ranking goes into force before the download begins, so ads can be chosen while
  // the file is on its way or if it does not arrive.
  ApplySettings();
  LoadFile();
}

// --- consent ------------------------------------------------------------------------------------

void Advertisements::SetUserConsent(bool accept) {
  // The answer is stored as 1 for accept or 2 for deny. Before Initialize it is only stored, and
  // Initialize passes it to the adapters later; afterwards running adapters are told at once.
  engine::settings().set_int(session::stored_keys::USER_CONSENT, static_cast<int>(accept ? UserConsent::Accept : UserConsent::Deny));
  if (initialized) UpdateUserConsent();
}

void Advertisements::SetCCPAConsent(bool accept) {
  engine::settings().set_int(session::stored_keys::CCPA_CONSENT, static_cast<int>(accept ? UserConsent::Accept : UserConsent::Deny));
  if (initialized) UpdateUserConsent();
}

// One answer of either kind is enough to count as set, so this does not tell which of the two
// questions was answered.
bool Advertisements::UserConsentWasSet() const {
  const engine::SettingsStore& store = engine::settings();
  return store.has_key(session::stored_keys::USER_CONSENT) || store.has_key(session::stored_keys::CCPA_CONSENT);
}

UserConsent Advertisements::GetConsent(std::string_view fileName) const {
  // If only the CCPA question was answered, this check passes for the other key as well; its
  // missing value then reads as 0 and still gives Unset.
  if (!UserConsentWasSet()) return UserConsent::Unset;
  // A stored value that is no answer (edited by hand, written by another build) counts as unanswered.
  const int stored = engine::settings().get_int(fileName, 0);
  return stored == 1 || stored == 2 ? static_cast<UserConsent>(stored) : UserConsent::Unset;
}

void Advertisements::UpdateUserConsent() {
  for (Advertiser& a : allAdvertisers)
    a.advertiserScript->UpdateConsent(GetConsent(session::stored_keys::USER_CONSENT), GetConsent(session::stored_keys::CCPA_CONSENT));
}

// --- ranking ------------------------------------------------------------------------------------

void Advertisements::ApplySettings() {
  note("Banner mediation type: " + std::string(name_of(bannerMediation)));
  note("Interstitial mediation type: " + std::string(name_of(interstitialMediation)));
  note("Rewarded mediation type: " + std::string(name_of(rewardedMediation)));
  struct Ranked {
    SupportedAdTypes type;
    SupportedMediation mediation;
    std::vector<Advertiser>& list;
  };
  Ranked lists[] = {{SupportedAdTypes::Banner, bannerMediation, bannerAdvertisers},
                    {SupportedAdTypes::Interstitial, interstitialMediation, interstitialAdvertisers},
                    {SupportedAdTypes::Rewarded, rewardedMediation, rewardedAdvertisers}};
  for (Ranked& r : lists) {
    const bool by_order = r.mediation == SupportedMediation::OrderMediation;
    // The same key serves for filtering and sorting. With values 2, 0 and 1 for networks A, B and
    // C, B is left out; by order the list becomes C, A, and by weight A, C.
    auto key = [&r, by_order](const Advertiser& a) {
      const AdTypeSettings& s = a.mediationSettings.settings_for(r.type);
      return by_order ? s.Order() : s.Weight();
    };
    r.list.clear();
    for (const Advertiser& a : allAdvertisers)
      if (key(a) != 0) r.list.push_back(a);
    // Low orders come first but high weights come first, hence the two directions. The stable sort
    // keeps networks with equal keys in the order of allAdvertisers, so the result is repeatable.
    std::stable_sort(r.list.begin(), r.list.end(), [&key, by_order](const Advertiser& x, const Advertiser& y) {
      return by_order ? key(x) < key(y) : key(x) > key(y);
    });
  }
}

// The list is already sorted by ApplySettings, so the first network that can serve is the best
// ranked one. Null means none can serve now.
ICustomAds* Advertisements::UseOrder(const std::vector<Advertiser>& list, SupportedAdTypes adType) {
  for (const Advertiser& a : list)
    if (can_serve(*a.advertiserScript, adType)) return a.advertiserScript;
  return nullptr;
}

// Draws among the networks that can serve now, in proportion to weight. Weights 50, 30 and 20 give
// running totals 50, 80 and 100, and a draw of 65 passes the first and picks the second. If the
// second cannot serve, the totals are 50 and 70 and its share falls to the others.
ICustomAds* Advertisements::UsePercent(const std::vector<Advertiser>& list, SupportedAdTypes adType) {
  struct Kept {
    const Advertiser* advertiser;
    int running_total;
  };
  std::vector<Kept> kept;
  int total = 0;
  for (const Advertiser& a : list) {
    if (!can_serve(*a.advertiserScript, adType)) continue;
    // Weights come from a downloaded file: a negative one counts as none, and the sum stays an int.
    total += std::clamp(a.mediationSettings.settings_for(adType).Weight(), 0, 1'000'000);
    kept.push_back({&a, total});
  }
  // With no weight at all the draw is skipped and r is 0. No running total is above 0 then, so the
  // search below finds nothing and the result is null.
  const int r = total > 0 ? game_object().world().random().range(0, total) : 0;
  for (const Kept& k : kept) note(member_name(k.advertiser->advertiser) + " weight " + std::to_string(k.running_total));
  // The comparison must stay strict. With totals 50 and 80, a draw of 50 belongs to the second
  // network, and a network of weight 0 repeats the total before it and so cannot be picked.
  for (const Kept& k : kept)
    if (k.running_total > r) {
      note("SHOW AD FROM: " + member_name(k.advertiser->advertiser) + " weight " + std::to_string(r));
      return k.advertiser->advertiserScript;
    }
  return nullptr;
}

// --- availability -------------------------------------------------------------------------------

bool Advertisements::is_internet_avail() const {
  return engine::internet_reachability() != engine::InternetReachability::NotReachable;
}

bool Advertisements::IsInterstitialAvailable() {
  return std::any_of(interstitialAdvertisers.begin(), interstitialAdvertisers.end(),
                     [](const Advertiser& a) { return a.advertiserScript->IsInterstitialAvailable(); });
}

bool Advertisements::IsRewardVideoAvailable() {
  return std::any_of(rewardedAdvertisers.begin(), rewardedAdvertisers.end(),
                     [](const Advertiser& a) { return a.advertiserScript->IsRewardVideoAvailable(); });
}

// Asks about availability alone. Unlike can_serve it ignores whether a network was already used
// for this banner request, and it does not look at canShowAdNetworkBanner.
bool Advertisements::IsBannerAvailable() {
  return std::any_of(bannerAdvertisers.begin(), bannerAdvertisers.end(),
                     [](const Advertiser& a) { return a.advertiserScript->IsBannerAvailable(); });
}

// Under the percent rule each call makes a new draw, so two calls in a row may name different
// networks. Keep the returned adapter rather than asking again.
ICustomAds* Advertisements::GetInterstitialAdvertiser() {
  return interstitialMediation == SupportedMediation::PercentMediation
             ? UsePercent(interstitialAdvertisers, SupportedAdTypes::Interstitial)
             : UseOrder(interstitialAdvertisers, SupportedAdTypes::Interstitial);
}

// --- interstitial and rewarded video ------------------------------------------------------------

void Advertisements::ShowInterstitial(InterstitialClosedFrom closed) {
  // With a connection but no ad ready, the game's own interstitial is requested through the event,
  // and `closed` is not passed on. Without a connection the networks are still asked, since one
  // may hold a loaded ad.
  if (!IsInterstitialAvailable() && is_internet_avail()) {
    show_custom_inst();
    return;
  }
  ICustomAds* adapter = GetInterstitialAdvertiser();
  if (!adapter) return;
  note("Interstitial loaded from " + member_name(adapter->advertiser()));
  adapter->ShowInterstitial(std::move(closed));
}

void Advertisements::ShowInterstitial(InterstitialClosed closed) {
  // An empty handler is passed on as an empty one. Wrapping it would produce a handler that looks
  // set but has nothing to call.
  ShowInterstitial(closed ? InterstitialClosedFrom([closed](const std::string&) { closed(); }) : InterstitialClosedFrom());
}

void Advertisements::ShowInterstitial(SupportedAdvertisers advertiser, InterstitialClosed closed) {
  if (!IsInterstitialAvailable() && is_internet_avail()) {
    show_custom_inst();
    return;
  }
  // The lookup uses the ranked list, so a network with order or weight 0 for interstitials is not
  // found and nothing is shown. One that is listed but not ready gives way to the normal choice.
  const Advertiser* entry = entry_for(interstitialAdvertisers, advertiser);
  if (!entry) return;
  if (entry->advertiserScript->IsInterstitialAvailable()) {
    note("Interstitial loaded from " + member_name(advertiser));
    entry->advertiserScript->ShowInterstitial(std::move(closed));
  } else {
    ShowInterstitial(std::move(closed));
  }
}

// Unlike interstitials, rewarded videos have no event for a replacement by the game: when no
// network can serve, the call ends without using `completed`.
void Advertisements::ShowRewardedVideo(RewardedClosedFrom completed) {
  ICustomAds* adapter = rewardedMediation == SupportedMediation::PercentMediation
                            ? UsePercent(rewardedAdvertisers, SupportedAdTypes::Rewarded)
                            : UseOrder(rewardedAdvertisers, SupportedAdTypes::Rewarded);
  if (!adapter) return;
  note("Rewarded video loaded from " + member_name(adapter->advertiser()));
  adapter->ShowRewardVideo(std::move(completed));
}

void Advertisements::ShowRewardedVideo(RewardedClosed completed) {
  ShowRewardedVideo(completed ? RewardedClosedFrom([completed](bool done, const std::string&) { completed(done); })
                              : RewardedClosedFrom());
}

void Advertisements::ShowRewardedVideo(SupportedAdvertisers advertiser, RewardedClosed completed) {
  const Advertiser* entry = entry_for(rewardedAdvertisers, advertiser);
  if (!entry) return;
  if (entry->advertiserScript->IsRewardVideoAvailable()) {
    note("Rewarded Video from " + member_name(advertiser) + " is available");
    entry->advertiserScript->ShowRewardVideo(std::move(completed));
  } else {
    note("Rewarded Video from " + member_name(advertiser) + " is NOT available");
    ShowRewardedVideo(std::move(completed));
  }
}

// --- banner -------------------------------------------------------------------------------------

void Advertisements::ShowBanner(BannerPosition position, BannerType bannerType) {
  // Usage marks from an earlier request must be cleared before loading, because can_serve would
  // otherwise go on skipping networks that were tried then.
  for (Advertiser& a : bannerAdvertisers) a.advertiserScript->ResetBannerUsage();
  hideBanners = false;
  // The network given here is only a filler, as LoadBanner ignores it when no specific one is
  // asked for.
  LoadBanner(position, bannerType, false, SupportedAdvertisers::Admob);
}

void Advertisements::ShowBanner(SupportedAdvertisers advertiser, BannerPosition position, BannerType bannerType) {
  for (Advertiser& a : bannerAdvertisers) a.advertiserScript->ResetBannerUsage();
  LoadBanner(position, bannerType, true, advertiser);
}

// One attempt at a banner. A failure reported through the callback leads back here without a
// specific network, and the chain ends when no ranked network is both available and unused. With A
// and B ranked, A failing and marked as used leaves B; after B fails too, the custom banner event
// is raised.
void Advertisements::LoadBanner(BannerPosition position, BannerType bannerType, bool specificAdvertiser,
                                SupportedAdvertisers advertiser) {
  auto displayed = [this](bool ok, BannerPosition p, BannerType t) { BannerDisplayedResult(ok, p, t); };
  if (specificAdvertiser) {
    const Advertiser* entry = entry_for(bannerAdvertisers, advertiser);
    // The named network is asked directly, with no availability check first; a failure arrives
    // through the callback and then falls back to the ranking. A network absent from the banner
    // list goes to the ranking right away.
    if (entry && canShowAdNetworkBanner) {
      note("Specific banner loaded from " + member_name(advertiser));
      entry->advertiserScript->ShowBanner(position, bannerType, displayed);
      return;
    }
    note(member_name(advertiser) + " has no banner ads");
  }
  ICustomAds* adapter = bannerMediation == SupportedMediation::PercentMediation
                            ? UsePercent(bannerAdvertisers, SupportedAdTypes::Banner)
                            : UseOrder(bannerAdvertisers, SupportedAdTypes::Banner);
  if (adapter && canShowAdNetworkBanner) {
    note("Banner loaded from " + member_name(adapter->advertiser()));
    adapter->ShowBanner(position, bannerType, displayed);
    return;
  }
  // Reached when no network can serve or when canShowAdNetworkBanner is off, in which case a
  // network may have been picked but is not used.
  show_custom_banner();
  isBannerOnScreen = false;
  note("No Banners Available");
}

void Advertisements::BannerDisplayedResult(bool succesfullyDisplayed, BannerPosition position, BannerType bannerType) {
  if (succesfullyDisplayed) {
    hide_custom_banner();
    isBannerOnScreen = true;
    note("Banner is on screen");
    return;
  }
  if (debug) {
    engine::log_info("Banner failed to load -> trying another advertiser");
    ScreenWriter::Write(game_object().world(), std::string("Banner failed to load -> trying another advertiser hideBanners=") +
                        (hideBanners ? "True" : "False"));
  }
  // HideBanner may have been called while the network was still loading. The flag then stops the
  // chain, so no further network is asked for a banner nobody wants any more.
  if (!hideBanners) {
    LoadBanner(position, bannerType, false, SupportedAdvertisers::Admob);
    return;
  }
  engine::log_info("Stop Loading Banners");
  if (debug) ScreenWriter::Write(game_object().world(), "Stop Loading Banners");
}

void Advertisements::HideBanner() {
  hide_custom_banner();
  if (debug) {
    engine::log_info("Hide Banners");
    ScreenWriter::Write(game_object().world(), "Hide banners");
  }
  // The flag is set before the adapters are called, so a failure reported during the loop does not
  // start another attempt.
  hideBanners = true;
  // Goes through allAdvertisers rather than the banner list, because a newer ranking may have
  // dropped a network whose banner is still showing.
  for (Advertiser& a : allAdvertisers) a.advertiserScript->HideBanner();
  isBannerOnScreen = false;
}

// --- the external settings file -----------------------------------------------------------------

bool Advertisements::qualifies(std::string_view url) {
  // A plain, case-sensitive prefix test: "https" addresses pass through "http", while the default
  // text of externalFileUrl, which begins with "Paste", is turned down and no download starts.
  return url.starts_with("http") || url.starts_with("file");
}

void Advertisements::LoadFile() {
  const std::string& configured = common::servers().ad_settings_url;
  // An address from the server configuration takes precedence over the one in the settings record.
  const std::string url = configured.empty() ? adSettings.externalFileUrl : configured;
  if (!url.empty() && qualifies(url)) start_routine(LoadFile(url));
}

// The address is taken by value because the routine goes on after its caller has returned, when
// the caller's string no longer exists.
engine::Routine Advertisements::LoadFile(std::string url) {
  // The address may carry a key in its query: only its redacted form reaches the log.
  const std::string shown = engine::redact_url(url);
  note("URL: " + shown);
  FileLoader loader;
  co_await loader.LoadFile(game_object().world(), url, debug);
  // This reason stands when the loader has no text; otherwise parse_ad_order supplies its own.
  std::string error = "nothing was downloaded";
  std::optional<AdOrder> order;
  if (const std::optional<std::string>& text = loader.GetResult()) order = parse_ad_order(*text, error);
  if (!order) {
    engine::log_warning("ad settings file " + shown + ": " + error + "; the built-in ranking stays");
    if (debug) ScreenWriter::Write(game_object().world(), "File was not in correct format");
    co_return;
  }
  engine::log_info(std::string(name_of(order->interstitialMediation)));
  UpdateSettings(*order);
}

// The choice rules are replaced outright, while rankings are matched by network. Networks the file
// leaves out keep their ranking, entries for networks without an adapter are ignored, and of two
// entries for one network the later wins. The file therefore cannot switch a network on, though a
// zero order or weight can take it out of an ad type.
void Advertisements::UpdateSettings(const AdOrder& adOrder) {
  bannerMediation = adOrder.bannerMediation;
  interstitialMediation = adOrder.interstitialMediation;
  rewardedMediation = adOrder.rewardedMediation;
  for (const MediationSettings& entry : adOrder.advertisers)
    for (Advertiser& a : allAdvertisers)
      if (a.mediationSettings.GetAdvertiser() == entry.advertiser) a.mediationSettings = entry;
  note("File Config Loaded");
  // Needed because the ranked lists still hold copies of the old entries and were sorted under the
  // old rules.
  ApplySettings();
}

// --- names --------------------------------------------------------------------------------------

bool Advertisements::advertiser_named(std::string_view name, SupportedAdvertisers& out) {
  // Both sides are lowered, so "admob" and "ADMOB" both find Admob. When nothing matches, `out`
  // keeps its former value, so callers must check the result first.
  const std::string wanted = lower(name);
  for (int n = 0; n < ADVERTISER_COUNT; ++n)
    if (lower(name_of(static_cast<SupportedAdvertisers>(n))) == wanted) {
      out = static_cast<SupportedAdvertisers>(n);
      return true;
    }
  return false;
}

void Advertisements::describe(engine::TypeBuilder<Advertisements>& t) { t.name("Advertisements"); }

} // namespace ads
