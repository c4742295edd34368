/*
 * Splits link lists into entries, decides which links and names may be used, and puts promotion
 * pictures on screen. The link tests build on each other: is_usable_link joins the address check
 * of is_store_link with the filter in promotes_another_game. All functions work on their arguments
 * alone and keep no state between calls.
 */
#include "ads/promo_content.h"

#include <cctype>

#include "engine/device/device.h"
#include "engine/log.h"
#include "engine/net/http.h"
#include "engine/widgets/widgets.h"

namespace ads {
namespace {

constexpr std::size_t MAX_NAME_BYTES = 80;

// Only `text` is lowered, so `prefix` must be given in lower case.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

std::string_view trimmed(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The length of the UTF-8 sequence at `s[i]`, or 0 when it is not a valid one (overlong forms,
// surrogates and code points past U+10FFFF included).
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  // The top bits of the first byte give the length, and 0 marks a byte that cannot start a
  // sequence. For 0xC3 0xA9 the length is 2, the first byte leaves 3, and the second makes it (3
  // << 6) | 0x29 = 0xE9.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Indexed by length: the smallest code point that needs that many bytes. 0xC1 0x81 decodes to
  // 0x41, which is below 0x80, and is refused as overlong.
  constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return 0; // control characters
  return n;
}

} // namespace

std::vector<std::string> split_entries(std::string_view text, bool at_line_feeds) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  // Runs one step past the end so that the last entry, which has no separator after it, is closed
  // too. "a, b,,c" gives "a", "b" and "c".
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ',' && !(at_line_feeds && text[i] == '\n')) continue;
    std::string_view entry = trimmed(text.substr(start, i - start));
    if (!entry.empty()) entries.emplace_back(entry);
    start = i + 1;
  }
  return entries;
}

bool is_store_link(std::string_view link) {
  return (starts_with_nocase(link, "http://") || starts_with_nocase(link, "https://")) && engine::is_openable_url(link);
}

bool promotes_another_game(std::string_view link) {
  const std::size_t equals = link.find('=');
  return equals != std::string_view::npos && link.substr(equals + 1) != engine::application_identifier();
}

bool is_usable_link(std::string_view link) { return is_store_link(link) && promotes_another_game(link); }

bool is_display_name(std::string_view name) {
  if (name.empty() || name.size() > MAX_NAME_BYTES) return false;
  // Moves on by whole sequences, so one bad byte anywhere refuses the entire name.
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = utf8_sequence(name, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

void show_picture(engine::GameObject& view, const std::string& sprite, const PromoPicture& downloaded) {
  auto* image = view.get_component<engine::Image>();
  auto* raw = view.get_component<engine::RawImage>();
  // A download needs a RawImage to show on; without one the view falls back to its sprite. Either
  // way the other component is switched off, so the two pictures do not overlap.
  if (downloaded && raw) {
    if (raw->picture() != downloaded) raw->set_picture(downloaded);
    raw->set_enabled(true);
    if (image) image->set_enabled(false);
    return;
  }
  if (raw) raw->set_enabled(false);
  if (image) {
    image->sprite = sprite;
    image->set_enabled(true);
  }
}

bool open_store_link(std::string_view link) {
  // Only the address itself is checked here, not whether it names another game, so callers with
  // downloaded links test is_usable_link first.
  if (!is_store_link(link)) {
    engine::log_warning("cross-promotion: not opening \"" + engine::redact_url(link.substr(0, 200)) +
                        "\", which is no http or https address");
    return false;
  }
  return engine::open_url(link);
}

} // namespace ads
