/*
 * Checks that Arabic text comes out in presentation forms and in the order it is drawn, left to
 * right, and that Latin text passes through unchanged, by comparing code points instead of UTF-8
 * bytes.
 */
#include "menus/arabic_text_shaper.h"

#include <gtest/gtest.h>

#include "../engine/formats/code_points.h"

namespace {

using menus::ArabicTextShaper;
using test_text::code_points;
using test_text::spelled;
using test_text::utf8;

// "bayt" with a fatha on the beh and a sukun on the yeh, then a number.
const std::u32string TYPED = U"\u0628\u064E\u064A\u0652\u062A 25";

// The word comes out reversed, with the final teh first, and the number moves in front of it while
// "25" keeps its digit order. A kept mark still follows its own letter.
TEST(ArabicTextShaper, BothCallFormsShapeAndTheLongOneChoosesMarksAndDigits) {
  const struct {
    const char* what;
    std::string shown;
    std::u32string expected;
  } cases[] = {
      {"Fix(text): marks dropped, digits as typed", ArabicTextShaper::Fix(utf8(TYPED)),
       U"25 \uFE96\uFEF4\uFE91"},
      {"marks kept", ArabicTextShaper::Fix(utf8(TYPED), true, false), U"25 \uFE96\uFEF4\u0652\uFE91\u064E"},
      {"Hindu digits", ArabicTextShaper::Fix(utf8(TYPED), false, true), U"\u0662\u0665 \uFE96\uFEF4\uFE91"},
      {"both", ArabicTextShaper::Fix(utf8(TYPED), true, true), U"\u0662\u0665 \uFE96\uFEF4\u0652\uFE91\u064E"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(code_points(c.shown), c.expected) << c.what << "\n  got: " << spelled(code_points(c.shown));
}

TEST(ArabicTextShaper, LeavesLatinInterfaceTextsAsTheyAre) {
  EXPECT_EQ(ArabicTextShaper::Fix("RATE US"), "RATE US");
  EXPECT_EQ(ArabicTextShaper::Fix("MORE GAMES (2)"), "MORE GAMES (2)");
}

} // namespace
