/*
 * Feeds JSON text to read_servers and checks which addresses it changes. A well-formed object
 * succeeds even when an address in it is refused: the old value stays and one log line tells of
 * it. Text of the wrong shape makes the whole read fail with an error message and leaves the
 * address as it was.
 */
#include "common/servers.h"

#include <gtest/gtest.h>

#include "engine/log.h"

namespace {

TEST(Servers, EachKeyReplacesItsAddressAndAnAddressTheGameMayNotUseKeepsTheOldOne) {
  struct Case {
    const char* json;
    // A member pointer lets each row name the field it checks; the last row sets another key and
    // checks that ad_server is untouched.
    std::string common::ServerAddresses::*member;
    const char* expected;
    bool refused;
  };
  const char* BUILT_IN = "http://127.0.0.1:8740/";
  const Case cases[] = {
      {R"({"ad_server": "https://ads.example/"})", &common::ServerAddresses::ad_server, "https://ads.example/", false},
      {R"({"ad_server": ""})", &common::ServerAddresses::ad_server, "", false},
      {R"({"ad_settings_url": "file:///srv/ads/order.json"})", &common::ServerAddresses::ad_settings_url, "file:///srv/ads/order.json", false},
      {R"({"ad_server": "ftp://127.0.0.1/"})", &common::ServerAddresses::ad_server, BUILT_IN, true},
      {R"({"ad_server": "javascript:void"})", &common::ServerAddresses::ad_server, BUILT_IN, true},
      {R"({"ad_server": "file://"})", &common::ServerAddresses::ad_server, BUILT_IN, true},
      {R"({"geolocation": "http://geo.example/json"})", &common::ServerAddresses::ad_server, BUILT_IN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    common::ServerAddresses addresses;
    addresses.ad_server = addresses.ad_settings_url = BUILT_IN;
    std::string error;
    engine::LogCapture log;
    ASSERT_TRUE(common::read_servers(c.json, addresses, error)) << error;
    EXPECT_EQ(addresses.*c.member, c.expected);
    EXPECT_EQ(log.count("is not an address the game may use"), c.refused ? 1 : 0);
  }
}

TEST(Servers, AFileThatIsNotAnObjectOfAddressesIsRefusedSayingWhy) {
  // In turn: an array instead of an object, a number instead of an address, an object cut short,
  // and no JSON at all.
  for (const char* json : {"[\"http://a/\"]", "{\"ad_server\": 5}", "{\"ad_server\": ", "not json"}) {
    SCOPED_TRACE(json);
    common::ServerAddresses addresses;
    addresses.ad_server = "http://kept/";
    std::string error;
    EXPECT_FALSE(common::read_servers(json, addresses, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(addresses.ad_server, "http://kept/");
  }
}

} // namespace
