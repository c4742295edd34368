// The program's --screenshot, looked at from its pixels: the sky above, the ground below and the
// interface text over them.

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

TEST_F(Screenshot, ShowsSkyAboveAndSandyGroundBelow) {
  ASSERT_NE(pixels_, nullptr);
  int sky = 0, ground = 0, samples = 0;
  for (int x = 500; x < 1200; x += 20) {
    ++samples;
    Rgb top = at(x, 10);
    Rgb bottom = at(x - 400, height_ - 10);
    sky += top.b > top.r + 10;       // blue over red: sky or cloud shade
    ground += bottom.r > bottom.b + 30; // warm sand
  }
  EXPECT_GT(sky, samples * 3 / 4);
  EXPECT_GT(ground, samples * 3 / 4);
}

TEST_F(Screenshot, DrawsTheInterfaceTitleText) {
  ASSERT_NE(pixels_, nullptr);
  // The title sits in the top-left corner in white; the sky there is never white.
  int white = 0;
  for (int y = 24; y < 88; ++y)
    for (int x = 32; x < 350; ++x) {
      Rgb p = at(x, y);
      white += p.r > 235 && p.g > 235 && p.b > 235;
    }
  EXPECT_GT(white, 1500);
  int elsewhere = 0;
  for (int y = 24; y < 88; ++y)
    for (int x = 700; x < 1018; ++x) {
      Rgb p = at(x, y);
      elsewhere += p.r > 245 && p.g > 245 && p.b > 245 && std::abs(p.r - p.b) < 3;
    }
  EXPECT_LT(elsewhere, white);
}

} // namespace
