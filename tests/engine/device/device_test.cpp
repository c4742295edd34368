/*
 * Checks the device layer: screen size and orientation, opening links, sharing, quitting, sleep
 * and the overrides. The tests run without a real display, either on the headless values or on
 * SDL's offscreen video driver. Device settings live behind free functions and outlast a test, so
 * the fixture resets them before and after each one and puts a recorder in place of the URL
 * opener. Log captures show what was refused and why.
 */
#include "engine/device/device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "engine/log.h"

namespace {

using engine::ScreenOrientation;

// Every test starts from the defaults and never reaches the system's browser: the opener records.
class Device : public ::testing::Test {
protected:
  void SetUp() override {
    engine::reset_device();
    // The opener is set after the reset, so the reset cannot undo it. It returns true so that
    // open_url can report success. It holds a pointer to this fixture and must not be called once
    // the test object is gone.
    engine::set_url_opener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    // Windows go first, while the video system they belong to is still running. The checks are
    // needed because only some tests start SDL. SDL starts and stops its event system along with
    // video, so the second check is for a test that started events alone.
    for (SDL_Window* window : windows) SDL_DestroyWindow(window);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    engine::reset_device();
  }
  void start_offscreen_video() {
    // SDL picks its video driver while it starts, so the hint has to be set before that.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  // The fixture keeps ownership and destroys the window in TearDown, so callers must not do so. A
  // window that could not be made fails the test, is not stored and comes back as null.
  SDL_Window* make_window(int width, int height) {
    SDL_Window* window = SDL_CreateWindow("device test", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    EXPECT_NE(window, nullptr) << SDL_GetError();
    if (window) windows.push_back(window);
    return window;
  }

  std::vector<std::string> opened;
  std::vector<SDL_Window*> windows;
};

TEST_F(Device, WithoutVideoTheScreenFactsAreTheConfigurableHeadlessOnes) {
  // Once video runs, the size comes from a window, so this test means something only while video
  // is off.
  ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
  EXPECT_EQ(engine::screen_width(), 1280);
  EXPECT_EQ(engine::screen_height(), 720);
  EXPECT_EQ(engine::screen_orientation(), ScreenOrientation::LandscapeLeft);

  engine::set_headless_facts({720, 1280});
  EXPECT_EQ(engine::screen_width(), 720);
  EXPECT_EQ(engine::screen_height(), 1280);
  // With no orientation requested, the shape decides: 1280 by 720 counts as LandscapeLeft, 720 by
  // 1280 as Portrait.
  EXPECT_EQ(engine::screen_orientation(), ScreenOrientation::Portrait);

  engine::LogCapture capture;
  // A width of 0 is refused with a log line, and the earlier width of 720 stays in force.
  engine::set_headless_facts({0, 600});
  EXPECT_TRUE(capture.contains("headless screen size must be positive"));
  EXPECT_EQ(engine::screen_width(), 720);
}

TEST_F(Device, WithVideoTheScreenFactsFollowTheGameWindow) {
  start_offscreen_video();
  // These sizes match neither window, so falling back to the headless values by mistake would be
  // noticed.
  engine::set_headless_facts({111, 222});
  make_window(640, 480);
  SDL_Window* tall = make_window(300, 500);
  ASSERT_NE(tall, nullptr);
  EXPECT_EQ(engine::screen_width(), 640) << "the first window, when none was attached";
  EXPECT_EQ(engine::screen_height(), 480);

  // Attaching by window id overrides the rule that the first window counts. At 300 by 500 the new
  // one is taller than wide, hence Portrait.
  engine::attach_window(SDL_GetWindowID(tall));
  EXPECT_EQ(engine::screen_width(), 300);
  EXPECT_EQ(engine::screen_height(), 500);
  EXPECT_EQ(engine::screen_orientation(), ScreenOrientation::Portrait);
}

TEST_F(Device, ARequestedOrientationIsReportedAndHandedToSdl) {
  const struct {
    ScreenOrientation orientation;
    const char* hint;
  } cases[] = {
      {ScreenOrientation::LandscapeLeft, "LandscapeLeft"},
      {ScreenOrientation::LandscapeRight, "LandscapeRight"},
      {ScreenOrientation::Portrait, "Portrait"},
  };
  // The screen is upright here, so a landscape answer can only come from the request and not from
  // the shape.
  engine::set_headless_facts({720, 1280});
  for (const auto& c : cases) {
    engine::set_screen_orientation(c.orientation);
    EXPECT_EQ(engine::screen_orientation(), c.orientation);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_ORIENTATIONS), c.hint);
  }
  engine::set_screen_orientation(ScreenOrientation::AutoRotation);
  EXPECT_EQ(engine::screen_orientation(), ScreenOrientation::Portrait) << "back to the screen's shape";
}

// An address needs a scheme from a short list, in capitals or not, then something after it, and
// for web addresses a host. The remaining characters must be ones a URL may hold: spaces, quotes,
// backslashes, control characters and raw non-ASCII bytes are turned down. A percent sign needs
// two hex digits after it, so %20 passes while %zz and %4 do not. Only the text is judged, so no
// fixture is needed.
TEST(DeviceUrls, OnlyPlainWebAndStoreAddressesMayBeOpened) {
  const struct {
    const char* url;
    bool openable;
  } cases[] = {
      {"https://play.example.com/store/apps/details?id=com.maker.game", true},
      {"http://maker.example.com/privacy", true},
      {"HTTPS://MAKER.EXAMPLE.COM/", true},
      {"market://details?id=com.maker.game", true},
      {"itms-apps://itunes.example.com/app/id123456", true},
      {"https://example.com/search?q=a&b=c;d=(e)$f'g*+,!~%20", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/", false},
      {"intent://details#Intent;end", false},
      {"mailto:someone@example.com", false},
      {"", false},
      {"https:", false},
      {"https://", false},
      {"https:///path-without-host", false},
      {"market:", false},
      {"example.com", false},
      {" https://example.com/", false},
      {"https://example.com/a b", false},
      {"https://example.com/`reboot`", false},
      {"https://example.com/\"quoted\"", false},
      {"https://example.com/a|b", false},
      {"https://example.com/<script>", false},
      {"https://example.com/a\\b", false},
      {"https://example.com/\nSecond-Line", false},
      {"https://example.com/%zz", false},
      {"https://example.com/%4", false},
      {"https://example.com/caf\xc3\xa9", false},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::is_openable_url(c.url), c.openable) << c.url;
}

TEST_F(Device, AnAcceptedUrlReachesTheOpenerUnchangedAsOneArgument) {
  // A URL may contain these characters, but a shell would act on them. The opener must therefore
  // receive the text exactly as given, with no quoting or escaping added.
  const std::string with_metacharacters = "https://example.com/x?a=1&b=2;c=$(id)'*";
  EXPECT_TRUE(engine::open_url(with_metacharacters));
  EXPECT_TRUE(engine::open_url("market://details?id=com.maker.game"));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], with_metacharacters);
  EXPECT_EQ(opened[1], "market://details?id=com.maker.game");
}

