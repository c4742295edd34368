/*
 * Runs coroutine routines on a component, moves the world on by hand-picked steps and compares the
 * words left in a log with the clock or frame phase each routine waited for. The fixture gives
 * every test a new world with one component and an empty log. A test starts a routine, which runs
 * to its first wait inside start_routine, then calls world.step with a frame length in seconds;
 * the order and number of the logged words are the result.
 */
#include <gtest/gtest.h>

#include "test_components.h"

namespace engine::testing {
namespace {

using Lines = std::vector<std::string>;

class Timed : public Component {
public:
  std::vector<std::string> log;

  Routine wait_game(float s) {
    log.push_back("begin");
    co_await seconds(s);
    log.push_back("game");
  }
  Routine wait_real(float s) {
    co_await real_seconds(s);
    log.push_back("real");
  }
  Routine frames() {
    log.push_back("f0");
    co_await next_frame();
    log.push_back("f1");
    co_await end_of_frame();
    log.push_back("eof");
    co_await next_frame();
    log.push_back("f2");
  }
  // The lambda copies the pointer and not the bool, so the caller's flag has to outlive the wait.
  Routine condition(bool* flag) {
    co_await until([flag] { return *flag; });
    log.push_back("condition");
  }
  Routine async(std::shared_ptr<AsyncOperation> op) {
    co_await wait_for(op);
    log.push_back("async");
  }
  Routine child() {
    co_await seconds(0.1f);
    log.push_back("child");
  }
  Routine parent() {
    co_await child();
    log.push_back("parent");
  }
  Routine guarded(bool* alive) {
    // Lives in the coroutine's own frame, so its destructor runs when that frame is destroyed,
    // even while the routine is suspended. It writes through the pointer, so the test's bool must
    // outlive the routine.
    struct Guard {
      bool* alive;
      ~Guard() { *alive = false; }
    } g{alive};
    co_await seconds(100);
    log.push_back("never");
  }
  void late_update() override { log.push_back("late"); }

  static void describe(TypeBuilder<Timed>& t) { t.name("Timed"); }
};

struct Flag : AsyncOperation {
  bool done = false;
  bool is_done() const override { return done; }
};

class Routines : public ::testing::Test {
protected:
  void SetUp() override {
    types().add<Timed>();
    timed = world.create_object("t").add_component<Timed>();
  }
  World world{1};
  Timed* timed = nullptr;
  size_t count(const char* what) const { return static_cast<size_t>(std::count(timed->log.begin(), timed->log.end(), what)); }
};

TEST_F(Routines, GameSecondsFreezeAtTimeScaleZeroWhileRealSecondsRun) {
  world.time().time_scale = 0;
  timed->start_routine(timed->wait_game(0.1f));
  timed->start_routine(timed->wait_real(0.1f));
  EXPECT_EQ(count("begin"), 1u); // runs to its first wait at once
  // Ten steps make 0.5 real seconds, well past the 0.1 waited for, yet 0 game seconds.
  for (int i = 0; i < 10; ++i) world.step(0.05f);
  EXPECT_EQ(count("game"), 0u);
  EXPECT_EQ(count("real"), 1u);
  world.time().time_scale = 1;
  world.step(0.05f);
  EXPECT_EQ(count("game"), 0u);
  // 0.05 + 0.06 = 0.11 game seconds since the clock was released; the ten frozen steps counted for
  // nothing.
  world.step(0.06f);
  EXPECT_EQ(count("game"), 1u);
}

TEST_F(Routines, GameSecondsScaleWithTheTimeScale) {
  world.time().time_scale = 0.5f;
  timed->start_routine(timed->wait_game(0.1f));
  for (int i = 0; i < 3; ++i) world.step(0.05f); // 0.075 game seconds
  EXPECT_EQ(count("game"), 0u);
  // Adds 0.06 * 0.5 = 0.03, which brings the game clock to 0.105 and past the wait.
  world.step(0.06f);
  EXPECT_EQ(count("game"), 1u);
}

TEST_F(Routines, NextFrameAndEndOfFrameResumeAtTheirPlaceInTheFrame) {
  timed->start_routine(timed->frames());
  EXPECT_EQ(timed->log, (Lines{"f0"}));
  world.step(0.02f);
  // Resumed after the every-frame phase, then again at the end of that same frame, after the
  // after-every-frame hooks.
  EXPECT_EQ(timed->log, (Lines{"f0", "f1", "late", "eof"}));
  world.step(0.02f);
  EXPECT_EQ(timed->log, (Lines{"f0", "f1", "late", "eof", "f2", "late"}));
}

TEST_F(Routines, ConditionsAndAsynchronousOperationsAreWaitedFor) {
  bool flag = false;
  auto op = std::make_shared<Flag>();
  timed->start_routine(timed->condition(&flag));
  timed->start_routine(timed->async(op));
  world.step(0.02f);
  EXPECT_EQ(count("condition") + count("async"), 0u);
  flag = true;
  op->done = true;
  world.step(0.02f);
  EXPECT_EQ(count("condition"), 1u);
  EXPECT_EQ(count("async"), 1u);
}

TEST_F(Routines, ARoutineCanWaitForAnother) {
  timed->start_routine(timed->parent());
  world.step(0.05f);
  EXPECT_EQ(count("child"), 0u);
  world.step(0.06f);
  // The second step reaches 0.11 seconds and finishes the child, but the parent resumes one step
  // later, which is why a "late" stands between the two words.
  world.step(0.02f);
  EXPECT_EQ(timed->log, (Lines{"late", "child", "late", "parent", "late"}));
}

TEST_F(Routines, DeactivatingTheObjectEndsItsRoutinesAndFreesTheirState) {
  bool alive = true;
  timed->start_routine(timed->guarded(&alive));
  timed->set_enabled(false); // disabling the component is not enough
  world.step(0.02f);
  EXPECT_TRUE(alive);
  timed->game_object().set_active(false);
  EXPECT_FALSE(alive);
  timed->game_object().set_active(true);
  // Twice the length of the wait, so a routine that had survived the deactivation would log its
  // word here.
  world.step(200);
  EXPECT_EQ(count("never"), 0u);
}

TEST_F(Routines, DestroyingTheObjectEndsItsRoutines) {
  bool alive = true;
  timed->start_routine(timed->guarded(&alive));
  world.destroy(timed->game_object());
  world.step(0.02f);
  EXPECT_FALSE(alive);
}

TEST_F(Routines, AStoppedRoutineNeverResumes) {
  RoutineId id = timed->start_routine(timed->wait_game(0.1f));
  timed->stop_routine(id);
  world.step(0.2f);
  EXPECT_EQ(count("game"), 0u);
}

} // namespace
} // namespace engine::testing
