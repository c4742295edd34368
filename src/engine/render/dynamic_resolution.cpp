#include "engine/render/dynamic_resolution.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float AVERAGE_SECONDS = 0.3f; // time constant of the frames' average
constexpr float SETTLE_SECONDS = 0.5f;  // after a change, before the next decision
constexpr float OVER_SECONDS = 0.25f;   // over budget this long: lower
constexpr float RAISE_SECONDS = 2;      // a higher scale would have fitted this long: raise
constexpr float LONGEST_RAISE_WAIT = 30;
constexpr float BOUNCE_SECONDS = 5;     // lowered this soon after a raise: wait longer next time
constexpr float RAISE_MARGIN = 0.8f;    // of the budget a raised scale must be expected to fit in
constexpr float LOWER_AIM = 0.9f;       // of the budget a lowered scale aims at

} // namespace

DynamicResolution::DynamicResolution(DynamicResolutionDef def) : raise_wait_(RAISE_SECONDS) { set(def); }

void DynamicResolution::set(DynamicResolutionDef def) {
  def.floor = std::clamp(def.floor, 0.25f, 1.0f);
  def.ceiling = std::clamp(def.ceiling, def.floor, 1.0f);
  if (!(def.budget_ms > 0)) def.budget_ms = 1000.0f / 60;
  const bool first = smoothed_ms_ < 0 && since_change_ == 0;
  def_ = def;
  change_to(first ? def.ceiling : std::clamp(scale_, def.floor, def.ceiling));
}

float DynamicResolution::quantised(float scale) const {
  // Steps counted down from the ceiling, so the ceiling itself is always one of them.
  const float steps = std::floor((def_.ceiling - scale) / STEP + 1e-3f);
  return std::clamp(def_.ceiling - steps * STEP, def_.floor, def_.ceiling);
}

void DynamicResolution::change_to(float scale) {
  scale_ = scale;
  smoothed_ms_ = -1;
  since_change_ = 0;
  over_ = fits_ = 0;
}

float DynamicResolution::frame(float work_ms, float seconds) {
  if (!(seconds > 0) || !(work_ms >= 0)) return scale_;
  seconds = std::min(seconds, 0.25f); // a stall (a scene load, a dragged window) counts as one short spell
  smoothed_ms_ = smoothed_ms_ < 0 ? work_ms
                                  : smoothed_ms_ + (work_ms - smoothed_ms_) * (1 - std::exp(-seconds / AVERAGE_SECONDS));
  since_change_ += seconds;
  if (since_change_ < SETTLE_SECONDS) return scale_;

  over_ = smoothed_ms_ > def_.budget_ms ? over_ + seconds : 0;
  if (over_ >= OVER_SECONDS && scale_ > def_.floor) {
    // Down to the scale whose pixels would fit, at least one step.
    const float wanted = scale_ * std::sqrt(LOWER_AIM * def_.budget_ms / smoothed_ms_);
    const float lower = std::min(quantised(wanted), quantised(scale_ - STEP));
    if (last_was_raise_ && since_change_ < BOUNCE_SECONDS) raise_wait_ = std::min(raise_wait_ * 2, LONGEST_RAISE_WAIT);
    last_was_raise_ = false;
    change_to(std::max(lower, def_.floor));
    return scale_;
  }

  // The highest scale whose frames would fit even if all of their work grew with the pixels.
  float higher = scale_;
  for (float s = def_.ceiling; s > scale_ + STEP * 0.5f; s -= STEP) {
    if (smoothed_ms_ * (s / scale_) * (s / scale_) <= RAISE_MARGIN * def_.budget_ms) {
      higher = s;
      break;
    }
  }
  fits_ = higher > scale_ ? fits_ + seconds : 0;
  if (fits_ >= raise_wait_) {
    last_was_raise_ = true;
    if (higher >= def_.ceiling) raise_wait_ = RAISE_SECONDS;
    change_to(higher);
  }
  return scale_;
}

} // namespace engine
