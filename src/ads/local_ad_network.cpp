/*
 * Fetches ad descriptions and their pictures over HTTP into one slot per format, then shows them
 * in panels of a shared template. InitializeAds picks the ids for the running platform and starts
 * a keep_loaded routine for each full-screen format on offer, which refills its slot through load.
 * A Show call empties the slot, sets showing_ and starts a routine that runs the panel until
 * close_pressed_ is set, then hands the result back. Banners load on request instead, and
 * banner_hidden_ tells their routine whether the ad is still wanted. Without InitializeAds there
 * are no ids, so no format is offered.
 */
#include "ads/local_ad_network.h"

#include <algorithm>
#include <cmath>

#include "common/servers.h"
#include "engine/device/device.h"
#include "engine/formats/json_record.h"
#include "engine/log.h"
#include "engine/net/http.h"
#include "engine/widgets/widgets.h"

namespace ads {
namespace {

constexpr std::string_view VIEWS_TEMPLATE = "local_ad_views";
constexpr std::string_view ADS_OBJ_TAG = "ads_obj";
constexpr std::string_view PUSH_AD_DATA = "Push_Ad_Data";
constexpr float BANNER_HEIGHT = 100;  // canvas units
constexpr float SMALL_BANNER_WIDTH = 640;

// The server's answer before any check. parse_local_ad copies it into a LocalAd only after the
// picture name and both times have passed.
struct AdText {
  std::string title;
  std::string picture;
  float close_after = 3;
  float duration = 5;
};

void record_fields(engine::RecordFields<AdText>& f) {
  f.field("title", &AdText::title)
      .field("picture", &AdText::picture)
      .field("close_after", &AdText::close_after)
      .field("duration", &AdText::duration);
}

// These words go into the request's "format" parameter as well as the log, so changing one changes
// what the server is asked.
std::string_view format_name(LocalAdFormat format) {
  switch (format) {
  case LocalAdFormat::Interstitial: return "interstitial";
  case LocalAdFormat::Rewarded: return "rewarded";
  case LocalAdFormat::Banner: return "banner";
  }
  return "?";
}

// The name is appended to the pictures address without escaping, so this check has to keep out
// anything that would change the path. "ad_1.png" passes; "../ad.png" fails on its leading dot,
// and "a/b.png" on the slash.
bool is_picture_name(std::string_view name) {
  if (name.empty() || name.size() > 100 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
  });
}

// Ids go into a query string: anything beyond the unreserved characters is percent-encoded.
std::string query_value(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  // The bytes are read as unsigned so that c >> 4 stays within 0 to 15 for bytes of 0x80 and
  // above; a signed char could give a negative index into HEX. For example "a b/1" becomes
  // "a%20b%2F1".
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  return out;
}

// Ends the address in exactly one added slash if it had none, so callers can append "ad?" or
// "pictures/" directly. An empty setting stays empty, which can_ask takes to mean that there is no
// server.
std::string server_base() {
  std::string base = common::servers().ad_server;
  if (!base.empty() && base.back() != '/') base += '/';
  return base;
}

SupportedPlatforms running_platform() {
  switch (engine::platform()) {
  case engine::Platform::IOS: return SupportedPlatforms::iOS;
  case engine::Platform::Windows: return SupportedPlatforms::Windows;
  default: return SupportedPlatforms::Android; // the desktop build stands in for the phone build
  }
}

} // namespace

std::optional<LocalAd> parse_local_ad(std::string_view json, std::string& error) {
  AdText text;
  engine::JsonRecordResult result = engine::read_json_record(json, text);
  if (!result) {
    error = result.error;
    return std::nullopt;
  }
  if (!is_picture_name(text.picture)) {
    error = "the picture is not a plain file name";
    return std::nullopt;
  }
  // This must come before the clamps: std::clamp compares with < only, so a NaN would pass through
  // it unchanged and end up as a wait time.
  if (!std::isfinite(text.close_after) || !std::isfinite(text.duration)) {
    error = "a time is not a number";
    return std::nullopt;
  }
  LocalAd ad;
  ad.title = text.title.substr(0, 80);
  ad.picture = text.picture;
  // Out-of-range times are pulled in, not refused: a close_after of 25 becomes 10, and a duration
  // of 0 becomes 1.
  ad.close_after = std::clamp(text.close_after, 0.0f, LocalAdNetwork::MAX_CLOSE_AFTER);
  ad.duration = std::clamp(text.duration, 1.0f, LocalAdNetwork::MAX_DURATION);
  return ad;
}

