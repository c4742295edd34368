/*
 * Checks how the manager picks a network, falls back and passes on consent, mostly with fake
 * adapters in memory instead of a server. A typical test adds fakes to the manager's list, calls
 * ApplySettings to build the ranked list for each ad type, makes a request and then reads the
 * fakes' recorded calls and the in-house event counters. Changes to orders, weights or the
 * mediation kind need another ApplySettings, while the fakes' stock can change at any moment. The
 * fakes finish interstitials and rewarded videos inside the request itself but hold a banner's
 * answer until the test gives it, which lets a test act while a banner is loading.
 */
#include <map>
#include <string>
#include <vector>

#include "ads/local_ad_network.h"
#include "ads_fixture.h"
#include "engine/log.h"
#include "session/stored_keys.h"

namespace ads::testing {
namespace {

/// An adapter whose stock the test sets, recording what it is asked.
class FakeAds : public engine::Component, public ICustomAds {
public:
  SupportedAdvertisers network = SupportedAdvertisers::Admob;
  // The first three are the stock the manager asks about at each request. `used` is different: the
  // fake sets it when asked for a banner, and the manager clears it through ResetBannerUsage.
  bool interstitial = false, rewarded = false, banner = false, used = false;
  std::vector<std::string> calls;
  // Empty when no banner request is waiting, so tests read it as "was this network asked?".
  BannerResult pending_banner;
  UserConsent consent = UserConsent::Unset;

  // Keeps the first consent and drops the second, here and in UpdateConsent, so a change of the
  // CCPA answer alone leaves `consent` as it was.
  void InitializeAds(UserConsent c, UserConsent, std::vector<PlatformSettings>) override {
    consent = c;
    calls.push_back("InitializeAds");
  }
  bool IsRewardVideoAvailable() override { return rewarded; }
  void ShowRewardVideo(RewardedClosed done) override {
    calls.push_back("ShowRewardVideo");
    if (done) done(true);
  }
  // Both overloads record the same name, so `calls` does not tell which was used. The callback
  // runs before the call returns and reports a completed video, so tests can check results on the
  // next line.
  void ShowRewardVideo(RewardedClosedFrom done) override {
    calls.push_back("ShowRewardVideo");
    if (done) done(true, std::string(name_of(network)));
  }
  bool IsInterstitialAvailable() override { return interstitial; }
  void ShowInterstitial(InterstitialClosed done) override {
    calls.push_back("ShowInterstitial");
    if (done) done();
  }
  void ShowInterstitial(InterstitialClosedFrom done) override {
    calls.push_back("ShowInterstitial");
    if (done) done(std::string(name_of(network)));
  }
  bool IsBannerAvailable() override { return banner; }
  void ShowBanner(BannerPosition, BannerType, BannerResult result) override {
    // Marked when asked, not when answered, so a network that then fails still counts as tried and
    // the chain moves on to the next.
    used = true;
    calls.push_back("ShowBanner");
    pending_banner = std::move(result);
  }
  void HideBanner() override { calls.push_back("HideBanner"); }
  bool BannerAlreadyUsed() override { return used; }
  void ResetBannerUsage() override { used = false; }
  void UpdateConsent(UserConsent c, UserConsent) override { consent = c; }
  SupportedAdvertisers advertiser() const override { return network; }

