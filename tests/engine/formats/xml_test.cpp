/*
 * Checks the XML reader: XmlDocument parses text or a named resource, and XmlElement is a light
 * handle into it for names, attributes, children and text. A lookup that finds nothing gives an
 * empty handle or no value instead of failing, so calls can be chained. Loading again replaces the
 * earlier document, even when the new load fails. The last tests load from the content folder,
 * where failures are also logged.
 */
#include "engine/formats/xml.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "code_points.h"
#include "engine/log.h"

namespace {

using test_text::utf8;

TEST(Xml, ReadsALanguageFileIntoItsRootAttributesAndKeyedTexts) {
  // The byte order mark, the XML declaration, the doctype and the comment must all be passed over
  // without becoming elements or text.
  const std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<!DOCTYPE Language>\n"
                           "<Language ID=\"2\" LANG=\"Fran&#231;ais\">\n"
                           "  <!-- entries may have any element name -->\n"
                           "  <Text key=\"DONE\">TERMIN\xC3\x89</Text>\n"
                           "  <entry key=\"RATE US\">Notez &amp; partagez</entry>\n"
                           "  <Text key=\"MORE GAMES\"><![CDATA[<plus> de jeux]]></Text>\n"
                           "  <Text key=\"EMPTY\"/>\n"
                           "</Language>\n";
  engine::XmlDocument doc;
  ASSERT_TRUE(doc.load(text)) << doc.error();
  EXPECT_TRUE(doc.error().empty());
  const engine::XmlElement root = doc.root();
  EXPECT_EQ(root.name(), "Language");
  EXPECT_EQ(root.int_attribute("ID"), 2);
  // &#231; is U+00E7, which is C3 A7 in UTF-8. The literal is split because the "a" of "ais" would
  // otherwise be read as part of the hex escape.
  EXPECT_EQ(root.attribute("LANG"), "Fran\xC3\xA7" "ais");
  EXPECT_EQ(root.attribute("lang"), std::nullopt) << "attribute names are case-sensitive";

  std::vector<std::pair<std::string, std::string>> entries;
  // An entry without a key would appear as "?" in the list, so it could not be mistaken for one
  // with an empty key.
  for (const engine::XmlElement& e : root.children()) entries.emplace_back(e.attribute("key").value_or("?"), e.text());
  // &amp; is decoded, while markup inside CDATA stays as plain characters. An element without
  // content gives an empty text, not a missing entry.
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{{"DONE", "TERMIN\xC3\x89"},
                                                                       {"RATE US", "Notez & partagez"},
                                                                       {"MORE GAMES", "<plus> de jeux"},
                                                                       {"EMPTY", ""}}));
  EXPECT_EQ(root.children()[1].name(), "entry");
}

TEST(Xml, TextGathersNestedTextInOrderAndKeepsItsOwnSpaces) {
  engine::XmlDocument doc;
  ASSERT_TRUE(doc.load("<a>  one <b>two <c>three</c></b>\n  <d/> four  </a>")) << doc.error();
  // The pieces are "  one ", "two ", "three" and " four  ", joined as they stand. The line break
  // and indentation before <d/> form a piece of whitespace only and are left out; spaces at the
  // edges of real text are kept.
  EXPECT_EQ(doc.root().text(), "  one two three four  ");
  ASSERT_TRUE(doc.load("<list>\n  <item>x</item>\n  <item>y</item>\n</list>"));
  EXPECT_EQ(doc.root().text(), "xy") << "indentation between elements is not text";
}

TEST(Xml, AttributesAndChildrenComeInDocumentOrder) {
  engine::XmlDocument doc;
  ASSERT_TRUE(doc.load(R"(<w z="1" a="2" m="&lt;3&gt;"><x/>text<y/><?pi data?><x id="second"/></w>)"));
  const auto attributes = doc.root().attributes();
  ASSERT_EQ(attributes.size(), 3u);
  EXPECT_EQ(attributes[0].name, "z");
  EXPECT_EQ(attributes[1].name, "a");
  EXPECT_EQ(attributes[2].value, "<3>");
  const auto children = doc.root().children();
  // Of the five nodes inside <w>, the text and the processing instruction are not elements, which
  // leaves x, y and x.
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0].name(), "x");
  EXPECT_EQ(children[1].name(), "y");
  EXPECT_EQ(children[2].attribute("id"), "second");
  EXPECT_EQ(doc.root().child("x").attribute("id"), std::nullopt) << "child() gives the first of its name";
  EXPECT_EQ(doc.root().child("y").name(), "y");
}

