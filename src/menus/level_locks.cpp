/*
 * Shows the mission and level buttons as open or locked, and picks the level page to start on,
 * from one stored count of unlocked levels. The panels read that count anew when they are enabled.
 * `open_levels_in_mission` turns it into one mission's share for both the buttons and the pages.
 * The level panels take their mission from `main_menu_1::mission_no`, which must be set before
 * they are enabled.
 */
#include "menus/level_locks.h"

#include <cmath>

#include "common/names.h"
#include "engine/storage/settings_store.h"
#include "menus/main_menu_1.h"
#include "session/stored_keys.h"

namespace menus {

namespace keys = session::stored_keys;

namespace {

void show(const engine::ObjectRef& o, bool on) {
  if (engine::GameObject* object = o.get()) object->set_active(on);
}

/// Entry `i` of a scene list; a list too short for it is a scene error, logged once per component.
const engine::ObjectRef* entry(const std::vector<engine::ObjectRef>& list, int i, const char* who, bool& logged) {
  if (i >= 0 && i < static_cast<int>(list.size())) return &list[i];
  if (!logged) engine::log_error(std::string(who) + ": its button lists are shorter than the levels and missions it shows");
  logged = true;
  return nullptr;
}

void click(engine::World& world) {
  if (engine::GameObject* camera = world.find_with_tag(common::tags::MAIN_CAMERA))
    camera->send_message(common::messages::CLICK);
}

} // namespace

int open_levels_in_mission(int levels_unlocked, int mission) {
  const int per_mission = mission_sel_locking::levels_in_mission;
  // With 30 levels in a mission and 45 unlocked, `reached` is 1: mission 1 has 15 open, mission 2
  // has none, and mission 0 gets the whole 45. Callers must allow for a result larger than a
  // mission.
  const int reached = levels_unlocked / per_mission;
  if (mission == reached) return levels_unlocked % per_mission;
  return reached < mission ? 0 : levels_unlocked;
}

void mission_sel_locking::on_enable() {
  levels_unlocked = engine::settings().get_int(keys::LEVELS_UNLOCKED);
  bool logged = false;
  for (int m = 0; m < MISSIONS; ++m) {
    // Whole-number division, as in `open_levels_in_mission`: 45 unlocked levels at 30 a mission
    // open missions 0 and 1.
    const bool open = m <= levels_unlocked / levels_in_mission;
    const engine::ObjectRef* unlocked = entry(mission_unlocked, m, "mission_sel_locking", logged);
    const engine::ObjectRef* locked = entry(mission_locked, m, "mission_sel_locking", logged);
    if (unlocked) show(*unlocked, open);
    if (locked) show(*locked, !open);
  }
}

void mission_sel_locking::describe(engine::TypeBuilder<mission_sel_locking>& t) {
  t.name("mission_sel_locking");
  t.field<&mission_sel_locking::mission_locked>("mission_locked", "one per mission");
  t.field<&mission_sel_locking::mission_unlocked>("mission_unlocked", "one per mission");
}

void level_selection_locking::on_enable() {
  levels_unlocked = engine::settings().get_int(keys::LEVELS_UNLOCKED);
  mission_selected = main_menu_1::mission_no;
  const int open = open_levels_in_mission(levels_unlocked, mission_selected);
  bool logged = false;
  // Levels count from 1, so both lists need one entry more than a mission has levels.
  for (int i = 1; i <= mission_sel_locking::levels_in_mission; ++i) {
    if (const engine::ObjectRef* unlocked = entry(unlocked_levels, i, "level_selection_locking", logged))
      show(*unlocked, open >= i);
    if (const engine::ObjectRef* locked = entry(locked_levels, i, "level_selection_locking", logged))
      show(*locked, open < i);
  }
}

void level_selection_locking::describe(engine::TypeBuilder<level_selection_locking>& t) {
  t.name("level_selection_locking");
  t.field<&level_selection_locking::unlocked_levels>("unlocked_levels", "levels 1..30; entry 0 unused");
  t.field<&level_selection_locking::locked_levels>("locked_levels", "levels 1..30; entry 0 unused");
}

// --- level pages ---------------------------------------------------------------------------------

void level_next_controller::on_enable() { show_newest(); }

void level_next_controller::show_newest() {
  // The newest open level of the mission being shown: the stored count runs over all missions.
  level_no = open_levels_in_mission(engine::settings().get_int(keys::LEVELS_UNLOCKED), main_menu_1::mission_no);
  // A mission passed long ago reports more levels than it holds; without this limit the page would
  // lie beyond its last level.
  level_no = std::min(level_no, mission_sel_locking::levels_in_mission);
  const int per_page = std::max(1, how_many_level_in_one_panel);
  panel_no = static_cast<float>(level_no) / static_cast<float>(per_page);
  // With 10 levels a page, level 10 gives 1.0 and page 1, while level 11 gives 1.1 and is rounded
  // up to page 2. With no level open the quotient is 0, and page 1 still shows.
  count = panel_no <= 1 ? 1 : static_cast<int>(std::ceil(panel_no));
  show_page(count);
}

void level_next_controller::show_page(int page) {
  // Has to come before `std::clamp`, whose result is undefined when the upper bound is below the
  // lower one.
  if (last_page() < 1) {
    engine::log_error("level_next_controller has no level pages");
    return;
  }
  count = std::clamp(page, 1, last_page());
  for (size_t p = 1; p < panels.size(); ++p) show(panels[p], false);
  show(panels[static_cast<size_t>(count)], true);
}

void level_next_controller::next_btn_click() {
  // The pages form a ring: with three of them, next on page 3 leads to page 1, and `pre_btn_click`
  // on page 1 leads to page 3.
  show_page(count + 1 > last_page() ? 1 : count + 1);
  click(game_object().world());
}

void level_next_controller::pre_btn_click() {
  show_page(count - 1 < 1 ? last_page() : count - 1);
  click(game_object().world());
}

void level_next_controller::describe(engine::TypeBuilder<level_next_controller>& t) {
  t.name("level_next_controller");
  t.field<&level_next_controller::panels>("panels", "the level pages; page 0 unused");
  t.field<&level_next_controller::how_many_level_in_one_panel>("how_many_level_in_one_panel", "levels a page holds");
  t.message<&level_next_controller::next_btn_click>("next_btn_click");
  t.message<&level_next_controller::pre_btn_click>("pre_btn_click");
}

} // namespace menus
