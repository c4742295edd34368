// The scene pass: batches of instanced meshes, the shadow map, the sky, particles, and reading the
// frame back.
//
// Sections: set-up and teardown / meshes / collecting the frame / shadows / sky / meshes drawn /
// particles / the frame / reading back

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "engine/log.h"
#include "engine/render/registry.h"
#include "engine/render/renderer_impl.h"
#include "engine/render/shaders.h"
#include "engine/window/window.h"

namespace engine {

using namespace render_detail;

namespace {

// This is the least ground the shadows cover unless the far clip is nearer. light_matrix stretches
// it for a narrow view, up to three times this length.
constexpr float SHADOW_DISTANCE = 120;  // metres of ground ahead that shadows cover, at a 60 degree view
// Taken off the near side of the light's box in light_matrix, so a tall caster between the sun and
// the visible ground is still drawn into the shadow map.
constexpr float SHADOW_REACH = 250;     // metres towards the sun that casters may stand above it
constexpr float SHADOW_QUANTUM = 8;     // metres the light's box grows by, so it keeps a size
// Counted afresh for each camera, because draw_particles starts with empty lists on every call.
constexpr size_t MAX_PARTICLES = 16384; // per frame, all emitters together
constexpr float MIN_PARTICLE_ALPHA = 0.004f; // fainter particles are not drawn (the shader drops them)
constexpr Color FOAM{0.9f, 0.92f, 0.9f, 1}; // of water whose material names none
// The fourth row of a matrix that only moves, turns and scales is 0 0 0 1, so it is not stored.
// Four floats fill one texel, which makes three texels a joint.
constexpr size_t JOINT_FLOATS = 12;     // a joint matrix's three rows
// Sets the joint texture's width to 64 * 3 = 192 texels. A change here needs the same change in
// the shaders, or they fetch rows of other joints.
constexpr size_t JOINTS_PER_ROW = 64;   // of the joint texture, as the shaders read it
constexpr size_t LOD_MIN_TRIANGLES = 400; // a model's mesh gets coarser copies from this many up
constexpr int LOD_LEVELS = 4;           // coarser copies tried, each cell twice the last

// Like the two helpers below, it writes to the program in use, which must therefore be `p`:
// glUniform calls act on the current program, while `p` only supplies the location. GL_FALSE means
// the sixteen floats go up column by column, as they lie in `m.m`.
void uniform_mat(Program& p, const char* name, const Mat4& m) { glUniformMatrix4fv(p.uniform(name), 1, GL_FALSE, m.m); }
void uniform_vec(Program& p, const char* name, Vec3 v) { glUniform3f(p.uniform(name), v.x, v.y, v.z); }
void uniform_rgb(Program& p, const char* name, Color c) { glUniform3f(p.uniform(name), c.r, c.g, c.b); }

// How far a matrix stretches its unit vectors at most: scales a bounding radius.
float largest_scale(const Mat4& m) {
  // The first three columns are where the unit vectors x, y and z land, so their lengths are the
  // scales along them. A scale of (1, 3, 2) gives 3, and a radius of 2 grows to 6.
  float largest = 0;
  for (int c = 0; c < 3; ++c) largest = std::max(largest, Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}.length());
  return largest;
}

// The world-space sphere around a mesh, packed with the centre in xyz and the radius in w. A
// negative w has a meaning of its own to Frustum::sees (do not cull), so callers pass only real
// radii here.
Vec4 sphere(const Mat4& model, Vec3 centre, float radius) {
  Vec3 c = model.transform_point(centre);
  return {c.x, c.y, c.z, radius * largest_scale(model)};
}

// The six planes of a view-projection matrix (inside: dot(plane.xyz, p) + plane.w >= 0).
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    // A point is inside the clip volume when -w <= x <= w, and likewise for y and z. Written with
    // the matrix rows, w + x >= 0 and w - x >= 0 are plane equations in world space, so the sums
    // and differences of row 3 with rows 0 to 2 give the six planes.
    auto row = [&](int r) { return Vec4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
    Vec4 w = row(3);
    for (int i = 0; i < 3; ++i) {
      Vec4 r = row(i);
      planes[i * 2] = {w.x + r.x, w.y + r.y, w.z + r.z, w.w + r.w};
      planes[i * 2 + 1] = {w.x - r.x, w.y - r.y, w.z - r.z, w.w - r.w};
    }
    // Dividing by the normal's length turns the plane equation into a distance in metres, which
    // `sees` needs to compare it with a radius. A normal of length 0 is left as it is to avoid
    // dividing by zero.
    for (Vec4& p : planes) {
      float length = Vec3{p.x, p.y, p.z}.length();
      if (length > 0) p = {p.x / length, p.y / length, p.z / length, p.w / length};
    }
  }
  // Rejects a sphere only when it lies wholly behind one plane. A sphere outside near a corner,
  // cut by two planes, can still pass: it costs a draw but loses nothing from the picture. A
  // negative radius means unknown bounds and passes at once.
  bool sees(const Vec4& s) const {
    if (s.w < 0) return true;
    for (const Vec4& p : planes)
      if (p.x * s.x + p.y * s.y + p.z * s.z + p.w < -s.w) return false;
    return true;
  }
};

// Local bounding radius of a primitive mesh about its centre.
float primitive_radius(const MeshRenderer& m) {
  // Half the diagonal reaches the farthest corner: a box of 2 by 2 by 1 has a diagonal of 3 and a
  // radius of 1.5. Signs are dropped because a negative size builds the same mesh as its positive
  // one in mesh_for.
  Vec3 s{std::fabs(m.size.x), std::fabs(m.size.y), std::fabs(m.size.z)};
  switch (m.mesh) {
  case MeshKind::Box:
  case MeshKind::Terrain: return 0.5f * s.length();
  case MeshKind::Sphere: return 0.5f * s.x;
  case MeshKind::Capsule:
  case MeshKind::Cylinder: return 0.5f * std::sqrt(s.x * s.x + s.y * s.y);
  case MeshKind::Plane: return 0.5f * std::sqrt(s.x * s.x + s.z * s.z);
  case MeshKind::Water: break; // in pieces, each with its own sphere
  case MeshKind::Model: break;
  }
  // Stands for "no single sphere". collect_batches turns it into bounds that are not culled.
  return -1;
}

// Climbs to the root by recursion, so a point goes through the object's own transform first and
// its ancestors' after. Nothing is cached: each call costs one matrix product per ancestor.
Mat4 world_matrix(const GameObject& o) {
  const Transform& t = o.transform();
  Mat4 local = Mat4::trs(t.local_position(), t.local_rotation(), t.local_scale());
  return o.parent() ? world_matrix(*o.parent()) * local : local;
}

} // namespace

// --- set-up and teardown -------------------------------------------------------------------------

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, because the unique_ptr in the header cannot delete
// an incomplete one.
Renderer::~Renderer() = default;

Renderer::Impl::~Impl() {
  if (!open) return;
  close_text();
  textures.clear();
  for (GpuMesh& m : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    if (m.skin_vbo) glDeleteBuffers(1, &m.skin_vbo);
    if (m.tint_vbo) glDeleteBuffers(1, &m.tint_vbo);
  }
  GLuint buffers[] = {instance_vbo, particle_quad, particle_vbo, ui_vbo};
  glDeleteBuffers(4, buffers);
  GLuint arrays[] = {sky_vao, particle_vao, ui_vao};
  glDeleteVertexArrays(3, arrays);
  glDeleteFramebuffers(1, &shadow_fbo);
  glDeleteFramebuffers(1, &scaled_fbo);
  GLuint renderbuffers[] = {scaled_color, scaled_depth};
  glDeleteRenderbuffers(2, renderbuffers);
  glDeleteTextures(1, &shadow_map);
  glDeleteTextures(1, &joint_texture);
  glDeleteTextures(1, &cloud_texture);
  for (Program& p : lit) glDeleteProgram(p.id);
  for (Program& p : depth) glDeleteProgram(p.id);
  for (Program* p : {&sky, &particles, &ui}) glDeleteProgram(p->id);
}

