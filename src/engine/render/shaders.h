#pragma once
// Private to the renderer: GLSL ES 3.00 sources. Attribute locations match renderer.cpp and ui.cpp.

#include <string>

namespace engine::render_detail {

// Meshes lit by the sun and the ambient colour, fogged with exponential-squared fog. Per
// instance: model matrix (locations 3-6), colour (7), flags (8: y unlit, z first joint matrix);
// per vertex, besides position, normal and texture coordinate (0-2): a tint (11, a model's
// material colour; white where the mesh has none).
// The sources are built with defines (see mesh_source), one program per set:
//   SHADOWED   the mesh receives the sun's shadow map; without it no shadow texel is read, which
//              is most of a pixel's cost on a software renderer (far land, the sea)
//   ONE_BONE   skinned, every vertex on one bone (rigid parts on a skeleton): one matrix a vertex
//   FOUR_BONES skinned, up to four weighted bones a vertex
//   WATER      the surface of water: the swell lifting its vertices (SWELL_GLSL), ripples in the
//              normal, the sky's reflection, the sun's glint, and foam and shallows along the
//              banks of a river along the object's Z axis
// Whatever is not water foams and darkens where it meets the water's level (u_water_level), and
// follows the swell there where the water moves (SWELL_GLSL).
// A joint matrix is its three rows, three texels side by side in a float texture, 64 joints a row.
inline constexpr const char* JOINTS_GLSL = R"(
#if defined(ONE_BONE) || defined(FOUR_BONES)
layout(location = 9) in vec4 a_joints;
layout(location = 10) in vec4 a_weights;
uniform highp sampler2D u_joints;
void joint_rows(float index, out vec4 r0, out vec4 r1, out vec4 r2) {
  int j = int(index + 0.5);
  ivec2 at = ivec2((j % 64) * 3, j / 64);
  r0 = texelFetch(u_joints, at, 0);
  r1 = texelFetch(u_joints, at + ivec2(1, 0), 0);
  r2 = texelFetch(u_joints, at + ivec2(2, 0), 0);
}
mat4 model_matrix() {
  vec4 r0, r1, r2;
  joint_rows(a_flags.z + a_joints.x, r0, r1, r2);
#ifdef FOUR_BONES
  r0 *= a_weights.x;
  r1 *= a_weights.x;
  r2 *= a_weights.x;
  vec4 s0, s1, s2;
  joint_rows(a_flags.z + a_joints.y, s0, s1, s2);
  r0 += s0 * a_weights.y;
  r1 += s1 * a_weights.y;
  r2 += s2 * a_weights.y;
  joint_rows(a_flags.z + a_joints.z, s0, s1, s2);
  r0 += s0 * a_weights.z;
  r1 += s1 * a_weights.z;
  r2 += s2 * a_weights.z;
  joint_rows(a_flags.z + a_joints.w, s0, s1, s2);
  r0 += s0 * a_weights.w;
  r1 += s1 * a_weights.w;
  r2 += s2 * a_weights.w;
#endif
  return transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));
}
#else
mat4 model_matrix() { return mat4(a_m0, a_m1, a_m2, a_m3); }
#endif
)";

