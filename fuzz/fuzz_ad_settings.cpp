// The ad layer's outside texts: the external settings file, a whole settings record and an ad
// server's description of one ad.

#include <cstdint>
#include <string>
#include <string_view>

#include "ads/AdSettings.h"
#include "ads/local_ad_network.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto order = MevoraMobileAds::parse_ad_order(text, error))
    for (const auto& m : order->advertisers) (void)MevoraMobileAds::name_of(m.advertiser);
  (void)MevoraMobileAds::parse_ad_settings(text, error);
  (void)ads::parse_local_ad(text, error);
  return 0;
}