// `open` turns true only after build succeeds. Until then draw, draw_ui and read_frame return
// without touching GL, so a failed start leaves a renderer that draws nothing.
bool Renderer::open(Window& window) {
  assert(!impl_->open && "a renderer opens once");
  impl_->window = &window;
  if (!impl_->build()) return false;
  impl_->open = true;
  return true;
}

bool Renderer::is_open() const { return impl_->open; }
void Renderer::set_shadows(bool enabled) { impl_->shadows = enabled; }
void Renderer::set_shadow_resolution(int pixels) { impl_->shadow_size = std::clamp(pixels, 256, 4096); }
void Renderer::set_world_scale(float scale) { impl_->world_scale = scale > 0 ? std::clamp(scale, 0.25f, 1.0f) : 1.0f; }
float Renderer::world_scale() const { return impl_->world_scale; }
void Renderer::finish() {
  if (impl_->open) glFinish();
}
const RenderStats& Renderer::stats() const { return impl_->stats; }
void Renderer::draw_ui(const UiDrawList& list) {
  if (impl_->open) impl_->draw_ui(list);
}

bool Renderer::Impl::build() {
  // Every set a draw can ask for: shadowed or not, times rigid, one-bone or four-bone skinned,
  // and water (never skinned). Each is compiled when first drawn with; the interface's, which
  // every frame draws with, at once, so a driver that refuses shaders is found here.
  for (unsigned skin : {0u, unsigned{ONE_BONE}, unsigned{FOUR_BONES}}) {
    for (unsigned features : {skin, skin | SHADOWED})
      lit[features] = {mesh_source(LIT_VS, features), mesh_source(LIT_FS, features), "mesh " + std::to_string(features)};
    depth[skin] = {mesh_source(DEPTH_VS, skin), mesh_source(DEPTH_FS, skin), "shadow " + std::to_string(skin)};
  }
  for (unsigned features : {unsigned{WATER}, unsigned{WATER | SHADOWED}})
    lit[features] = {mesh_source(LIT_VS, features), mesh_source(LIT_FS, features), "water"};
  sky = {SKY_VS, SKY_FS, "sky"};
  particles = {PARTICLE_VS, PARTICLE_FS, "particle"};
  ui = {UI_VS, UI_FS, "interface"};
  if (!ui.get()) return false;

  Picture one{1, 1, {255, 255, 255, 255}};
  white = textures.create(one, true);
  glVertexAttrib4f(11, 1, 1, 1, 1); // the tint of meshes without per-vertex colours
  glGenBuffers(1, &instance_vbo);
  glGenVertexArrays(1, &sky_vao);

  glGenVertexArrays(1, &particle_vao);
  glBindVertexArray(particle_vao);
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenBuffers(1, &particle_quad);
  glBindBuffer(GL_ARRAY_BUFFER, particle_quad);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &particle_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo);
  for (GLuint loc : {1u, 2u}) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(static_cast<uintptr_t>((loc - 1) * 4 * sizeof(float))));
    glVertexAttribDivisor(loc, 1);
  }

  glGenVertexArrays(1, &ui_vao);
  glBindVertexArray(ui_vao);
  glGenBuffers(1, &ui_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, ui_vbo);
  for (GLuint loc : {0u, 1u, 2u}) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(static_cast<uintptr_t>(loc * 4 * sizeof(float))));
  }
  glBindVertexArray(0);

  glGenFramebuffers(1, &shadow_fbo);
  glGenTextures(1, &shadow_map);
  glGenTextures(1, &joint_texture);
  glBindTexture(GL_TEXTURE_2D, joint_texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

// The cloud noise into a one-channel texture with its mipmaps (the plane shrinks to lines at the
// horizon). A one-off, before the first frame with a sky: a few tens of milliseconds on a software
// renderer. Leaves the window's frame buffer bound.
void Renderer::Impl::bake_clouds() {
  clouds_baked = true;
  GLuint program = build_program(CLOUD_VS, CLOUD_FS, "clouds");
  if (!program) return; // said why; the sky shows no clouds
  glGenTextures(1, &cloud_texture);
  glBindTexture(GL_TEXTURE_2D, cloud_texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, CLOUD_TEXELS, CLOUD_TEXELS, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Bilinear within the nearest mipmap: half the reads of blending two, and no shimmer.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cloud_texture, 0);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) {
    glViewport(0, 0, CLOUD_TEXELS, CLOUD_TEXELS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(program);
    glBindVertexArray(sky_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glGenerateMipmap(GL_TEXTURE_2D);
  } else {
    log_error("the sky's clouds cannot be drawn into a texture; the sky shows none");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteProgram(program);
}

// --- meshes --------------------------------------------------------------------------------------

uint32_t Renderer::Impl::mesh_for(const MeshRenderer& r) {
  // The key holds everything that shapes the mesh, so equal renderers share one upload and can
  // then share a draw call. A unit box gives "0 1.0000 1.0000 1.0000 1.0000 ". Colour, offset and
  // texture are left out because they travel with the instance or the batch. A new field that
  // changes the shape must join the key.
  char key[256];
  std::snprintf(key, sizeof key, "%d %.4f %.4f %.4f %.4f %s", static_cast<int>(r.mesh), r.size.x, r.size.y, r.size.z,
                r.texture_tiling, r.mesh == MeshKind::Terrain ? r.height_map.c_str() : "");
  if (auto it = mesh_index.find(key); it != mesh_index.end()) return it->second;

  Vec3 s{std::fabs(r.size.x), std::fabs(r.size.y), std::fabs(r.size.z)};
  float tiling = r.texture_tiling;
  MeshData data;
  switch (r.mesh) {
  case MeshKind::Box: data = make_box(s, tiling); break;
  case MeshKind::Sphere: data = make_sphere(s.x, tiling); break;
  case MeshKind::Capsule: data = make_capsule(s.x, s.y, tiling); break;
  case MeshKind::Cylinder: data = make_cylinder(s.x, s.y, tiling); break;
  case MeshKind::Plane: data = make_plane(s.x, s.z, tiling); break;
  case MeshKind::Terrain: {
    // When the picture cannot be read, `map` stays empty and the terrain comes out flat. The flat
    // mesh is stored under the key like any other, so the message is logged once and not on every
    // frame.
    Picture map;
    std::string path = content_dir + "/pictures/" + r.height_map + ".png";
    if (r.height_map.empty() || !load_picture_file(path, map))
      log_error("cannot read the height map " + path + "; the terrain is flat");
    data = make_terrain(map, s, tiling);
    break;
  }
  case MeshKind::Water: break; // drawn in pieces through water_pieces
  case MeshKind::Model: break; // drawn through model_parts_for
  }

  // An index into `meshes`, not a pointer: the vector moves its elements as it grows.
  uint32_t index = upload(data, nullptr);
  mesh_index.emplace(key, index);
  return index;
}

const std::vector<Renderer::Impl::FarPiece>& Renderer::Impl::far_terrain_pieces(const FarTerrain& f) {
  // The eleven numbers that shape the land. Colour and texture are absent, so changing them costs
  // no rebuild. Water pieces live in the same map, and the leading word of the key keeps the two
  // apart.
  char key[320];
  std::snprintf(key, sizeof key, "far %.2f %.2f %.1f %.2f %.2f %.2f %.2f %.2f %.2f %.4f %d", f.flat_size.x, f.flat_size.y,
                f.size, f.hill_height, f.hill_start, f.hill_distance, f.dune_height, f.river_width, f.river_depth,
                f.texture_tiling, f.seed);
  if (auto it = far_pieces.find(key); it != far_pieces.end()) return it->second;
  FarTerrainShape shape;
  shape.flat = f.flat_size;
  shape.size = f.size;
  shape.hill_height = f.hill_height;
  shape.hill_start = f.hill_start;
  // Keeps the distance over which hills rise at 1 metre or more, so a value of 0 in the content
  // still gives a slope of some length.
  shape.hill_distance = std::max(f.hill_distance, 1.0f);
  shape.dune_height = f.dune_height;
  shape.river_width = f.river_width;
  shape.river_depth = f.river_depth;
  shape.tiling = f.texture_tiling;
  shape.seed = f.seed;
  // Creates the entry and fills it in place, so later frames take the early return above and build
  // nothing.
  std::vector<FarPiece>& pieces = far_pieces[key];
  for (MeshPiece& p : split_far_terrain(make_far_terrain(shape), shape.flat))
    pieces.push_back({upload(p.mesh, nullptr), p.centre, p.radius});
  return pieces;
}

const std::vector<Renderer::Impl::FarPiece>& Renderer::Impl::water_pieces(const MeshRenderer& r) {
  // Water is finer across its river, so the river's width is part of its shape.
  const float river = r.material.empty() ? 0 : material(content_dir, r.material)->get_float("river_width", 0);
  char key[160];
  std::snprintf(key, sizeof key, "water %.4f %.4f %.4f %.2f", r.size.x, r.size.z, r.texture_tiling, river);
  if (auto it = far_pieces.find(key); it != far_pieces.end()) return it->second;
  std::vector<FarPiece>& pieces = far_pieces[key];
  const MeshData whole = make_water(std::fabs(r.size.x), std::fabs(r.size.z), river, r.texture_tiling);
  for (MeshPiece& p : split_water(whole, river)) {
    const uint32_t mesh = upload(p.mesh, nullptr);
    meshes[mesh].swells = true;
    pieces.push_back({mesh, p.centre, p.radius + 1}); // and the swell above it
  }
  return pieces;
}

// Puts a mesh into GPU buffers and returns its index in `meshes`. Skin and tints are optional and
// must have one entry per vertex: with any other count they are ignored, and the mesh is drawn
// rigid or with the constant white tint.
uint32_t Renderer::Impl::upload(const MeshData& data, const std::vector<ModelSkinWeights>* skin,
                                const std::vector<Color>* tints) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  // Locations 3 to 6 take the columns of an instance's matrix, 7 its colour and 8 its flags, one
  // step per instance. No pointers are set here, because each draw starts at a different place in
  // the instance buffer: bind_instances sets them just before drawing.
  for (GLuint loc = 3; loc <= 8; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }
  if (skin && skin->size() == data.vertices.size()) {
    // Rigid parts on a skeleton (every vertex on one bone) read one joint matrix, not four.
    bool one_bone = std::all_of(skin->begin(), skin->end(), [](const ModelSkinWeights& w) {
      // Tests the last three weights exactly against 0, so a vertex with even a tiny second
      // influence makes the whole mesh use the four-bone program.
      return w.weights[1] == 0 && w.weights[2] == 0 && w.weights[3] == 0;
    });
    m.skin = one_bone ? ONE_BONE : FOUR_BONES;
    glGenBuffers(1, &m.skin_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.skin_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skin->size() * sizeof(ModelSkinWeights)), skin->data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(ModelSkinWeights),
                          reinterpret_cast<void*>(offsetof(ModelSkinWeights, joints)));
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(ModelSkinWeights),
                          reinterpret_cast<void*>(offsetof(ModelSkinWeights, weights)));
  }
  if (tints && tints->size() == data.vertices.size()) {
    glGenBuffers(1, &m.tint_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.tint_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(tints->size() * sizeof(Color)), tints->data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(11);
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, sizeof(Color), nullptr);
  }
  glGenBuffers(1, &m.ibo);
  // The index buffer binding is stored in the vertex array, so this must happen while m.vao is
  // bound, and draws need not bind it again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  m.index_count = static_cast<GLsizei>(data.indices.size());
  glBindVertexArray(0);
  meshes.push_back(m);
  return static_cast<uint32_t>(meshes.size() - 1);
}