// The swell of the scene's moving water: a few long waves, travelling at the speed deep water
// gives their length, that lift the surface from its rest height (never below it, so still water
// under it never shows through a trough) by up to u_swell_height. They calm towards the river's
// banks and the water's rim, where it meets land and the still water beyond. The water's vertex
// shader moves its surface by it; every other fragment shader finds its own water line by it.
// Both work it out from world and water positions and game time only, so a frame shows the same
// sea whatever the frame rate.
inline constexpr const char* SWELL_GLSL = R"(
uniform float u_time;
uniform float u_swell_height;    // metres; 0: the water lies still
uniform mat4 u_swell_from_world; // world to the moving water's own space
uniform vec3 u_swell_calm;       // the river's half width (0 for none), the water's half x and z
float swell_freedom(vec2 local) {
  vec2 rim = u_swell_calm.yz - abs(local);
  float f = smoothstep(0.0, 15.0, min(rim.x, rim.y));
  if (u_swell_calm.x > 0.0) f *= smoothstep(0.0, 5.0, u_swell_calm.x - abs(local.x));
  return f;
}
// The swell's height above the rest height at world point p (water point local), and its slope
// along x and z.
vec3 swell(vec2 p, vec2 local) {
  float scale = u_swell_height * swell_freedom(local);
  if (scale <= 0.0) return vec3(0.0); // the banks and beyond: no sines to pay for
  // Direction, wave number (2 pi / length) and amplitude; the amplitudes sum to a half, so the
  // height runs from 0 to 1 before scaling.
  const vec4 w0 = vec4(0.287, 0.958, 0.393, 0.22); // 16 m long
  const vec4 w1 = vec4(-0.707, 0.707, 0.571, 0.16); // 11 m
  const vec4 w2 = vec4(0.894, -0.447, 0.698, 0.12); // 9 m
  vec3 s = vec3(0.0);
  float phase = dot(w0.xy, p) * w0.z - u_time * sqrt(9.81 * w0.z);
  s += w0.w * vec3(1.0 + sin(phase), w0.xy * (w0.z * cos(phase)));
  phase = dot(w1.xy, p) * w1.z - u_time * sqrt(9.81 * w1.z);
  s += w1.w * vec3(1.0 + sin(phase), w1.xy * (w1.z * cos(phase)));
  phase = dot(w2.xy, p) * w2.z - u_time * sqrt(9.81 * w2.z);
  s += w2.w * vec3(1.0 + sin(phase), w2.xy * (w2.z * cos(phase)));
  return s * scale;
}
)";

inline constexpr const char* LIT_VS = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_m0;
layout(location = 4) in vec4 a_m1;
layout(location = 5) in vec4 a_m2;
layout(location = 6) in vec4 a_m3;
layout(location = 7) in vec4 a_color;
layout(location = 8) in vec4 a_flags;
layout(location = 11) in vec4 a_tint;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out float v_unlit;
#ifdef SHADOWED
uniform mat4 u_light_view_proj;
out vec4 v_light;
#endif
#ifdef WATER
out vec2 v_local;
SWELL
#endif
JOINTS
void main() {
  mat4 model = model_matrix();
  vec4 world = model * vec4(a_position, 1.0);
#ifdef WATER
  // The swell's slope rides in the normal, which water has no other use for.
  v_local = a_position.xz;
  vec3 lift = swell(world.xz, a_position.xz);
  world.y += lift.x;
  v_normal = vec3(-lift.y, 1.0, -lift.z);
#else
  v_normal = mat3(model) * a_normal;
#endif
  v_world = world.xyz;
  v_uv = a_uv;
  v_color = a_color * a_tint;
  v_unlit = a_flags.y;
#ifdef SHADOWED
  v_light = u_light_view_proj * world;
#endif
  gl_Position = u_view_proj * world;
}
)";

