/*
 * Checks engine::shape_arabic, which turns Arabic text in typed order into the presentation forms
 * a plain left-to-right renderer can draw. The cases are written as code points, encoded with utf8
 * for the call, and decoded with code_points for the comparison, so a failure can be printed as U+
 * numbers. One parameterised test body serves four tables: joining, mixed text, vowel marks and
 * digits. Two plain tests then cover broken UTF-8 and the rule that choosing other digits must not
 * change the layout.
 */
#include "engine/formats/arabic.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include "code_points.h"

namespace {

using test_text::code_points;
using test_text::spelled;
using test_text::utf8;

// Logical letters (what a translator types)...
constexpr char32_t BEH = 0x0628, TEH = 0x062A, YEH = 0x064A, SEEN = 0x0633, LAM = 0x0644, ALEF = 0x0627,
                   MEEM = 0x0645, HAH = 0x062D, DAL = 0x062F, REH = 0x0631, FATHA = 0x064E, SUKUN = 0x0652,
                   SHADDA = 0x0651;
// ...and the presentation forms (Arabic Presentation Forms-B) that the screen must get.
constexpr char32_t BEH_ISOLATED = 0xFE8F, TEH_ISOLATED = 0xFE95, BEH_INITIAL = 0xFE91, TEH_FINAL = 0xFE96, YEH_MEDIAL = 0xFEF4,
                   SEEN_INITIAL = 0xFEB3, MEEM_ISOLATED = 0xFEE1, HAH_ISOLATED = 0xFEA1,
                   DAL_ISOLATED = 0xFEA9, ALEF_ISOLATED = 0xFE8D, REH_ISOLATED = 0xFEAD,
                   LAM_ALEF_ISOLATED = 0xFEFB, LAM_ALEF_FINAL = 0xFEFC;

std::u32string word(std::initializer_list<char32_t> letters) { return std::u32string(letters); }

// The two flags are passed straight to shape_arabic. The sentence in what also becomes the test's
// name, so two cases in one table must still differ once spaces and punctuation are removed,
// because googletest refuses duplicate names.
struct Case {
  const char* what;
  std::u32string input;
  bool show_tashkeel;
  bool hindu_numbers;
  std::u32string shown; // left to right, as a plain renderer draws it
};

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Case. Without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.what << '"'; }

// "a lone letter takes its isolated form" -> "ALoneLetterTakesItsIsolatedForm", so each case is
// listed under its own sentence.
std::string sentence_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  bool capital = true;
  for (const char* p = info.param.what; *p; ++p) {
    // isalnum and toupper are undefined for negative values, which a plain char may hold, hence
    // the cast.
    const auto ch = static_cast<unsigned char>(*p);
    if (std::isalnum(ch)) {
      name += static_cast<char>(capital ? std::toupper(ch) : ch);
      capital = false;
    } else {
      // Anything but a letter or digit is dropped and capitalises what follows, so "lam-alef"
      // gives "LamAlef". googletest allows no spaces or punctuation in a test name.
      capital = true;
    }
  }
  return name;
}

class ShapeArabic : public ::testing::TestWithParam<Case> {};

TEST_P(ShapeArabic, GivesThePresentationFormsInDisplayOrder) {
  const Case& c = GetParam();
  const std::u32string got = code_points(engine::shape_arabic(utf8(c.input), c.show_tashkeel, c.hindu_numbers));
  EXPECT_EQ(got, c.shown) << c.what << "\n  got:      " << spelled(got) << "\n  expected: " << spelled(c.shown);
}

// beh-yeh-teh: one letter of each joining position; the word is drawn from its last letter.
const std::u32string BAYT = word({BEH, YEH, TEH});
// BEH joins only forwards here and is initial, YEH joins on both sides and is medial, TEH closes
// the word and is final. Reversing the three gives the drawing order.
const std::u32string BAYT_SHOWN = word({TEH_FINAL, YEH_MEDIAL, BEH_INITIAL});

// In the lam-alef case four letters give three code points: LAM and ALEF merge, SEEN joins onto
// the pair and makes it the final form FEFC, and since ALEF does not join forwards MEEM stands
// isolated as FEE1. Reversed, that reads MEEM, ligature, SEEN.
INSTANTIATE_TEST_SUITE_P(
    Words, ShapeArabic,
    ::testing::Values(
        Case{"initial, medial and final forms", BAYT, false, false, BAYT_SHOWN},
        Case{"a lone letter takes its isolated form", word({BEH}), false, false, word({BEH_ISOLATED})},
        Case{"letters that never join to the next stay isolated", word({DAL, ALEF, REH}), false, false,
             word({REH_ISOLATED, ALEF_ISOLATED, DAL_ISOLATED})},
        Case{"lam and alef alone become the isolated ligature", word({LAM, ALEF}), false, false,
             word({LAM_ALEF_ISOLATED})},
        Case{"lam-alef after a joining letter becomes the final ligature, and the letter after it starts "
             "afresh",
             word({SEEN, LAM, ALEF, MEEM}), false, false, word({MEEM_ISOLATED, LAM_ALEF_FINAL, SEEN_INITIAL})},
        Case{"a zero-width non-joiner stops the joining and is not drawn", word({BEH, 0x200C, TEH}), false,
             false, word({TEH_ISOLATED, BEH_ISOLATED})},
        Case{"an empty text stays empty", U"", false, false, U""}),
    sentence_name);

