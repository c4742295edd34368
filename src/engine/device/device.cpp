/*
 * Answers questions about screen, network and platform, and hands the game's few requests on to
 * SDL. Setters and getters meet in one process-wide record reached through state(), which takes no
 * lock. Where an override is set it wins over the real check, and screen sizes fall back from
 * window to desktop to headless numbers. A URL must pass the scheme and character checks before it
 * reaches the installed opener or SDL.
 */
#include "engine/device/device.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <chrono>
#include <cstring>

#include <SDL.h>

namespace engine {
namespace {

constexpr const char* DEFAULT_APPLICATION_IDENTIFIER = "com.gunsight.game";
// SDL numbers windows from 1 in the order they were made; the game makes one or two.
constexpr std::uint32_t HIGHEST_WINDOW_ID_SEARCHED = 32;

// The member initialisers are the defaults that reset_device() restores, so a new field needs a
// fitting one here.
struct DeviceState {
  HeadlessFacts headless;
  std::uint32_t window_id = 0;
  ScreenOrientation orientation = ScreenOrientation::AutoRotation;
  int sleep_timeout = SLEEP_SYSTEM_SETTING;
  int target_frame_rate = -1;
  std::optional<InternetReachability> reachability_override;
  std::optional<Platform> platform_override;
  std::string application_identifier = DEFAULT_APPLICATION_IDENTIFIER;
  UrlOpener opener;
  bool quit = false;
  InternetReachability probed = InternetReachability::NotReachable;
  std::chrono::steady_clock::time_point probed_at{};
  // Makes the first query probe whatever the clock reads, since a default time_point is only the
  // clock's epoch.
  bool probed_once = false;
};

// Built on first use, so a call made during another file's static initialisation still finds a
// constructed record.
DeviceState& state() {
  static DeviceState device;
  return device;
}

bool video_up() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

SDL_Window* game_window() {
  if (!video_up()) return nullptr;
  const std::uint32_t wanted = state().window_id;
  // A nonzero id is final: when SDL no longer knows that window the result is null, and no other
  // window is tried.
  if (wanted != 0) return SDL_GetWindowFromID(wanted);
  for (std::uint32_t id = 1; id <= HIGHEST_WINDOW_ID_SEARCHED; ++id)
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  return nullptr;
}

// Width and height in pixels, from the window, else the desktop, else the headless facts.
void screen_size(int& width, int& height) {
  // Filled in first so that both outputs hold a value on every path below.
  width = state().headless.screen_width;
  height = state().headless.screen_height;
  if (SDL_Window* window = game_window()) {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    if (w > 0 && h > 0) {
      width = w;
      height = h;
    }
    // A window that reports no area leaves the headless size standing; the desktop is not asked.
    return;
  }
  if (video_up()) {
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
      width = mode.w;
      height = mode.h;
    }
  }
}

#ifdef __EMSCRIPTEN__
// A page sees no network interfaces; the browser says whether it is online.
EM_JS(int, browser_online, (), { return navigator.onLine ? 1 : 0; });

InternetReachability probe_interfaces() {
  return browser_online() ? InternetReachability::ViaLocalAreaNetwork : InternetReachability::NotReachable;
}
#else
InternetReachability probe_interfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return InternetReachability::NotReachable;
  InternetReachability result = InternetReachability::NotReachable;
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // An interface can be listed without an address, and its family must not be read through a
    // null pointer.
    if (!entry->ifa_addr) continue;
    const int family = entry->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = entry->ifa_flags;
    // One running IPv4 or IPv6 interface settles the answer. The kind of link is not examined, so
    // ViaCarrierData comes only from an override.
    if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
    result = InternetReachability::ViaLocalAreaNetwork;
    // Leaves the loop rather than the function, because the list must still be freed.
    break;
  }
  freeifaddrs(list);
  return result;
}
#endif

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The characters RFC 3986 lets a URL hold. Everything else (spaces, quotes, back-ticks, angle
// brackets, pipes, backslashes, braces, carets, control characters, raw non-ASCII bytes) is refused.
bool is_url_character(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also matches the terminating NUL of its list, so a NUL byte has to be excluded
  // separately.
  return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A refused URL is outside input: show it escaped and short so it cannot forge log lines.
std::string printable(std::string_view text) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // The limit counts input bytes before escaping: 200 unprintable bytes give 800 characters, plus
  // the dots if more followed.
  for (char c : text.substr(0, 200)) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped as well, so a literal \x0a in the input prints as \x5cx0a and
    // cannot be taken for an escaped newline.
    if (byte >= 0x20 && byte < 0x7f && c != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += digits[byte >> 4];
      out += digits[byte & 15];
    }
  }
  if (text.size() > 200) out += "...";
  return out;
}

