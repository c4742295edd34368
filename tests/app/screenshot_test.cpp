// The program's --screenshot, looked at from its pixels: the first screen of a new player, with the
// title and the consent question.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>

namespace {

struct Rgb {
  int r, g, b;
};

class Screenshot : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // One folder per process: the test runner may run these tests side by side.
    std::string dir = std::filesystem::temp_directory_path() / ("gunsight_screenshot_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    path_ = dir + "/shot.png";
    // The GL driver keeps a little memory past its unloading, which the leak checker would
    // count as ours; the engine's own tests check for leaks.
    std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
                          std::string(GUNSIGHT_PROGRAM) + "' --screenshot '" + path_ + "' --seed 1 --data-dir '" + dir +
                          "' 2>/dev/null";
    status_ = std::system(command.c_str());
    pixels_ = stbi_load(path_.c_str(), &width_, &height_, &channels_, 3);
  }
  static void TearDownTestSuite() {
    stbi_image_free(pixels_);
    std::filesystem::remove_all(std::filesystem::path(path_).parent_path());
  }

  static Rgb at(int x, int y) {
    const unsigned char* p = pixels_ + (static_cast<size_t>(y) * width_ + x) * 3;
    return {p[0], p[1], p[2]};
  }

  static inline std::string path_;
  static inline int status_ = -1;
  static inline unsigned char* pixels_ = nullptr;
  static inline int width_ = 0, height_ = 0, channels_ = 0;
};

TEST_F(Screenshot, IsA1280By720PictureOfTheFirstSecond) {
  ASSERT_EQ(status_, 0);
  ASSERT_NE(pixels_, nullptr);
  EXPECT_EQ(width_, 1280);
  EXPECT_EQ(height_, 720);
}

TEST_F(Screenshot, ShowsTheTitleInGoldAcrossTheTopOfTheFirstScreen) {
  ASSERT_NE(pixels_, nullptr);
  // The preloading screen: the game's name in gold (dimmed by the shade of the question over it) in
  // the middle of the top band, nothing gold in the corners beside it.
  auto gold = [](Rgb p) { return p.r > 90 && p.g > 70 && p.b < 60 && p.r > p.b + 50; };
  int middle = 0, corner = 0;
  for (int y = 50; y < 140; ++y)
    for (int x = 0; x < 1280; ++x) {
      if (!gold(at(x, y))) continue;
      if (x > 380 && x < 900) ++middle;
      if (x < 300 || x > 980) ++corner;
    }
  EXPECT_GT(middle, 8000);
  EXPECT_EQ(corner, 0);
}

TEST_F(Screenshot, AsksANewPlayerTheConsentQuestionInWhiteOnItsCard) {
  ASSERT_NE(pixels_, nullptr);
  // A fresh data folder: the question's heading and its text are drawn on the card below the title.
  int white = 0;
  for (int y = 200; y < 370; ++y)
    for (int x = 300; x < 980; ++x) {
      Rgb p = at(x, y);
      white += p.r > 235 && p.g > 235 && p.b > 235;
    }
  EXPECT_GT(white, 3000);
  int outside = 0;
  for (int y = 600; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      Rgb p = at(x, y);
      outside += p.r > 235 && p.g > 235 && p.b > 235;
    }
  EXPECT_EQ(outside, 0);
}

} // namespace
