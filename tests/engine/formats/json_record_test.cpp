/*
 * Checks how JSON text is read into plain structs whose fields are declared in a record_fields
 * overload. Slot and Loadout are the sample records; Loadout nests a Slot and lists of both Slots
 * and ints, so defaults, error paths and ignored keys are tried at every depth. The JsonRecord
 * tests call read_json_record on text and look at the returned result. The JsonResource tests go
 * through read_json_resource, which finds the text by name in the content folder and reports
 * through the log instead.
 */
#include "engine/formats/json_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "engine/log.h"

namespace loadout {

enum class Pick { Order = 0, Weight = 1 };
// The one-byte underlying type sets the accepted range: 256 and -1 are out of range for grade in
// the table of bad texts below.
enum class Grade : std::uint8_t { Recruit, Veteran, Elite };

// The label's default is a visible word, so a list element that was given no label can be told
// from one that was given an empty one.
struct Slot {
  int order = 0;
  int weight = 0;
  std::string label = "empty";
  bool operator==(const Slot&) const = default;
};

// Ties each JSON key to a member. Loadout's sidearm and slots are read through this table too,
// which is why errors and ignored keys inside them can be named, as in "slots[1].order".
inline void record_fields(engine::RecordFields<Slot>& f) {
  f.field("order", &Slot::order).field("weight", &Slot::weight).field("label", &Slot::label);
}

// Several defaults are neither zero nor empty, such as level 1, marks {7} and sidearm {9, 9,
// "pistol"}. A reader that cleared a field instead of leaving it alone would therefore fail the
// comparisons with a default Loadout.
struct Loadout {
  std::string name = "rookie";
  int level = 1;
  float zoom = 2.5f;
  bool night = false;
  Pick pick = Pick::Order;
  Grade grade = Grade::Recruit;
  Slot sidearm{9, 9, "pistol"};
  std::vector<Slot> slots;
  std::vector<int> marks{7};
  bool operator==(const Loadout&) const = default;
};

inline void record_fields(engine::RecordFields<Loadout>& f) {
  f.field("name", &Loadout::name)
      .field("level", &Loadout::level)
      .field("zoom", &Loadout::zoom)
      .field("night", &Loadout::night)
      .field("pick", &Loadout::pick)
      .field("grade", &Loadout::grade)
      .field("sidearm", &Loadout::sidearm)
      .field("slots", &Loadout::slots)
      .field("marks", &Loadout::marks);
}

} // namespace loadout

namespace {

using loadout::Loadout;
using loadout::Grade;
using loadout::Pick;
using loadout::Slot;

TEST(JsonRecord, FillsEveryKindOfFieldByItsName) {
  Loadout l;
  const auto result = engine::read_json_record(R"({
      "name": "night raid", "level": 12, "zoom": 4.25, "night": true, "pick": 1, "grade": 2,
      "sidearm": {"order": 3, "weight": 40, "label": "revolver"},
      "slots": [{"order": 1, "weight": 5, "label": "rifle"}, {"order": 2, "weight": 0, "label": "rpg"}],
      "marks": [3, 1, 2]})",
                                               l);
  ASSERT_TRUE(result) << result.error;
  EXPECT_TRUE(result.error.empty());
  EXPECT_TRUE(result.ignored_keys.empty());
  EXPECT_EQ(l.name, "night raid");
  EXPECT_EQ(l.level, 12);
  EXPECT_FLOAT_EQ(l.zoom, 4.25f);
  EXPECT_TRUE(l.night);
  // Enums are read from their number, not their name: 1 is Weight here, and 2 is Elite on the next
  // line. The text "Weight" is refused in the table of bad texts.
  EXPECT_EQ(l.pick, Pick::Weight);
  EXPECT_EQ(l.grade, Grade::Elite);
  EXPECT_EQ(l.sidearm, (Slot{3, 40, "revolver"}));
  EXPECT_EQ(l.slots, (std::vector<Slot>{{1, 5, "rifle"}, {2, 0, "rpg"}}));
  EXPECT_EQ(l.marks, (std::vector<int>{3, 1, 2}));
}

