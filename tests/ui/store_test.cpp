// The consumables in a match and the store: medic kits, air strikes and rockets spent and their
// counts mirrored on the display; packs bought, and the not-enough-coins way back to the store.

#include <gtest/gtest.h>

#include "common/game_controls.h"
#include "engine/log.h"
#include "hud_fixture.h"
#include "session/stored_keys.h"

namespace ui::testing {
namespace {

namespace keys = session::stored_keys;

// Gives each test a known stock: 2 medic kits, 1 air strike, 3 rockets and 200 coins. A test that
// needs other numbers overwrites them before it makes its Hud, because the display takes its
// counts from the store when it starts.
class StoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    register_hud_types();
    reset_session();
    // Fetched after the reset, so the numbers go into the store that the test will use.
    engine::SettingsStore& prefs = engine::settings();
    prefs.set_int(keys::MEDIC_PACK_COUNT, 2);
    prefs.set_int(keys::AIR_STRIKE_COUNT, 1);
    prefs.set_int(keys::ROCKET_COUNT, 3);
    prefs.set_int(keys::TOTAL_COINS, 200);
  }
  void TearDown() override { reset_session(); }
};

TEST_F(StoreTest, TheDisplayMirrorsTheStoredCountsFromTheFirstFrame) {
  Hud hud;
  // The three stored counts are all different, so a field that mirrored the wrong key would fail.
  EXPECT_EQ(hud.gui().total_medic_packs, 2);
  EXPECT_EQ(hud.gui().total_air_strikes, 1);
  EXPECT_EQ(hud.gui().total_rocket_pack, 3);
  EXPECT_EQ(hud.text("ingamegui/hud/medic_kits"), "2");
  EXPECT_EQ(hud.text("ingamegui/hud/air_strikes"), "1");
}

TEST_F(StoreTest, MissingCountsGetTheirFallbacks) {
  // Replaces the fixture's store with an empty one before the Hud is made, so none of the counts
  // set in SetUp is there to be found.
  engine::install_settings(std::make_unique<engine::SettingsStore>());
  Hud hud;
  // The consumables controller is made first and writes its fallbacks; the old store finds
  // them there.
  EXPECT_EQ(engine::settings().get_int(keys::AIR_STRIKE_COUNT), 1);
  EXPECT_EQ(engine::settings().get_int(keys::MEDIC_PACK_COUNT), 1);
  EXPECT_EQ(engine::settings().get_int(keys::ROCKET_COUNT), 1);
  // The fallback of -1 tells a stored zero from a missing key: 0 can only come back if the key was
  // really written.
  EXPECT_EQ(engine::settings().get_int(keys::SHIELD_COUNT, -1), 0);
  EXPECT_EQ(engine::settings().get_int(keys::TOTAL_COINS, -1), 0);
}

TEST_F(StoreTest, AMedicKitHealsThePlayerAndIsSpent) {
  Hud hud;
  hud.gui().medi_kit_pressed();
  // The log of messages is keyed by receiver and message, so this shows that the player object was
  // told to heal.
  EXPECT_TRUE(heard("Player:use_medic_kit"));
  // One press takes the count from 2 to 1 in three places that must agree: the store, the
  // display's field and its label.
  EXPECT_EQ(engine::settings().get_int(keys::MEDIC_PACK_COUNT), 1);
  EXPECT_EQ(hud.gui().total_medic_packs, 1);
  EXPECT_EQ(hud.text("ingamegui/hud/medic_kits"), "1");
  EXPECT_FALSE(hud.active("ingamegui/store"));
}

TEST_F(StoreTest, TheMedicKitKeyWorksItsButton) {
  Hud hud;
  // The key is looked up from the current controls instead of being fixed here, and pressed
  // through the input script, so the whole way from key to button is covered.
  hud.script().press_key(engine::controls().key_of(common::controls::MEDIC), hud.script().now());
  hud.run(2);
  EXPECT_EQ(engine::settings().get_int(keys::MEDIC_PACK_COUNT), 1);
  hud.script().press_key(engine::controls().key_of(common::controls::AIR_STRIKE), hud.script().now());
  hud.run(2);
  EXPECT_EQ(engine::settings().get_int(keys::AIR_STRIKE_COUNT), 0);
}

