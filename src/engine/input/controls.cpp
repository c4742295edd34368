/*
 * Keeps one binding per declared action, a key and a controller input, and answers held, pressed
 * and released by asking the current Input at the moment of the call. No key or button state is
 * stored here, so an answer can change as soon as Input does. Queries find the binding by its
 * exact name and then accept either device. An action never declared reads as false or empty
 * without a log line.
 */
#include "engine/input/controls.h"

#include "engine/log.h"

namespace engine {

std::string pad_glyph(PadInput pad) {
  switch (pad.kind) {
  case PadInput::Kind::None: return {};
  case PadInput::Kind::Trigger: return pad.axis == ControllerAxis::LeftTrigger ? "LT" : pad.axis == ControllerAxis::RightTrigger ? "RT" : "";
  case PadInput::Kind::Button: break;
  }
  // Indexed by the button's numeric value, so the order must follow ControllerButton. A name
  // missing at the end would leave a null pointer, which cannot become a string.
  static constexpr const char* NAMES[CONTROLLER_BUTTON_COUNT] = {
      "A", "B", "X", "Y", "Back", "Guide", "Start", "LS", "RS", "LB", "RB",
      "D-pad up", "D-pad down", "D-pad left", "D-pad right",
  };
  return NAMES[static_cast<size_t>(pad.button)];
}

const Controls::Binding* Controls::find(std::string_view action) const {
  for (const Binding& b : bindings_)
    if (b.action == action) return &b;
  return nullptr;
}

Controls::Binding* Controls::find(std::string_view action) {
  // The cast only takes off the const that the shared lookup added; this overload runs on a
  // non-const object.
  return const_cast<Binding*>(static_cast<const Controls*>(this)->find(action));
}

void Controls::declare(std::string_view action, std::string_view key, PadInput pad) {
  if (Binding* b = find(action)) {
    // Replaces a key the player chose earlier too, so saved choices must be applied after the
    // declarations.
    b->key = key;
    b->pad = pad;
    return;
  }
  bindings_.push_back({std::string(action), std::string(key), pad});
}

bool Controls::rebind_key(std::string_view action, std::string_view key) {
  Binding* b = find(action);
  if (!b || key.empty()) {
    log_warning("cannot bind \"" + std::string(action) + "\" to \"" + std::string(key) + "\"");
    return false;
  }
  // The other action must get the old key before it is overwritten below. With fire on "space" and
  // zoom on "f", binding fire to "f" first gives zoom "space", then fire "f".
  for (Binding& other : bindings_)
    if (&other != b && other.key == key) other.key = b->key;
  b->key = key;
  return true;
}

std::string Controls::key_of(std::string_view action) const {
  const Binding* b = find(action);
  return b ? b->key : std::string();
}

PadInput Controls::pad_of(std::string_view action) const {
  const Binding* b = find(action);
  return b ? b->pad : PadInput{};
}

std::vector<std::string> Controls::actions() const {
  std::vector<std::string> out;
  for (const Binding& b : bindings_) out.push_back(b.action);
  return out;
}

namespace {

enum class Edge { Held, Pressed, Released };

bool pad_reads(const Input& in, PadInput pad, Edge edge) {
  switch (pad.kind) {
  case PadInput::Kind::None: return false;
  case PadInput::Kind::Button:
    // After a press and release in one frame the held flag is already off, but the pressed flag
    // stays until the next begin_frame, so both are asked.
    return edge == Edge::Held      ? in.controller_held(pad.button) || in.controller_pressed(pad.button)
           : edge == Edge::Pressed ? in.controller_pressed(pad.button)
                                   : in.controller_released(pad.button);
  case PadInput::Kind::Trigger:
    return edge == Edge::Held      ? in.trigger_held(pad.axis) || in.trigger_pressed(pad.axis)
           : edge == Edge::Pressed ? in.trigger_pressed(pad.axis)
                                   : in.trigger_released(pad.axis);
  }
  return false;
}

bool key_reads(const Input& in, const std::string& key, Edge edge) {
  if (key.empty()) return false;
  return edge == Edge::Held      ? in.key_held(key) || in.key_pressed(key)
         : edge == Edge::Pressed ? in.key_pressed(key)
                                 : in.key_released(key);
}

} // namespace

bool Controls::held(std::string_view action) const {
  const Binding* b = find(action);
  return b && (key_reads(input(), b->key, Edge::Held) || pad_reads(input(), b->pad, Edge::Held));
}

bool Controls::pressed(std::string_view action) const {
  const Binding* b = find(action);
  return b && (key_reads(input(), b->key, Edge::Pressed) || pad_reads(input(), b->pad, Edge::Pressed));
}

bool Controls::released(std::string_view action) const {
  const Binding* b = find(action);
  return b && (key_reads(input(), b->key, Edge::Released) || pad_reads(input(), b->pad, Edge::Released));
}

Controls& controls() {
  static Controls instance;
  return instance;
}

} // namespace engine