TEST(JsonRecord, MissingKeysAndNullsKeepTheCodeDefaultsAtEveryDepth) {
  Loadout l;
  // The null for night counts as a missing key. That holds for a field only; a null as a list
  // element is an error, as the "slots": [null] case below shows.
  const auto result = engine::read_json_record(
      R"({"level": 3, "night": null, "sidearm": {"weight": 1}, "slots": [{"order": 4}, {}]})", l);
  ASSERT_TRUE(result) << result.error;
  Loadout expected;
  expected.level = 3;
  expected.sidearm.weight = 1; // its order and label stay the record's own
  // List elements start from Slot's own defaults, so {"order": 4} gets weight 0 and label "empty".
  // The sidearm, by contrast, is merged into the value the record already has and keeps order 9.
  expected.slots = {{4, 0, "empty"}, {0, 0, "empty"}};
  EXPECT_EQ(l, expected);

  Loadout untouched;
  ASSERT_TRUE(engine::read_json_record("{}", untouched));
  const Loadout defaults;
  EXPECT_EQ(untouched, defaults);
}

TEST(JsonRecord, UnknownKeysAreIgnoredAndListedWithTheirPaths) {
  Loadout l;
  const auto result = engine::read_json_record(
      R"({"comment": {"level": 99}, "level": 2, "sidearm": {"calibre": 9}, "slots": [{}, {"colour": "red", "order": 1}]})",
      l);
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(l.level, 2) << "a known key inside an unknown object must not leak out";
  EXPECT_EQ(l.slots[1].order, 1);
  // An unknown object is listed once by its own key, without the keys inside it. List positions
  // count from zero, so "colour" in the second slot is slots[1].colour.
  EXPECT_EQ(result.ignored_keys, (std::vector<std::string>{"comment", "sidearm.calibre", "slots[1].colour"}));
}

TEST(JsonRecord, APresentListReplacesTheOldOneAndAnEmptyListEmptiesIt) {
  Loadout l;
  l.slots = {{1, 1, "a"}, {2, 2, "b"}, {3, 3, "c"}};
  ASSERT_TRUE(engine::read_json_record(R"({"slots": [{"label": "only"}], "marks": []})", l));
  // The order is 0 and not the 1 of the old first slot, so new elements are not merged into old
  // ones at the same position.
  EXPECT_EQ(l.slots, (std::vector<Slot>{{0, 0, "only"}}));
  EXPECT_TRUE(l.marks.empty());
}

TEST(JsonRecord, NumbersConvertOnlyWhereNothingIsLost) {
  Loadout l;
  ASSERT_TRUE(engine::read_json_record(R"({"level": 3.0, "zoom": 2, "sidearm": {"order": -2147483648}})", l));
  EXPECT_EQ(l.level, 3);
  EXPECT_FLOAT_EQ(l.zoom, 2.0f);
  // 2147483648 does not fit in an int, so the lowest int is written as a subtraction rather than
  // as a negated literal.
  EXPECT_EQ(l.sidearm.order, -2147483647 - 1);
}