TEST_F(StoreTest, AnAirStrikeSendsTheJetAtThePlayerAndIsSpent) {
  Hud hud;
  hud.gui().air_strike_pressed();
  engine::GameObject* jet = hud.world().find_with_tag("jet");
  ASSERT_NE(jet, nullptr);
  // The player stands at (100, 20, 30), so the jet starts at an offset of (-10, -2, 0) from it.
  EXPECT_NEAR(engine::distance(jet->transform().position(), {90, 18, 30}), 0, 1e-4);
  const engine::Vec3 to_player = (engine::Vec3{100, 20, 30} - jet->transform().position()).normalized();
  // Both vectors have length one, so a dot product of 1 means that the jet's nose points straight
  // at the player.
  EXPECT_NEAR(engine::dot(jet->transform().forward(), to_player), 1, 1e-4);
  EXPECT_TRUE(heard("Main Camera:play_request_air_strike"));
  EXPECT_EQ(engine::settings().get_int(keys::AIR_STRIKE_COUNT), 0);
  EXPECT_EQ(hud.text("ingamegui/hud/air_strikes"), "0");
  // None left: the button opens the store, which comes back to the display.
  hud.gui().air_strike_pressed();
  // Still a single jet: the second press found a count of 0 and opened the store instead of
  // sending another.
  EXPECT_EQ(hud.world().find_all_with_tag("jet").size(), 1u);
  EXPECT_TRUE(hud.active("ingamegui/store"));
  EXPECT_EQ(hud.shop().prev_panel.get(), hud.object("ingamegui/hud"));
}

TEST_F(StoreTest, AnAirStrikeWithNoPlayerOrCameraFliesFromBesideTheOrigin) {
  Hud hud(1, {.with_player = false, .with_camera = false});
  hud.gui().air_strike_pressed();
  engine::GameObject* jet = hud.world().find_with_tag("jet");
  ASSERT_NE(jet, nullptr);
  // The same offset of (-10, -2, 0) as with a player, now measured from the origin.
  EXPECT_NEAR(engine::distance(jet->transform().position(), {-10, -2, 0}), 0, 1e-4);
}

TEST_F(StoreTest, AMedicKitWithNoneLeftOpensTheStoreInstead) {
  // Overrides the fixture's count of 2 and has to come before the Hud, which reads it on starting.
  engine::settings().set_int(keys::MEDIC_PACK_COUNT, 0);
  Hud hud;
  hud.gui().medi_kit_pressed();
  EXPECT_FALSE(heard("Player:use_medic_kit"));
  EXPECT_TRUE(hud.active("ingamegui/store"));
  EXPECT_EQ(engine::time().time_scale, 0) << "the store holds the match";
  EXPECT_TRUE(hud.object("ambience")->get_component<engine::AudioSource>()->mute());
  // Going back must undo everything that opening did: the panel closes, time runs again, the
  // ambience is heard and the display is playing.
  hud.shop().back_pressed();
  EXPECT_FALSE(hud.active("ingamegui/store"));
  EXPECT_EQ(engine::time().time_scale, 1);
  EXPECT_FALSE(hud.object("ambience")->get_component<engine::AudioSource>()->mute());
  EXPECT_EQ(hud.gui().Mode, InGameGUI::PLAYING);
}

TEST_F(StoreTest, AFiredRocketIsSpentFromTheStoredCount) {
  Hud hud;
  // Messages are sent by name to the display's object. This one spends a rocket, taking the stored
  // count from 3 to 2, while update_rocket_value below sets the number shown.
  hud.gui().game_object().send_message("rocket_used");
  EXPECT_EQ(engine::settings().get_int(keys::ROCKET_COUNT), 2);
  EXPECT_EQ(hud.gui().total_rocket_pack, 2);
  hud.gui().game_object().send_message("update_rocket_value", 2);
  EXPECT_EQ(hud.text("ingamegui/hud/rockets"), "2");
  hud.gui().game_object().send_message("rocket_finished");
  EXPECT_TRUE(hud.active("ingamegui/hud/out"));
  // A number above zero also takes away the mark that rocket_finished put up.
  hud.gui().game_object().send_message("update_rocket_value", 5);
  EXPECT_FALSE(hud.active("ingamegui/hud/out"));
}

TEST_F(StoreTest, NoRocketIsSpentWhenNoneIsLeft) {
  engine::settings().set_int(keys::ROCKET_COUNT, 0);
  Hud hud;
  // Both ways to spend a rocket are tried, the message and the direct call, and neither may take
  // the count below zero.
  hud.gui().game_object().send_message("rocket_used");
  hud.consumables().consume_rocket();
  EXPECT_EQ(engine::settings().get_int(keys::ROCKET_COUNT), 0);
}

TEST_F(StoreTest, TheSwitchShowsTheRocketCounterWithTheLauncher) {
  Hud hud;
  // Each call toggles: the first brings up the launcher with its counter, the second returns to
  // the gun and hides the counter again.
  hud.gui().switch_gun();
  EXPECT_TRUE(heard("Player:SwitchGun"));
  EXPECT_EQ(hud.object("ingamegui/hud/switch")->get_component<engine::Image>()->sprite, "rocket");
  EXPECT_TRUE(hud.active("ingamegui/hud/rocket_group"));
  EXPECT_TRUE(hud.active("ingamegui/hud/cross"));
  hud.gui().switch_gun();
  EXPECT_EQ(hud.object("ingamegui/hud/switch")->get_component<engine::Image>()->sprite, "gun");
  EXPECT_FALSE(hud.active("ingamegui/hud/rocket_group"));
}