inline constexpr const char* LIT_FS = R"(
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in float v_unlit;
uniform sampler2D u_texture;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform vec3 u_camera;
uniform float u_water_level; // the water's surface, far below everything where there is none
uniform vec3 u_foam;
out vec4 o_color;
#ifdef SHADOWED
precision highp sampler2DShadow;
in vec4 v_light;
uniform sampler2DShadow u_shadow_map;
uniform float u_shadow_texel;
// Two filtered taps on a diagonal: soft edges for half the reads of a square of four.
float lit_fraction(float slope) {
  vec3 p = v_light.xyz / v_light.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0008 + 0.002 * (1.0 - slope);
  vec2 t = vec2(u_shadow_texel * 0.5, -u_shadow_texel * 0.5);
  return 0.5 * (texture(u_shadow_map, vec3(p.xy + t, p.z - bias)) + texture(u_shadow_map, vec3(p.xy - t, p.z - bias)));
}
#endif
SWELL
#ifdef WATER
in vec2 v_local;
uniform vec3 u_reflection;
uniform vec3 u_shallow;
uniform float u_river_half_width;
uniform float u_wave_scale;
// The slope of a few crossing swells, moving with time: the surface's normal, never its height.
vec2 wave_slope(vec2 p, float t) {
  vec2 s = vec2(0.0);
  const vec3 w0 = vec3(0.8, 0.6, 0.55), w1 = vec3(-0.45, 0.9, 0.9), w2 = vec3(0.2, -1.0, 1.7), w3 = vec3(-0.95, -0.3, 2.9);
  s += w0.xy * cos(dot(w0.xy, p) * w0.z + t * 1.1) * 0.55;
  s += w1.xy * cos(dot(w1.xy, p) * w1.z + t * 1.6) * 0.35;
  s += w2.xy * cos(dot(w2.xy, p) * w2.z + t * 2.3) * 0.22;
  s += w3.xy * cos(dot(w3.xy, p) * w3.z + t * 3.1) * 0.14;
  return s;
}
#endif
void main() {
#ifdef WATER
  vec4 base = v_color; // water takes no texture: a read saved at every pixel of it
#else
  vec4 base = texture(u_texture, v_uv) * v_color;
#endif
  vec3 colour = base.rgb;
  vec3 to_eye = u_camera - v_world;
  float distance = length(to_eye);
#ifdef WATER
  vec2 slope = wave_slope(v_world.xz * u_wave_scale, u_time) * 0.12;
  vec3 n = normalize(vec3(v_normal.x - slope.x, 1.0, v_normal.z - slope.y));
  vec3 eye = to_eye / max(distance, 0.001);
  float facing = dot(n, -u_sun_direction);
  float light = max(facing, 0.0);
#ifdef SHADOWED
  if (light > 0.0) light *= lit_fraction(facing);
#endif
  // Shallow and foaming along the banks, either side of them; deeper away from them.
  float shore = u_river_half_width > 0.0 ? abs(u_river_half_width - abs(v_local.x)) : 1e4;
  vec3 body = mix(u_shallow, base.rgb, smoothstep(0.0, 9.0, shore));
  // Crests catch more light through them than troughs.
  float crest = u_swell_height > 0.0 ? clamp((v_world.y - u_water_level) / u_swell_height, 0.0, 1.0) : 0.5;
  body *= (u_ambient + u_sun_color * light) * (0.88 + 0.24 * crest);
  // Powers by squaring: a software renderer's pow is a logarithm and an exponential.
  float grazing = 1.0 - max(dot(n, eye), 0.0);
  float g2 = grazing * grazing;
  float fresnel = 0.04 + 0.96 * g2 * g2 * grazing;
  colour = mix(body, u_reflection, clamp(fresnel, 0.0, 0.85));
  float glint = max(dot(reflect(u_sun_direction, n), eye), 0.0);
  glint *= glint;
  glint *= glint;
  glint *= glint;
  glint *= glint;
  glint *= glint;
  glint *= glint;
  glint *= glint; // to the 128th
  colour += u_sun_color * glint * 0.8 * light;
  float lap = 0.9 + 0.6 * sin(u_time * 1.3 + v_local.y * 0.35);
  float foam = (1.0 - smoothstep(0.0, lap, shore)) * (0.65 + 0.35 * sin(v_local.y * 1.7 + u_time * 2.0));
  colour = mix(colour, u_foam * (u_ambient + u_sun_color * max(-u_sun_direction.y, 0.0)), clamp(foam, 0.0, 1.0));
#else
  if (v_unlit < 0.5) {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float facing = dot(n, -u_sun_direction);
    float light = max(facing, 0.0);
#ifdef SHADOWED
    if (light > 0.0) light *= lit_fraction(facing);
#endif
    colour = base.rgb * (u_ambient + u_sun_color * light);
  }
  // Where land and hulls meet the water: a line of foam at the surface and wet, darker ground
  // just above it.
  float above_water = v_world.y - u_water_level;
  if (above_water < 0.6 + u_swell_height) {
    if (u_swell_height > 0.0) above_water -= swell(v_world.xz, (u_swell_from_world * vec4(v_world, 1.0)).xz).x;
    if (above_water < 0.6) {
      colour *= mix(0.72, 1.0, smoothstep(0.1, 0.6, above_water));
      float foam = 1.0 - smoothstep(0.04, 0.16, abs(above_water - 0.06));
      colour = mix(colour, u_foam * (u_ambient + u_sun_color * max(-u_sun_direction.y, 0.0)), foam * 0.8);
    }
  }
#endif
  float d = distance * u_fog_density;
  o_color = vec4(mix(u_fog_color, colour, exp(-d * d)), base.a);
}
)";

