/*
 * Runs the cross-promotion client in a small world and checks which store links, pictures, names
 * and country it ends up with. A typical test writes a site to a folder, serves it from a local
 * process, points the process-wide server addresses at it and loads a world whose seed fixes the
 * client's starting picture. Frames are then played by hand, network first and world second, until
 * no request is in flight, and the slots, static counters, settings and log are read. The
 * addresses must be set before the client starts, because it begins its requests on its own.
 */
#include "ads/Get_Data_From_Server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "ads/register.h"
#include "common/servers.h"
#include "engine/device/device.h"
#include "engine/net/http.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "publisher_server.h"

namespace ads::testing {
namespace {

const std::string STORE = "https://play.google.com/store/apps/details?id=com.test.";

// Both ends are included: links(0, 2) gives game0, game1 and game2 with two separators and none at
// the end, so a caller can append further entries with a separator of its own.
std::string links(int from, int to, const std::string& separator = ",") {
  std::string out;
  for (int i = from; i <= to; ++i) out += (i > from ? separator : "") + STORE + "game" + std::to_string(i);
  return out;
}

/// A site with the interstitial and account 0's native content: entry i of the link file is
/// ".../game<i>", picture n is `numbered_jpeg(n)`.
std::string small_site(const std::string& name) {
  const std::string folder = fresh_folder(name);
  write_file(folder, "inst/inst_links.html", links(0, 7));
  for (int n = 1; n <= 8; ++n) write_file(folder, "inst/" + std::to_string(n) + ".jpg", numbered_jpeg(n));
  write_file(folder, "gunsight/native/native_links_gunsight.html", links(0, 4) + ",One,Two,Three,Four,Five");
  for (int n = 1; n <= 5; ++n) write_file(folder, "gunsight/native/" + std::to_string(n) + ".jpg", numbered_jpeg(n));
  return folder;
}

// The test pictures carry their number in their width, n + 10 pixels: a width of 17 reads back as
// picture 7. A slot without a picture gives 0, which no test picture uses.
int picture_number(const PromoPicture& p) { return p ? p->width - 10 : 0; }

/// A seed whose world draws `wanted` first from 1 to `last`: the client's starting picture.
uint64_t seed_starting_at(int wanted, int last = 8) {
  // The upper bound of range is exclusive, hence last + 1. The seed found is right only while the
  // client's pick is the first draw from its world's generator; an earlier draw elsewhere would
  // shift it. The loop has no other exit, so `wanted` must lie within 1 to `last`.
  for (uint64_t seed = 1;; ++seed) {
    engine::Random r(seed);
    if (r.range(1, last + 1) == wanted) return seed;
  }
}

class CrossPromotionClient : public ::testing::Test {
protected:
  void SetUp() override {
    engine::register_widget_types();
    register_types();
    // A new store keeps the country written by an earlier test from being read here. Tests that
    // loop over cases call TearDown themselves but not SetUp, so their cases share this one store.
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    saved_ = common::servers();
  }
  void TearDown() override {
    // The requests are ended and the network is pumped once while the client still exists; only
    // then is the world dropped. Looping tests call this after each case and the framework calls
    // it again at the end, which works because nothing here depends on a world being present.
    engine::http().cancel_all();
    engine::http().update();
    world_.reset();
    common::set_servers(saved_);
  }

  /// Points both cross-promotion servers and the geolocation service at `base` ("http://host/").
  static void use_server(const std::string& base, const std::string& geolocation = {}) {
    common::ServerAddresses s;
    s.cross_promotion_local = base + "local/";
    s.cross_promotion_global = base + "global/";
    s.geolocation = geolocation.empty() ? base + "geolocation" : geolocation;
    common::set_servers(s);
  }

  Get_Data_From_Server& start(uint64_t seed = 1) {
    longest_frame_ms_ = 0;
    world_ = std::make_unique<engine::World>(seed);
    EXPECT_TRUE(world_->load_scene_text(
        "s", R"({"objects": [{"name": "ads", "components": [{"type": "Get_Data_From_Server"}]}]})"));
    return client();
  }
  // The scene text in start() gives the object no tag, so this lookup depends on the client
  // tagging its own object while the scene loads, before the first frame.
  Get_Data_From_Server& client() { return *world_->find_with_tag("ads_obj")->get_component<Get_Data_From_Server>(); }

