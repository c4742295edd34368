// Costs of the engine core's hot paths: named messages against a direct virtual call, tag
// look-ups, copying templates and one frame of every-frame hooks.

#include <benchmark/benchmark.h>

#include "engine/engine.h"

namespace {

using namespace engine;

// The same work two ways: as the answer to a named message, and as a virtual operation.
class Target : public Component {
public:
  int total = 0;
  void damage_is(int amount) { total += amount; }
  virtual void hit(int amount) { total += amount; }
  static void describe(TypeBuilder<Target>& t) {
    t.name("BenchTarget");
    t.message<&Target::damage_is>("damage_is");
  }
};

class Bystander : public Component {
public:
  int total = 0;
  void damage_is(int amount) { total += amount; }
  static void describe(TypeBuilder<Bystander>& t) { t.name("BenchBystander"); }
};

class Listener : public Component {
public:
  int total = 0;
  void damage_is(int amount) { total += amount; }
  static void describe(TypeBuilder<Listener>& t) {
    t.name("BenchListener");
    t.message<&Listener::damage_is>("damage_is");
  }
};

class Ticker : public Component {
public:
  float elapsed = 0;
  void update() override { elapsed += time().delta; }
  static void describe(TypeBuilder<Ticker>& t) {
    t.name("BenchTicker");
    t.field<&Ticker::elapsed>("elapsed");
  }
};

void register_types() {
  types().add<Target>();
  types().add<Bystander>();
  types().add<Listener>();
  types().add<Ticker>();
}

void BM_named_message(benchmark::State& state) {
  register_types();
  World world;
  GameObject& o = world.create_object("enemy");
  o.add_component<Bystander>();
  o.add_component<Bystander>();
  Target* target = o.add_component<Target>();
  const Name damage_is("damage_is");
  for (auto _ : state) o.send_message(damage_is, 1);
  benchmark::DoNotOptimize(target->total);
}
BENCHMARK(BM_named_message);

void BM_message_all(benchmark::State& state) {
  register_types();
  World world;
  GameObject& o = world.create_object("enemy");
  o.add_component<Listener>();
  o.add_component<Listener>();
  Target* target = o.add_component<Target>();
  const Name damage_is("damage_is");
  for (auto _ : state) o.send_message(damage_is, 1);
  benchmark::DoNotOptimize(target->total);
}
BENCHMARK(BM_message_all);

void BM_virtual_call(benchmark::State& state) {
  register_types();
  World world;
  GameObject& o = world.create_object("enemy");
  Target* target = o.add_component<Target>();
  // The yardstick is a real indirect call. Given the object, the compiler knows its type and turns
  // a virtual call into the inlined override (a fraction of a cycle), so both the object and the
  // operation are hidden from it on every round: the call goes through the vtable, as a call on a
  // component of a type chosen by content does.
  void (Target::*hit)(int) = &Target::hit;
  for (auto _ : state) {
    benchmark::DoNotOptimize(target);
    benchmark::DoNotOptimize(hit);
    (target->*hit)(1);
  }
  benchmark::DoNotOptimize(target->total);
}
BENCHMARK(BM_virtual_call);

// 2,000 objects, 200 of them tagged "enemy_soldier", spread through the others.
struct Crowd {
  World world;
  Crowd() {
    for (int i = 0; i < 2000; ++i) {
      GameObject& o = world.create_object("o" + std::to_string(i));
      o.set_tag(i % 10 == 0 ? "enemy_soldier" : "scenery");
    }
  }
};

void BM_tag_count(benchmark::State& state) {
  Crowd crowd;
  const Name tag("enemy_soldier");
  for (auto _ : state) benchmark::DoNotOptimize(crowd.world.count_with_tag(tag));
}
BENCHMARK(BM_tag_count);

void BM_find_all_tag(benchmark::State& state) {
  Crowd crowd;
  const Name tag("enemy_soldier");
  for (auto _ : state) {
    auto all = crowd.world.find_all_with_tag(tag);
    benchmark::DoNotOptimize(all.data());
  }
}
BENCHMARK(BM_find_all_tag);

void BM_instantiate_destroy(benchmark::State& state) {
  register_types();
  World world;
  TemplateRef t = world.load_template_text("bench_squad", R"({"name": "squad", "children": [
    {"name": "a"}, {"name": "b"}, {"name": "c", "components": [{"type": "BenchTicker"}]}, {"name": "d"}, {"name": "e"}]})");
  for (auto _ : state) {
    GameObject* copy = world.instantiate(t, {1, 2, 3}, Quat::identity());
    world.destroy(*copy);
    world.step(1.0f / 60);
  }
}
BENCHMARK(BM_instantiate_destroy);

// The same copies as the reference engine's anchor makes them: 200 a frame, each destroyed at once
// and gone at the frame's end, so a frame's own cost is shared among them (items: copies).
void BM_instantiate_destroy_200_a_frame(benchmark::State& state) {
  register_types();
  World world;
  TemplateRef t = world.load_template_text("bench_squad", R"({"name": "squad", "children": [
    {"name": "a"}, {"name": "b"}, {"name": "c", "components": [{"type": "BenchTicker"}]}, {"name": "d"}, {"name": "e"}]})");
  constexpr int COPIES = 200;
  for (auto _ : state) {
    for (int i = 0; i < COPIES; ++i) world.destroy(*world.instantiate(t, {1, 2, 3}, Quat::identity()));
    world.step(1.0f / 60);
  }
  state.SetItemsProcessed(state.iterations() * COPIES);
}
BENCHMARK(BM_instantiate_destroy_200_a_frame);

void BM_update_1000(benchmark::State& state) {
  register_types();
  World world;
  for (int i = 0; i < 1000; ++i) world.create_object("t").add_component<Ticker>();
  world.step(1.0f / 60); // first frames out of the way
  for (auto _ : state) world.step(1.0f / 60);
}
BENCHMARK(BM_update_1000);

} // namespace

BENCHMARK_MAIN();
