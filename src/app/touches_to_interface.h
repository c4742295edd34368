#pragma once
// The frame's touches (the mouse is one on the desktop) handed to the interface, which lets the
// top-most widget take each, and a controller's d-pad and A and B buttons moving through the
// buttons on screen: the program's wiring of input to the on-screen controls, shared by the
// program and the tests that play a match through its controls.

#include <vector>

#include "common/match_state.h"
#include "engine/input/input.h"
#include "engine/widgets/widgets.h"

namespace app {

/// Added to the world after the input and before the interface, so the interface answers within
/// the same frame.
class TouchesToInterface : public engine::WorldSystem {
public:
  explicit TouchesToInterface(engine::UiSystem& ui) : ui_(ui) {}
  void begin_frame(engine::World& world) override {
    engine::Input& in = engine::input();
    pointers_.clear();
    for (int i = 0; i < in.touch_count(); ++i) {
      const engine::Touch& t = in.touch(i);
      pointers_.push_back({t.finger_id, t.position, phase_of(t.phase)});
    }
    ui_.process_pointers(pointers_);
    controller_navigation(world, in);
    // Return, and space outside a running match (where it fires), press the panel's default
    // button: START, RESUME, OK.
    const common::match_state* match = common::match_state::of(world);
    const bool match_running = match && match->Mode == common::match_state::PLAYING;
    if (in.key_pressed("return") || (in.key_pressed("space") && !match_running)) ui_.press_default(world);
  }

private:
  void controller_navigation(engine::World& world, engine::Input& in) {
    using B = engine::ControllerButton;
    const std::pair<B, engine::Vec2> moves[] = {
        {B::DpadUp, {0, 1}}, {B::DpadDown, {0, -1}}, {B::DpadLeft, {-1, 0}}, {B::DpadRight, {1, 0}}};
    for (const auto& [button, direction] : moves)
      if (in.controller_pressed(button)) ui_.move_focus(world, direction);
    // A presses what the d-pad chose; B backs out as Escape does, except in a running match,
    // where it calls the air strike.
    if (in.controller_pressed(B::A) && ui_.focused(world)) ui_.press_focused(world);
    const common::match_state* match = common::match_state::of(world);
    const bool match_running = match && match->Mode == common::match_state::PLAYING;
    if (in.controller_pressed(B::B) && !match_running) {
      in.key_down("escape");
      in.key_up("escape");
    }
  }

  static engine::PointerPhase phase_of(engine::TouchPhase p) {
    switch (p) {
    case engine::TouchPhase::Began: return engine::PointerPhase::Began;
    case engine::TouchPhase::Moved: return engine::PointerPhase::Moved;
    case engine::TouchPhase::Stationary: return engine::PointerPhase::Stationary;
    case engine::TouchPhase::Ended: return engine::PointerPhase::Ended;
    case engine::TouchPhase::Cancelled: return engine::PointerPhase::Cancelled;
    }
    return engine::PointerPhase::Cancelled;
  }
  engine::UiSystem& ui_;
  std::vector<engine::Pointer> pointers_;
};

} // namespace app