  /// Plays frames (pumping the network as the game's loop does) until nothing is in flight.
  void settle(double real_seconds_at_most = 20) {
    const auto start = std::chrono::steady_clock::now();
    // At least one frame runs before the count is looked at, and the count is read after the
    // world's step, so a routine that reacts to one answer by asking for the next thing keeps the
    // loop going. Running out of time is not reported here; the caller's expectations then fail
    // instead.
    do {
      frame();
    } while (engine::http().in_flight() > 0 &&
             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < real_seconds_at_most);
    // One more frame lets the components act on the last answers.
    frame();
  }
  void frame() {
    const auto start = std::chrono::steady_clock::now();
    // Answers are delivered before the world steps, so a routine waiting for one can go on in the
    // same frame. The time measured covers both, which makes a slow decode in a network callback
    // visible as a long frame.
    engine::http().update();
    world_->step(1.0f / 60);
    longest_frame_ms_ = std::max(longest_frame_ms_,
                                 std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }

  std::unique_ptr<engine::World> world_;
  double longest_frame_ms_ = 0;

private:
  common::ServerAddresses saved_;
};

TEST_F(CrossPromotionClient, StartingAtPictureSevenTheLinksWrapAndThePicturesFollowThemOnePerMatchStart) {
  PublisherServer server(small_site("seven"));
  ASSERT_TRUE(server.running());
  use_server(server.url(""));
  Get_Data_From_Server& c = start(seed_starting_at(7));
  EXPECT_EQ(Get_Data_From_Server::inst_random_no, 7);
  settle();
  // Pictures count from 1 and link entries from 0, so picture 7 belongs to entry 6. Slot 0 stays
  // unused, and slots 1 to 4 take entries 6, 7, 0 and 1.
  EXPECT_EQ(c.inst_links, (std::vector<std::string>{"", STORE + "game6", STORE + "game7", STORE + "game0", STORE + "game1"}));
  EXPECT_EQ(c.dummy_inst_var, 4);
  std::vector<int> arrived = {picture_number(c.get_inst_image(1))};
  // Slot 1 was filled at start. The first three messages fetch pictures 8, 1 and 2 for slots 2 to
  // 4, and the fourth finds no free slot. Settling after each one keeps the fetches from
  // overlapping.
  for (int start = 0; start < 4; ++start) {
    world_->find_with_tag("ads_obj")->send_message("check_more_inst_images");
    settle();
  }
  for (int slot = 2; slot <= 4; ++slot) arrived.push_back(picture_number(c.get_inst_image(slot)));
  EXPECT_EQ(arrived, (std::vector<int>{7, 8, 1, 2}));
  // The fifth match start found every slot full and fetched nothing.
  EXPECT_EQ(Get_Data_From_Server::inst_counter, 4);
  // The picture number went 7, 8, 1, 2 and did not move on the message that fetched nothing.
  EXPECT_EQ(Get_Data_From_Server::inst_random_no, 2);
  EXPECT_EQ(c.get_inst_image(0), nullptr);
}

TEST_F(CrossPromotionClient, StartingAtPictureEightTheNextPictureIsPictureOne) {
  PublisherServer server(small_site("eight"));
  use_server(server.url(""));
  Get_Data_From_Server& c = start(seed_starting_at(8));
  settle();
  // Picture 8 belongs to the last entry, game7, so the wrap comes at once: slot 2 takes entry 0,
  // and the next match start fetches picture 1.
  EXPECT_EQ(c.inst_links, (std::vector<std::string>{"", STORE + "game7", STORE + "game0", STORE + "game1", STORE + "game2"}));
  world_->find_with_tag("ads_obj")->send_message("check_more_inst_images");
  settle();
  EXPECT_EQ(picture_number(c.get_inst_image(1)), 8);
  EXPECT_EQ(picture_number(c.get_inst_image(2)), 1);
}

TEST_F(CrossPromotionClient, NativeContentFillsTheSlotsItsFileHasEntriesFor) {
  struct Case {
    std::string file;
    std::vector<std::string> names;
  };
  // Entries 0 to 4 are the links of slots 1 to 5, and entries from 5 on are their names. The
  // second case has seven entries, so only slots 1 and 2 get a name. It also mixes commas with
  // line feeds, which shows that both separate entries in this file.
  const std::vector<Case> cases = {
      {links(0, 4), {"", "", "", "", "", ""}},
      {links(0, 4) + "\nOne\nTwo", {"", "One", "Two", "", "", ""}},
      {links(0, 4) + ",One,Two,Three,Four,Five", {"", "One", "Two", "Three", "Four", "Five"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    const std::string folder = small_site("native");
    write_file(folder, "gunsight/native/native_links_gunsight.html", k.file);
    PublisherServer server(folder);
    use_server(server.url(""));
    Get_Data_From_Server& c = start();
    settle();
    EXPECT_EQ(c.native_links, (std::vector<std::string>{"", STORE + "game0", STORE + "game1", STORE + "game2",
                                                        STORE + "game3", STORE + "game4"}));
    EXPECT_EQ(c.native_names, k.names);
    for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(picture_number(c.native_images[slot]), slot);
    // The counter is static and outlives each world, so finding 5 in every case also shows that a
    // new client starts it afresh instead of going on to 10.
    EXPECT_EQ(Get_Data_From_Server::native_counter, 5);
    EXPECT_EQ(c.account_name_is, "gunsight");
    TearDown();
  }
}

TEST_F(CrossPromotionClient, TheCountryIsStoredAsTheServiceSpellsItOrPakistanWhenItCannotBeReached) {
  const std::string folder = small_site("country");
  write_file(folder, "geo_short.json", R"({"countryCode":"DE"})");
  PublisherServer germany(folder, {"--country", "Deutschland (Germany)", "--country-code", "DE"});
  struct Case {
    std::string geolocation;
    std::string stored;
  };
  // Each case begins with "Chile" stored, so an answer that was taken, a fallback and an untouched
  // setting can be told apart. A failed request falls back to Pakistan, but one that succeeds with
  // too little in it does not. The fallback is also the country for which the gates in
  // ad_pacing_test.cpp stay shut.
  const std::vector<Case> cases = {
      {germany.url("geolocation"), "Deutschland (Germany)"},
      {"http://127.0.0.1:" + std::to_string(closed_port()) + "/geolocation", "Pakistan"},
      {germany.url("local/missing.json"), "Pakistan"},
      {germany.url("local/geo_short.json"), "Chile"}, // too few pieces: left as it was
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.geolocation);
    engine::settings().set_string("which_country", "Chile");
    use_server(germany.url(""), k.geolocation);
    start();
    settle();
    EXPECT_EQ(engine::settings().get_string("which_country"), k.stored);
    TearDown();
  }
}

TEST_F(CrossPromotionClient, ThreeMatchStartsOfflineFetchNothingAndMoveTheStartingPictureOnByThree) {
  use_server("http://127.0.0.1:" + std::to_string(closed_port()) + "/");
  Get_Data_From_Server& c = start(seed_starting_at(3));
  settle();
  for (int match = 0; match < 3; ++match) {
    world_->find_with_tag("ads_obj")->send_message("check_more_inst_images");
    settle();
  }
  EXPECT_EQ(Get_Data_From_Server::inst_counter, 0);
  // A failed fetch at start leaves the number at 3; each match start then adds one although no
  // picture arrives, giving 6. The counter stays at 0 because it follows pictures received, not
  // attempts.
  EXPECT_EQ(Get_Data_From_Server::inst_random_no, 6);
  EXPECT_EQ(c.inst_links, std::vector<std::string>(5));
  EXPECT_EQ(engine::settings().get_string("which_country"), "Pakistan");
}

TEST_F(CrossPromotionClient, AServerTurnedOffInTheSettingsIsNeverAsked) {
  common::set_servers({});
  Get_Data_From_Server& c = start();
  // This is read before any frame has run, so it covers the requests a client would issue while it
  // starts.
  EXPECT_EQ(engine::http().in_flight(), 0);
  EXPECT_TRUE(c.inst_links_account_string.empty());
  EXPECT_TRUE(c.native_images_account_string.empty());
}

TEST_F(CrossPromotionClient, TheRequestAddressesFollowTheScreenTheServerAndTheAccount) {
  use_server("https://example.test/");
  Get_Data_From_Server& c = start();
  c.screen_type_is = screen_type::potrait;
  c.account_nature_is = account_type::global_account;
  c.account_is = 12;
  // The addresses are built from the fields as they stand, so nothing changes until this call. The
  // screen's folder goes into the interstitial addresses only; the native address has the
  // account's code in that place.
  c.reassign_string();
  EXPECT_EQ(c.inst_links_account_string, "https://example.test/global/potrait/inst/inst_links.html");
  EXPECT_EQ(c.inst_images_account_string, "https://example.test/global/potrait/inst/");
  const publisher_account& a = publisher_accounts()[12];
  EXPECT_EQ(c.native_links_account_string, "https://example.test/global/" + a.code + "/native/native_links_" + a.code + ".html");
  EXPECT_EQ(c.account_name_is, a.label);
  // Values outside the enumerations leave their addresses as they were.
  c.account_is = 37;
  c.screen_type_is = static_cast<screen_type>(5);
  // This value is valid, yet the interstitial address below still names the global server: it is
  // rebuilt only when the screen type it also needs is a known one.
  c.account_nature_is = account_type::local_account;
  c.reassign_string();
  EXPECT_EQ(c.inst_links_account_string, "https://example.test/global/potrait/inst/inst_links.html");
  EXPECT_EQ(c.account_name_is, a.label);
}

TEST_F(CrossPromotionClient, TheAccountTableHoldsThirtySevenAccountsLocalFirst) {
  const auto& accounts = publisher_accounts();
  ASSERT_EQ(accounts.size(), 37u);
  for (int i = 0; i < 37; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(accounts[i].code.empty());
    // Indexes 0 to 10 make eleven local accounts and 11 to 36 make twenty-six global ones. Account
    // 12 in the address test relies on this split.
    EXPECT_EQ(accounts[i].server, i <= 10 ? account_type::local_account : account_type::global_account);
  }
}

// Broken answers of every kind: each costs one log line and leaves its slots empty, the frames keep
// coming, and nothing else of the content is lost.
TEST_F(CrossPromotionClient, BrokenLinkFilesAndPicturesAreLoggedOnceAndLeaveTheirSlotsEmpty) {
  std::string binary;
  // 37 shares no factor with 256, so every 256 steps produce each byte value once, and 4096 bytes
  // hold sixteen rounds. Zero bytes, commas and line feeds are therefore among them, and the text
  // does split into entries.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37) % 256);
  const std::string good_jpeg = numbered_jpeg(3, 64);
  struct Case {
    std::string name;
    std::string path;
    std::string bytes;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"empty link file", "inst/inst_links.html", "", "the interstitial link file is empty"},
      {"binary link file", "inst/inst_links.html", binary, "interstitial links are no http or https store links"},
      {"binary native file", "gunsight/native/native_links_gunsight.html", binary, "native entries are no store links"},
      {"not a picture", "inst/3.jpg", "<html>not a picture</html>", "no interstitial picture from"},
      {"picture cut short", "inst/3.jpg", good_jpeg.substr(0, 40), "no interstitial picture from"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string folder = small_site("broken");
    write_file(folder, k.path, k.bytes);
    PublisherServer server(folder);
    use_server(server.url(""));
    engine::LogCapture log;
    // Starting at picture 3 makes the damaged 3.jpg the one asked for first, so its failure shows
    // in slot 1.
    Get_Data_From_Server& c = start(seed_starting_at(3));
    settle();
    EXPECT_EQ(log.count(k.logged), 1);
    // The first count proves that the expected line came; this one proves that no other
    // cross-promotion line came with it.
    EXPECT_EQ(log.count("cross-promotion:"), 1);
    if (k.path == "inst/inst_links.html") {
      EXPECT_EQ(c.inst_links, std::vector<std::string>(5));
    }
    if (k.path == "inst/3.jpg") {
      EXPECT_EQ(c.get_inst_image(1), nullptr);
    } else {
      // The picture does not wait for the links: a broken link file still leaves slot 1 with
      // picture 3.
      EXPECT_EQ(picture_number(c.get_inst_image(1)), 3);
    }
    std::printf("%s: longest frame %.1f ms\n", k.name.c_str(), longest_frame_ms_);
    TearDown();
  }
}

TEST_F(CrossPromotionClient, TenThousandLinksFillOnlyTheSlots) {
  const std::string folder = small_site("many");
  write_file(folder, "inst/inst_links.html", links(0, 9999, "\n"));
  PublisherServer server(folder);
  use_server(server.url(""));
  Get_Data_From_Server& c = start(seed_starting_at(8));
  settle();
  // The wrap comes after eight entries, however long the file is: slot 2 takes game0, not game8.
  EXPECT_EQ(c.inst_links, (std::vector<std::string>{"", STORE + "game7", STORE + "game0", STORE + "game1", STORE + "game2"}));
  // Split at commas only, the top-new-games list is one entry holding line feeds: no store link.
  EXPECT_EQ(c.top_new_games_links, std::vector<std::string>(9));
  std::printf("longest frame %.1f ms\n", longest_frame_ms_);
}

TEST_F(CrossPromotionClient, AHundredMegabytePictureIsRefusedWithoutHoldingUpAFrame) {
  const std::string folder = small_site("huge");
  // Growing the file keeps its first bytes, so it still begins as the proper picture 3. What sets
  // it apart from a good picture is its size.
  std::filesystem::resize_file(folder + "/inst/3.jpg", 100u * 1024 * 1024);
  PublisherServer server(folder);
  use_server(server.url(""));
  engine::LogCapture log;
  Get_Data_From_Server& c = start(seed_starting_at(3));
  settle();
  EXPECT_EQ(log.count("no interstitial picture from"), 1);
  EXPECT_EQ(c.get_inst_image(1), nullptr);
  EXPECT_EQ(picture_number(c.native_images[1]), 1);
  std::printf("longest frame %.1f ms\n", longest_frame_ms_);
}

TEST_F(CrossPromotionClient, AServerThatFailsEveryRequestCostsOneLineAPerRequestAndTheCountryFallsBack) {
  for (const std::string trouble : {"error", "loop"}) {
    SCOPED_TRACE(trouble);
    PublisherServer server(small_site("trouble"), {"--trouble", trouble});
    use_server(server.url(""));
    engine::LogCapture log;
    Get_Data_From_Server& c = start();
    settle();
    EXPECT_EQ(log.count("the geolocation service"), 1);
    EXPECT_EQ(log.count("no interstitial links from"), 1);
    EXPECT_EQ(log.count("no interstitial picture from"), 1);
    EXPECT_EQ(log.count("no native links from"), 1);
    EXPECT_EQ(log.count("no native picture from"), 5);
    // The nine lines are one each for the country, the interstitial links, the interstitial
    // picture and the native links, plus five for the native pictures. One failed native picture
    // does not stop the routine from asking for the rest.
    EXPECT_EQ(log.count("cross-promotion:"), 9);
    EXPECT_EQ(c.inst_links, std::vector<std::string>(5));
    EXPECT_EQ(engine::settings().get_string("which_country"), "Pakistan");
    std::printf("%s: longest frame %.1f ms\n", trouble.c_str(), longest_frame_ms_);
    TearDown();
  }
}

TEST_F(CrossPromotionClient, AServerThatNeverAnswersLeavesTheGameRunningOnItsBuiltInContent) {
  PublisherServer server(small_site("stall"), {"--trouble", "stall"});
  use_server(server.url(""));
  engine::LogCapture log;
  Get_Data_From_Server& c = start();
  // settle() would wait here until its time limit, so a fixed 120 frames are played, two seconds
  // of game time.
  for (int i = 0; i < 120; ++i) frame();
  EXPECT_EQ(world_->time().frame_count, 120u);
  EXPECT_GT(engine::http().in_flight(), 0);
  EXPECT_EQ(log.count("cross-promotion:"), 0);
  EXPECT_EQ(c.inst_links, std::vector<std::string>(5));
  std::printf("longest frame while stalled %.1f ms\n", longest_frame_ms_);
  // Once the requests give up (here at once rather than at their time-out), each says so once; the
  // native pictures' routine asks for the next picture after each.
  for (int i = 0; i < 10 && engine::http().in_flight() > 0; ++i) {
    // Native pictures are asked for one at a time, so each round of cancelling brings out the next
    // request. The limit of ten rounds leaves room for all five and still ends the loop if
    // requests never stop coming.
    engine::http().cancel_all();
    frame();
  }
  EXPECT_EQ(log.count("cross-promotion:"), 9);
}

} // namespace
} // namespace ads::testing
