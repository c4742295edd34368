/*
 * Builds, reads back and blends rotations held as unit quaternions. Angles come in and go out in
 * degrees and are turned into radians for the trigonometry. `euler` and `euler_angles` share one
 * turn order, so a change to one must be matched in the other.
 */
#include "engine/math.h"

#include <algorithm>

namespace engine {

Quat Quat::angle_axis(float degrees, Vec3 axis) {
  Vec3 n = axis.normalized();
  // A quaternion holds the half angle: 90 degrees about up gives about (0, 0.707, 0, 0.707).
  float half = degrees * DEG_TO_RAD * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
  return angle_axis(d.y, Vec3::up()) * angle_axis(d.x, Vec3::right()) * angle_axis(d.z, Vec3::forward());
}

Quat Quat::normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-9f) return identity();
  return {x / l, y / l, z / l, w / l};
}

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.length_squared() < 1e-12f) return identity();
  Vec3 r = cross(up, f).normalized();
  if (r.length_squared() < 1e-12f) {
    // Looking straight along `up`: any right will do, pick one that is stable.
    r = cross(Vec3::forward(), f).normalized();
    if (r.length_squared() < 1e-12f) r = Vec3::right();
  }
  Vec3 u = cross(f, r);
  // Columns of the rotation matrix are r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times the component it takes from the square root, and the tests
  // pick one that is not near zero. A half turn about Y has trace -1 and m11 = 1, so s is 4 and y
  // is 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

namespace {
float wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
} // namespace

Vec3 Quat::euler_angles() const {
  // Inverse of euler(): R = Ry * Rx * Rz, so the matrix element m12 = -sin(x).
  float sinx = -2.0f * (y * z - w * x);
  sinx = std::clamp(sinx, -1.0f, 1.0f);
  float ex = std::asin(sinx);
  float ey, ez;
  if (std::fabs(sinx) < 0.9999f) {
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  } else {
    // Gimbal lock: fold the roll into the yaw.
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    // Here yaw and roll turn about the same axis: euler(90, 30, 10) reads back as about (90, 20,
    // 0), the same rotation.
    ez = 0;
  }
  return {wrap360(ex * RAD_TO_DEG), wrap360(ey * RAD_TO_DEG), wrap360(ez * RAD_TO_DEG)};
}

float angle_between(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(d, 1.0f)) * RAD_TO_DEG;
}

Quat slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // Negating b keeps its rotation but makes the blend take the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations would divide by a sine close to 0 below; a straight blend, normalised,
  // differs very little at this distance.
  if (d > 0.9995f) {
    return Quat{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t), lerp(a.w, b.w, t)}.normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

} // namespace engine
