/*
 * Settles which weapon number the rig starts with and keeps one gun switched on to receive the
 * player's controls. `on_create` fills the weapon list and corrects the stored number, which
 * `on_start` then passes to `SwitchGun`, so the list and `temp` must be settled first. Weapon
 * numbers are indexes into `Guns`, so the order of the list matters. `temp` remembers the chosen
 * weapon while `GunIndex` tells which one is out, and the switch button works by comparing the
 * two.
 */
#include "player/GunHanddle.h"

#include "engine/storage/settings_store.h"
#include "player/FPSController.h"
#include "player/Gun.h"
#include "player/game_data.h"
#include "session/stored_keys.h"
#include "player/names.h"

namespace player {

namespace keys = session::stored_keys;

namespace {

// Depth first, an object's own guns before its children's: the order of the hierarchy becomes the
// weapon numbers.
void collect_guns(engine::GameObject& object, std::vector<engine::Ref<Gun>>& out) {
  for (Gun* gun : object.get_components<Gun>()) out.emplace_back(gun);
  for (engine::GameObject* child : object.children()) collect_guns(*child, out);
}

} // namespace

void GunHanddle::on_create() {
  if (Guns.empty()) collect_guns(game_object(), Guns);
  game_data& catalogue = game_data::instance(game_object().world());
  temp = catalogue.get_ist_weapon_no();
  // Index 0 is the launcher, so a stored 0 counts as no choice, just as a negative number does.
  if (temp < 1) {
    catalogue.set_ist_weapon_no(1);
    // A weapon's stats belong together: one transaction.
    engine::SettingsBatch stats;
    stats.set_int(keys::weapon_clipsize(1), 1);
    stats.set_int(keys::weapon_damage(1), 1);
    stats.set_int(keys::weapon_stability(1), 1);
    engine::settings().write_batch(stats);
    temp = 1;
  } else if (temp >= static_cast<int>(Guns.size()) && Guns.size() > 1) {
    // A number from a bigger catalogue (or a damaged store) would hide every weapon for good.
    engine::log_warning("stored weapon number " + std::to_string(temp) + " is beyond the " +
                        std::to_string(Guns.size() - 1) + " weapons of the rig; the first weapon is equipped");
    // With three guns the valid numbers are 1 and 2; a stored 3 comes here and is replaced in the
    // store too, so the next match starts from a valid number.
    catalogue.set_ist_weapon_no(1);
    temp = 1;
  }
  catalogue.hold_equipped_weapon();
}

void GunHanddle::on_start() {
  if (engine::Camera* camera = FPScamera.get()) {
    for (auto& ref : Guns)
      if (Gun* gun = ref.get()) {
        // Hidden guns get the camera as well, because `SwitchGun` does not hand it over later.
        gun->NormalCamera = camera;
        gun->fovTemp = camera->field_of_view;
      }
  }
  SwitchGun(temp);
}

void GunHanddle::SwitchGun(int index) {
  engine::Camera* camera = FPScamera.get();
  // A camera that is switched off blocks the change; a missing one does not.
  if (camera && !camera->is_active_and_enabled()) return;
  for (auto& ref : Guns)
    if (Gun* gun = ref.get()) gun->SetActive(false);
  // This return comes after the hiding and leaves `GunIndex` and `CurrentGun` as they were.
  if (index < 0 || index >= static_cast<int>(Guns.size())) return;
  GunIndex = index;
  CurrentGun = Guns[static_cast<size_t>(index)];
  if (Gun* gun = CurrentGun.get()) gun->SetActive(true);
}

void GunHanddle::switch_button() {
  // With weapon 2 out, `temp` and `GunIndex` are both 2 and the launcher comes up; on the next
  // press 2 differs from 0, so the stored number is read again and a choice changed meanwhile
  // takes effect.
  if (temp == GunIndex) {
    SwitchGun(0);
  } else {
    temp = game_data::instance(game_object().world()).get_ist_weapon_no();
    SwitchGun(temp);
  }
}

void GunHanddle::Shoot() {
  if (Gun* gun = CurrentGun.get()) gun->Shoot();
}

void GunHanddle::Zoom() {
  if (Gun* gun = CurrentGun.get()) gun->Zoom();
}

void GunHanddle::Reload() {
  if (Gun* gun = CurrentGun.get()) gun->Reload();
}

void GunHanddle::ZoomAdjust(int plus) {
  if (Gun* gun = CurrentGun.get()) gun->ZoomDelta(plus);
}

void GunHanddle::HoldBreath(int value) {
  if (auto* motor = game_object().get_component_in_children<FPSController>(true)) motor->Holdbreath(static_cast<float>(value));
}

void GunHanddle::hide_gun() {
  // The flag is shared by all guns, so it is cleared even when there is no current gun.
  Gun::Zooming = false;
  if (Gun* gun = CurrentGun.get()) gun->game_object().set_active(false);
}

void GunHanddle::describe(engine::TypeBuilder<GunHanddle>& t) {
  t.name("GunHanddle");
  t.field<&GunHanddle::FPScamera>("FPScamera", "the view camera whose field of view zooms");
  t.field<&GunHanddle::Guns>("Guns", "weapons by number, the launcher first; empty: every Gun under the rig");
  t.message<&GunHanddle::switch_button>(messages::SWITCH_GUN);
  t.message<&GunHanddle::Shoot>(messages::SHOOT);
  t.message<&GunHanddle::Zoom>(messages::ZOOM);
  t.message<&GunHanddle::Reload>(messages::RELOAD);
  t.message<&GunHanddle::ZoomAdjust>(messages::ZOOM_ADJUST);
  t.message<&GunHanddle::HoldBreath>(messages::HOLD_BREATH);
  t.message<&GunHanddle::hide_gun>(messages::HIDE_GUN_NOW);
}

} // namespace player