inline constexpr const char* DEPTH_VS = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 a_m0;
layout(location = 4) in vec4 a_m1;
layout(location = 5) in vec4 a_m2;
layout(location = 6) in vec4 a_m3;
layout(location = 8) in vec4 a_flags;
uniform mat4 u_light_view_proj;
JOINTS
void main() { gl_Position = u_light_view_proj * model_matrix() * vec4(a_position, 1.0); }
)";

inline constexpr const char* DEPTH_FS = R"(
precision mediump float;
void main() {}
)";

/// Which of the mesh programs' features a draw needs (see LIT_VS).
enum MeshFeature : unsigned {
  SHADOWED = 1,
  ONE_BONE = 2,
  FOUR_BONES = 4,
  WATER = 8,
};

/// A mesh shader's source (LIT_VS, LIT_FS, DEPTH_VS, DEPTH_FS) with the features' defines and
/// the shared pieces (JOINTS, SWELL) put in.
inline std::string mesh_source(const char* body, unsigned features) {
  std::string s = "#version 300 es\n";
  if (features & SHADOWED) s += "#define SHADOWED\n";
  if (features & ONE_BONE) s += "#define ONE_BONE\n";
  if (features & FOUR_BONES) s += "#define FOUR_BONES\n";
  if (features & WATER) s += "#define WATER\n";
  std::string b = body;
  if (size_t at = b.find("JOINTS\n"); at != std::string::npos) b.replace(at, 7, JOINTS_GLSL);
  if (size_t at = b.find("SWELL\n"); at != std::string::npos) b.replace(at, 6, SWELL_GLSL);
  return s + b;
}

// A gradient sky with a sun and clouds, turned about the up axis by u_rotation (radians). The
// clouds are value noise on a plane overhead, summed over octaves turned against each other, so no
// pattern repeats across the sky; the noise is drawn once into a texture that spans all of the
// plane the sky can show (CLOUD_FS), so a frame reads one texel where it summed five octaves.
// Near the horizon sky and clouds fade into the fog colour, where far terrain fades too, so the
// world's far edge never shows.
// The plane reaches 25 units either way (as far as the sky shows it above the horizon), in both
// shaders below.
inline constexpr int CLOUD_TEXELS = 2048;

inline constexpr const char* CLOUD_VS = R"(#version 300 es
out vec2 v_plane;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_plane = p * 25.0;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* CLOUD_FS = R"(#version 300 es
precision highp float;
in vec2 v_plane;
out vec4 o_color;
float hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
float noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
void main() {
  const mat2 turn = mat2(1.6, 1.2, -1.2, 1.6);
  vec2 p = v_plane;
  float sum = 0.0, amplitude = 0.5;
  for (int i = 0; i < 5; ++i) {
    sum += amplitude * noise(p);
    p = turn * p + vec2(3.7, 1.9);
    amplitude *= 0.5;
  }
  o_color = vec4(sum, 0.0, 0.0, 1.0);
}
)";

// The view direction is worked out at the corners and interpolated (exact: the far plane's
// points lie on a plane), and everything that depends on uniforms only comes from the CPU; a
// software renderer pays for every instruction at every sky pixel.
inline constexpr const char* SKY_VS = R"(#version 300 es
uniform mat4 u_inverse_view_proj;
out vec3 v_direction;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far_point = u_inverse_view_proj * vec4(p, 1.0, 1.0);
  v_direction = far_point.xyz / far_point.w;
  gl_Position = vec4(p, 1.0, 1.0); // on the far plane: behind everything drawn
}
)";

