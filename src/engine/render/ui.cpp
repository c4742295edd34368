// The interface pass: coloured, textured and part-filled quads and texts from a UiDrawList, drawn
// over the 3D view in batches that share a texture. Texts are laid out by SDL2_ttf in the interface
// font (engine/text/text.h, which measures them the same way), and kept as textures while they
// keep being drawn.

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/render/renderer_impl.h"
#include "engine/text/text.h"
#include "engine/window/window.h"

namespace engine {

using namespace render_detail;

namespace {

constexpr uint64_t UNUSED_FRAMES = 120; // a text or picture not drawn for this long is freed

} // namespace

// Starts the font library at the first text to be drawn. Either outcome sticks, so later calls
// cost one test.
bool Renderer::Impl::open_text() {
  if (text_ready) return true;
  if (text_failed) return false; // logged once
  if (TTF_Init() != 0) { // counted: the text measures hold their own
    log_error(std::string("cannot start the font library: ") + TTF_GetError() + "; texts are not drawn");
    text_failed = true;
    return false;
  }
  font_path = interface_font_file();
  // text_ready stays false on this path, so close_text() would not undo the TTF_Init above; it has
  // to be undone here.
  if (font_path.empty()) { // logged where it was looked for
    TTF_Quit();
    text_failed = true;
    return false;
  }
  text_ready = true;
  return true;
}

// Fonts must be closed before TTF_Quit. Entries that failed to open are null and skipped.
void Renderer::Impl::close_text() {
  for (auto& [key, f] : fonts)
    if (f) TTF_CloseFont(f);
  fonts.clear();
  if (text_ready) TTF_Quit();
  text_ready = false;
}

// The key is the size with bit 20 set for bold: 24 bold is 1048600. text() keeps sizes within 4 to
// 400, so they never reach that bit. Bold needs its own font object because the style is set on
// the object. A failed open is cached as null and logged once per key.
TTF_Font* Renderer::Impl::font(int pixels, bool bold) {
  int key = pixels | (bold ? 1 << 20 : 0);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(font_path.c_str(), pixels);
  if (!f) log_error("cannot open the font " + font_path + ": " + TTF_GetError());
  else if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  fonts.emplace(key, f);
  return f;
}

const CachedText* Renderer::Impl::text(const UiItem& item, int wrap_width) {
  if (item.text.empty() || !open_text()) return nullptr;
  int pixels = std::clamp(static_cast<int>(std::lround(item.font_size)), 4, 400);
  int align = static_cast<int>(item.align_x);
  // Everything that changes the pixels goes into the key, with the text last so that it may
  // contain the separator. Size 17.6, bold, centred, 200 wide, "Ok" gives "18b200|1|Ok".
  std::string key = std::to_string(pixels) + (item.bold ? "b" : "r") + std::to_string(wrap_width) + "|" +
                    std::to_string(align) + "|" + item.text;
  if (auto it = texts.find(key); it != texts.end()) {
    it->second.last_frame = frame;
    return &it->second;
  }
  TTF_Font* f = font(pixels, item.bold);
  CachedText entry;
  entry.last_frame = frame;
  if (f) {
    // The alignment is state on a font shared by many texts, so it is set before each rendering.
    TTF_SetFontWrappedAlign(f, align == 0 ? TTF_WRAPPED_ALIGN_LEFT
                               : align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                            : TTF_WRAPPED_ALIGN_RIGHT);
    // Glyphs are drawn white; the item's colour tints them in the shader, so a colour change
    // reuses the same texture.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, item.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                     static_cast<Uint32>(std::max(wrap_width, 0)));
    // On a little-endian machine this format lies in memory as R, G, B, A bytes, the order the
    // texture upload expects.
    SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (rgba) {
      Picture p;
      p.width = rgba->w;
      p.height = rgba->h;
      p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
      SDL_LockSurface(rgba);
      // Copied row by row because a surface's pitch may be wider than its pixels.
      for (int y = 0; y < p.height; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(p.width) * 4, p.rgba.data() + static_cast<size_t>(y) * p.width * 4);
      SDL_UnlockSurface(rgba);
      entry.texture = textures.create(p, false);
      entry.width = p.width;
      entry.height = p.height;
    } else {
      log_error("cannot lay out the text '" + item.text + "': " + TTF_GetError());
    }
    if (rgba) SDL_FreeSurface(rgba);
    if (s) SDL_FreeSurface(s);
  }
  // An entry without a texture is stored as well, so a text that fails is not laid out and logged
  // again while it keeps being drawn; draw_ui skips it.
  return &texts.emplace(std::move(key), entry).first->second;
}

// An item's own picture wins over its sprite name. Width and height are written only when a
// texture is found, so the caller's zeros mean there is no size to go by.
Handle Renderer::Impl::picture_texture(const UiItem& item, int& width, int& height) {
  Handle h;
  if (item.picture && !item.picture->empty()) {
    CachedPicture& c = pictures[item.picture.get()];
    // The cache is keyed by address, which a new picture can reuse after the old one is freed. The
    // weak pointer tells them apart: once expired it locks to null and cannot equal the item's
    // picture. The version catches pixels changed in place.
    if (c.source.lock() != item.picture || c.version != item.picture_version || !textures.get(c.texture)) {
      textures.destroy(c.texture);
      c.source = item.picture;
      c.version = item.picture_version;
      c.texture = textures.create(*item.picture, false);
    }
    c.last_frame = frame;
    h = c.texture;
  } else if (!item.sprite.empty()) {
    h = textures.picture(content_dir, item.sprite, false);
  }
  if (const Texture* t = textures.get(h)) {
    width = t->width;
    height = t->height;
  }
  return h;
}

// An entry last drawn in frame 100 survives frame 220 and goes in 221. Pictures whose owner has
// let go of them are dropped at once. Textures loaded by sprite name are not covered; they stay in
// the pool.
void Renderer::Impl::evict_unused() {
  for (auto it = texts.begin(); it != texts.end();)
    if (frame - it->second.last_frame > UNUSED_FRAMES) {
      textures.destroy(it->second.texture);
      it = texts.erase(it);
    } else {
      ++it;
    }
  for (auto it = pictures.begin(); it != pictures.end();)
    if (frame - it->second.last_frame > UNUSED_FRAMES || it->second.source.expired()) {
      textures.destroy(it->second.texture);
      it = pictures.erase(it);
    } else {
      ++it;
    }
}

namespace {

// Appends two triangles, 0-1-2 and 0-2-3, with the corners anticlockwise from the lower left, as y
// points up.
void push_quad(std::vector<UiVertex>& out, Vec2 lo, Vec2 hi, Vec2 uv_lo, Vec2 uv_hi, Color c, const float fill[4],
               float degrees = 0) {
  UiVertex v[4] = {
      {lo.x, lo.y, uv_lo.x, uv_lo.y, c.r, c.g, c.b, c.a, fill[0], fill[1], fill[2], fill[3]},
      {hi.x, lo.y, uv_hi.x, uv_lo.y, c.r, c.g, c.b, c.a, fill[0], fill[1], fill[2], fill[3]},
      {hi.x, hi.y, uv_hi.x, uv_hi.y, c.r, c.g, c.b, c.a, fill[0], fill[1], fill[2], fill[3]},
      {lo.x, hi.y, uv_lo.x, uv_hi.y, c.r, c.g, c.b, c.a, fill[0], fill[1], fill[2], fill[3]},
  };
  if (degrees != 0) {
    // Turns the corners about the quad's centre, anticlockwise for positive degrees: an offset of
    // (2, 1) turned by 90 becomes (-1, 2). The texture coordinates stay with their corners, so a
    // partial fill turns with the quad.
    const float a = degrees * DEG_TO_RAD, cs = std::cos(a), sn = std::sin(a);
    const Vec2 centre = (lo + hi) * 0.5f;
    for (UiVertex& corner : v) {
      const float x = corner.x - centre.x, y = corner.y - centre.y;
      corner.x = centre.x + x * cs - y * sn;
      corner.y = centre.y + x * sn + y * cs;
    }
  }
  out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

} // namespace

void Renderer::Impl::draw_ui(const UiDrawList& list) {
  const ViewRect view = window->view();
  const int width = view.width, height = view.height;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(view.x, view.y, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that it adds up as coverage: half-transparent over opaque gives
  // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // get() comes before uniform(), as it builds the program whose locations are looked up.
  glUseProgram(ui.get());
  glUniform2f(ui.uniform("u_screen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(ui.uniform("u_texture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(ui_vao);
  glBindBuffer(GL_ARRAY_BUFFER, ui_vbo);

  // Items go out in order; consecutive ones on the same texture share a draw call.
  std::vector<UiVertex> vertices;
  Handle current = white;
  auto flush = [&] {
    if (vertices.empty()) return;
    const Texture* t = textures.get(current);
    if (!t) t = textures.get(white);
    glBindTexture(GL_TEXTURE_2D, t->id);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++stats.draw_calls;
    vertices.clear();
  };
  // The flush must precede the switch, because the queued vertices belong to the old texture.
  // Textures in the order A, A, B, A take three draws; they are not regrouped, since later items
  // blend over earlier ones.
  auto use = [&](Handle h) {
    if (!(h == current)) {
      flush();
      current = h;
    }
  };

  for (const UiItem& item : list.items) {
    Vec2 lo = item.min, hi = item.max;
    // Also keeps the wrap width passed to text() from being negative.
    if (hi.x <= lo.x || hi.y <= lo.y) continue;
    if (item.kind == UiItem::Kind::Quad) {
      int pw = 0, ph = 0;
      Handle h = picture_texture(item, pw, ph);
      if (!h) h = white;
      if (item.preserve_aspect && pw > 0 && ph > 0) {
        // Letterbox the picture in its rectangle, centred.
        float box_w = hi.x - lo.x, box_h = hi.y - lo.y;
        // The smaller ratio fits both ways: a 200 x 100 picture in a 100 x 100 box gets 0.5 and is
        // drawn 100 x 50.
        float s = std::min(box_w / static_cast<float>(pw), box_h / static_cast<float>(ph));
        Vec2 c = (lo + hi) * 0.5f;
        Vec2 half{static_cast<float>(pw) * s * 0.5f, static_cast<float>(ph) * s * 0.5f};
        lo = c - half;
        hi = c + half;
      }
      // Laid out as UI_FS reads it: method, amount, origin, clockwise. The cut is measured in
      // texture coordinates, so it follows the letterboxed picture, not the box.
      float fill[4] = {static_cast<float>(item.fill), clamp01(item.fill_amount), static_cast<float>(item.fill_origin),
                       item.fill_clockwise ? 1.0f : 0.0f};
      // The shader keeps pixels up to and including the amount, so an empty fill could still leave
      // a sliver. Skipping before use() also avoids breaking the batch.
      if (item.fill != FillMethod::None && item.fill_amount <= 0) continue;
      use(h);
      push_quad(vertices, lo, hi, {0, 0}, {1, 1}, item.color, fill, item.rotation);
    } else {
      const CachedText* t = text(item, static_cast<int>(hi.x - lo.x));
      if (!t || !textures.get(t->texture)) continue;
      float tw = static_cast<float>(t->width), th = static_cast<float>(t->height);
      // From 0 to 100 with size 40 this gives 0, 30 or 60. A text larger than its rectangle is not
      // clipped: size 120 centred starts at -10.
      auto place = [](TextAlign a, float from, float to, float size) {
        return a == TextAlign::Start ? from : a == TextAlign::Centre ? (from + to - size) * 0.5f : to - size;
      };
      float x = place(item.align_x, lo.x, hi.x, tw);
      // Vertically, Start is the top of the rectangle, as text reads.
      float y = item.align_y == TextAlign::Start    ? hi.y - th
                : item.align_y == TextAlign::Centre ? (lo.y + hi.y - th) * 0.5f
                                                    : lo.y;
      // Texts are drawn at their texture's own size, so whole-pixel corners keep linear filtering
      // from blurring the glyphs.
      x = std::round(x);
      y = std::round(y);
      const float none[4] = {0, 1, 0, 1};
      use(t->texture);
      push_quad(vertices, {x, y}, {x + tw, y + th}, {0, 0}, {1, 1}, item.color, none);
    }
  }
  // The last batch has no texture change after it to send it out.
  flush();
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

} // namespace engine