  /// Answers the banner request it holds.
  void answer_banner(bool ok) {
    // The callback is taken out and the member emptied before the call, because the manager may
    // react by asking for another banner at once. Clearing afterwards would erase that new
    // request.
    BannerResult r = std::move(pending_banner);
    pending_banner = nullptr;
    // The answer names the bottom edge and a smart banner whatever was asked for; the tests here
    // do not depend on either.
    if (r) r(ok, BannerPosition::BOTTOM, BannerType::SmartBanner);
  }
  static void describe(engine::TypeBuilder<FakeAds>& t) { t.name("FakeAds"); }
};

// Order counts under order mediation and weight under percent mediation. The default of zero for
// both leaves a network out of either ranking.
struct Rank {
  int order = 0;
  int weight = 0;
};

AdTypeSettings rank(SupportedAdTypes type, Rank r) {
  AdTypeSettings s(type);
  s.Order(r.order);
  s.Weight(r.weight);
  return s;
}

// The three ranks share one type, so swapping them compiles without complaint: banner comes first,
// then interstitial, then rewarded.
MediationSettings ranking(SupportedAdvertisers a, Rank banner, Rank interstitial, Rank rewarded) {
  return MediationSettings(a, rank(SupportedAdTypes::Banner, banner), rank(SupportedAdTypes::Interstitial, interstitial),
                           rank(SupportedAdTypes::Rewarded, rewarded));
}

class MediationTest : public AdsTest {
protected:
  void SetUp() override {
    // The base creates the world that the manager is then fetched from, so it has to run first.
    // FakeAds is registered here, before `add` makes components of it.
    AdsTest::SetUp();
    engine::types().add<FakeAds>();
    manager_ = &Advertisements::Instance(*world_);
  }
  /// A fake network in the manager's list with the same ranking for every ad type.
  FakeAds& add(SupportedAdvertisers network, Rank r) {
    auto* fake = manager_->game_object().add_component<FakeAds>();
    fake->network = network;
    // Appending makes the order of the `add` calls the networks' own order, which settles ties
    // between equal ranks. The list holds a pointer; the component itself lives on the manager's
    // object.
    manager_->allAdvertisers.emplace_back(fake, ranking(network, r, r, r), std::vector<PlatformSettings>{});
    return *fake;
  }
  // Returns an index for `count`, not the number of events. The subscriber shares ownership of its
  // counter, so growth of the vector or the end of the fixture cannot leave a class-wide event
  // writing to freed memory.
  int raised(AdEvent& event) {
    auto count = std::make_shared<int>(0);
    event.subscribe([count] { ++*count; });
    counters_.push_back(count);
    return static_cast<int>(counters_.size()) - 1;
  }
  int count(int counter) const { return *counters_[static_cast<size_t>(counter)]; }

  // Fetched once in SetUp and owned by the world. A test in this class that called `new_world`
  // would have to fetch it again.
  Advertisements* manager_ = nullptr;
  std::vector<std::shared_ptr<int>> counters_;
};

TEST_F(MediationTest, OrderMediationPicksTheLowestOrderThatHasAnAdLoaded) {
  FakeAds& admob = add(SupportedAdvertisers::Admob, {2, 0});
  FakeAds& ludica = add(SupportedAdvertisers::Ludica, {1, 0});
  admob.interstitial = ludica.interstitial = true;
  manager_->ApplySettings();
  manager_->ShowInterstitial(InterstitialClosed{});
  EXPECT_EQ(ludica.calls.back(), "ShowInterstitial");
  EXPECT_TRUE(admob.calls.empty());

  // There is no second ApplySettings: the ranked list holds every network with a rank, loaded or
  // not, and stock is asked for at each request.
  ludica.interstitial = false;
  manager_->ShowInterstitial(InterstitialClosed{});
  ASSERT_FALSE(admob.calls.empty());
  EXPECT_EQ(admob.calls.back(), "ShowInterstitial");
}

TEST_F(MediationTest, EqualOrdersKeepTheNetworksOwnOrder) {
  FakeAds& admob = add(SupportedAdvertisers::Admob, {2, 0});
  FakeAds& chartboost = add(SupportedAdvertisers::Chartboost, {1, 0});
  FakeAds& ludica = add(SupportedAdvertisers::Ludica, {1, 0});
  admob.interstitial = chartboost.interstitial = ludica.interstitial = true;
  manager_->ApplySettings();
  ASSERT_EQ(manager_->interstitialAdvertisers.size(), 3u);
  // Orders 2, 1, 1 become Chartboost, Ludica, Admob. The two ones must stay as they were added, so
  // the sort has to be stable.
  EXPECT_EQ(manager_->interstitialAdvertisers[0].advertiser, SupportedAdvertisers::Chartboost);
  EXPECT_EQ(manager_->interstitialAdvertisers[1].advertiser, SupportedAdvertisers::Ludica);
  EXPECT_EQ(manager_->interstitialAdvertisers[2].advertiser, SupportedAdvertisers::Admob);
  EXPECT_EQ(manager_->UseOrder(manager_->interstitialAdvertisers, SupportedAdTypes::Interstitial), &chartboost);
}

TEST_F(MediationTest, AZeroOrderOrWeightLeavesANetworkOutOfThatType) {
  struct Case {
    SupportedMediation mediation;
    Rank admob;
    size_t listed;
  };
  // Each kind looks at its own number. {0, 10} drops Admob under order mediation and leaves Ludica
  // alone, while under percent mediation the order is ignored and both are listed; {3, 0} gives
  // the reverse.
  const Case cases[] = {
      {SupportedMediation::OrderMediation, {0, 10}, 1},
      {SupportedMediation::OrderMediation, {3, 0}, 2},
      {SupportedMediation::PercentMediation, {3, 0}, 1},
      {SupportedMediation::PercentMediation, {0, 10}, 2},
  };
  FakeAds& admob = add(SupportedAdvertisers::Admob, {});
  FakeAds& ludica = add(SupportedAdvertisers::Ludica, {1, 1});
  admob.interstitial = true;
  // Ludica is listed in each case but has nothing to show, so a request can be served by Admob or
  // by no network, and Admob's calls alone tell which.
  ludica.interstitial = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(name_of(c.mediation)) + " order " + std::to_string(c.admob.order) + " weight " +
                 std::to_string(c.admob.weight));
    // Index 0 is Admob because it was added first. The rank is replaced in place, and the
    // ApplySettings below rebuilds the lists from it.
    manager_->allAdvertisers[0].mediationSettings = ranking(SupportedAdvertisers::Admob, c.admob, c.admob, c.admob);
    manager_->interstitialMediation = c.mediation;
    manager_->ApplySettings();
    EXPECT_EQ(manager_->interstitialAdvertisers.size(), c.listed);
    // The fake lives through all the cases, so the last case's call would otherwise be counted
    // again.
    admob.calls.clear();
    manager_->ShowInterstitial(InterstitialClosed{});
    EXPECT_EQ(admob.calls.size(), c.listed == 2 ? 1u : 0u) << "admob has an ad loaded but may serve only when listed";
  }
}

