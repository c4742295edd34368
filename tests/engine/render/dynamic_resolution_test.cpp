#include "engine/render/dynamic_resolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using engine::DynamicResolution;

// A machine whose frame costs `fixed` milliseconds plus `full_pixels` at full resolution, which
// shrink with the square of the scale; `noise` (a fraction) wobbles each frame's cost.
struct Machine {
  float fixed = 4;
  float full_pixels = 20;
  float noise = 0;
  float cost(float scale, int frame) const {
    const float wobble = 1 + noise * static_cast<float>(std::sin(frame * 12.9898) * 0.5 + std::sin(frame * 78.233) * 0.5);
    return (fixed + full_pixels * scale * scale) * wobble;
  }
};

struct Trace {
  std::vector<float> seconds, scales;
  float min_scale = 1;
  int changes = 0;
  // The scale at a moment of the run.
  float at(float t) const {
    for (size_t i = 0; i < seconds.size(); ++i)
      if (seconds[i] >= t) return scales[i];
    return scales.back();
  }
};

// Runs `seconds` of frames at `fps`; `machine_at` gives the machine for each moment.
Trace run(DynamicResolution& dynamic, float seconds, float fps, const std::function<Machine(float)>& machine_at) {
  Trace trace;
  const float dt = 1 / fps;
  float last = dynamic.scale();
  int frame = 0;
  for (float t = 0; t < seconds; t += dt, ++frame) {
    const float scale = dynamic.frame(machine_at(t).cost(dynamic.scale(), frame), dt);
    if (scale != last) ++trace.changes;
    last = scale;
    trace.min_scale = std::min(trace.min_scale, scale);
    trace.seconds.push_back(t);
    trace.scales.push_back(scale);
  }
  return trace;
}

TEST(DynamicResolution, StaysAtFullResolutionWhileFramesFit) {
  DynamicResolution dynamic;
  Trace trace = run(dynamic, 20, 60, [](float) { return Machine{4, 8}; });
  EXPECT_EQ(trace.changes, 0);
  EXPECT_FLOAT_EQ(dynamic.scale(), 1);
}

TEST(DynamicResolution, NeverGoesBelowItsFloorHoweverSlowTheFrames) {
  for (float floor : {0.5f, 0.6f, 0.35f}) {
    SCOPED_TRACE(floor);
    DynamicResolution dynamic({1000.0f / 60, floor, 1});
    Trace trace = run(dynamic, 30, 20, [](float) { return Machine{40, 200}; });
    EXPECT_GE(trace.min_scale, floor - 1e-5f);
    EXPECT_NEAR(dynamic.scale(), floor, 1e-5f);
  }
}

TEST(DynamicResolution, LowersWhileFramesRunOverAndReturnsToFullWhenTheyAreShortAgain) {
  DynamicResolution dynamic;
  // A heavy fight for ten seconds, then a quiet scene.
  Trace trace = run(dynamic, 40, 60, [](float t) { return t < 10 ? Machine{4, 26} : Machine{4, 6}; });
  EXPECT_LT(trace.at(9.9f), 0.85f);
  // Within that spell the scale found fits the budget: frames at it cost under 16.7 ms.
  EXPECT_LT((Machine{4, 26}.cost(trace.at(9.9f), 0)), 1000.0f / 60);
  EXPECT_FLOAT_EQ(trace.at(20), 1);
  EXPECT_FLOAT_EQ(dynamic.scale(), 1);
}

TEST(DynamicResolution, HoldsStillWhereTheBudgetFallsBetweenTwoSteps) {
  // 16.7 ms is reached between two steps of the scale, and each frame's cost wobbles by 10 %:
  // after finding its level, the scale stays there instead of swinging around it.
  DynamicResolution dynamic;
  Trace trace = run(dynamic, 120, 60, [](float) { Machine m{5, 17.3f}; m.noise = 0.1f; return m; });
  Trace later = run(dynamic, 120, 60, [](float) { Machine m{5, 17.3f}; m.noise = 0.1f; return m; });
  EXPECT_LE(trace.changes, 4);
  EXPECT_LE(later.changes, 1);
}

TEST(DynamicResolution, ALoadThatComesAndGoesMakesItWaitLongerBeforeRaising) {
  // Every four seconds the scene is heavy for one second: the raises that are taken back at once
  // grow rarer.
  DynamicResolution dynamic;
  auto pulsing = [](float t) { return std::fmod(t, 4.0f) < 1 ? Machine{4, 30} : Machine{4, 11}; };
  Trace first = run(dynamic, 60, 60, pulsing);
  Trace second = run(dynamic, 60, 60, pulsing);
  EXPECT_LT(second.changes, first.changes);
}

TEST(DynamicResolution, DecidesAtTheSameMomentsAt30And60And200FramesASecond) {
  std::vector<Trace> traces;
  for (float fps : {30.0f, 60.0f, 200.0f}) {
    DynamicResolution dynamic;
    traces.push_back(run(dynamic, 30, fps, [](float t) { return t < 8 ? Machine{4, 30} : Machine{4, 6}; }));
  }
  for (float t = 0; t < 30; t += 0.5f) {
    SCOPED_TRACE(t);
    EXPECT_NEAR(traces[0].at(t), traces[1].at(t), DynamicResolution::STEP + 1e-4f);
    EXPECT_NEAR(traces[2].at(t), traces[1].at(t), DynamicResolution::STEP + 1e-4f);
  }
}

TEST(DynamicResolution, ANewRangeMovesTheScaleIntoIt) {
  DynamicResolution dynamic;
  dynamic.set({1000.0f / 60, 0.5f, 0.7f});
  EXPECT_FLOAT_EQ(dynamic.scale(), 0.7f);
  run(dynamic, 20, 60, [](float) { return Machine{1, 2}; });
  EXPECT_FLOAT_EQ(dynamic.scale(), 0.7f); // short frames never raise it past the ceiling
  dynamic.set({1000.0f / 60, 0.5f, 1});
  EXPECT_FLOAT_EQ(dynamic.scale(), 0.7f);
  run(dynamic, 20, 60, [](float) { return Machine{1, 2}; });
  EXPECT_FLOAT_EQ(dynamic.scale(), 1);
}

} // namespace