const std::vector<ModelPart>& Renderer::Impl::model_parts_for(const MeshRenderer& r) {
  // A mesh's parts are loaded once per file and index. The newline between the two keeps a name
  // ending in digits from running into the index.
  std::string key = r.model + "\n" + std::to_string(r.model_mesh);
  if (auto it = model_parts.find(key); it != model_parts.end()) return it->second;
  // The entry exists before the file is looked at, so a bad index leaves an empty list behind and
  // its message is not repeated on later frames.
  std::vector<ModelPart>& parts = model_parts[key];
  std::shared_ptr<const ModelData> model = load_model(content_dir, r.model);
  if (r.model_mesh < 0 || r.model_mesh >= static_cast<int>(model->meshes.size())) {
    if (!model->empty()) log_error("model " + model->origin + " has no mesh " + std::to_string(r.model_mesh));
    return parts;
  }
  // One future draw call: the primitives that agree on texture, lighting, sidedness and skinning,
  // joined together. Their colours may differ, because colour goes into a tint per vertex. Three
  // untextured rigid primitives in red, green and blue, otherwise alike, become one part.
  struct Gathered {
    ModelPart part;
    bool skinned = false;
    MeshData data;
    std::vector<Color> tints;
    std::vector<ModelSkinWeights> skin;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  };
  std::vector<Gathered> gathered;
  for (const ModelPrimitive& p : model->meshes[static_cast<size_t>(r.model_mesh)].primitives) {
    ModelPart part;
    Color color;
    if (p.material >= 0) {
      const ModelMaterial& m = model->materials[static_cast<size_t>(p.material)];
      color = m.color;
      part.unlit = m.unlit;
      part.double_sided = m.double_sided;
      if (m.image >= 0) {
        // Names an image by file and index, so two meshes of one file that use the same image
        // share one texture. try_emplace reports whether the entry is new, and only then is the
        // texture made.
        std::string image_key = model->origin + "#" + std::to_string(m.image);
        auto [it, fresh] = model_textures.try_emplace(image_key);
        if (fresh) it->second = textures.create(model->images[static_cast<size_t>(m.image)], true);
        part.texture = it->second;
      }
    }
    const bool skinned = !p.skin.empty();
    auto same = [&](const Gathered& g) {
      return g.part.texture == part.texture && g.part.unlit == part.unlit && g.part.double_sided == part.double_sided &&
             g.skinned == skinned;
    };
    auto into = std::find_if(gathered.begin(), gathered.end(), same);
    if (into == gathered.end()) {
      gathered.push_back({part, skinned, {}, {}, {}, {}, {}});
      into = gathered.end() - 1;
    }
    // Indices of a primitive count from its own first vertex. If the part already holds 24
    // vertices, the new primitive's index 0 must become 24. Taken before the vertices are
    // appended, or the shift would include them.
    const auto base = static_cast<uint32_t>(into->data.vertices.size());
    for (const ModelVertex& v : p.vertices) into->data.vertices.push_back({v.position, v.normal, v.uv});
    for (uint32_t i : p.indices) into->data.indices.push_back(base + i);
    into->tints.insert(into->tints.end(), p.vertices.size(), color);
    // Stays in step with the vertices because only skinned primitives join a skinned part. upload
    // checks the total count before it uses the weights.
    into->skin.insert(into->skin.end(), p.skin.begin(), p.skin.end());
    into->lo = {std::min(into->lo.x, p.bounds_min.x), std::min(into->lo.y, p.bounds_min.y), std::min(into->lo.z, p.bounds_min.z)};
    into->hi = {std::max(into->hi.x, p.bounds_max.x), std::max(into->hi.y, p.bounds_max.y), std::max(into->hi.z, p.bounds_max.z)};
  }
  for (Gathered& g : gathered) {
    g.part.mesh = upload(g.data, g.skinned ? &g.skin : nullptr, &g.tints);
    g.part.centre = (g.lo + g.hi) * 0.5f;
    // Half the diagonal of the bounds: from (-1, -1, -1) to (1, 1, 1) it is about 1.73. It must be
    // set before add_lods, which takes its cell size from it, and the part is copied into the list
    // only after its copies are attached.
    g.part.radius = (g.hi - g.lo).length() * 0.5f;
    add_lods(g.part, g.data, g.skinned ? &g.skin : nullptr, g.tints);
    parts.push_back(g.part);
  }
  return parts;
}