TEST_F(MediationTest, PercentMediationDrawsInProportionToTheAvailableWeights) {
  // The orders run against the weights: Admob has the better order but the smaller weight. Ludica
  // coming first below can therefore come from the weights alone.
  FakeAds& admob = add(SupportedAdvertisers::Admob, {1, 30});
  FakeAds& ludica = add(SupportedAdvertisers::Ludica, {2, 70});
  admob.rewarded = ludica.rewarded = true;
  manager_->rewardedMediation = SupportedMediation::PercentMediation;
  manager_->ApplySettings();
  ASSERT_EQ(manager_->rewardedAdvertisers[0].advertiser, SupportedAdvertisers::Ludica) << "ranked by weight";

  std::map<ICustomAds*, int> picks;
  constexpr int DRAWS = 20000;
  for (int i = 0; i < DRAWS; ++i) ++picks[manager_->UsePercent(manager_->rewardedAdvertisers, SupportedAdTypes::Rewarded)];
  // 30 % of 20000 has a standard deviation of about 65: 400 is six of them.
  EXPECT_NEAR(picks[&admob], DRAWS * 0.3, 400);
  EXPECT_NEAR(picks[&ludica], DRAWS * 0.7, 400);
  // While something is loaded, a draw must land on a network. A gap at the end of the weight range
  // would show up here as null picks.
  EXPECT_EQ(picks[nullptr], 0);

  // Admob keeps its weight of 30 but has no ad, so the draw must run over Ludica's 70 alone. If
  // the 30 still took part, the chance of 200 draws all missing it would be about 0.7 to the power
  // 200, which is practically none.
  admob.rewarded = false;
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(manager_->UsePercent(manager_->rewardedAdvertisers, SupportedAdTypes::Rewarded), &ludica);
  // With no loaded network left there is no weight to draw from, and the answer is null instead of
  // a network without an ad.
  ludica.rewarded = false;
  EXPECT_EQ(manager_->UsePercent(manager_->rewardedAdvertisers, SupportedAdTypes::Rewarded), nullptr);
}

