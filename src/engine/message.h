#pragma once
// The argument of a named message: nothing, an integer, a real number, a string, a 3-vector or a
// scene object. It only lives for the call, so a string argument is a view of the sender's text.

#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/name.h"

namespace engine {

struct MessageArg {
  enum class Kind { None, Int, Float, String, Vec3, Object };
  Kind kind = Kind::None;
  union { // small and trivially copied: a message is sent far more often than anything else
    int i;
    float f;
    std::string_view s;
    Vec3 v;
    ObjectId o;
  };

  MessageArg() : i(0) {}
  MessageArg(int value) : kind(Kind::Int), i(value) {}          // NOLINT
  MessageArg(float value) : kind(Kind::Float), f(value) {}      // NOLINT
  MessageArg(double value) : kind(Kind::Float), f(static_cast<float>(value)) {} // NOLINT
  MessageArg(std::string_view value) : kind(Kind::String), s(value) {} // NOLINT
  MessageArg(const char* value) : kind(Kind::String), s(value) {}      // NOLINT
  MessageArg(const std::string& value) : kind(Kind::String), s(value) {} // NOLINT
  MessageArg(Vec3 value) : kind(Kind::Vec3), v(value) {}        // NOLINT
  MessageArg(ObjectRef value) : kind(Kind::Object), o(value.id()) {} // NOLINT
  MessageArg(const GameObject* value) : kind(Kind::Object), o(ObjectRef(value).id()) {} // NOLINT
};

class Component;
/// Delivers one message to one component; false when the argument cannot be converted for it.
using MessageHandler = bool (*)(Component&, const MessageArg&);

/// Whether a message nobody answers is worth a log line.
enum class Receiver { Optional, Required };

/// Converts an argument to the receiving operation's parameter type. Numbers convert both ways
/// (a real number to an integer rounds to the nearest). Returns false when the kinds cannot meet,
/// and for a real number no integer can hold (NaN, infinite or beyond the int range).
// The kind that needs no conversion is marked likely, so that its path through a handler is a
// straight line: a message costs little more than its calls.
inline bool convert_arg(const MessageArg& a, int& out) {
  if (a.kind == MessageArg::Kind::Int) [[likely]] {
    out = a.i;
    return true;
  }
  if (a.kind != MessageArg::Kind::Float) return false;
  const double rounded = a.f < 0 ? double(a.f) - 0.5 : double(a.f) + 0.5;
  // Written so that NaN fails too.
  if (!(rounded > double(std::numeric_limits<int>::min()) - 1.0 &&
        rounded < double(std::numeric_limits<int>::max()) + 1.0))
    return false;
  out = static_cast<int>(rounded);
  return true;
}
inline bool convert_arg(const MessageArg& a, float& out) {
  if (a.kind == MessageArg::Kind::Float) [[likely]] out = a.f;
  else if (a.kind == MessageArg::Kind::Int) out = static_cast<float>(a.i);
  else return false;
  return true;
}
bool convert_arg(const MessageArg& a, bool& out);
bool convert_arg(const MessageArg& a, std::string& out);
bool convert_arg(const MessageArg& a, std::string_view& out);
bool convert_arg(const MessageArg& a, Vec3& out);
bool convert_arg(const MessageArg& a, ObjectRef& out);
bool convert_arg(const MessageArg& a, GameObject*& out);

} // namespace engine
