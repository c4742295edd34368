/*
 * Checks that a LogCapture keeps log lines whatever the level and quiet setting, and that of two
 * nested captures the inner one alone gets them until its scope ends.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

namespace engine {

TEST(Log, CaptureRecordsLinesOfEveryLevelEvenBelowTheMinimum) {
  set_log_level(LogLevel::Error);
  set_log_quiet(true);
  LogCapture capture;
  log_debug("quiet detail");
  log_error("loud failure");
  // Both settings are global and outlast the test, so they are put back before an assertion can
  // end it early.
  set_log_level(LogLevel::Info);
  set_log_quiet(false);
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[0].level, LogLevel::Debug);
  EXPECT_EQ(capture.count("failure"), 1);
}

TEST(Log, InnerCaptureTakesLinesUntilItEnds) {
  LogCapture outer;
  {
    LogCapture inner;
    log_info("to inner");
    EXPECT_TRUE(inner.contains("to inner"));
  }
  log_info("to outer");
  EXPECT_FALSE(outer.contains("to inner"));
  EXPECT_TRUE(outer.contains("to outer"));
}

} // namespace engine
