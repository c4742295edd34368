#pragma once
// Timed routines: C++20 coroutines that a component starts and the World resumes. A routine waits
// with `co_await` on game seconds, real seconds, the next frame, the end of the frame, a condition,
// an asynchronous operation, or another routine:
//
//   engine::Routine Door::open_later() {
//     co_await engine::seconds(0.3f);
//     is_open = true;
//   }
//   ... start_routine(open_later());
//
// A routine belongs to its component's object: deactivating or destroying the object ends it (its
// locals are destroyed, it never resumes). Waits in game seconds do not advance while the time
// scale is 0; waits in real seconds do.

#include <coroutine>
#include <functional>
#include <memory>

#include "engine/async.h"
#include "engine/component.h"

namespace engine {

struct Wait {
  enum class Kind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Condition, Async, Routine };
  Kind kind = Kind::None;
  double until = 0;       // game or real time at which the wait ends
  uint64_t frame = 0;     // the frame in which the wait began
  std::function<bool()> condition;
  std::shared_ptr<AsyncOperation> operation;
  RoutineId child;
};

class Routine {
public:
  struct promise_type {
    Wait wait;
    ComponentId owner; // set when started, so a nested routine can be started for the same owner
    World* world = nullptr; // set when started: whose clock a wait reads

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  /// Hands the coroutine over to whoever schedules it.
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

  /// `co_await child()` inside a routine runs the child (owned by the same component) and resumes
  /// the parent once the child has finished.
  auto operator co_await() &&;

private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

/// Waits `s` seconds of game time (scaled; frozen while the time scale is 0).
WaitAwaiter seconds(float s);
/// Waits `s` seconds of real time, whatever the time scale.
WaitAwaiter real_seconds(float s);
/// Waits until the next frame's routine phase.
WaitAwaiter next_frame();
/// Waits until this frame has been updated and drawn.
WaitAwaiter end_of_frame();
/// Waits until `condition` holds; it is tested once per frame.
WaitAwaiter until(std::function<bool()> condition);
/// Waits until `operation` is done.
WaitAwaiter wait_for(std::shared_ptr<AsyncOperation> operation);

struct ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle parent);
  void await_resume() const noexcept {}
};

inline auto Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

} // namespace engine
