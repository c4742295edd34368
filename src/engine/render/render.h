#pragma once
// The renderer: scene objects drawn through OpenGL ES 3.0, and the interface drawn over them.
//
// Components (content names in quotes):
//   "MeshRenderer"    a primitive mesh (box, sphere, capsule, cylinder, plane, terrain) with its
//                     own colour and texture, or a shared material by name; or a mesh of a model
//                     file (engine/models/models.h makes these), skinned by bone objects; shadow flags
//   "FarTerrain"      land from the edge of the playable ground to the horizon: flat where it meets
//                     the ground, dunes, then hills; optionally a river valley along its Z axis
//   "Light"           the directional light (the sun): colour and intensity; direction = forward
//   "ParticleEmitter" camera-facing particles: burst, rate, lifetime, speed, size and colour over life
//   "DestroyAfter"    removes its object a set time after it is made: effects copied and left
//   "RenderSettings"  the scene's look: sky material, ambient colour, fog (exponential squared)
//   "Camera"          from engine/camera/camera.h
//
// Materials are shared by name (content/materials/<name>.json, or made in code): a colour, a
// texture, named floats and colours, and a shader ("lit", "unlit", "sky" or "water"). The sky
// shader reads the float "_Rotation" (degrees about the up axis) and the colours "top", "horizon",
// "ground", "sun" and "clouds". The water shader moves ripples over the surface with the game's
// time, mirrors the sky's "horizon" colour at a glancing view and glints in the sun; its colour is
// the deep water's, "shallow" and "foam" colour the water along the banks of a river of the float
// "river_width" (metres, 0 for none) running along the object's Z axis, and the float
// "wave_scale" (1 by default) shortens the ripples. On the "water" mesh kind the surface itself
// rises and falls in swells, up to the float "swell_height" (metres, 0.3 by default) above its
// rest height, calm at the river's banks and at the mesh's rim; land and hulls foam where the
// swell meets them. A scene has one such moving water; on other meshes the water lies flat.
//
// What the main loop does, with a Window open:
//   register_render_types();                 // once, before loading scenes
//   Renderer renderer; renderer.open(window); world.add_system(renderer);
//   each frame: window.poll(); world.step(dt);   // the 3D view is drawn inside the step
//               renderer.draw_ui(ui_list);        // the interface, over it
//               renderer.save_screenshot(path);   // when one is wanted, before end_frame
//               window.end_frame();
// Without a window (headless runs) nothing here is needed: the components still load and
// simulate, and nothing is drawn.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/picture.h"
#include "engine/world.h"

namespace engine {

class Window;

// --- materials -----------------------------------------------------------------------------------

enum class ShaderKind { Lit, Unlit, Sky, Water };

struct Material {
  std::string name;
  ShaderKind shader = ShaderKind::Lit;
  Color color;
  std::string texture; ///< picture name under content/pictures/, empty for none
  std::vector<std::pair<std::string, float>> floats;
  std::vector<std::pair<std::string, Color>> colors;

  /// The named float, or `fallback` when the material has none.
  float get_float(std::string_view property, float fallback = 0) const;
  void set_float(std::string_view property, float value);
  Color get_color(std::string_view property, Color fallback) const;
  void set_color(std::string_view property, Color value);
};

/// The shared material `name`, loaded from <content_dir>/materials/<name>.json on first use (a
/// world's `content_dir()`). A missing or broken file logs once and gives a plain white lit
/// material under that name, so a bad name never stops a scene.
std::shared_ptr<Material> material(const std::string& content_dir, std::string_view name);

// --- components ----------------------------------------------------------------------------------

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Terrain, Water, Model };