// --- loading ------------------------------------------------------------------------------------

void LocalAdNetwork::InitializeAds(UserConsent consent, UserConsent ccpaConsent, std::vector<PlatformSettings> platformSettings) {
  // A second call is ignored entirely, its consent values included, so that the loading routines
  // are not started twice. Later consent changes go through UpdateConsent.
  if (started_) return;
  started_ = true;
  consent_ = consent;
  ccpa_ = ccpaConsent;
  // The first enabled entry for the running platform wins; further entries for the same platform
  // are not looked at.
  for (const PlatformSettings& p : platformSettings)
    if (p.platform == running_platform() && p.enabled) {
      ids_ = p;
      break;
    }
  if (!ids_) engine::log_info("local ad network (" + std::string(name_of(advertiser())) + "): no ids for this platform, no ads");
  if (offers(LocalAdFormat::Interstitial)) start_routine(keep_loaded(LocalAdFormat::Interstitial));
  if (offers(LocalAdFormat::Rewarded)) start_routine(keep_loaded(LocalAdFormat::Rewarded));
}

// The new values count from the next request on, because ad_url reads them each time it builds an
// address. Ads already waiting in a slot are kept.
void LocalAdNetwork::UpdateConsent(UserConsent consent, UserConsent ccpaConsent) {
  consent_ = consent;
  ccpa_ = ccpaConsent;
}

// Gives false for every format until InitializeAds has found ids, which makes it the guard for
// code that reads ids_.
bool LocalAdNetwork::offers(LocalAdFormat format) const {
  if (!ids_) return false;
  switch (format) {
  case LocalAdFormat::Interstitial: return ids_->hasInterstitial;
  case LocalAdFormat::Rewarded: return ids_->hasRewarded;
  case LocalAdFormat::Banner: return ids_->hasBanner;
  }
  return false;
}

bool LocalAdNetwork::can_ask() const {
  return !server_base().empty() && engine::internet_reachability() != engine::InternetReachability::NotReachable;
}

// Reads ids_ without a check, so offers(format) must have been true first. InitializeAds tests it
// before starting keep_loaded, and run_banner before calling load.
std::string LocalAdNetwork::placement(LocalAdFormat format) const {
  switch (format) {
  case LocalAdFormat::Interstitial: return ids_->idInterstitial.id;
  case LocalAdFormat::Rewarded: return ids_->idRewarded.id;
  case LocalAdFormat::Banner: return ids_->idBanner.id;
  }
  return {};
}

std::string LocalAdNetwork::ad_url(LocalAdFormat format) const {
  // Personalised ads only with a yes to both questions; an unanswered question counts as no.
  const bool personalised = consent_ == UserConsent::Accept && ccpa_ != UserConsent::Deny;
  return server_base() + "ad?network=" + std::string(name_of(advertiser())) + "&format=" + std::string(format_name(format)) +
         "&placement=" + query_value(placement(format)) + "&personalised=" + (personalised ? "1" : "0");
}

// Compares the reason with the slot's last one, so a retry that fails in the same way every ten
// seconds logs one line. A successful load clears the stored reason, and the same failure is then
// logged again.
void LocalAdNetwork::fail(LocalAdFormat format, const std::string& why) {
  Slot& s = slot(format);
  if (s.last_failure == why) return;
  s.last_failure = why;
  engine::log_warning("local ad network (" + std::string(name_of(advertiser())) + "): " +
                      std::string(format_name(format)) + ": " + why);
}

// Runs without end, one routine per format. After a successful load it sleeps until the ad has
// been taken and the showing is over; after a failed one the slot is still empty, so it pauses for
// RETRY_SECONDS before asking again.
engine::Routine LocalAdNetwork::keep_loaded(LocalAdFormat format) {
  for (;;) {
    co_await engine::until([this, format] { return !slot(format).ad && showing_ == Showing::Nothing; });
    co_await load(format);
    if (!slot(format).ad) co_await engine::real_seconds(RETRY_SECONDS);
  }
}

