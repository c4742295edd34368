/*
 * Opens the success panel and counts its results up. Success_animator does all its work on
 * activation. count_up gets no call for a new number: it compares the label with written_, the
 * text it last wrote itself, and takes a difference as a new target. Each update looks at the
 * label first, then advances the count and writes it back.
 */
#include "ui/result_panels.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/widgets/widgets.h"

namespace ui {

namespace {

constexpr std::string_view PARENT_ACTIVE = "Parent_active";

// Succeeds when the whole text is one int: "12" passes, while "", "12 " and a number too large for
// an int fail.
bool read_number(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, out);
  return error == std::errc() && at == end;
}

} // namespace

// --- the success panel's start ------------------------------------------------------------------

void Success_animator::on_enable() {
  for (const auto& a : anim)
    if (engine::Animator* animator = a.get()) animator->set_bool(PARENT_ACTIVE, true);
  for (const engine::ObjectRef& o : disable)
    if (engine::GameObject* object = o.get()) object->set_active(false);
  if (engine::GameObject* level = level_obj.get()) level->set_active(true);
  if (auto* source = game_object().get_component<engine::AudioSource>()) source->play();
}

void Success_animator::describe(engine::TypeBuilder<Success_animator>& t) {
  t.name("Success_animator");
  t.field<&Success_animator::anim>("anim", "animators told \"Parent_active\"");
  t.field<&Success_animator::disable>("disable", "hidden as the panel opens");
  t.field<&Success_animator::level_obj>("level_obj", "shown as the panel opens");
}

// --- counting a result up -----------------------------------------------------------------------

void count_up::on_enable() {
  counting_ = false;
  from_ = shown_ = 0;
  // With written_ empty, a number already in the label counts as new, while an empty label leaves
  // the count waiting for one.
  written_.clear();
  follow_label();
}

void count_up::follow_label() {
  auto* label = game_object().get_component<engine::Text>();
  if (!label || label->text == written_) return;
  int value = 0;
  if (!read_number(label->text, value)) {
    counting_ = false;
    return;
  }
  // A number written later (a doubling of the coins) counts on from what is shown.
  from_ = shown_;
  elapsed_ = 0;
  // Lets the first change of the number tick at once instead of after a full interval.
  since_tick_ = tick_every;
  target_ = value;
  counting_ = true;
  // Puts the shown number back over the target, and sets written_ so that the next check doesn't
  // take this text for a new number.
  write(shown_);
}

void count_up::write(int value) {
  shown_ = value;
  written_ = std::to_string(value);
  if (auto* label = game_object().get_component<engine::Text>()) label->text = written_;
}

void count_up::update() {
  follow_label();
  if (!counting_) return;
  const float dt = engine::time().unscaled_delta;
  elapsed_ += dt;
  since_tick_ += dt;
  const float t = seconds > 0 ? std::min(1.0f, elapsed_ / seconds) : 1.0f;
  // A quadratic ease-out: from 0 to 100, half the time gives 1 - 0.25 = 0.75, so 75 shows. At the
  // end target_ itself is written, without rounding.
  const float eased = 1 - (1 - t) * (1 - t);
  const int now = t >= 1 ? target_ : from_ + static_cast<int>(std::lround(static_cast<float>(target_ - from_) * eased));
  if (now != shown_ && since_tick_ >= tick_every && t < 1) {
    play(tick_sound);
    since_tick_ = 0;
  }
  write(now);
  if (t < 1) return;
  counting_ = false;
  // The last step has no tick, as this sound takes its place.
  if (target_ != from_) play(done_sound);
}

void count_up::play(engine::AudioClip clip) const {
  if (!clip) return;
  if (auto* source = game_object().get_component<engine::AudioSource>()) source->play_one_shot(clip);
}

void count_up::describe(engine::TypeBuilder<count_up>& t) {
  t.name("count_up");
  t.field<&count_up::seconds>("seconds", "real seconds from 0 to the number", engine::FieldRange{0, 30});
  t.field<&count_up::tick_sound>("tick_sound", "clip name");
  t.field<&count_up::tick_every>("tick_every", "seconds between ticks at the least", engine::FieldRange{0, 10});
  t.field<&count_up::done_sound>("done_sound", "clip name");
}

} // namespace ui
