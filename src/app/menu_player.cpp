#include "app/menu_player.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <sstream>

#include "common/names.h"
#include "engine/storage/settings_store.h"
#include "session/GameManager.h"
#include "session/stored_keys.h"

namespace app {

namespace {

using common::scenes::PRELOADING;
constexpr const char* MATCH_SCENE = common::scenes::MATCH;
constexpr const char* WEAPON_PANEL = "menu/Weapon_Selection";
constexpr const char* STORE_CARD = "menu/store_panel/card/";
// Frames between two taps, and before the result panel is read: the screen has settled by then.
constexpr int TAP_PACE = 20;
constexpr int RESULT_READ_FRAMES = 90;
// The success panel's offer to double the match's coins by watching a rewarded video.
constexpr const char* DOUBLING_OFFER = "VIDEO: COINS x2";

void collect_text(const engine::GameObject& object, std::string& out) {
  if (!object.active_in_hierarchy()) return;
  for (const engine::Text* text : object.get_components<engine::Text>()) {
    if (!text->enabled() || text->text.empty()) continue;
    if (!out.empty()) out += ' ';
    out += text->text;
  }
  for (const engine::GameObject* child : object.children()) collect_text(*child, out);
}

const ScreenButton* find(const std::vector<ScreenButton>& screen, std::string_view caption) {
  for (const ScreenButton& b : screen)
    if (b.caption == caption) return &b;
  return nullptr;
}

/// The number that starts `caption` and the word after it ("12 LEVEL"), or -1.
int leading_number(const std::string& caption, std::string_view word_after) {
  std::istringstream in(caption);
  int n = -1;
  std::string word;
  if (!(in >> n) || !(in >> word) || word != word_after) return -1;
  return n;
}

/// "MISSION 2 ... OPEN": the mission's number on an open card, or -1.
int open_mission_number(const std::string& caption) {
  std::istringstream in(caption);
  std::string first;
  int n = -1;
  if (!(in >> first) || first != "MISSION" || !(in >> n)) return -1;
  return caption.find("OPEN") == std::string::npos ? -1 : n;
}

double wall_now() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

std::vector<ScreenButton> buttons_on_screen(engine::World& world, const engine::UiSystem& ui) {
  std::vector<ScreenButton> out;
  for (engine::Button* button : world.find_objects_of_type<engine::Button>()) {
    if (!button->enabled() || !button->interactable) continue;
    const engine::Rect rect = ui.screen_rect(button->game_object());
    const engine::Vec2 centre = rect.centre();
    engine::GameObject* hit = ui.hit_test(world, centre);
    if (!hit || hit->get_component_in_parent<engine::Button>() != button) continue; // covered
    ScreenButton b{centre, {}};
    collect_text(button->game_object(), b.caption);
    out.push_back(std::move(b));
  }
  return out;
}

void MenuPlayer::tap(const ScreenButton& button, engine::ScriptedInput& script) {
  engine::log_debug("automatic player: taps \"" + button.caption + "\"");
  script.tap(1, button.centre, script.now());
  wait_ = TAP_PACE;
}

std::optional<MatchReport> MenuPlayer::after_frame(engine::World& world, const engine::UiSystem& ui,
                                                   engine::ScriptedInput& script) {
  if (wait_ > 0) --wait_;
  std::vector<ScreenButton> screen = wait_ > 0 ? std::vector<ScreenButton>{} : buttons_on_screen(world, ui);
  // An ad over the screen is closed as soon as it lets itself be; that is this frame's tap. A
  // video the player asked for is watched to its end.
  for (const char* close : {"X", video_asked_ ? "CLOSE" : "SKIP"})
    if (const ScreenButton* b = find(screen, close)) {
      tap(*b, script);
      // What the video paid is read before going on.
      if (std::string_view(close) == "CLOSE") wait_ = RESULT_READ_FRAMES;
      screen.clear();
      break;
    }
  if (world.scene_name() == MATCH_SCENE) return in_match(world, screen, script);
  match_ = {};
  if (wait_ == 0 && !screen.empty()) in_menus(world, ui, screen, script);
  return std::nullopt;
}

void MenuPlayer::in_menus(engine::World& world, const engine::UiSystem& ui, const std::vector<ScreenButton>& screen,
                          engine::ScriptedInput& script) {
  if (world.scene_name() == PRELOADING) {
    if (const ScreenButton* yes = find(screen, "YES")) tap(*yes, script);
    return;
  }
  // A purchase the coins did not cover (none should be) is closed again.
  if (const ScreenButton* ok = find(screen, "OK")) return tap(*ok, script);
  if (world.find(WEAPON_PANEL) || in_store_) return at_weapon_selection(world, ui, screen, script);
  shopping_.reset(); // a new visit of the weapon selection plans anew
  for (const char* go_on : {"ENGLISH", "PLAY"})
    if (const ScreenButton* b = find(screen, go_on)) return tap(*b, script);
  // The level pages open at the chosen mission's newest open level.
  const ScreenButton* newest = nullptr;
  int newest_level = -1;
  for (const ScreenButton& b : screen)
    if (int n = leading_number(b.caption, "LEVEL"); n > newest_level) newest_level = n, newest = &b;
  if (newest) return tap(*newest, script);
  if (const ScreenButton* back = find(screen, "MISSIONS  [Esc]")) {
    empty_missions_.insert(chosen_mission_); // open, but none of its levels is yet
    return tap(*back, script);
  }
  const ScreenButton* mission = nullptr;
  int best = -1;
  for (const ScreenButton& b : screen)
    if (int n = open_mission_number(b.caption); n > best && !empty_missions_.contains(n)) best = n, mission = &b;
  if (mission) chosen_mission_ = best;
  if (mission) tap(*mission, script);
}

namespace {

/// What a player who pays nothing owns now, as the settings store holds it.
Purse stored_purse() {
  namespace keys = session::stored_keys;
  const engine::SettingsStore& store = engine::settings();
  const int weapon = store.get_int(keys::WEAPON_SEL_1, 1);
  return {store.get_int(keys::TOTAL_COINS), store.get_int(keys::MEDIC_PACK_COUNT), store.get_int(keys::AIR_STRIKE_COUNT),
          store.get_int(keys::ROCKET_COUNT),
          Arms{weapon, store.get_int(keys::weapon_damage(weapon), 1), store.get_int(keys::weapon_clipsize(weapon), 1),
               store.get_int(keys::weapon_stability(weapon), 1)}};
}

/// The weapon the weapon selection shows, from its "WEAPON n OF m" line; 0 when none shows.
int shown_weapon(const engine::World& world) {
  for (const engine::Text* text : world.find_objects_of_type<engine::Text>()) {
    std::istringstream in(text->text);
    std::string first, of;
    int n = 0;
    if (in >> first >> n >> of && first == "WEAPON" && of == "OF") return n;
  }
  return 0;
}

const char* stat_name(int Arms::*stat) {
  return stat == &Arms::damage ? "damage" : stat == &Arms::clip_size ? "clipsize" : "stability";
}

} // namespace

bool MenuPlayer::tap_at(engine::World& world, const engine::UiSystem& ui, const std::vector<ScreenButton>& screen,
                        std::string_view path, engine::ScriptedInput& script) {
  const engine::GameObject* target = world.find(path);
  if (!target) return false;
  const engine::Vec2 centre = ui.screen_rect(*target).centre();
  for (const ScreenButton& b : screen)
    if (std::abs(b.centre.x - centre.x) < 0.5f && std::abs(b.centre.y - centre.y) < 0.5f) {
      tap(b, script);
      return true;
    }
  return false;
}

void MenuPlayer::at_weapon_selection(engine::World& world, const engine::UiSystem& ui,
                                     const std::vector<ScreenButton>& screen, engine::ScriptedInput& script) {
  if (!shopping_) {
    static const StorePacks packs = read_store_packs();
    static const WeaponCatalogue prices = read_weapon_prices();
    static const std::vector<int> vehicles = read_level_vehicles();
    const int level = session::GameManager::level_no;
    const int coming = level >= 0 && level < static_cast<int>(vehicles.size()) ? vehicles[static_cast<size_t>(level)] : 1;
    const std::vector<Purchase> list = shopping_list(stored_purse(), packs, prices, coming);
    shopping_.emplace(list.begin(), list.end());
  }
  const std::string display = std::string(WEAPON_PANEL) + "/weapons/weapon_";
  if (!shopping_->empty()) {
    const Purchase& next = shopping_->front();
    const bool pack = next.kind == Purchase::RocketPack || next.kind == Purchase::MedicPack;
    if (pack && !in_store_) {
      if (tap_at(world, ui, screen, std::string(WEAPON_PANEL) + "/store_button", script)) in_store_ = true;
      return;
    }
    if (pack) {
      shopping_->pop_front();
      tap_at(world, ui, screen, std::string(STORE_CARD) + (next.kind == Purchase::RocketPack ? "rocket" : "medic") + "/buy_button",
             script);
      return;
    }
    if (in_store_) {
      if (tap_at(world, ui, screen, std::string(STORE_CARD) + "back_button", script)) in_store_ = false;
      return;
    }
    if (shown_weapon(world) != next.weapon) {
      tap_at(world, ui, screen, std::string(WEAPON_PANEL) + "/next_button", script);
      return;
    }
    shopping_->pop_front();
    const std::string at = display + std::to_string(next.weapon) +
                           (next.kind == Purchase::Weapon ? "/locked/buy_button" : std::string("/unlocked/upgrade_") + stat_name(next.stat));
    if (!tap_at(world, ui, screen, at, script)) engine::log_debug("automatic player: cannot reach " + at);
    return;
  }
  if (in_store_) {
    if (tap_at(world, ui, screen, std::string(STORE_CARD) + "back_button", script)) in_store_ = false;
    return;
  }
  // PLAY shows with the equipped weapon.
  if (!tap_at(world, ui, screen, std::string(WEAPON_PANEL) + "/play_button", script))
    tap_at(world, ui, screen, std::string(WEAPON_PANEL) + "/next_button", script);
}

std::optional<MatchReport> MenuPlayer::in_match(engine::World& world, const std::vector<ScreenButton>& screen,
                                                engine::ScriptedInput& script) {
  engine::GameObject* gui = world.find_with_tag(common::tags::INGAMEGUI);
  if (gui && engine::ObjectRef(gui) != match_) {
    // A new match (a restart reloads the same scene).
    match_ = gui;
    started_ = ended_ = false;
    ended_frames_ = 0;
    empty_missions_.clear(); // what this match wins may open the next mission's levels
    shopping_.reset();       // the next visit of the weapon selection plans with what this one earns
    in_store_ = false;
    bot_.emplace(skill_, seed_ + static_cast<std::uint64_t>(matches_++));
    start_frame_ = static_cast<long>(world.time().frame_count);
    start_time_ = world.time().time;
    start_wall_ = wall_now();
    wait_ = TAP_PACE;
    return std::nullopt;
  }
  if (!started_) {
    if (const ScreenButton* start = find(screen, "START")) {
      tap(*start, script);
      started_ = true;
      video_asked_ = false;
    }
    return std::nullopt;
  }
  if (!match_ended(world)) {
    bot_->after_frame(world, script);
    return std::nullopt;
  }
  std::optional<MatchReport> report;
  if (!ended_) {
    ended_ = true;
    report = report_of(world);
    bot_->let_go(script);
  }
  if (++ended_frames_ < RESULT_READ_FRAMES || wait_ > 0) return report;
  // Coins doubled for a video are worth the wait: once a match, and the panel that says so is closed.
  if (const ScreenButton* b = find(screen, DOUBLING_OFFER); b && !video_asked_) {
    tap(*b, script);
    video_asked_ = true;
    return report;
  }
  for (const char* choice : {"NO", "OK", "NEXT", "RESTART"})
    if (const ScreenButton* b = find(screen, choice)) {
      tap(*b, script);
      return report;
    }
  if (ended_frames_ == RESULT_READ_FRAMES) {
    std::string seen;
    for (const ScreenButton& b : screen) seen += " \"" + b.caption + "\"";
    engine::log_debug("automatic player: nothing to choose on the result screen:" + seen);
  }
  return report;
}

MatchReport MenuPlayer::report_of(const engine::World& world) const {
  MatchReport r = read_match(world);
  r.frames -= start_frame_;
  r.game_seconds -= start_time_;
  r.wall_ms = wall_now() - start_wall_;
  return r;
}

std::optional<MatchReport> MenuPlayer::match_under_way(const engine::World& world) const {
  if (world.scene_name() != MATCH_SCENE || !started_ || ended_) return std::nullopt;
  return report_of(world);
}

} // namespace app
