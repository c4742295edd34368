/*
 * Wraps a pugixml tree so that callers see only elements, attributes and text. The document owns
 * the tree and fills it from a buffer or a named resource; root() hands out the first handle, and
 * further handles come from walking down from it. A handle is one raw node pointer, tested for
 * null and wrapped again as a pugi node on each call. When either kind of load fails, nothing is
 * left to walk and error_ holds the reason.
 */
#include "engine/formats/xml.h"

#include <algorithm>
#include <charconv>
#include <pugixml.hpp>

#include "engine/formats/resources.h"
#include "engine/log.h"

namespace engine {

namespace {
pugi::xml_node wrap(pugi::xml_node_struct* node) { return pugi::xml_node(node); }

std::string where(std::string_view text, std::ptrdiff_t offset) {
  int line = 1;
  int column = 1;
  const std::size_t end = std::min(text.size(), static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)));
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column; // count characters, not the continuation bytes of UTF-8
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}
} // namespace

std::string_view XmlElement::name() const { return node_ ? wrap(node_).name() : std::string_view(); }

std::optional<std::string_view> XmlElement::attribute(std::string_view name) const {
  if (!node_) return std::nullopt;
  const pugi::xml_attribute a = wrap(node_).attribute(std::string(name).c_str());
  if (!a) return std::nullopt;
  return std::string_view(a.value());
}

std::optional<int> XmlElement::int_attribute(std::string_view name) const {
  std::optional<std::string_view> raw = attribute(name);
  if (!raw) return std::nullopt;
  std::string_view s = *raw;
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  s = s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
  // from_chars takes a minus sign but not a plus: " +12 " is trimmed to "+12" and parsed as "12".
  if (s.starts_with('+')) s.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::vector<XmlAttribute> XmlElement::attributes() const {
  std::vector<XmlAttribute> out;
  if (!node_) return out;
  for (const pugi::xml_attribute a : wrap(node_).attributes()) out.push_back({a.name(), a.value()});
  return out;
}

std::string XmlElement::text() const {
  std::string out;
  if (!node_) return out;
  // Walk without recursion: a hostile file may nest deeper than the stack allows.
  const pugi::xml_node top = wrap(node_);
  // Depth-first walk: down into an element with children, otherwise up until some ancestor has a
  // next sibling. Stopping the climb at top keeps text after this element out. In
  // <a>x<b>y</b>z</a>, a gives "xyz" and b gives "y".
  pugi::xml_node n = top.first_child();
  while (n) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
    if (n.type() == pugi::node_element && n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != top && !n.next_sibling()) n = n.parent();
    if (!n || n == top) break;
    n = n.next_sibling();
  }
  return out;
}

std::vector<XmlElement> XmlElement::children() const {
  std::vector<XmlElement> out;
  if (!node_) return out;
  for (const pugi::xml_node c : wrap(node_).children())
    if (c.type() == pugi::node_element) out.push_back(XmlElement(c.internal_object()));
  return out;
}

XmlElement XmlElement::child(std::string_view name) const {
  if (!node_) return {};
  return XmlElement(wrap(node_).child(std::string(name).c_str()).internal_object());
}

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::load(std::string_view text) {
  // A moved-from document has no tree; making one here lets it be loaded again.
  if (!doc_) doc_ = std::make_unique<pugi::xml_document>();
  error_.clear();
  const pugi::xml_parse_result result =
      doc_->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    error_ = where(text, result.offset) + ": " + result.description();
    // pugixml keeps what it parsed before the error, so the partial tree is dropped.
    doc_->reset();
    return false;
  }
  return true;
}

bool XmlDocument::load_resource(std::string_view name) {
  std::optional<std::string> text = read_resource(name);
  if (!text) {
    // load() is not reached on this path, so the previous tree must be cleared here or root()
    // would still return it. The warning was already logged by read_resource().
    if (doc_) doc_->reset();
    error_ = "resource \"" + std::string(name) + "\" could not be read";
    return false;
  }
  if (load(*text)) return true;
  log_warning("resource \"" + std::string(name) + "\" is not valid XML: " + error_);
  return false;
}

XmlElement XmlDocument::root() const {
  if (!doc_) return {};
  return XmlElement(doc_->document_element().internal_object());
}

} // namespace engine
