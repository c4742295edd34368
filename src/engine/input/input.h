#pragma once
// Input: touches, the mouse, keys and a game controller, read by components through
// `engine::input()`, and fed once per frame by a source: SDL's events on the desktop, or a script
// for tests and the automatic player.
//
// What the main loop must do:
//   - make an input source (`SdlInputSource` with a window, `ScriptedInput` without one) and an
//     `InputSystem system(world, source);` after the World, destroyed before it. At the start of
//     each frame the system rolls the touches over (`Input::begin_frame`) and lets the source
//     apply what happened since the last frame.
//
// Positions are in pixels from the bottom-left corner of the window, as on a phone's screen: x to
// the right, y up, (0, 0) the bottom-left pixel. A touch lives through the phases began, then
// moved or stationary each frame, then ended (or cancelled) on the frame it is lifted; it is gone
// the frame after. Key names are SDL's key names in lower case: "space", "r", "q", "escape",
// "f1", "left shift", "up", "return".

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/world.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int finger_id = -1;
  Vec2 position;       ///< pixels from the bottom-left corner
  /// Pixels moved since the last frame: 0 on the frame it began; the frame after holds the
  /// movement from where it came down, that frame's movement included.
  Vec2 delta_position;
  TouchPhase phase = TouchPhase::Cancelled;
};

enum class MouseButton { Left, Right, Middle };

enum class ControllerAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr int CONTROLLER_AXIS_COUNT = 6;

enum class ControllerButton {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight,
};
inline constexpr int CONTROLLER_BUTTON_COUNT = 15;

/// What the player last played with: the on-screen buttons show the keys, or the controller's
/// buttons while one is in use.
enum class InputDevice { KeyboardAndMouse, Controller };

/// A trigger pulled further than this counts as a pressed button.
inline constexpr float TRIGGER_PRESS = 0.5f;

/// How much of the axes "Mouse X" and "Mouse Y" one pixel of mouse movement gives: the look
/// sensitivities of the game are tuned to this scale.
inline constexpr float MOUSE_AXIS_PER_PIXEL = 0.1f;
/// Stick values nearer 0 than this read as 0 in "Horizontal" and "Vertical".
inline constexpr float STICK_DEAD_ZONE = 0.19f;

/// One feeding call on an Input, as a value: what a recording keeps and a replay applies again.
struct InputEvent {
  enum class Kind : std::uint8_t {
    TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp, MouseMove, MouseButton, MouseWheel,
    ControllerAxis, ControllerButton, ReleaseAll,
  };
  Kind kind = Kind::ReleaseAll;
  int id = 0;         ///< finger, mouse button, controller axis or button
  std::string key;    ///< key name, for key events
  Vec2 position;      ///< touch or mouse position
  Vec2 delta;         ///< mouse movement
  float value = 0;    ///< wheel notches or axis value
  bool down = false;  ///< button state
  bool operator==(const InputEvent&) const = default;
};
inline constexpr int INPUT_EVENT_KIND_COUNT = 12;

/// The state of the input devices for this frame. One is current at a time (the latest made that
/// is still alive, else a process-wide one); components read it through `engine::input()`.
/// Fingers held at once that the input keeps; screens know ten, and everything that reads the
/// touches walks them every frame.
constexpr int MAX_TOUCHES = 32;

class Input {
public:
  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // --- reading -------------------------------------------------------------------------------
  int touch_count() const { return static_cast<int>(touches_.size()); }
  /// Touch `index` (0 to touch_count() - 1), in the order the fingers came down. Out of range:
  /// logged, and an empty touch (finger -1, cancelled) is returned.
  const Touch& touch(int index) const;

  /// "Mouse X" and "Mouse Y" (this frame's mouse movement, up and right positive, scaled by
  /// MOUSE_AXIS_PER_PIXEL), "Mouse ScrollWheel" (wheel notches × 0.1), "Horizontal" and
  /// "Vertical" (arrow keys, a/d and w/s, and the left stick, -1 to 1), "Look X" and "Look Y" (the
  /// right stick, -1 to 1: a rate, not a movement). An unknown name is logged once and reads 0.
  float axis(std::string_view name) const;

  /// Whether the window has the keyboard's focus (always, without a window unless a script says
  /// otherwise). A game pauses when it goes.
  bool has_focus() const { return focused_; }

  bool key_held(std::string_view key) const;
  /// Went down this frame (key repeats do not count).
  bool key_pressed(std::string_view key) const;
  bool key_released(std::string_view key) const;
  /// Every key that went down this frame (for a settings panel waiting for the player's choice).
  const std::set<std::string, std::less<>>& pressed_keys() const { return keys_pressed_; }

