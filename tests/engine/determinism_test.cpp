#include <gtest/gtest.h>

#include <sstream>

#include "test_components.h"

namespace engine::testing {
namespace {

// Drops copies of a template at random spots on random frames, and wanders them about: a small
// stand-in for a match, where everything that varies comes from the one random source.
class Scatter : public Component {
public:
  TemplateRef crate;
  std::ostringstream* trace = nullptr;

  void update() override {
    if (random().range(0, 4) == 0) {
      Vec3 at{random().range(-50.0f, 50.0f), 0, random().range(-50.0f, 50.0f)};
      GameObject* o = game_object().world().instantiate(crate, at, Quat::euler(0, random().range(0.0f, 360.0f), 0));
      if (random().range(0, 3) == 0) game_object().world().destroy(*o, random().range(0.1f, 2.0f));
    }
    for (GameObject* o : game_object().world().find_all_with_tag("base")) {
      o->transform().translate(o->transform().forward() * time().delta * 3);
      Vec3 p = o->transform().position();
      *trace << p.x << ',' << p.z << ';';
    }
    *trace << '\n';
  }
  static void describe(TypeBuilder<Scatter>& t) {
    t.name("Scatter");
    t.field<&Scatter::crate>("crate");
  }
};

std::string run_match(uint64_t seed) {
  types().add<Scatter>();
  World world(seed, test_content());
  std::ostringstream trace;
  TemplateRef crate = world.load_template_text("crate", R"({"name": "crate", "tag": "base"})");
  Scatter* s = world.create_object("scatter").add_component<Scatter>();
  s->crate = crate;
  s->trace = &trace;
  for (int i = 0; i < 600; ++i) world.step(1.0f / 60);
  return trace.str();
}

TEST(Determinism, TwoRunsWithTheSameSeedAreIdenticalAndAnotherSeedDiffers) {
  std::string a = run_match(1234), b = run_match(1234), c = run_match(99);
  EXPECT_GT(a.size(), 1000u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

} // namespace
} // namespace engine::testing
