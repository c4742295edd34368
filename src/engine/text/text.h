#pragma once
// What an interface text takes on screen: its width in the font the renderer draws every text in,
// how many lines it wraps to in a given width, and whether the font has a glyph for a character.
// The renderer and these measures open the same font file at the same pixel size and style, so a
// text measured here is drawn as wide as measured.
//
// The font is DejaVu Sans (Debian's fonts-dejavu-core): one face for Latin, Cyrillic and Arabic
// with its presentation forms, which is what the shaped language files need, since SDL2_ttf draws
// every text in one face and has no fallback for a glyph the face lacks.
//
// Main thread only. Fonts are opened on first use and kept for the process; without a font (none
// installed) every measure is 0 and `ready()` is false, logged once.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The file of the interface font, or empty when there is none. Looked up once per process.
const std::string& interface_font_file();

namespace text_metrics {

/// True when the font could be opened; every other call answers 0, false or nothing otherwise.
bool ready();

/// Width in pixels of one line of UTF-8 text (a '\n' is not a line break here).
int width(std::string_view utf8, int pixels, bool bold);

/// The distance from one line to the next, in pixels.
int line_height(int pixels, bool bold);

/// The font has a glyph of its own for `c` (not the missing-glyph box).
bool has_glyph(char32_t c);

/// The lines `utf8` takes in `max_width` pixels: its own '\n' breaks, then breaks at spaces as
/// late as each line allows. A word wider than `max_width` stands on a line of its own (and is
/// wider than asked: callers that must fit test each line's width). Spaces at a break are dropped.
/// Reading order is kept: a right-to-left text is broken here before it is shaped, with `as_drawn`
/// turning a candidate line into what will be drawn (its shaped form) to be measured.
std::vector<std::string> wrap(std::string_view utf8, int pixels, bool bold, int max_width,
                              const std::function<std::string(std::string_view)>& as_drawn = {});

} // namespace text_metrics

} // namespace engine
