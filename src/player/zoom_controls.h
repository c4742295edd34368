#pragma once
// The zoom controls of the sight: the radial zoom (a vertical drag turned into a value from 0 to
// 100 that the shown gun turns into its field of view), the zoom-step buttons, and the look
// sensitivity slider of the settings.

#include <string>

#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace player {

class radial_slider_zoom : public engine::Component, public engine::PointerTarget {
public:
  /// The dial covers this many degrees over the whole range.
  static constexpr float DIAL_DEGREES = 155;

  engine::Ref<engine::Image> _bar;  // filled radially
  engine::ObjectRef button;         // the knob
  float _value = 0;
  bool can_save_value = false; // the control was pressed
  int slider_finger_id = -1;
  float start_pos_val = 0;     // screen height where the first drag started
  float final_change = 0;
  bool touch_start = false;
  engine::ObjectRef player_obj;

  void on_start() override;
  void late_update() override;
  void on_pointer_down(const engine::PointerEvent&) override { can_save_value = true; }

  /// The drag value for a finger at `height`: 0 at the start, 100 at the bottom edge.
  float value_at(float height) const { return 100 * (start_pos_val - height) / start_pos_val; }
  /// Shows `v` on the dial; values outside 0..100 leave it as it is.
  void show(float v);

  static void describe(engine::TypeBuilder<radial_slider_zoom>& t);

private:
  void end_drag();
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