// The coarser copies of a mesh of many triangles, from cells of a sixteenth of its radius up; a
// copy that saves too little over the last one kept is left out, and none is made of fewer than a
// handful of triangles. A skinned mesh's vertices cluster only with those of the same bone.
void Renderer::Impl::add_lods(ModelPart& part, const MeshData& data, const std::vector<ModelSkinWeights>* skin,
                              const std::vector<Color>& tints) {
  if (data.indices.size() / 3 < LOD_MIN_TRIANGLES) return;
  // Each vertex's group is the joint with its largest weight. The list stays empty for a rigid
  // mesh, which puts no limit on which vertices may merge.
  std::vector<uint32_t> bones;
  if (skin)
    for (const ModelSkinWeights& w : *skin)
      bones.push_back(static_cast<uint32_t>(w.joints[std::max_element(w.weights, w.weights + 4) - w.weights]));
  size_t kept = data.indices.size();
  // A radius of 1.6 metres tries cells of 0.1, 0.2, 0.4 and 0.8. They are lengths in the model's
  // own space; `visible` multiplies them by the instance's scale.
  float cell = part.radius / 16;
  for (int level = 0; level < LOD_LEVELS; ++level, cell *= 2) {
    std::vector<uint32_t> source;
    MeshData coarse = cluster_vertices(data, cell, bones, source);
    // Under twelve triangles the shape is gone, and the larger cells that follow would merge even
    // more, so the search ends.
    if (coarse.indices.size() < 3 * 12) break;
    // Keeps a copy only if it has at most four fifths of the indices of the last one kept. After
    // 3000 indices, 2500 is skipped (12500 > 12000) and 2400 is kept. The loop goes on after a
    // skip, since the next, doubled cell may save enough.
    if (coarse.indices.size() * 5 > kept * 4) continue;
    std::vector<Color> coarse_tints;
    std::vector<ModelSkinWeights> coarse_skin;
    // The copy's vertices are new, so colour and bone weights are fetched from the original vertex
    // that each one stands for.
    for (uint32_t v : source) {
      coarse_tints.push_back(tints[v]);
      if (skin) coarse_skin.push_back((*skin)[v]);
    }
    // Copies are added with rising cell size, an order `visible` depends on when it steps through
    // them.
    part.lods.push_back({upload(coarse, skin ? &coarse_skin : nullptr, &coarse_tints), cell});
    kept = coarse.indices.size();
  }
}

// Appends the matrices of one skinned mesh to the frame's joint data and returns the number of its
// first joint. Returns -1, with nothing appended, when the skin index is out of range or the count
// of bone objects differs from the skin's.
int Renderer::Impl::push_joints(const MeshRenderer& r) {
  std::shared_ptr<const ModelData> model = load_model(content_dir, r.model);
  if (r.model_skin < 0 || r.model_skin >= static_cast<int>(model->skins.size())) return -1;
  const ModelSkin& skin = model->skins[static_cast<size_t>(r.model_skin)];
  if (skin.joints.size() != r.joints.size()) return -1;
  // With 240 floats already stored, 20 joints come before this mesh, so its first is number 20.
  // The instance carries that number to the shader.
  int first = static_cast<int>(joint_data.size() / JOINT_FLOATS);
  for (size_t j = 0; j < r.joints.size(); ++j) {
    const GameObject* bone = r.joints[j].get();
    // The inverse bind matrix takes a vertex from the rest pose into the bone's space, and the
    // bone's world matrix takes it out into the world. The product already places the mesh, so
    // collect_batches gives the instance an identity matrix. A bone object that is gone counts as
    // identity.
    Mat4 m = bone ? world_matrix(*bone) * skin.inverse_bind[j] : Mat4{};
    for (int row = 0; row < 3; ++row) joint_data.insert(joint_data.end(), {m.at(row, 0), m.at(row, 1), m.at(row, 2), m.at(row, 3)});
  }
  return first;
}

void Renderer::Impl::upload_joints() {
  // Runs after collect_batches has gathered the joints and before the passes that read them.
  if (joint_data.empty()) return;
  constexpr size_t ROW = JOINTS_PER_ROW * JOINT_FLOATS;
  constexpr GLsizei WIDTH = JOINTS_PER_ROW * 3;
  // Rounds up to whole rows of 64 joints. 70 joints are 840 floats, which makes 2 rows, and the
  // data is padded with zeros to 1536 because the upload covers full rows.
  const int rows = static_cast<int>((joint_data.size() + ROW - 1) / ROW);
  joint_data.resize(static_cast<size_t>(rows) * ROW, 0.0f);
  glBindTexture(GL_TEXTURE_2D, joint_texture);
  // Storage is made again only when more rows are needed than before. A smaller frame overwrites
  // the first rows and leaves old ones below, which no instance of this frame points to.
  if (rows > joint_rows) {
    joint_rows = rows;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, WIDTH, rows, 0, GL_RGBA, GL_FLOAT, joint_data.data());
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, WIDTH, rows, GL_RGBA, GL_FLOAT, joint_data.data());
  }
}

// Aims the per-instance attributes at this batch's stretch of the shared buffer. ES 3.0 has no
// draw call that starts at a given instance, so the offset goes into the pointers. instance_vbo
// must hold the list that `visible` laid out for this batch, or `first` points at other instances.
void Renderer::Impl::bind_instances(const Batch& b, GLuint vao) {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
  auto at = [&](size_t offset) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(b.first * sizeof(Instance) + offset));
  };
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(i * 4 * sizeof(float)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, color)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, flags)));
}

// --- collecting the frame ------------------------------------------------------------------------