TEST(JsonRecord, BadTextFailsWithAReasonAndLeavesTheRecordAsItWas) {
  struct Case {
    std::string text;
    std::string reason; // a fragment the message must hold
  };
  // The reason begins with the path of the offending value, then says what was expected.
  // 3000000000 fails because an int ends at 2147483647. Text after the closing brace is an error
  // too, and so is a byte that is not UTF-8 inside a string.
  const Case cases[] = {
      {"", "empty"},
      {" \n\t", "empty"},
      {R"({"level": 2)", "parse error"},
      {R"({"level": 2} trailing)", "parse error"},
      {"[1, 2]", "not a JSON object (found a list)"},
      {"42", "not a JSON object"},
      {"\"text\"", "not a JSON object"},
      {R"({"level": "three"})", "level: expected a whole number, found a string"},
      {R"({"level": 2.5})", "level: expected a whole number"},
      {R"({"level": 3000000000})", "level: the number 3000000000 is too large"},
      {R"({"level": -3000000000})", "level: the number -3000000000 is out of range"},
      {R"({"zoom": 1e300})", "zoom: the number"},
      {R"({"zoom": "far"})", "zoom: expected a number"},
      {R"({"night": 1})", "night: expected true or false"},
      {R"({"name": 5})", "name: expected a string"},
      {R"({"pick": "Weight"})", "pick: expected a whole number"},
      {R"({"grade": 256})", "grade: the number 256 is out of range"},
      {R"({"grade": -1})", "grade: the number -1 is out of range"},
      {R"({"sidearm": 3})", "sidearm: expected an object"},
      {R"({"slots": {"order": 1}})", "slots: expected a list"},
      {R"({"slots": [{}, {"order": "first"}]})", "slots[1].order: expected a whole number"},
      {R"({"slots": [null]})", "slots[0]: expected an object, found null"},
      {R"({"marks": [1, "two"]})", "marks[1]: expected a whole number"},
      {"{\"name\": \"\xFF\"}", "parse error"},
  };
  for (const Case& c : cases) {
    Loadout l;
    l.name = "before";
    // The record holds values that are not defaults, so both a partial read and a reset would
    // show. With [{}, {"order": "first"}] the first element is good and the second fails, yet the
    // old "kept" slot has to survive.
    l.slots = {{5, 5, "kept"}};
    const Loadout before = l;
    const auto result = engine::read_json_record(c.text, l);
    EXPECT_FALSE(result) << c.text;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.text << "\n  error: " << result.error;
    // The parser library's own exception tag must not leak into the message a caller shows.
    EXPECT_EQ(result.error.find("json.exception"), std::string::npos) << result.error;
    EXPECT_EQ(l, before) << c.text;
  }
}

// Neither a failure nor an ignored key may be logged here, since both are already in the result.
// Logging belongs to read_json_resource, tested below.
TEST(JsonRecord, ReadingIsQuiet) {
  engine::LogCapture log;
  Loadout l;
  EXPECT_FALSE(engine::read_json_record("{broken", l));
  EXPECT_TRUE(engine::read_json_record(R"({"unknown": 1})", l));
  EXPECT_TRUE(log.lines().empty()) << "the caller owns its messages";
}

// The directory macros must expand to string literals, because "/content" is joined on by the
// compiler. TearDown sets the build's content folder, whatever the variable held before SetUp.
class JsonResource : public ::testing::Test {
protected:
  void SetUp() override { setenv("GUNSIGHT_CONTENT", GUNSIGHT_TEST_DIR "/content", 1); }
  void TearDown() override { setenv("GUNSIGHT_CONTENT", GUNSIGHT_CONTENT_DIR, 1); }
};

TEST_F(JsonResource, ABuiltInRecordIsReadFromItsNamedResource) {
  engine::LogCapture log;
  Loadout l;
  ASSERT_TRUE(engine::read_json_resource("records/loadout.json", l));
  EXPECT_EQ(l.name, "night raid");
  EXPECT_EQ(l.level, 4);
  EXPECT_FLOAT_EQ(l.zoom, 3.5f);
  EXPECT_EQ(l.slots, (std::vector<Slot>{{1, 10, "rifle"}, {2, 0, "empty"}}));
  const Loadout defaults;
  EXPECT_EQ(l.sidearm, defaults.sidearm);
  // A key the record does not know is no failure: the read succeeds and the key is mentioned at
  // Debug level only.
  EXPECT_EQ(log.count("ignored key \"note\""), 1);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Debug);
}

TEST_F(JsonResource, AMissingOrBrokenResourceLeavesTheRecordAndWarnsOnce) {
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"records/absent.json", "not found"},
               {"records/broken.json", "is not a valid record: parse error"},
               {"../formats/content/records/loadout.json", "not a resource name"}};
  for (const auto& c : cases) {
    engine::LogCapture log;
    Loadout l;
    EXPECT_FALSE(engine::read_json_resource(c.name, l)) << c.name;
    const Loadout defaults;
    EXPECT_EQ(l, defaults) << c.name;
    // One line per failure, whichever step fails: finding the file, parsing it or checking its
    // name. A second warning from a lower layer for the same problem would break this.
    ASSERT_EQ(log.lines().size(), 1u) << c.name;
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
    EXPECT_TRUE(log.contains(std::string("resource \"") + c.name + "\"")) << log.lines()[0].text;
    EXPECT_TRUE(log.contains(c.reason)) << log.lines()[0].text;
  }
}

} // namespace