class MeshRenderer : public Component {
public:
  MeshKind mesh = MeshKind::Box;
  /// Box: edge lengths. Sphere: x is the diameter. Capsule and cylinder: x diameter, y height.
  /// Plane: x by z. Terrain: x by z in metres, y the height of a white height-map pixel.
  /// Water: x by z, a surface facing up for the water shader, fine across the river of its
  /// material's "river_width" and coarser beyond it.
  Vec3 size{1, 1, 1};
  Vec3 offset{0, 0, 0};   ///< mesh centre in the object's space, metres
  Color color;            ///< used when no material is named
  std::string texture;    ///< picture name, used when no material is named
  std::string material;   ///< a shared material by name; overrides colour and texture
  std::string height_map; ///< terrain only: a grey picture name; a missing one gives a flat terrain
  float texture_tiling = 1; ///< texture repeats per metre (1 means once per metre)
  bool cast_shadows = true;
  bool receive_shadows = true;
  std::string model;      ///< model kind: file under content/models; its materials, times `color`
  int model_mesh = 0;     ///< model kind: index of the file's mesh
  int model_skin = -1;    ///< model kind: index of the file's skin, -1 for a rigid mesh
  std::vector<ObjectRef> joints; ///< skinned: the bone objects, in the skin's order

  static void describe(TypeBuilder<MeshRenderer>& t);
  ~MeshRenderer() override;
  void on_enable() override;
  void on_disable() override;
  int registry_slot = -1; // the renderer's list of enabled meshes
};

/// Drawn around a rectangle of playable ground centred on the object, whose top is at the object's
/// height: the land starts at that height on the rectangle's edge and matches the texture of a box
/// of the rectangle's size there, so the seam does not show. No collider: nothing plays out there.
class FarTerrain : public Component {
public:
  Vec2 flat_size{300, 300};  ///< x by z of the playable ground, metres
  float size = 4000;         ///< edge of the whole square, metres; fog hides its end
  float hill_height = 120;   ///< metres at the highest
  float hill_start = 80;     ///< metres beyond the ground before hills rise
  float hill_distance = 600; ///< metres over which they rise to their height
  float dune_height = 2;     ///< metres of the low rolls near the ground
  float river_width = 0;     ///< metres; above 0, a river valley runs along Z through the middle
  float river_depth = 3;     ///< metres below the ground's height
  Color color;
  std::string texture;
  float texture_tiling = 1;  ///< repeats per metre, as the ground's
  int seed = 1;              ///< a different range of hills

  static void describe(TypeBuilder<FarTerrain>& t);
  ~FarTerrain() override;
  void on_enable() override;
  void on_disable() override;
  int registry_slot = -1;
};

class Light : public Component {
public:
  Color color{1, 0.96f, 0.88f, 1};
  float intensity = 1; ///< 0 to 8
  bool shadows = true; ///< this light casts the scene's shadows

  static void describe(TypeBuilder<Light>& t);
  ~Light() override;
  void on_enable() override;
  void on_disable() override;
  int registry_slot = -1;
};

class RenderSettings : public Component {
public:
  std::string sky_material; ///< empty: the camera's background colour
  Color ambient_color{0.45f, 0.5f, 0.58f, 1};
  bool fog = true;
  Color fog_color{0.62f, 0.68f, 0.74f, 1};
  float fog_density = 0.01f; ///< exponential squared: visibility factor exp(-(density * distance)^2)

  /// The enabled settings of `world`, or null (the defaults above then apply).
  static RenderSettings* of(World& world);
  static void describe(TypeBuilder<RenderSettings>& t);
  ~RenderSettings() override;
  void on_enable() override;
  void on_disable() override;
  int registry_slot = -1;
};

/// One live particle, in world space.
struct Particle {
  Vec3 position;
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
};

class ParticleEmitter : public Component {
public:
  /// The most particles one emitter may hold; content asking for more is refused.
  static constexpr int MAX_PARTICLES = 10000;

  int burst = 0;           ///< particles emitted at once when the emitter starts playing
  float rate = 10;         ///< particles per second while playing
  float duration = 0;      ///< seconds of emission per play; 0 loops for ever
  bool play_on_enable = true;
  float lifetime = 1;      ///< seconds, each particle
  float lifetime_spread = 0.2f; ///< fraction of `lifetime`, random either way
  float speed = 2;         ///< metres per second, along the emitter's forward cone
  float speed_spread = 0.3f;    ///< fraction of `speed`, random either way
  float cone_angle = 25;   ///< degrees from forward; 180 emits in every direction
  float gravity = 0;       ///< metres per second squared, downwards (negative rises, as smoke)
  float drag = 0;          ///< fraction of velocity lost per second
  float start_size = 0.3f; ///< metres
  float end_size = 0.6f;
  Color start_color{1, 0.8f, 0.4f, 1};
  Color end_color{0.3f, 0.3f, 0.3f, 0};
  bool additive = false;   ///< glow (flashes, sparks) instead of covering (smoke, sand)
  bool world_space = true; ///< particles stay where they were emitted when the emitter moves
  int max_particles = 256;

