#pragma once
// The tests' one recorder of named messages: a component that answers the messages a test lists and
// writes each into one journal, which the test then reads by line, by object and message, or by
// value. A fixture names its recorder type and what it listens to:
//
//   using test_support::Hears;
//   using Heard = test_support::MessageRecorder<"Heard", Hears<"start_firing">, Hears<"change_health", int>>;
//   engine::types().add<Heard>();   // content names it "Heard"
//   Heard::clear();                 // in SetUp: the journal is the process's
//   EXPECT_EQ(Heard::count("soldier", "start_firing"), 1);
//
// A whole number or an object's name ("none" for no object) shows in the line; a real number is
// kept as the value, a point only as heard.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/engine.h"

namespace test_support {

/// A name fixed at compile time, for template arguments.
template <size_t N> struct Text {
  char text[N];
  constexpr Text(const char (&s)[N]) { std::copy_n(s, N, text); } // NOLINT: written as a plain literal
  constexpr std::string_view view() const { return {text, N - 1}; }
};

/// A message the recorder answers; with `T`, its argument converted to T as a game component's
/// operation would (int, float, Vec3 or GameObject*), without, no argument.
template <Text Message, class T = void> struct Hears {};

/// One message an object received.
struct Heard {
  engine::ObjectId object_id;
  std::string object;
  std::string message;
  std::string argument; // a whole number or an object's name; empty otherwise
  float value = 0;      // the argument as a number, 0 without one
  double game_time = 0; // the receiving world's game time
  /// "<object>:<message>", then " <argument>" when there is one.
  std::string line() const { return object + ":" + message + (argument.empty() ? "" : " " + argument); }
};

/// What every recorder heard, in order.
class MessageJournal {
public:
  static std::vector<Heard>& entries() {
    static std::vector<Heard> all;
    return all;
  }
  static void clear() { entries().clear(); }
  static std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const Heard& h : entries()) out.push_back(h.line());
    return out;
  }
  /// How many lines read exactly `line`.
  static int count(std::string_view line) {
    return static_cast<int>(std::count_if(entries().begin(), entries().end(), [&](const Heard& h) { return h.line() == line; }));
  }
  static std::vector<Heard> of(std::string_view object, std::string_view message) {
    std::vector<Heard> out;
    for (const Heard& h : entries())
      if (h.object == object && h.message == message) out.push_back(h);
    return out;
  }
  static int count(std::string_view object, std::string_view message) {
    return static_cast<int>(of(object, message).size());
  }
  static std::vector<float> values(std::string_view object, std::string_view message) {
    std::vector<float> out;
    for (const Heard& h : of(object, message)) out.push_back(h.value);
    return out;
  }
  /// The same for one object, where several share a name.
  static std::vector<float> values(const engine::GameObject& object, std::string_view message) {
    std::vector<float> out;
    for (const Heard& h : entries())
      if (h.object_id == object.id() && h.message == message) out.push_back(h.value);
    return out;
  }
};

template <Text TypeName, class... Messages> class MessageRecorder : public engine::Component, public MessageJournal {
public:
  static void describe(engine::TypeBuilder<MessageRecorder>& t) {
    t.name(TypeName.view());
    (listen(t, Messages{}), ...);
  }

private:
  template <Text Message, class T> static void listen(engine::TypeBuilder<MessageRecorder>& t, Hears<Message, T>) {
    if constexpr (std::is_void_v<T>) t.template message<&MessageRecorder::template plain<Message>>(Message.view());
    else t.template message<&MessageRecorder::template with<Message, T>>(Message.view());
  }
  template <Text Message> void plain() { note(Message.view(), {}, 0); }
  template <Text Message, class T> void with(T argument) {
    if constexpr (std::is_same_v<T, int>) note(Message.view(), std::to_string(argument), static_cast<float>(argument));
    else if constexpr (std::is_same_v<T, float>) note(Message.view(), {}, argument);
    else if constexpr (std::is_same_v<T, engine::GameObject*>) note(Message.view(), argument ? argument->name() : "none", 0);
    else {
      static_assert(std::is_same_v<T, engine::Vec3>, "a recorder takes an int, a float, a Vec3 or a GameObject*");
      note(Message.view(), {}, 0);
    }
  }
  void note(std::string_view message, std::string argument, float value) {
    entries().push_back({game_object().id(), game_object().name(), std::string(message), std::move(argument), value,
                         game_object().world().time().time});
  }
};

} // namespace test_support
