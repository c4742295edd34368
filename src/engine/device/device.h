#pragma once
// Facts about the device the game runs on, and the few things it can ask of it: open a page in the
// browser or store, put a shared text where the player can paste it, quit.
//
// Facts work with and without a window. While SDL's video subsystem is not initialised (headless
// runs, servers, tests) the screen facts come from `HeadlessFacts`; once it is, they come from the
// game's window (see `attach_window`). Nothing here initialises SDL: the window service does.
//
// What the main loop must do each frame: read `quit_requested()` and end the loop when it is true,
// and pace frames to `target_frame_rate()` when that is positive. Nothing needs pumping.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/log.h"

namespace engine {

enum class Platform { Android, IOS, Windows, MacOS, Linux, Other };

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

enum class InternetReachability { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };

/// Screen facts used while there is no video subsystem.
struct HeadlessFacts {
  int screen_width = 1280;  ///< pixels
  int screen_height = 720;  ///< pixels
};

/// Sleep time-out values besides a number of seconds.
inline constexpr int SLEEP_NEVER = -1;
inline constexpr int SLEEP_SYSTEM_SETTING = -2;

void set_headless_facts(const HeadlessFacts& facts);
/// Which SDL window (by `SDL_GetWindowID`) the screen facts describe. 0: the first window SDL
/// knows. The window service calls this once it has made the game's window.
void attach_window(std::uint32_t sdl_window_id);

/// The drawable size in pixels of the game's window; the headless size without video or window.
int screen_width();
int screen_height();

/// The orientation asked for last; with `AutoRotation` (the default) the one the screen's shape
/// gives: landscape-left when at least as wide as tall, portrait otherwise. On the desktop a request
/// changes nothing on the screen, and on phones it is passed to SDL as the allowed orientations.
ScreenOrientation screen_orientation();
void set_screen_orientation(ScreenOrientation orientation);

/// Seconds of inactivity before the screen dims, or SLEEP_NEVER / SLEEP_SYSTEM_SETTING (default).
/// SLEEP_NEVER keeps the screen awake (screen saver off); any other value leaves it to the system,
/// which cannot be told a number of seconds.
int sleep_timeout();
void set_sleep_timeout(int seconds_or_constant);

/// Frames per second the main loop should aim at; -1 (the default) means the platform's own pace
/// (vertical sync). Values of 0 or below other than -1 are logged and read as -1.
int target_frame_rate();
void set_target_frame_rate(int frames_per_second);

/// Whether the internet may be reachable: on the desktop, whether any network interface other
/// than loopback is up with an address (a cheap check, re-done at most once a second). It does not
/// prove that a server answers.
InternetReachability internet_reachability();
/// Forces the answer (offline tests, a deterministic headless run); nullopt returns to the check.
void set_internet_reachability_override(std::optional<InternetReachability> reachability);

/// The platform the game was built for; an override lets tests take another platform's branch.
Platform platform();
void set_platform_override(std::optional<Platform> platform);

/// True in a debug build (the same as `DEBUG_BUILD`).
constexpr bool is_debug_build() { return DEBUG_BUILD; }

/// The application's package id, as store links carry it after "id=".
const std::string& application_identifier();
void set_application_identifier(std::string_view identifier);

/// True when `url` may be opened: the scheme is http, https, market or itms-apps (any letter
/// case), something follows it (a host for http and https), and every character is one a URL may
/// hold (no spaces, quotes, back-ticks, angle brackets, pipes, backslashes or control characters;
/// "%" only before two hex digits).
bool is_openable_url(std::string_view url);

/// Opens the URL in the browser or store app. A URL that `is_openable_url` refuses is logged and
/// not opened. The URL goes to the opener as one argument, never through a shell. Returns whether
/// the opener accepted it.
bool open_url(std::string_view url);

/// Replaces what opens an accepted URL (SDL_OpenURL by default); an empty function restores the
/// default. Tests record the URLs instead of starting a browser.
using UrlOpener = std::function<bool(const std::string& url)>;
void set_url_opener(UrlOpener opener);

/// Shares a text. The desktop has no share sheet: the text goes to the clipboard (when video is
/// initialised) and the three parts are logged. Returns true when the clipboard took the text.
bool share_text(std::string_view headline, std::string_view subject, std::string_view text);

/// Asks the main loop to end (and posts SDL's quit event when SDL's events are running).
void request_quit();
bool quit_requested();

/// Back to the defaults: facts, overrides, opener, requested orientation, time-out, frame rate,
/// identifier and the quit request. For tests and for a fresh headless run.
void reset_device();

} // namespace engine
