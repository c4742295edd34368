// The labels of the store pages and menus that show a stored count.

#include <gtest/gtest.h>

#include "app/game.h"
#include "engine/log.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "menus/show_values.h"
#include "session/stored_keys.h"

namespace menus {
namespace {

namespace keys = session::stored_keys;

// Loads a two-object scene from text and checks what show_values writes into the Text beside it,
// for a star total and for a type outside the enum. Types and settings are installed before the
// scene loads.
TEST(StoreLabels, AddTheStarsOfTheThreeStringsAndLogAnUnknownType) {
  app::register_all_types();
  engine::install_settings(std::make_unique<engine::SettingsStore>());
  // The total of 35 is thirty ones plus 2 and 3: the leading "9" and "x" and the trailing "777"
  // add nothing.
  engine::settings().set_string(keys::STARS_VALUE1, "9" + std::string(30, '1') + "777");
  engine::settings().set_string(keys::STARS_VALUE2, "x23");
  engine::World world;
  engine::LogCapture log;
  ASSERT_TRUE(world.load_scene_text("labels", R"({"objects": [
    {"name": "stars", "components": [{"type": "Text"}, {"type": "show_values", "value_type": "stars"}]},
    {"name": "odd", "components": [{"type": "Text", "text": "?"}, {"type": "show_values"}]}]})"));
  world.step(1.0f / 60);
  auto* odd = world.find("odd")->get_component<show_values>();
  odd->type = static_cast<value_type>(7); // content cannot name it; a future scene version might
  // Reset, so that an unchanged "?" afterwards proves refresh wrote nothing.
  world.find("odd")->get_component<engine::Text>()->text = "?";
  odd->refresh();
  EXPECT_EQ(world.find("stars")->get_component<engine::Text>()->text, "35");
  EXPECT_EQ(world.find("odd")->get_component<engine::Text>()->text, "?");
  EXPECT_TRUE(log.contains("select your type"));
  engine::install_settings(nullptr);
}

} // namespace
} // namespace menus