// Makes one attempt and reports only through the slot: on success s.ad is set, on failure it is
// left as it was and fail records why. Callers look at the slot afterwards.
engine::Routine LocalAdNetwork::load(LocalAdFormat format) {
  // The reference may be held across the waits below because slots_ is a fixed array inside this
  // object.
  Slot& s = slot(format);
  if (!can_ask()) {
    fail(format, server_base().empty() ? "no ad server set" : "offline");
    co_return;
  }
  s.loading = true;
  auto answer = engine::http().get_text(ad_url(format));
  co_await engine::wait_for(answer);
  if (!answer->succeeded()) {
    s.loading = false;
    fail(format, "the ad server did not answer (" + answer->error() + ")");
    co_return;
  }
  if (answer->text().empty()) {
    s.loading = false;
    fail(format, "no fill");
    co_return;
  }
  std::string error;
  std::optional<LocalAd> ad = parse_local_ad(answer->text(), error);
  if (!ad) {
    s.loading = false;
    fail(format, "the ad server's answer is not an ad (" + error + ")");
    co_return;
  }
  // Two requests are made in a row, since the picture's name is known only from the first answer.
  // parse_local_ad has already limited that name to plain characters.
  auto picture = engine::http().get_picture(server_base() + "pictures/" + ad->picture);
  co_await engine::wait_for(picture);
  s.loading = false;
  if (!picture->succeeded()) {
    fail(format, "the ad's picture did not load (" + picture->error() + ")");
    co_return;
  }
  // The pixels are attached before the ad goes into the slot. The availability checks test only
  // whether the slot holds an ad, so an ad stored earlier could be shown without its picture.
  ad->pixels = std::make_shared<engine::Picture>(picture->picture());
  s.ad = std::move(ad);
  s.last_failure.clear();
}

// --- views --------------------------------------------------------------------------------------

engine::GameObject& LocalAdNetwork::view(std::string_view name) {
  engine::GameObject* root = views_.get();
  if (!root) {
    engine::World& world = game_object().world();
    engine::TemplateRef views = world.load_template(VIEWS_TEMPLATE);
    root = world.instantiate(views, {}, {}, &game_object());
    if (!root) root = &world.create_object(std::string(VIEWS_TEMPLATE), &game_object()); // logged by the loader
    views_ = root->ref();
  }
  engine::GameObject* found = root->transform().find(name);
  if (!found) {
    engine::log_error("local ad network: the template \"" + std::string(VIEWS_TEMPLATE) + "\" has no \"" + std::string(name) + "\"");
    found = &game_object().world().create_object(std::string(name), root);
    found->set_active(false);
  }
  return *found;
}

namespace {

void set_text(engine::GameObject& panel, std::string_view path, std::string_view text) {
  // A missing object or component is passed over silently, so a template may leave out a label.
  if (engine::GameObject* o = panel.transform().find(path))
    if (auto* t = o->get_component<engine::Text>()) t->text = std::string(text);
}

void set_picture(engine::GameObject& panel, const LocalAd& ad) {
  if (engine::GameObject* o = panel.transform().find("picture"))
    if (auto* raw = o->get_component<engine::RawImage>()) raw->set_picture(ad.pixels);
}

// Null when the panel has no "close" object or that object has no Button. Both full-screen
// routines handle that case so that the ad can still end.
engine::Button* button(engine::GameObject& panel) {
  engine::GameObject* o = panel.transform().find("close");
  return o ? o->get_component<engine::Button>() : nullptr;
}

} // namespace

void LocalAdNetwork::push_ad_data(std::string_view what) {
  if (engine::GameObject* counter = game_object().world().find_with_tag(ADS_OBJ_TAG))
    counter->send_message(PUSH_AD_DATA, engine::MessageArg(std::string(what)));
}

