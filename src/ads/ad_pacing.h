#pragma once
// When advertising may appear, and what was shown.
//
// `read_date` (on the preloading scene) opens the release-date gate once the game's release date
// has passed in UTC, outside the one country where it stays shut; once open it stays open for good
// ("dev_rel" = 1). The date is a setting of the preloading scene (`expected_date`, `expected_month`,
// `expected_year`). `can_enable` hides the element it sits on while the gate is shut or the player
// is in that country. `Ads_Count_Analytics` (on the "ads_obj" object) counts every ad shown, per
// kind, and reports each one to the analytics sink. `reward_video_interface` is a rewarded-video
// button: it doubles the match's coins, or pays a reward of its own, when a video was watched to
// its end.

#include <string>

#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace ads {

class Get_Data_From_Server;

/// The country where the date-gated ads and elements stay off, whatever the date.
inline constexpr std::string_view RESTRICTED_COUNTRY = "Pakistan";

/// Whether the country rule is ignored this launch. The preloading scene sets it (its own name for
/// it is `preloadingscene::ignore_country`); it lives here, where the rule is applied.
inline bool ignore_country = false;

/// Whether the stored country keeps the gated things off (never when the country rule is ignored).
bool country_gate_shut();

class read_date : public engine::Component {
public:
  /// The release-date flag; decided once per run.
  static inline bool dev_release = false;

  int expected_date = 28;
  int expected_month = 5;
  int expected_year = 2016;
  /// Today in UTC, as `Check_For_Release` read it.
  int date = 0, month = 0, year = 0;

  void on_create() override;

  void Check_For_Release();
  /// Compares `date`, `month`, `year` with the release date and opens the gate after it.
  void compare_to_release();

  static void describe(engine::TypeBuilder<read_date>& t);
};

class can_enable : public engine::Component {
public:
  bool can_show_without_date = false;
  bool is_language_changer_button = false;

  void on_enable() override { apply(); }
  void on_start() override { apply(); }

  static void describe(engine::TypeBuilder<can_enable>& t);

private:
  void apply();
};

class Ads_Count_Analytics : public engine::Component {
public:
  engine::Ref<Get_Data_From_Server> server_script;

  void on_start() override;
  /// Counts one ad of kind "admob", "ludica", "home" or "reward"; any other kind is ignored.
  void Push_Ad_Data(std::string Ad_is);

  static void describe(engine::TypeBuilder<Ads_Count_Analytics>& t);
};

class reward_video_interface : public engine::Component {
public:
  bool is_double_coins = false;
  bool is_any_panel_to_enable = false;
  bool random_coins_or_not = false;
  int how_much_coins_to_give = 10;
  int random_range_start = 0;
  int random_range_end = 10;
  engine::ObjectRef panel_to_enable_for_reward;
  engine::Ref<engine::Text> coins_text;

  /// Shown exactly while a video is loaded, checked as the button comes on screen. Not again on its
  /// first frame: by then the interstitial after a match is up and holds the networks, and the
  /// video is there again once it closes.
  void on_enable() override { show_when_loaded(); }

  void double_coins_pressed();
  void CompleteMethod(bool completed, std::string advertiser);
  void panel_close_button();

  static void describe(engine::TypeBuilder<reward_video_interface>& t);

private:
  void show_when_loaded();
};

} // namespace ads
