/*
 * Turns touches, the mouse wheel and a settings slider into zoom and look sensitivity. The dial
 * and the wheel share one value from 0 to 100, which is shown on the dial and sent to the object
 * tagged as the gun. A drag starts with a pointer press, follows one finger in late_update and
 * ends in end_drag; meanwhile the look is told to leave that finger alone. The step buttons change
 * a static of Gun directly, and the slider writes both the stored setting and MouseLook's static.
 */
#include "player/zoom_controls.h"

#include <algorithm>
#include <cmath>

#include "common/match_state.h"
#include "common/names.h"
#include "player/names.h"
#include "engine/input/input.h"
#include "engine/storage/settings_store.h"
#include "player/Gun.h"
#include "player/MouseLook.h"
#include "session/stored_keys.h"

namespace player {

namespace keys = session::stored_keys;

namespace {
using messages::DO_NOT_MOVE;
using messages::NOW_MOVE;
using messages::FOV_RADIAL_SLIDER_VALUE;
using messages::ZOOM_PRESSED;
using common::tags::GUN;
} // namespace

void radial_slider_zoom::on_start() { player_obj = game_object().world().find_with_tag(common::tags::PLAYER); }

void radial_slider_zoom::on_enable() {
  // The sight comes up at the gun's own value: a switch of weapons starts the zoom afresh.
  if (engine::GameObject* gun = game_object().world().find_with_tag(GUN))
    if (auto* shown = gun->get_component<Gun>()) _value = shown->value_radial_slider;
  // Shown but not sent, since the gun is where the value came from.
  show(_value);
}

float radial_slider_zoom::value_at(engine::Vec2 finger, engine::Vec2 centre) {
  // Clockwise from the top: right is 90, straight down 180.
  float degrees = std::atan2(finger.x - centre.x, finger.y - centre.y) / engine::DEG_TO_RAD;
  // atan2 gives negative angles for the left half: a finger straight left is -90 and becomes 270.
  if (degrees < 0) degrees += 360;
  // A finger straight right, at 90 degrees, gives about 58.
  if (degrees <= DIAL_DEGREES) return 100 * degrees / DIAL_DEGREES;
  // The 205 degrees off the arc are split in half at 257.5: up to there the value stays 100,
  // beyond it drops to 0. Straight left, at 270, gives 0.
  return degrees <= DIAL_DEGREES + (360 - DIAL_DEGREES) / 2 ? 100 : 0;
}

void radial_slider_zoom::send_value() {
  show(_value);
  if (engine::GameObject* gun = game_object().world().find_with_tag(GUN))
    gun->send_message(FOV_RADIAL_SLIDER_VALUE, _value);
}

void radial_slider_zoom::wheel(float notches) {
  if (notches < 0 && _value <= ZOOMED_OUT) {
    // Back from the first step: the sight goes, as its BACK button does it.
    if (engine::GameObject* rig = player_obj.get()) rig->send_message(ZOOM_PRESSED);
    return;
  }
  // One notch up from 90 stops at 100, and one back from 20 stops at 0.
  _value = engine::clamp(_value + notches * WHEEL_STEP, 0, 100);
  send_value();
}

void radial_slider_zoom::late_update() {
  const engine::Input& in = engine::input();
  // The axis moves 0.1 a notch, so 0.2 counts as two. This stands before the drag check because
  // the wheel needs no press on the dial.
  if (const float notches = in.axis("Mouse ScrollWheel") / 0.1f;
      notches != 0 && common::match_playing(common::match_state::of(game_object().world())))
    wheel(notches);
  if (!can_save_value) return;
  // Without this, a press whose touch vanished with no Ended or Cancelled phase seen here would
  // leave the drag open.
  if (in.touch_count() == 0) {
    end_drag();
    return;
  }
  engine::UiSystem* ui = engine::UiSystem::current();
  const engine::Rect dial = ui ? ui->screen_rect(game_object()) : engine::Rect{};
  // Too near the centre the finger points nowhere in particular.
  const float dead = 0.2f * std::min(dial.size().x, dial.size().y);
  for (int i = 0; i < in.touch_count(); ++i) {
    const engine::Touch& touch = in.touch(i);
    // -1 means no finger is followed yet; a second finger cannot take over a running drag.
    if (touch.phase == engine::TouchPhase::Began && slider_finger_id == -1) {
      slider_finger_id = touch.finger_id;
      if (engine::GameObject* look = look_of(player_obj.get())) look->send_message(DO_NOT_MOVE, touch.finger_id);
    }
    if (touch.finger_id != slider_finger_id) continue;
    const bool lifted = touch.phase == engine::TouchPhase::Ended;
    // A lift that moved is where the drag ended (all of it, when it fitted in one slow frame).
    if (touch.phase == engine::TouchPhase::Moved || (lifted && touch.delta_position != engine::Vec2{})) {
      const engine::Vec2 from_centre = touch.position - dial.centre();
      // The dead zone is a radius: a dial of 300 by 200 pixels ignores a finger within 40 of its
      // centre. Without a UI system there is no rectangle to measure from, so the value stays, but
      // the lift below still ends the drag.
      if (ui && std::hypot(from_centre.x, from_centre.y) >= dead) {
        _value = value_at(touch.position, dial.centre());
        send_value();
      }
    }
    // A cancelled touch sets no value of its own; the last one sent stands.
    if (lifted || touch.phase == engine::TouchPhase::Cancelled) end_drag();
  }
}

// Pairs with the DO_NOT_MOVE sent when the finger was taken: skip it and the look would not be
// told to move again.
void radial_slider_zoom::end_drag() {
  slider_finger_id = -1;
  can_save_value = false;
  if (engine::GameObject* look = look_of(player_obj.get())) look->send_message(NOW_MOVE);
}

engine::GameObject* radial_slider_zoom::look_of(engine::GameObject* rig) {
  MouseLook* look = rig ? rig->get_component_in_children<MouseLook>() : nullptr;
  return look ? &look->game_object() : nullptr;
}

void radial_slider_zoom::show(float v) {
  if (v < 0 || v > 100) return;
  // Value 50 fills 77.5 of 360 degrees, about 0.215 of a full circle, and turns the knob by the
  // same 77.5. The angle is negative because positive z turns anticlockwise.
  const float fill = v / 100 * DIAL_DEGREES / 360;
  if (engine::Image* bar = _bar.get()) bar->fill_amount = fill;
  if (engine::GameObject* knob = button.get()) knob->transform().set_local_euler_angles({0, 0, -360 * fill});
}

void radial_slider_zoom::describe(engine::TypeBuilder<radial_slider_zoom>& t) {
  t.name("radial_slider_zoom");
  t.field<&radial_slider_zoom::_bar>("_bar", "the Image filled along the dial's arc up to the value");
  t.field<&radial_slider_zoom::button>("button", "the knob, pointing at the value");
}

void ZoomInOut::on_start() {
  if (engine::Image* image = guiBtn.get()) image->sprite = imgSimple;
}

void ZoomInOut::update() {
  engine::Image* image = guiBtn.get();
  engine::UiSystem* ui = engine::UiSystem::current();
  if (!image || !ui) return;
  const engine::Rect rect = ui->screen_rect(image->game_object());
  const engine::Input& in = engine::input();
  for (int i = 0; i < in.touch_count(); ++i) {
    const engine::Touch& touch = in.touch(i);
    if (!rect.contains(touch.position)) continue;
    if (touch.phase == engine::TouchPhase::Began) {
      image->sprite = imgActive;
    } else if (touch.phase == engine::TouchPhase::Ended) {
      // The step is taken at the lift, and only if the finger is still over the button.
      image->sprite = imgSimple;
      engine::log_debug("here");
      act();
    }
  }
}

// Both buttons work on the one static step, which they keep within 0 to MAX_STEP: at 3 zooming in
// does nothing, at 0 zooming out does nothing.
void ZoomInOut::act() {
  if (btnType == ButtonType::zoomIn) {
    if (Gun::IndexZoom < MAX_STEP) Gun::IndexZoom += 1;
  } else if (Gun::IndexZoom >= 1) {
    Gun::IndexZoom -= 1;
  }
}

void ZoomInOut::describe(engine::TypeBuilder<ZoomInOut>& t) {
  t.name("ZoomInOut");
  t.field<&ZoomInOut::guiBtn>("guiBtn", "the button's Image");
  t.field<&ZoomInOut::imgActive>("imgActive", "sprite while touched");
  t.field<&ZoomInOut::imgSimple>("imgSimple", "sprite otherwise");
  // Labels stand in the order of the ButtonType values.
  t.enum_field<&ZoomInOut::btnType>("btnType", {"zoomIn", "zoomOut"});
}

void sensitivity_value::show_stored() {
  engine::SettingsStore& store = engine::settings();
  if (!store.has_key(keys::SEN_VALUE)) store.set_float(keys::SEN_VALUE, 1);
  const float stored = store.get_float(keys::SEN_VALUE, 1);
  engine::Slider* slider = sen_slider.get();
  if (!slider) {
    MouseLook::sensitivity = engine::clamp(stored, LOWEST, HIGHEST);
    return;
  }
  // The slider holds half the setting; what it can show is what applies.
  slider->set_value_without_notify(stored / 2);
  // A stored 1 puts the slider at 0.5 and reads back as 1. Setting it without notice keeps
  // on_slider_change from saving again what was only being shown.
  MouseLook::sensitivity = 2 * slider->value();
}

void sensitivity_value::on_slider_change() {
  engine::Slider* slider = sen_slider.get();
  if (!slider) return;
  // A slider at 0.75 gives 1.5; at 0 it gives LOWEST, so the look still turns.
  const float chosen = engine::clamp(2 * slider->value(), LOWEST, HIGHEST);
  engine::settings().set_float(keys::SEN_VALUE, chosen);
  MouseLook::sensitivity = chosen;
}

void sensitivity_value::describe(engine::TypeBuilder<sensitivity_value>& t) {
  t.name("sensitivity_value");
  t.field<&sensitivity_value::sen_slider>("sen_slider", "the settings' sensitivity slider, 0..1");
  t.message<&sensitivity_value::on_slider_change>(messages::ON_SLIDER_CHANGE);
}

} // namespace player
