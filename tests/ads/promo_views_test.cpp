/*
 * Checks what the promotion views show and which pages they open, by playing them in a small scene
 * written as text. The fixture supplies their surroundings: server addresses, a forced network
 * state and an opener that records addresses in `opened`. A test calls load() first, fills the
 * client's downloaded slots where it needs them, then steps frames, raises the static
 * Advertisements events or sends messages to objects. The last test follows the client through the
 * program's own scenes instead.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/Advertisements.h"
#include "app/game.h"
#include "ads/Custom_Interstitial.h"
#include "ads/Get_Data_From_Server.h"
#include "ads/custom_banner_timer.h"
#include "ads/icon_ads.h"
#include "ads/promo_buttons.h"
#include "ads/register.h"
#include "common/servers.h"
#include "engine/device/device.h"
#include "engine/net/http.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "session/match_counters.h"

namespace ads::testing {
namespace {

// Differs from the android_store address in SetUp, so a link passed on whole can be told from one
// built out of a package id.
const std::string STORE = "https://play.google.com/store/apps/details?id=";

// Each call makes a new object and the tests compare the pointers, so a match means the very same
// picture, not an equal one. At four bytes a pixel, width 3 takes 3 * 2 * 4 = 24 bytes.
PromoPicture picture(int width) {
  auto p = std::make_shared<engine::Picture>();
  p->width = width;
  p->height = 2;
  p->rgba.assign(static_cast<std::size_t>(width * 2 * 4), 200);
  return p;
}

// Built-in content of six slots: sprite "builtin_<i>", name "Built-in <i>", link ".../builtin<i>".
std::string six(const std::string& prefix) {
  std::string out = "[";
  for (int i = 0; i < 6; ++i) out += (i ? ", \"" : "\"") + prefix + std::to_string(i) + "\"";
  return out + "]";
}

const std::string PICTURE_VIEW = R"([{"type": "UiRect"}, {"type": "Image"}, {"type": "RawImage"}])";

// The strip is a child of the banner, so hiding it leaves the banner's component active to hear
// the next show event. The icon ad starts inactive, so a test can set the network or the downloads
// before its first activation.
std::string scene() {
  return R"({"objects": [
    {"name": "ads", "components": [{"type": "Get_Data_From_Server"}]},
    {"name": "canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "banner", "components": [{"type": "custom_banner_timer", "banner_obj": "canvas/banner/strip",
        "icon": "canvas/banner/strip/icon", "game_name": "canvas/banner/strip/name",
        "game_images": )" + six("builtin_") + R"(, "game_names": )" + six("Built-in ") +
         R"(, "games_links": )" + six(STORE + "builtin") + R"(}],
       "children": [{"name": "strip", "components": [{"type": "UiRect"}, {"type": "Image"}], "children": [
         {"name": "icon", "components": )" + PICTURE_VIEW + R"(},
         {"name": "name", "components": [{"type": "UiRect"}, {"type": "Text"}]}]}]},
      {"name": "interstitial", "components": [{"type": "Custom_Interstitial", "inst_bg": "canvas/interstitial/bg",
        "inst_images": )" + six("inst_") + R"(, "links": )" + six(STORE + "inst") + R"(}],
       "children": [{"name": "bg", "components": )" + PICTURE_VIEW + R"(}]},
      {"name": "icon_ad", "active": false, "components": [{"type": "native_icon_ad", "icon": "canvas/icon_ad/icon",
        "game_name": "canvas/icon_ad/name", "game_images": )" + six("icon_") + R"(, "game_names": )" +
         six("Icon ") + R"(, "games_links": )" + six(STORE + "icon") + R"(}],
       "children": [{"name": "icon", "components": )" + PICTURE_VIEW + R"(},
                    {"name": "name", "components": [{"type": "UiRect"}, {"type": "Text"}]}]},
      {"name": "top_new", "components": [{"type": "Top_new_games"}]},
      {"name": "adv", "components": [{"type": "open_adv_games"}]}
    ]}]})";
}

class PromoViews : public ::testing::Test {
protected:
  void SetUp() override {
    engine::register_widget_types();
    register_types();
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    saved_ = common::servers();
    common::ServerAddresses s; // no server: the tests hand the client its content
    s.android_store = "https://store.test";
    s.ios_store = "itms-apps://apps.test";
    s.privacy_page = "https://privacy.test/privacy/";
    s.more_games_page = "https://store.test/more";
    common::set_servers(s);
    engine::set_internet_reachability_override(engine::InternetReachability::ViaLocalAreaNetwork);
    engine::set_url_opener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    session::reset_process_state();
  }
  void TearDown() override {
    // The world goes first, while the addresses and device overrides it ran with are still in
    // place.
    world_.reset();
    session::reset_process_state();
    engine::reset_device();
    common::set_servers(saved_);
  }

  void load(uint64_t seed = 1) {
    // Assignment builds the new world before it destroys the old one, so a test that loads twice
    // resets world_ in between. References taken from the earlier world end with it.
    world_ = std::make_unique<engine::World>(seed);
    ASSERT_TRUE(world_->load_scene_text("s", scene()));
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world_->step(1.0f / 60);
  }
  Get_Data_From_Server& client() { return *Get_Data_From_Server::find(*world_); }
  template <class T> T& view(const std::string& path) { return *object(path).get_component<T>(); }
  /// The object at `path` from an active root, itself active or not.
  engine::GameObject& object(const std::string& path) {
    // "canvas/banner/strip" splits into root "canvas" and rest "banner/strip". The world looks up
    // only the root; the transform finds the rest, which is how the inactive icon ad is reached.
    const std::size_t slash = path.find('/');
    engine::GameObject* root = world_->find(path.substr(0, slash));
    engine::GameObject* found = root && slash != std::string::npos ? root->transform().find(path.substr(slash + 1)) : root;
    if (!found) throw std::runtime_error("no object " + path);
    return *found;
  }

  /// Gives the client native games 1 to 5 ("Downloaded <i>", ".../downloaded<i>", a picture
  /// <i> pixels wide), the one in `own_slot` naming this game.
  void download_native(int own_slot = 0) {
    Get_Data_From_Server& c = client();
    // Slot 0 is left alone, as it keeps the built-in content. The default own_slot of 0 therefore
    // matches no slot, and no link names this game.
    for (int i = 1; i <= 5; ++i) {
      c.native_images[i] = picture(i);
      c.native_links[i] = STORE + (i == own_slot ? engine::application_identifier() : "downloaded" + std::to_string(i));
      c.native_names[i] = "Downloaded " + std::to_string(i);
    }
  }

  std::vector<std::string> opened;
  std::unique_ptr<engine::World> world_;

private:
  common::ServerAddresses saved_;
};

TEST_F(PromoViews, TheBannerTakesOverDownloadedGamesExceptOneThatNamesThisGame) {
  load();
  download_native(3);
  frames(2);
  const custom_banner_timer& banner = view<custom_banner_timer>("canvas/banner");
  EXPECT_EQ(banner.game_names, (std::vector<std::string>{"Built-in 0", "Downloaded 1", "Downloaded 2", "Built-in 3",
                                                         "Downloaded 4", "Downloaded 5"}));
  EXPECT_EQ(banner.games_links[3], STORE + "builtin3");
  EXPECT_EQ(banner.downloaded_images[3], nullptr);
  EXPECT_EQ(banner.downloaded_images[2], client().native_images[2]);
  // Whatever slot shows, the icon and the name come from the same slot.
  for (int i = 0; i < 20; ++i) {
    // 181 frames of 1/60 s are about 3.02 s. The checks compare against whatever slot `rand` holds
    // by then, so they need no particular draw from the seed.
    frames(181);
    const int slot = banner.rand;
    ASSERT_GE(slot, 1);
    ASSERT_LE(slot, 5);
    EXPECT_EQ(object("canvas/banner/strip/name").get_component<engine::Text>()->text, banner.game_names[slot]);
    auto* raw = object("canvas/banner/strip/icon").get_component<engine::RawImage>();
    auto* image = object("canvas/banner/strip/icon").get_component<engine::Image>();
    // Slot 3 refused its download, so it shows a sprite through Image with RawImage off; the other
    // slots show a picture through RawImage.
    if (slot == 3) {
      EXPECT_TRUE(image->enabled());
      EXPECT_FALSE(raw->enabled());
      EXPECT_EQ(image->sprite, "builtin_3");
    } else {
      EXPECT_TRUE(raw->enabled());
      EXPECT_EQ(raw->picture(), client().native_images[slot]);
    }
  }
}

TEST_F(PromoViews, TheBannerFollowsTheAdManagersEventsOnlyWhileItsObjectIsActive) {
  load();
  frames(2);
  engine::GameObject& strip = object("canvas/banner/strip");
  EXPECT_TRUE(strip.active_self());
  Advertisements::On_Hide_Custom_Banner.raise();
  EXPECT_FALSE(strip.active_self());
  Advertisements::On_Show_Custom_Banner.raise();
  frames(1);
  EXPECT_TRUE(strip.active_self());
  // Inactive, the banner has no subscription: a banner request that finds no network changes nothing.
  Advertisements::On_Hide_Custom_Banner.raise();
  // Turning off the parent does not touch the strip's own flag. That flag is already false from
  // the hide above, so a handler that still ran would turn it true and fail the last check.
  object("canvas/banner").set_active(false);
  EXPECT_FALSE(Advertisements::On_Show_Custom_Banner.has_subscribers());
  Advertisements::On_Show_Custom_Banner.raise();
  frames(5);
  EXPECT_FALSE(strip.active_self());
}

TEST_F(PromoViews, TappingTheBannerOpensTheStorePageOfTheGameItShows) {
  load();
  frames(2);
  object("canvas/banner").send_message("open_link");
  // No frame runs between the tap and this read, so `rand` is still the slot whose link was
  // opened.
  const custom_banner_timer& banner = view<custom_banner_timer>("canvas/banner");
  EXPECT_EQ(opened, (std::vector<std::string>{STORE + "builtin" + std::to_string(banner.rand)}));
}

TEST_F(PromoViews, TheInterstitialShowsTheLatestDownloadedPictureOrBuiltInSlotZero) {
  struct Case {
    int downloaded;
    std::vector<int> slots; // slots it may show
  };
  // With nothing downloaded only built-in slot 0 may show; with 2 it must be the latest, slot 2. A
  // count of 5 is past the last slot, 4, so any of 1 to 4 is accepted.
  for (const Case& k : std::vector<Case>{{0, {0}}, {2, {2}}, {5, {1, 2, 3, 4}}}) {
    SCOPED_TRACE(k.downloaded);
    load();
    frames(2);
    Get_Data_From_Server& c = client();
    // For a count of 5, min(5, 4) fills slots 1 to 4, while the static inst_counter below still
    // says 5.
    for (int i = 1; i <= std::min(k.downloaded, 4); ++i) {
      c.Inst_images[i] = picture(i);
      c.inst_links[i] = STORE + "downloaded" + std::to_string(i);
    }
    Get_Data_From_Server::inst_counter = k.downloaded;
    engine::GameObject& bg = object("canvas/interstitial/bg");
    EXPECT_FALSE(bg.active_self());
    Advertisements::On_Show_Custom_Interstitial.raise();
    EXPECT_TRUE(bg.active_self());
    const Custom_Interstitial& inst = view<Custom_Interstitial>("canvas/interstitial");
    const int slot = inst.random_number_for_links;
    EXPECT_NE(std::find(k.slots.begin(), k.slots.end(), slot), k.slots.end()) << slot;
    if (slot == 0) {
      EXPECT_EQ(bg.get_component<engine::Image>()->sprite, "inst_0");
      EXPECT_FALSE(bg.get_component<engine::RawImage>()->enabled());
    } else {
      EXPECT_EQ(bg.get_component<engine::RawImage>()->picture(), c.Inst_images[slot]);
    }
    opened.clear();
    object("canvas/interstitial").send_message("open_game");
    EXPECT_EQ(opened, (std::vector<std::string>{slot == 0 ? STORE + "inst0" : STORE + "downloaded" + std::to_string(slot)}));
    EXPECT_FALSE(bg.active_self());
    // The next load() would otherwise build its world while this one still lives.
    world_.reset();
  }
}

TEST_F(PromoViews, OfflineTheInterstitialStaysClosedAndTheIconAdHidesItself) {
  load();
  frames(2);
  // The network goes only after the views have started, so the show request and the activation
  // must each look at it themselves.
  engine::set_internet_reachability_override(engine::InternetReachability::NotReachable);
  Advertisements::On_Show_Custom_Interstitial.raise();
  EXPECT_FALSE(object("canvas/interstitial/bg").active_self());
  // The ad switches itself off inside set_active(true), so no frame is stepped before the check.
  object("canvas/icon_ad").set_active(true);
  EXPECT_FALSE(object("canvas/icon_ad").active_self());
}

TEST_F(PromoViews, TheIconAdTakesOverTheDownloadsOnEachActivation) {
  load();
  frames(2);
  // Filled while the ad is still inactive, so its first activation finds them. Slot 5 names this
  // game and keeps "Icon 5"; slot 0 gets no download.
  download_native(5);
  object("canvas/icon_ad").set_active(true);
  frames(1);
  const native_icon_ad& ad = view<native_icon_ad>("canvas/icon_ad");
  EXPECT_EQ(ad.game_names, (std::vector<std::string>{"Icon 0", "Downloaded 1", "Downloaded 2", "Downloaded 3",
                                                     "Downloaded 4", "Icon 5"}));
  EXPECT_EQ(object("canvas/icon_ad/name").get_component<engine::Text>()->text, ad.game_names[ad.rand]);
  object("canvas/icon_ad").send_message("open_sponsored_link");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://privacy.test/privacy/"}));
}

TEST_F(PromoViews, TheTopNewGameButtonOpensADownloadedGameOrTheMoreGamesPage) {
  load();
  frames(2);
  Get_Data_From_Server& c = client();
  object("canvas/top_new").send_message("open_top_new_game");
  EXPECT_EQ(opened.back(), "https://store.test/more");
  // One address in every slot from 1 on makes the result the same whichever of them the button
  // picks.
  std::fill(c.top_new_games_links.begin() + 1, c.top_new_games_links.end(), STORE + "other");
  object("canvas/top_new").send_message("open_top_new_game");
  EXPECT_EQ(opened.back(), STORE + "other");
  std::fill(c.top_new_games_links.begin() + 1, c.top_new_games_links.end(), STORE + engine::application_identifier());
  object("canvas/top_new").send_message("open_top_new_game");
  EXPECT_EQ(opened.back(), "https://store.test/more");
}

TEST_F(PromoViews, StorePagesByPackageIdFollowThePlatform) {
  struct Case {
    engine::Platform platform;
    std::string id;
    std::vector<std::string> opened;
  };
  // Linux shares the Android address form, iOS puts "id" before the number, and Platform::Other
  // opens nothing. The last row is refused for its id alone, since Android opens a page in the
  // first row.
  const std::vector<Case> cases = {
      {engine::Platform::Android, "com.other.game", {"https://store.test/store/apps/details?id=com.other.game"}},
      {engine::Platform::Linux, "com.other.game", {"https://store.test/store/apps/details?id=com.other.game"}},
      {engine::Platform::IOS, "123456789", {"itms-apps://apps.test/app/id123456789"}},
      {engine::Platform::Other, "com.other.game", {}},
      {engine::Platform::Android, "com.other&x=1 y", {}},
  };
  load();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    opened.clear();
    engine::set_platform_override(k.platform);
    object("canvas/adv").send_message("open_link", k.id);
    EXPECT_EQ(opened, k.opened);
  }
}

TEST_F(PromoViews, MoreGamesShowsOnePanelAndTheNextOneOnEachDisplay) {
  world_ = std::make_unique<engine::World>(1);
  ASSERT_TRUE(world_->load_scene_text("s", R"({"objects": [
    {"name": "set", "components": [{"type": "more_games", "games_panels": ["set/a", "set/b", "set/c"]}],
     "children": [{"name": "a"}, {"name": "b"}, {"name": "c"}]}]})"));
  engine::GameObject& set = object("set");
  // Joins the names of all active panels, so two at once would read like "ab" and fail too.
  auto shown = [&] {
    std::string out;
    for (const char* p : {"a", "b", "c"})
      if (set.transform().find(p)->active_self()) out += p;
    return out;
  };
  // The first display advances twice, on activation and on the first frame.
  frames(1);
  EXPECT_EQ(shown(), "b");
  for (const std::string expected : {"c", "a", "b"}) {
    // Each off and on advances once, as the extra step of the first frame is already spent: b, c,
    // a, b, wrapping after the third panel.
    set.set_active(false);
    set.set_active(true);
    EXPECT_EQ(shown(), expected);
  }
}

} // namespace
} // namespace ads::testing

namespace ads::testing {
namespace {

// The real scenes: whichever a run starts in, one client lives on and the match finds it.
TEST_F(PromoViews, EveryRealSceneKeepsExactlyOneClientAcrossLoads) {
  app::register_all_types();
  common::ServerAddresses off;
  common::set_servers(off);
  world_ = std::make_unique<engine::World>(1);
  // One world runs through all five loads. The repeated match scene covers loading the scene that
  // is already open, and the second main_menu covers coming back to an earlier one.
  for (const char* scene : {"preloading", "main_menu", "assult_scene", "assult_scene", "main_menu"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(world_->load_scene(scene));
    frames(3);
    const auto holders = world_->find_all_with_tag("ads_obj");
    // Fatal on purpose: the lines below index holders[0], which an empty list does not have.
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_NE(holders[0]->get_component<Get_Data_From_Server>(), nullptr);
    EXPECT_EQ(holders[0]->get_component<Get_Data_From_Server>()->inst_links.size(), 5u);
  }
}

} // namespace
} // namespace ads::testing
