#pragma once
// Cameras as components: a perspective projection (vertical field of view, near and far planes), a
// viewport on the screen, an order among cameras, conversions between screen pixels and the world,
// and a decaying shake. No drawing here: the renderer reads the matrices, game code reads the rays,
// and both work headless.
//
// Screen pixels have their origin at the bottom left, as touches do. The screen size is set by
// whoever owns the window (the renderer does it every frame); headless it is 1280x720.
//
// Matrices follow the world's handedness: the camera looks along its +Z, X right, Y up, so view
// space needs no mirroring and the projection maps the near plane to depth -1 and the far plane to
// +1, as OpenGL clip space wants.

#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class World;

/// 4x4 matrix, column-major (m[column * 4 + row]), acting on column vectors.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 identity() { return {}; }
  static Mat4 translation(Vec3 t);
  static Mat4 scaling(Vec3 s);
  static Mat4 rotation(Quat q);
  /// Translation * rotation * scale: an object's local-to-world matrix.
  static Mat4 trs(Vec3 t, Quat r, Vec3 s);
  /// Left-handed perspective: `fov_y` in degrees, looking along +Z.
  static Mat4 perspective(float fov_y, float aspect, float near_plane, float far_plane);
  /// Left-handed orthographic box, looking along +Z.
  static Mat4 orthographic(float left, float right, float bottom, float top, float near_plane, float far_plane);

  float& at(int row, int column) { return m[column * 4 + row]; }
  float at(int row, int column) const { return m[column * 4 + row]; }
  Vec3 transform_point(Vec3 p) const; ///< with the perspective divide
  Vec3 transform_direction(Vec3 d) const;
  /// General inverse; a singular matrix gives the identity.
  Mat4 inverse() const;
  friend Mat4 operator*(const Mat4& a, const Mat4& b);
};

struct Ray {
  Vec3 origin;
  Vec3 direction; ///< unit length
  Vec3 point_at(float distance) const { return origin + direction * distance; }
};

/// The screen size in pixels that cameras project onto. Default 1280x720.
Vec2 screen_size();
/// Sets it; sizes below 1 pixel are clamped to 1.
void set_screen_size(int width, int height);

class Camera : public Component {
public:
  float field_of_view = 60;   ///< vertical, degrees, 1 to 179
  float near_clip = 0.3f;     ///< metres, above 0
  float far_clip = 1000;      ///< metres, beyond near_clip
  Vec2 viewport_position{0, 0}; ///< bottom-left of the viewport, fraction of the screen
  Vec2 viewport_size{1, 1};     ///< fraction of the screen
  float depth = 0;            ///< cameras draw in rising depth; later ones draw over earlier ones
  bool clear_depth_only = false; ///< draw over what earlier cameras drew (a weapon view), no sky
  Color background{0.2f, 0.3f, 0.45f, 1}; ///< clear colour when no sky material is set

  /// The viewport in pixels: x, y of its bottom-left corner, then width and height.
  void pixel_rect(float& x, float& y, float& width, float& height) const;
  float aspect() const;

  /// Where the camera looks from and how it is turned, shake included.
  Vec3 view_position() const;
  Quat view_rotation() const;
  /// World to camera space.
  Mat4 view_matrix() const;
  /// Camera space to clip space.
  Mat4 projection_matrix() const;

  /// The ray from the camera through a screen point (pixels, origin bottom left), starting on the
  /// near plane.
  Ray screen_point_to_ray(Vec2 pixel) const;
  /// A world point in screen pixels (x, y) and its distance in front of the camera (z; negative
  /// behind it).
  Vec3 world_to_screen_point(Vec3 world) const;
  /// The inverse: pixels (x, y) and a distance in front of the camera (z) to a world point.
  Vec3 screen_to_world_point(Vec3 screen) const;

  /// Shakes the view for `seconds` of game time, up to `amplitude` metres (and as many tenths of
  /// a degree of turn per centimetre), fading out linearly. A new shake replaces a weaker one.
  void shake(float seconds, float amplitude);
  bool is_shaking() const;

  /// The active, enabled camera on the active object tagged "MainCamera", or null.
  static Camera* main(World& world);
  /// The active, enabled cameras of `world` in drawing order (rising depth).
  static std::vector<Camera*> all(World& world);

  static void describe(TypeBuilder<Camera>& t);

  ~Camera() override;
  void on_enable() override;
  void on_disable() override;

private:
  // How far the shake has decayed, 0 when over; the offsets come from smooth noise of game time,
  // so a shake never draws from the game's random source.
  float shake_strength() const;
  double shake_start_ = 0;
  float shake_seconds_ = 0;
  float shake_amplitude_ = 0;
  int registry_slot_ = -1;
};

/// Registers Camera with the type registry.
void register_camera_types();

} // namespace engine
