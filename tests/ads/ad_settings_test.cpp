/*
 * Checks how the ad settings are read and how a downloaded file changes the ranking of the
 * networks. The first tests hand text straight to the parser or load the built-in record. The
 * others start the manager on two networks whose orders and weights disagree on purpose, let it
 * fetch a file from disk or from a local server, and play frames until the rule changes or a log
 * line appears. The ranked lists then show whether order or weight decided.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "ad_server_process.h"
#include "ads_fixture.h"
#include "engine/log.h"

namespace ads::testing {
namespace {

// Only the interstitial numbers vary; banner and rewarded settings are always order 1 and weight
// 1. The ad types are 1 for banner, 2 for interstitial and 3 for rewarded, and the text is a bare
// object that the caller places inside an "advertisers" list.
std::string entry(int advertiser, int interstitial_order, int interstitial_weight) {
  auto type = [](int t, int order, int weight) {
    return "{\"adType\": " + std::to_string(t) + ", \"orderAndroid\": " + std::to_string(order) +
           ", \"weightAndroid\": " + std::to_string(weight) + "}";
  };
  return "{\"advertiser\": " + std::to_string(advertiser) + ", \"bannerSettings\": " + type(1, 1, 1) +
         ", \"interstitialSettings\": " + type(2, interstitial_order, interstitial_weight) + ", \"rewardedSettings\": " + type(3, 1, 1) + "}";
}

TEST(AdSettingsFile, MissingNumbersReadAsZeroAndNetworkFourIsLudica) {
  std::string error;
  std::optional<AdOrder> order = parse_ad_order(R"({"interstitialMediation": 1, "comment": "ignored",
      "advertisers": [{"advertiser": 4, "interstitialSettings": {"adType": 2, "weightAndroid": 5}}]})", error);
  ASSERT_TRUE(order) << error;
  // No banner rule is given, so it reads as 0, which is the choice by order. The interstitial rule
  // of 1 is the choice by percentage. The unknown "comment" key does not get the file refused.
  EXPECT_EQ(order->bannerMediation, SupportedMediation::OrderMediation);
  EXPECT_EQ(order->interstitialMediation, SupportedMediation::PercentMediation);
  ASSERT_EQ(order->advertisers.size(), 1u);
  const MediationSettings& ludica = order->advertisers[0];
  EXPECT_EQ(ludica.GetAdvertiser(), SupportedAdvertisers::Ludica);
  EXPECT_EQ(ludica.interstitialSettings.Weight(), 5);
  EXPECT_EQ(ludica.interstitialSettings.Order(), 0);
  EXPECT_EQ(ludica.bannerSettings.Order(), 0) << "a missing settings object serves nothing";
  EXPECT_EQ(ludica.rewardedSettings.Weight(), 0);
}

TEST(AdSettingsFile, TextThatIsNoSettingsFileIsRefusedWithItsReason) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // The huge text would be valid JSON with an empty list, so its length is the only ground for
  // refusing it. The last case expects the path of the offending value in the message, down to the
  // index in the list.
  const Case cases[] = {
      {"empty", "", "empty"},
      {"not JSON", "<html>503</html>", ""},
      {"cut short", "{\"interstitialMediation\": 1, \"advertisers\": [" + entry(0, 1, 1), ""},
      {"a list", "[1, 2]", "not a JSON object"},
      {"huge", "{\"advertisers\": [" + std::string(MAX_SETTINGS_BYTES, ' ') + "]}", "bytes"},
      {"unknown network", "{\"advertisers\": [" + entry(42, 1, 1) + "]}", "names no network"},
      {"negative network", "{\"advertisers\": [" + entry(-1, 1, 1) + "]}", "names no network"},
      {"unknown rule", "{\"bannerMediation\": 7}", "no choice rule"},
      {"wrong kind", "{\"advertisers\": [{\"advertiser\": \"Admob\"}]}", "advertisers[0].advertiser"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(parse_ad_order(c.text, error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(AdSettingsFile, TheBuiltInRecordSwitchesOnTheTwoNetworksWithIdsForEveryPlatform) {
  std::optional<AdSettings> s = load_built_in_settings();
  ASSERT_TRUE(s);
  for (SupportedAdvertisers a : {SupportedAdvertisers::Admob, SupportedAdvertisers::Ludica}) {
    SCOPED_TRACE(std::string(name_of(a)));
    // This check is fatal because the settings behind the pointer are read further down, outside
    // the loop.
    ASSERT_NE(s->GetAdvertiserSettings(a), nullptr);
    std::vector<PlatformSettings> ids = s->GetPlaftormSettings(a);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_TRUE(ids[0].enabled && ids[0].hasInterstitial && ids[0].hasRewarded && ids[0].hasBanner);
    EXPECT_FALSE(ids[0].idInterstitial.id.empty());
  }
  EXPECT_TRUE(s->canShowBanner);
  EXPECT_FALSE(s->debugMode);
  EXPECT_EQ(s->GetAdvertiserSettings(SupportedAdvertisers::Ludica)->interstitialSettings.Order(), 1);
}

class ExternalFileTest : public AdsTest {
protected:
  /// The manager started on two networks (Admob and Ludica) with interstitials by order, Admob
  /// first, and `url` as the external file.
  Advertisements& start(const std::string& url, bool debug = false) {
    AdSettings s;
    s.debugMode = debug;
    for (SupportedAdvertisers a : {SupportedAdvertisers::Admob, SupportedAdvertisers::Ludica}) {
      AdvertiserSettings on;
      on.advertiser = a;
      on.useSDK = true;
      s.advertiserSettings.push_back(on);
      MediationSettings m(a);
      // By order, Admob leads for all three ad types. By weight the outcome differs: banner and
      // rewarded have Admob 0 and Ludica 3, while the line after the loop gives interstitials
      // Admob 4 and Ludica 0. A weight of 0 drops a network from its list, so each list shows
      // which rule made it.
      const int order = a == SupportedAdvertisers::Admob ? 1 : 2;
      for (AdTypeSettings* t : {&m.bannerSettings, &m.interstitialSettings, &m.rewardedSettings}) {
        t->Order(order);
        t->Weight(a == SupportedAdvertisers::Admob ? 0 : 3);
      }
      m.interstitialSettings.Weight(a == SupportedAdvertisers::Admob ? 4 : 0);
      s.mediationSettings.push_back(m);
    }
    s.externalFileUrl = url;
    // The manager belongs to the world, so a test that tries several addresses calls new_world()
    // before each one to begin again from the built-in ranking.
    Advertisements& manager = Advertisements::Instance(*world_);
    manager.Initialize(s);
    return manager;
  }
  static std::vector<SupportedAdvertisers> ranked(const std::vector<Advertiser>& list) {
    std::vector<SupportedAdvertisers> out;
    for (const Advertiser& a : list) out.push_back(a.advertiser);
    return out;
  }
  // The temporary stream is closed at the end of the statement, so the whole text is on disk
  // before a download can begin.
  void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string folder() {
    // The process id keeps test programs that run at the same time out of each other's files.
    const std::string dir = ::testing::TempDir() + "gunsight_ad_settings_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    // Local file addresses must be allowed for this folder before a manager is started on one.
    engine::http().allow_local_files_under(dir);
    return dir;
  }
};

TEST_F(ExternalFileTest, NoDownloadForAnEmptyPlaceholderOrFtpAddress) {
  for (const char* url : {"", "Paste your external config file url here", "ftp://127.0.0.1/ad_settings.json"}) {
    SCOPED_TRACE(url);
    new_world();
    Advertisements& manager = start(url);
    // The count is read before any frame, so a download that was started and failed quickly could
    // not go unnoticed. The frames after it show that nothing is started late either.
    EXPECT_EQ(engine::http().in_flight(), 0);
    frames(3);
    EXPECT_EQ(manager.interstitialMediation, SupportedMediation::OrderMediation);
  }
}

TEST_F(ExternalFileTest, AWeightFileFromTheServerMovesInterstitialsToTheSecondNetwork) {
  AdServerProcess server({});
  ASSERT_FALSE(server.url().empty()) << server.first_line();
  const std::string dir = folder();
  // Network 0 is Admob, with order 1 and weight 0; network 4 is Ludica, with order 2 and weight 5.
  // By order Admob would still lead, so only the switch to weights can leave Ludica alone in the
  // list.
  write(dir + "/weights.json", "{\"interstitialMediation\": 1, \"advertisers\": [" + entry(0, 1, 0) + ", " + entry(4, 2, 5) + "]}");
  // The file's own address form and the tools' server both go through the same download path.
  for (const std::string& url : {"file://" + dir + "/weights.json", server.url() + "ad_settings.json"}) {
    SCOPED_TRACE(url);
    new_world();
    Advertisements& manager = start(url);
    EXPECT_EQ(ranked(manager.interstitialAdvertisers), (std::vector{SupportedAdvertisers::Admob, SupportedAdvertisers::Ludica}));
    // The wait ends on the frame in which the rule changes, and the list is read straight after
    // it, so the manager has to apply the rule and the new ranking together.
    ASSERT_TRUE(run_until([&] { return manager.interstitialMediation == SupportedMediation::PercentMediation; }));
    if (url.starts_with("file")) {
      EXPECT_EQ(ranked(manager.interstitialAdvertisers), std::vector{SupportedAdvertisers::Ludica});
    } else {
      // tools/ad_server/ad_settings.json weighs both networks alike.
      EXPECT_EQ(ranked(manager.interstitialAdvertisers), (std::vector{SupportedAdvertisers::Admob, SupportedAdvertisers::Ludica}));
    }
  }
}

TEST_F(ExternalFileTest, AnEmptyAdvertisersListChangesOnlyTheRules) {
  const std::string dir = folder();
  write(dir + "/rules.json", R"({"bannerMediation": 1, "interstitialMediation": 1, "rewardedMediation": 1, "advertisers": []})");
  Advertisements& manager = start("file://" + dir + "/rules.json");
  // An empty list must not wipe the networks given at the start: the weights from start() are what
  // the new rules now work on.
  ASSERT_TRUE(run_until([&] { return manager.rewardedMediation == SupportedMediation::PercentMediation; }));
  // By weight now: Admob's banner and rewarded weights are 0, so it drops out of those two.
  EXPECT_EQ(ranked(manager.bannerAdvertisers), std::vector{SupportedAdvertisers::Ludica});
  EXPECT_EQ(ranked(manager.rewardedAdvertisers), std::vector{SupportedAdvertisers::Ludica});
  // Interstitials go the other way, with Admob at 4 and Ludica at 0, so a single ranking shared by
  // all three ad types would fail here.
  EXPECT_EQ(ranked(manager.interstitialAdvertisers), std::vector{SupportedAdvertisers::Admob});
}

TEST_F(ExternalFileTest, ABadFileOrAFailedDownloadKeepsTheBuiltInRankingWithOneLogLine) {
  const std::string dir = folder();
  write(dir + "/cut.json", "{\"interstitialMediation\": 1, \"advertisers\": [");
  // Both broken files carry an interstitial rule of 1 ahead of the part that is wrong. The rule
  // must not be taken over either: a file counts as a whole or not at all.
  write(dir + "/unknown.json", "{\"interstitialMediation\": 1, \"advertisers\": [" + entry(12, 1, 1) + "]}");
  AdServerProcess server({});
  ASSERT_FALSE(server.url().empty());
  for (const std::string& url : {"file://" + dir + "/cut.json", "file://" + dir + "/unknown.json", "file://" + dir + "/missing.json",
                                server.url() + "no_such_file.json"}) {
    SCOPED_TRACE(url);
    new_world();
    engine::LogCapture log;
    Advertisements& manager = start(url);
    // The log line is the only sign that a failed attempt is over, since the settings themselves
    // do not change.
    ASSERT_TRUE(run_until([&] { return log.contains("ad settings file"); }));
    EXPECT_EQ(log.count("the built-in ranking stays"), 1);
    EXPECT_EQ(manager.interstitialMediation, SupportedMediation::OrderMediation);
    EXPECT_EQ(ranked(manager.interstitialAdvertisers), (std::vector{SupportedAdvertisers::Admob, SupportedAdvertisers::Ludica}));
  }
}

TEST_F(ExternalFileTest, TheServersFileAddressTakesThePlaceOfTheRecordsAndItsQueryStaysOutOfTheLog) {
  AdServerProcess server({});
  ASSERT_FALSE(server.url().empty());
  common::ServerAddresses addresses;
  // The query stands for a private part of the address. The download needs it, but the log and the
  // on-screen text may show the address only without it.
  addresses.ad_settings_url = server.url() + "ad_settings.json?key=secret-value";
  common::set_servers(addresses);
  engine::LogCapture log;
  // The record holds just the placeholder, for which no download starts, so the change of rule
  // below can only come from the server's address. Debug mode is on to make the manager write the
  // address to the screen text.
  Advertisements& manager = start("Paste your external config file url here", true);
  ASSERT_TRUE(ScreenWriter::logMessage.find("URL: ") != std::string::npos);
  ASSERT_TRUE(run_until([&] { return manager.interstitialMediation == SupportedMediation::PercentMediation; }));
  // The lines are searched after the download has finished, so those written during the transfer
  // are covered as well as those written at the start.
  for (const engine::LogLine& line : log.lines()) EXPECT_EQ(line.text.find("secret-value"), std::string::npos) << line.text;
  EXPECT_EQ(ScreenWriter::logMessage.find("secret-value"), std::string::npos);
}

} // namespace
} // namespace ads::testing
