/*
 * Fills slot arrays of links, names and pictures from downloads and lends them to the views. When
 * it starts, on_create settles which client survives, builds the addresses and sizes the arrays
 * before it launches the routines, because these write only into slots that exist. Picture
 * addresses are shared strings: reassign_string resets them to a folder and append_picture_number
 * completes them, so the two run in that order for each picture. The routines copy their address
 * before waiting, since the strings may change meanwhile. Native pictures arrive in one loop,
 * interstitial ones singly, each further one on a call to check_more_inst_images.
 */
#include "ads/Get_Data_From_Server.h"

#include "common/names.h"
#include "common/servers.h"
#include "engine/formats/json_record.h"
#include "engine/formats/resources.h"
#include "engine/net/http.h"
#include "engine/storage/settings_store.h"
#include "session/stored_keys.h"

namespace ads {
namespace {

// Stored when the geolocation request fails, replacing even a country saved by an earlier run. An
// answer without a usable name, or an empty service address, leaves the setting alone.
constexpr std::string_view NO_COUNTRY = "Pakistan";

// One row as written in the JSON, unchecked; read_accounts turns it into a publisher_account only
// after validating the code and server.
struct AccountEntry {
  std::string code;
  std::string label;
  std::string server;
};
struct AccountTable {
  std::vector<AccountEntry> accounts;
};
void record_fields(engine::RecordFields<AccountEntry>& f) {
  f.field("code", &AccountEntry::code).field("label", &AccountEntry::label).field("server", &AccountEntry::server);
}
void record_fields(engine::RecordFields<AccountTable>& f) { f.field("accounts", &AccountTable::accounts); }

// A code becomes part of two paths on the server, so it is held to what the table promises.
bool is_account_code(std::string_view code) {
  // For example "ab12" passes, while "Ab", "a/b" and "../a" fail, so a code cannot add a folder
  // level to an address.
  if (code.empty() || code.size() > 32) return false;
  for (char c : code)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// The result has ACCOUNT_COUNT rows whatever the content holds, and a row's position is its
// account number. A rejected row therefore stays blank in its place instead of shifting the later
// ones, and a missing or malformed table gives blank rows throughout.
std::vector<publisher_account> read_accounts() {
  std::vector<publisher_account> accounts(ACCOUNT_COUNT);
  std::optional<std::string> text = engine::read_resource("publisher_accounts.json");
  AccountTable table;
  if (!text) return accounts;
  if (engine::JsonRecordResult result = engine::read_json_record(*text, table); !result) {
    engine::log_error("publisher_accounts.json: " + result.error + "; no account has addresses");
    return accounts;
  }
  // A wrong row count is logged but not fatal: surplus rows are ignored and absent ones stay
  // blank.
  if (table.accounts.size() != ACCOUNT_COUNT)
    engine::log_error("publisher_accounts.json lists " + std::to_string(table.accounts.size()) + " accounts instead of " +
                      std::to_string(ACCOUNT_COUNT));
  for (std::size_t i = 0; i < table.accounts.size() && i < accounts.size(); ++i) {
    const AccountEntry& e = table.accounts[i];
    if (!is_account_code(e.code) || (e.server != "local" && e.server != "global")) {
      engine::log_error("publisher_accounts.json: account " + std::to_string(i) +
                        " needs a code of lower-case letters and digits and the server \"local\" or \"global\"");
      continue;
    }
    accounts[i] = {e.code, e.label.empty() ? e.code : e.label,
                   e.server == "local" ? account_type::local_account : account_type::global_account};
  }
  return accounts;
}

// The address may be empty when none is configured. Callers then build an empty request address,
// which the download routines take as a reason to stop.
const std::string& server_base(account_type type) {
  const common::ServerAddresses& s = common::servers();
  return type == account_type::global_account ? s.cross_promotion_global : s.cross_promotion_local;
}

/// The geolocation answer cut at every comma, colon and double quote, empty pieces dropped.
std::vector<std::string_view> answer_pieces(std::string_view text) {
  // The pieces are views into the given text and must not outlive it.
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // Runs one step past the last character so that the end of the text closes the final piece. The
  // text {"a":"b"} yields four pieces: {, a, b and }.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ',' && text[i] != ':' && text[i] != '"') continue;
    if (i > start) pieces.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return pieces;
}

// Shared ownership lets the picture outlive its request and be held by the client and several
// views without copying it again.
PromoPicture keep(const engine::HttpRequest& request) { return std::make_shared<const engine::Picture>(request.picture()); }

void log_failure(std::string_view what, const engine::HttpRequest& request) {
  engine::log_warning("cross-promotion: " + std::string(what) + " " + engine::redact_url(request.url()) + ": " +
                      request.error());
}

} // namespace

const std::vector<publisher_account>& publisher_accounts() {
  static const std::vector<publisher_account> accounts = read_accounts();
  return accounts;
}

std::optional<std::string> Get_Data_From_Server::get_inst_link(int temp) const {
  // Nothing returned means there is no such slot; an empty string means the slot exists but holds
  // no link. Callers have to test for both.
  if (temp < 0 || temp >= static_cast<int>(inst_links.size())) return std::nullopt;
  return inst_links[temp];
}

PromoPicture Get_Data_From_Server::get_inst_image(int temp) const {
  // Null covers both a slot that does not exist and one whose picture has not arrived.
  if (temp < 0 || temp >= static_cast<int>(Inst_images.size())) return nullptr;
  return Inst_images[temp];
}

std::optional<std::string> Get_Data_From_Server::get_me_random_inst_link() {
  const int size = static_cast<int>(top_new_games_links.size());
  // With fewer than two slots there is only the unused slot 0, which leaves nothing to draw from.
  if (size < 2) return std::nullopt;
  // The upper bound is exclusive: eight ads make nine slots, and the draw gives 1 to 8.
  const int r = game_object().world().random().range(1, size);
  if (top_new_games_links[r].empty()) return std::nullopt;
  return top_new_games_links[r];
}

void Get_Data_From_Server::hand_over_native(std::vector<PromoPicture>& pictures, std::vector<std::string>& links,
                                            std::vector<std::string>& names) const {
  for (std::size_t i = 1; i < native_images.size(); ++i) {
    // Skipping the whole slot keeps picture, link and name of one game together in the view.
    if (!native_images[i] || i >= native_links.size() || !is_usable_link(native_links[i])) continue;
    if (i >= pictures.size() || i >= links.size() || i >= names.size()) continue;
    pictures[i] = native_images[i];
    links[i] = native_links[i];
    // Written even when empty, so a downloaded picture does not appear under the name of the
    // built-in game it replaces.
    names[i] = i < native_names.size() ? native_names[i] : std::string();
  }
}

Get_Data_From_Server* Get_Data_From_Server::find(const engine::World& world) {
  engine::GameObject* holder = world.find_with_tag(common::tags::ADS_OBJ);
  return holder ? holder->get_component<Get_Data_From_Server>() : nullptr;
}

// Resets both picture addresses to bare folders, removing any number appended earlier, so it has
// to run before each append_picture_number.
void Get_Data_From_Server::reassign_string() {
  const bool known_nature =
      account_nature_is == account_type::local_account || account_nature_is == account_type::global_account;
  const bool known_screen = screen_type_is == screen_type::landscape || screen_type_is == screen_type::potrait;
  if (known_nature && known_screen) {
    const std::string& base = server_base(account_nature_is);
    // Base and folder are joined without a separator, so a configured base address must end in a
    // slash. An empty base gives an empty address rather than a relative one.
    const std::string folder = screen_type_is == screen_type::landscape ? "inst/" : "potrait/inst/";
    inst_links_account_string = base.empty() ? std::string() : base + folder + "inst_links.html";
    inst_images_account_string = base.empty() ? std::string() : base + folder;
  }
  const auto& accounts = publisher_accounts();
  if (account_is >= 0 && account_is < static_cast<int>(accounts.size()) && !accounts[account_is].code.empty()) {
    const publisher_account& a = accounts[account_is];
    // The server comes from the account's own row, not from account_nature_is, so native content
    // may use one server while interstitials use the other.
    const std::string& base = server_base(a.server);
    native_links_account_string = base.empty() ? std::string() : base + a.code + "/native/native_links_" + a.code + ".html";
    native_images_account_string = base.empty() ? std::string() : base + a.code + "/native/";
    account_name_is = a.label;
  }
}

void Get_Data_From_Server::append_picture_number(std::string& address, int n) const {
  // An empty address stays empty, so the routines still see that there is nothing to fetch. A
  // folder ending in "inst/" with n = 3 ends in "inst/3.jpg"; a second call without a reset would
  // append another number to that.
  if (!address.empty()) address += std::to_string(n) + ".jpg";
}

void Get_Data_From_Server::on_create() {
  // Every scene a run may start in carries a client; the first one made lives until the game
  // quits and later copies step aside, so there is exactly one.
  for (engine::GameObject* other : game_object().world().find_all_with_tag(common::tags::ADS_OBJ)) {
    Get_Data_From_Server* client = other->get_component<Get_Data_From_Server>();
    // A client counts as established once its inst_links has been sized below, which gives it at
    // least one slot. Among untouched copies, the first to get here therefore wins.
    if (other == &game_object() || !client || client->inst_links.empty()) continue;
    // Leaves before the static counters are reset and before a download starts, so a later copy
    // does not disturb the surviving client.
    game_object().set_active(false);
    game_object().world().destroy(game_object());
    return;
  }
  game_object().set_tag(common::tags::ADS_OBJ);
  reassign_string();
  game_object().world().keep_across_loads(game_object());

  // One extra slot because slot 0 is unused: 4 gives 5 slots. A negative setting gives 1, which
  // also keeps inst_links non-empty for the duplicate test above.
  const auto slots = [](int n) { return static_cast<std::size_t>(std::max(n, 0) + 1); };
  inst_links.assign(slots(how_many_inst_games_have_to_fetch), {});
  Inst_images.assign(slots(how_many_inst_games_have_to_fetch), nullptr);
  top_new_games_links.assign(slots(total_inst_ads), {});
  native_links.assign(slots(total_native_ads), {});
  native_names.assign(slots(total_native_ads), {});
  native_images.assign(slots(total_native_ads), nullptr);
  // One client lives from here until the game quits, so its counters start here.
  inst_counter = 0;
  native_counter = 0;

  start_routine(DownloadCountryInformation());
  start_routine(DownloadNativeLinks());
  start_routine(DownloadTopNewGamesLinks());

  // Begins at a random picture, 1 to 8 with eight ads. The number must be drawn before
  // DownloadInstLinks starts, since that routine rotates the link list to begin at the same game.
  inst_random_no = game_object().world().random().range(1, std::max(total_inst_ads, 1) + 1);
  append_picture_number(inst_images_account_string, inst_random_no);
  start_routine(DownloadInstLinks());
  start_routine(DownloadInstImage());

  // Native pictures begin at 1 because each is stored in the slot of its own number.
  native_random_no = 1;
  append_picture_number(native_images_account_string, native_random_no);
  start_routine(DownloadNativeImage());
}

void Get_Data_From_Server::check_more_inst_images() {
  // Needed first: the address still carries the number of the previous picture.
  reassign_string();
  // Only finished downloads are counted, so a call made while one is still under way can start
  // another.
  if (inst_counter >= how_many_inst_games_have_to_fetch) return;
  // Wraps after the last picture: with eight ads, 8 becomes 0 here and 1 on the next line.
  if (inst_random_no >= total_inst_ads) inst_random_no = 0;
  inst_random_no += 1;
  append_picture_number(inst_images_account_string, inst_random_no);
  start_routine(DownloadInstImage());
}

engine::Routine Get_Data_From_Server::DownloadCountryInformation() {
  const std::string url = common::servers().geolocation;
  if (url.empty()) co_return;
  auto request = engine::http().get_text(url);
  co_await engine::wait_for(request);
  if (!request->succeeded()) {
    engine::log_warning("cross-promotion: the geolocation service " + engine::redact_url(url) + " did not answer (" +
                        request->error() + "); the country is recorded as Pakistan");
    engine::settings().set_string(session::stored_keys::WHICH_COUNTRY, NO_COUNTRY);
    co_return;
  }
  const std::vector<std::string_view> pieces = answer_pieces(request->text());
  // The name is expected as the fifth piece. In {"a":"b","c":"Peru"} the pieces are {, a, b, c and
  // Peru, so index 4 is the value of the second pair; a change in the answer's field order would
  // break this.
  if (pieces.size() < 5 || !is_display_name(pieces[4])) {
    engine::log_warning("cross-promotion: the geolocation answer names no country; which_country stays as it was");
    co_return;
  }
  engine::settings().set_string(session::stored_keys::WHICH_COUNTRY, pieces[4]);
}

engine::Routine Get_Data_From_Server::DownloadInstLinks() {
  const std::string url = inst_links_account_string;
  if (url.empty()) co_return;
  auto request = engine::http().get_text(url);
  co_await engine::wait_for(request);
  if (!request->succeeded()) {
    log_failure("no interstitial links from", *request);
    co_return;
  }
  const std::vector<std::string> entries = split_entries(request->text(), true);
  const int count = static_cast<int>(entries.size());
  int refused = 0;
  // Entries count from 0 and pictures from 1. With inst_random_no 7, eight ads and four slots,
  // entries 6, 7, 0 and 1 go to slots 1 to 4.
  int index = std::max(inst_random_no - 1, 0);
  for (int slot = 1; slot < static_cast<int>(inst_links.size()); ++slot) {
    // Wraps at total_inst_ads, as the picture numbers do, and not at the length of the file; a
    // shorter file ends the loop at the next line.
    if (index >= total_inst_ads) index = 0;
    if (index >= count) break;
    // A refused entry still uses up its slot, so the links after it keep their positions.
    if (is_store_link(entries[index])) inst_links[slot] = entries[index];
    else ++refused;
    ++dummy_inst_var;
    ++index;
  }
  if (count == 0) engine::log_warning("cross-promotion: the interstitial link file is empty");
  else if (refused > 0)
    engine::log_warning("cross-promotion: " + std::to_string(refused) +
                        " interstitial links are no http or https store links; their slots stay empty");
}

engine::Routine Get_Data_From_Server::DownloadInstImage() {
  const std::string url = inst_images_account_string;
  if (url.empty()) co_return;
  auto request = engine::http().get_picture(url);
  co_await engine::wait_for(request);
  if (!request->succeeded()) {
    log_failure("no interstitial picture from", *request);
    co_return;
  }
  // Counted only after the picture has arrived, so the count is also the slot just filled and slot
  // 0 stays free. Past the last slot the count still rises but the picture is dropped, which is
  // why readers check the range.
  inst_counter += 1;
  if (inst_counter < static_cast<int>(Inst_images.size())) Inst_images[inst_counter] = keep(*request);
}

engine::Routine Get_Data_From_Server::DownloadNativeLinks() {
  const std::string url = native_links_account_string;
  if (url.empty()) co_return;
  auto request = engine::http().get_text(url);
  co_await engine::wait_for(request);
  if (!request->succeeded()) {
    log_failure("no native links from", *request);
    co_return;
  }
  const std::vector<std::string> entries = split_entries(request->text(), true);
  // The file holds all links first and then all names. With five games, slot 1 takes entries 0 and
  // 5, and slot 5 takes entries 4 and 9.
  const std::size_t games = static_cast<std::size_t>(std::max(total_native_ads, 0));
  int refused = 0;
  for (std::size_t slot = 1; slot < native_links.size(); ++slot) {
    if (slot - 1 < entries.size()) {
      if (is_store_link(entries[slot - 1])) native_links[slot] = entries[slot - 1];
      else ++refused;
    }
    // Checked apart from the link, so a short file or a refused name still leaves the game's link
    // usable.
    if (games + slot - 1 < entries.size()) {
      if (is_display_name(entries[games + slot - 1])) native_names[slot] = entries[games + slot - 1];
      else ++refused;
    }
  }
  if (entries.empty()) engine::log_warning("cross-promotion: the native link file is empty");
  else if (refused > 0)
    engine::log_warning("cross-promotion: " + std::to_string(refused) +
                        " native entries are no store links or game names; their slots stay empty");
}

engine::Routine Get_Data_From_Server::DownloadNativeImage() {
  // One request at a time, each started after the last has ended; total_native_ads limits the
  // attempts, not the successes.
  for (int step = 0; step < total_native_ads; ++step) {
    // The first pass uses the address on_create prepared; later passes rebuild it for the next
    // number.
    if (step > 0) {
      reassign_string();
      if (native_random_no == total_native_ads) native_random_no = 0;
      native_random_no += 1;
      append_picture_number(native_images_account_string, native_random_no);
    }
    const std::string url = native_images_account_string;
    if (url.empty()) co_return;
    auto request = engine::http().get_picture(url);
    co_await engine::wait_for(request);
    if (!request->succeeded()) {
      log_failure("no native picture from", *request);
      // Goes on to the next number, so one absent picture does not cost the rest.
      continue;
    }
    // The slot is the picture's own number, so a failed download leaves a gap and the later
    // pictures still match their links and names.
    if (native_random_no >= 0 && native_random_no < static_cast<int>(native_images.size()))
      native_images[native_random_no] = keep(*request);
    native_counter += 1;
  }
}

engine::Routine Get_Data_From_Server::DownloadTopNewGamesLinks() {
  const std::string url = inst_links_account_string;
  if (url.empty()) co_return;
  auto request = engine::http().get_text(url);
  co_await engine::wait_for(request);
  // The interstitial links' routine reads the same file and says what is wrong with it.
  if (!request->succeeded()) co_return;
  const std::vector<std::string> entries = split_entries(request->text(), false);
  // Keeps file order without the rotation of DownloadInstLinks: entry 0 goes to slot 1. The
  // shorter of file and array ends the loop, and a refused link leaves its slot empty.
  for (std::size_t slot = 1; slot < top_new_games_links.size() && slot - 1 < entries.size(); ++slot)
    if (is_store_link(entries[slot - 1])) top_new_games_links[slot] = entries[slot - 1];
}

void Get_Data_From_Server::describe(engine::TypeBuilder<Get_Data_From_Server>& t) {
  t.name("Get_Data_From_Server");
  // The labels stand in the order of the enum's values, landscape 0 and potrait 1; keep both lists
  // in step.
  t.enum_field<&Get_Data_From_Server::screen_type_is>("screen_type_is", {"landscape", "potrait"},
                                                      "which interstitial pictures and links");
  t.enum_field<&Get_Data_From_Server::account_nature_is>("account_nature_is", {"local_account", "global_account"},
                                                         "which server serves the interstitial content");
  // The largest choice is ACCOUNT_COUNT - 1 because the field is a zero-based row index.
  t.field<&Get_Data_From_Server::account_is>("account_is", "publisher account, a row of publisher_accounts.json",
                                             engine::FieldRange{0, ACCOUNT_COUNT - 1});
  t.field<&Get_Data_From_Server::how_many_inst_games_have_to_fetch>("how_many_inst_games_have_to_fetch",
                                                                    "interstitial slots", engine::FieldRange{0, 64});
  t.field<&Get_Data_From_Server::total_inst_ads>("total_inst_ads", "entries of the interstitial link file",
                                                 engine::FieldRange{1, 64});
  t.field<&Get_Data_From_Server::total_native_ads>("total_native_ads", "native games", engine::FieldRange{0, 64});
  t.field<&Get_Data_From_Server::how_many_native_games_have_to_fetch>("how_many_native_games_have_to_fetch",
                                                                      "not read");
  t.message<&Get_Data_From_Server::check_more_inst_images>(common::messages::CHECK_MORE_INST_IMAGES);
  t.message<&Get_Data_From_Server::check_more_native_images>("check_more_native_images");
  t.message<&Get_Data_From_Server::reassign_string>("reassign_string");
}

} // namespace ads