TEST_F(Device, ARefusedUrlIsLoggedAndNothingIsOpened) {
  const std::string refused[] = {
      "file:///etc/passwd",
      "https://example.com/; rm -rf ~",
      "https://example.com/`touch /tmp/owned`",
      "https://example.com/a|sh",
      "https://example.com/\r\nfake log line",
      "",
  };
  for (const auto& url : refused) {
    SCOPED_TRACE(url);
    // A new capture for each address makes the count of one line below apply to that address
    // alone.
    engine::LogCapture capture;
    EXPECT_FALSE(engine::open_url(url));
    EXPECT_TRUE(capture.contains("device: refused to open a URL"));
    // This has to be an ASSERT, because the next check reads the first line, which would not exist
    // if nothing had been logged.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].text.find('\n'), std::string::npos) << "outside text cannot start a log line";
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(Device, SharingPutsTheTextOnTheClipboardAndLogsIt) {
  {
    // The inner block ends this capture before the second one starts. Without video the call
    // returns false, yet the text is still logged.
    engine::LogCapture capture;
    EXPECT_FALSE(engine::share_text("Headline", "Subject", "Try this game")) << "no clipboard without video";
    EXPECT_TRUE(capture.contains("share: headline \"Headline\", subject \"Subject\", text \"Try this game\""));
  }
  start_offscreen_video();
  engine::LogCapture capture;
  const std::string text = "Try this game as a challenge https://example.com/details?id=com.maker.game";
  EXPECT_TRUE(engine::share_text("Headline", "Subject", text));
  // SDL hands over memory that the caller must release with SDL_free, so the text is copied into a
  // string for the comparison first.
  char* clipboard = SDL_GetClipboardText();
  ASSERT_NE(clipboard, nullptr);
  EXPECT_EQ(std::string(clipboard), text);
  SDL_free(clipboard);
  EXPECT_TRUE(capture.contains(text));
}

TEST_F(Device, QuittingSetsTheFlagAndPostsSdlsQuitEvent) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  // Emptying the queue first means that a quit event found below was posted by request_quit.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  EXPECT_FALSE(engine::quit_requested());
  engine::request_quit();
  EXPECT_TRUE(engine::quit_requested());
  bool saw_quit = false;
  SDL_Event event;
  // The loop drains the whole queue because other events may stand before the quit event.
  while (SDL_PollEvent(&event))
    if (event.type == SDL_QUIT) saw_quit = true;
  EXPECT_TRUE(saw_quit);
}

TEST_F(Device, NeverSleepingTurnsTheScreenSaverOffAndOtherValuesLeaveItToTheSystem) {
  start_offscreen_video();
  engine::set_sleep_timeout(engine::SLEEP_NEVER);
  EXPECT_EQ(engine::sleep_timeout(), engine::SLEEP_NEVER);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());

  // An ordinary number of seconds is remembered, but it also turns the screen saver back on after
  // the SLEEP_NEVER above.
  engine::set_sleep_timeout(120);
  EXPECT_EQ(engine::sleep_timeout(), 120);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());

  engine::LogCapture capture;
  // A negative value that is not one of the named settings falls back to the system setting and
  // does not keep the earlier 120.
  engine::set_sleep_timeout(-7);
  EXPECT_EQ(engine::sleep_timeout(), engine::SLEEP_SYSTEM_SETTING);
  EXPECT_TRUE(capture.contains("unknown sleep time-out -7"));
}