TEST(Xml, WholeNumberAttributesAreReadStrictly) {
  engine::XmlDocument doc;
  ASSERT_TRUE(doc.load(R"(<r a="12" b=" -3 " c="+7" d="1.5" e="five" f="99999999999" g="" h="0x10" i="4 2"/>)"));
  // Spaces around the number and a plus sign are accepted, but the whole value has to be one
  // decimal int. So "4 2" and "1.5" are not cut down to 4 and 1, and 99999999999 is refused
  // because it exceeds the int range.
  const struct {
    const char* name;
    std::optional<int> value;
  } cases[] = {{"a", 12},           {"b", -3},           {"c", 7},            {"d", std::nullopt},
               {"e", std::nullopt}, {"f", std::nullopt}, {"g", std::nullopt}, {"h", std::nullopt},
               {"i", std::nullopt}, {"missing", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(doc.root().int_attribute(c.name), c.value) << c.name;
}

TEST(Xml, MalformedTextFailsWithWhereAndWhyAndLeavesNothingLoaded) {
  const struct {
    std::string text;
    std::string where;
  } cases[] = {
      {"", "line 1"},
      {"   \n  ", "line"},
      {"<?xml version=\"1.0\"?>\n<!-- no element -->\n", "line"},
      {"just words", "line 1"},
      {"<Language ID=\"1\">\n  <Text key=\"A\">a</Txet>\n</Language>", "line 2"},
      {"<Language>\n<Text key=\"A\">open", "line 2"},
      {"<a b=\"1></a>", "line 1"},
      {"<a>\n\n<b c=unquoted/></a>", "line 3"},
  };
  for (const auto& c : cases) {
    engine::XmlDocument doc;
    // A good document is loaded first so that the last check means something: after a failed load
    // the root must be empty, not still <previous/>.
    ASSERT_TRUE(doc.load("<previous/>"));
    EXPECT_FALSE(doc.load(c.text)) << c.text;
    EXPECT_NE(doc.error().find(c.where), std::string::npos) << c.text << "\n  error: " << doc.error();
    // Four characters beyond the expected place are more than the rest of a line number would
    // usually take, so a bare position is not enough to pass.
    EXPECT_GT(doc.error().size(), c.where.size() + 4) << "the error also says what is wrong: " << doc.error();
    EXPECT_FALSE(doc.root()) << "a failed load must not leave the previous document readable";
  }
}

TEST(Xml, EmptyHandlesAnswerWithNothing) {
  engine::XmlDocument doc;
  ASSERT_TRUE(doc.load("<root key=\"v\"><child>t</child></root>"));
  // A handle for an element that does not exist. Each query on it must answer with its empty
  // value, which is what lets callers write root().child("x").attribute("id") without checking in
  // between.
  const engine::XmlElement missing = doc.root().child("nope");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.name(), "");
  EXPECT_EQ(missing.attribute("key"), std::nullopt);
  EXPECT_EQ(missing.int_attribute("key"), std::nullopt);
  EXPECT_TRUE(missing.attributes().empty());
  EXPECT_EQ(missing.text(), "");
  EXPECT_TRUE(missing.children().empty());
  EXPECT_FALSE(missing.child("child"));
  EXPECT_FALSE(engine::XmlDocument().root());
}

TEST(Xml, ADocumentMovesWithItsElements) {
  engine::XmlDocument first;
  ASSERT_TRUE(first.load("<root><child>kept</child></root>"));
  // The handle is taken before the move and used after it, so moving the document must keep its
  // elements where they are instead of copying them.
  const engine::XmlElement child = first.root().child("child");
  engine::XmlDocument second = std::move(first);
  EXPECT_EQ(child.text(), "kept");
  EXPECT_EQ(second.root().name(), "root");
}

// Points the content folder at the fixtures for each test and at the build's own folder
// afterwards.
class XmlResource : public ::testing::Test {
protected:
  void SetUp() override { setenv("GUNSIGHT_CONTENT", GUNSIGHT_TEST_DIR "/content", 1); }
  void TearDown() override { setenv("GUNSIGHT_CONTENT", GUNSIGHT_CONTENT_DIR, 1); }
};

TEST_F(XmlResource, LoadsALanguageFileFromTheContentFolder) {
  engine::XmlDocument doc;
  ASSERT_TRUE(doc.load_resource("languages/arabic.xml")) << doc.error();
  EXPECT_EQ(doc.root().int_attribute("ID"), 5);
  EXPECT_EQ(doc.root().attribute("LANG"), "Arabic");
  const auto entries = doc.root().children();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].text(), utf8(U"\u062A\u0645"));
  EXPECT_EQ(entries[1].attribute("key"), "RATE US");
  // The letters come back as they were typed, with the shadda U+0651 in place. Reading does no
  // shaping; that is left to shape_arabic.
  EXPECT_EQ(entries[1].text(), utf8(U"\u0642\u064A\u0651\u0645 & \u0634\u0627\u0631\u0643"));
  EXPECT_EQ(entries[2].text(), "<more> games");
}

TEST_F(XmlResource, ABrokenOrMissingFileWarnsWithItsNameAndLoadsNothing) {
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"languages/broken.xml", "is not valid XML: line 3"}, {"languages/klingon.xml", "not found"}};
  for (const auto& c : cases) {
    engine::LogCapture log;
    engine::XmlDocument doc;
    EXPECT_FALSE(doc.load_resource(c.name)) << c.name;
    EXPECT_FALSE(doc.root());
    // The reason is kept in the document as well as logged, so a caller can show it without
    // reading the log.
    EXPECT_FALSE(doc.error().empty());
    ASSERT_EQ(log.lines().size(), 1u) << c.name;
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
    EXPECT_TRUE(log.contains(std::string("resource \"") + c.name + "\"")) << log.lines()[0].text;
    EXPECT_TRUE(log.contains(c.reason)) << log.lines()[0].text;
  }
}

} // namespace
