/*
 * Animates scale, position or colour from one progress value that tween::update() moves from 0 to
 * 1. Activation runs begin(), which hides next_obj and, if restarting is allowed, calls the
 * member's to_start() and on_begin(). Each frame then adds a step, turns progress into a weight
 * with curve_weight() and passes it to the member's pose(). reveal() shows next_obj once per
 * activation, and on_finished() comes last because it may switch the object off. Members differ
 * only in these virtual hooks and in their pace, pause line and reveal point.
 */
#include "ui/tweens.h"

#include <algorithm>

#include "common/names.h"
#include "player/game_data.h"

namespace ui {

namespace {

constexpr float SOUND_STRIKE_AT = 0.3f; // of the way, where a sound-paced pop strikes again

// Gives the rectangle's position for an interface element and the local position otherwise.
// set_element_position() makes the same choice, so a value read here can be written back there;
// for a rectangle z is read as 0 and dropped on writing.
engine::Vec3 element_position(engine::GameObject& o) {
  if (auto* rect = o.get_component<engine::UiRect>()) return {rect->position.x, rect->position.y, 0};
  return o.transform().local_position();
}

void set_element_position(engine::GameObject& o, engine::Vec3 at) {
  if (auto* rect = o.get_component<engine::UiRect>()) rect->position = {at.x, at.y};
  else o.transform().set_local_position(at);
}

engine::Color with_alpha(engine::Color c, float alpha) {
  c.a = alpha;
  return c;
}

engine::Color lerp_color(engine::Color a, engine::Color b, float t) {
  return {engine::lerp(a.r, b.r, t), engine::lerp(a.g, b.g, t), engine::lerp(a.b, b.b, t), engine::lerp(a.a, b.a, t)};
}

} // namespace

// Cubic Hermite interpolation between the two keys around `progress`. The weight can pass beyond
// the keys' own values: keys (0,0), (0.5,1), (1,1) give 1.0625 at progress 0.75, so a curve can
// make a pop swing past its final size.
float curve_weight(const std::vector<engine::Vec2>& keys, float progress) {
  if (keys.empty()) return progress;
  if (progress <= keys.front().x) return keys.front().y;
  if (progress >= keys.back().x) return keys.back().y;
  // The end tests above leave progress strictly between the first and last key, so there are at
  // least two keys here and the search stops before running off the list.
  size_t i = 1;
  while (keys[i].x < progress) ++i;
  const engine::Vec2 a = keys[i - 1], b = keys[i];
  const float span = b.x - a.x;
  if (span <= 0) return b.y;
  // Each key's slope is that of the line through its neighbours (one-sided at the ends), so the
  // curve passes through every key without corners.
  auto slope = [&keys](size_t k) {
    const engine::Vec2 before = keys[k > 0 ? k - 1 : k], after = keys[k + 1 < keys.size() ? k + 1 : k];
    return after.x > before.x ? (after.y - before.y) / (after.x - before.x) : 0.0f;
  };
  // u runs from 0 to 1 across this one gap, so the slopes, which are per unit of progress, are
  // multiplied by span. With the keys (0,0), (0.5,1), (1,1) and progress 0.25, u is 0.5, the
  // slopes are 2 and 1, and the weight is 0.125 + 0.5 - 0.0625 = 0.5625.
  const float u = (progress - a.x) / span;
  const float u2 = u * u, u3 = u2 * u;
  return (2 * u3 - 3 * u2 + 1) * a.y + (u3 - 2 * u2 + u) * span * slope(i - 1) + (-2 * u3 + 3 * u2) * b.y +
         (u3 - u2) * span * slope(i);
}

// --- the shared run -----------------------------------------------------------------------------

engine::GameObject& tween::element() const {
  engine::GameObject* o = thisTransform.get();
  return o ? *o : game_object();
}

void tween::on_start() { first_time = false; }

// The first activation starts at once too, like every later one: waiting for the first frame
// would draw the element for one frame in its end pose before it jumps back to its start.
void tween::on_enable() { begin(); }

// Resets the reveal and hides next_obj even when QuickSlideOnEnable is off. Progress then stays
// where it was, so a tween already at 1 shows next_obj again on its next update without moving.
void tween::begin() {
  once = false;
  for (const engine::ObjectRef& o : next_obj)
    if (engine::GameObject* object = o.get()) object->set_active(false);
  if (!QuickSlideOnEnable) return;
  incrementStep = 0;
  to_start();
  on_begin();
}

void tween::update() {
  bool finished_now = false;
  if (incrementStep < 1) {
    const engine::Time& t = engine::time();
    // paused_step() is given per frame at 60 frames a second, so the factor turns it into a rate
    // per real second: 0.03 becomes 1.8, which adds 0.06 a frame at 30 frames a second.
    const float step = t.time_scale <= pause_line() ? paused_step() * PAUSED_FRAME_RATE * t.unscaled_delta : normal_step(t);
    // Capping at exactly 1 makes the last pose the curve's end value, however long the final frame
    // was.
    incrementStep = std::min(1.0f, incrementStep + step);
    pose(curve_weight(curve, incrementStep));
    finished_now = incrementStep >= 1;
  }
  // Stands outside the progress test so that a tween enabled with its progress already at 1 still
  // reveals. on_finished() is kept for the frame that reaches 1.
  if (incrementStep >= reveal_at()) reveal();
  if (finished_now) on_finished();
}

void tween::reveal() {
  if (once) return;
  // Set before the objects are activated, since activating one can start its own tween at once.
  once = true;
  for (const engine::ObjectRef& o : next_obj)
    if (engine::GameObject* object = o.get()) object->set_active(true);
  on_revealed();
}

// Registers the common fields under the member's own type T. The body is in this source file, so
// only describe functions here can instantiate it.
template <class T> void tween::describe_shared(engine::TypeBuilder<T>& t) {
  t.template field<&T::curve>("curve", "(progress, weight) keys in rising progress; none is linear");
  t.template field<&T::speed>("speed", "progress per game second", engine::FieldRange{0, 1000});
  t.template field<&T::incrementStep>("incrementStep", "progress, 0..1");
  t.template field<&T::thisTransform>("thisTransform", "the element moved; empty is this object");
  t.template field<&T::QuickSlideOnEnable>("QuickSlideOnEnable", "start again on every activation");
  t.template field<&T::first_time>("first_time");
  t.template field<&T::next_obj>("next_obj", "hidden at the start, shown at the reveal");
  t.template field<&T::once>("once");
}

// --- scale pops ---------------------------------------------------------------------------------

void popup_scaling::to_start() {
  // Replaces the element's scale on all three axes, so a scale set in the scene is not kept.
  element().transform().set_local_scale(engine::Vec3::one() * initial_scale_factor);
}

void popup_scaling::pose(float weight) {
  element().transform().set_local_scale(engine::Vec3::one() * engine::lerp(initial_scale_factor, final_scale_factor, weight));
}

void popup_scaling::on_begin() {
  // With the sound off, sound_time is not set here; while it is still 0, normal_step() falls back
  // to `speed`.
  if (!is_sound_depended || player::GameManager1::sound_volume <= 0) return;
  play_hit();
  sound_time = hit_sound.length();
}

// Paces the pop by the clip: a 0.5 s clip and 0.02 s frames give steps of 0.04, so the second
// strike comes on the eighth frame, at 0.32. Paused frames do not call this, so they never strike.
float popup_scaling::normal_step(const engine::Time& t) {
  if (!is_sound_depended || sound_time <= 0) return tween::normal_step(t);
  const float step = t.delta / sound_time;
  // Paused frames may carry progress past the strike point. The strike then comes late on the next
  // normal frame, unless the reveal has already happened.
  if (incrementStep + step >= SOUND_STRIKE_AT && !once) {
    play_hit();
    if (sound_end_effect) {
      engine::GameObject& at = element();
      // The effect is made under the element's parent, so it shares the coordinates effect_place()
      // returns and is not scaled by the pop.
      if (engine::GameObject* effect = game_object().world().instantiate(sound_end_effect, {}, engine::Quat::identity(), at.parent()))
        set_element_position(*effect, effect_place());
    }
    // Clearing the flag limits the strike to one, and later frames and activations run at `speed`
    // unless the flag is set again.
    is_sound_depended = false;
  }
  return step;
}

engine::Vec3 popup_scaling::effect_place() const {
  const engine::Vec3 here = element_position(element());
  return {here.x, here.y, instantiate_z_pos};
}

// The fallback source is looked up on this component's own object, not on the element that
// thisTransform names.
void popup_scaling::play_hit() const {
  engine::AudioSource* source = sound_player.get();
  if (!source) source = game_object().get_component<engine::AudioSource>();
  if (source && hit_sound) source->play_one_shot(hit_sound);
}

template <class T> void popup_scaling::describe_pop(engine::TypeBuilder<T>& t) {
  describe_shared(t);
  t.template field<&T::initial_scale_factor>("initial_scale_factor", "scale at the start");
  t.template field<&T::final_scale_factor>("final_scale_factor", "scale at the end");
  t.template field<&T::is_sound_depended>("is_sound_depended", "the pop lasts its sound's length");
  t.template field<&T::hit_sound>("hit_sound", "clip name");
  t.template field<&T::sound_player>("sound_player", "audio source; empty is this object's");
  t.template field<&T::sound_time>("sound_time", "seconds of a sound-paced pop");
  t.template field<&T::sound_end_effect>("sound_end_effect", "template made when the sound strikes again");
  t.template field<&T::instantiate_z_pos>("instantiate_z_pos");
}

void popup_scaling::describe(engine::TypeBuilder<popup_scaling>& t) {
  t.name("popup_scaling");
  describe_pop(t);
}

void popup_scaling_disable::describe(engine::TypeBuilder<popup_scaling_disable>& t) {
  t.name("popup_scaling_disable");
  describe_pop(t);
  t.field<&popup_scaling_disable::instantiate_x_pos>("instantiate_x_pos");
  t.field<&popup_scaling_disable::instantiate_y_pos>("instantiate_y_pos");
}

// --- slides -------------------------------------------------------------------------------------

void curveMove::on_create() { targetToReach = element_position(element()); }

void curveMove::to_start() {
  engine::GameObject& e = element();
  // Along the element's own axes: an interface element has none but the screen's.
  const bool on_screen = e.get_component<engine::UiRect>() != nullptr;
  // Local positions are measured in the parent's axes, so the offset is first turned by the
  // element's rotation. For an interface element with its target at x 50 the default offset starts
  // it at -150, and a weight of 0.25 puts it at -100.
  start_ = targetToReach + (on_screen ? quickSlideDistance : e.transform().local_rotation() * quickSlideDistance);
  set_element_position(e, start_);
}

void curveMove::pose(float weight) { set_element_position(element(), engine::lerp(start_, targetToReach, weight)); }

// Runs through reveal(), so the display is told at most once per activation.
void curveMove::on_revealed() {
  if (!effect_completed_msg) return;
  if (engine::GameObject* display = game_object().world().find_with_tag(common::tags::INGAMEGUI))
    display->send_message(common::messages::SUCCESS_EFFECT_COMPLETED);
}

template <class T> void curveMove::describe_slide(engine::TypeBuilder<T>& t) {
  describe_shared(t);
  t.template field<&T::targetToReach>("targetToReach", "end position; where the element stands when made");
  t.template field<&T::quickSlideDistance>("quickSlideDistance", "start offset from the end, own axes");
}

void curveMove::describe(engine::TypeBuilder<curveMove>& t) {
  t.name("curveMove");
  describe_slide(t);
  t.field<&curveMove::effect_completed_msg>("effect_completed_msg", "tell the display at the reveal");
}

// Switches off this component's object, which need not be the element moved. Activating it again
// starts a new slide through on_enable().
void curve_move_disable::on_finished() { game_object().set_active(false); }

void curve_move_disable::describe(engine::TypeBuilder<curve_move_disable>& t) {
  t.name("curve_move_disable");
  describe_slide(t);
}

// --- fades --------------------------------------------------------------------------------------

void curve_fadeout::to_start() { pose(0); }

void curve_fadeout::pose(float weight) {
  engine::RawImage* image = this_image.get();
  // When this_image is unset the lookup is repeated at each pose and goes through element(), so it
  // follows thisTransform.
  if (!image) image = element().get_component<engine::RawImage>();
  if (image) image->color = lerp_color(initial_color, target_color, weight);
}

void curve_fadeout::describe(engine::TypeBuilder<curve_fadeout>& t) {
  t.name("curve_fadeout");
  describe_shared(t);
  t.field<&curve_fadeout::initial_color>("initial_color");
  t.field<&curve_fadeout::target_color>("target_color");
  t.field<&curve_fadeout::this_image>("this_image", "raw image; empty is this object's");
}

// Keeps the scene's colour before the fade overwrites it, since every start builds both end
// colours from it. The image found is stored in this_image, because pose() does no lookup of its
// own.
void curve_fadeout_image::on_create() {
  engine::Image* image = this_image.get();
  if (!image) this_image = image = element().get_component<engine::Image>();
  if (image) scene_color_ = image->color;
}

void curve_fadeout_image::to_start() {
  // The offsets replace the scene's alpha and do not scale it: with 0.5 and 1, a scene alpha of
  // 0.8 plays no part, and a weight of 0.5 gives 0.75. Red, green and blue are the same at both
  // ends.
  initial_color = with_alpha(scene_color_, initial_offset);
  target_color = with_alpha(scene_color_, final_offset);
  pose(0);
}

void curve_fadeout_image::pose(float weight) {
  if (engine::Image* image = this_image.get()) image->color = lerp_color(initial_color, target_color, weight);
}

// update() calls this after reveal(), so next_obj is already shown when the object goes off.
void curve_fadeout_image::on_finished() {
  if (should_disable) game_object().set_active(false);
}

void curve_fadeout_image::describe(engine::TypeBuilder<curve_fadeout_image>& t) {
  t.name("curve_fadeout_image");
  describe_shared(t);
  t.field<&curve_fadeout_image::initial_color>("initial_color", "set at each start");
  t.field<&curve_fadeout_image::target_color>("target_color", "set at each start");
  t.field<&curve_fadeout_image::this_image>("this_image", "image; empty is this object's");
  t.field<&curve_fadeout_image::initial_offset>("initial_offset", "alpha at the start", engine::FieldRange{0, 1});
  t.field<&curve_fadeout_image::final_offset>("final_offset", "alpha at the end", engine::FieldRange{0, 1});
  t.field<&curve_fadeout_image::should_disable>("should_disable", "hide the object at the end");
}

} // namespace ui
