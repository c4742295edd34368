/*
 * Keeps one process-wide set of server and page addresses and fills it in layers. load_servers
 * starts from the addresses in use, lays the content's servers.json over them, then the override
 * file, and publishes the result once at the end. Both layers go through read_servers, which
 * parses into a copy and takes over only the values that pass the check for their kind.
 */
#include "common/servers.h"

#include <fstream>
#include <sstream>

#include "engine/device/device.h"
#include "engine/formats/json_record.h"
#include "engine/formats/resources.h"
#include "engine/log.h"
#include "engine/net/http.h"

namespace common {

// What the file may say (found by argument-dependent lookup, so outside the unnamed namespace).
void record_fields(engine::RecordFields<ServerAddresses>& f) {
  f.field("ad_server", &ServerAddresses::ad_server)
      .field("ad_settings_url", &ServerAddresses::ad_settings_url)
      .field("cross_promotion_local", &ServerAddresses::cross_promotion_local)
      .field("cross_promotion_global", &ServerAddresses::cross_promotion_global)
      .field("geolocation", &ServerAddresses::geolocation)
      .field("analytics", &ServerAddresses::analytics)
      .field("android_store", &ServerAddresses::android_store)
      .field("ios_store", &ServerAddresses::ios_store)
      .field("privacy_page", &ServerAddresses::privacy_page)
      .field("more_games_page", &ServerAddresses::more_games_page);
}

namespace {


ServerAddresses& current() {
  static ServerAddresses addresses;
  return addresses;
}

bool is_web_address(std::string_view url) {
  const std::string lower = [&] {
    std::string s(url.substr(0, 8));
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }();
  return (lower.starts_with("http://") || lower.starts_with("https://")) && engine::is_openable_url(url);
}

// A server may also be a local file standing in for a download (the HTTP service reads only the
// folders it was given).
bool is_download_address(std::string_view url) {
  std::string lower(url.substr(0, 7));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return is_web_address(url) || (lower == "file://" && url.size() > 7);
}

struct Checked {
  std::string ServerAddresses::*member;
  std::string_view key;
  bool page; // opened in the browser or store rather than downloaded from
};

// An address needs a row here as well as in record_fields: without one, read_servers would parse
// its value but never take it over.
constexpr Checked CHECKED[] = {
    {&ServerAddresses::ad_server, "ad_server", false},
    {&ServerAddresses::ad_settings_url, "ad_settings_url", false},
    {&ServerAddresses::cross_promotion_local, "cross_promotion_local", false},
    {&ServerAddresses::cross_promotion_global, "cross_promotion_global", false},
    {&ServerAddresses::geolocation, "geolocation", false},
    {&ServerAddresses::analytics, "analytics", false},
    {&ServerAddresses::android_store, "android_store", true},
    {&ServerAddresses::ios_store, "ios_store", true},
    {&ServerAddresses::privacy_page, "privacy_page", true},
    {&ServerAddresses::more_games_page, "more_games_page", true},
};

} // namespace

const ServerAddresses& servers() { return current(); }

void set_servers(const ServerAddresses& addresses) { current() = addresses; }

bool read_servers(std::string_view json, ServerAddresses& addresses, std::string& error) {
  // Starting from a copy keeps absent keys at their old values, and a failed parse leaves the
  // caller's addresses as they were.
  ServerAddresses read = addresses;
  engine::JsonRecordResult result = engine::read_json_record(json, read);
  if (!result) {
    error = result.error;
    return false;
  }
  for (const std::string& key : result.ignored_keys) engine::log_warning("servers: unknown key \"" + key + "\" ignored");
  for (const Checked& c : CHECKED) {
    const std::string& value = read.*c.member;
    // An empty value passes for both kinds, which is how a server is turned off. A bad value drops
    // only its own key.
    const bool usable = value.empty() || (c.page ? engine::is_openable_url(value) : is_download_address(value));
    if (usable) {
      addresses.*c.member = value;
    } else {
      engine::log_warning("servers: \"" + std::string(c.key) + "\" is not an address the game may use (" +
                          engine::redact_url(value) + "); the one it had stays");
    }
  }
  return true;
}

bool load_servers(const std::string& override_file, std::string& error) {
  ServerAddresses addresses = current();
  if (std::optional<std::string> builtin = engine::read_resource("servers.json")) {
    // A failure of the built-in file goes to the log only: error and the return value speak for
    // the override file alone.
    std::string why;
    if (!read_servers(*builtin, addresses, why)) engine::log_error("servers.json of the content: " + why);
  }
  bool ok = true;
  if (!override_file.empty()) {
    std::ifstream in(override_file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in) {
      error = "cannot read the servers file " + override_file;
      ok = false;
    } else if (!read_servers(text.str(), addresses, error)) {
      error = override_file + ": " + error;
      ok = false;
    }
  }
  // Reached after a failed override too, so the built-in addresses still take effect.
  current() = addresses;
  return ok;
}

} // namespace common
