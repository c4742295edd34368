/*
 * Hooks this namespace's classes into two shared services: a callback that puts their static state
 * back to its starting values, and a type registry that receives each component class.
 * Registration runs once through the list when called, while the callback is handed over for the
 * session code to run.
 */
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
#include "session/match_counters.h"

namespace ads {

void register_types() {
  // The lambda captures nothing and touches only static members, so it stays valid after this
  // function returns. A static added to these classes keeps its value through this reset unless it
  // is listed here too.
  session::add_process_state_reset([] {
    Advertisements::instance.reset();
    // Cleared along with the instance, so the flag cannot stay true once the instance it describes
    // is gone.
    Advertisements::initialized = false;
    Advertisements::go.reset();
    // Entries left in these three static lists would otherwise carry over past the reset.
    Advertisements::On_Show_Custom_Interstitial.clear();
    Advertisements::On_Hide_Custom_Banner.clear();
    Advertisements::On_Show_Custom_Banner.clear();
    // The chained assignment zeroes both, so the number and its counter restart as a pair.
    Get_Data_From_Server::inst_random_no = Get_Data_From_Server::inst_counter = 0;
    Get_Data_From_Server::native_random_no = Get_Data_From_Server::native_counter = 0;
    more_games::counter = 0;
    ScreenWriter::logMessage.clear();
    ScreenWriter::instance.reset();
    read_date::dev_release = false;
  });
  // Held by reference, so the additions below reach the shared registry and not a local copy.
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
