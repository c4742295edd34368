/*
 * Checks where named resources are looked up and which names are accepted. content_dir picks the
 * folder from the GUNSIGHT_CONTENT variable or the build's default, is_resource_name judges a name
 * by its text alone, and read_resource returns the whole file or nothing plus one warning. The
 * fixture changes the environment of the whole process, so it must put it back after each test.
 */
#include "engine/formats/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/log.h"

namespace {

// Points the content folder at this test's fixtures and puts the environment back afterwards.
class Resources : public ::testing::Test {
protected:
  void SetUp() override {
    // The value is copied into a string because the setenv on the next line may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv("GUNSIGHT_CONTENT")) saved_ = old;
    setenv("GUNSIGHT_CONTENT", GUNSIGHT_TEST_DIR "/content", 1);
  }
  void TearDown() override {
    // An unset variable and an empty one are kept apart by the optional, so each is restored as it
    // was.
    if (saved_) setenv("GUNSIGHT_CONTENT", saved_->c_str(), 1);
    else unsetenv("GUNSIGHT_CONTENT");
  }
  std::optional<std::string> saved_;
};

TEST_F(Resources, TheEnvironmentChoosesTheContentFolderAndTheBuildFolderIsTheFallback) {
  EXPECT_EQ(engine::content_dir(), GUNSIGHT_TEST_DIR "/content");
  // An empty value counts as unset; it does not mean the current directory.
  setenv("GUNSIGHT_CONTENT", "", 1);
  EXPECT_EQ(engine::content_dir(), GUNSIGHT_CONTENT_DIR);
  unsetenv("GUNSIGHT_CONTENT");
  EXPECT_EQ(engine::content_dir(), GUNSIGHT_CONTENT_DIR);
}

TEST_F(Resources, ReadsANamedResourceWholeFromTheContentFolder) {
  const std::optional<std::string> text = engine::read_resource("records/loadout.json");
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->starts_with("{\n  \"name\": \"night raid\""));
  // The final newline is part of the result, so nothing is trimmed.
  EXPECT_TRUE(text->ends_with("]\n}\n"));
}

TEST(ResourceNames, OnlyRelativePathsThatStayInsideTheContentFolderAreNames) {
  struct Case {
    std::string name;
    bool accepted;
  };
  // Only a whole path component of ".." or "." is refused, along with empty components,
  // backslashes and absolute paths. The NUL case passes its length, 20 + 1 + 4 = 25, because
  // otherwise the string would end at the NUL and be an acceptable name.
  const Case cases[] = {
      {"AdSettings.json", true},
      {"languages/arabic.xml", true},
      {"a/b/c.d.e", true},
      {"..hidden/x", true}, // dots inside a name are just characters
      {"", false},
      {"/etc/passwd", false},
      {"../outside.txt", false},
      {"languages/../../outside.txt", false},
      {"languages/..", false},
      {"./records/loadout.json", false},
      {"records//loadout.json", false},
      {"records/", false},
      {"records\\loadout.json", false},
      {std::string("records/loadout.json\0.xml", 25), false},
      {std::string(1025, 'a'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::is_resource_name(c.name), c.accepted) << '"' << c.name << '"';
}

TEST_F(Resources, RefusesNamesThatWouldLeaveTheContentFolderWithoutTouchingTheFile) {
  // The file is really there one folder up, so only the name check can stop these.
  ASSERT_TRUE(std::getenv("GUNSIGHT_CONTENT"));
  const std::string absolute = GUNSIGHT_TEST_DIR "/outside.txt";
  for (const std::string& name : {std::string("../outside.txt"), std::string("records/../../outside.txt"), absolute}) {
    engine::LogCapture log;
    EXPECT_FALSE(engine::read_resource(name)) << name;
    ASSERT_EQ(log.lines().size(), 1u) << name;
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
    EXPECT_TRUE(log.contains("resource \"" + name + "\": not a resource name")) << log.lines()[0].text;
  }
}

TEST_F(Resources, AMissingResourceOrAFolderGivesNothingAndOneWarning) {
  const struct {
    const char* name;
    // "records" exists but is a folder, so it needs a reason other than "not found".
    const char* reason;
  } cases[] = {{"records/nothing_here.json", "not found"}, {"records", "not a file"}};
  for (const auto& c : cases) {
    engine::LogCapture log;
    EXPECT_FALSE(engine::read_resource(c.name)) << c.name;
    EXPECT_EQ(log.count(c.reason), 1) << c.name;
    EXPECT_EQ(log.lines().size(), 1u) << c.name;
  }
}

} // namespace
