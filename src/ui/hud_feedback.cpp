/*
 * Runs three separate timers on the match display: the reticle mark, the hurt marker and the head
 * shot text. Messages set a timer and its starting values, update() then fades each by the frame's
 * delta, and late_update() switches the controls' canvas. The two images fade through set_alpha(),
 * which also disables them at 0, while the text ends by deactivating its object.
 */
#include "ui/hud_feedback.h"

#include <cmath>

#include "common/match_state.h"
#include "common/names.h"
#include "engine/camera/camera.h"

namespace ui {

namespace {
const engine::Color HIT_COLOUR{1, 1, 1, 1};
const engine::Color STRONG_HIT_COLOUR{1, 0.2f, 0.15f, 1};

void set_alpha(engine::Image* image, float alpha) {
  if (!image) return;
  image->color.a = alpha;
  image->set_enabled(alpha > 0);
}
} // namespace

void hud_feedback::on_start() {
  set_alpha(hit_marker.get(), 0);
  set_alpha(hurt_marker.get(), 0);
}

void hud_feedback::show_hit_marker(int what) {
  engine::Image* mark = hit_marker.get();
  const bool strong = what == KILL || what == HEAD_SHOT;
  // Both are set together so that the quotient in fade_hit() starts at 1: with 0.3 of a kill's 0.6
  // seconds left, alpha is 0.5. A new hit replaces one still fading, even a stronger one.
  hit_seconds_ = hit_left_ = strong ? STRONG_HIT_SECONDS : HIT_SECONDS;
  if (mark) {
    mark->color = strong ? STRONG_HIT_COLOUR : HIT_COLOUR;
    mark->game_object().transform().set_local_scale(engine::Vec3::one() * (strong ? STRONG_HIT_SCALE : 1.0f));
    set_alpha(mark, 1);
  }
  if (what == HEAD_SHOT) {
    // Each head shot shows the text afresh, for its full time.
    head_shot_age_ = 0;
    if (engine::Text* text = head_shot.get()) text->color.a = 1;
  }
}

// Keeps a world position, not an angle, so that point_hurt() can work out the bearing anew each
// frame. A second call moves the marker and restarts its full time.
void hud_feedback::show_hurt_from(engine::Vec3 where) {
  hurt_from_ = where;
  hurt_left_ = HURT_SECONDS;
}

void hud_feedback::update() {
  const float dt = engine::time().delta;
  fade_hit(dt);
  point_hurt(dt);
  fade_head_shot(dt);
}

void hud_feedback::late_update() {
  // After every frame: a golden bullet fired in this frame's updates already clears the view.
  hide_for_kill_camera();
}

void hud_feedback::fade_hit(float dt) {
  if (hit_left_ <= 0) return;
  hit_left_ = std::max(0.0f, hit_left_ - dt);
  set_alpha(hit_marker.get(), hit_left_ / hit_seconds_);
}

float hud_feedback::hurt_bearing() const {
  engine::Camera* eye = engine::Camera::main(game_object().world());
  if (!eye) return 0;
  // In the camera's own axes x is right and z is forward, so atan2(x, z) gives 0 ahead, 90 to the
  // right and -90 to the left.
  const engine::Vec3 away = eye->transform().inverse_transform_direction(hurt_from_ - eye->transform().position());
  return std::atan2(away.x, away.z) / engine::DEG_TO_RAD;
}

void hud_feedback::point_hurt(float dt) {
  engine::Image* marker = hurt_marker.get();
  if (hurt_left_ <= 0 || !marker) return;
  hurt_left_ = std::max(0.0f, hurt_left_ - dt);
  // Full for the first half, then linear: of 1.5 seconds, 0.75 left still gives 1 and 0.375 left
  // gives 0.5.
  set_alpha(marker, std::min(1.0f, 2 * hurt_left_ / HURT_SECONDS));
  // Ahead of the view is the top edge, behind it the bottom, right the right; it follows the
  // bearing as the view turns.
  const float bearing = hurt_bearing() * engine::DEG_TO_RAD;
  engine::GameObject& o = marker->game_object();
  if (auto* rect = o.get_component<engine::UiRect>()) rect->position = {hurt_distance * std::sin(bearing), hurt_distance * std::cos(bearing)};
  o.transform().set_local_euler_angles({0, 0, -bearing / engine::DEG_TO_RAD});
}

void hud_feedback::fade_head_shot(float dt) {
  engine::Text* text = head_shot.get();
  if (!text) return;
  engine::GameObject& shown = text->game_object();
  if (!shown.active_self()) {
    head_shot_seen_ = false;
    return;
  }
  // The first update that finds the object active starts its time from 0, so whoever shows it
  // needs to do no more than activate it.
  if (!head_shot_seen_) {
    head_shot_seen_ = true;
    head_shot_age_ = 0;
    text->color.a = 1;
  }
  head_shot_age_ += dt;
  const float fading = head_shot_age_ - HEAD_SHOT_SECONDS;
  if (fading <= 0) return;
  if (fading >= HEAD_SHOT_FADE_SECONDS) {
    shown.set_active(false);
    text->color.a = 1; // the next head shot shows it whole
    head_shot_seen_ = false;
    return;
  }
  // At an age of 1.45 seconds, 0.25 of the 0.5 second fade has passed and alpha is 0.5.
  text->color.a = 1 - fading / HEAD_SHOT_FADE_SECONDS;
}

void hud_feedback::hide_for_kill_camera() {
  engine::Canvas* canvas = controls.get();
  const bool shown = !common::kill_camera_running();
  if (canvas && canvas->enabled() != shown) canvas->set_enabled(shown);
}

void hud_feedback::describe(engine::TypeBuilder<hud_feedback>& t) {
  t.name("hud_feedback");
  t.field<&hud_feedback::hit_marker>("hit_marker", "Image on the reticle");
  t.field<&hud_feedback::hurt_marker>("hurt_marker", "Image pointing up, placed round the centre towards the harm");
  t.field<&hud_feedback::hurt_distance>("hurt_distance", "canvas units from the screen's centre");
  t.field<&hud_feedback::head_shot>("head_shot", "the HEAD SHOT Text");
  t.field<&hud_feedback::controls>("controls", "the controls' Canvas, hidden during the kill camera");
  t.message<&hud_feedback::show_hit_marker>(common::messages::SHOW_HIT_MARKER);
  t.message<&hud_feedback::show_hurt_from>(common::messages::SHOW_HURT_FROM);
}

} // namespace ui
