#pragma once
// What the interface widgets hand the renderer each frame: rectangles (coloured, textured, filled
// part-way) and texts, in screen pixels with the origin at the bottom left (as touches are), back to
// front. Widgets fill it; the renderer draws it over the 3D view. Neither side knows the other.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/picture.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial };
enum class TextAlign { Start, Centre, End };

struct UiItem {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  Vec2 min; ///< bottom-left corner, pixels
  Vec2 max; ///< top-right corner, pixels
  Color color;

  // Quads: a picture by content name (content/pictures/<sprite>.png), or a picture made at run
  // time (a download), or neither for a plain colour. `picture_version` changes when the pixels do.
  std::string sprite;
  std::shared_ptr<const Picture> picture;
  uint64_t picture_version = 0;
  FillMethod fill = FillMethod::None;
  float fill_amount = 1; ///< 0 to 1: how much of the quad shows, from the fill origin
  int fill_origin = 0;   ///< horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
  bool fill_clockwise = true;
  bool preserve_aspect = false;
  float rotation = 0; ///< degrees anticlockwise about the rectangle's centre, the picture and its fill with it

  // Texts: UTF-8, already shaped for display; wrapped to the rectangle's width.
  std::string text;
  float font_size = 24; ///< pixels
  bool bold = false;
  TextAlign align_x = TextAlign::Start;
  TextAlign align_y = TextAlign::Centre;
};

struct UiDrawList {
  std::vector<UiItem> items;
  void clear() { items.clear(); }
};

} // namespace engine
