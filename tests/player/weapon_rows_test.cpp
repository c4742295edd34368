// The weapon screen's clip-size row and zoom label, over the stored catalogue.

#include <gtest/gtest.h>

#include "carrier_fixture.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "player/clip_size_controller.h"
#include "player/game_data.h"

namespace player::testing {
namespace {

// The stored level drives everything a row shows, so a test writes the setting first, loads the
// scene, and then reads the marks, button and price.
class WeaponRows : public ::testing::Test {
protected:
  void SetUp() override {
    engine::register_widget_types();
    register_carrier_types();
    reset_player_session();
  }
  /// A clip-size row for weapon 2 with four marks (entry 0 unused) and prices by level.
  void load_row(int final_value = 3, const std::string& prices = "[0, 0, 150, 300]") {
    // The row fills itself in during the load; no step is needed before reading it.
    ASSERT_TRUE(world.load_scene_text("main_menu", R"({"objects": [
      {"name": "row", "components": [{"type": "clip_size_controller", "weapon_number": 2, "initial_value": 1,
        "final_value": )" + std::to_string(final_value) + R"(, "upgrade_price_text": "row/price",
        "upgrade_btn": "row/upgrade", "blips": ["row/b0", "row/b1", "row/b2", "row/b3"],
        "upgrade_prices": )" + prices + R"(}],
       "children": [{"name": "price", "components": [{"type": "Text", "text": "?"}]}, {"name": "upgrade"},
                    {"name": "b0", "active": false}, {"name": "b1"}, {"name": "b2"}, {"name": "b3"}]}]})"));
  }
  clip_size_controller& row() { return *world.find("row")->get_component<clip_size_controller>(); }
  std::string price() { return world.find("row/price")->get_component<engine::Text>()->text; }
  // Looks through the row's transform so that a switched-off child is found too. A missing child
  // fails the test and counts as not shown.
  bool shown(const char* child) {
    engine::GameObject* o = world.find("row")->transform().find(child);
    EXPECT_NE(o, nullptr) << child;
    return o && o->active_self();
  }
  engine::World world{1};
};

// The price shown is for the next level: at level 1 it is entry 2, 150.
TEST_F(WeaponRows, ARowStoresItsInitialLevelWhenTheWeaponHasNone) {
  load_row();
  EXPECT_EQ(engine::settings().get_int("weapon_2_clipsize"), 1);
  EXPECT_EQ(row().weapon_name, "2");
  EXPECT_TRUE(shown("b1"));
  EXPECT_FALSE(shown("b2"));
  EXPECT_FALSE(shown("b3"));
  EXPECT_FALSE(shown("b0")); // entry 0 is left as the scene has it
  EXPECT_TRUE(shown("upgrade"));
  EXPECT_EQ(price(), "150");
}

// Level 2 shows entry 3, 300. Level 3 is the final value, so the button goes and the price is
// blank. A stored 0 is a level of its own and is not replaced by the initial 1; its next price,
// entry 1, is 0 and is shown as such.
TEST_F(WeaponRows, TheMarksAndThePriceFollowTheStoredLevel) {
  struct Case {
    int level;
    std::vector<bool> marks; // b1..b3
    bool button;
    std::string price;
  };
  for (const Case& c : {Case{2, {true, true, false}, true, "300"}, Case{3, {true, true, true}, false, ""},
                        Case{0, {false, false, false}, true, "0"}}) {
    engine::settings().set_int("weapon_2_clipsize", c.level);
    load_row();
    EXPECT_EQ(engine::settings().get_int("weapon_2_clipsize"), c.level); // an existing level is kept
    EXPECT_EQ((std::vector<bool>{shown("b1"), shown("b2"), shown("b3")}), c.marks) << c.level;
    EXPECT_EQ(shown("upgrade"), c.button) << c.level;
    EXPECT_EQ(price(), c.price) << c.level;
  }
}

// Level 2 of 5 needs entry 3, but the list ends at entry 2. The text is emptied, not left at the
// scene's "?", and the button stays because the row is below its final level.
TEST_F(WeaponRows, AMissingPriceIsLoggedAndShowsNoPrice) {
  engine::settings().set_int("weapon_2_clipsize", 2);
  engine::LogCapture log;
  load_row(5, "[0, 0, 150]");
  EXPECT_EQ(log.count("clip_size_controller of weapon 2 has no upgrade price for level 3"), 1);
  EXPECT_EQ(price(), "");
  EXPECT_TRUE(shown("upgrade"));
}

// The zoom is set before the scene loads, so the value must survive the load; 2 becomes "20X"
// after one frame.
TEST_F(WeaponRows, TheZoomLabelShowsTenTimesTheHeldStability) {
  game_data::instance(world).zoom = 2;
  ASSERT_TRUE(world.load_scene_text("main_menu", R"({"objects": [
      {"name": "label", "components": [{"type": "Text"}, {"type": "test", "zoom_level_text": "label"}]}]})"));
  world.step(FRAME);
  EXPECT_EQ(world.find("label")->get_component<engine::Text>()->text, "20X");
}

} // namespace
} // namespace player::testing