namespace {

// What one draw call shares: mesh, texture, program features, faces drawn, shadow casting and
// the water's look.
struct BatchKey {
  // Everything that cannot change inside one instanced draw. What may differ between instances
  // (matrix, colour, unlit flag, first joint) is in Instance instead, so differently coloured
  // boxes can share a batch.
  uint32_t mesh;
  Handle texture;
  unsigned features;
  bool casts, double_sided;
  // Compared by address, and null unless the batch uses the water program, so meshes that cannot
  // show water are not split by it.
  const Material* water;
  friend bool operator==(const BatchKey&, const BatchKey&) = default;
};

struct BatchKeyHash {
  // Mixes the fields with shifts that may overlap. Two keys with the same hash only cost a
  // comparison, because the full == decides.
  size_t operator()(const BatchKey& k) const {
    uint64_t h = (uint64_t{k.mesh} << 32) ^ (uint64_t{k.texture.index} << 8) ^ (uint64_t{k.texture.generation} << 20) ^
                 (k.features << 1) ^ (k.casts ? 1u : 0u) ^ (k.double_sided ? 64u : 0u);
    return std::hash<uint64_t>{}(h) ^ std::hash<const void*>{}(k.water);
  }
};

// Every enabled mesh of the world, grouped so that one draw call covers a mesh, texture and program.
std::vector<Batch> collect_batches(World& world, Renderer::Impl& r) {
  std::vector<Batch> batches;
  std::unordered_map<BatchKey, size_t, BatchKeyHash> by_key;
  auto batch_for = [&](uint32_t mesh, Handle tex, bool casts, bool receives, bool double_sided,
                       const std::shared_ptr<Material>& water) -> Batch& {
    unsigned features = r.meshes[mesh].skin | (receives ? SHADOWED : 0u) | (water && !r.meshes[mesh].skin ? WATER : 0u);
    BatchKey key{mesh, tex, features, casts, double_sided, features & WATER ? water.get() : nullptr};
    auto [it, fresh] = by_key.try_emplace(key, batches.size());
    if (fresh) {
      Batch b;
      b.mesh = mesh;
      b.texture = tex;
      b.casts = casts;
      b.double_sided = double_sided;
      b.features = features;
      if (features & WATER) b.water = water;
      batches.push_back(std::move(b));
    }
    return batches[it->second];
  };
  r.joint_data.clear();
  r.shore = nullptr;
  r.swell = {};
  // The far land never receives shadows: the shadow map covers the playable ground around the
  // view, and reading it there would cost every far pixel for nothing.
  for (FarTerrain* f : enabled<FarTerrain>(world)) {
    if (!f->is_active_and_enabled()) continue;
    Handle tex = f->texture.empty() ? Handle{} : r.textures.picture(r.content_dir, f->texture, true);
    Instance inst;
    Mat4 model = world_matrix(f->game_object());
    std::copy_n(model.m, 16, inst.model);
    inst.color[0] = f->color.r, inst.color[1] = f->color.g, inst.color[2] = f->color.b, inst.color[3] = f->color.a;
    inst.flags[0] = inst.flags[1] = inst.flags[2] = inst.flags[3] = 0;
    for (const Renderer::Impl::FarPiece& piece : r.far_terrain_pieces(*f)) {
      Batch& b = batch_for(piece.mesh, tex, false, false, false, nullptr);
      b.instances.push_back(inst);
      b.bounds.push_back(sphere(model, piece.centre, piece.radius));
    }
  }
  for (MeshRenderer* m : enabled<MeshRenderer>(world)) {
    if (!m->is_active_and_enabled()) continue;
    if (m->mesh == MeshKind::Model) {
      const std::vector<ModelPart>& parts = r.model_parts_for(*m);
      if (parts.empty()) continue;
      // A skinned mesh whose bones do not fit draws in its rest pose where it stands.
      int first_joint = m->model_skin >= 0 ? r.push_joints(*m) : -1;
      Instance inst;
      Mat4 placed = world_matrix(m->game_object());
      Mat4 model = first_joint >= 0 ? Mat4{} : placed;
      std::copy_n(model.m, 16, inst.model);
      inst.flags[0] = 0;
      inst.flags[2] = static_cast<float>(std::max(first_joint, 0));
      inst.flags[3] = 0;
      inst.color[0] = m->color.r;
      inst.color[1] = m->color.g;
      inst.color[2] = m->color.b;
      inst.color[3] = m->color.a;
      for (const ModelPart& part : parts) {
        if (r.meshes[part.mesh].skin && first_joint < 0) continue;
        // Bones carry a skinned mesh away from its rest pose (a fall, a blast): a wider sphere.
        float radius = first_joint >= 0 ? part.radius * 1.5f + 2 : part.radius;
        inst.flags[1] = part.unlit ? 1.0f : 0.0f;
        Batch& b = batch_for(part.mesh, part.texture, m->cast_shadows, m->receive_shadows && !part.unlit,
                             part.double_sided, nullptr);
        b.instances.push_back(inst);
        b.bounds.push_back(sphere(placed, part.centre, radius));
        if (!part.lods.empty()) {
          if (b.lods.empty()) b.lods = part.lods;
          b.scales.push_back(largest_scale(placed));
        }
      }
      continue;
    }
    Color color = m->color;
    std::string texture = m->texture;
    bool unlit = false;
    std::shared_ptr<Material> water;
    if (!m->material.empty()) {
      auto shared = material(r.content_dir, m->material);
      color = shared->color;
      texture = shared->texture;
      unlit = shared->shader == ShaderKind::Unlit;
      if (shared->shader == ShaderKind::Water) water = shared;
    }
    Handle tex = texture.empty() ? Handle{} : r.textures.picture(r.content_dir, texture, true);
    Instance inst;
    Mat4 model = world_matrix(m->game_object()) * Mat4::translation(m->offset);
    if (water) {
      float top = model.transform_point({0, m->mesh == MeshKind::Box ? 0.5f * std::fabs(m->size.y) : 0.0f, 0}).y;
      if (!r.shore || top > r.water_level) r.water_level = top;
      r.shore = water;
      if (m->mesh == MeshKind::Water && r.swell.height <= 0) {
        r.swell.height = std::max(water->get_float("swell_height", 0.3f), 0.0f);
        r.swell.from_world = model.inverse();
        r.swell.calm = {0.5f * water->get_float("river_width", 0), 0.5f * std::fabs(m->size.x), 0.5f * std::fabs(m->size.z)};
      }
    }
    std::copy_n(model.m, 16, inst.model);
    inst.color[0] = color.r;
    inst.color[1] = color.g;
    inst.color[2] = color.b;
    inst.color[3] = color.a;
    inst.flags[0] = 0;
    inst.flags[1] = unlit ? 1.0f : 0.0f;
    inst.flags[2] = inst.flags[3] = 0;
    if (m->mesh == MeshKind::Water) {
      for (const Renderer::Impl::FarPiece& piece : r.water_pieces(*m)) {
        Batch& b = batch_for(piece.mesh, tex, m->cast_shadows, m->receive_shadows && !unlit, false, water);
        b.instances.push_back(inst);
        b.bounds.push_back(sphere(model, piece.centre, piece.radius));
      }
      continue;
    }
    Batch& batch = batch_for(r.mesh_for(*m), tex, m->cast_shadows, m->receive_shadows && !unlit, false, water);
    batch.instances.push_back(inst);
    float radius = primitive_radius(*m);
    batch.bounds.push_back(radius < 0 ? Vec4{0, 0, 0, -1} : sphere(model, {}, radius));
  }
  return batches;
}

// How big a pixel of a view is, metres: `at_eye` plus `per_metre` for each metre away from the eye
// (a perspective view), or `at_eye` everywhere (the light's).
struct PixelSize {
  float at_eye = 0;
  float per_metre = 0;
};

// The instances a view sees, batched as before, laid out in `all` for one upload; an instance of a
// mesh with coarser copies goes to the coarsest whose cells it shows no bigger than a pixel. Given
// an eye, nearest batch first, by the far side of its nearest instance's sphere (what is never
// culled, last): what stands in front (the weapon in hand, above all; then what stands on the
// ground) hides the pixels behind it before they are shaded, and the ground and the far land and
// water under everything come last.
std::vector<Batch> visible(const std::vector<Batch>& batches, const Frustum& view, bool casters_only,
                           std::vector<Instance>& all, PixelSize pixel, const Vec3* eye = nullptr) {
  // Copies only what the view needs and leaves `batches` as it was, because the same list is
  // filtered again for the shadow map and for each camera.
  std::vector<Batch> out;
  std::vector<std::pair<float, size_t>> order;
  for (const Batch& b : batches) {
    if (casters_only && !b.casts) continue;
    // One kept batch for the mesh itself and one for each of its coarser copies.
    std::vector<Batch> kept(b.lods.size() + 1);
    std::vector<float> nearest(kept.size(), 1e30f);
    for (size_t level = 0; level < kept.size(); ++level) {
      Batch& k = kept[level];
      k.mesh = level == 0 ? b.mesh : b.lods[level - 1].mesh;
      k.texture = b.texture;
      k.casts = b.casts;
      k.double_sided = b.double_sided;
      // The coarser copies run with the full mesh's program. Their weights come from its own
      // vertices, so a one-bone mesh has one-bone copies.
      k.features = b.features;
      k.water = b.water;
    }
    for (size_t i = 0; i < b.instances.size(); ++i) {
      if (!view.sees(b.bounds[i])) continue;
      const Vec4& s = b.bounds[i];
      // Distance to the sphere's centre. It stays 0 for the light's view, which has no eye, and
      // for bounds that are not culled.
      const float away = eye && s.w >= 0 ? (Vec3{s.x, s.y, s.z} - *eye).length() : 0;
      size_t level = 0;
      if (!b.lods.empty()) {
        // Measured to the near side of the sphere, so no part of the mesh is judged as farther
        // than it is. With cells of 0.05, 0.1 and 0.2 metres at scale 1 and a pixel of 0.12, the
        // loop stops at the copy of 0.1. An eye inside the sphere gives 0 and the full mesh.
        const float seen = pixel.at_eye + pixel.per_metre * std::max(away - s.w, 0.0f);
        while (level < b.lods.size() && b.lods[level].cell * b.scales[i] <= seen) ++level;
      }
      kept[level].instances.push_back(b.instances[i]);
      // The far side puts large things last: a tree 30 metres off with a radius of 4 counts as 34,
      // while ground of radius 212 under the eye counts as at least 212. Unculled instances leave
      // the starting 1e30.
      if (eye && s.w >= 0) nearest[level] = std::min(nearest[level], away + s.w);
    }
    for (size_t level = 0; level < kept.size(); ++level) {
      if (kept[level].instances.empty()) continue;
      order.emplace_back(nearest[level], out.size());
      out.push_back(std::move(kept[level]));
    }
  }
  if (eye) {
    // Stable, so batches at equal distance keep the order they were collected in.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Batch> sorted;
    sorted.reserve(out.size());
    for (const auto& [distance, index] : order) sorted.push_back(std::move(out[index]));
    out = std::move(sorted);
  }
  // Done after sorting, so that `first` matches the final order. The caller must upload `all`
  // before the next call to this function replaces it.
  all.clear();
  for (Batch& b : out) {
    b.first = all.size();
    all.insert(all.end(), b.instances.begin(), b.instances.end());
  }
  return out;
}

void upload_instances(GLuint buffer, const std::vector<Instance>& all) {
  // Replaces the whole buffer for each view. glBufferData gives it new storage, so draws already
  // issued from the old contents are not disturbed.
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Instance)), all.data(), GL_STREAM_DRAW);
}

