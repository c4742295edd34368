#include "engine/formats/arabic.h"

#include <fribidi.h>

#include <limits>
#include <vector>

#include "engine/log.h"

namespace engine {

namespace {
constexpr char32_t REPLACEMENT = 0xFFFD;
// What the ligature step leaves where the second letter of a lam-alef pair was.
constexpr char32_t LIGATURE_FILL = 0xFEFF;

bool is_tashkeel(char32_t c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670; }

// Invisible characters that steer joining and direction. Once the line is shaped and ordered they
// have done their work, and a renderer that draws every code point would show them as boxes.
bool is_layout_control(char32_t c) {
  return c == 0x061C || (c >= 0x200C && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == LIGATURE_FILL;
}

// Strict UTF-8: overlong forms, surrogates and values past U+10FFFF are invalid bytes, and each
// invalid byte costs one U+FFFD rather than the rest of the line.
std::u32string decode_utf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      out += static_cast<char32_t>(b0);
      ++i;
      continue;
    }
    int length = 0;
    char32_t c = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) length = 2, c = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0) length = 3, c = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0) length = 4, c = b0 & 0x07, min = 0x10000;
    bool ok = length > 0 && i + length <= s.size();
    for (int k = 1; ok && k < length; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      ok = (b & 0xC0) == 0x80;
      c = (c << 6) | (b & 0x3F);
    }
    if (ok && c >= min && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
      out += c;
      i += length;
    } else {
      out += REPLACEMENT;
      ++i;
    }
  }
  return out;
}

void encode_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// One line, logical order in, display order out. False when FriBidi fails (it only does when it
// cannot allocate); the caller then shows the line unshaped rather than nothing.
bool shape_line(std::vector<FriBidiChar>& line) {
  if (line.empty()) return true;
  if (line.size() > static_cast<std::size_t>(std::numeric_limits<FriBidiStrIndex>::max())) return false;
  const auto n = static_cast<FriBidiStrIndex>(line.size());
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  std::vector<FriBidiArabicProp> joining(line.size());

  fribidi_get_bidi_types(line.data(), n, types.data());
  bool right_to_left = false;
  for (const FriBidiCharType t : types)
    if (FRIBIDI_IS_LETTER(t) && FRIBIDI_IS_RTL(t)) right_to_left = true;
  if (!right_to_left) return true;

  fribidi_get_bracket_types(line.data(), n, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_RTL;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()))
    return false;
  fribidi_get_joining_types(line.data(), n, joining.data());
  fribidi_join_arabic(types.data(), n, levels.data(), joining.data());
  // Mirroring and moving marks after their letters are what a left-to-right renderer needs;
  // presentation forms and ligatures are the shaping itself.
  const FriBidiFlags flags = FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_REORDER_NSM |
                             FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA;
  fribidi_shape(flags, levels.data(), n, joining.data(), line.data());
  if (!fribidi_reorder_line(flags, types.data(), n, 0, direction, levels.data(), line.data(), nullptr))
    return false;
  std::erase_if(line, [](FriBidiChar c) { return is_layout_control(static_cast<char32_t>(c)); });
  return true;
}
} // namespace

std::string shape_arabic(std::string_view utf8, bool show_tashkeel, bool hindu_numbers) {
  const std::u32string text = decode_utf8(utf8);
  std::string out;
  out.reserve(utf8.size() + 8);
  std::vector<FriBidiChar> line;
  bool warned = false;

  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos) end = text.size();
    // A file saved with "\r\n" line ends keeps them, and the '\r' stays at the end of its line
    // instead of being laid out as part of the right-to-left text.
    const bool carriage_return = end > start && text[end - 1] == U'\r';
    line.clear();
    for (std::size_t i = start; i < end - (carriage_return ? 1 : 0); ++i)
      if (show_tashkeel || !is_tashkeel(text[i])) line.push_back(static_cast<FriBidiChar>(text[i]));
    if (!shape_line(line) && !warned) {
      log_warning("Arabic shaping failed; the text is shown in its stored order");
      warned = true;
    }
    for (const FriBidiChar c : line) {
      char32_t shown = static_cast<char32_t>(c);
      if (hindu_numbers && shown >= U'0' && shown <= U'9') shown = 0x0660 + (shown - U'0');
      encode_utf8(shown, out);
    }
    if (carriage_return) out += '\r';
    if (end < text.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

} // namespace engine