  /// Pixels from the bottom-left corner.
  Vec2 mouse_position() const { return mouse_position_; }
  /// Pixels moved this frame, up and right positive.
  Vec2 mouse_delta() const { return mouse_delta_; }
  bool mouse_held(MouseButton b) const { return mouse_held_[index(b)]; }
  bool mouse_pressed(MouseButton b) const { return mouse_pressed_[index(b)]; }
  bool mouse_released(MouseButton b) const { return mouse_released_[index(b)]; }

  /// -1 to 1 (triggers 0 to 1), up and right positive.
  float controller_axis(ControllerAxis a) const { return controller_axes_[static_cast<size_t>(a)]; }
  bool controller_held(ControllerButton b) const { return controller_held_[static_cast<size_t>(b)]; }
  bool controller_pressed(ControllerButton b) const { return controller_pressed_[static_cast<size_t>(b)]; }
  bool controller_released(ControllerButton b) const { return controller_released_[static_cast<size_t>(b)]; }
  /// A trigger (LeftTrigger or RightTrigger) as a button: held past TRIGGER_PRESS, pressed and
  /// released on the frames it crosses it. Other axes are never held.
  bool trigger_held(ControllerAxis trigger) const;
  bool trigger_pressed(ControllerAxis trigger) const;
  bool trigger_released(ControllerAxis trigger) const;
  /// The device of the last key, click, touch, controller button or stick push beyond half way.
  InputDevice last_device() const { return last_device_; }

  // --- feeding (for input sources) -----------------------------------------------------------
  /// Starts a frame: touches that ended or were cancelled last frame go, the others turn
  /// stationary until they move; this frame's presses, releases and movements start from nothing.
  void begin_frame();
  /// A finger came down. A finger that is already down is logged and taken as a move; one beyond
  /// MAX_TOUCHES held at once is ignored (logged once).
  void touch_down(int finger_id, Vec2 position);
  /// A finger moved to `position`. One that is not down is ignored.
  void touch_move(int finger_id, Vec2 position);
  /// A finger was lifted. A touch that began this very frame ends on the next one, so that its
  /// began phase is seen, and its ended phase carries how far it went from where it came down.
  void touch_up(int finger_id, Vec2 position);
  void touch_cancel(int finger_id);
  void key_down(std::string_view key);
  void key_up(std::string_view key);
  /// The mouse moved to `position`, `delta` pixels from where it was (both bottom-left based).
  void mouse_move(Vec2 position, Vec2 delta);
  void mouse_button(MouseButton b, bool down);
  void mouse_wheel(float notches);
  void controller_axis_moved(ControllerAxis a, float value);
  void controller_button(ControllerButton b, bool down);
  /// Lets go of everything (the window lost the focus): keys and buttons are released, touches
  /// cancelled, axes centred.
  void release_all();
  /// The window gained or lost the focus; losing it lets go of everything as `release_all` does.
  void set_focus(bool focused);

  /// Feeds one recorded call again. Ids out of range are ignored.
  void apply(const InputEvent& event);
  /// While set, every feeding call is appended to `journal` (null stops it). The journal must
  /// outlive the setting.
  void set_journal(std::vector<InputEvent>* journal) { journal_ = journal; }

  /// The current input.
  static Input& current();

private:
  struct ProcessWide {};
  explicit Input(ProcessWide) {} // the fallback: never current itself
  struct TouchState {
    Vec2 frame_start; // where it was at the start of the frame
    bool end_next_frame = false;
    TouchPhase end_phase = TouchPhase::Ended;
  };
  static size_t index(MouseButton b) { return static_cast<size_t>(b); }
  int find_down(int finger_id) const;

  std::vector<Touch> touches_;
  std::vector<TouchState> touch_states_; // beside touches_, one for one
  // Sets, not lists: a replay may hold thousands of key names at once, and each event looks its key up.
  std::set<std::string, std::less<>> keys_held_, keys_pressed_, keys_released_;
  bool touches_full_logged_ = false;
  Vec2 mouse_position_, mouse_delta_;
  float wheel_ = 0;
  std::array<bool, 3> mouse_held_{}, mouse_pressed_{}, mouse_released_{};
  std::array<float, CONTROLLER_AXIS_COUNT> controller_axes_{};
  std::array<bool, CONTROLLER_BUTTON_COUNT> controller_held_{}, controller_pressed_{}, controller_released_{};
  std::array<bool, 2> trigger_pressed_{}, trigger_released_{}; // left, right
  InputDevice last_device_ = InputDevice::KeyboardAndMouse;
  bool focused_ = true;
  mutable std::vector<std::string> unknown_axes_; // logged once each
  void note(const InputEvent& event);
  std::vector<InputEvent>* journal_ = nullptr;
  int quiet_ = 0; // inside a call that feeds through other calls: only the outer one is noted
  Input* previous_ = nullptr;
};

