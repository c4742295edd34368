/*
 * Runs the manager and its local networks against an ad server process and checks what reaches the
 * screen. A test starts the server, `start` stores its address and then initialises the manager,
 * and the networks load over HTTP while `run_until`, `frames` or `step` pump both the service and
 * the world. Once an ad is up, `shown` looks for active objects below the network's views and
 * `click` sends pointer events through `ui_`, so closing takes the player's own path. The last
 * test needs no world and feeds descriptions straight to the parser.
 */
#include <string>

#include "ad_server_process.h"
#include "ads/local_ad_network.h"
#include "ads_fixture.h"
#include "engine/log.h"

namespace ads::testing {
namespace {

class LocalNetworkTest : public AdsTest {
protected:
  /// The manager on the game's own settings record, its networks asking `server`.
  Advertisements& start(const AdServerProcess& server) {
    EXPECT_FALSE(server.url().empty()) << server.first_line();
    // The address has to be in place before Initialize, because a manager started without one
    // reports that no ad server is set and asks for nothing.
    set_ad_server(server.url());
    Advertisements& manager = Advertisements::Instance(*world_);
    manager.Initialize();
    EXPECT_TRUE(Advertisements::initialized);
    return manager;
  }
  LocalAdNetwork& network(Advertisements& manager, SupportedAdvertisers which) {
    // Looks the network up by its identity, since its place in the list follows the settings. The
    // cast is dereferenced at once, so `which` must name a network served by a LocalAdNetwork.
    for (Advertiser& a : manager.allAdvertisers)
      if (a.advertiser == which) return *dynamic_cast<LocalAdNetwork*>(a.advertiserScript);
    ADD_FAILURE() << "no such network";
    // A reference must be returned even after the failure is recorded; `at` throws on an empty
    // list instead of reading past its end.
    return *dynamic_cast<LocalAdNetwork*>(manager.allAdvertisers.at(0).advertiserScript);
  }
  // Null covers three cases: the network has no views yet, the path does not exist, or the object
  // or one of its parents is inactive. A null result therefore means "not visible", not "not
  // created".
  engine::GameObject* shown(LocalAdNetwork& n, std::string_view path) {
    engine::GameObject* root = n.views();
    engine::GameObject* o = root ? root->transform().find(path) : nullptr;
    return o && o->active_in_hierarchy() ? o : nullptr;
  }
  void click(engine::GameObject& target) {
    // The point is taken before the press and used for the release too, so both phases hit the
    // same spot even if the press changes the layout. Each phase gets a frame of its own.
    const engine::Vec2 at = ui_.screen_rect(target).centre();
    ui_.pointer(engine::MOUSE_POINTER, engine::PointerPhase::Began, at);
    step();
    ui_.pointer(engine::MOUSE_POINTER, engine::PointerPhase::Ended, at);
    step();
  }
  static std::string text_of(engine::GameObject* o) {
    auto* t = o ? o->get_component<engine::Text>() : nullptr;
    return t ? t->text : std::string("<none>");
  }
};

TEST_F(LocalNetworkTest, AnInterstitialFromTheServerShowsItsPictureAndClosesAfterItsWait) {
  AdServerProcess server({"--delay", "0.05"});
  Advertisements& manager = start(server);
  ASSERT_TRUE(run_until([&] { return manager.IsInterstitialAvailable(); })) << "both networks load one";
  LocalAdNetwork& ludica = network(manager, SupportedAdvertisers::Ludica);
  // The wait above ends as soon as either network has an ad. Ludica must have one too, or the
  // ranking would rightly pass over it and the check of first place below would fail.
  ASSERT_TRUE(run_until([&] { return ludica.IsInterstitialAvailable(); }));

  int closed = 0;
  manager.ShowInterstitial([&closed] { ++closed; });
  ASSERT_TRUE(ludica.showing()) << "the settings rank Ludica first for interstitials";
  step();
  engine::GameObject* picture = shown(ludica, "interstitial/picture");
  ASSERT_NE(picture, nullptr);
  auto* raw = picture->get_component<engine::RawImage>();
  ASSERT_TRUE(raw && raw->picture());
  EXPECT_EQ(raw->picture()->width, 640);
  EXPECT_EQ(text_of(shown(ludica, "interstitial/picture/mark/label")), "TEST AD");
  EXPECT_EQ(shown(ludica, "interstitial/close"), nullptr) << "no way out during the first seconds";

  // 3 s at 60 frames a second is 180 frames; the two extra absorb the truncation to int and the
  // rounding of summed frame times. The wait is counted in world time, so these frames need no
  // sleeping.
  frames(static_cast<int>(3.0f / FRAME) + 2); // the test ads wait 3 s
  engine::GameObject* close = shown(ludica, "interstitial/close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(closed, 0);
  click(*close);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(shown(ludica, "interstitial"), nullptr);
  EXPECT_FALSE(ludica.showing());
  EXPECT_TRUE(run_until([&] { return ludica.IsInterstitialAvailable(); })) << "the next one loads";
}

TEST_F(LocalNetworkTest, ARewardedVideoPaysWhenWatchedToTheEndAndNotWhenSkipped) {
  AdServerProcess server({});
  Advertisements& manager = start(server);
  LocalAdNetwork& admob = network(manager, SupportedAdvertisers::Admob);
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipped" : "watched");
    // Both rounds share one manager, and the first uses up its video, so the second has to wait
    // for another to load.
    ASSERT_TRUE(run_until([&] { return admob.IsRewardVideoAvailable(); }));
    int calls = 0;
    bool paid = false;
    std::string from;
    manager.ShowRewardedVideo([&](bool completed, std::string network) {
      ++calls;
      paid = completed;
      from = network;
    });
    ASSERT_TRUE(admob.showing()) << "the settings rank Admob first for rewarded videos";
    step();
    // One frame has passed, leaving about 4.98 s, and the label still has to read 5: the remaining
    // time must not be rounded down.
    EXPECT_EQ(text_of(shown(admob, "rewarded/countdown")), "Reward in 5 s");
    engine::GameObject* close = shown(admob, "rewarded/close");
    // Unlike the interstitial's, this close button is there from the first frame, which is what
    // makes skipping possible.
    ASSERT_NE(close, nullptr);
    if (skip) {
      // 60 frames are 1 s of the 5 s, well short of the reward.
      frames(60);
      click(*close);
    } else {
      frames(static_cast<int>(5.0f / FRAME) + 2);
      EXPECT_EQ(text_of(shown(admob, "rewarded/countdown")), "Reward earned");
      EXPECT_EQ(calls, 0) << "paid once the player closes it";
      click(*close);
    }
    frames(1); // this network calls back one frame later
    EXPECT_EQ(calls, 1);
    // A skipped video still calls back once, with false, so the caller learns that it ended in
    // both rounds.
    EXPECT_EQ(paid, !skip);
    EXPECT_EQ(from, "Admob");
  }
}

TEST_F(LocalNetworkTest, ABannerShowsAlongTheEdgeItWasAskedForUntilHidden) {
  AdServerProcess server({});
  Advertisements& manager = start(server);
  int in_house_hidden = 0;
  Advertisements::On_Hide_Custom_Banner.subscribe([&in_house_hidden] { ++in_house_hidden; });
  for (BannerPosition position : {BannerPosition::TOP, BannerPosition::BOTTOM}) {
    SCOPED_TRACE(position == BannerPosition::TOP ? "top" : "bottom");
    manager.ShowBanner(position, BannerType::SmartBanner);
    // The banner arrives over HTTP, so it is not on screen when ShowBanner returns.
    ASSERT_TRUE(run_until([&] { return manager.IsBannerOnScreen(); }));
    LocalAdNetwork& admob = network(manager, SupportedAdvertisers::Admob);
    engine::GameObject* banner = shown(admob, "banner");
    ASSERT_NE(banner, nullptr) << "Admob is first for banners";
    step();
    const engine::Rect r = ui_.screen_rect(*banner);
    const engine::Vec2 screen = ui_.screen_size();
    EXPECT_FLOAT_EQ(r.size().x, screen.x);
    // Screen y grows upwards: a top banner ends at the screen height and a bottom one starts at 0.
    if (position == BannerPosition::TOP) EXPECT_FLOAT_EQ(r.max.y, screen.y);
    else EXPECT_FLOAT_EQ(r.min.y, 0);
    EXPECT_EQ(text_of(shown(admob, "banner/mark/label")), "TEST AD");
    manager.HideBanner();
    EXPECT_EQ(shown(admob, "banner"), nullptr);
    EXPECT_FALSE(manager.IsBannerOnScreen());
  }
  EXPECT_EQ(in_house_hidden, 2 + 2) << "each show and each hide hides the in-house banner";
}

TEST_F(LocalNetworkTest, ABrokenServerLoadsNothingHoldsNoFrameAndLogsOnce) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    const char* logged;
  };
  const Case cases[] = {
      {"404", {"--fault", "404"}, "did not answer"},
      {"500", {"--fault", "500"}, "did not answer"},
      {"garbage pictures", {"--fault", "picture"}, "picture did not load"},
      {"no fill", {"--fill", "0"}, "no fill"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The capture begins before the manager starts, so no early line is missed, and is new for
    // each case, so counts start from zero.
    engine::LogCapture log;
    AdServerProcess server(c.arguments);
    // A manager that has started ignores a second Initialize, so each case needs a new one to ask
    // its own server.
    new_world();
    Advertisements& manager = start(server);
    LocalAdNetwork& ludica = network(manager, SupportedAdvertisers::Ludica);
    ASSERT_TRUE(run_until([&] { return log.count(c.logged) >= 4; })) << "both networks, interstitial and rewarded";
    // Another round of retries says nothing new.
    frames(static_cast<int>(LocalAdNetwork::RETRY_SECONDS / FRAME) + 10);
    // `frames` does not sleep, so the retried requests may still be out. This gives them up to 5 s
    // of real time to fail and log; the result is ignored because the count below is the check.
    run_until([] { return engine::http().in_flight() == 0; }, 5);
    EXPECT_EQ(log.count(c.logged), 4);
    EXPECT_FALSE(manager.IsInterstitialAvailable());
    EXPECT_FALSE(manager.IsRewardVideoAvailable());
    int in_house = 0;
    // The subscriber refers to a local of this round; `new_world` empties the events before the
    // next round begins.
    Advertisements::On_Show_Custom_Interstitial.subscribe([&in_house] { ++in_house; });
    manager.ShowInterstitial(InterstitialClosed{});
    EXPECT_EQ(in_house, 1) << "online with no fill: the in-house interstitial";
    EXPECT_FALSE(ludica.showing());
  }
}

TEST_F(LocalNetworkTest, AServerThatNeverAnswersLeavesTheGameRunning) {
  AdServerProcess server({"--fault", "silent"});
  Advertisements& manager = start(server);
  const auto begin = std::chrono::steady_clock::now();
  // 600 frames are 10 s of game time, run without sleeping. The real time they take is printed for
  // the reader and has no limit here.
  frames(600);
  std::printf("600 frames beside a silent ad server: %.0f ms\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  EXPECT_GT(engine::http().in_flight(), 0) << "the requests are still out";
  EXPECT_FALSE(manager.IsInterstitialAvailable());
}

TEST_F(LocalNetworkTest, OfflineOrWithoutAServerNothingIsAskedAndTheInHouseEventsStayQuiet) {
  for (bool offline : {true, false}) {
    SCOPED_TRACE(offline ? "offline" : "no server");
    engine::LogCapture log;
    new_world();
    // The override outlives `new_world`, so the second round has to put the device back online
    // itself.
    if (offline) engine::set_internet_reachability_override(engine::InternetReachability::NotReachable);
    else engine::set_internet_reachability_override(engine::InternetReachability::ViaLocalAreaNetwork);
    // Each round removes one condition and keeps the other: an address while offline, then a
    // connection without an address. Whatever stops the requests is thus the condition named in
    // the trace.
    if (offline) set_ad_server("http://127.0.0.1:9/");
    else common::set_servers({});
    Advertisements& manager = Advertisements::Instance(*world_);
    manager.Initialize();
    frames(30);
    EXPECT_EQ(engine::http().in_flight(), 0);
    EXPECT_TRUE(log.contains(offline ? "offline" : "no ad server set"));
    int in_house = 0;
    Advertisements::On_Show_Custom_Interstitial.subscribe([&in_house] { ++in_house; });
    manager.ShowInterstitial(InterstitialClosed{});
    // Being online decides this: with a connection but no server the in-house interstitial is
    // still raised once, while offline it is not.
    EXPECT_EQ(in_house, offline ? 0 : 1);
  }
}

TEST(LocalAdDescription, APictureNameThatLeavesThePicturesFolderIsRefused) {
  struct Case {
    const char* json;
    bool ok;
  };
  const Case cases[] = {
      {R"({"picture": "a.png", "close_after": 99, "duration": 0})", true},
      {R"({"picture": "../prefs.sqlite3"})", false},
      {R"({"picture": "http://elsewhere/a.png"})", false},
      {R"({"picture": ".hidden"})", false},
      {R"({"picture": ""})", false},
      {R"({"title": 5, "picture": "a.png"})", false},
      {R"(not json)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    // A refused description gives an empty optional. That holds for a bad path as well as for a
    // title of the wrong type or text that is not JSON.
    std::optional<LocalAd> ad = parse_local_ad(c.json, error);
    EXPECT_EQ(ad.has_value(), c.ok) << error;
    // Times out of range are clamped, not refused: 99 comes down to MAX_CLOSE_AFTER and a duration
    // of 0 goes up to 1 s.
    if (ad) {
      EXPECT_EQ(ad->close_after, LocalAdNetwork::MAX_CLOSE_AFTER);
      EXPECT_EQ(ad->duration, 1.0f);
    }
  }
}

} // namespace
} // namespace ads::testing
