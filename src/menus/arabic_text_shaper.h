#pragma once
// The game's Arabic text shaper: what the language manager and the per-widget texts call for
// language 5 before a text goes to the screen.

#include <string>

namespace menus {

class ArabicTextShaper {
public:
  /// Interface texts: vowel marks dropped (our text drawing cannot place them over their letters)
  /// and digits left as the translator typed them.
  static std::string Fix(const std::string& text);
  static std::string Fix(const std::string& text, bool showTashkeel, bool useHinduNumbers);
};

} // namespace menus
