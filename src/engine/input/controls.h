#pragma once
// Controls: the actions a game asks for ("fire", "zoom", ...), each bound to one key and to one
// controller input, so that a player can rebind the keys and play with a controller without the
// components that ask knowing either.
//
//   engine::controls().declare("fire", "space", engine::PadInput::trigger(ControllerAxis::RightTrigger));
//   engine::controls().rebind_key("fire", "f");          // the player's choice, e.g. from the store
//   if (engine::controls().held("fire")) shoot();
//
// An action reads the current input (`engine::input()`). A key or button pressed and let go
// within one frame counts as held on that frame, so a quick tap is never lost.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace engine {

/// A controller input an action may be bound to: a button, a trigger pulled past TRIGGER_PRESS, or
/// none.
struct PadInput {
  enum class Kind : std::uint8_t { None, Button, Trigger };
  Kind kind = Kind::None;
  ControllerButton button = ControllerButton::A;
  ControllerAxis axis = ControllerAxis::LeftTrigger;

  static PadInput of(ControllerButton b) { return {Kind::Button, b, {}}; }
  static PadInput trigger(ControllerAxis a) { return {Kind::Trigger, {}, a}; }
  bool operator==(const PadInput&) const = default;
};

/// The short name a player reads on a controller: "A", "B", "X", "Y", "LB", "RB", "LT", "RT",
/// "Start", "Back", "D-pad up", ...; empty for none.
std::string pad_glyph(PadInput pad);

class Controls {
public:
  /// Declares `action` with its default key (an SDL key name in lower case, as Input names keys)
  /// and controller input; declaring it again replaces both.
  void declare(std::string_view action, std::string_view key, PadInput pad = {});
  /// Binds `action` to `key` instead of its key. A key another action holds moves here and that
  /// action takes this one's old key, so no two actions share a key and none is left without one.
  /// False, logged, for an action never declared or an empty key.
  bool rebind_key(std::string_view action, std::string_view key);

  /// The action's key; empty for an action never declared.
  std::string key_of(std::string_view action) const;
  PadInput pad_of(std::string_view action) const;
  /// Every declared action, in the order of declaration.
  std::vector<std::string> actions() const;

  bool held(std::string_view action) const;
  /// Went down this frame.
  bool pressed(std::string_view action) const;
  bool released(std::string_view action) const;

private:
  struct Binding {
    std::string action, key;
    PadInput pad;
  };
  const Binding* find(std::string_view action) const;
  Binding* find(std::string_view action);
  std::vector<Binding> bindings_;
};

/// The process's controls.
Controls& controls();

} // namespace engine
