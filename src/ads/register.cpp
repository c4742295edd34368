#include "ads/register.h"

#include "ads/Advertisements.h"
#include "ads/Get_Data_From_Server.h"
#include "ads/ScreenWriter.h"
#include "ads/local_ad_network.h"
#include "ads/placeholder_ads.h"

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
}

} // namespace ads