bool sdl_open(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    log_warning(std::string("device: the system could not open the URL: ") + SDL_GetError());
    return false;
  }
  return true;
}

const char* orientation_hint(ScreenOrientation orientation) {
  switch (orientation) {
  case ScreenOrientation::Portrait: return "Portrait";
  case ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
  case ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
  case ScreenOrientation::LandscapeRight: return "LandscapeRight";
  // Shares the final return, which allows all four orientations.
  case ScreenOrientation::AutoRotation: break;
  }
  return "LandscapeLeft LandscapeRight Portrait PortraitUpsideDown";
}

} // namespace

void set_headless_facts(const HeadlessFacts& facts) {
  // Both sizes are checked before either is stored, so 0x720 keeps the whole earlier pair.
  if (facts.screen_width <= 0 || facts.screen_height <= 0) {
    log_warning("device: headless screen size must be positive; kept " +
                std::to_string(state().headless.screen_width) + "x" + std::to_string(state().headless.screen_height));
    return;
  }
  state().headless = facts;
}

void attach_window(std::uint32_t sdl_window_id) { state().window_id = sdl_window_id; }

int screen_width() {
  int width = 0, height = 0;
  screen_size(width, height);
  return width;
}

int screen_height() {
  int width = 0, height = 0;
  screen_size(width, height);
  return height;
}

