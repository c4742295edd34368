/*
 * Suspends coroutines on a stored Wait and resumes them when the World's clock, a condition or
 * another routine allows it; a separate queue calls component handlers after a delay. Each
 * `co_await` leaves its Wait in the coroutine's promise, and `resume_routines` tests it there. A
 * null handle marks an entry as ended, and entries are erased only after that function's loop, so
 * indexes hold while routines start and stop one another.
 */
#include "engine/routine.h"

#include <algorithm>
#include <cstdlib>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

void Routine::promise_type::unhandled_exception() noexcept {
  log_error("a timed routine threw; the game cannot go on");
  std::abort();
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
  // `start_routine` must have set the promise's world before the body runs, since it is
  // dereferenced here unchecked.
  World& w = *h.promise().world;
  wait.frame = w.time_.frame_count;
  // `until` arrives as a duration and becomes a deadline: `seconds(0.5f)` awaited at game time 12
  // gives 12.5.
  if (wait.kind == Wait::Kind::GameSeconds) wait.until += w.time_.time;
  if (wait.kind == Wait::Kind::RealSeconds) wait.until += w.time_.real_time;
  h.promise().wait = std::move(wait);
}

WaitAwaiter seconds(float s) { return {Wait{Wait::Kind::GameSeconds, s, 0, {}, {}, {}}}; }
WaitAwaiter real_seconds(float s) { return {Wait{Wait::Kind::RealSeconds, s, 0, {}, {}, {}}}; }
WaitAwaiter next_frame() { return {Wait{Wait::Kind::NextFrame, 0, 0, {}, {}, {}}}; }
WaitAwaiter end_of_frame() { return {Wait{Wait::Kind::EndOfFrame, 0, 0, {}, {}, {}}}; }
WaitAwaiter until(std::function<bool()> condition) {
  return {Wait{Wait::Kind::Condition, 0, 0, std::move(condition), {}, {}}};
}
WaitAwaiter wait_for(std::shared_ptr<AsyncOperation> operation) {
  return {Wait{Wait::Kind::Async, 0, 0, {}, std::move(operation), {}}};
}

bool ChildAwaiter::await_suspend(Routine::Handle parent) {
  World& w = *parent.promise().world;
  Component* owner = w.component(parent.promise().owner);
  // Returning false lets the parent run on without suspending; the child, not yet released, is
  // destroyed unrun with the awaiter.
  if (!owner) return false;
  RoutineId child_id = w.start_routine(*owner, child.release());
  if (!w.routine_alive(child_id)) return false; // finished without waiting: go straight on
  Wait wait;
  wait.kind = Wait::Kind::Routine;
  wait.child = child_id;
  wait.frame = w.time_.frame_count;
  parent.promise().wait = std::move(wait);
  return true;
}

// --- scheduling, in the World --------------------------------------------------------------------

RoutineId World::start_routine(Component& owner, Routine::Handle handle) {
  RoutineId id{next_routine_id_++};
  // Both promise fields must be set before `resume`, which runs the body at once up to its first
  // wait. The returned id may therefore already belong to a finished routine.
  handle.promise().owner = owner.id();
  handle.promise().world = this;
  routines_.push_back({id, owner.id(), owner.game_object().id(), handle, false, false});
  resume(routines_.size() - 1);
  return id;
}

bool World::routine_alive(RoutineId id) const {
  for (const auto& r : routines_)
    if (r.id == id) return r.handle && !r.stop;
  return false;
}

void World::resume(size_t index) {
  // While this flag is set, `stop_routine` only marks the entry, because destroying a coroutine
  // that is executing is undefined behaviour.
  routines_[index].running = true;
  Routine::Handle h = routines_[index].handle;
  h.resume();
  // The routine may have started others, so the entry is looked up again by its id.
  RoutineEntry& r = routines_[index];
  r.running = false;
  // The final suspend keeps the finished frame alive, so `done()` can be asked and the frame has
  // to be destroyed by hand.
  if (h.done() || r.stop) {
    h.destroy();
    r.handle = {};
  }
}

