/*
 * Pins down how a list of command-line arguments becomes a set of options, or a refusal with a
 * reason. Accepted lists are checked field by field, including the defaults left by flags that
 * were not given. Refused lists must yield an empty result and an error text containing a given
 * fragment, so the wording around the fragment may change freely. The tables also fix which
 * message wins when flags conflict or depend on each other.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(Options, ReadsEveryFlagWithItsValue) {
  std::string error;
  auto o = parse_options({"--headless", "--seed", "42", "--data-dir", "/tmp/x", "--max-seconds", "90.5", "--frames", "10"},
                         error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->seed, 42u);
  EXPECT_EQ(o->data_dir, "/tmp/x");
  EXPECT_DOUBLE_EQ(o->max_seconds, 90.5);
  EXPECT_EQ(o->frames, 10);
  EXPECT_FALSE(o->help);
  auto scene = parse_options({"--scene", "empty"}, error);
  ASSERT_TRUE(scene) << error;
  EXPECT_EQ(scene->scene, "empty");
}

TEST(Options, TheScreenshotIsTakenAtAGameSecondOrAtTheEndOfTheMatch) {
  std::string error;
  auto at = parse_options({"--screenshot", "a.png", "--screenshot-at", "12.5"}, error);
  ASSERT_TRUE(at) << error;
  EXPECT_DOUBLE_EQ(at->screenshot_at, 12.5);
  EXPECT_FALSE(at->screenshot_at_end);
  // The flags come in the opposite order to the first case, so whether --screenshot-at has its
  // --screenshot can only be judged once every argument is read.
  auto end = parse_options({"--screenshot-at", "end", "--screenshot", "b.png"}, error);
  ASSERT_TRUE(end) << error;
  EXPECT_TRUE(end->screenshot_at_end);
  auto plain = parse_options({"--screenshot", "c.png"}, error);
  ASSERT_TRUE(plain) << error;
  // A negative time marks that no moment was given; 0 could not, being a valid game second.
  EXPECT_LT(plain->screenshot_at, 0) << "after the first real second, as before";
  EXPECT_FALSE(plain->screenshot_at_end);
}

TEST(Options, NoArgumentsMeansAWindowedGameWithAClockSeed) {
  std::string error;
  auto o = parse_options({}, error);
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->headless);
  EXPECT_FALSE(o->seed);
}

TEST(Options, MistakesAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // Numbers are tried just outside their limits, as 0 and 91 for levels 1 to 90. NaN compares
  // false with everything, so a plain test for too small or too large would let it through; it
  // must be refused with the upper limit's message.
  const Case cases[] = {
      {{"--seed"}, "--seed needs a value"},
      {{"--seed", "x1"}, "whole number"},
      {{"--seed", "-3"}, "whole number"},
      {{"--max-seconds", "0"}, "above 0"},
      {{"--max-seconds", "nan"}, "at most 86400"},
      {{"--max-seconds", "inf"}, "at most 86400"},
      {{"--max-seconds", "-inf"}, "above 0"},
      {{"--max-seconds", "1e308"}, "at most 86400"},
      {{"--frames", "ten"}, "above 0"},
      {{"--level", "0"}, "from 1 to 90"},
      {{"--level", "91"}, "from 1 to 90"},
      {{"--data-dir", ""}, "needs a folder"},
      {{"--fly"}, "unknown option \"--fly\""},
      {{"--screenshot", "a.png", "--screenshot-at", "soon"}, "game seconds from 0 or \"end\""},
      {{"--screenshot", "a.png", "--screenshot-at", "-1"}, "game seconds from 0"},
      {{"--screenshot", "a.png", "--screenshot-at", "nan"}, "game seconds from 0"},
      {{"--screenshot-at", "end"}, "which is missing"},
      {{"--scene", "../outside"}, "name of a scene file"},
      {{"--scene", "empty", "--level", "2"}, "does not go with --level"},
  };
  for (const Case& c : cases) {
    // A fresh text for each case, so that an earlier refusal's words cannot satisfy the search.
    std::string error;
    EXPECT_FALSE(parse_options(c.args, error)) << c.args[0];
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

} // namespace
} // namespace app

namespace app {
namespace {

TEST(Options, TheAutomaticPlayersSkillIsANumberFromZeroToOne) {
  std::string error;
  auto o = parse_options({"--bot", "--skill", "0.8"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_FLOAT_EQ(o->skill, 0.8f);
  EXPECT_FLOAT_EQ(parse_options({"--bot"}, error)->skill, 0.5f);
  // These come without --bot, so the range is checked, and named in the error, whether or not the
  // automatic player is on.
  for (const char* bad : {"1.5", "-0.1", "nan", "high"}) {
    EXPECT_FALSE(parse_options({"--skill", bad}, error)) << bad;
    EXPECT_NE(error.find("from 0 to 1"), std::string::npos) << error;
  }
}

} // namespace
} // namespace app

namespace app {
namespace {

TEST(Options, ABalanceReportTakesARangeOfLevelsAndACountOfSeeds) {
  std::string error;
  auto o = parse_options({"--balance", "--levels", "3-7", "--seeds", "2", "--skill", "0.4"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->balance);
  EXPECT_EQ(o->levels_first, 3);
  EXPECT_EQ(o->levels_last, 7);
  EXPECT_EQ(o->seeds, 2);
  // A single number is a range of one level, so 4 sets both ends, and the count of seeds falls
  // back to 5.
  auto one = parse_options({"--balance", "--levels", "4"}, error);
  ASSERT_TRUE(one) << error;
  EXPECT_EQ(one->levels_first, 4);
  EXPECT_EQ(one->levels_last, 4);
  EXPECT_EQ(one->seeds, 5);
  EXPECT_TRUE(one->purse.empty()); // carried from level to level
  // The purse is four counts split by commas, then a group of four split by slashes. It is
  // flattened in order, so 3/2/2/1 fills the last four of the eight numbers.
  auto fixed = parse_options({"--balance", "--levels", "12-15", "--purse", "300,3,0,9,3/2/2/1"}, error);
  ASSERT_TRUE(fixed) << error;
  EXPECT_EQ(fixed->purse, (std::vector<int>{300, 3, 0, 9, 3, 2, 2, 1}));

  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // In the purse's last group the first number is a weapon and the other three are levels, each
  // from 1 to 3: 4/1/1/1 fails on the weapon, 2/1/4/1 on a level. A wrong shape, such as a missing
  // number or a trailing slash, gets the general message instead.
  const Case cases[] = {
      {{"--balance"}, "go together"},
      {{"--levels", "1-2"}, "go together"},
      {{"--balance", "--levels", "5-2"}, "A at most B"},
      {{"--balance", "--levels", "0-2"}, "from 1 to 90"},
      {{"--balance", "--levels", "1-91"}, "from 1 to 90"},
      {{"--balance", "--levels", "1-x"}, "A-B"},
      {{"--balance", "--levels", "1-2", "--seeds", "0"}, "--seeds takes a count"},
      {{"--balance", "--levels", "1-2", "--level", "3"}, "only --levels, --seeds, --skill and --purse"},
      {{"--balance", "--levels", "1-2", "--bot"}, "only --levels, --seeds, --skill and --purse"},
      {{"--level", "3", "--purse", "0,0,0,0,1/1/1/1"}, "of a --balance report"},
      {{"--balance", "--levels", "3", "--purse", "0,0,0,0,4/1/1/1"}, "a weapon from 1 to 3"},
      {{"--balance", "--levels", "3", "--purse", "0,0,0,0,2/1/4/1"}, "levels from 1 to 3"},
      {{"--balance", "--levels", "3", "--purse", "0,0,0,0,2/1/0/1"}, "levels from 1 to 3"},
      {{"--balance", "--levels", "3", "--purse", "-1,0,0,0,2/1/1/1"}, "--purse takes"},
      {{"--balance", "--levels", "3", "--purse", "0,0,0,2/1/1/1"}, "--purse takes"},
      {{"--balance", "--levels", "3", "--purse", "0,0,0,0,2/1/1"}, "--purse takes"},
      {{"--balance", "--levels", "3", "--purse", "0,0,0,0,2,1,1,1"}, "--purse takes"},
      {{"--balance", "--levels", "3", "--purse", "0,0,0,0,2/1/1/1/"}, "--purse takes"},
  };
  for (const Case& c : cases) {
    // The last argument names the failing case, since nearly all rows begin with the same
    // --balance.
    EXPECT_FALSE(parse_options(c.args, error)) << c.args.back();
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

} // namespace
} // namespace app
