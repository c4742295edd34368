#pragma once
// What the cross-promotion client and its views share: reading the publisher's link files, the
// checks a downloaded link or name passes before anything shows or opens it, and showing a picture
// that is either built in (a sprite of the content) or downloaded.
//
// Everything the publisher's servers send is outside input: a link is used only when it is an http
// or https address the device's opener accepts and names another game than this one; a name only
// when it is short, valid UTF-8 text without control characters.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/picture.h"

namespace ads {

using PromoPicture = std::shared_ptr<const engine::Picture>;

/// The entries of a link file: split at commas, and at line feeds too when `at_line_feeds`; each
/// entry without the spaces, tabs and carriage returns around it; empty entries dropped.
std::vector<std::string> split_entries(std::string_view text, bool at_line_feeds);

/// An http or https address that the device's URL opener would accept.
bool is_store_link(std::string_view link);
/// The self-promotion filter: the text after the link's first "=" (the package id) differs from
/// this application's own. A link without "=" names no package and is not used.
bool promotes_another_game(std::string_view link);
/// A store link that passes the filter: the test every downloaded link passes before a view shows it.
bool is_usable_link(std::string_view link);
/// A game name a label may show: 1 to 80 bytes of valid UTF-8 without control characters.
bool is_display_name(std::string_view name);

/// Shows a picture on a view object carrying an `Image` (built-in sprites) and a `RawImage`
/// (downloads): the download when there is one, the sprite otherwise.
void show_picture(engine::GameObject& view, const std::string& sprite, const PromoPicture& downloaded);

/// Opens `link` through the device's opener when it is a usable store link; logs and opens nothing
/// otherwise. Built-in links of the scene go the same way, so a content mistake cannot open a file.
bool open_store_link(std::string_view link);

} // namespace ads