/// The current input, for components.
inline Input& input() { return Input::current(); }

/// Applies one frame's worth of what happened to an Input.
class InputSource {
public:
  virtual ~InputSource() = default;
  /// Called once per frame, right after `Input::begin_frame`.
  virtual void feed(Input& input) = 0;
};

/// Runs the input at the start of each frame of a World: begin_frame, then the source.
class InputSystem : public WorldSystem {
public:
  /// Joins `world` as one of its systems; the World must outlive this, and so must `source`.
  InputSystem(World& world, InputSource& source, Input& input = engine::input());
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;
  void begin_frame(World&) override;

private:
  World& world_;
  InputSource& source_;
  Input& input_;
};

/// Input written down in advance, frame by frame: for tests and the automatic player. Frame 0 is
/// the first frame fed; a frame with nothing written is a frame without events.
class ScriptedInput : public InputSource {
public:
  /// The events of one frame, in the order they are written.
  class Frame {
  public:
    Frame& touch_down(int finger_id, Vec2 position);
    Frame& touch_move(int finger_id, Vec2 position);
    Frame& touch_up(int finger_id, Vec2 position);
    Frame& touch_cancel(int finger_id);
    Frame& key_down(std::string_view key);
    Frame& key_up(std::string_view key);
    /// Moves the mouse by `delta` pixels (up and right positive).
    Frame& mouse_move(Vec2 delta);
    Frame& mouse_button(MouseButton b, bool down);
    /// The wheel turned by `notches` (away from the player positive).
    Frame& mouse_wheel(float notches);
    Frame& controller_axis(ControllerAxis a, float value);
    Frame& controller_button(ControllerButton b, bool down);
    /// The window gains or loses the focus.
    Frame& focus(bool focused);

  private:
    friend class ScriptedInput;
    struct Event {
      enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp, Mouse, Button, Wheel, Axis, Pad, Focus };
      Kind kind;
      int id = 0;
      Vec2 at;
      std::string key;
      float value = 0;
    };
    std::vector<Event> events_;
  };

  /// The frame `frame` counted from the first frame fed. A frame already fed is logged and a
  /// throw-away frame is returned.
  Frame& at(int frame);
  /// The frame about to be fed next.
  int now() const { return next_; }
  /// A finger down at `from` on frame `start`, moved in `frames` even steps (at least 1) to `to`
  /// on the frames after, and lifted at `to` on the frame after that: began, moved × frames,
  /// ended.
  void drag(int finger_id, Vec2 from, Vec2 to, int frames, int start);
  /// Down on frame `start`, up on the next.
  void tap(int finger_id, Vec2 at, int start);
  /// Held on frame `start` and let go on frame `start + frames`.
  void press_key(std::string_view key, int start, int frames = 1);
  /// Whether every written frame has been fed.
  bool finished() const { return frames_.empty(); }

  void feed(Input& input) override;

private:
  std::deque<Frame> frames_; // the first is frame `next_`
  Frame spare_;
  int next_ = 0;
  Vec2 mouse_;
};

/// SDL's mouse, keyboard, touch and game controller events, turned into input. It watches SDL's
/// event queue (SDL_AddEventWatch) and keeps what it sees until the next frame, so the main loop
/// only goes on pumping and polling events as it does, whoever takes them off the queue. Events
/// pushed on other threads than the one that made it are ignored. The mouse acts as a touch too:
/// the left button held is a finger. Losing the window's focus lets go of everything.
class SdlInputSource : public InputSource {
public:
  /// Starts SDL's event and game controller systems (the latter logged and done without when it
  /// cannot start) and opens the controllers plugged in now and later.
  SdlInputSource();
  ~SdlInputSource() override;
  SdlInputSource(const SdlInputSource&) = delete;
  SdlInputSource& operator=(const SdlInputSource&) = delete;

  /// The size in pixels used for events that name no open window (default 1280 x 720).
  void set_screen_size(int width, int height);
  /// Whether the left mouse button makes a touch (default true).
  void set_mouse_as_touch(bool on);
  void feed(Input& input) override;

  struct Impl;

private:
  std::unique_ptr<Impl> impl_;
};

} // namespace engine
