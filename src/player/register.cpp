/*
 * Makes the player's components known to the engine and gives the session the means to clear what
 * they keep in statics. It passes on two resets for the counters of a match and one for process
 * state, then adds the component types to the engine's registry. A static keeps its value until
 * something assigns it, whatever objects come and go, so new static state needs a place in one of
 * these resets.
 */
#include "player/register.h"

#include "player/Damage.h"
#include "player/FPSController.h"
#include "player/FPSInputController.h"
#include "player/Gun.h"
#include "player/GunHanddle.h"
#include "player/MouseLook.h"
#include "player/WeaponBase.h"
#include "player/air_strike_movement.h"
#include "player/animation_acc_time.h"
#include "player/bird_movement.h"
#include "player/blasts.h"
#include "player/bullet_manager.h"
#include "player/clip_size_controller.h"
#include "player/game_data.h"
#include "player/golden_bullet_parts.h"
#include "player/golden_effect_controller.h"
#include "player/heli_static_movement.h"
#include "player/player_bullet_mover.h"
#include "player/player_damage_controller.h"
#include "player/rotate.h"
#include "player/speed_giver.h"
#include "player/strike_counts.h"
#include "player/zoom_controls.h"
#include "session/match_counters.h"

namespace player {

void register_types() {
  session::add_match_counter_reset(&Gun::reset_match_counters);
  // Golden bullets, rockets and air strikes are static counts; without this they would run on into
  // the next match's report.
  session::add_match_counter_reset(&strike_counts::reset);
  // Captures nothing and touches only statics, so it holds no pointer to an object that may be
  // gone when it runs.
  session::add_process_state_reset([] {
    Gun::Zooming = false;
    // Step 0 is the lowest that the zoom buttons reach; they count up from here to 3.
    Gun::IndexZoom = 0;
    // The same default that sensitivity_value stores when the settings hold none; its next start
    // or enable puts the stored setting back over this.
    MouseLook::sensitivity = 1;
    MouseLook::id = -1;
    GameManager1::sound_volume = GameManager1::music_volume = 0;
    GameManager1::make_weapon_selection = false;
    game_data::forget_instance();
    bullet_manager::forget_instance();
  });
  engine::types().add<game_data>();
  engine::types().add<clip_size_controller>();
  engine::types().add<test>();
  engine::types().add<speed_giver>();
  engine::types().add<bird_movement_1>();
  engine::types().add<bird_movement_Boat>();
  engine::types().add<heli_static_movement>();
  engine::types().add<go_into_heli>();
  engine::types().add<lookat>();
  engine::types().add<animation_acc_time>();
  engine::types().add<bullet_manager>();
  engine::types().add<Gun>();
  engine::types().add<GunHanddle>();
  engine::types().add<player_bullet_mover>();
  engine::types().add<player_damage_controller>();
  engine::types().add<scratch_effect>();
  // Declared in rotate.h, next to rotate.
  engine::types().add<clip_size_manager>();
  engine::types().add<rotate>();
  engine::types().add<FPSController>();
  engine::types().add<MouseLook>();
  engine::types().add<camerarotate>();
  engine::types().add<FPSInputController>();
  engine::types().add<continous_clicked>();
  // This type, ZoomInOut and sensitivity_value share zoom_controls.h.
  engine::types().add<radial_slider_zoom>();
  engine::types().add<ZoomInOut>();
  engine::types().add<sensitivity_value>();
  engine::types().add<golden_effect_controller>();
  engine::types().add<golden_bullet_setter>();
  engine::types().add<golden_bullet_starter>();
  engine::types().add<golden_bullet_sounds>();
  engine::types().add<fade_in_out>();
  engine::types().add<goBack_to_player>();
  engine::types().add<simple_bullet_mover>();
  engine::types().add<rocket_damage_controller>();
  engine::types().add<on_barrel_explode>();
  engine::types().add<eexxplode>();
  engine::types().add<ScatterParts>();
  engine::types().add<air_strike_movement>();
  engine::types().add<WeaponBase>(); // before the types built on it
  engine::types().add<WeaponLauncher>();
  engine::types().add<WeaponController>();
  engine::types().add<MoverMissile>();
  engine::types().add<MoverBullet>();
  engine::types().add<AILook>();
  engine::types().add<DamageBase>();
  engine::types().add<Damage>();
  engine::types().add<DamageManager>();
  engine::types().add<Explosion>();
  engine::types().add<ExplosionObject>();
}

} // namespace player
