#pragma once
// The frame's touches (the mouse is one on the desktop) handed to the interface, which lets the
// top-most widget take each: the program's wiring of input to the on-screen controls, shared by
// the program and the tests that play a match through its controls.

#include <vector>

#include "engine/input/input.h"
#include "engine/widgets/widgets.h"

namespace app {

/// Added to the world after the input and before the interface, so the interface answers within
/// the same frame.
class TouchesToInterface : public engine::WorldSystem {
public:
  explicit TouchesToInterface(engine::UiSystem& ui) : ui_(ui) {}
  void begin_frame(engine::World&) override {
    const engine::Input& in = engine::input();
    pointers_.clear();
    for (int i = 0; i < in.touch_count(); ++i) {
      const engine::Touch& t = in.touch(i);
      pointers_.push_back({t.finger_id, t.position, phase_of(t.phase)});
    }
    ui_.process_pointers(pointers_);
  }

private:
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