TEST_F(StoreTest, BuyingAPackThatCostsTheWholeBalanceLeavesNothing) {
  Hud hud;
  hud.gui().buy_rockets();
  // The pack costs 200, exactly the fixture's balance, so a price equal to the balance must be
  // accepted: 200 - 200 = 0 coins and 3 + 5 = 8 rockets.
  hud.shop().buy_rocket_pack(hud.object("ingamegui/store/buy_rockets"));
  EXPECT_EQ(engine::settings().get_int(keys::TOTAL_COINS), 0);
  EXPECT_EQ(engine::settings().get_int(keys::ROCKET_COUNT), 8);
  EXPECT_EQ(hud.text("ingamegui/store/coins"), "0");
  EXPECT_EQ(hud.text("ingamegui/store/rockets_owned"), "8");
  EXPECT_TRUE(heard("rifle:update_rocket")) << "the gun re-reads its rockets at once";
  EXPECT_TRUE(heard("Main Camera:Buy"));
  EXPECT_EQ(hud.gui().total_rocket_pack, 8);
}

TEST_F(StoreTest, TooFewCoinsOpenTheNotEnoughPanelWhoseOkReturnsToTheStore) {
  // One coin short of the medic pack's price of 150, the closest balance that must still be
  // refused.
  engine::settings().set_int(keys::TOTAL_COINS, 149);
  Hud hud;
  hud.gui().buy_rockets();
  hud.shop().buy_medic_pack(hud.object("ingamegui/store/buy_medic"));
  // A refused purchase changes neither coins nor kits; only the panels swap.
  EXPECT_EQ(engine::settings().get_int(keys::TOTAL_COINS), 149);
  EXPECT_EQ(engine::settings().get_int(keys::MEDIC_PACK_COUNT), 2);
  EXPECT_TRUE(hud.active("ingamegui/nec"));
  EXPECT_FALSE(hud.active("ingamegui/store"));
  EXPECT_TRUE(heard("Main Camera:Click"));
  EXPECT_FALSE(heard("Main Camera:Buy"));
  hud.object("ingamegui/nec")->get_component<nec_selection>()->ok_pressed();
  EXPECT_TRUE(hud.active("ingamegui/store"));
  EXPECT_FALSE(hud.active("ingamegui/nec"));
  EXPECT_EQ(hud.text("ingamegui/store/coins"), "149");
}

TEST_F(StoreTest, ABuyButtonSendsItsOwnPackToTheStore) {
  Hud hud;
  engine::GameObject* button_object = hud.object("ingamegui/store/buy_medic");
  auto* button = button_object->add_component<engine::Button>();
  // The button sends click_message to click_target with click_object as the argument, so the store
  // learns from the button object which pack was pressed.
  button->click_target = hud.object("ingamegui/store");
  button->click_message = "buy_medic_pack";
  button->click_object = button_object;
  hud.gui().buy_rockets();
  // A click is a press followed by a release while the pointer is over the button, so both events
  // carry over = true.
  engine::PointerEvent e;
  e.over = true;
  button->on_pointer_down(e);
  button->on_pointer_up(e);
  // The pack adds three kits to the two in stock, and its price of 150 leaves 50 of the 200 coins.
  EXPECT_EQ(engine::settings().get_int(keys::MEDIC_PACK_COUNT), 5);
  EXPECT_EQ(engine::settings().get_int(keys::TOTAL_COINS), 50);
}

// Uses no fixture, so it registers the component types itself before loading its small scene.
TEST(StorePager, StaysAtItsEnds) {
  register_hud_types();
  engine::World world;
  ASSERT_TRUE(world.load_scene_text("pages", R"({"objects": [{"name": "a"}, {"name": "b"}, {"name": "c"},
    {"name": "pager", "components": [{"type": "StoreItemPlusMinus", "items": ["a", "b", "c"]}]}]})"));
  // The first frame lets the pager start, after which the second page is hidden and the first is
  // current.
  world.step(FRAME);
  auto* pager = world.find("pager")->get_component<StoreItemPlusMinus>();
  EXPECT_EQ(pager->current, 0);
  EXPECT_FALSE(pager->items[1]->active_self());
  // Three steps over three pages go 0, 1, 2 and stay at 2: the pager stops at its last page
  // instead of wrapping round.
  pager->plus();
  pager->plus();
  pager->plus();
  EXPECT_EQ(pager->current, 2);
  EXPECT_TRUE(pager->items[2]->active_self());
  EXPECT_FALSE(pager->items[0]->active_self());
  // Four steps back from 2 go 1, 0, 0, 0, so the first page holds in the same way.
  for (int i = 0; i < 4; ++i) pager->minus();
  EXPECT_EQ(pager->current, 0);
  EXPECT_TRUE(pager->items[0]->active_self());
}

} // namespace
} // namespace ui::testing