void World::stop_routine(RoutineId id) {
  for (auto& r : routines_)
    if (r.id == id && r.handle) {
      if (r.running) r.stop = true;
      else {
        r.handle.destroy();
        r.handle = {};
      }
    }
}

void World::stop_routines_of_component(ComponentId owner) {
  for (auto& r : routines_)
    if (r.owner == owner && r.handle) stop_routine(r.id);
}

void World::stop_routines_of_object(ObjectId object) {
  for (auto& r : routines_)
    if (r.object == object && r.handle) stop_routine(r.id);
}

void World::resume_routines(bool end_of_frame_phase) {
  // Only routines that existed when the phase began; new ones wait for their own turn.
  size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    // Tested on each pass, since a routine resumed earlier in this loop may have stopped this one.
    if (!routines_[i].handle || routines_[i].stop) continue;
    const Wait& w = routines_[i].handle.promise().wait;
    bool due = false;
    switch (w.kind) {
    case Wait::Kind::None: due = true; break;
    case Wait::Kind::EndOfFrame: due = end_of_frame_phase; break;
    case Wait::Kind::NextFrame: due = !end_of_frame_phase && time_.frame_count > w.frame; break;
    // The frame test makes even `seconds(0)` wait for a later frame.
    case Wait::Kind::GameSeconds: due = !end_of_frame_phase && time_.frame_count > w.frame && time_.time >= w.until; break;
    case Wait::Kind::RealSeconds:
      due = !end_of_frame_phase && time_.frame_count > w.frame && time_.real_time >= w.until;
      break;
    case Wait::Kind::Condition: due = !end_of_frame_phase && time_.frame_count > w.frame && w.condition(); break;
    case Wait::Kind::Async: due = !end_of_frame_phase && (!w.operation || w.operation->is_done()); break;
    // A child's entry lies behind its parent's, so a child ending in this pass is noticed by the
    // parent in the next one.
    case Wait::Kind::Routine: due = !end_of_frame_phase && !routine_alive(w.child); break;
    }
    if (due) resume(i);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                  routines_.end());
}

// --- delayed calls -------------------------------------------------------------------------------

void World::schedule_call(Component& c, Name operation, float delay, float repeat) {
  delayed_.push_back({c.id(), operation, time_.time + std::max(delay, 0.0f), repeat, call_order_++});
}

void World::cancel_calls(const Component& c, Name operation) {
  // An empty operation name matches every call of the component.
  std::erase_if(delayed_, [&](const DelayedCall& d) {
    return d.target == c.id() && (operation.empty() || d.operation == operation);
  });
}

bool World::has_calls(const Component& c, Name operation) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [&](const DelayedCall& d) {
    return d.target == c.id() && (operation.empty() || d.operation == operation);
  });
}

void World::run_delayed_calls() {
  // Due calls leave the queue first, because handlers may change `delayed_`; a zero-delay call
  // they schedule waits for the next run.
  std::vector<DelayedCall> due;
  for (auto it = delayed_.begin(); it != delayed_.end();) {
    if (it->due <= time_.time) {
      due.push_back(*it);
      it = delayed_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (DelayedCall& d : due) {
    Component* c = component(d.target);
    if (!c) continue;
    if (d.repeat > 0) {
      DelayedCall again = d;
      // With a repeat of 0.5, a call due at 2.0 and run at 2.1 is next due at 2.5; run at 3.2, it
      // is next due at 3.7.
      again.due = d.due + d.repeat;
      // A frame longer than the repeat interval calls once, not in a burst.
      if (again.due <= time_.time) again.due = time_.time + d.repeat;
      again.order = call_order_++;
      // Queued before the handler runs, so the handler can cancel its own repetition.
      delayed_.push_back(again);
    }
    // An inactive object misses this call, but its repetition is already queued and goes on.
    if (!c->game_object().active_in_hierarchy()) continue;
    if (MessageHandler h = c->type().handler(d.operation)) h(*c, MessageArg());
  }
}

} // namespace engine
