#pragma once
// The zoom controls of the sight: the radial zoom (a dial whose knob follows the finger around its
// arc, and the mouse wheel, turned into a value from 0 to 100 that the shown gun turns into its
// field of view), the zoom-step buttons, and the look sensitivity slider of the settings.

#include <string>

#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace player {

/// The dial runs clockwise from its top over DIAL_DEGREES of arc. A finger on it turns the knob to
/// where it points from the dial's centre (past the arc's end it stays at the nearer end), so a
/// drag around the ring and a drag straight down both answer. The scene draws the whole arc as the
/// dial's own image (the track); `_bar` fills along it up to the value and the knob points there.
/// While the sight is up the wheel steps the value; turned back at the first step it puts the
/// sight away. The gun zooms out itself when a drag takes the value back to 5 or less.
class radial_slider_zoom : public engine::Component, public engine::PointerTarget {
public:
  /// The dial covers this many degrees over the whole range.
  static constexpr float DIAL_DEGREES = 155;
  /// The value one notch of the wheel moves: four notches from the first step to the narrowest.
  static constexpr float WHEEL_STEP = 25;
  /// At or below this the gun puts the sight away (its rule, in the dial's units).
  static constexpr float ZOOMED_OUT = 5;

  engine::Ref<engine::Image> _bar;  // filled radially from the top, clockwise
  engine::ObjectRef button;         // the knob
  float _value = 0;
  bool can_save_value = false; // the control was pressed
  int slider_finger_id = -1;
  engine::ObjectRef player_obj;

  void on_start() override;
  void on_enable() override;
  void late_update() override;
  void on_pointer_down(const engine::PointerEvent&) override { can_save_value = true; }

  /// The value for a finger at `finger` on a dial centred at `centre` (screen pixels, y up): 0 at
  /// the top, 100 at the arc's end, the nearer end beyond it.
  static float value_at(engine::Vec2 finger, engine::Vec2 centre);
  /// Shows `v` on the dial; values outside 0..100 leave it as it is.
  void show(float v);

  static void describe(engine::TypeBuilder<radial_slider_zoom>& t);

private:
  void wheel(float notches);
  void send_value();
  void end_drag();
  /// The rig's look, which leaves the dial's finger out of its turning.
  static engine::GameObject* look_of(engine::GameObject* rig);
};

enum class ButtonType { zoomIn, zoomOut };

class ZoomInOut : public engine::Component {
public:
  /// The highest zoom step the buttons reach.
  static constexpr int MAX_STEP = 3;

  engine::Ref<engine::Image> guiBtn;
  std::string imgActive, imgSimple; // sprite names
  ButtonType btnType = ButtonType::zoomIn;

  void on_start() override;
  void update() override;
  /// One press of the button, as a lifted touch does it.
  void act();

  static void describe(engine::TypeBuilder<ZoomInOut>& t);
};

class sensitivity_value : public engine::Component {
public:
  static constexpr float LOWEST = 0.1f, HIGHEST = 2;

  engine::Ref<engine::Slider> sen_slider;

  void on_start() override { show_stored(); }
  void on_enable() override { show_stored(); }
  void on_slider_change();

  static void describe(engine::TypeBuilder<sensitivity_value>& t);

private:
  void show_stored();
};

} // namespace player
