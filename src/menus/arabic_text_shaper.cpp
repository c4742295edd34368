/*
 * Both overloads end in engine::shape_arabic, which does the shaping; the short one passes false
 * for both switches.
 */
#include "menus/arabic_text_shaper.h"

#include "engine/formats/arabic.h"

namespace menus {

std::string ArabicTextShaper::Fix(const std::string& text) { return Fix(text, false, false); }

std::string ArabicTextShaper::Fix(const std::string& text, bool showTashkeel, bool useHinduNumbers) {
  return engine::shape_arabic(text, showTashkeel, useHinduNumbers);
}

} // namespace menus