// The playable ground's height: where the far land meets it, or 0 in a world without far land.
float ground_height(World& world) {
  for (FarTerrain* f : enabled<FarTerrain>(world))
    if (f->is_active_and_enabled()) return f->transform().position().y;
  return 0;
}

Light* sun_of(World& world) {
  for (Light* l : enabled<Light>(world))
    if (l->is_active_and_enabled()) return l;
  return nullptr;
}

} // namespace

// --- shadows -------------------------------------------------------------------------------------

namespace {

// The light's box, fitted to the ground the camera sees out to the shadow distance (farther when
// the view is zoomed in): where the corner rays meet the ground, or the horizon at that distance.
// A square in the light's view, its size rounded up and its centre on whole texels, so shadow
// edges hold still while the camera moves and turns.
Mat4 light_matrix(const Camera& camera, Vec3 sun, float ground, int map_size) {
  // Clamped away from 0 and 180 degrees, where the tangent would be 0 or run off to huge values.
  const float tan_half = std::tan(std::clamp(camera.field_of_view, 1.0f, 179.0f) * 0.5f * DEG_TO_RAD);
  // 0.577 is the tangent of 30 degrees, so a 60 degree view reaches 120 metres. At 30 degrees the
  // sum is 120 * 0.577 / 0.268, about 258, and narrower views stop at 360. The far clip is applied
  // last and may bring it under 120.
  const float reach = std::min(std::clamp(SHADOW_DISTANCE * 0.577f / tan_half, SHADOW_DISTANCE, 3 * SHADOW_DISTANCE),
                               camera.far_clip);
  const Vec3 eye = camera.view_position();
  const Quat view = camera.view_rotation();
  // An eye at or below the ground still gets a small positive height, so the division below gives
  // a distance ahead of the eye.
  const float height = std::max(eye.y - ground, 0.1f);
  std::vector<Vec3> seen;
  // height / -d.y is the length along the ray to the ground, and times `across` it is the distance
  // over the ground. From 10 metres up, a ray with d.y = -0.6 and across = 0.8 lands after 16.7
  // metres, 13.3 metres away. Rays that land too far, or not at all, are cut at `reach`.
  auto ground_along = [&](Vec3 d) {
    Vec3 flat{d.x, 0, d.z};
    float across = flat.length();
    if (d.y < 0 && height / -d.y * across <= reach) {
      seen.push_back(eye + d * (height / -d.y));
    } else if (across > 1e-4f) {
      Vec3 far = eye + flat * (reach / across);
      seen.push_back({far.x, ground, far.z});
    } else {
      seen.push_back({eye.x, ground, eye.z}); // looking straight down
    }
  };
  // Six rays: the four corners of the view and the middle of its top and bottom edge. Points cut
  // at `reach` lie on an arc around the eye, and the middle ray catches the part that bulges past
  // the line between the corners.
  for (float sx : {-1.0f, 0.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f}) ground_along((view * Vec3{sx * tan_half * camera.aspect(), sy * tan_half, 1}).normalized());
  // With the sun almost overhead, the up vector is nearly parallel to its direction and cannot fix
  // the turn, so forward takes its place.
  const Quat turn = Quat::look_rotation(sun, std::fabs(sun.y) > 0.99f ? Vec3::forward() : Vec3::up());
  const Quat to_light = turn.inverse();
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (Vec3 p : seen)
    for (float lift : {0.0f, 10.0f}) { // walls and roofs stand above the ground they shade
      Vec3 l = to_light * (p + Vec3{0, lift, 0});
      lo = {std::min(lo.x, l.x), std::min(lo.y, l.y), std::min(lo.z, l.z)};
      hi = {std::max(hi.x, l.x), std::max(hi.y, l.y), std::max(hi.z, l.z)};
    }
  float side = std::max(hi.x - lo.x, hi.y - lo.y) + 2;
  // An extent of 143 metres plus 2 of margin becomes 152, and stays 152 until the need passes
  // that. On a map of 1024 a texel is then about 0.148 metres.
  side = std::ceil(side / SHADOW_QUANTUM) * SHADOW_QUANTUM;
  const float texel = side / static_cast<float>(map_size);
  // Snapping the centre makes the box move in steps of one texel. Without it the edges would fall
  // on different fractions of a texel as the camera moves, and shimmer.
  const float cx = std::round((lo.x + hi.x) * 0.5f / texel) * texel, cy = std::round((lo.y + hi.y) * 0.5f / texel) * texel;
  // Only a rotation: the box's position is expressed by the bounds of the projection. Depth grows
  // along the sunlight, so the reach towards the sun is taken off the low side.
  Mat4 light_view = Mat4::rotation(to_light);
  Mat4 proj = Mat4::orthographic(cx - side * 0.5f, cx + side * 0.5f, cy - side * 0.5f, cy + side * 0.5f,
                                 lo.z - SHADOW_REACH, hi.z + 2);
  return proj * light_view;
}

} // namespace

void Renderer::Impl::shadow_pass(World&, const std::vector<Batch>& batches, const Mat4& light_view_proj) {
  if (shadow_allocated != shadow_size) {
    glBindTexture(GL_TEXTURE_2D, shadow_map);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size, shadow_size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_map, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log_error("the shadow map cannot be drawn into; shadows are off");
      shadows = false;
    }
    shadow_allocated = shadow_size;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
  glViewport(0, 0, shadow_size, shadow_size);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE); // open meshes (planes) cast too
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  for (unsigned skin : {0u, unsigned{ONE_BONE}, unsigned{FOUR_BONES}}) {
    Program& p = depth[skin];
    glUseProgram(p.get());
    uniform_mat(p, "u_light_view_proj", light_view_proj);
    if (skin) glUniform1i(p.uniform("u_joints"), 2);
  }
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, joint_texture);
  glActiveTexture(GL_TEXTURE0);
  GLuint current = 0;
  for (const Batch& b : batches) {
    if (!b.casts) continue;
    GLuint program = depth[b.features & (ONE_BONE | FOUR_BONES)].get();
    if (program != current) glUseProgram(current = program);
    bind_instances(b, meshes[b.mesh].vao);
    glDrawElementsInstanced(GL_TRIANGLES, meshes[b.mesh].index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instances.size()));
    ++stats.draw_calls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// --- sky -----------------------------------------------------------------------------------------