inline constexpr const char* SKY_FS = R"(#version 300 es
precision highp float;
in vec3 v_direction;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sun_color;
uniform vec3 u_cloud_color;
uniform vec3 u_cloud_shade;
uniform vec3 u_sun_direction;
uniform vec3 u_fog_color;
uniform float u_fog;
uniform mat2 u_turn;
uniform float u_cover;
uniform sampler2D u_clouds;
out vec4 o_color;
void main() {
  vec3 dir = normalize(v_direction);
  float h = dir.y;
  vec3 colour = h > 0.0 ? mix(u_horizon, u_top, pow(h, 0.6)) : mix(u_horizon, u_ground, clamp(-h * 5.0, 0.0, 1.0));
  float cloud = 0.0;
  if (h > 0.01) {
    vec2 p = u_turn * dir.xz / (h + 0.08) * 2.2;
    float n = texture(u_clouds, p * (0.5 / 25.0) + 0.5).r;
    // Thinner overhead than towards the horizon, as a real sky looks, and never quite opaque:
    // the blue shows through their edges and lights their undersides.
    float cover = u_cover + 0.12 * h;
    cloud = 0.85 * smoothstep(cover, cover + 0.25, n) * smoothstep(0.01, 0.18, h);
    vec3 shade = mix(u_cloud_shade, u_cloud_color, smoothstep(cover, cover + 0.5, n));
    colour = mix(colour, shade, cloud);
  }
  float sun = max(dot(dir, -u_sun_direction), 0.0);
  float glow = sun * sun;
  glow *= glow;
  glow *= glow;
  glow *= glow;
  glow *= glow;
  glow *= glow; // sun to the 64th
  colour += u_sun_color * (smoothstep(0.9985, 0.9992, sun) + glow * 0.35) * (1.0 - cloud * 0.7);
  if (u_fog > 0.5) colour = mix(colour, u_fog_color, 1.0 - smoothstep(0.0, 0.15, abs(h)));
  o_color = vec4(colour, 1.0);
}
)";

// Camera-facing particles. Per instance: centre and size (location 1), colour (2).
inline constexpr const char* PARTICLE_VS = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_centre_size;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_camera;
uniform float u_fog_density;
out vec2 v_corner;
out vec4 v_color;
out float v_fog;
void main() {
  vec3 world = a_centre_size.xyz + (u_right * a_corner.x + u_up * a_corner.y) * (a_centre_size.w * 0.5);
  float d = length(world - u_camera) * u_fog_density;
  v_fog = exp(-d * d);
  v_corner = a_corner;
  v_color = a_color;
  gl_Position = u_view_proj * vec4(world, 1.0);
}
)";

inline constexpr const char* PARTICLE_FS = R"(#version 300 es
precision mediump float;
in vec2 v_corner;
in vec4 v_color;
in float v_fog;
uniform vec3 u_fog_color;
uniform float u_additive;
out vec4 o_color;
void main() {
  float a = v_color.a * (1.0 - smoothstep(0.35, 1.0, length(v_corner)));
  if (a <= 0.003) discard;
  vec3 c = u_additive > 0.5 ? v_color.rgb * v_fog : mix(u_fog_color, v_color.rgb, v_fog);
  o_color = vec4(c, a);
}
)";

// The interface: pixels to clip space, a texture (white for plain quads) times a colour, and the
// fill methods (0 none, 1 horizontal, 2 vertical, 3 radial) cut out in the fragment shader.
inline constexpr const char* UI_VS = R"(#version 300 es
layout(location = 0) in vec4 a_position_uv;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec4 a_fill;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_fill;
void main() {
  v_uv = a_position_uv.zw;
  v_color = a_color;
  v_fill = a_fill;
  gl_Position = vec4(a_position_uv.xy / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* UI_FS = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_fill;
uniform sampler2D u_texture;
out vec4 o_color;
const float TAU = 6.2831853;
bool shown() {
  int method = int(v_fill.x + 0.5);
  float amount = v_fill.y;
  int origin = int(v_fill.z + 0.5);
  if (method == 1) return (origin == 0 ? v_uv.x : 1.0 - v_uv.x) <= amount;
  if (method == 2) return (origin == 0 ? v_uv.y : 1.0 - v_uv.y) <= amount;
  if (method == 3) {
    vec2 d = v_uv - 0.5;
    float start = origin == 0 ? -0.25 * TAU : origin == 1 ? 0.0 : origin == 2 ? 0.25 * TAU : 0.5 * TAU;
    float a = atan(d.y, d.x);
    float turned = mod(v_fill.w > 0.5 ? start - a : a - start, TAU);
    return turned <= amount * TAU;
  }
  return true;
}
void main() {
  if (!shown()) discard;
  o_color = texture(u_texture, v_uv) * v_color;
}
)";

} // namespace engine::render_detail
