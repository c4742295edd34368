/*
 * Checks how named messages find their receivers, how their argument is converted, and how delayed
 * calls keep to game time. Each test sends to one object with two Recorders, one of them disabled,
 * and reads the lines they leave in the shared journal. A message sent to that object is therefore
 * expected twice, while a delayed call belongs to the single component that asked for it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "test_components.h"

namespace engine::testing {
namespace {

using Lines = std::vector<std::string>;

class Messages : public ::testing::Test {
protected:
  void SetUp() override {
    register_test_types();
    // Idle answers none of the messages sent here, so delivery has to pass over it and go on to
    // the Recorders.
    target.add_component<Idle>();
    target.add_component<Recorder>();
    target.add_component<Recorder>()->set_enabled(false);
    // Drops the lines left by creating, enabling and disabling, so that a test sees only its
    // messages.
    journal().clear();
  }
  World world{1, test_content()};
  // Made through the world, so it must stay declared after it.
  GameObject& target = world.create_object("t");
};

TEST_F(Messages, ReachEveryAnsweringComponentDisabledOnesIncluded) {
  EXPECT_TRUE(target.send_message("ping"));
  EXPECT_EQ(journal(), (Lines{"t.ping", "t.ping"}));
}

TEST_F(Messages, AnInactiveObjectReceivesNone) {
  target.set_active(false);
  // Removes the line written by the deactivation itself.
  journal().clear();
  EXPECT_FALSE(target.send_message("ping"));
  EXPECT_TRUE(journal().empty());
}

TEST_F(Messages, NumericArgumentsArriveInTheReceiversType) {
  struct Case {
    const char* message;
    MessageArg arg;
    const char* expected;
  };
  // A float becomes a whole number by rounding, not by cutting: -2.5 gives -3, where a cast would
  // give -2. 2e9 still fits below the int limit of 2147483647.
  const Case cases[] = {
      {"take_int", MessageArg(7), "t.int 7"},
      {"take_int", MessageArg(40.0f), "t.int 40"},
      {"take_int", MessageArg(-2.5f), "t.int -3"},
      {"take_int", MessageArg(2e9f), "t.int 2000000000"},
      {"take_float", MessageArg(3), "t.float 3.000000"},
      {"take_float", MessageArg(0.5f), "t.float 0.500000"},
      {"take_text", MessageArg("hello"), "t.text hello"},
      {"ping", MessageArg(12), "t.ping"}, // an operation without a parameter ignores the argument
  };
  for (const Case& c : cases) {
    journal().clear();
    target.send_message(c.message, c.arg);
    ASSERT_EQ(journal().size(), 2u) << c.message;
    EXPECT_EQ(journal()[0], c.expected) << c.message;
  }
}

TEST_F(Messages, AnArgumentThatCannotBeConvertedIsLoggedAndNotDelivered) {
  // Text, numbers beyond the int range on either side, infinity and not-a-number. Casting such
  // floats to int is undefined in C++, so the range has to be checked before the conversion. Each
  // Recorder refuses separately, hence two log lines.
  const MessageArg unfit[] = {MessageArg("seven"), MessageArg(3e9f), MessageArg(-3e9f),
                              MessageArg(std::numeric_limits<float>::infinity()),
                              MessageArg(std::numeric_limits<float>::quiet_NaN())};
  for (const MessageArg& arg : unfit) {
    LogCapture log;
    journal().clear();
    target.send_message("take_int", arg);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(log.count("does not fit"), 2);
  }
}

TEST_F(Messages, AMissingReceiverIsLoggedOnlyWhenRequired) {
  LogCapture log;
  EXPECT_FALSE(target.send_message("nobody_answers"));
  EXPECT_TRUE(log.lines().empty());
  // The result is false either way; Required only adds the log line.
  EXPECT_FALSE(target.send_message("nobody_answers", {}, Receiver::Required));
  EXPECT_EQ(log.count("\"nobody_answers\" has no receiver"), 1);
}

TEST_F(Messages, UpwardsReachesTheObjectAndEachParent) {
  GameObject& child = world.create_object("child", &target);
  GameObject& grandchild = world.create_object("grandchild", &child);
  child.add_component<Recorder>();
  journal().clear();
  // The grandchild has no components, which does not stop the climb. Nearer objects come first:
  // one line from the child, then two from the target.
  EXPECT_TRUE(grandchild.send_message_upwards("ping"));
  EXPECT_EQ(journal(), (Lines{"child.ping", "t.ping", "t.ping"}));
}

TEST_F(Messages, ADelayedCallRunsAfterItsGameTimeAndCanBeCancelled) {
  Recorder* r = target.get_component<Recorder>();
  r->invoke("ping", 0.1f);
  world.step(0.05f);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "t.ping"), 0);
  EXPECT_TRUE(r->is_invoking("ping"));
  // 0.05 + 0.06 = 0.11, clearly past the 0.1 due time whatever the rounding. The count is 1
  // although the object has two Recorders, because the call goes to r alone.
  world.step(0.06f);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "t.ping"), 1);
  r->invoke("ping", 0.1f);
  r->cancel_invoke("ping");
  journal().clear();
  world.step(0.2f);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "t.ping"), 0);
}

TEST_F(Messages, ADelayedCallWaitsWhileTimeIsFrozenAndRepeats) {
  Recorder* r = target.get_component<Recorder>();
  // The third argument is the interval at which the call repeats after the first delay.
  r->invoke("ping", 0.1f, 0.1f);
  world.time().time_scale = 0;
  // Half a second of real time, well past the delay, but no game time, so nothing falls due.
  for (int i = 0; i < 10; ++i) world.step(0.05f);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "t.ping"), 0);
  world.time().time_scale = 1;
  for (int i = 0; i < 7; ++i) world.step(0.05f); // 0.35 s: due at 0.1, 0.2 and 0.3
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "t.ping"), 3);
}

TEST_F(Messages, CallingAnUnknownOperationLaterIsLogged) {
  LogCapture log;
  // The name is checked when the call is asked for, not when it would fall due: the log line comes
  // at once and nothing is left waiting. is_invoking() without a name asks about any call.
  target.get_component<Recorder>()->invoke("no_such_operation", 1);
  EXPECT_TRUE(log.contains("no_such_operation"));
  EXPECT_FALSE(target.get_component<Recorder>()->is_invoking());
}

} // namespace
} // namespace engine::testing
