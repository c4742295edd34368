#pragma once
// Rating, sharing and the store links.
//
// `links` fills the class-wide link strings from its scene settings, for the store the build is
// made for; the developer page, the privacy page and the iOS store's prefix come from the servers
// file (common/servers.h). `rate_us_panel` is the rating pop-up, `rate_us_check` the button that
// offers the rating page, or the maker's other games once the player said he does not like the
// game. `Share` shares the game: on the desktop, which has no share sheet, the share text goes to
// the clipboard and a note on screen says so.

#include <string>

#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace menus {

enum class game_for { android = 0, amazon = 1 };

class links : public engine::Component {
public:
  static inline std::string rate_us_link;
  static inline std::string more_games_link;
  static inline std::string more_games_link1;
  static inline std::string privacy_link;

  game_for plate_form = game_for::android;
  std::string android_app_link, android_more_games, amazon_app_link, amazon_more_games, ios_rate_app, ios_more_app;

  void on_create() override { assign(); }
  void on_start() override { assign(); }

  static void describe(engine::TypeBuilder<links>& t);

private:
  void assign() const;
};

/// The rating pop-up's buttons.
class rate_us_panel : public engine::Component {
public:
  void rate_us_pressed();
  void rate_us_ingame_pressed();
  void close_ingame_pressed();
  void close_main_menu_pressed();

  static void describe(engine::TypeBuilder<rate_us_panel>& t);
};

/// The rating or more-games button: its words and where it leads follow "yes_no_rate_us".
class rate_us_check : public engine::Component {
public:
  engine::Ref<engine::Text> text; ///< found among the children on activation
  engine::Ref<engine::Image> icon;
  std::string rate_us, more_Games; ///< sprites

  void on_enable() override;

  static void describe(engine::TypeBuilder<rate_us_check>& t);
};

class Share : public engine::Component {
public:
  static constexpr std::string_view HEADLINE = "Brastovik";
  static constexpr std::string_view SUBJECT = "Real awesome game";
  static constexpr std::string_view TEXT = "Try this game as a challenge ";

  std::string title, content;
  /// The note that says where the text went (an object with a Text), shown for `note_seconds`.
  engine::ObjectRef note;
  float note_seconds = 4;

  /// Shares the game's text, which ends with the rating link. Returns whether it was shared
  /// (on the desktop: whether the clipboard took it).
  bool CallShare();
  bool CallShare(const std::string& handline, const std::string& subject, const std::string& text);
  void share_game() { CallShare(); }

  /// The text `CallShare()` shares.
  static std::string share_text();

  static void describe(engine::TypeBuilder<Share>& t);

private:
  engine::Routine show_note(std::string words);
  engine::RoutineId note_routine_;
};

} // namespace menus