  /// Starts (or restarts) emission, with a burst.
  void play();
  /// Stops emitting; live particles finish their lives.
  void stop();
  /// Emits `count` particles now.
  void emit(int count);
  bool playing() const { return playing_; }
  const std::vector<Particle>& particles() const { return particles_; }
  /// The size and colour of a particle at its current age.
  float size_of(const Particle& p) const;
  Color color_of(const Particle& p) const;

  static void describe(TypeBuilder<ParticleEmitter>& t);
  void on_enable() override;
  void on_disable() override;
  void update() override;
  ~ParticleEmitter() override;
  int registry_slot = -1;

private:
  std::vector<Particle> particles_;
  bool playing_ = false;
  float played_ = 0;
  float emit_debt_ = 0;
  Vec3 last_origin_;       // where the emitter was at its last emission
  bool has_last_origin_ = false;
  void emit_from(int count, Vec3 from, Vec3 to);
};

/// Removes its object `seconds` of game time after creation, so an effect (content/templates/fx_*)
/// can be copied and left to play out; the copier may still destroy it sooner.
class DestroyAfter : public Component {
public:
  float seconds = 5;

  void on_create() override;
  static void describe(TypeBuilder<DestroyAfter>& t);
};

/// Registers the render components (and Camera) with the type registry.
void register_render_types();

// --- the renderer --------------------------------------------------------------------------------

struct RenderStats {
  int draw_calls = 0; ///< of the last frame, interface included
  int triangles = 0;
  int instances = 0;  ///< meshes drawn
  int particles = 0;
  int world_width = 0, world_height = 0; ///< pixels the 3D view was drawn at (see set_world_scale)
};

/// Draws the active cameras' views of a world into the window's frame, then the interface.
/// Owns every GPU resource (meshes, textures, glyph images) behind handles; none leaves it.
class Renderer : public WorldSystem {
public:
  Renderer();
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Prepares drawing into `window`'s GL context, which must stay current and outlive the
  /// renderer. False, with a log line, when shaders cannot be built.
  bool open(Window& window);
  bool is_open() const;

  /// WorldSystem hook: clears the frame and draws every active camera by rising depth (sky,
  /// shadowed meshes, fog, particles). Sets the cameras' screen size from the window.
  void draw(World& world) override;
  /// Draws an interface list over the frame, back to front. Call after the world's step.
  void draw_ui(const UiDrawList& list);

  /// Switches shadow casting for the whole renderer (on by default).
  void set_shadows(bool enabled);
  /// Resolution of the shadow map, pixels (1024 by default; 256 to 4096).
  void set_shadow_resolution(int pixels);
  /// Draws the 3D view at this fraction of the window's width and height (0.25 to 1; 1 by
  /// default) and scales it up to the window, so a machine whose frames run long shades fewer
  /// pixels. The interface (draw_ui) is drawn at the window's own resolution over it either way.
  /// Below 1 it costs an offscreen picture of that size and one scaling copy a frame.
  void set_world_scale(float scale);
  float world_scale() const;

  /// Waits until everything asked of the GPU so far is drawn: a frame's work measured up to here
  /// is its whole cost, without the wait for the display that the window's end_frame may add.
  void finish();

  /// The frame drawn so far (before the window's end_frame), rows top to bottom.
  Picture read_frame() const;
  /// Writes the frame drawn so far to a PNG file. False, with a log line, on failure.
  bool save_screenshot(const std::string& path) const;
  const RenderStats& stats() const;

  struct Impl; // the renderer's private parts, defined in its own files

private:
  std::unique_ptr<Impl> impl_;
};

} // namespace engine
