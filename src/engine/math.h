#pragma once
// Small vector maths for the scene. The world is Y up, Z forward, X right; angles in degrees where
// they face content (Euler angles), radians inside. A positive turn about Y swings forward towards
// right, a positive turn about X pitches forward down.

#include <cmath>

namespace engine {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float DEG_TO_RAD = PI / 180.0f;
inline constexpr float RAD_TO_DEG = 180.0f / PI;

struct Vec2 {
  float x = 0, y = 0;
  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr bool operator==(Vec2, Vec2) = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }

  friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  constexpr Vec3& operator+=(Vec3 b) { return *this = *this + b; }
  constexpr Vec3& operator-=(Vec3 b) { return *this = *this - b; }
  friend constexpr bool operator==(Vec3, Vec3) = default;

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float length_squared() const { return x * x + y * y + z * z; }
  /// Unit vector in the same direction; the zero vector stays zero.
  Vec3 normalized() const {
    float l = length();
    return l > 1e-6f ? *this / l : Vec3{};
  }
};

constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/// Component-wise product (scales).
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }
constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
/// The share of the remaining way that an ease at `rate` per second covers in `dt` seconds. Easing
/// by it every frame gives the same motion at any frame rate, where a fixed share a frame would
/// run three times faster at 180 frames per second than at 60.
inline float ease(float rate, float dt) { return 1 - std::exp(-rate * dt); }
/// The rate whose ease covers `share` (0 to 1, below 1) of the way in one frame at `frames_per_second`:
/// the rate that keeps the feel of an ease once tuned as a share per frame.
inline float rate_of_share(float share, float frames_per_second = 60) {
  return -frames_per_second * std::log(1 - share);
}

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quat identity() { return {}; }
  /// Rotation of `degrees` about `axis` (any length but zero).
  static Quat angle_axis(float degrees, Vec3 axis);
  /// From Euler angles in degrees, applied Z first, then X, then Y (roll, pitch, yaw).
  static Quat euler(Vec3 degrees);
  static Quat euler(float x, float y, float z) { return euler({x, y, z}); }
  /// Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
  static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());

  /// Euler angles in degrees, each in [0, 360).
  Vec3 euler_angles() const;
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const;

  friend Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = 2.0f * cross(u, v);
    return v + q.w * t + cross(u, t);
  }
  friend constexpr bool operator==(Quat, Quat) = default;
};

/// Angle in degrees between two rotations.
float angle_between(Quat a, Quat b);
/// Spherical interpolation, t clamped to [0, 1].
Quat slerp(Quat a, Quat b, float t);

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend constexpr bool operator==(Color, Color) = default;
};

} // namespace engine