TEST_F(MediationTest, AnInterstitialWithNothingLoadedGoesInHouseOnlineAndNowhereOffline) {
  FakeAds& admob = add(SupportedAdvertisers::Admob, {1, 1});
  manager_->ApplySettings();
  const int shown = raised(Advertisements::On_Show_Custom_Interstitial);
  bool called = false;
  manager_->ShowInterstitial([&called] { called = true; });
  EXPECT_EQ(count(shown), 1);

  engine::set_internet_reachability_override(engine::InternetReachability::NotReachable);
  manager_->ShowInterstitial([&called] { called = true; });
  // The overload that names a network has to check the connection as well, so both ways in are
  // tried.
  manager_->ShowInterstitial(SupportedAdvertisers::Admob, [&called] { called = true; });
  EXPECT_EQ(count(shown), 1) << "offline nothing is shown";
  // This covers the online request too: when the in-house interstitial takes over, the manager
  // does not run the caller's callback, so callers cannot count on being called back.
  EXPECT_FALSE(called);
  EXPECT_TRUE(admob.calls.empty());
}

TEST_F(MediationTest, ANamedNetworkThatHasNoAdFallsBackToTheRanking) {
  FakeAds& admob = add(SupportedAdvertisers::Admob, {1, 1});
  FakeAds& ludica = add(SupportedAdvertisers::Ludica, {2, 1});
  admob.interstitial = true;
  manager_->ApplySettings();
  std::string from;
  // Ludica is in the list but has no ad, so the request moves on to the ranking and takes the
  // caller's callback with it to Admob.
  manager_->ShowInterstitial(SupportedAdvertisers::Ludica, [&from] { from = "ranking"; });
  EXPECT_TRUE(ludica.calls.empty());
  EXPECT_EQ(admob.calls, std::vector<std::string>{"ShowInterstitial"});
  EXPECT_EQ(from, "ranking");

  // A network outside the list ends the request without showing anything.
  admob.calls.clear();
  manager_->ShowInterstitial(SupportedAdvertisers::Chartboost, InterstitialClosed{});
  EXPECT_TRUE(admob.calls.empty());
}

TEST_F(MediationTest, ARewardedVideoReportsTheNetworkAndNothingShowsWithoutOne) {
  FakeAds& ludica = add(SupportedAdvertisers::Ludica, {1, 1});
  manager_->ApplySettings();
  int calls = 0;
  // The lambda's two parameters choose the overload that reports the network. With no video loaded
  // it is not called at all, not even with false.
  manager_->ShowRewardedVideo([&calls](bool, std::string) { ++calls; });
  EXPECT_EQ(calls, 0);
  ludica.rewarded = true;
  std::string from;
  bool completed = false;
  manager_->ShowRewardedVideo([&](bool done, std::string network) {
    completed = done;
    from = network;
  });
  // The fake calls back inside the request, so the results can be read without running a frame.
  EXPECT_TRUE(completed);
  EXPECT_EQ(from, "Ludica");
}

TEST_F(MediationTest, AFailedBannerTriesTheNextNetworkThenTheInHouseBanner) {
  FakeAds& admob = add(SupportedAdvertisers::Admob, {1, 1});
  FakeAds& ludica = add(SupportedAdvertisers::Ludica, {2, 1});
  admob.banner = ludica.banner = true;
  manager_->canShowAdNetworkBanner = true;
  manager_->ApplySettings();
  const int in_house_shown = raised(Advertisements::On_Show_Custom_Banner);
  const int in_house_hidden = raised(Advertisements::On_Hide_Custom_Banner);

  manager_->ShowBanner(BannerPosition::BOTTOM, BannerType::SmartBanner);
  ASSERT_TRUE(admob.pending_banner);
  admob.answer_banner(false);
  ASSERT_TRUE(ludica.pending_banner) << "the second network is tried";
  // The chain so far: the request asks Admob, order 1, whose failure leads to Ludica, order 2,
  // whose success puts the banner on screen.
  ludica.answer_banner(true);
  EXPECT_TRUE(manager_->IsBannerOnScreen());
  // The in-house banner is hidden once for the whole request; moving on to the second network does
  // not raise the event again.
  EXPECT_EQ(count(in_house_hidden), 1);
  EXPECT_EQ(count(in_house_shown), 0);

  // Both fail: each is tried once, then the in-house banner.
  manager_->ShowBanner(BannerPosition::BOTTOM, BannerType::SmartBanner);
  admob.answer_banner(false);
  ludica.answer_banner(false);
  EXPECT_EQ(count(in_house_shown), 1);
  EXPECT_FALSE(manager_->IsBannerOnScreen());
  // One call for each request. Both fakes were marked as used by the first, so the manager has to
  // reset those marks when a new request begins, or the second would skip every network.
  EXPECT_EQ(std::count(admob.calls.begin(), admob.calls.end(), "ShowBanner"), 2);
}