// `done` must not be empty, because calling an empty std::function throws; both callers test their
// callback first. They also set showing_ to Nothing beforehand, so the callback can already show
// an ad of the other format if one is loaded.
void LocalAdNetwork::hand_back(std::function<void()> done) {
  if (calls_back_next_frame()) start_routine(call_back(std::move(done)));
  else done();
}

engine::Routine LocalAdNetwork::call_back(std::function<void()> done) {
  co_await engine::next_frame();
  done();
}

// --- interstitial -------------------------------------------------------------------------------

bool LocalAdNetwork::IsInterstitialAvailable() {
  return showing_ == Showing::Nothing && slot(LocalAdFormat::Interstitial).ad.has_value();
}

void LocalAdNetwork::ShowInterstitial(InterstitialClosedFrom closed) {
  std::string name(name_of(advertiser()));
  // An empty callback is passed on as an empty one, not wrapped, so the test at the end of
  // run_interstitial still works. The name is captured as an owned string because the callback
  // runs much later.
  ShowInterstitial(closed ? InterstitialClosed([closed, name] { closed(name); }) : InterstitialClosed());
}

void LocalAdNetwork::ShowInterstitial(InterstitialClosed closed) {
  // With no ad ready nothing happens and `closed` is not called, so a caller that waits for it
  // must ask IsInterstitialAvailable first.
  if (!IsInterstitialAvailable()) return;
  LocalAd ad = std::move(*slot(LocalAdFormat::Interstitial).ad);
  // Moving the ad out leaves the optional engaged, so it has to be reset. Otherwise the slot would
  // still count as filled and keep_loaded would not fetch the next ad.
  slot(LocalAdFormat::Interstitial).ad.reset();
  // Set before the routine starts, so a second Show call of either full-screen format is refused
  // from here on.
  showing_ = Showing::Interstitial;
  push_ad_data(counter_name());
  start_routine(run_interstitial(std::move(ad), std::move(closed)));
}

engine::Routine LocalAdNetwork::run_interstitial(LocalAd ad, InterstitialClosed closed) {
  engine::GameObject& panel = view("interstitial");
  set_picture(panel, ad);
  set_text(panel, "title", ad.title);
  engine::Button* close = button(panel);
  // The flag is shared by both full-screen formats and still holds the press that ended the
  // previous ad.
  close_pressed_ = false;
  if (close) {
    close->on_click = [this] { close_pressed_ = true; };
    close->game_object().set_active(false);
  }
  panel.set_active(true);
  co_await engine::real_seconds(ad.close_after);
  if (close) close->game_object().set_active(true);
  else close_pressed_ = true; // a broken template must not trap the player behind the ad
  co_await engine::until([this] { return close_pressed_; });
  panel.set_active(false);
  showing_ = Showing::Nothing;
  if (closed) hand_back(std::move(closed));
}

// --- rewarded video -----------------------------------------------------------------------------

bool LocalAdNetwork::IsRewardVideoAvailable() {
  return showing_ == Showing::Nothing && slot(LocalAdFormat::Rewarded).ad.has_value();
}

void LocalAdNetwork::ShowRewardVideo(RewardedClosedFrom completed) {
  std::string name(name_of(advertiser()));
  ShowRewardVideo(completed ? RewardedClosed([completed, name](bool done) { completed(done, name); }) : RewardedClosed());
}

void LocalAdNetwork::ShowRewardVideo(RewardedClosed completed) {
  if (!IsRewardVideoAvailable()) return;
  LocalAd ad = std::move(*slot(LocalAdFormat::Rewarded).ad);
  slot(LocalAdFormat::Rewarded).ad.reset();
  showing_ = Showing::Rewarded;
  push_ad_data("reward");
  start_routine(run_rewarded(std::move(ad), std::move(completed)));
}

