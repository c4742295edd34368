#pragma once
// The addresses of every server and page the game talks to or opens, by name. The built-in ones are
// the content file "servers.json"; `--servers FILE` replaces them key by key (a JSON object of
// strings: a key the file lacks keeps the built-in address, an empty string turns that server off).
//
// The built-in server addresses lead to the stand-ins of tools/ on 127.0.0.1, so a developer who
// starts them sees their content, and everybody else plays offline with the built-in content.

#include <string>
#include <string_view>

namespace common {

struct ServerAddresses {
  std::string ad_server;
  std::string ad_settings_url;
  /// Cross-promotion servers: base addresses ending in "/".
  std::string cross_promotion_local;
  std::string cross_promotion_global;
  /// The IP-geolocation service's JSON answer.
  std::string geolocation;
  std::string analytics;
  /// Store pages: "<android_store>/store/apps/details?id=<package>", "<ios_store>/app/id<number>".
  std::string android_store;
  std::string ios_store;
  /// Pages the promotion views open: the ad network's privacy page and the maker's other games.
  std::string privacy_page;
  std::string more_games_page;
};

/// The addresses in use: the built-in file, then `--servers FILE`, as `load_servers` left them.
const ServerAddresses& servers();
/// Replaces the addresses in use (tests, and `load_servers`).
void set_servers(const ServerAddresses& addresses);

/// Reads the built-in "servers.json" of the content folder, then `override_file` when not empty.
/// A file that cannot be read or parsed is logged and changes nothing; an address that is neither
/// empty nor one the game may use (http, https or file for servers; http, https or the store schemes for
/// pages) is logged and keeps the address it had. Returns false when `override_file` was given and
/// could not be used, saying why in `error`.
bool load_servers(const std::string& override_file, std::string& error);

/// Reads one servers file's text over `addresses`, by the rules above. For tests and `load_servers`.
bool read_servers(std::string_view json, ServerAddresses& addresses, std::string& error);

} // namespace common