TEST_F(Device, SetFactsHoldUntilTheDeviceIsReset) {
  engine::LogCapture capture;
  EXPECT_EQ(engine::target_frame_rate(), -1);
  engine::set_target_frame_rate(60);
  EXPECT_EQ(engine::target_frame_rate(), 60);
  // Zero is not a usable rate. It is logged and brings back the default of -1, so the 60 set
  // before it is lost.
  engine::set_target_frame_rate(0);
  EXPECT_EQ(engine::target_frame_rate(), -1);
  EXPECT_TRUE(capture.contains("target frame rate 0"));

#if defined(__linux__) && !defined(__ANDROID__)
  // Android compilers define __linux__ too, which is why the condition above also rules out
  // __ANDROID__.
  EXPECT_EQ(engine::platform(), engine::Platform::Linux);
#endif
  engine::set_platform_override(engine::Platform::Android);
  EXPECT_EQ(engine::platform(), engine::Platform::Android);

  // Two different values are set in turn, so a real network state that happens to equal one of
  // them cannot pass both checks.
  engine::set_internet_reachability_override(engine::InternetReachability::NotReachable);
  EXPECT_EQ(engine::internet_reachability(), engine::InternetReachability::NotReachable);
  engine::set_internet_reachability_override(engine::InternetReachability::ViaCarrierData);
  EXPECT_EQ(engine::internet_reachability(), engine::InternetReachability::ViaCarrierData);

  // These values differ from the defaults on purpose of the reset below: a setting that never
  // moved would prove nothing about it.
  engine::set_application_identifier("com.maker.other");
  EXPECT_EQ(engine::application_identifier(), "com.maker.other");
  engine::set_sleep_timeout(engine::SLEEP_NEVER);
  engine::request_quit();

  engine::reset_device();
  EXPECT_EQ(engine::target_frame_rate(), -1);
  // The real platform and network depend on the machine that runs the test, so these two checks
  // only rule out the overridden values.
  EXPECT_NE(engine::platform(), engine::Platform::Android);
  EXPECT_NE(engine::internet_reachability(), engine::InternetReachability::ViaCarrierData)
      << "the desktop check never reports carrier data";
  EXPECT_EQ(engine::application_identifier(), "com.gunsight.game");
  EXPECT_EQ(engine::sleep_timeout(), engine::SLEEP_SYSTEM_SETTING);
  EXPECT_FALSE(engine::quit_requested());
}

} // namespace