engine::Routine LocalAdNetwork::run_rewarded(LocalAd ad, RewardedClosed completed) {
  engine::GameObject& panel = view("rewarded");
  set_picture(panel, ad);
  set_text(panel, "title", ad.title);
  engine::Button* close = button(panel);
  close_pressed_ = false;
  if (close) close->on_click = [this] { close_pressed_ = true; };
  panel.set_active(true);
  // The end is a fixed point in real time, not a sum of frame times, so slow frames do not
  // lengthen the ad.
  const double end = game_object().world().time().real_time + ad.duration;
  int shown = -1;
  while (!close_pressed_) {
    const double left = end - game_object().world().time().real_time;
    if (left <= 0) break;
    // Rounding up keeps the count from reading 0 while time is left: with 4.3 seconds to go it
    // shows 5, and at 3.9 it shows 4. The labels are rewritten only when this number changes.
    const int seconds = static_cast<int>(std::ceil(left));
    if (seconds != shown) {
      shown = seconds;
      set_text(panel, "countdown", "Reward in " + std::to_string(seconds) + " s");
      set_text(panel, "close/label", "SKIP");
    }
    co_await engine::next_frame();
  }
  // Must be taken before the wait below, which uses the same flag for the CLOSE press. Read
  // afterwards, it would turn a fully watched ad into a skipped one.
  const bool watched = !close_pressed_;
  if (watched) {
    set_text(panel, "countdown", "Reward earned");
    set_text(panel, "close/label", "CLOSE");
    // With no button there is nothing to press, so the wait below has to end at once.
    if (!close) close_pressed_ = true;
    co_await engine::until([this] { return close_pressed_; });
  }
  panel.set_active(false);
  showing_ = Showing::Nothing;
  if (completed) hand_back([completed, watched] { completed(watched); });
}

// --- banner -------------------------------------------------------------------------------------

bool LocalAdNetwork::IsBannerAvailable() { return offers(LocalAdFormat::Banner) && can_ask(); }

// Clearing banner_hidden_ here lets a HideBanner that arrives during loading be noticed:
// run_banner tests the flag again once the load is over.
void LocalAdNetwork::ShowBanner(BannerPosition position, BannerType bannerType, BannerResult result) {
  banner_used_ = true;
  banner_hidden_ = false;
  stop_routine(banner_routine_); // a newer request replaces one still loading
  banner_routine_ = start_routine(run_banner(position, bannerType, std::move(result)));
}

void LocalAdNetwork::HideBanner() {
  banner_hidden_ = true;
  // Goes through views_ and not view(), so hiding a banner does not create the views when none
  // exist yet.
  if (engine::GameObject* root = views_.get())
    if (engine::GameObject* banner = root->transform().find("banner")) banner->set_active(false);
}

engine::Routine LocalAdNetwork::run_banner(BannerPosition position, BannerType type, BannerResult result) {
  // Captures by reference the parameters, which live in the coroutine's frame and so outlast the
  // waits.
  auto report = [&](bool ok) {
    if (result) result(ok, position, type);
  };
  if (!offers(LocalAdFormat::Banner)) {
    report(false);
    co_return;
  }
  // One attempt only: unlike the full-screen formats, a failed banner is reported and not retried
  // here.
  co_await load(LocalAdFormat::Banner);
  std::optional<LocalAd> ad = std::move(slot(LocalAdFormat::Banner).ad);
  // Emptied even when the banner has been hidden meanwhile, so the next request does not find an
  // old ad in the slot.
  slot(LocalAdFormat::Banner).ad.reset();
  if (!ad || banner_hidden_) {
    report(false);
    co_return;
  }
  engine::GameObject& banner = view("banner");
  set_picture(banner, *ad);
  if (auto* rect = banner.get_component<engine::UiRect>()) {
    // Any position other than TOP goes to the bottom. A smart banner's anchors run from 0 to 1
    // across with no extra width; other types are centred at 0.5 and 640 units wide. The pivot
    // shares the anchor's y, so a position of 0 puts the banner flush with that edge.
    const float y = position == BannerPosition::TOP ? 1.0f : 0.0f;
    const bool smart = type == BannerType::SmartBanner;
    rect->anchor_min = {smart ? 0.0f : 0.5f, y};
    rect->anchor_max = {smart ? 1.0f : 0.5f, y};
    rect->pivot = {0.5f, y};
    rect->position = {0, 0};
    rect->size = {smart ? 0.0f : SMALL_BANNER_WIDTH, BANNER_HEIGHT};
  }
  banner.set_active(true);
  report(true);
}

} // namespace ads