TEST_F(MediationTest, HidingWhileABannerLoadsStopsTheChain) {
  FakeAds& admob = add(SupportedAdvertisers::Admob, {1, 1});
  FakeAds& ludica = add(SupportedAdvertisers::Ludica, {2, 1});
  admob.banner = ludica.banner = true;
  manager_->canShowAdNetworkBanner = true;
  manager_->ApplySettings();
  manager_->ShowBanner(BannerPosition::TOP, BannerType::Banner);
  // Admob has been asked but has not answered, so this hides a banner that is not there yet; the
  // late failure below must not start Ludica.
  manager_->HideBanner();
  // Capturing starts after the hide, so the message can come only from the late answer.
  engine::LogCapture log;
  admob.answer_banner(false);
  EXPECT_FALSE(ludica.pending_banner);
  EXPECT_TRUE(log.contains("Stop Loading Banners"));
  // Hiding reaches Ludica too, although it was not asked for a banner: the manager tells the
  // listed networks instead of tracking which one is showing.
  EXPECT_EQ(std::count(ludica.calls.begin(), ludica.calls.end(), "HideBanner"), 1);
}

TEST_F(MediationTest, NetworkBannersSwitchedOffMeanTheInHouseBannerAtOnce) {
  FakeAds& admob = add(SupportedAdvertisers::Admob, {1, 1});
  // Admob has a banner ready, so the switch is the one thing that keeps it from being asked.
  admob.banner = true;
  manager_->canShowAdNetworkBanner = false;
  manager_->ApplySettings();
  const int in_house = raised(Advertisements::On_Show_Custom_Banner);
  manager_->ShowBanner(BannerPosition::BOTTOM, BannerType::SmartBanner);
  manager_->ShowBanner(SupportedAdvertisers::Admob, BannerPosition::BOTTOM, BannerType::SmartBanner);
  // One for the ranked request and one for the request naming Admob; the switch covers both.
  EXPECT_EQ(count(in_house), 2);
  EXPECT_TRUE(admob.calls.empty());
}

TEST_F(MediationTest, AnUninitialisedManagerStillAnswersEveryRequest) {
  // No network is added and neither Initialize nor ApplySettings is called, so these requests meet
  // empty lists and must reach the in-house events instead of failing.
  const int inter = raised(Advertisements::On_Show_Custom_Interstitial);
  const int banner = raised(Advertisements::On_Show_Custom_Banner);
  bool paid = false;
  manager_->ShowInterstitial(InterstitialClosed{});
  manager_->ShowBanner(BannerPosition::BOTTOM, BannerType::SmartBanner);
  manager_->ShowRewardedVideo([&paid](bool) { paid = true; });
  EXPECT_EQ(count(inter), 1);
  EXPECT_EQ(count(banner), 1);
  EXPECT_FALSE(paid);
  EXPECT_FALSE(Advertisements::initialized);
}

// --- start and consent --------------------------------------------------------------------------

AdSettings two_networks() {
  AdSettings s;
  for (SupportedAdvertisers a : {SupportedAdvertisers::Admob, SupportedAdvertisers::Ludica}) {
    AdvertiserSettings on;
    on.advertiser = a;
    on.useSDK = true;
    s.advertiserSettings.push_back(on);
    s.mediationSettings.push_back(ranking(a, {1, 1}, {1, 1}, {1, 1}));
  }
  // `useSDK` keeps its default and no mediation entry is added, so this network must not get an
  // adapter; the start test counts two, not three.
  AdvertiserSettings off;
  off.advertiser = SupportedAdvertisers::Chartboost;
  s.advertiserSettings.push_back(off);
  s.externalFileUrl.clear();
  return s;
}

