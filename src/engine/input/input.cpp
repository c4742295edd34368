// The input state and its frame, the system that runs it in a World, and scripted input.

#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace engine {
namespace {

// Top of a stack of live Inputs linked through previous_: the default constructor puts itself on
// top and the destructor puts the one before back. Null makes current() fall back to the
// process-wide Input.
Input* current_input = nullptr;

bool has(const std::vector<std::string>& list, std::string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

bool has(const std::set<std::string, std::less<>>& keys, std::string_view key) { return keys.find(key) != keys.end(); }

// Values outside the zone pass through unscaled, so a stick leaving it jumps from 0 straight to
// about STICK_DEAD_ZONE. A value exactly at the limit passes.
float dead_zone(float v) { return std::fabs(v) < STICK_DEAD_ZONE ? 0.0f : v; }

} // namespace

// --- the state -----------------------------------------------------------------------------------

Input::Input() : previous_(current_input) { current_input = this; }

Input::~Input() {
  // Inputs die in the reverse order of their making, as Worlds do.
  if (current_input == this) current_input = previous_;
}

Input& Input::current() {
  static Input process_wide{ProcessWide{}};
  return current_input ? *current_input : process_wide;
}

const Touch& Input::touch(int index) const {
  // Static, so that the reference returned for a bad index stays valid. A reference to a real
  // touch points into touches_ and must not be kept once touches are added or dropped.
  static const Touch none;
  if (index < 0 || index >= touch_count()) {
    log_error("touch " + std::to_string(index) + " asked for, with " + std::to_string(touch_count()) + " touches");
    return none;
  }
  return touches_[static_cast<size_t>(index)];
}

float Input::axis(std::string_view name) const {
  // Mouse and wheel axes are this frame's sums, scaled, with neither dead zone nor clamp: three
  // wheel notches in one frame read 0.3.
  if (name == "Mouse X") return mouse_delta_.x * MOUSE_AXIS_PER_PIXEL;
  if (name == "Mouse Y") return mouse_delta_.y * MOUSE_AXIS_PER_PIXEL;
  if (name == "Mouse ScrollWheel") return wheel_ * 0.1f;
  // Two keys for the same direction count once, and opposite directions cancel: "left" with "a"
  // gives -1, "left" with "d" gives 0.
  auto keys = [this](std::string_view minus_a, std::string_view minus_b, std::string_view plus_a,
                     std::string_view plus_b) {
    float v = 0;
    if (key_held(minus_a) || key_held(minus_b)) v -= 1;
    if (key_held(plus_a) || key_held(plus_b)) v += 1;
    return v;
  };
  // Keys and stick are added before the clamp, so "d" with the stick fully right reads 1, not 2,
  // and "d" with the stick fully left reads 0.
  if (name == "Horizontal")
    return clamp(keys("left", "a", "right", "d") + dead_zone(controller_axis(ControllerAxis::LeftX)), -1, 1);
  if (name == "Vertical")
    return clamp(keys("down", "s", "up", "w") + dead_zone(controller_axis(ControllerAxis::LeftY)), -1, 1);
  if (name == "Look X") return dead_zone(controller_axis(ControllerAxis::RightX));
  if (name == "Look Y") return dead_zone(controller_axis(ControllerAxis::RightY));
  // Remembers the names already reported, since an axis is typically asked for every frame and
  // would otherwise fill the log.
  if (!has(unknown_axes_, name)) {
    unknown_axes_.emplace_back(name);
    log_error("there is no input axis \"" + std::string(name) + "\"; it reads 0");
  }
  return 0;
}

bool Input::key_held(std::string_view key) const { return has(keys_held_, key); }
bool Input::key_pressed(std::string_view key) const { return has(keys_pressed_, key); }
bool Input::key_released(std::string_view key) const { return has(keys_released_, key); }

// Must run before the frame's events arrive. It drops what lasts one frame (edges, mouse movement,
// wheel, finished touches) and keeps what is held: keys, buttons, axis values and the mouse
// position.
void Input::begin_frame() {
  // Finished touches have been visible for their one frame and go now. The rest slide down in
  // order, and touch_states_ moves in step because both lists share an index: of an ended and a
  // moving touch, the second goes to slot 0 and the size becomes 1.
  size_t w = 0;
  for (size_t r = 0; r < touches_.size(); ++r) {
    if (touches_[r].phase == TouchPhase::Ended || touches_[r].phase == TouchPhase::Cancelled) continue;
    touches_[w] = touches_[r];
    touch_states_[w] = touch_states_[r];
    ++w;
  }
  touches_.resize(w);
  touch_states_.resize(w);
  for (size_t i = 0; i < touches_.size(); ++i) {
    Touch& t = touches_[i];
    TouchState& s = touch_states_[i];
    // A touch that began last frame keeps its start where it came down: how far it went in that
    // frame shows now, so a slow frame (a whole quick drag inside it) loses none of the movement.
    if (t.phase != TouchPhase::Began) s.frame_start = t.position;
    // A touch that came down at x 10 and reached 50 in the same frame shows a delta of 40 and
    // Moved on the next frame. One frame later its start is 50, so without new movement it reads 0
    // and Stationary.
    t.delta_position = t.position - s.frame_start;
    // The touch came down and was let go in one frame; its end was held back until now. It is
    // removed by the next begin_frame.
    if (s.end_next_frame) {
      s.end_next_frame = false;
      t.phase = s.end_phase;
    } else {
      t.phase = t.delta_position == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
  }
  keys_pressed_.clear();
  keys_released_.clear();
  mouse_delta_ = {};
  wheel_ = 0;
  mouse_pressed_.fill(false);
  mouse_released_.fill(false);
  controller_pressed_.fill(false);
  controller_released_.fill(false);
  trigger_pressed_.fill(false);
  trigger_released_.fill(false);
}

namespace {
// Slot of a trigger in the two trigger edge arrays, or -1 for a stick axis. Callers must test for
// -1 before indexing.
int trigger_index(ControllerAxis a) {
  return a == ControllerAxis::LeftTrigger ? 0 : a == ControllerAxis::RightTrigger ? 1 : -1;
}
} // namespace

bool Input::trigger_held(ControllerAxis trigger) const {
  // Held is worked out from the present axis value, while pressed and released are flags kept
  // until the next begin_frame. A trigger pulled and let go in one frame therefore has both flags
  // set but is not held.
  return trigger_index(trigger) >= 0 && controller_axis(trigger) > TRIGGER_PRESS;
}
bool Input::trigger_pressed(ControllerAxis trigger) const {
  const int i = trigger_index(trigger);
  return i >= 0 && trigger_pressed_[static_cast<size_t>(i)];
}
bool Input::trigger_released(ControllerAxis trigger) const {
  const int i = trigger_index(trigger);
  return i >= 0 && trigger_released_[static_cast<size_t>(i)];
}

// Index of the touch this finger still has down, or -1. A touch waiting for its delayed end no
// longer counts, so a finger that taps twice in one frame gets two entries with the same id, and
// later moves go to the second.
int Input::find_down(int finger_id) const {
  for (size_t i = 0; i < touches_.size(); ++i) {
    const Touch& t = touches_[i];
    if (t.finger_id == finger_id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled &&
        !touch_states_[i].end_next_frame)
      return static_cast<int>(i);
  }
  return -1;
}

// Records an event for later replay through apply(). While quiet_ is above 0 an outer event is
// being carried out by other handlers; recording those as well would make a replay perform them
// twice.
void Input::note(const InputEvent& event) {
  if (journal_ && quiet_ == 0) journal_->push_back(event);
}

void Input::touch_down(int finger_id, Vec2 position) {
  note({.kind = InputEvent::Kind::TouchDown, .id = finger_id, .position = position});
  if (find_down(finger_id) >= 0) {
    log_warning("finger " + std::to_string(finger_id) + " came down while already down; taken as a move");
    // The touch-down is already in the journal and turns into the same move when replayed, so the
    // move itself is not recorded.
    ++quiet_;
    touch_move(finger_id, position);
    --quiet_;
    return;
  }
  // Touches that ended this frame still take up room until the next begin_frame. A refused finger
  // gets no entry, so find_down makes its later moves and release do nothing.
  if (touches_.size() >= static_cast<size_t>(MAX_TOUCHES)) {
    if (!touches_full_logged_)
      log_warning("more than " + std::to_string(MAX_TOUCHES) + " fingers down at once; the others are ignored");
    touches_full_logged_ = true;
    return;
  }
  Touch t;
  t.finger_id = finger_id;
  t.position = position;
  t.phase = TouchPhase::Began;
  // An accepted touch counts as keyboard and mouse here, which takes last_device_ away from the
  // controller.
  last_device_ = InputDevice::KeyboardAndMouse;
  touches_.push_back(t);
  touch_states_.push_back({position});
}

void Input::touch_move(int finger_id, Vec2 position) {
  note({.kind = InputEvent::Kind::TouchMove, .id = finger_id, .position = position});
  int i = find_down(finger_id);
  if (i < 0) return;
  Touch& t = touches_[static_cast<size_t>(i)];
  t.position = position;
  // A touch that began this frame stays began: its movement shows the frame after.
  if (t.phase == TouchPhase::Began) return;
  // Measured from where the frame started, not from the previous event, so several moves in one
  // frame add up. Going from 10 to 20 and back to 10 gives a delta of 0 and Stationary.
  t.delta_position = position - touch_states_[static_cast<size_t>(i)].frame_start;
  t.phase = t.delta_position == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
}

void Input::touch_up(int finger_id, Vec2 position) {
  note({.kind = InputEvent::Kind::TouchUp, .id = finger_id, .position = position});
  int i = find_down(finger_id);
  if (i < 0) return;
  Touch& t = touches_[static_cast<size_t>(i)];
  TouchState& s = touch_states_[static_cast<size_t>(i)];
  // Began must stay visible for a whole frame, so a release in the same frame is put off. Down and
  // up in frame 5 read Began in 5 and Ended in 6, and the touch is gone in 7.
  if (t.phase == TouchPhase::Began) {
    t.position = position;
    s.end_next_frame = true;
    s.end_phase = TouchPhase::Ended;
    return;
  }
  t.position = position;
  t.delta_position = position - s.frame_start;
  t.phase = TouchPhase::Ended;
}

void Input::touch_cancel(int finger_id) {
  note({.kind = InputEvent::Kind::TouchCancel, .id = finger_id});
  int i = find_down(finger_id);
  if (i < 0) return;
  Touch& t = touches_[static_cast<size_t>(i)];
  // As in touch_up, a touch that only just began is cancelled on the next frame. A cancel brings
  // no position, so the last known one stays.
  if (t.phase == TouchPhase::Began) {
    touch_states_[static_cast<size_t>(i)].end_next_frame = true;
    touch_states_[static_cast<size_t>(i)].end_phase = TouchPhase::Cancelled;
    return;
  }
  t.phase = TouchPhase::Cancelled;
}

void Input::key_down(std::string_view key) {
  note({.kind = InputEvent::Kind::KeyDown, .key = std::string(key)});
  // A repeated down event for a key still held is not a new press, so it sets no pressed edge.
  if (key_held(key)) return;
  last_device_ = InputDevice::KeyboardAndMouse;
  keys_held_.emplace(key);
  keys_pressed_.emplace(key);
}

void Input::key_up(std::string_view key) {
  note({.kind = InputEvent::Kind::KeyUp, .key = std::string(key)});
  // A release without a matching press is ignored. The pressed edge is left alone, so a key tapped
  // within one frame reads both pressed and released.
  auto held = keys_held_.find(key);
  if (held == keys_held_.end()) return;
  keys_held_.erase(held);
  keys_released_.emplace(key);
}

void Input::mouse_move(Vec2 position, Vec2 delta) {
  note({.kind = InputEvent::Kind::MouseMove, .position = position, .delta = delta});
  mouse_position_ = position;
  // Several motion events can arrive in a frame: the position takes the latest, the deltas add up.
  mouse_delta_ = mouse_delta_ + delta;
}

void Input::mouse_button(MouseButton b, bool down) {
  note({.kind = InputEvent::Kind::MouseButton, .id = static_cast<int>(b), .down = down});
  bool& held = mouse_held_[index(b)];
  // Only a change of state makes an edge; a repeated report of the same state ends here.
  if (held == down) return;
  held = down;
  if (down) last_device_ = InputDevice::KeyboardAndMouse;
  (down ? mouse_pressed_ : mouse_released_)[index(b)] = true;
}

void Input::mouse_wheel(float notches) {
  note({.kind = InputEvent::Kind::MouseWheel, .value = notches});
  wheel_ += notches;
}

void Input::controller_axis_moved(ControllerAxis a, float value) {
  note({.kind = InputEvent::Kind::ControllerAxis, .id = static_cast<int>(a), .value = value});
  float& axis = controller_axes_[static_cast<size_t>(a)];
  // The old value is needed below to see whether the trigger crossed the threshold.
  const float before = axis;
  axis = clamp(value, -1, 1);
  // Sticks count in both directions. The threshold keeps slight stick drift from switching the
  // device away from the keyboard.
  if (std::abs(axis) > TRIGGER_PRESS) last_device_ = InputDevice::Controller;
  if (const int t = trigger_index(a); t >= 0) {
    // Only crossing the threshold makes an edge: going from 0 to 1 sets pressed once, and further
    // values above it set nothing until the trigger has dropped back.
    const bool was = before > TRIGGER_PRESS, is = axis > TRIGGER_PRESS;
    if (is && !was) trigger_pressed_[static_cast<size_t>(t)] = true;
    if (was && !is) trigger_released_[static_cast<size_t>(t)] = true;
  }
}

void Input::controller_button(ControllerButton b, bool down) {
  note({.kind = InputEvent::Kind::ControllerButton, .id = static_cast<int>(b), .down = down});
  const auto i = static_cast<size_t>(b);
  if (controller_held_[i] == down) return;
  controller_held_[i] = down;
  if (down) last_device_ = InputDevice::Controller;
  (down ? controller_pressed_ : controller_released_)[i] = true;
}

// Lets go of everything through the ordinary handlers, so whatever was down gives its released
// edge or cancelled touch. The journal gets the single ReleaseAll and not the steps, which a
// replay works out again.
void Input::release_all() {
  note({.kind = InputEvent::Kind::ReleaseAll});
  ++quiet_;
  // Loops over a copy because key_up erases from keys_held_.
  for (const std::string& k : std::vector<std::string>(keys_held_.begin(), keys_held_.end())) key_up(k);
  for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) mouse_button(b, false);
  for (int b = 0; b < CONTROLLER_BUTTON_COUNT; ++b) controller_button(static_cast<ControllerButton>(b), false);
  for (int a = 0; a < CONTROLLER_AXIS_COUNT; ++a) controller_axis_moved(static_cast<ControllerAxis>(a), 0);
  for (const Touch& t : std::vector<Touch>(touches_)) touch_cancel(t.finger_id);
  --quiet_;
}

// Carries out a recorded event through the same methods that live input uses, so it is journaled
// again if a journal is set. Button and axis ids are checked before the cast because the handlers
// use them as array indices; one out of range is skipped.
void Input::apply(const InputEvent& e) {
  using Kind = InputEvent::Kind;
  switch (e.kind) {
  case Kind::TouchDown: touch_down(e.id, e.position); break;
  case Kind::TouchMove: touch_move(e.id, e.position); break;
  case Kind::TouchUp: touch_up(e.id, e.position); break;
  case Kind::TouchCancel: touch_cancel(e.id); break;
  case Kind::KeyDown: key_down(e.key); break;
  case Kind::KeyUp: key_up(e.key); break;
  case Kind::MouseMove: mouse_move(e.position, e.delta); break;
  case Kind::MouseButton:
    if (e.id >= 0 && e.id < 3) mouse_button(static_cast<MouseButton>(e.id), e.down);
    break;
  case Kind::MouseWheel: mouse_wheel(e.value); break;
  case Kind::ControllerAxis:
    if (e.id >= 0 && e.id < CONTROLLER_AXIS_COUNT) controller_axis_moved(static_cast<ControllerAxis>(e.id), e.value);
    break;
  case Kind::ControllerButton:
    if (e.id >= 0 && e.id < CONTROLLER_BUTTON_COUNT) controller_button(static_cast<ControllerButton>(e.id), e.down);
    break;
  case Kind::ReleaseAll: release_all(); break;
  }
}

void Input::set_focus(bool focused) {
  // Releases that happen while the window is unfocused may never be reported, and keys would stay
  // stuck down. Regaining focus restores nothing: a key still held needs a new down event.
  if (!focused) release_all();
  focused_ = focused;
}

// --- the system ----------------------------------------------------------------------------------

InputSystem::InputSystem(World& world, InputSource& source, Input& input)
    : world_(world), source_(source), input_(input) {
  // The world calls this system until the destructor removes it, so the world must outlive it.
  world_.add_system(*this);
}

InputSystem::~InputSystem() { world_.remove_system(*this); }

void InputSystem::begin_frame(World&) {
  // Clearing comes first; the other way round, the presses just fed would be wiped before any
  // component saw them.
  input_.begin_frame();
  source_.feed(input_);
}

// --- scripted input ------------------------------------------------------------------------------

ScriptedInput::Frame& ScriptedInput::Frame::touch_down(int finger_id, Vec2 position) {
  // Nothing reaches an Input here: events wait in the frame, in call order, until feed() plays
  // them. Returning the frame lets calls be chained.
  events_.push_back({Event::Kind::TouchDown, finger_id, position, {}, 0});
  return *this;
}
ScriptedInput::Frame& ScriptedInput::Frame::touch_move(int finger_id, Vec2 position) {
  events_.push_back({Event::Kind::TouchMove, finger_id, position, {}, 0});
  return *this;
}
ScriptedInput::Frame& ScriptedInput::Frame::touch_up(int finger_id, Vec2 position) {
  events_.push_back({Event::Kind::TouchUp, finger_id, position, {}, 0});
  return *this;
}
ScriptedInput::Frame& ScriptedInput::Frame::touch_cancel(int finger_id) {
  events_.push_back({Event::Kind::TouchCancel, finger_id, {}, {}, 0});
  return *this;
}
ScriptedInput::Frame& ScriptedInput::Frame::key_down(std::string_view key) {
  events_.push_back({Event::Kind::KeyDown, 0, {}, std::string(key), 0});
  return *this;
}
ScriptedInput::Frame& ScriptedInput::Frame::key_up(std::string_view key) {
  events_.push_back({Event::Kind::KeyUp, 0, {}, std::string(key), 0});
  return *this;
}
ScriptedInput::Frame& ScriptedInput::Frame::mouse_move(Vec2 delta) {
  // Only the movement is stored; feed() adds it to a running position.
  events_.push_back({Event::Kind::Mouse, 0, delta, {}, 0});
  return *this;
}
ScriptedInput::Frame& ScriptedInput::Frame::mouse_button(MouseButton b, bool down) {
  // On and off travel as 1 and 0 in the event's value, and feed() reads anything but 0 as on.
  events_.push_back({Event::Kind::Button, static_cast<int>(b), {}, {}, down ? 1.0f : 0.0f});
  return *this;
}
ScriptedInput::Frame& ScriptedInput::Frame::mouse_wheel(float notches) {
  events_.push_back({Event::Kind::Wheel, 0, {}, {}, notches});
  return *this;
}
ScriptedInput::Frame& ScriptedInput::Frame::controller_axis(ControllerAxis a, float value) {
  events_.push_back({Event::Kind::Axis, static_cast<int>(a), {}, {}, value});
  return *this;
}
ScriptedInput::Frame& ScriptedInput::Frame::controller_button(ControllerButton b, bool down) {
  events_.push_back({Event::Kind::Pad, static_cast<int>(b), {}, {}, down ? 1.0f : 0.0f});
  return *this;
}

ScriptedInput::Frame& ScriptedInput::Frame::focus(bool focused) {
  events_.push_back({Event::Kind::Focus, 0, {}, {}, focused ? 1.0f : 0.0f});
  return *this;
}

ScriptedInput::Frame& ScriptedInput::at(int frame) {
  if (frame < next_) {
    log_error("scripted input for frame " + std::to_string(frame) + ", which has been played already");
    // The caller still gets a frame to chain calls on, but this one is never played. It is emptied
    // so that ignored events do not pile up.
    spare_ = Frame();
    return spare_;
  }
  // frames_ starts at the next frame to play. With next_ at 5, at(7) gives index 2 and grows the
  // list to 3, leaving empty frames between.
  const auto index = static_cast<size_t>(frame - next_);
  if (index >= frames_.size()) frames_.resize(index + 1);
  return frames_[index];
}

void ScriptedInput::drag(int finger_id, Vec2 from, Vec2 to, int frames, int start) {
  // At least one step, which also keeps the division below from dividing by zero.
  frames = std::max(frames, 1);
  at(start).touch_down(finger_id, from);
  for (int k = 1; k <= frames; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(frames);
    // The last step lands exactly on `to`, whatever the rounding on the way.
    at(start + k).touch_move(finger_id, k == frames ? to : from + (to - from) * t);
  }
  // With start 10 and 4 frames, the finger lands in frame 10, moves in 11 to 14 at a quarter of
  // the way each, and lifts in 15. Lifting a frame later lets the last move be seen as Moved.
  at(start + frames + 1).touch_up(finger_id, to);
}

void ScriptedInput::tap(int finger_id, Vec2 where, int start) {
  at(start).touch_down(finger_id, where);
  at(start + 1).touch_up(finger_id, where);
}

void ScriptedInput::press_key(std::string_view key, int start, int frames) {
  at(start).key_down(key);
  // The key is held for `frames` frames, at least one: start 3 with 2 frames goes down in 3 and up
  // in 5, so it is held in 3 and 4.
  at(start + std::max(frames, 1)).key_up(key);
}

void ScriptedInput::feed(Input& input) {
  // Counts even when nothing is scripted, so frame numbers keep matching the number of feeds. From
  // here on at() refuses the frame being played.
  ++next_;
  if (frames_.empty()) return;
  // Played frames are dropped: a long run of the automatic player stays small.
  const Frame frame = std::move(frames_.front());
  // Goes together with the ++next_ above: index 0 must again stand for frame next_.
  frames_.pop_front();
  for (const Frame::Event& e : frame.events_) {
    switch (e.kind) {
    case Frame::Event::Kind::TouchDown: input.touch_down(e.id, e.at); break;
    case Frame::Event::Kind::TouchMove: input.touch_move(e.id, e.at); break;
    case Frame::Event::Kind::TouchUp: input.touch_up(e.id, e.at); break;
    case Frame::Event::Kind::TouchCancel: input.touch_cancel(e.id); break;
    case Frame::Event::Kind::KeyDown: input.key_down(e.key); break;
    case Frame::Event::Kind::KeyUp: input.key_up(e.key); break;
    case Frame::Event::Kind::Mouse:
      // The script gives movements only, but Input also wants a position, so it is summed up here
      // across frames.
      mouse_ = mouse_ + e.at;
      input.mouse_move(mouse_, e.at);
      break;
    case Frame::Event::Kind::Button: input.mouse_button(static_cast<MouseButton>(e.id), e.value != 0); break;
    case Frame::Event::Kind::Wheel: input.mouse_wheel(e.value); break;
    case Frame::Event::Kind::Axis: input.controller_axis_moved(static_cast<ControllerAxis>(e.id), e.value); break;
    case Frame::Event::Kind::Pad: input.controller_button(static_cast<ControllerButton>(e.id), e.value != 0); break;
    case Frame::Event::Kind::Focus: input.set_focus(e.value != 0); break;
    }
  }
}

} // namespace engine
