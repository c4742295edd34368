/*
 * Works out the game's web links and runs the buttons that use them. links::assign fills four
 * class-wide strings from the scene's settings and the servers file, and the rating pop-up,
 * rate_us_check and Share read them at the moment of a press, so a links component has to be
 * created first. The stored answer to the rating question, written by main_menu_1, decides the
 * words, sprite and page of rate_us_check. Share adds the rating link to its text and, on the
 * desktop, runs a timed note.
 */
#include "menus/links.h"

#include "common/servers.h"
#include "engine/device/device.h"
#include "engine/storage/settings_store.h"
#include "session/stored_keys.h"
#include "menus/Language_Changer_Manager.h"

namespace menus {

namespace keys = session::stored_keys;

// --- the links ----------------------------------------------------------------------------------

void links::assign() const {
  // Each run writes all four strings, so the second call, from on_start, simply replaces what
  // on_create left.
  const common::ServerAddresses& pages = common::servers();
  more_games_link1 = pages.more_games_page;
  privacy_link = pages.privacy_page;
  if (plate_form == game_for::android) {
    rate_us_link = android_app_link;
    more_games_link = android_more_games;
  } else {
    rate_us_link = amazon_app_link;
    more_games_link = amazon_more_games;
  }
  // Comes last because it overrides plate_form: on iOS the rating link and both more-games links
  // are replaced, whichever store was set.
  if (engine::platform() == engine::Platform::IOS) {
    // Without a store address the /app/ part is dropped too, and each link is just its own
    // setting. Otherwise an ios_rate_app of id42 gives a link that ends in /app/id42.
    const std::string prefix = pages.ios_store.empty() ? std::string() : pages.ios_store + "/app/";
    rate_us_link = prefix + ios_rate_app;
    more_games_link = more_games_link1 = prefix + ios_more_app;
  }
}

// --- the rating pop-up --------------------------------------------------------------------------

void rate_us_panel::rate_us_pressed() {
  engine::open_url(links::rate_us_link);
  game_object().set_active(false);
}

// Unlike rate_us_pressed, this also stores that the rating page was opened; close_ingame_pressed
// stores nothing.
void rate_us_panel::rate_us_ingame_pressed() {
  engine::open_url(links::rate_us_link);
  engine::settings().set_int(keys::RATE_US_PRESSED, 1);
  game_object().set_active(false);
}

void rate_us_panel::close_ingame_pressed() { game_object().set_active(false); }

// Leaves the game instead of hiding the panel, unlike the in-game close.
void rate_us_panel::close_main_menu_pressed() { engine::request_quit(); }

// --- the rating or more-games button ------------------------------------------------------------

namespace {
// Only a 0 is a no. A 1 (yes) and the -1 that exit_rate treats as unanswered both lead to the
// rating page.
bool likes_the_game_not() { return engine::settings().get_int(keys::YES_NO_RATE_US) == 0; }
} // namespace

void rate_us_check::on_enable() {
  if (!text) text = game_object().get_component_in_children<engine::Text>(true);
  const bool more_games = likes_the_game_not();
  if (engine::Text* label = text.get()) show_text(*label, translated_text(more_games ? "MORE GAMES" : "RATE US"));
  if (engine::Image* image = icon.get()) {
    const std::string& sprite = more_games ? more_Games : rate_us;
    // An empty sprite name leaves the image as it is.
    if (!sprite.empty()) image->sprite = sprite;
  }
  if (auto* button = game_object().get_component<engine::Button>()) {
    // The scene's own binding goes too: one tap, one page.
    button->click_message.clear();
    // Reads the answer and the link at the tap, while the words and the sprite stay as the last
    // activation chose them.
    button->on_click = [] { engine::open_url(likes_the_game_not() ? links::more_games_link : links::rate_us_link); };
  }
}

// --- sharing ------------------------------------------------------------------------------------

std::string Share::share_text() { return std::string(TEXT) + links::rate_us_link; }

bool Share::CallShare() { return CallShare(std::string(HEADLINE), std::string(SUBJECT), share_text()); }

bool Share::CallShare(const std::string& handline, const std::string& subject, const std::string& text) {
  engine::log_info("share call start");
  const bool shared = engine::share_text(handline, subject, text);
  engine::log_info("share call end");
  // The desktop has no share sheet: the player is told where the text went, or that it went nowhere.
  if (engine::platform() != engine::Platform::Android && engine::platform() != engine::Platform::IOS) {
    // The earlier note's timer must end first. With note_seconds at 4, shares at 0 s and 3 s would
    // otherwise have the first timer hide the second note after 1 s.
    stop_routine(note_routine_);
    note_routine_ = start_routine(show_note(shared ? "Copied to the clipboard: " + text
                                                   : std::string("Could not copy the text to the clipboard.")));
  }
  return shared;
}

// Takes the words by value, because the routine runs on after the caller's string is gone.
engine::Routine Share::show_note(std::string words) {
  engine::GameObject* shown = note.get();
  if (!shown) co_return;
  if (auto* label = shown->get_component_in_children<engine::Text>(true)) label->text = std::move(words);
  shown->set_active(true);
  co_await engine::real_seconds(note_seconds);
  // Looked up again, since the object may have gone during the wait.
  if (engine::GameObject* still = note.get()) still->set_active(false);
}

// --- registration -------------------------------------------------------------------------------

void links::describe(engine::TypeBuilder<links>& t) {
  t.name("links");
  // The names stand in the order of game_for's values, 0 and 1.
  t.enum_field<&links::plate_form>("plate_form", {"android", "amazon"}, "the store the build is made for");
  t.field<&links::android_app_link>("android_app_link", "the game's page on the Android store");
  t.field<&links::android_more_games>("android_more_games", "the maker's page on the Android store");
  t.field<&links::amazon_app_link>("amazon_app_link");
  t.field<&links::amazon_more_games>("amazon_more_games");
  t.field<&links::ios_rate_app>("ios_rate_app", "after the iOS store's prefix: id<number>");
  t.field<&links::ios_more_app>("ios_more_app", "after the iOS store's prefix");
}

void rate_us_panel::describe(engine::TypeBuilder<rate_us_panel>& t) {
  t.name("rate_us_panel");
  t.message<&rate_us_panel::rate_us_pressed>("rate_us_pressed");
  t.message<&rate_us_panel::rate_us_ingame_pressed>("rate_us_ingame_pressed");
  t.message<&rate_us_panel::close_ingame_pressed>("close_ingame_pressed");
  t.message<&rate_us_panel::close_main_menu_pressed>("close_main_menu_pressed");
}

void rate_us_check::describe(engine::TypeBuilder<rate_us_check>& t) {
  t.name("rate_us_check");
  t.field<&rate_us_check::text>("text", "the button's words; found among the children when not set");
  t.field<&rate_us_check::icon>("icon");
  t.field<&rate_us_check::rate_us>("rate_us", "sprite while the button leads to the rating page");
  t.field<&rate_us_check::more_Games>("more_Games", "sprite while it leads to the maker's other games");
}

void Share::describe(engine::TypeBuilder<Share>& t) {
  t.name("Share");
  t.field<&Share::title>("title");
  t.field<&Share::content>("content");
  t.field<&Share::note>("note", "the desktop's note that says the text is on the clipboard");
  t.field<&Share::note_seconds>("note_seconds", "real seconds the note shows", engine::FieldRange{0.5, 30});
  t.message<&Share::share_game>("share_game");
}

} // namespace menus
