#pragma once
// Private to the renderer: its GL objects and caches, shared by the scene pass (renderer.cpp),
// the interface pass (ui.cpp) and the texture pool (textures.cpp). GL and SDL stay
// behind this line.

#include "engine/window/gl.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/models/models.h"
#include "engine/render/meshes.h"
#include "engine/render/render.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Window;

namespace render_detail {

/// A GPU resource the renderer owns: index and generation into its pool; stale handles read empty.
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0; // 0: empty
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(Handle, Handle) = default;
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct Texture {
  GLuint id = 0;
  int width = 0, height = 0;
};

/// Textures by handle, with the pictures of content/pictures/ cached by name.
class TexturePool {
public:
  Handle create(const Picture& picture, bool repeat);
  void destroy(Handle h);
  const Texture* get(Handle h) const;
  /// content/pictures/<name>.png, loaded once. Empty (logged once) when missing or broken.
  Handle picture(const std::string& content_dir, const std::string& name, bool repeat);
  void clear();

private:
  struct Slot {
    Texture texture;
    uint32_t generation = 1;
    bool live = false;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::unordered_map<std::string, Handle> by_name_; // empty handles remember failures
};

/// Reads a PNG (or any format the decoder knows) into RGBA8; false when it cannot.
bool load_picture_file(const std::string& path, Picture& out);

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLuint skin_vbo = 0; // joints and weights, skinned meshes only
  GLuint tint_vbo = 0; // per-vertex colours (a model's materials), or none: white
  GLsizei index_count = 0;
  unsigned skin = 0;   // ONE_BONE or FOUR_BONES for a skinned mesh (MeshFeature), else 0
  bool swells = false; // a water surface whose vertices the swell moves
};

// A coarser copy of a mesh (see cluster_vertices), drawn for an instance that shows so small that
// one of its cells is no bigger than a pixel.
struct Lod {
  uint32_t mesh = 0;
  float cell = 0; // metres in the mesh's space
};

// A model's mesh ready to draw: its primitives that share a texture, the faces drawn, lighting and
// skinning, in one GPU mesh whose vertices carry their materials' colours, so a model of many
// plain-coloured materials is one draw call and one pass over its instances.
struct ModelPart {
  uint32_t mesh = 0;
  Handle texture;
  bool unlit = false;
  bool double_sided = false;
  Vec3 centre;      // the sphere around the part, in the mesh's space
  float radius = 0;
  std::vector<Lod> lods; // coarser and coarser; none for a mesh of few triangles
};

// A program is compiled when a frame first draws with it, not when the renderer opens: a software
// renderer takes milliseconds for each, and the first frame needs few of them.
struct Program {
  Program() = default;
  Program(std::string vertex_source, std::string fragment_source, std::string name)
      : vertex(std::move(vertex_source)), fragment(std::move(fragment_source)), what(std::move(name)) {}
  std::string vertex, fragment, what; // the sources, until compiled
  GLuint id = 0;
  bool built = false;
  std::unordered_map<std::string, GLint> uniforms;
  GLint uniform(const char* name);
  /// The program, compiled and linked on the first call; 0 (with one log line) when the driver
  /// refuses it, which draws nothing.
  GLuint get();
};

/// Compiles and links; 0 with a log line on failure.
GLuint build_program(const char* vertex, const char* fragment, const char* what);

// One instance of a mesh in the frame: model matrix columns, colour, flags (receive shadows, unlit,
// first joint matrix).
struct Instance {
  float model[16];
  float color[4];
  float flags[4];
};

struct Batch {
  uint32_t mesh = 0;   // index into meshes
  Handle texture;      // empty: white
  bool casts = true;
  bool double_sided = false;
  unsigned features = 0; // MeshFeature: receives shadows, skinned (instances carry their first
                         // joint matrix in flags.z), water
  std::shared_ptr<const Material> water; // the water's look, water only
  std::vector<Instance> instances;
  std::vector<Vec4> bounds; // per instance: world centre and radius; radius < 0 is never culled
  std::vector<Lod> lods;    // the mesh's coarser copies, or none
  std::vector<float> scales; // with lods, per instance: how much its placement enlarges the mesh
  size_t first = 0;    // first instance in the instance buffer of the pass
};

struct CachedText {
  Handle texture;
  int width = 0, height = 0;
  uint64_t last_frame = 0;
};

struct CachedPicture {
  std::weak_ptr<const Picture> source;
  uint64_t version = 0;
  Handle texture;
  uint64_t last_frame = 0;
};

struct UiVertex {
  float x, y, u, v;
  float r, g, b, a;
  float fill_method, fill_amount, fill_origin, fill_clockwise;
};

} // namespace render_detail

