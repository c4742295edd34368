#pragma once
// Arabic text for a renderer that knows nothing about scripts: it draws code points one after the
// other, left to right, one glyph each. For such a renderer Arabic has to arrive already shaped
// (every letter replaced by its isolated, initial, medial or final presentation form, lam-alef
// pairs by their ligature) and already in display order (right-to-left runs reversed, numbers and
// Latin words left as they read, brackets mirrored inside right-to-left runs).
//
// Invisible joining and direction controls (zero-width joiner and non-joiner, direction marks,
// embeddings and isolates) steer the layout and are then left out of a right-to-left line.
//
// Each line (text between '\n') is laid out on its own. A line holding any right-to-left letter is
// a right-to-left line, so in "AK47 <arabic>" the Arabic word ends up on the left; a line without
// one is left as it is apart from the digits.

#include <string>
#include <string_view>

namespace engine {

/// Shapes and reorders UTF-8 text for display (see the top of this file); UTF-8 out.
/// `show_tashkeel`: keep the vowel marks (U+064B to U+065F and the superscript alef U+0670), each
/// placed right after its letter; false drops them. `hindu_numbers`: show the digits 0 to 9 as the
/// Arabic-Indic digits U+0660 to U+0669; the order of the text does not change with this choice.
/// Invalid UTF-8 bytes become U+FFFD. Cost is linear in the length; no state is kept between calls.
std::string shape_arabic(std::string_view utf8, bool show_tashkeel = false, bool hindu_numbers = false);

} // namespace engine
