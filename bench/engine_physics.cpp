// Costs of the physics service: the gun's nearest-hit ray cast through a field of level geometry,
// and one frame's physics step with a hundred bodies in motion.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/physics.h"

namespace {

using namespace engine;

float uniform(std::mt19937& rng, float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

// 200 fixed 2 m boxes at seeded random spots of a 100 m x 100 m field; rays across it from
// x = -60 to x = +60 at random heights within 2 m and depths within 50 m.
void BM_raycast_200(benchmark::State& state) {
  register_physics_types();
  World world;
  PhysicsWorld physics(world);
  std::mt19937 rng(7);
  for (int i = 0; i < 200; ++i) {
    GameObject& o = world.create_object("block");
    o.transform().set_position({uniform(rng, -50, 50), 1, uniform(rng, -50, 50)});
    o.add_component<BoxCollider>()->size = {2, 2, 2};
  }
  std::vector<Vec3> origins(1024);
  for (Vec3& o : origins) o = {-60, uniform(rng, 0, 2), uniform(rng, -50, 50)};
  world.step(0.02f);
  size_t next = 0;
  int hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    const Vec3 origin = origins[next];
    next = (next + 1) % origins.size();
    hits += physics.raycast(origin, {1, 0, 0}, 120, ALL_LAYERS, hit) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_share"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_raycast_200);

// One frame of 0.02 s (one physics step, with the reads and write-backs around it) while 100 boxes
// fall and tumble onto a ground. They are thrown up again every 100 steps, out of the timing, so
// that they are always awake.
void BM_physics_step_100(benchmark::State& state) {
  register_physics_types();
  World world;
  PhysicsWorld physics(world);
  GameObject& ground = world.create_object("ground");
  ground.transform().set_position({0, -0.5f, 0});
  ground.add_component<BoxCollider>()->size = {60, 1, 60};
  std::mt19937 rng(11);
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 100; ++i) {
    GameObject& o = world.create_object("crate");
    o.add_component<BoxCollider>();
    bodies.push_back(o.add_component<Rigidbody>());
  }
  auto throw_up = [&] {
    for (Rigidbody* rb : bodies) {
      rb->transform().set_position({uniform(rng, -10, 10), uniform(rng, 2, 12), uniform(rng, -10, 10)});
      rb->transform().set_euler_angles({uniform(rng, 0, 360), uniform(rng, 0, 360), 0});
      rb->set_velocity({uniform(rng, -2, 2), uniform(rng, 0, 4), uniform(rng, -2, 2)});
    }
  };
  throw_up();
  int steps = 0;
  for (auto _ : state) {
    world.step(0.02f);
    if (++steps % 100 == 0) {
      state.PauseTiming();
      throw_up();
      state.ResumeTiming();
    }
  }
  int awake = 0;
  for (Rigidbody* rb : bodies) awake += rb->is_sleeping() ? 0 : 1;
  state.counters["awake_at_end"] = awake;
}
BENCHMARK(BM_physics_step_100);

} // namespace
