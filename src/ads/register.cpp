#include "ads/register.h"

#include "ads/ad_pacing.h"
#include "ads/Advertisements.h"
#include "ads/custom_banner_timer.h"
#include "ads/Custom_Interstitial.h"
#include "ads/Get_Data_From_Server.h"
#include "ads/icon_ads.h"
#include "ads/local_ad_network.h"
#include "ads/placeholder_ads.h"
#include "ads/promo_buttons.h"
#include "ads/ScreenWriter.h"

namespace ads {

void register_types() {
  engine::TypeRegistry& registry = engine::types();
  registry.add<Advertisements>();
  registry.add<ScreenWriter>();
  registry.add<CustomAdmob>();
  registry.add<CustomLudicaAds>();
  registry.add<CustomVungle>();
  registry.add<CustomAdColony>();
  registry.add<CustomChartboost>();
  registry.add<CustomHeyzap>();
  registry.add<CustomAppLovin>();
  registry.add<CustomFacebook>();
  registry.add<CustomMoPub>();
  registry.add<CustomIronSource>();
  registry.add<Get_Data_From_Server>();
  registry.add<custom_banner_timer>();
  registry.add<BannerHandlerScript>();
  registry.add<Custom_Interstitial>();
  registry.add<native_icon_ad>();
  registry.add<custom_ad_static>();
  registry.add<Top_new_games>();
  registry.add<more_games>();
  registry.add<open_adv_games>();
  registry.add<read_date>();
  registry.add<can_enable>();
  registry.add<Ads_Count_Analytics>();
  registry.add<reward_video_interface>();
}

} // namespace ads
