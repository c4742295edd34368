// Textures by handle, picture files, and shader programs.

#include <stb_image.h>

#include "engine/log.h"
#include "engine/render/renderer_impl.h"

namespace engine::render_detail {

// Asks stb_image for four channels, so the rows come out as tightly packed RGBA whatever the file
// holds. On failure it leaves the output untouched and logs nothing; the caller reports it.
bool load_picture_file(const std::string& path, Picture& out) {
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) return false;
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

// Takes a slot freed by destroy() before growing the list. The slot keeps the generation destroy()
// raised, so handles to its earlier texture stay dead. Returns an empty handle unless the pixels
// are exactly width * height * 4 bytes.
Handle TexturePool::create(const Picture& picture, bool repeat) {
  if (picture.empty() || picture.rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  glGenTextures(1, &s.texture.id);
  glBindTexture(GL_TEXTURE_2D, s.texture.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Pictures come top row first; GL wants the bottom row first, so the upload flips by rows.
  const size_t row = static_cast<size_t>(picture.width) * 4;
  // After the flip v = 0 samples the picture's bottom row, which is what push_quad in ui.cpp
  // counts on when it gives the lower edge v = 0.
  std::vector<uint8_t> flipped(picture.rgba.size());
  for (int y = 0; y < picture.height; ++y)
    std::copy_n(picture.rgba.data() + (picture.height - 1 - y) * row, row, flipped.data() + y * row);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped.data());
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (repeat) {
    glGenerateMipmap(GL_TEXTURE_2D);
    // Bilinear in the nearest mipmap: half the reads of blending two, which a software renderer
    // pays at every pixel of the ground.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  } else {
    // GL's default minifying filter reads mipmaps, and a clamped texture has none here; without
    // this it would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  s.texture.width = picture.width;
  s.texture.height = picture.height;
  s.live = true;
  return {index, s.generation};
}

// Does nothing for an empty or stale handle, so callers may pass one freely. Raising the
// generation is what kills old handles: a slot at generation 4 goes to 5, and a handle still
// saying 4 no longer resolves in get().
void TexturePool::destroy(Handle h) {
  if (!get(h)) return;
  Slot& s = slots_[h.index];
  glDeleteTextures(1, &s.texture.id);
  s.texture = {};
  s.live = false;
  ++s.generation;
  free_.push_back(h.index);
}

const Texture* TexturePool::get(Handle h) const {
  if (!h || h.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[h.index];
  return s.live && s.generation == h.generation ? &s.texture : nullptr;
}

// Loads a picture once per name and wrap mode, as the two modes are separate textures. A failed
// load is remembered too, as an empty handle, so the file is not read and the error not logged at
// every draw.
Handle TexturePool::picture(const std::string& content_dir, const std::string& name, bool repeat) {
  std::string key = name + (repeat ? "#r" : "#c");
  if (auto it = by_name_.find(key); it != by_name_.end()) return it->second;
  std::string path = content_dir + "/pictures/" + name + ".png";
  Picture p;
  Handle h;
  if (!load_picture_file(path, p))
    log_error("cannot read the picture " + path + " (" + stbi_failure_reason() + "); drawing a plain colour");
  else
    h = create(p, repeat);
  by_name_[key] = h;
  return h;
}

void TexturePool::clear() {
  for (uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].live) destroy({i, slots_[i].generation});
  // The names must go with the slots, or picture() would keep handing out dead handles.
  by_name_.clear();
}

// Builds on first use. The flag is set before the attempt, so a program that fails is logged once
// and stays 0 instead of being compiled again each frame.
GLuint Program::get() {
  if (built) return id;
  built = true;
  id = build_program(vertex.c_str(), fragment.c_str(), what.c_str());
  vertex.clear();
  fragment.clear();
  return id;
}

// Needs get() to have run, since the location is looked up in id. A name the program lacks is
// cached as -1, which GL ignores when setting uniforms.
GLint Program::uniform(const char* name) {
  auto it = uniforms.find(name);
  if (it != uniforms.end()) return it->second;
  GLint loc = glGetUniformLocation(id, name);
  uniforms.emplace(name, loc);
  return loc;
}

namespace {

GLuint compile(GLenum kind, const char* source, const char* what) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char text[2048];
    glGetShaderInfoLog(s, sizeof text, nullptr, text);
    log_error(std::string("the ") + what + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
              " shader does not compile: " + text);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

} // namespace

// Both stages are compiled before either is checked, so errors in both show up in one run. Returns
// 0 on any failure, with nothing left allocated.
GLuint build_program(const char* vertex, const char* fragment, const char* what) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex, what);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, what);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; they go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char text[2048];
    glGetProgramInfoLog(p, sizeof text, nullptr, text);
    log_error(std::string("the ") + what + " shaders do not link: " + text);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

} // namespace engine::render_detail
