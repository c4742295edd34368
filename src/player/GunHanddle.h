#pragma once
// The rig's weapon holder: keeps the list of weapons, shows exactly one, and forwards the fire,
// zoom and reload controls to it. Gun 0 is the rocket launcher; the others are the catalogue's
// weapons by number, so the switch button alternates between the chosen weapon and the launcher.

#include <vector>

#include "engine/camera/camera.h"
#include "engine/engine.h"

namespace player {

class Gun;

class GunHanddle : public engine::Component {
public:
  engine::Ref<engine::Camera> FPScamera;
  std::vector<engine::Ref<Gun>> Guns; // empty: every Gun under the rig
  int GunIndex = 0;
  engine::Ref<Gun> CurrentGun;
  int temp = 0; // the selected weapon number

  /// Settles the equipped weapon number (the first weapon when the stored one is out of the rig's
  /// range) and holds its upgrade levels in the catalogue for the match, before any control or
  /// weapon has its first frame.
  void on_create() override;
  void on_start() override;

  /// Shows gun `index` and hides the others; an index outside the list leaves them all hidden.
  /// Only while the view camera is on (not during the golden bullet's camera).
  void SwitchGun(int index);
  /// The switch button: from the chosen weapon to the launcher and back.
  void switch_button();
  void Shoot();
  void Zoom();
  void Reload();
  void ZoomAdjust(int plus);
  void HoldBreath(int value);
  void hide_gun();

  static void describe(engine::TypeBuilder<GunHanddle>& t);
};

} // namespace player