void Renderer::Impl::draw_sky(const Camera& camera, const RenderSettings* settings, Vec3 sun) {
  auto m = material(content_dir, settings->sky_material);
  Mat4 view_turn = Mat4::rotation(camera.view_rotation().inverse());
  Mat4 inverse = (camera.projection_matrix() * view_turn).inverse();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glUseProgram(sky.get());
  uniform_mat(sky, "u_inverse_view_proj", inverse);
  Color top = m->get_color("top", {0.25f, 0.45f, 0.8f, 1});
  Color clouds = m->get_color("clouds", {0.95f, 0.95f, 0.97f, 1});
  uniform_rgb(sky, "u_top", top);
  uniform_rgb(sky, "u_horizon", m->get_color("horizon", {0.7f, 0.8f, 0.9f, 1}));
  uniform_rgb(sky, "u_ground", m->get_color("ground", {0.35f, 0.33f, 0.3f, 1}));
  uniform_rgb(sky, "u_sun_color", m->get_color("sun", {1, 0.95f, 0.8f, 1}));
  uniform_rgb(sky, "u_cloud_color", clouds);
  // The clouds' undersides: darker, with the sky's blue in them.
  uniform_rgb(sky, "u_cloud_shade", {clouds.r * 0.72f + top.r * 0.18f, clouds.g * 0.72f + top.g * 0.18f,
                                     clouds.b * 0.72f + top.b * 0.18f, 1});
  uniform_vec(sky, "u_sun_direction", sun);
  uniform_rgb(sky, "u_fog_color", settings->fog_color);
  glUniform1f(sky.uniform("u_fog"), settings->fog ? 1.0f : 0.0f);
  const float turn = m->get_float("_Rotation", 0) * DEG_TO_RAD, c = std::cos(turn), s = std::sin(turn);
  const float turn_matrix[4] = {c, s, -s, c}; // columns: x' = c x - s z, z' = s x + c z
  glUniformMatrix2fv(sky.uniform("u_turn"), 1, GL_FALSE, turn_matrix);
  // More cloud cover lowers the noise level where clouds begin.
  glUniform1f(sky.uniform("u_cover"), 0.75f - 0.37f * std::clamp(m->get_float("cloudiness", 0.7f), 0.0f, 1.0f));
  glUniform1i(sky.uniform("u_clouds"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cloud_texture);
  glBindVertexArray(sky_vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.draw_calls;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

// --- meshes drawn --------------------------------------------------------------------------------

Program& Renderer::Impl::use_lit(unsigned features, const Camera& camera, const RenderSettings& s, Vec3 sun,
                                 Color sun_color, const Mat4& light_view_proj) {
  Program& program = lit[features];
  glUseProgram(program.get());
  if (lit_prepared[features] == view_pass) return program;
  lit_prepared[features] = view_pass;
  uniform_mat(program, "u_view_proj", camera.projection_matrix() * camera.view_matrix());
  uniform_vec(program, "u_sun_direction", sun);
  uniform_rgb(program, "u_sun_color", sun_color);
  uniform_rgb(program, "u_ambient", s.ambient_color);
  uniform_rgb(program, "u_fog_color", s.fog_color);
  glUniform1f(program.uniform("u_fog_density"), s.fog ? std::max(s.fog_density, 0.0f) : 0.0f);
  uniform_vec(program, "u_camera", camera.view_position());
  glUniform1i(program.uniform("u_texture"), 0);
  glUniform1f(program.uniform("u_water_level"), shore ? water_level : -1e9f);
  uniform_rgb(program, "u_foam", shore ? shore->get_color("foam", FOAM) : FOAM);
  glUniform1f(program.uniform("u_time"), static_cast<float>(std::fmod(seconds, 3600.0)));
  glUniform1f(program.uniform("u_swell_height"), swell.height);
  uniform_mat(program, "u_swell_from_world", swell.from_world);
  uniform_vec(program, "u_swell_calm", swell.calm);
  if (features & SHADOWED) {
    uniform_mat(program, "u_light_view_proj", light_view_proj);
    glUniform1f(program.uniform("u_shadow_texel"), 1.0f / static_cast<float>(shadow_size));
    glUniform1i(program.uniform("u_shadow_map"), 1);
  }
  if (features & (ONE_BONE | FOUR_BONES)) glUniform1i(program.uniform("u_joints"), 2);
  if (features & WATER) {
    // The water mirrors the sky near the horizon, where the sky meets the fog.
    Color reflection = s.fog_color;
    if (!s.sky_material.empty()) reflection = material(content_dir, s.sky_material)->get_color("horizon", s.fog_color);
    uniform_rgb(program, "u_reflection", reflection);
  }
  return program;
}

void Renderer::Impl::draw_batches(const std::vector<Batch>& batches, const Camera& camera,
                                  const RenderSettings* settings, Vec3 sun, Color sun_color,
                                  const Mat4& light_view_proj, bool shadowed) {
  // Supplies the field defaults when the world has no enabled settings.
  RenderSettings defaults;
  const RenderSettings& s = settings ? *settings : defaults;
  ++view_pass;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_map);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, joint_texture);
  glActiveTexture(GL_TEXTURE0);
  // No feature set has all bits on, so the first batch always selects a program.
  unsigned current = ~0u;
  Program* program = nullptr;
  const Material* water = nullptr;
  bool culling = true;
  for (const Batch& b : batches) {
    // When the frame has no shadow map, the shadow bit is dropped and the batch runs with the
    // plain program, which build made for each shadowed one.
    unsigned features = shadowed ? b.features : b.features & ~unsigned{SHADOWED};
    if (features != current) {
      program = &use_lit(current = features, camera, s, sun, sun_color, light_view_proj);
      // The newly chosen program may still hold another water's values, so forgetting the last
      // material makes the block below send them again.
      water = nullptr;
    }
    if (b.water && b.water.get() != water) {
      water = b.water.get();
      uniform_rgb(*program, "u_shallow", water->get_color("shallow", water->color));
      glUniform1f(program->uniform("u_river_half_width"), 0.5f * water->get_float("river_width", 0));
      glUniform1f(program->uniform("u_wave_scale"), water->get_float("wave_scale", 1));
    }
    // Only the moving water's own mesh swells; other water under the same program lies still.
    if (b.water) glUniform1f(program->uniform("u_swell_height"), meshes[b.mesh].swells ? swell.height : 0.0f);
    // Equal values mean the GL state is the wrong way round: double-sided with culling on, or
    // single-sided with it off. Tracking it avoids a state change per batch.
    if (b.double_sided == culling) {
      culling = !b.double_sided;
      if (culling) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
    }
    const Texture* t = textures.get(b.texture);
    // Covers batches without a texture, whose handle is empty, and handles that no longer lead to
    // one.
    if (!t) t = textures.get(white);
    glBindTexture(GL_TEXTURE_2D, t->id);
    bind_instances(b, meshes[b.mesh].vao);
    glDrawElementsInstanced(GL_TRIANGLES, meshes[b.mesh].index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instances.size()));
    ++stats.draw_calls;
    stats.instances += static_cast<int>(b.instances.size());
    // A mesh of 36 indices drawn 10 times adds 120 triangles.
    stats.triangles += meshes[b.mesh].index_count / 3 * static_cast<int>(b.instances.size());
  }
  // Nothing after the meshes expects culling, neither the sky nor the particles.
  glDisable(GL_CULL_FACE);
}

// --- particles -----------------------------------------------------------------------------------