ScreenOrientation screen_orientation() {
  // An explicit request is returned even when the window's shape disagrees. Otherwise shape
  // decides, and a square 800x800 counts as landscape.
  if (state().orientation != ScreenOrientation::AutoRotation) return state().orientation;
  int width = 0, height = 0;
  screen_size(width, height);
  return width >= height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void set_screen_orientation(ScreenOrientation orientation) {
  state().orientation = orientation;
  // Read by SDL on phones when the window is made or rotated; the desktop ignores it.
  SDL_SetHint(SDL_HINT_ORIENTATIONS, orientation_hint(orientation));
}

int sleep_timeout() { return state().sleep_timeout; }

void set_sleep_timeout(int seconds_or_constant) {
  // -1 and -2 are the named constants and pass; -3 becomes -2.
  if (seconds_or_constant < 0 && seconds_or_constant != SLEEP_NEVER && seconds_or_constant != SLEEP_SYSTEM_SETTING) {
    log_warning("device: unknown sleep time-out " + std::to_string(seconds_or_constant) + "; using the system setting");
    seconds_or_constant = SLEEP_SYSTEM_SETTING;
  }
  state().sleep_timeout = seconds_or_constant;
  // The screen saver belongs to SDL's video subsystem, so without it only the stored value
  // changes.
  if (!video_up()) return;
  if (seconds_or_constant == SLEEP_NEVER)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

int target_frame_rate() { return state().target_frame_rate; }

void set_target_frame_rate(int frames_per_second) {
  if (frames_per_second <= 0 && frames_per_second != -1) {
    log_warning("device: target frame rate " + std::to_string(frames_per_second) + " makes no sense; using -1");
    frames_per_second = -1;
  }
  state().target_frame_rate = frames_per_second;
}

InternetReachability internet_reachability() {
  DeviceState& device = state();
  // Returns before the cache is touched, so clearing an override can bring back a probe result up
  // to a second old.
  if (device.reachability_override) return *device.reachability_override;
  // Views ask on every activation; asking the kernel once a second is plenty.
  const auto now = std::chrono::steady_clock::now();
  // The steady clock keeps this interval right when the system time is changed.
  if (!device.probed_once || now - device.probed_at >= std::chrono::seconds(1)) {
    device.probed = probe_interfaces();
    device.probed_at = now;
    device.probed_once = true;
  }
  return device.probed;
}

void set_internet_reachability_override(std::optional<InternetReachability> reachability) {
  state().reachability_override = reachability;
}

Platform platform() {
  // The order of the tests below matters: Android also defines __linux__, and __APPLE__ is defined
  // for phones and desktops alike, so the narrower test comes first.
  if (state().platform_override) return *state().platform_override;
#if defined(__ANDROID__)
  return Platform::Android;
#elif defined(__APPLE__) && defined(__IPHONE_OS_VERSION_MIN_REQUIRED)
  return Platform::IOS;
#elif defined(__APPLE__)
  return Platform::MacOS;
#elif defined(_WIN32)
  return Platform::Windows;
#elif defined(__linux__)
  return Platform::Linux;
#else
  return Platform::Other;
#endif
}

void set_platform_override(std::optional<Platform> platform) { state().platform_override = platform; }

// The reference points into the shared record, so a later set or reset changes the text its holder
// sees; copy it to keep it.
const std::string& application_identifier() { return state().application_identifier; }

void set_application_identifier(std::string_view identifier) {
  state().application_identifier = std::string(identifier);
}

bool is_openable_url(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string scheme = lower(url.substr(0, colon));
  const bool web = scheme == "http" || scheme == "https";
  // A list of allowed schemes, so file: or javascript: is refused without being named.
  if (!web && scheme != "market" && scheme != "itms-apps") return false;
  const std::string_view rest = url.substr(colon + 1);
  if (rest.empty()) return false;
  if (web) {
    if (rest.size() < 3 || rest.substr(0, 2) != "//") return false;
    const char first_of_host = rest[2];
    if (first_of_host == '/' || first_of_host == '?' || first_of_host == '#') return false;
  }
  for (std::size_t i = 0; i < url.size(); ++i) {
    const char c = url[i];
    if (!is_url_character(c)) return false;
    if (c == '%' && (i + 2 >= url.size() || !is_hex(url[i + 1]) || !is_hex(url[i + 2]))) return false;
  }
  return true;
}

bool open_url(std::string_view url) {
  if (!is_openable_url(url)) {
    log_warning("device: refused to open a URL that is not a plain http, https, market or itms-apps address: " +
                printable(url));
    return false;
  }
  const std::string text(url);
  // Can be logged unescaped, because the check admits only printable ASCII.
  log_info("device: opening " + text);
  // SDL_OpenURL starts the system's opener with the URL as a single argument; no shell reads it.
  return state().opener ? state().opener(text) : sdl_open(text);
}

// An empty function tests false in open_url(), which then falls back to sdl_open().
void set_url_opener(UrlOpener opener) { state().opener = std::move(opener); }

bool share_text(std::string_view headline, std::string_view subject, std::string_view text) {
  log_info("share: headline \"" + printable(headline) + "\", subject \"" + printable(subject) + "\", text \"" +
           printable(text) + "\"");
  if (!video_up()) return false;
  // SDL wants a NUL-terminated string, which a string_view does not promise.
  const std::string copy(text);
  if (SDL_SetClipboardText(copy.c_str()) != 0) {
    log_warning(std::string("share: the clipboard refused the text: ") + SDL_GetError());
    return false;
  }
  return true;
}

void request_quit() {
  // Set before the event is posted, so the request holds even when SDL's events are not running.
  state().quit = true;
  log_info("device: quit requested");
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  }
}

// Stays true once requested, until reset_device() clears it.
bool quit_requested() { return state().quit; }

void reset_device() {
  // Also drops the attached window id and the cached probe, so the next reachability query without
  // an override probes afresh.
  state() = DeviceState{};
  // The hint is kept by SDL, outside the record, so it needs its own reset.
  SDL_ResetHint(SDL_HINT_ORIENTATIONS);
}

} // namespace engine
