/*
 * Finds one font file, opens it at whatever sizes are asked for, and measures and wraps UTF-8 text
 * with it. The measures reach a font through `font()`, which starts SDL_ttf on first use, asks
 * `interface_font_file()` for the path and caches each opened size and style in the static
 * `Fonts`. `wrap` builds on `width`, so line breaks follow the same measurements. Nothing here
 * locks, so the cache relies on callers staying on one thread.
 */
#include "engine/text/text.h"

#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "engine/log.h"

namespace engine {

namespace {

constexpr const char* FONT_FAMILY = "DejaVu Sans";
constexpr const char* FONT_FALLBACK = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string font_through_fontconfig() {
  std::string path;
#ifndef __EMSCRIPTEN__
  if (!FcInit()) return path;
  if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(FONT_FAMILY))) {
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    // fontconfig always answers with something; only the family asked for is taken, so that the
    // Arabic and Cyrillic coverage the language files count on is really there.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::string_view(reinterpret_cast<char*>(family)) == FONT_FAMILY &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
      path = reinterpret_cast<char*>(file);
    // `file` and `family` point into `match`, so the path has to be copied out before this.
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
  }
  FcFini(); // asked once a process; its configuration is not kept around for nothing
#endif
  return path;
}

std::string find_font() {
  std::string path = font_through_fontconfig();
  std::error_code ec;
  if (path.empty() && std::filesystem::exists(FONT_FALLBACK, ec)) path = FONT_FALLBACK;
  if (path.empty()) log_error("no font found for interface texts (install fonts-dejavu-core); texts are not drawn");
  else log_info("interface font: " + path);
  return path;
}

// A null entry in `by_size` records a size that failed to open, so it is neither retried nor
// logged again. `ok` also means that one `TTF_Quit` is still owed.
struct Fonts {
  bool tried = false;
  bool ok = false;
  std::unordered_map<int, TTF_Font*> by_size; // pixel size, bold in the high bit

  // At the process's end, so that a leak checker sees the fonts closed rather than lost.
  ~Fonts() {
    // Fonts must be closed while SDL_ttf is still running, hence before `TTF_Quit`.
    for (auto& [key, font] : by_size)
      if (font) TTF_CloseFont(font);
    if (ok) TTF_Quit();
  }
};

Fonts& fonts() {
  static Fonts f;
  return f;
}

TTF_Font* font(int pixels, bool bold) {
  Fonts& f = fonts();
  if (!f.tried) {
    // Set before the attempt, so a failed start is final for the process.
    f.tried = true;
    if (TTF_Init() != 0) {
      log_error(std::string("cannot start the font library: ") + TTF_GetError());
    } else {
      f.ok = !interface_font_file().empty();
      if (!f.ok) TTF_Quit();
    }
  }
  if (!f.ok) return nullptr;
  pixels = std::clamp(pixels, 4, 400);
  // The clamp keeps sizes at 400 or less, far below bit 20, so the two styles cannot share a key:
  // 24 gives 24 in regular and 1048600 in bold.
  const int key = pixels | (bold ? 1 << 20 : 0);
  if (auto it = f.by_size.find(key); it != f.by_size.end()) return it->second;
  TTF_Font* opened = TTF_OpenFont(interface_font_file().c_str(), pixels);
  if (!opened) log_error("cannot open the font " + interface_font_file() + ": " + TTF_GetError());
  else if (bold) TTF_SetFontStyle(opened, TTF_STYLE_BOLD);
  f.by_size.emplace(key, opened);
  return opened;
}

} // namespace

const std::string& interface_font_file() {
  static const std::string path = find_font();
  return path;
}

namespace text_metrics {

bool ready() { return font(24, false) != nullptr; }

int width(std::string_view utf8, int pixels, bool bold) {
  TTF_Font* f = font(pixels, bold);
  if (!f || utf8.empty()) return 0;
  int w = 0, h = 0;
  // SDL_ttf wants a null-terminated string, which a view does not promise.
  const std::string line(utf8);
  return TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0 ? w : 0;
}

int line_height(int pixels, bool bold) {
  TTF_Font* f = font(pixels, bold);
  return f ? TTF_FontLineSkip(f) : 0;
}

bool has_glyph(char32_t c) {
  TTF_Font* f = font(24, false);
  return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(c)) != 0;
}

std::vector<std::string> wrap(std::string_view utf8, int pixels, bool bold, int max_width,
                              const std::function<std::string(std::string_view)>& as_drawn) {
  auto fits = [&](const std::string& line) {
    return width(as_drawn ? as_drawn(line) : line, pixels, bold) <= max_width;
  };
  std::vector<std::string> lines;
  std::size_t start = 0;
  // `<=` lets an empty text give one empty line and a closing '\n' add one: "a\n" gives "a" and
  // "".
  while (start <= utf8.size()) {
    std::size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    const std::string_view paragraph = utf8.substr(start, end - start);
    std::string line;
    std::size_t i = 0;
    while (i < paragraph.size()) {
      const std::size_t space = std::min(paragraph.find(' ', i), paragraph.size());
      const std::string_view word = paragraph.substr(i, space - i);
      const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      // The first word is taken unmeasured, so an overlong word still moves the loop on.
      if (line.empty() || fits(candidate)) {
        line = candidate;
      } else {
        lines.push_back(std::move(line));
        line = std::string(word);
      }
      // Steps past the space; a doubled space yields an empty word, which keeps both spaces inside
      // a line.
      i = space + 1;
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

} // namespace text_metrics

} // namespace engine
