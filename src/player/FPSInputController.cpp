/*
 * Player input is turned into calls on the rig's GunHanddle here: fire, zoom, reload and switch.
 * Keys, wheel and an optional zoom slider are polled every frame while the match is being played,
 * and on-screen controls arrive through the same shoot_pressed and zoom_pressed, directly or by
 * message. A second component, placed on a button, looks up the player once and fires for as long
 * as the button reads as pressed.
 */
#include "player/FPSInputController.h"

#include "common/game_controls.h"
#include "common/names.h"
#include "player/names.h"
#include "engine/input/input.h"
#include "engine/storage/settings_store.h"
#include "player/Gun.h"
#include "player/GunHanddle.h"
#include "session/stored_keys.h"

namespace player {

namespace keys = session::stored_keys;

namespace {
using common::messages::COMPLETE_TUT;
using common::tags::TUTORIAL;
using common::tags::FADE;
using common::messages::FADE_IN;
// Compared with the stored tutorial step; firing completes a step only at this value.
constexpr int TUT_SHOOT_STEP = 3;

} // namespace

void FPSInputController::on_start() {
  if (!gunHanddle) gunHanddle = game_object().get_component<GunHanddle>();
  match = common::match_state::of(game_object().world());
}

// The tutorial is told even when no GunHanddle was found, and again on each call while the stored
// step stays the same.
void FPSInputController::shoot_pressed() {
  if (GunHanddle* guns = gunHanddle.get()) guns->Shoot();
  if (engine::settings().get_int(keys::TUT) == TUT_SHOOT_STEP)
    if (engine::GameObject* tut = game_object().world().find_with_tag(TUTORIAL)) tut->send_message(COMPLETE_TUT);
}

void FPSInputController::zoom_pressed() {
  if (GunHanddle* guns = gunHanddle.get()) guns->Zoom();
}

void FPSInputController::update() {
  // Holds back only the polling below; calls made to shoot_pressed or zoom_pressed from elsewhere
  // do not pass through it.
  if (!common::match_playing(match.get())) return;
  if (engine::Slider* slider = zoom_slider.get()) {
    const float v = slider->value();
    // The flag remembers the side the slider was last on, so a slider resting beyond the threshold
    // toggles the zoom once instead of every frame.
    if ((v >= SLIDER_ZOOM_THRESHOLD && !called) || (v <= SLIDER_ZOOM_THRESHOLD && called)) {
      zoom_pressed();
      if (engine::GameObject* fade = game_object().world().find_with_tag(FADE)) fade->send_message(FADE_IN);
      called = !called;
    }
  }
  desktop_controls();
}

void FPSInputController::desktop_controls() {
  const engine::Input& in = engine::input();
  // Fire comes from the fire control and its key only: the left button is the look's finger, and
  // a drag to look around must never empty the clip.
  const engine::Controls& keys = engine::controls();
  // Here keys is the local controls object, which hides the stored-keys alias of the same name.
  // Fire repeats while held; zoom is a toggle and must react to the press alone, or it would flip
  // every frame.
  if (keys.held(common::controls::FIRE)) shoot_pressed();
  if (keys.pressed(common::controls::ZOOM)) zoom_pressed();
  // The wheel turned away brings the sight up; once it is up, the dial takes the wheel.
  if (in.axis("Mouse ScrollWheel") > 0 && !Gun::Zooming) zoom_pressed();
  // The calls above check for a missing GunHanddle themselves; reload and switch use it directly.
  GunHanddle* guns = gunHanddle.get();
  if (!guns) return;
  if (keys.pressed(common::controls::RELOAD)) guns->Reload();
  // Through the display, so the switch button's picture and the rocket counter follow the key.
  if (keys.pressed(common::controls::SWITCH)) {
    // Without a match state there is no display to tell, so the gun is switched directly.
    if (common::match_state* state = match.get()) state->game_object().send_message(common::messages::SWITCH_GUN_BUTTON);
    else guns->switch_button();
  }
}

void FPSInputController::describe(engine::TypeBuilder<FPSInputController>& t) {
  t.name("FPSInputController");
  t.field<&FPSInputController::gunHanddle>("gunHanddle", "the rig's GunHanddle; found on the rig when empty");
  t.field<&FPSInputController::zoom_slider>("zoom_slider", "optional slider that toggles the zoom");
  t.message<&FPSInputController::shoot_pressed>(messages::SHOOT_PRESSED);
  t.message<&FPSInputController::zoom_pressed>(messages::ZOOM_PRESSED);
}

void continous_clicked::on_start() {
  player = game_object().world().find_with_tag(common::tags::PLAYER);
  if (!player) engine::log_warning("Player object is not found");
}

void continous_clicked::update() {
  auto* button = game_object().get_component<engine::Button>();
  if (!button || !button->pressed()) return;
  engine::GameObject* rig = player.get();
  // Looked up again on each pressed frame, so a rig that has gone since the start ends in the
  // warning below, not in a call through null.
  auto* input = rig ? rig->get_component<FPSInputController>() : nullptr;
  if (!input) {
    engine::log_warning("FPSInputController is not found on player");
    return;
  }
  input->shoot_pressed();
}

void continous_clicked::describe(engine::TypeBuilder<continous_clicked>& t) { t.name("continous_clicked"); }

} // namespace player