struct Renderer::Impl {
  Window* window = nullptr;
  bool open = false;
  RenderStats stats;
  uint64_t frame = 0;
  double seconds = 0; // the world's game time at the frame: what the water's waves move by
  float water_level = 0; // the frame's highest water surface, when there is water
  std::shared_ptr<const Material> shore; // the water material whose foam the shore shows, or null
  struct Swell {
    float height = 0;  // metres above the rest height at the highest; 0: no water moves
    Mat4 from_world;   // world to the moving water's mesh space
    Vec3 calm;         // the river's half width (0: none), the water's half size x and z
  } swell;             // the frame's moving water (the first water mesh that swells)
  bool shadows = true;
  int shadow_size = 1024;
  float world_scale = 1;
  // The 3D view drawn below the window's resolution: colour and depth at `scaled_width` by
  // `scaled_height`, made when first needed and again when the size changes.
  GLuint scaled_fbo = 0, scaled_color = 0, scaled_depth = 0;
  int scaled_width = 0, scaled_height = 0;
  bool scaled_failed = false; // the offscreen picture cannot be drawn into: always full resolution

  render_detail::TexturePool textures;
  render_detail::Handle white;

  // Meshes, built once per distinct kind, size and tiling, or per model primitive.
  std::vector<render_detail::GpuMesh> meshes;
  std::unordered_map<std::string, uint32_t> mesh_index;
  std::unordered_map<std::string, std::vector<render_detail::ModelPart>> model_parts; // by file and mesh
  std::unordered_map<std::string, render_detail::Handle> model_textures;              // by file and picture

  // The frame's joint matrices (skinned meshes), three texels each in a float texture.
  std::vector<float> joint_data;
  GLuint joint_texture = 0;
  int joint_rows = 0;

  // Mesh programs by their MeshFeature set; only the sets a draw can ask for are built.
  std::array<render_detail::Program, 16> lit, depth;
  uint64_t view_pass = 0;           // counts the views drawn (cameras of every frame)
  uint64_t lit_prepared[16] = {};   // the view pass whose uniforms each program holds
  render_detail::Program sky, particles, ui;
  GLuint instance_vbo = 0;
  GLuint sky_vao = 0;
  GLuint cloud_texture = 0; // the sky's cloud noise, drawn before the first sky
  bool clouds_baked = false;
  GLuint particle_vao = 0, particle_quad = 0, particle_vbo = 0;
  GLuint shadow_fbo = 0, shadow_map = 0;
  int shadow_allocated = 0;
  GLuint ui_vao = 0, ui_vbo = 0;

  // Text.
  bool text_ready = false;
  bool text_failed = false; // the font library or font could not be had: texts are not drawn
  std::string font_path;
  std::unordered_map<int, TTF_Font*> fonts; // by pixel size, bold in the high bit
  std::unordered_map<std::string, render_detail::CachedText> texts;
  std::unordered_map<const Picture*, render_detail::CachedPicture> pictures;
  std::string content_dir;

  ~Impl();
  bool build();
  void bake_clouds();
  uint32_t mesh_for(const MeshRenderer& r);
  struct FarPiece {
    uint32_t mesh;
    Vec3 centre;
    float radius;
  };
  const std::vector<FarPiece>& far_terrain_pieces(const FarTerrain& f);
  /// Moving water (MeshKind::Water) in the pieces the view may leave out.
  const std::vector<FarPiece>& water_pieces(const MeshRenderer& r);
  std::unordered_map<std::string, std::vector<FarPiece>> far_pieces; // far land and water, by shape
  uint32_t upload(const render_detail::MeshData& data, const std::vector<ModelSkinWeights>* skin,
                  const std::vector<Color>* tints = nullptr);
  const std::vector<render_detail::ModelPart>& model_parts_for(const MeshRenderer& r);
  void add_lods(render_detail::ModelPart& part, const render_detail::MeshData& data,
                const std::vector<ModelSkinWeights>* skin, const std::vector<Color>& tints);
  /// Appends the renderer's joint matrices for this frame; the index of the first, or -1 when the
  /// skin does not fit its bones.
  int push_joints(const MeshRenderer& r);
  void upload_joints();
  void shadow_pass(World& world, const std::vector<render_detail::Batch>& batches, const Mat4& light_view_proj);
  void draw_sky(const Camera& camera, const RenderSettings* settings, Vec3 sun);
  void draw_batches(const std::vector<render_detail::Batch>& batches, const Camera& camera,
                    const RenderSettings* settings, Vec3 sun, Color sun_color, const Mat4& light_view_proj,
                    bool shadowed);
  /// The lit program of `features`, its view uniforms set for this frame and camera.
  render_detail::Program& use_lit(unsigned features, const Camera& camera, const RenderSettings& settings, Vec3 sun,
                                  Color sun_color, const Mat4& light_view_proj);
  void draw_particles(World& world, const Camera& camera, const RenderSettings* settings);
  void bind_instances(const render_detail::Batch& b, GLuint vao);
  /// The offscreen picture of `width` by `height` bound for drawing; false when it cannot be had.
  bool bind_scaled(int width, int height);

  // Interface.
  bool open_text();
  void close_text();
  TTF_Font* font(int pixels, bool bold);
  const render_detail::CachedText* text(const UiItem& item, int wrap_width);
  render_detail::Handle picture_texture(const UiItem& item, int& width, int& height);
  void draw_ui(const UiDrawList& list);
  void evict_unused();
};

} // namespace engine
