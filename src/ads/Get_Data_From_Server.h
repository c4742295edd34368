#pragma once
// The cross-promotion client: at start-up it downloads from the publisher's two servers the store
// links, names and pictures of the publisher's other games, keeps them in memory until the game
// quits and hands them to the in-house views, which find it by the tag "ads_obj". It also asks an
// IP-geolocation service for the player's country and stores the name under "which_country".
//
// Addresses, relative to a server's base address (settings "cross_promotion_local" and
// "cross_promotion_global", see common/servers.h):
//   interstitial links     inst/inst_links.html            potrait/inst/inst_links.html
//   interstitial picture n inst/<n>.jpg                    potrait/inst/<n>.jpg
//   native links           <code>/native/native_links_<code>.html
//   native picture n       <code>/native/<n>.jpg
// where <code> is the account's code from the content table "publisher_accounts.json".
//
// Downloads never block a frame (the engine's HTTP client, pictures decoded off the main thread).
// A failed download leaves its slots empty, so the views keep their built-in content; a link or
// name that fails the checks of ads/promo_content.h leaves its slot empty as well.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/promo_content.h"
#include "engine/engine.h"

namespace ads {

enum class screen_type { landscape = 0, potrait = 1 };
enum class account_type { local_account = 0, global_account = 1 };

/// One publisher account of the content table: the `account` member `index` of the design.
struct publisher_account {
  std::string code;  ///< lower-case letters and digits; part of the addresses
  std::string label; ///< the prefix of the ad counter's event names
  account_type server = account_type::local_account;
};

/// The 37 accounts (members 0 to 36), read once from the content. A broken entry is logged and
/// left empty (its code empty), so choosing it changes no address.
const std::vector<publisher_account>& publisher_accounts();
inline constexpr int ACCOUNT_COUNT = 37;

class Get_Data_From_Server : public engine::Component {
public:
  // Tuning fields.
  screen_type screen_type_is = screen_type::landscape;
  account_type account_nature_is = account_type::local_account;
  int account_is = 0; ///< the `account` member, 0 to 36
  int how_many_inst_games_have_to_fetch = 4;
  int total_inst_ads = 8;
  int total_native_ads = 5;
  int how_many_native_games_have_to_fetch = 5; // kept for the scenes that set it; nothing reads it

  static inline int inst_random_no = 0; ///< number of the interstitial picture fetched last
  static inline int inst_counter = 0;   ///< interstitial pictures stored so far
  static inline int native_random_no = 0;
  static inline int native_counter = 0;

  int dummy_inst_var = 0; ///< interstitial link slots filled
  std::vector<std::string> inst_links;          ///< slot 0 stays empty
  std::vector<PromoPicture> Inst_images;        ///< slot 0 stays empty
  std::vector<std::string> top_new_games_links; ///< slot 0 stays empty
  std::vector<std::string> native_links;        ///< slot k belongs to native picture k
  std::vector<std::string> native_names;
  std::vector<PromoPicture> native_images;
  std::string account_name_is;

  std::string inst_images_account_string;
  std::string inst_links_account_string;
  std::string native_images_account_string;
  std::string native_links_account_string;

  std::optional<std::string> get_inst_link(int temp) const;
  PromoPicture get_inst_image(int temp) const;
  /// A random filled or empty slot of the top-new-games list; none when that slot is empty.
  std::optional<std::string> get_me_random_inst_link();
  /// Fetches the next interstitial picture while slots are free (every second match start).
  void check_more_inst_images();
  void check_more_native_images() {}
  /// Recomputes the four request addresses and `account_name_is` from the tuning fields.
  void reassign_string();

  /// Copies, slot by slot, the native pictures that arrived, with their links and names, into a
  /// view's own arrays: only where the picture is there and the link passes the checks of
  /// `is_usable_link`, and only into slots the view's arrays have. Other slots keep what they hold.
  void hand_over_native(std::vector<PromoPicture>& pictures, std::vector<std::string>& links,
                        std::vector<std::string>& names) const;

  /// The client on the object tagged "ads_obj" of `world`, or null.
  static Get_Data_From_Server* find(const engine::World& world);

  void on_create() override;

  static void describe(engine::TypeBuilder<Get_Data_From_Server>& t);

private:
  engine::Routine DownloadCountryInformation();
  engine::Routine DownloadInstLinks();
  engine::Routine DownloadInstImage();
  engine::Routine DownloadNativeLinks();
  engine::Routine DownloadNativeImage();
  engine::Routine DownloadTopNewGamesLinks();
  /// `inst_images_account_string` + n + ".jpg", the form every picture address takes.
  void append_picture_number(std::string& address, int n) const;
};

} // namespace ads
