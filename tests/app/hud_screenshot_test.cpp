// The program's --screenshot-at, looked at from its pixels: two seconds into level 1 the display
// shows its health bar, full, in the top-left corner.

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(HudScreenshot, TwoGameSecondsIntoALevelShowsTheFullHealthBar) {
  const std::string dir =
    std::filesystem::temp_directory_path() / ("gunsight_hud_screenshot_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/hud.png";
  const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
                              std::string(GUNSIGHT_PROGRAM) + "' --level 1 --seed 1 --screenshot '" + path +
                              "' --screenshot-at 2 --data-dir '" + dir + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(width, 1280);
  // The bar runs from red on its left to green on its right, in the top-left corner.
  int red = 0, green = 0;
  for (int x = 120; x < 350; ++x) {
    const unsigned char* p = pixels + (static_cast<size_t>(52) * width + x) * 3;
    red += p[0] > 150 && p[1] < 110;
    green += p[1] > 150 && p[0] < 130;
  }
  EXPECT_GT(red, 10);
  EXPECT_GT(green, 40);
  stbi_image_free(pixels);
  std::filesystem::remove_all(dir);
}

} // namespace
