#pragma once
// An operation that finishes over several frames (an HTTP request, a picture download, a background
// scene load). Timed routines wait on one; whoever owns the work advances it from the main loop.

namespace engine {

class AsyncOperation {
public:
  virtual ~AsyncOperation() = default;
  /// True once the operation has finished, successfully or not.
  virtual bool is_done() const = 0;
  /// From 0 to 1; operations that cannot tell report 0 until done, then 1.
  virtual float progress() const { return is_done() ? 1.0f : 0.0f; }
};

} // namespace engine
