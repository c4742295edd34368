// A small interface scene made only of the game's own pictures, stepped once, with its draw list
// written to widgets_debug_draw_list.txt in the working folder for a look at it rendered.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/widgets/widgets.h"

namespace engine {
namespace {

const char* kind_name(const UiItem& i) { return i.kind == UiItem::Kind::Text ? "text" : "quad"; }

std::string describe_item(const UiItem& i) {
  static const char* FILLS[] = {"none", "horizontal", "vertical", "radial"};
  std::ostringstream s;
  s << kind_name(i) << " [" << i.min.x << "," << i.min.y << "]-[" << i.max.x << "," << i.max.y << "] rgba(" << i.color.r
    << "," << i.color.g << "," << i.color.b << "," << i.color.a << ")";
  if (i.kind == UiItem::Kind::Text) {
    s << " \"" << i.text << "\" size " << i.font_size << (i.bold ? " bold" : "");
  } else {
    s << " sprite " << (i.sprite.empty() ? "-" : i.sprite);
    if (i.fill != FillMethod::None)
      s << " fill " << FILLS[static_cast<int>(i.fill)] << " " << i.fill_amount << " origin " << i.fill_origin
        << (i.fill_clockwise ? " clockwise" : " anticlockwise");
  }
  return s.str();
}

TEST(DebugScene, BuildsFromTheGamesPicturesAndDumpsItsDrawList) {
  register_widget_types();
  World world{1, GUNSIGHT_CONTENT_DIR};
  UiSystem ui;
  world.add_system(ui);
  ui.set_screen_size({1920, 1080});
  std::ifstream in(std::string(GUNSIGHT_TEST_DIR) + "/debug_scene.json");
  std::stringstream text;
  text << in.rdbuf();
  LogCapture log;
  ASSERT_TRUE(world.load_scene_text("widgets_debug", text.str()));
  world.step(0.02f);
  EXPECT_FALSE(log.contains("no picture")) << "every sprite of the scene is a committed picture";

  const auto& items = ui.draw_list().items;
  std::ofstream out("widgets_debug_draw_list.txt");
  out << "screen 1920x1080, origin bottom left, back to front\n";
  for (const UiItem& i : items) out << describe_item(i) << "\n";

  // Matched on the height, 1080 pixels show 720 units: 1.5 pixels a unit.
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].sprite, "ui_sight_overlay");
  EXPECT_EQ(items[0].min, (Vec2{420, 0}));
  EXPECT_EQ(items[0].max, (Vec2{1500, 1080}));
  auto bar = std::find_if(items.begin(), items.end(), [](const UiItem& i) { return i.fill == FillMethod::Radial; });
  ASSERT_NE(bar, items.end());
  EXPECT_FLOAT_EQ(bar->fill_amount, 0.25f);
  EXPECT_EQ(bar->min, (Vec2{60, 60}));
  // The slider's handle sits at its value, the middle of its 450-pixel track.
  const UiItem& handle = items.back();
  EXPECT_FLOAT_EQ((handle.min.x + handle.max.x) / 2, 960);
}

} // namespace
} // namespace engine
