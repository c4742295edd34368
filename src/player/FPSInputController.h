#pragma once
// The rig's entry points for the fire and zoom controls, the watcher of the old zoom slider, and
// the fire button that keeps firing while it is held. On a desktop the same controls answer keys
// and the mouse as well: space (or the left button held off the on-screen controls) fires, z zooms,
// r reloads, q switches weapons.

#include "common/match_state.h"
#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace player {

class GunHanddle;

class FPSInputController : public engine::Component {
public:
  /// The zoom slider toggles the zoom when it crosses this value, either way.
  static constexpr float SLIDER_ZOOM_THRESHOLD = 0.05f;

  engine::Ref<GunHanddle> gunHanddle;
  engine::Ref<engine::Slider> zoom_slider; // optional
  engine::Ref<common::match_state> match;
  bool called = false;

  void on_start() override;
  void update() override;

  void shoot_pressed();
  void zoom_pressed();

  static void describe(engine::TypeBuilder<FPSInputController>& t);

private:
  void desktop_controls();
};

/// The fire button: fires every frame while pressed; the gun's fire rate limits the real shots.
class continous_clicked : public engine::Component {
public:
  engine::ObjectRef player;

  void on_start() override;
  void update() override;

  static void describe(engine::TypeBuilder<continous_clicked>& t);
};

} // namespace player
