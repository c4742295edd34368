#pragma once
// Effects copied where something happened (an explosion, a puff where a bullet landed) and left to
// play out.

#include "engine/engine.h"

namespace player {

/// Copies `effect` at `at`, turned as `facing`. An effect that clears itself away (it carries a
/// DestroyAfter, as content/templates/fx_* do) keeps its own time, so a lingering smoke column is
/// not cut off mid-air; any other copy goes after `seconds`. Null when there is no effect.
engine::GameObject* leave_effect(engine::World& world, const engine::TemplateRef& effect, engine::Vec3 at, engine::Quat facing, float seconds);

/// Grows every particle emitter of `effect` and its children by `factor` (sizes, speeds and fall,
/// so the same shape plays out larger) and starts each afresh.
void scale_effect(engine::GameObject& effect, float factor);

} // namespace player
