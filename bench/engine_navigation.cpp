// Costs of the simulation services in the frame: one crowd step of fifty soldiers crossing a field,
// and one frame of a hundred soldiers' animators posing their six parts each.

#include <benchmark/benchmark.h>

#include "engine/animation/animation.h"
#include "engine/navigation/navigation.h"

namespace {

using namespace engine;

constexpr float FRAME = 1.0f / 60;

void BM_crowd_step_50(benchmark::State& state) {
  register_navigation_types();
  World world(7);
  NavigationSystem nav(world);
  world.add_system(nav);
  GameObject& ground = world.create_object("ground");
  ground.add_component<NavWalkable>()->size = {100, 0, 100};
  // A few obstacles, so that paths bend as they do on a level.
  for (int i = 0; i < 4; ++i) {
    GameObject& block = world.create_object("block");
    block.transform().set_position({-30.0f + 20.0f * static_cast<float>(i), 1, 0});
    block.add_component<NavObstacle>()->size = {6, 2, 6};
  }
  if (!nav.build()) {
    state.SkipWithError("the field did not build");
    return;
  }
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 50; ++i) {
    GameObject& o = world.create_object("soldier");
    o.transform().set_position({world.random().range(-45.0f, 45.0f), 0, world.random().range(-45.0f, -30.0f)});
    NavAgent* a = o.add_component<NavAgent>();
    a->speed = 4;
    a->stopping_distance = 1;
    a->set_destination({world.random().range(-45.0f, 45.0f), 0, world.random().range(30.0f, 45.0f)});
    agents.push_back(a);
  }
  world.time().delta = FRAME;
  for (auto _ : state) {
    nav.begin_frame(world);
    // Arrived soldiers walk back, so the crowd keeps walking however long the benchmark runs.
    for (NavAgent* a : agents)
      if (a->remaining_distance() <= a->stopping_distance) {
        Vec3 p = a->transform().position();
        a->set_destination({-p.x, 0, p.z > 0 ? -40.0f : 40.0f});
      }
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_crowd_step_50);

void BM_animator_update_100(benchmark::State& state) {
  register_animation_types();
  World world(7);
  const char* parts[] = {"torso", "head", "left_arm", "right_arm", "left_leg", "right_leg"};
  std::vector<Animator*> animators;
  for (int i = 0; i < 100; ++i) {
    GameObject& soldier = world.create_object("soldier");
    for (const char* p : parts) world.create_object(p, &soldier);
    soldier.add_component<ClipPlayer>()->clips = "soldier_clips";
    Animator* a = soldier.add_component<Animator>();
    a->controller = "soldier";
    animators.push_back(a);
  }
  world.step(FRAME);
  // A mix of what a wave does: walking, crouching behind cover, standing.
  for (size_t i = 0; i < animators.size(); ++i) {
    if (i % 3 == 0) animators[i]->set_bool("walk", true);
    if (i % 3 == 1) animators[i]->set_bool("crouch", true);
  }
  for (int i = 0; i < 30; ++i) world.step(FRAME);
  int frame = 0;
  for (auto _ : state) {
    // Every tenth frame a few soldiers shoot, so transitions and cross-fades are part of the cost.
    if (++frame % 10 == 0)
      for (size_t i = static_cast<size_t>(frame / 10) % 7; i < animators.size(); i += 7) animators[i]->set_trigger("shoot");
    world.step(FRAME);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_animator_update_100);

} // namespace
