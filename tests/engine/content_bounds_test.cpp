// Hostile content: files built to make the loader recurse, loop, allocate or log without end.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/render.h"
#include "test_components.h"

namespace engine::testing {
namespace {

// Joins the copies with nothing between them, so a caller that wants separators puts them inside
// the piece, as the "word", list below does. Zero or fewer times gives an empty string.
std::string repeat(std::string_view piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

// The world is a member, so it is built before SetUp registers the types; registration only has to
// come before a test loads its scene. The log is declared after the world, so it is made later and
// destroyed first.
class ContentBounds : public ::testing::Test {
protected:
  void SetUp() override {
    register_test_types();
    register_render_types();
  }
  World world{1, test_content()};
  LogCapture log;
};

// Each of the 3000 pieces opens an object and an array, and the closers mirror them around an
// empty object. The text is therefore well-formed JSON some 6000 levels deep, and its depth is the
// only ground for refusing it.
TEST_F(ContentBounds, ChildrenNestedThousandsDeepAreRefusedWithoutRecursing) {
  std::string text = "{\"objects\": [" + repeat("{\"name\": \"n\", \"children\": [", 3000) + "{}" +
                     repeat("]}", 3000) + "]}";
  EXPECT_FALSE(world.load_scene_text("deep", text));
  EXPECT_TRUE(log.contains("nests deeper than"));
}

TEST_F(ContentBounds, AFieldValueOfNestedArraysIsRefusedAndNeverDumpedWhole) {
  // Balanced brackets, 20000 characters in all: a log line that quoted the value whole would break
  // the 400-character limit checked for each line below.
  std::string deep = repeat("[", 10000) + repeat("]", 10000);
  std::string text = "{\"objects\": [{\"name\": \"x\", \"components\": [{\"type\": \"Fields\", \"levels\": " + deep + "}]}]}";
  EXPECT_FALSE(world.load_scene_text("deep_value", text));
  EXPECT_TRUE(log.contains("nests deeper than"));
  for (const LogLine& line : log.lines()) EXPECT_LT(line.text.size(), 400u);
}

TEST_F(ContentBounds, AMisfitValueIsLoggedAsAShortExcerpt) {
  // The last "end" has no comma after it, which keeps the array valid JSON. At 7 characters for
  // each repeated word the value is 35007 characters long, but it is flat, so the nesting limit
  // plays no part.
  std::string big = "[" + repeat("\"word\",", 5000) + "\"end\"]";
  std::string text = "{\"objects\": [{\"name\": \"x\", \"components\": [{\"type\": \"Fields\", \"count\": " + big + "}]}]}";
  // A value of the wrong kind costs only its field: the scene still loads, unlike the text nested
  // too deep above, which is refused as a whole.
  ASSERT_TRUE(world.load_scene_text("misfit", text));
  ASSERT_TRUE(log.contains("count has a value that does not fit"));
  for (const LogLine& line : log.lines()) EXPECT_LT(line.text.size(), 400u);
}

TEST_F(ContentBounds, AnIncludeOfNestedArraysIsRefusedBriefly) {
  // Fifty levels are few enough for the text to be accepted, so the value gets as far as the
  // include step and is turned down there, while the scene itself loads.
  std::string text = "{\"objects\": [], \"include\": [" + repeat("[", 50) + repeat("]", 50) + "]}";
  ASSERT_TRUE(world.load_scene_text("odd_include", text));
  EXPECT_TRUE(log.contains("cannot include"));
  for (const LogLine& line : log.lines()) EXPECT_LT(line.text.size(), 400u);
}

// Two small scenes that each include the other forty times: without a bound on one load's work
// they take 40^4 file reads.
TEST(ContentIncludeBounds, ScenesIncludingEachOtherManyTimesAreReadOnceWithOneLogLine) {
  register_test_types();
  // The process id keeps test processes running at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("gunsight_include_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  // Writes one scene file that includes the other scene forty times and holds one named object.
  // The comma goes before every entry but the first.
  auto write = [&](const char* name, const char* other, const char* object) {
    std::string list;
    for (int i = 0; i < 40; ++i) list += std::string(i ? ", " : "") + "\"" + other + "\"";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before the world reads it.
    std::ofstream(dir / "scenes" / (std::string(name) + ".json"))
        << "{\"include\": [" << list << "], \"objects\": [{\"name\": \"" << object << "\"}]}";
  };
  write("ping", "pong", "a");
  write("pong", "ping", "b");
  World world{1, dir.string()};
  LogCapture log;
  ASSERT_TRUE(world.load_scene("ping"));
  world.step(0.02f);
  // One line stands for all the includes left out, however many there are, so the log stays
  // bounded along with the reading.
  EXPECT_EQ(log.count("the rest of its includes are left out"), 1);
  EXPECT_LE(log.lines().size(), 3u);
  // Cutting the includes short must not lose content: each scene was read at least once, so the
  // object of each exists.
  EXPECT_NE(world.find("a"), nullptr);
  EXPECT_NE(world.find("b"), nullptr);
  std::filesystem::remove_all(dir);
}

// One row of the table below. The component's JSON goes unchanged into the components list of an
// object named x.
struct NumberCase {
  const char* what;
  const char* component; // the component's JSON, type included
  bool logged;
};

// ContentBounds already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ContentNumbers : public ContentBounds, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ContentNumbers, NumbersOutsideTheirFieldsRangeAreRefusedAndTheDefaultKept) {
  const NumberCase& c = GetParam();
  std::string text = std::string("{\"objects\": [{\"name\": \"x\", \"components\": [") + c.component + "]}]}";
  ASSERT_TRUE(world.load_scene_text("numbers", text));
  world.step(0.02f);
  // The object is named x, so a complaint about one of its fields is recognised by "x/". The
  // accepted rows check the other side: a value in range must leave no such line.
  EXPECT_EQ(log.contains("x/"), c.logged) << c.what;
}

// 4294967304 is 2^32 + 8, which would become 8 if cut to 32 bits. 1e19 is past the largest signed
// 64-bit integer and 1e300 past the largest float, about 3.4e38. 2147483647 does fit an int, so
// that row is refused by the field's own range and not by its type. The shares rows show that 0
// and 1 themselves are allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentNumbers,
    ::testing::Values(
        NumberCase{"an int too large for an int", R"({"type": "Fields", "count": 4294967304})", true},
        NumberCase{"an int beyond every integer", R"({"type": "Fields", "count": 1e19})", true},
        NumberCase{"a fraction for an int", R"({"type": "Fields", "count": 2.5})", true},
        NumberCase{"a float beyond floats", R"({"type": "Fields", "speed": 1e300})", true},
        NumberCase{"a vector beyond floats", R"({"type": "Fields", "offset": [0, 1e300, 0]})", true},
        NumberCase{"a list item outside its range", R"({"type": "Fields", "shares": [0.5, 2]})", true},
        NumberCase{"a list inside its range", R"({"type": "Fields", "shares": [0, 0.5, 1]})", false},
        NumberCase{"max_particles at int max", R"({"type": "ParticleEmitter", "max_particles": 2147483647})", true},
        NumberCase{"max_particles beyond every integer", R"({"type": "ParticleEmitter", "max_particles": 1e19})", true},
        NumberCase{"a rate no emitter can keep", R"({"type": "ParticleEmitter", "rate": 1e12})", true},
        NumberCase{"an ordinary emitter", R"({"type": "ParticleEmitter", "rate": 40, "max_particles": 500})", false}));

TEST_F(ContentBounds, AnEmitterRefusedItsHugeValuesKeepsItsDefaults) {
  ASSERT_TRUE(world.load_scene_text(
      "emitter", R"({"objects": [{"name": "smoke", "components": [{"type": "ParticleEmitter", "rate": 1e12, "max_particles": 2147483647}]}]})"));
  world.step(0.02f);
  auto* e = world.find("smoke")->get_component<ParticleEmitter>();
  // The expected values are read from a fresh emitter, so the test still holds when the defaults
  // change.
  EXPECT_EQ(e->max_particles, ParticleEmitter{}.max_particles);
  EXPECT_EQ(e->rate, ParticleEmitter{}.rate);
  // Ten steps of 0.1 s give the emitter a full second to emit, so the particle count is compared
  // with the cap after real work.
  for (int i = 0; i < 10; ++i) world.step(0.1f);
  EXPECT_LE(e->particles().size(), static_cast<size_t>(e->max_particles));
}

TEST_F(ContentBounds, ALayerBeyondAnIntDoesNotWrapToASmallLayer) {
  ASSERT_TRUE(world.load_scene_text("layer", R"({"objects": [{"name": "x", "layer": 4294967304}]})"));
  world.step(0.02f);
  // 4294967304 cut to 32 bits would be layer 8. Reading 0 shows that the value was refused and not
  // wrapped.
  EXPECT_EQ(world.find("x")->layer(), 0);
  EXPECT_TRUE(log.contains("layer"));
}

TEST_F(ContentBounds, AnObjectWithThousandsOfComponentsBuildsOnlyTheCapped) {
  std::string list;
  for (int i = 0; i < 10000; ++i) list += std::string(i ? "," : "") + "{\"type\": \"Fields\"}";
  ASSERT_TRUE(world.load_scene_text("many", "{\"objects\": [{\"name\": \"x\", \"components\": [" + list + "]}]}"));
  world.step(0.02f);
  // The whole surplus is reported in one line; a line for each component left out would let the
  // file flood the log.
  EXPECT_EQ(log.count("components; only the first"), 1);
  EXPECT_LE(world.find("x")->components().size(), 64u);
}

/// A content folder of its own, with templates written by the test.
class TemplateBounds : public ::testing::Test {
protected:
  // An ofstream does not create folders, so both must exist before write_template runs. Each test
  // makes its own World on this folder.
  void SetUp() override {
    register_test_types();
    std::filesystem::create_directories(dir / "templates");
    std::filesystem::create_directories(dir / "scenes");
  }
  // Runs after a failed ASSERT too, so the next test in this process, which uses the same folder
  // name, starts without old templates.
  void TearDown() override { std::filesystem::remove_all(dir); }
  void write_template(const std::string& name, const std::string& text) {
    std::ofstream(dir / "templates" / (name + ".json")) << text;
  }
  // Counts the object itself and everything below it, so an object without children gives 1.
  static int objects_under(const GameObject& o) {
    int n = 1;
    for (const GameObject* c : o.children()) n += objects_under(*c);
    return n;
  }
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("gunsight_templates_" + std::to_string(::getpid()));
  LogCapture log;
};

// Each template is a copy of the next: loading the first walks the whole chain, one stack frame
// set per link.
TEST_F(TemplateBounds, AChainOfThousandsOfTemplatesEachCopyingTheNextStopsAtTheDepthBound) {
  const int links = 3000;
  // Writes t0 to t2999. Each names the next as its template, except t2999, which is a plain object
  // and ends the chain.
  for (int i = 0; i < links; ++i)
    write_template("t" + std::to_string(i), i + 1 < links ? "{\"template\": \"t" + std::to_string(i + 1) + "\"}"
                                                          : "{\"name\": \"end\"}");
  World world{1, dir.string()};
  EXPECT_FALSE(world.load_template("t0"));
  // The refusal passes back up through the links without each of them adding a line of its own.
  EXPECT_EQ(log.count("templates copy templates more than"), 1);
  // The chain's shallow end stays usable when it is asked for from nearer its end.
  World near{1, dir.string()};
  // t2997 copies t2998, which copies t2999: only two steps, well inside the bound. The new world
  // carries nothing over from the failed load.
  EXPECT_TRUE(near.load_template("t" + std::to_string(links - 3)));
}

// Five small templates, each holding forty copies of the next: 40^4 objects for the first.
TEST_F(TemplateBounds, TemplatesThatEachCopyTheNextFortyTimesStopAtTheObjectBound) {
  // Writes f0 to f4; f4 gets no children because the inner loop stops at once when i is 4. Uncut,
  // the trees would hold 1 object for f4, 41 for f3, 1641 for f2, 65641 for f1 and 2625641 for f0.
  for (int i = 0; i < 5; ++i) {
    std::string children;
    for (int k = 0; k < 40 && i < 4; ++k)
      children += std::string(k ? ", " : "") + "{\"template\": \"f" + std::to_string(i + 1) + "\"}";
    write_template("f" + std::to_string(i), "{\"name\": \"f\", \"children\": [" + children + "]}");
  }
  World world{1, dir.string()};
  TemplateRef first = world.load_template("f0");
  // Too many objects cut a template short but still give a usable one, whereas too long a chain
  // makes the load fail.
  ASSERT_TRUE(first);
  EXPECT_LE(objects_under(*first.root()), 5000);
  EXPECT_GE(log.count("objects; "), 1);
  EXPECT_LE(log.lines().size(), 4u);
  // A template within the bound is whole.
  EXPECT_EQ(objects_under(*world.load_template("f2").root()), 1 + 40 + 40 * 40);
}

} // namespace
} // namespace engine::testing
