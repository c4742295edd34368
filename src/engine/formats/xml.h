#pragma once
// Reading XML documents (the language files): elements, their attributes and their text. Read
// only; a document is loaded whole from text and walked through light element handles.
//
//   engine::XmlDocument doc;
//   if (!doc.load(text)) { ...doc.error()... }
//   for (engine::XmlElement entry : doc.root().children()) use(entry.attribute("key"), entry.text());
//
// Element handles and the views they return point into their document: they stay valid while the
// document lives and is not loaded again. An empty handle (a missing child, the root of a document
// that did not load) answers every question with nothing, so walks need no checks at each step.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
class xml_document;
} // namespace pugi

namespace engine {

struct XmlAttribute {
  std::string_view name;
  std::string_view value;
};

class XmlElement {
public:
  XmlElement() = default;

  bool valid() const { return node_ != nullptr; }
  explicit operator bool() const { return valid(); }

  /// The element's tag name; empty for an empty handle.
  std::string_view name() const;
  /// The attribute's value with entities decoded, or nothing when the element lacks it.
  std::optional<std::string_view> attribute(std::string_view name) const;
  /// The attribute as a whole decimal number ("12", "-3", surrounding spaces allowed); nothing when
  /// it is missing, has other characters or does not fit an int.
  std::optional<int> int_attribute(std::string_view name) const;
  /// Every attribute in document order.
  std::vector<XmlAttribute> attributes() const;
  /// All text inside the element, its child elements' text included, in document order, entities
  /// decoded and CDATA taken as is. Whitespace inside the text is kept; text made only of
  /// whitespace between elements is not.
  std::string text() const;
  /// The child elements in document order (text, comments and processing instructions skipped).
  std::vector<XmlElement> children() const;
  /// The first child element named `name`, or an empty handle.
  XmlElement child(std::string_view name) const;

private:
  friend class XmlDocument;
  explicit XmlElement(pugi::xml_node_struct* node) : node_(node) {}
  pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;

  /// Parses UTF-8 text (a byte-order mark is allowed). False when the text is not well-formed XML
  /// or has no root element; `error()` then says what and where, and the document is empty.
  /// Document type declarations are skipped, never fetched.
  bool load(std::string_view text);
  /// Loads the built-in resource `name` (see resources.h). False, with one warning naming the
  /// resource and the reason, when it is missing or malformed.
  bool load_resource(std::string_view name);

  /// The root element; empty when nothing is loaded.
  XmlElement root() const;
  /// Why the last load failed ("line 3, column 14: end tag does not match start tag"); empty after
  /// a successful load.
  const std::string& error() const { return error_; }

private:
  std::unique_ptr<pugi::xml_document> doc_;
  std::string error_;
};

} // namespace engine