TEST_F(MediationTest, ConsentStoredBeforeTheStartReachesTheNetworksAndASecondStartChangesNothing) {
  EXPECT_FALSE(manager_->UserConsentWasSet());
  EXPECT_EQ(manager_->GetConsent(session::stored_keys::USER_CONSENT), UserConsent::Unset);
  manager_->SetUserConsent(false);
  // A refusal is stored as 2, apart from the unset state, so "answered no" is not mistaken for
  // "not asked yet".
  EXPECT_EQ(engine::settings().get_int(session::stored_keys::USER_CONSENT), 2);
  EXPECT_TRUE(manager_->UserConsentWasSet());

  manager_->Initialize(two_networks());
  ASSERT_TRUE(Advertisements::initialized);
  ASSERT_EQ(manager_->allAdvertisers.size(), 2u) << "only switched-on networks get an adapter";
  // The adapters follow the order of the settings entries, which later decides between equal
  // ranks.
  EXPECT_EQ(manager_->allAdvertisers[0].advertiser, SupportedAdvertisers::Admob);
  EXPECT_EQ(manager_->allAdvertisers[1].advertiser, SupportedAdvertisers::Ludica);
  EXPECT_NE(manager_->game_object().get_component<CustomAdmob>(), nullptr);
  EXPECT_NE(manager_->game_object().get_component<CustomLudicaAds>(), nullptr);

  // These settings switch Admob off, so a second start that took effect would change the list.
  AdSettings other = two_networks();
  other.advertiserSettings[0].useSDK = false;
  manager_->Initialize(other);
  manager_->Initialize();
  EXPECT_EQ(manager_->allAdvertisers.size(), 2u);
  // Counts the components as well as the list, since a repeated start could stack a second adapter
  // on the object while the list looked right.
  EXPECT_EQ(manager_->game_object().get_components<CustomAdmob>().size(), 1u);
}

TEST_F(MediationTest, ConsentChangedAfterTheStartIsPushedToEveryNetwork) {
  // Empty settings keep the start from making adapters of its own. The fake is added first and
  // stays in the list, so the start and later consent changes reach it.
  AdSettings s;
  FakeAds& admob = add(SupportedAdvertisers::Admob, {1, 1});
  manager_->Initialize(s);
  manager_->SetCCPAConsent(true);
  EXPECT_EQ(admob.consent, UserConsent::Unset) << "GDPR not answered, CCPA answered";
  manager_->SetUserConsent(true);
  EXPECT_EQ(admob.consent, UserConsent::Accept);
  manager_->SetUserConsent(false);
  // The refusal follows an acceptance, so this shows that a later answer replaces the earlier one
  // instead of being ignored.
  EXPECT_EQ(admob.consent, UserConsent::Deny);
}

TEST_F(MediationTest, TheManagerIsOneObjectThatOutlivesSceneLoads) {
  ASSERT_TRUE(world_->load_scene_text("first", R"({"objects": []})"));
  frames(1);
  // The address is compared, not just its presence, so a manager built anew after the load would
  // fail here.
  EXPECT_EQ(&Advertisements::Instance(*world_), manager_);
  ASSERT_TRUE(world_->load_scene_text("second", R"({"objects": []})"));
  frames(2);
  EXPECT_EQ(&Advertisements::Instance(*world_), manager_);
  EXPECT_EQ(manager_->game_object().name(), "MobieAdsScripts");
  EXPECT_EQ(Advertisements::go.get(), &manager_->game_object());
}

TEST_F(MediationTest, TheDebugConsoleKeepsTheDecisionsOnlyInDebugMode) {
  FakeAds& ludica = add(SupportedAdvertisers::Ludica, {1, 1});
  ludica.interstitial = true;
  manager_->ApplySettings();
  manager_->ShowInterstitial(InterstitialClosed{});
  // The quiet half has to come first: the log text is static and keeps what is added, so text from
  // the debug half would spoil this check.
  EXPECT_TRUE(ScreenWriter::logMessage.empty());
  EXPECT_EQ(world_->find("DebugMessagesHolder"), nullptr);

  // The flag is read at each request, so it works without another ApplySettings. The holder object
  // is made with the first message, which is why it was absent above.
  manager_->debug = true;
  manager_->ShowInterstitial(InterstitialClosed{});
  EXPECT_NE(ScreenWriter::logMessage.find("DebugMessages instance created on DebugMessagesHolder"), std::string::npos);
  EXPECT_NE(ScreenWriter::logMessage.find("Interstitial loaded from Ludica"), std::string::npos);
  // The draw list is looked at after a frame, since the console has to take part in one before it
  // has anything to draw.
  frames(1);
  EXPECT_FALSE(ui_.draw_list().items.empty()) << "the console is drawn";
}

} // namespace
} // namespace ads::testing