namespace {

// A particle closer to the eye than twice its size fades out, and is gone within its size: by then
// it would cover most of the view as a smear (and a software renderer would blend every pixel of
// the frame for it).
float near_fade(float size, float distance) {
  // A size of 0 or less must not reach the division. For a size of 0.5 the result is 0 up to 0.5
  // metres, 0.5 at 0.75 metres and 1 from 1 metre on, with a smooth start and end.
  if (size <= 0) return 1;
  const float t = std::clamp(distance / size - 1, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

} // namespace

void Renderer::Impl::draw_particles(World& world, const Camera& camera, const RenderSettings* settings) {
  std::vector<float> covering, glowing;
  const Vec3 eye = camera.view_position();
  for (ParticleEmitter* e : enabled<ParticleEmitter>(world)) {
    if (!e->is_active_and_enabled() || e->particles().empty()) continue;
    std::vector<float>& out = e->additive ? glowing : covering;
    Mat4 place = e->world_space ? Mat4{} : world_matrix(e->game_object());
    for (const Particle& p : e->particles()) {
      if ((covering.size() + glowing.size()) / 8 >= MAX_PARTICLES) break;
      Vec3 at = e->world_space ? p.position : place.transform_point(p.position);
      Color c = e->color_of(p);
      const float size = e->size_of(p);
      c.a *= near_fade(size, (at - eye).length());
      if (c.a < MIN_PARTICLE_ALPHA) continue;
      out.insert(out.end(), {at.x, at.y, at.z, size, c.r, c.g, c.b, c.a});
    }
  }
  if (covering.empty() && glowing.empty()) return;
  RenderSettings defaults;
  const RenderSettings& s = settings ? *settings : defaults;
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glUseProgram(particles.get());
  uniform_mat(particles, "u_view_proj", camera.projection_matrix() * camera.view_matrix());
  Quat r = camera.view_rotation();
  uniform_vec(particles, "u_right", r * Vec3::right());
  uniform_vec(particles, "u_up", r * Vec3::up());
  uniform_vec(particles, "u_camera", camera.view_position());
  uniform_rgb(particles, "u_fog_color", s.fog_color);
  glUniform1f(particles.uniform("u_fog_density"), s.fog ? std::max(s.fog_density, 0.0f) : 0.0f);
  glBindVertexArray(particle_vao);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<float>& data = pass == 0 ? covering : glowing;
    if (data.empty()) continue;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    glBlendFunc(GL_SRC_ALPHA, pass == 0 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
    glUniform1f(particles.uniform("u_additive"), static_cast<float>(pass));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(data.size() / 8));
    ++stats.draw_calls;
    stats.particles += static_cast<int>(data.size() / 8);
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// --- the frame -----------------------------------------------------------------------------------

bool Renderer::Impl::bind_scaled(int width, int height) {
  if (scaled_failed) return false;
  if (!scaled_fbo) {
    glGenFramebuffers(1, &scaled_fbo);
    glGenRenderbuffers(1, &scaled_color);
    glGenRenderbuffers(1, &scaled_depth);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, scaled_fbo);
  if (width != scaled_width || height != scaled_height) {
    glBindRenderbuffer(GL_RENDERBUFFER, scaled_color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, scaled_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaled_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaled_depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log_error("the 3D view cannot be drawn below the window's resolution; it stays at full resolution");
      scaled_failed = true;
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
    scaled_width = width;
    scaled_height = height;
  }
  return true;
}

void Renderer::draw(World& world) {
  Impl& r = *impl_;
  if (!r.open) return;
  ++r.frame;
  r.stats = {};
  r.content_dir = world.content_dir();
  r.seconds = world.time().time;
  // The game's screen is the window's view: a letterboxed window keeps black bars around it,
  // which the window's clear leaves, since a clear ignores the viewport.
  const ViewRect view = r.window->view();
  const int width = view.width, height = view.height;
  set_screen_size(width, height);
  // The window is cleared once the shadow map is drawn, not before: a software renderer carries
  // out a clear when the frame buffer changes, and cleared just before the cameras clear it the
  // window is cleared once.
  auto clear_window = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(view.x, view.y, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  };

  std::vector<Camera*> cameras = Camera::all(world);
  if (cameras.empty()) {
    clear_window();
    return;
  }
  RenderSettings* settings = RenderSettings::of(world);
  if (settings && !settings->sky_material.empty() && !r.clouds_baked) r.bake_clouds();
  Light* light = sun_of(world);
  Vec3 sun = light ? light->transform().forward().normalized() : Vec3{0.3f, -1, 0.4f}.normalized();
  Color sun_color{0, 0, 0, 1};
  if (light) sun_color = {light->color.r * light->intensity, light->color.g * light->intensity,
                          light->color.b * light->intensity, 1};

  std::vector<Batch> batches = collect_batches(world, r);
  r.upload_joints();
  std::vector<Instance> all;

  // One shadow map a frame, fitted to the main camera (or the first one drawn), drawn from the
  // casters inside the light's box only.
  Camera* focus = Camera::main(world);
  if (!focus) focus = cameras.front();
  Mat4 light_view_proj = light_matrix(*focus, sun, ground_height(world), r.shadow_size);
  bool shadowed = r.shadows && light && light->shadows && !batches.empty();
  if (shadowed) {
    // A shadow map texel: the side of the light's box over the map's size.
    const float texel = 2 / (Vec3{light_view_proj.at(0, 0), light_view_proj.at(0, 1), light_view_proj.at(0, 2)}.length() *
                             static_cast<float>(r.shadow_size));
    std::vector<Batch> casters = visible(batches, Frustum(light_view_proj), true, all, {texel, 0});
    upload_instances(r.instance_vbo, all);
    r.shadow_pass(world, casters, light_view_proj);
  }
  shadowed = shadowed && r.shadows; // the pass may have found the map unusable

  // The 3D view goes straight into the window at full resolution, or into the smaller offscreen
  // picture, which is scaled up into the window's view afterwards. The cameras' rectangles are
  // the screen's either way, shrunk to the picture.
  const int scaled_width = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * r.world_scale)));
  const int scaled_height = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * r.world_scale)));
  const bool scaled = (scaled_width < width || scaled_height < height) && r.bind_scaled(scaled_width, scaled_height);
  const int target_x = scaled ? 0 : view.x, target_y = scaled ? 0 : view.y;
  const float shrink_x = scaled ? static_cast<float>(scaled_width) / static_cast<float>(width) : 1.0f;
  const float shrink_y = scaled ? static_cast<float>(scaled_height) / static_cast<float>(height) : 1.0f;
  r.stats.world_width = scaled ? scaled_width : width;
  r.stats.world_height = scaled ? scaled_height : height;
  if (!scaled) clear_window();
  glEnable(GL_SCISSOR_TEST);
  for (Camera* camera : cameras) {
    float x, y, w, h;
    camera->pixel_rect(x, y, w, h);
    auto ix = static_cast<GLint>(std::lround(x * shrink_x)) + target_x;
    auto iy = static_cast<GLint>(std::lround(y * shrink_y)) + target_y;
    auto iw = static_cast<GLsizei>(std::lround(w * shrink_x)), ih = static_cast<GLsizei>(std::lround(h * shrink_y));
    glViewport(ix, iy, iw, ih);
    glScissor(ix, iy, iw, ih);
    glDepthMask(GL_TRUE);
    if (camera->clear_depth_only) {
      glClear(GL_DEPTH_BUFFER_BIT);
    } else {
      glClearColor(camera->background.r, camera->background.g, camera->background.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const Vec3 eye = camera->view_position();
    const float pixel = 2 * std::tan(std::clamp(camera->field_of_view, 1.0f, 179.0f) * 0.5f * DEG_TO_RAD) /
                        std::max(static_cast<float>(ih), 1.0f);
    std::vector<Batch> seen =
        visible(batches, Frustum(camera->projection_matrix() * camera->view_matrix()), false, all, {0, pixel}, &eye);
    upload_instances(r.instance_vbo, all);
    r.draw_batches(seen, *camera, settings, sun, sun_color, light_view_proj, shadowed);
    // The sky after the meshes, behind them: only the pixels they leave are shaded.
    if (!camera->clear_depth_only && settings && !settings->sky_material.empty()) r.draw_sky(*camera, settings, sun);
    r.draw_particles(world, *camera, settings);
  }
  glDisable(GL_SCISSOR_TEST);
  if (scaled) {
    clear_window(); // the letterbox's bars; the view itself is covered by the copy
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.scaled_fbo);
    glBlitFramebuffer(0, 0, scaled_width, scaled_height, view.x, view.y, view.x + width, view.y + height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(view.x, view.y, width, height);
  glBindVertexArray(0);
  r.evict_unused();
}

// --- reading back --------------------------------------------------------------------------------

Picture Renderer::read_frame() const {
  Picture p;
  if (!impl_->open) return p;
  const ViewRect view = impl_->window->view();
  p.width = view.width;
  p.height = view.height;
  std::vector<uint8_t> bottom_up(static_cast<size_t>(p.width) * p.height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(view.x, view.y, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  p.rgba.resize(bottom_up.size());
  const size_t row = static_cast<size_t>(p.width) * 4;
  for (int y = 0; y < p.height; ++y)
    std::copy_n(bottom_up.data() + (p.height - 1 - y) * row, row, p.rgba.data() + y * row);
  for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255; // the frame is opaque
  return p;
}

bool Renderer::save_screenshot(const std::string& path) const {
  Picture p = read_frame();
  if (p.empty()) {
    log_error("no frame to save to " + path + ": the renderer is not open");
    return false;
  }
  // The last argument is the length of a row in bytes, four per pixel with no padding. A result of
  // 0 means the file was not written.
  if (!stbi_write_png(path.c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4)) {
    log_error("cannot write the screenshot " + path);
    return false;
  }
  log_info("screenshot saved to " + path);
  return true;
}

} // namespace engine
