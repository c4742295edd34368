/*
 * Shows the key bound to each action and lets the player change it, along with the look, vertical
 * sync and frame-rate settings. `on_create` builds the rows once; after that a change goes to the
 * bindings or the settings store first, and `refresh` rewrites the labels from there. Rebinding is
 * a state held in `waiting_for_`: `choose_key` sets it, `update` ends it with the next key
 * pressed, and `controls_back` gives it up.
 */
#include "menus/controls_settings.h"

#include "common/game_controls.h"
#include "engine/input/controls.h"
#include "engine/input/input.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "menus/Language_Changer_Manager.h"
#include "session/stored_keys.h"

namespace menus {

namespace keys = session::stored_keys;
namespace controls = common::controls;

namespace {

constexpr const char* CANCEL_KEY = "escape";
constexpr int FRAME_CAPS[] = {0, 30, 60, 120, 144};

void set_text(engine::GameObject* object, const std::string& text) {
  if (!object) return;
  if (auto* t = object->get_component<engine::Text>()) show_text(*t, text);
}

} // namespace

void controls_settings::on_create() {
  engine::GameObject* original = row_template.get();
  engine::GameObject* parent = rows.get();
  if (!original || !parent) {
    engine::log_warning("controls_settings: no row template or rows; the keys cannot be shown");
    return;
  }
  int index = 0;
  for (const controls::GameAction& action : controls::ACTIONS) {
    engine::GameObject* row = game_object().world().instantiate(*original, {}, {}, parent);
    // `refresh` finds the row again by this name, so it has to be the action's own.
    row->set_name(std::string(action.name));
    // Subtracted because the rows run downwards: with a spacing of 46 the third row, index 2, lies
    // 92 units below the first.
    if (auto* rect = row->get_component<engine::UiRect>()) rect->position.y -= row_spacing * static_cast<float>(index);
    set_text(row->transform().find("label"), translated_text(std::string(action.label)));
    // `index` is captured by value, so a button keeps its own row number while the loop counts on.
    if (engine::GameObject* key = row->transform().find("key"))
      if (auto* button = key->get_component<engine::Button>()) button->on_click = [this, index] { choose_key(index); };
    row->set_active(true);
    ++index;
  }
  refresh();
}

void controls_settings::refresh() {
  if (engine::GameObject* parent = rows.get())
    for (const controls::GameAction& action : controls::ACTIONS) {
      engine::GameObject* row = parent->transform().find(action.name);
      if (!row) continue;
      const std::string shown = waiting_for_ == action.name ? translated_text("press a key")
                                                            : controls::hint_of(engine::controls(), engine::InputDevice::KeyboardAndMouse, action.name);
      set_text(row->transform().find("key/label"), shown);
    }
  const engine::SettingsStore& store = engine::settings();
  // Whole sentences as keys: a translation may put the word for on or off anywhere in it.
  set_text(invert_label.get(), translated_text(store.get_int(keys::INVERT_LOOK) != 0 ? "INVERT LOOK: ON" : "INVERT LOOK: OFF"));
  // The default of 1 has to match the one in `toggle_vsync`: with nothing stored the label reads
  // ON and the first toggle stores 0.
  set_text(vsync_label.get(), translated_text(store.get_int(keys::VSYNC, 1) != 0 ? "VSYNC: ON" : "VSYNC: OFF"));
  const int cap = store.get_int(keys::FRAME_CAP);
  set_text(frame_cap_label.get(), cap > 0 ? translated_text("FPS CAP: {}", std::to_string(cap)) : translated_text("FPS CAP: OFF"));
}

void controls_settings::update() {
  escape_seen_this_frame_ = false;
  if (waiting_for_.empty()) return;
  const engine::Input& in = engine::input();
  for (const std::string& key : in.pressed_keys()) {
    if (key == CANCEL_KEY) {
      // The menu also hears this Escape; it comes back through controls_back, which must not
      // close the panel for it.
      escape_seen_this_frame_ = true;
      waiting_for_.clear();
      break;
    }
    // The action's name is cleared after the call that uses it, and the break keeps a second key
    // pressed in the same frame from being bound to an empty name.
    controls::rebind_and_store(engine::controls(), engine::settings(), waiting_for_, key);
    waiting_for_.clear();
    break;
  }
  refresh();
}

void controls_settings::choose_key(int row) {
  if (row < 0 || row >= static_cast<int>(std::size(controls::ACTIONS))) return;
  waiting_for_ = controls::ACTIONS[row].name;
  refresh();
}

void controls_settings::toggle_invert_look() {
  engine::SettingsStore& store = engine::settings();
  store.set_int(keys::INVERT_LOOK, store.get_int(keys::INVERT_LOOK) != 0 ? 0 : 1);
  refresh();
}

void controls_settings::toggle_vsync() {
  engine::SettingsStore& store = engine::settings();
  store.set_int(keys::VSYNC, store.get_int(keys::VSYNC, 1) != 0 ? 0 : 1);
  refresh();
}

void controls_settings::next_frame_cap() {
  engine::SettingsStore& store = engine::settings();
  const int cap = store.get_int(keys::FRAME_CAP);
  size_t next = 0;
  // A cap in the list moves to its neighbour, and 144 at index 4 wraps to (4 + 1) % 5 = 0, no cap.
  // A stored value that is not in the list leaves `next` at 0, so it also steps to no cap.
  for (size_t i = 0; i < std::size(FRAME_CAPS); ++i)
    if (FRAME_CAPS[i] == cap) next = (i + 1) % std::size(FRAME_CAPS);
  store.set_int(keys::FRAME_CAP, FRAME_CAPS[next]);
  refresh();
}

void controls_settings::controls_back() {
  // The Escape that cancels a rebinding may arrive here before or after `update` handles it.
  // Before, `waiting_for_` is still set; after, it is empty but the flag is set. With one test
  // alone, one of the two orders would close the panel.
  if (!waiting_for_.empty() || escape_seen_this_frame_) {
    waiting_for_.clear();
    refresh();
    return;
  }
  game_object().set_active(false);
}

void controls_settings::describe(engine::TypeBuilder<controls_settings>& t) {
  t.name("controls_settings");
  t.field<&controls_settings::row_template>("row_template", "the inactive row copied for each action");
  t.field<&controls_settings::rows>("rows", "where the rows go");
  t.field<&controls_settings::row_spacing>("row_spacing", "canvas units from one row to the next");
  t.field<&controls_settings::invert_label>("invert_label", "the inverted look toggle's Text");
  t.field<&controls_settings::vsync_label>("vsync_label", "the vertical sync toggle's Text");
  t.field<&controls_settings::frame_cap_label>("frame_cap_label", "the frame-rate cap's Text");
  t.message<&controls_settings::choose_key>("choose_key");
  t.message<&controls_settings::toggle_invert_look>("toggle_invert_look");
  t.message<&controls_settings::toggle_vsync>("toggle_vsync");
  t.message<&controls_settings::next_frame_cap>("next_frame_cap");
  t.message<&controls_settings::controls_back>("controls_back");
}

} // namespace menus