// One right-to-left letter is enough to lay the whole line out from the right, while Latin words
// and numbers keep their inner order. So "Level 3: " before BAYT ends up on the right, with its
// colon and space between the two runs. Reversing "(" BAYT ")" alone would leave the brackets
// facing outwards, so each is swapped for its mirror image.
INSTANTIATE_TEST_SUITE_P(
    MixedText, ShapeArabic,
    ::testing::Values(
        Case{"a Latin word with digits keeps its order and goes to the left of the Arabic",
             word({SEEN, LAM, ALEF, HAH}) + U" AK47", false, false,
             U"AK47 " + word({HAH_ISOLATED, LAM_ALEF_FINAL, SEEN_INITIAL})},
        Case{"a number inside Arabic reads left to right", BAYT + U" 125", false, false, U"125 " + BAYT_SHOWN},
        Case{"a Latin phrase first still makes a right-to-left line", U"Level 3: " + BAYT, false, false,
             BAYT_SHOWN + U" :Level 3"},
        Case{"brackets around Arabic are mirrored so they still open before it", U"(" + BAYT + U")", false,
             false, U"(" + BAYT_SHOWN + U")"},
        Case{"a line without right-to-left letters is left alone", U"Hello, world! (1-2)", false, false,
             U"Hello, world! (1-2)"},
        Case{"each line is laid out on its own", BAYT + U"\n" + word({LAM, ALEF}) + U" 7", false, false,
             BAYT_SHOWN + U"\n7 " + word({LAM_ALEF_ISOLATED})},
        Case{"a carriage return stays at the end of its line", BAYT + U"\r\nOK", false, false,
             BAYT_SHOWN + U"\r\nOK"}),
    sentence_name);

// A mark stays behind its own letter although the letters are reversed: BEH FATHA becomes
// BEH_INITIAL FATHA at the end of the output, not FATHA first. Joining looks past marks whether
// they are kept or dropped. U+0670 lies apart from the other marks used here in Unicode, so it has
// its own case.
INSTANTIATE_TEST_SUITE_P(
    Tashkeel, ShapeArabic,
    ::testing::Values(
        Case{"marks kept follow their own letters and do not break the joining",
             word({BEH, FATHA, YEH, SUKUN, TEH}), true, false,
             word({TEH_FINAL, YEH_MEDIAL, SUKUN, BEH_INITIAL, FATHA})},
        Case{"marks dropped leave the plain shaped word", word({BEH, FATHA, YEH, SUKUN, TEH}), false, false,
             BAYT_SHOWN},
        Case{"a doubled letter keeps both its marks in typed order", word({BEH, SHADDA, FATHA, TEH}), true,
             false, word({TEH_FINAL, BEH_INITIAL, SHADDA, FATHA})},
        Case{"the superscript alef counts as a mark", word({BEH, 0x0670, TEH}), false, false,
             word({TEH_FINAL, BEH_INITIAL})}),
    sentence_name);

// Each digit becomes U+0660 plus its value, so 1290 turns into 0661 0662 0669 0660. "AK47" holds
// no Arabic at all and still changes, so the digit option cannot depend on a line having
// right-to-left letters.
INSTANTIATE_TEST_SUITE_P(
    HinduNumbers, ShapeArabic,
    ::testing::Values(
        Case{"digits in Arabic text become Arabic-Indic in the same order", BAYT + U" 1290", false, true,
             U"\u0661\u0662\u0669\u0660 " + BAYT_SHOWN},
        Case{"digits in a Latin word change too", U"AK47", false, true, U"AK\u0664\u0667"},
        Case{"digits and marks are chosen apart", word({BEH, FATHA, YEH, SUKUN, TEH}) + U" 5", true, true,
             U"\u0665 " + word({TEH_FINAL, YEH_MEDIAL, SUKUN, BEH_INITIAL, FATHA})}),
    sentence_name);

TEST(ShapeArabicInput, ReplacesEachBrokenUtf8ByteAndShapesTheRest) {
  // C3 announces a two-byte character, but the next byte starts BEH and is no continuation. Only
  // C3 may be replaced; swallowing the byte after it would destroy the first letter. FF cannot
  // occur in UTF-8.
  const std::string broken = "\xC3" + utf8(BAYT) + "\xFF";
  const std::u32string got = code_points(engine::shape_arabic(broken));
  // The replacement characters are neutral, so at the ends of a right-to-left line they follow it.
  EXPECT_EQ(got, U"\uFFFD" + BAYT_SHOWN + U"\uFFFD") << spelled(got);
  // These three bytes would decode to 2F, a slash, which has a one-byte form. Each byte is
  // replaced separately, giving three U+FFFD. The literal is split so that the "a" is not read as
  // another hex digit.
  EXPECT_EQ(code_points(engine::shape_arabic("\xE0\x80\xAF" "a")), U"\uFFFD\uFFFD\uFFFDa")
      << "an overlong encoding is not a character";
}

// Unicode gives Arabic-Indic digits another direction class than Western ones, so swapping them
// before the layout could reorder a line such as "AK47 " plus BAYT. The test shapes with Western
// digits, converts those in place ('7' becomes U+0667), and expects the same string from shaping
// with the option on.
TEST(ShapeArabicInput, ChoosingHinduDigitsNeverMovesText) {
  const std::u32string inputs[] = {U"AK47 " + BAYT, U"Level 3: " + BAYT + U" 12", BAYT + U" (2) x9"};
  for (const std::u32string& input : inputs) {
    std::u32string western = code_points(engine::shape_arabic(utf8(input), false, false));
    for (char32_t& c : western)
      if (c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
    EXPECT_EQ(code_points(engine::shape_arabic(utf8(input), false, true)), western) << spelled(input);
  }
}

} // namespace
