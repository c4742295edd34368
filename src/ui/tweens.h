#pragma once
// The small tweens that bring the result panels and the menus' pop-ups on screen: a scale pop
// (`popup_scaling`, `popup_scaling_disable`), a slide back into place (`curveMove`,
// `curve_move_disable`) and a colour fade (`curve_fadeout` on a raw image, `curve_fadeout_image`
// on an image). Each runs from progress 0 to 1 on every activation, weighted by its curve, and
// shows its `next_obj` once it is far enough along, so one element can bring on the next.
//
// An element chained to another (in its `next_obj`) is best left inactive in the scene: it is shown
// by the reveal, and starts its own tween then.
//
// They run while the game is paused: with the time scale at or below a member's pause line they
// step on the real clock instead, at the pace of 0.03 progress a frame at 60 frames a second (34
// frames from 0 to 1), so a pop-up opened at 30 or at 200 frames a second takes the same time. At
// normal time they take `speed` progress a game second.
//
// On an interface element (an object with a UiRect) a slide moves the rectangle's position, in
// canvas units; on any other object its local position, along its own axes. The pose is worked
// out from the progress alone, never from the last frame's pose, so no frame rate bends the curve.

#include <limits>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace ui {

/// A curve from progress 0..1 to a weight: keys (progress, weight) in rising progress, joined
/// smoothly; no key is a straight line. Progress outside the keys holds the end keys' weights.
float curve_weight(const std::vector<engine::Vec2>& keys, float progress);

/// What every member shares; each member says what it animates.
class tween : public engine::Component {
public:
  /// The progress a paused frame adds at 60 frames a second, for the members that say 0.03.
  static constexpr float PAUSED_STEP = 0.03f;
  static constexpr float PAUSED_FRAME_RATE = 60;

  std::vector<engine::Vec2> curve; // (progress, weight) keys; empty is linear
  float speed = 1;                 // progress per game second
  float incrementStep = 0;         // the progress; finished at 1
  engine::ObjectRef thisTransform; // the element moved; empty is this object
  bool QuickSlideOnEnable = true;  // start again from the start pose on every activation
  bool first_time = true;          // until the first frame
  std::vector<engine::ObjectRef> next_obj; // hidden at the start, shown at the reveal
  bool once = false;               // the reveal has happened

  void on_start() override;
  void on_enable() override;
  void update() override;

protected:
  template <class T> static void describe_shared(engine::TypeBuilder<T>& t);

  engine::GameObject& element() const;
  /// Puts the element in its start pose.
  virtual void to_start() = 0;
  /// Poses the element at `weight` of the way (the curve's value at the progress).
  virtual void pose(float weight) = 0;
  /// The time scale at or below which the member steps on the real clock.
  virtual float pause_line() const { return 0.1f; }
  /// The progress a paused frame adds at 60 frames a second.
  virtual float paused_step() const { return PAUSED_STEP; }
  /// The progress at which `next_obj` is shown; above 1 for a member that reveals nothing.
  virtual float reveal_at() const { return 1; }
  /// The progress this frame adds at normal time.
  virtual float normal_step(const engine::Time& t) { return speed * t.delta; }
  virtual void on_begin() {}
  virtual void on_revealed() {}
  virtual void on_finished() {}

private:
  void begin();
  void reveal();
};

/// A uniform scale from `initial_scale_factor` to `final_scale_factor`, revealing at the end. With
/// `is_sound_depended` its pace follows its sound: `hit_sound` plays at the start and the pop lasts
/// the clip's length; at 0.3 of the way the sound strikes again with `sound_end_effect` (once).
class popup_scaling : public tween {
public:
  float initial_scale_factor = 0;
  float final_scale_factor = 1;
  bool is_sound_depended = false;
  engine::AudioClip hit_sound;
  engine::Ref<engine::AudioSource> sound_player; // empty: this object's source
  float sound_time = 0;              // seconds of the pop, the clip's length while sound-paced
  engine::TemplateRef sound_end_effect;
  float instantiate_z_pos = -22;

  static void describe(engine::TypeBuilder<popup_scaling>& t);

protected:
  void to_start() override;
  void pose(float weight) override;
  float normal_step(const engine::Time& t) override;
  void on_begin() override;
  /// Where the end effect is made: this element's x and y, at `instantiate_z_pos`.
  virtual engine::Vec3 effect_place() const;
  template <class T> static void describe_pop(engine::TypeBuilder<T>& t);

private:
  void play_hit() const;
};

/// The scale pop that reveals at half way; its end effect is made at the given place.
class popup_scaling_disable : public popup_scaling {
public:
  float instantiate_x_pos = -22;
  float instantiate_y_pos = -22;

  static void describe(engine::TypeBuilder<popup_scaling_disable>& t);

protected:
  float reveal_at() const override { return 0.5f; }
  engine::Vec3 effect_place() const override { return {instantiate_x_pos, instantiate_y_pos, instantiate_z_pos}; }
};

/// A slide: on every start the element is moved by `quickSlideDistance` and glides back to where
/// it stood when it was made. Reveals at 0.4 of the way, telling the display when
/// `effect_completed_msg` is set.
class curveMove : public tween {
public:
  engine::Vec3 targetToReach;
  engine::Vec3 quickSlideDistance{-200, 0, 0};
  bool effect_completed_msg = false;

  void on_create() override;
  static void describe(engine::TypeBuilder<curveMove>& t);

protected:
  template <class T> static void describe_slide(engine::TypeBuilder<T>& t);
  void to_start() override;
  void pose(float weight) override;
  float paused_step() const override { return 0.025f; }
  float reveal_at() const override { return 0.4f; }
  void on_revealed() override;

private:
  engine::Vec3 start_;
};

/// The slide that reveals nothing and switches its object off once it stands at the target (an
/// element that slides out of the way).
class curve_move_disable : public curveMove {
public:
  static void describe(engine::TypeBuilder<curve_move_disable>& t);

protected:
  float reveal_at() const override { return std::numeric_limits<float>::infinity(); }
  void on_revealed() override {}
  void on_finished() override;
};

/// A raw image's colour from `initial_color` to `target_color`.
class curve_fadeout : public tween {
public:
  engine::Color initial_color{1, 1, 1, 0};
  engine::Color target_color{1, 1, 1, 1};
  engine::Ref<engine::RawImage> this_image; // empty: this object's

  static void describe(engine::TypeBuilder<curve_fadeout>& t);

protected:
  void to_start() override;
  void pose(float weight) override;
  float reveal_at() const override { return std::numeric_limits<float>::infinity(); }
};

/// An image's colour as the scene gives it, its alpha from `initial_offset` to `final_offset`;
/// reveals at the end and then hides its object when `should_disable`. It steps on the real clock
/// below a time scale of 0.9 (the kill camera's slow motion included).
class curve_fadeout_image : public tween {
public:
  engine::Color initial_color;
  engine::Color target_color;
  engine::Ref<engine::Image> this_image; // empty: this object's
  float initial_offset = 0.5f;
  float final_offset = 1.0f;
  bool should_disable = false;

  void on_create() override;
  static void describe(engine::TypeBuilder<curve_fadeout_image>& t);

protected:
  void to_start() override;
  void pose(float weight) override;
  float pause_line() const override { return 0.9f; }
  void on_finished() override;

private:
  engine::Color scene_color_;
};

} // namespace ui
