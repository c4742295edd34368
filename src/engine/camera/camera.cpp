/*
 * Builds the 4x4 matrices, the shared screen size and the camera component that turns its
 * transform into views, projections and pixel conversions. Nothing derived is cached: each query
 * starts again from the transform, the public fields, the screen size and the world clock, so a
 * change shows at the next call. Shake enters through view_position and view_rotation, which the
 * view matrix and the pixel conversions share, so picking agrees with the drawn picture. Enabling
 * puts a camera in its world's list, which Camera::all filters and sorts, while Camera::main
 * searches by tag instead.
 */
#include "engine/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace engine {

// --- matrices ------------------------------------------------------------------------------------

Mat4 operator*(const Mat4& a, const Mat4& b) {
  // Acting on column vectors, a * b applies b first and then a.
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

Mat4 Mat4::translation(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::scaling(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

Mat4 Mat4::rotation(Quat q) {
  Mat4 r;
  // The columns of a rotation matrix are where the three unit axes land, so rotating each axis
  // gives the matrix directly.
  Vec3 axes[3] = {q * Vec3::right(), q * Vec3::up(), q * Vec3::forward()};
  for (int c = 0; c < 3; ++c) {
    r.at(0, c) = axes[c].x;
    r.at(1, c) = axes[c].y;
    r.at(2, c) = axes[c].z;
  }
  return r;
}

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
  Mat4 r = rotation(q);
  // Scaling the columns equals multiplying by the scale on the right, so scale acts before
  // rotation. The translation is written afterwards and stays unscaled.
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) *= s.x;
    r.at(row, 1) *= s.y;
    r.at(row, 2) *= s.z;
  }
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::perspective(float fov_y, float aspect, float n, float f) {
  Mat4 r;
  float focal = 1.0f / std::tan(fov_y * DEG_TO_RAD * 0.5f);
  r.at(0, 0) = focal / aspect;
  r.at(1, 1) = focal;
  // These two terms give clip z = -n at the near plane and f at the far plane. With w equal to
  // view z, the divide yields -1 and 1.
  r.at(2, 2) = (f + n) / (f - n);
  r.at(2, 3) = -2 * f * n / (f - n);
  r.at(3, 2) = 1;
  r.at(3, 3) = 0;
  return r;
}

Mat4 Mat4::orthographic(float l, float rt, float b, float t, float n, float f) {
  Mat4 r;
  r.at(0, 0) = 2 / (rt - l);
  r.at(1, 1) = 2 / (t - b);
  r.at(2, 2) = 2 / (f - n);
  // Shifts the box's centre to 0: with l = 0 and rt = 10, x = 10 gives 2 - 1 = 1 and x = 0 gives
  // -1.
  r.at(0, 3) = -(rt + l) / (rt - l);
  r.at(1, 3) = -(t + b) / (t - b);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

Vec3 Mat4::transform_point(Vec3 p) const {
  float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
  float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
  float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
  float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
  // Keeps the divide finite for points level with the eye, where a perspective w is 0.
  if (std::fabs(w) < 1e-12f) w = 1e-12f;
  return {x / w, y / w, z / w};
}

Vec3 Mat4::transform_direction(Vec3 d) const {
  // Translation and the divide are left out, so only the upper 3x3 acts; any scale in it changes
  // the length.
  return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
          at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Mat4 Mat4::inverse() const {
  // Gauss-Jordan with partial pivoting: matrices here are small and few.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // The left half is reduced to the identity while the same row operations turn the right half
      // into the inverse.
      a[r][c] = at(r, c);
      a[r][c + 4] = r == c ? 1 : 0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // No usable pivot means the matrix is singular to within this tolerance, and the default Mat4
    // returned is the identity.
    if (std::fabs(a[pivot][c]) < 1e-12) return {};
    if (pivot != c)
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
    double inv = 1.0 / a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      double f = a[r][c];
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  Mat4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.at(r, c) = static_cast<float>(a[r][c + 4]);
  return out;
}

// --- screen --------------------------------------------------------------------------------------

namespace {

Vec2 g_screen{1280, 720};

// The cameras enabled in a world, for the renderer; each keeps its slot.
struct EnabledCameras {
  std::vector<Camera*> list;
};
std::vector<Camera*>& registry(const World& world) { return world.state<EnabledCameras>().list; }

// Smooth noise in [-1, 1]: a few incommensurate sines read as a jitter without a random source.
float wobble(double t, float seed) {
  // The weights add up to 1, which bounds the result to [-1, 1]; different seeds shift the phases
  // so the axes don't move in step.
  return static_cast<float>(0.6 * std::sin(t * 37.0 + seed) + 0.4 * std::sin(t * 61.0 + seed * 2.3));
}

} // namespace

Vec2 screen_size() { return g_screen; }

void set_screen_size(int width, int height) {
  // At least one pixel each way keeps the sizes that aspect ratios divide by above zero.
  g_screen = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
}

// --- camera --------------------------------------------------------------------------------------

Camera::~Camera() { on_disable(); }

void Camera::on_enable() {
  // A slot of -1 means unlisted, so a repeated enable cannot list the camera twice.
  if (registry_slot_ >= 0) return;
  auto& list = registry(game_object().world());
  registry_slot_ = static_cast<int>(list.size());
  list.push_back(this);
}

void Camera::on_disable() {
  if (registry_slot_ < 0) return;
  auto& list = registry(game_object().world());
  // Removes in constant time by moving the last camera into the freed slot and updating its index.
  // When this camera is itself the last, it is briefly given its own slot again, so the reset to
  // -1 must come at the end. The destructor can then call this again harmlessly.
  list[registry_slot_] = list.back();
  list[registry_slot_]->registry_slot_ = registry_slot_;
  list.pop_back();
  registry_slot_ = -1;
}

void Camera::pixel_rect(float& x, float& y, float& width, float& height) const {
  Vec2 s = screen_size();
  x = viewport_position.x * s.x;
  y = viewport_position.y * s.y;
  width = std::max(viewport_size.x * s.x, 1.0f);
  height = std::max(viewport_size.y * s.y, 1.0f);
}

float Camera::aspect() const {
  float x, y, w, h;
  pixel_rect(x, y, w, h);
  return w / h;
}

float Camera::shake_strength() const {
  if (shake_seconds_ <= 0) return 0;
  double elapsed = game_object().world().time().time - shake_start_;
  if (elapsed < 0 || elapsed >= shake_seconds_) return 0;
  // Linear fade: an amplitude of 0.1 over 2 seconds has 0.075 left after 0.5 seconds.
  return shake_amplitude_ * static_cast<float>(1.0 - elapsed / shake_seconds_);
}

bool Camera::is_shaking() const { return shake_strength() > 0; }

void Camera::shake(float seconds, float amplitude) {
  if (seconds <= 0 || amplitude <= 0) return;
  // The comparison uses the strength left now, not the starting amplitude, so a faded strong shake
  // gives way to a milder new one.
  if (shake_strength() > amplitude) return;
  shake_start_ = game_object().world().time().time;
  shake_seconds_ = seconds;
  shake_amplitude_ = amplitude;
}

Vec3 Camera::view_position() const {
  Vec3 p = transform().position();
  float s = shake_strength();
  if (s <= 0) return p;
  double t = game_object().world().time().time;
  Quat r = transform().rotation();
  // The offset lies along the camera's own right and up; there is none along the viewing
  // direction.
  return p + r * Vec3{wobble(t, 0.0f) * s, wobble(t, 1.7f) * s, 0};
}

Quat Camera::view_rotation() const {
  Quat r = transform().rotation();
  float s = shake_strength();
  if (s <= 0) return r;
  double t = game_object().world().time().time;
  // A centimetre of shake turns the view a tenth of a degree: enough to feel, not to lose the aim.
  float degrees = s * 10;
  return r * Quat::euler(wobble(t, 3.1f) * degrees, wobble(t, 4.3f) * degrees, wobble(t, 5.9f) * degrees * 0.5f);
}

Mat4 Camera::view_matrix() const {
  Quat inv = view_rotation().inverse();
  // The inverse of the camera's pose: move the eye to the origin first, then undo the turn.
  return Mat4::rotation(inv) * Mat4::translation(-view_position());
}

Mat4 Camera::projection_matrix() const {
  float fov = clamp(field_of_view, 1, 179);
  float n = std::max(near_clip, 1e-4f);
  // Keeps far beyond near, as the projection divides by their difference.
  float f = std::max(far_clip, n * 1.001f);
  return Mat4::perspective(fov, aspect(), n, f);
}

Ray Camera::screen_point_to_ray(Vec2 pixel) const {
  float x, y, w, h;
  pixel_rect(x, y, w, h);
  float ndc_x = (pixel.x - x) / w * 2 - 1;
  float ndc_y = (pixel.y - y) / h * 2 - 1;
  float half = std::tan(clamp(field_of_view, 1, 179) * DEG_TO_RAD * 0.5f);
  // A point on the plane at depth 1. At 1280x720 with a 60 degree field, pixel (960, 360) has ndc
  // (0.5, 0) and local x of about 0.513.
  Vec3 local{ndc_x * half * aspect(), ndc_y * half, 1};
  Quat r = view_rotation();
  Vec3 dir = (r * local).normalized();
  // Uses the unnormalized local vector, whose z is 1, so the origin lands exactly at near-plane
  // depth even towards the corners.
  Vec3 origin = view_position() + r * (local * std::max(near_clip, 1e-4f));
  return {origin, dir};
}

Vec3 Camera::world_to_screen_point(Vec3 world) const {
  Vec3 local = view_rotation().inverse() * (world - view_position());
  float x, y, w, h;
  pixel_rect(x, y, w, h);
  float half = std::tan(clamp(field_of_view, 1, 179) * DEG_TO_RAD * 0.5f);
  // Only the divisor is adjusted; the returned z is the true depth. Behind the camera the negative
  // divisor mirrors x and y, so callers must check the sign of z before using the pixel.
  float z = std::fabs(local.z) < 1e-6f ? 1e-6f : local.z;
  float ndc_x = local.x / (z * half * aspect());
  float ndc_y = local.y / (z * half);
  return {x + (ndc_x + 1) * 0.5f * w, y + (ndc_y + 1) * 0.5f * h, local.z};
}

Vec3 Camera::screen_to_world_point(Vec3 screen) const {
  float x, y, w, h;
  pixel_rect(x, y, w, h);
  float ndc_x = (screen.x - x) / w * 2 - 1;
  float ndc_y = (screen.y - y) / h * 2 - 1;
  float half = std::tan(clamp(field_of_view, 1, 179) * DEG_TO_RAD * 0.5f);
  // screen.z is depth along the viewing axis, not length along the ray, which matches the z from
  // world_to_screen_point.
  Vec3 local{ndc_x * half * aspect() * screen.z, ndc_y * half * screen.z, screen.z};
  return view_position() + view_rotation() * local;
}

std::vector<Camera*> Camera::all(World& world) {
  std::vector<Camera*> out;
  for (Camera* c : registry(world))
    if (c->is_active_and_enabled()) out.push_back(c);
  // Equal depths keep their list order, which can change when a camera is disabled, so give
  // cameras distinct depths where order matters.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Camera* Camera::main(World& world) {
  for (GameObject* o : world.find_all_with_tag("MainCamera"))
    for (Camera* c : o->get_components<Camera>())
      if (c->is_active_and_enabled()) return c;
  return nullptr;
}

void Camera::describe(TypeBuilder<Camera>& t) {
  t.name("Camera");
  t.field<&Camera::field_of_view>("field_of_view", "degrees, vertical, 1 to 179");
  t.field<&Camera::near_clip>("near_clip", "metres");
  t.field<&Camera::far_clip>("far_clip", "metres");
  t.field<&Camera::viewport_position>("viewport_position", "bottom-left, fraction of the screen");
  t.field<&Camera::viewport_size>("viewport_size", "fraction of the screen");
  t.field<&Camera::depth>("depth", "drawing order, rising");
  t.field<&Camera::clear_depth_only>("clear_depth_only", "draw over earlier cameras");
  t.field<&Camera::background>("background", "colour when no sky is set");
}

void register_camera_types() { types().add<Camera>(); }

} // namespace engine
