#pragma once
// What the display tells the player about the fight beside the counters: a mark on the reticle
// when a round strikes an enemy (larger and red for a kill or a head shot), a marker at the edge
// of the screen pointing towards whoever just hurt the player (it keeps pointing there as the view
// turns, and fades), the "HEAD SHOT" text fading after a moment, and the match's controls out of
// the way while the golden bullet's kill camera flies. It sits on the object tagged "ingamegui",
// where the bullets and the player's health send "show_hit_marker" and "show_hurt_from".

#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace ui {

class hud_feedback : public engine::Component {
public:
  /// What a round did, as the bullet tells it.
  static constexpr int HIT = 1, KILL = 2, HEAD_SHOT = 3;
  static constexpr float HIT_SECONDS = 0.3f, STRONG_HIT_SECONDS = 0.6f;
  static constexpr float STRONG_HIT_SCALE = 1.5f;
  static constexpr float HURT_SECONDS = 1.5f;
  /// The head shot text stands this long, then fades out over HEAD_SHOT_FADE_SECONDS.
  static constexpr float HEAD_SHOT_SECONDS = 1.2f, HEAD_SHOT_FADE_SECONDS = 0.5f;

  engine::Ref<engine::Image> hit_marker;
  engine::Ref<engine::Image> hurt_marker; // placed round the screen's centre and turned to point out
  float hurt_distance = 290;              // canvas units from the centre to the marker
  engine::Ref<engine::Text> head_shot;   // the gun shows its object at a head shot
  engine::Ref<engine::Canvas> controls;  // the match's buttons and sight

  void on_start() override;
  void update() override;
  void late_update() override;

  void show_hit_marker(int what);
  void show_hurt_from(engine::Vec3 where);

  static void describe(engine::TypeBuilder<hud_feedback>& t);

private:
  void fade_hit(float dt);
  void point_hurt(float dt);
  /// Degrees from the view's forward to the harm, clockwise seen from above (right positive).
  float hurt_bearing() const;
  void fade_head_shot(float dt);
  void hide_for_kill_camera();

  float hit_left_ = 0, hit_seconds_ = HIT_SECONDS;
  engine::Vec3 hurt_from_;
  float hurt_left_ = 0;
  float head_shot_age_ = 0;
  bool head_shot_seen_ = false;
};

} // namespace ui
