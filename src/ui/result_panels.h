#pragma once
// The success panel's own pieces: `Success_animator`, which starts the panel's animators and
// sound as it opens, and `count_up`, which counts a result label (kills, head shots, coins) up
// from 0 to what the display wrote into it, ticking as it goes.

#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"

namespace ui {

/// On every activation: sets "Parent_active" on each of `anim`, hides `disable`, shows
/// `level_obj` and plays the object's audio source.
class Success_animator : public engine::Component {
public:
  std::vector<engine::Ref<engine::Animator>> anim;
  std::vector<engine::ObjectRef> disable;
  engine::ObjectRef level_obj;

  void on_enable() override;
  static void describe(engine::TypeBuilder<Success_animator>& t);
};

/// Counts its object's Text up from 0 to the number the display wrote into it, over `seconds` of
/// real time (so also during a pause, and alike at any frame rate), easing out towards the end.
/// Each activation counts from 0 to what the label holds then, or to what the display writes into
/// it after; a number written later (while counting or after) is counted on to from what is shown.
/// A label that holds no number is left as it is.
class count_up : public engine::Component {
public:
  float seconds = 0.8f;
  engine::AudioClip tick_sound;   // as the number rises, at most every `tick_every` seconds
  float tick_every = 0.06f;
  engine::AudioClip done_sound;   // when it reaches the end (a count of 0 stays silent)

  void on_enable() override;
  void update() override;
  static void describe(engine::TypeBuilder<count_up>& t);

private:
  void follow_label();
  void write(int value);
  void play(engine::AudioClip clip) const;
  bool counting_ = false;
  int from_ = 0;
  int target_ = 0;
  int shown_ = 0;
  float elapsed_ = 0;
  float since_tick_ = 0;
  std::string written_; // what it last wrote, to tell a new number from its own
};

} // namespace ui
