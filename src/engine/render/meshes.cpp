#include "engine/render/meshes.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine::render_detail {
namespace {

// The world is left-handed, so a triangle that shows anticlockwise on screen has its geometric
// cross product pointing into the surface. Builders below only care about normals; this puts every
// triangle's winding right from them.
void fix_winding(MeshData& m) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vertex& a = m.vertices[m.indices[i]];
    const Vertex& b = m.vertices[m.indices[i + 1]];
    const Vertex& c = m.vertices[m.indices[i + 2]];
    Vec3 face = cross(b.position - a.position, c.position - a.position);
    if (dot(face, a.normal + b.normal + c.normal) > 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

void add_quad(MeshData& m, Vec3 corner, Vec3 edge_u, Vec3 edge_v, Vec3 normal, Vec2 uv_scale) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({corner, normal, {0, 0}});
  m.vertices.push_back({corner + edge_u, normal, {uv_scale.x, 0}});
  m.vertices.push_back({corner + edge_u + edge_v, normal, {uv_scale.x, uv_scale.y}});
  m.vertices.push_back({corner + edge_v, normal, {0, uv_scale.y}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

struct ProfilePoint {
  float radius, y;
  Vec2 normal; // (outward, up)
  float v;     // texture coordinate along the profile
};

// Turns a profile about the Y axis. Consecutive points make a band; a repeated point with a new
// normal makes a hard edge.
void lathe(MeshData& m, const std::vector<ProfilePoint>& profile, int segments, float tiling, float circumference) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  const int columns = segments + 1;
  for (const ProfilePoint& p : profile)
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * PI * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 out{std::cos(a), 0, std::sin(a)};
      m.vertices.push_back({{out.x * p.radius, p.y, out.z * p.radius},
                            Vec3{out.x * p.normal.x, p.normal.y, out.z * p.normal.x}.normalized(),
                            {static_cast<float>(s) / static_cast<float>(segments) * circumference * tiling, p.v * tiling}});
    }
  for (size_t r = 0; r + 1 < profile.size(); ++r) {
    if (profile[r].radius == profile[r + 1].radius && profile[r].y == profile[r + 1].y) continue; // hard edge
    for (int s = 0; s < segments; ++s) {
      uint32_t a = base + static_cast<uint32_t>(r * columns + s);
      uint32_t b = a + 1, c = a + columns, d = c + 1;
      m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
    }
  }
}

// Drops degenerate triangles (at the poles), which fix_winding cannot judge and nobody can see.
void drop_degenerate(MeshData& m) {
  std::vector<uint32_t> kept;
  kept.reserve(m.indices.size());
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
               c = m.vertices[m.indices[i + 2]].position;
    if (cross(b - a, c - a).length_squared() < 1e-14f) continue;
    kept.insert(kept.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
  }
  m.indices = std::move(kept);
}

MeshData finish(MeshData m) {
  drop_degenerate(m);
  fix_winding(m);
  return m;
}

constexpr int SEGMENTS = 16;
constexpr int HALF_RINGS = 6;

} // namespace

MeshData make_box(Vec3 s, float tiling) {
  MeshData m;
  Vec3 h = s * 0.5f;
  float t = tiling;
  add_quad(m, {-h.x, -h.y, h.z}, {s.x, 0, 0}, {0, s.y, 0}, {0, 0, 1}, {s.x * t, s.y * t});
  add_quad(m, {h.x, -h.y, -h.z}, {-s.x, 0, 0}, {0, s.y, 0}, {0, 0, -1}, {s.x * t, s.y * t});
  add_quad(m, {h.x, -h.y, h.z}, {0, 0, -s.z}, {0, s.y, 0}, {1, 0, 0}, {s.z * t, s.y * t});
  add_quad(m, {-h.x, -h.y, -h.z}, {0, 0, s.z}, {0, s.y, 0}, {-1, 0, 0}, {s.z * t, s.y * t});
  add_quad(m, {-h.x, h.y, -h.z}, {s.x, 0, 0}, {0, 0, s.z}, {0, 1, 0}, {s.x * t, s.z * t});
  add_quad(m, {-h.x, -h.y, h.z}, {s.x, 0, 0}, {0, 0, -s.z}, {0, -1, 0}, {s.x * t, s.z * t});
  return finish(std::move(m));
}

MeshData make_sphere(float diameter, float tiling) { return make_capsule(diameter, diameter, tiling); }

MeshData make_capsule(float diameter, float height, float tiling) {
  MeshData m;
  float r = diameter * 0.5f;
  float half_body = std::max(0.0f, height * 0.5f - r);
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= HALF_RINGS; ++i) { // bottom cap, south pole up to the equator
    float a = -PI * 0.5f + PI * 0.5f * static_cast<float>(i) / HALF_RINGS;
    profile.push_back({r * std::cos(a), -half_body + r * std::sin(a), {std::cos(a), std::sin(a)}, 0});
  }
  for (int i = 0; i <= HALF_RINGS; ++i) { // top cap, equator up to the north pole
    float a = PI * 0.5f * static_cast<float>(i) / HALF_RINGS;
    profile.push_back({r * std::cos(a), half_body + r * std::sin(a), {std::cos(a), std::sin(a)}, 0});
  }
  for (ProfilePoint& p : profile) p.v = p.y + half_body + r;
  lathe(m, profile, SEGMENTS, tiling, PI * diameter);
  return finish(std::move(m));
}

MeshData make_cylinder(float diameter, float height, float tiling) {
  MeshData m;
  float r = diameter * 0.5f, h = height * 0.5f;
  std::vector<ProfilePoint> profile = {
      {0, -h, {0, -1}, 0},      {r, -h, {0, -1}, r},      {r, -h, {1, 0}, r},
      {r, h, {1, 0}, r + height}, {r, h, {0, 1}, r + height}, {0, h, {0, 1}, 2 * r + height}};
  lathe(m, profile, SEGMENTS, tiling, PI * diameter);
  return finish(std::move(m));
}

MeshData make_plane(float width, float depth, float tiling) {
  MeshData m;
  add_quad(m, {-width * 0.5f, 0, -depth * 0.5f}, {width, 0, 0}, {0, 0, depth}, {0, 1, 0},
           {width * tiling, depth * tiling});
  return finish(std::move(m));
}

MeshData make_terrain(const Picture& map, Vec3 size, float tiling) {
  // A grid of at most 129 points a side: enough for rolling ground, cheap to draw.
  const int n = map.empty() ? 2 : std::clamp(std::max(map.width, map.height), 2, 129);
  auto height_at = [&](int gx, int gz) {
    if (map.empty()) return 0.0f;
    int px = std::clamp(gx * (map.width - 1) / (n - 1), 0, map.width - 1);
    int pz = std::clamp(gz * (map.height - 1) / (n - 1), 0, map.height - 1);
    // Picture rows run top to bottom; the terrain's +Z (far) edge is the picture's top.
    int row = map.height - 1 - pz;
    return map.rgba[(static_cast<size_t>(row) * map.width + px) * 4] / 255.0f * size.y;
  };
  MeshData m;
  float step_x = size.x / static_cast<float>(n - 1), step_z = size.z / static_cast<float>(n - 1);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      float hl = height_at(std::max(x - 1, 0), z), hr = height_at(std::min(x + 1, n - 1), z);
      float hd = height_at(x, std::max(z - 1, 0)), hu = height_at(x, std::min(z + 1, n - 1));
      Vec3 normal = Vec3{(hl - hr) / (2 * step_x), 1, (hd - hu) / (2 * step_z)}.normalized();
      Vec3 p{-size.x * 0.5f + x * step_x, height_at(x, z), -size.z * 0.5f + z * step_z};
      m.vertices.push_back({p, normal, {p.x * tiling, p.z * tiling}});
    }
  for (int z = 0; z + 1 < n; ++z)
    for (int x = 0; x + 1 < n; ++x) {
      auto a = static_cast<uint32_t>(z * n + x);
      uint32_t b = a + 1, c = a + n, d = c + 1;
      m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
    }
  return finish(std::move(m));
}

namespace {

constexpr float WATER_COLUMN_STEP = 2.5f; // metres across the river: the shortest swell crosses it in four
constexpr float WATER_ROW_STEP = 5;        // metres along it, where the swells are longer
constexpr float WATER_PIECE = 40;          // metres: the least length of a piece the view may leave out

// `intervals` + 1 positions from `from` to `to`, both ends exact.
std::vector<float> even_axis(float from, float to, int intervals) {
  std::vector<float> out;
  for (int i = 0; i <= intervals; ++i) out.push_back(i == intervals ? to : from + (to - from) * static_cast<float>(i) / static_cast<float>(intervals));
  return out;
}

} // namespace

MeshData make_water(float width, float depth, float river_width, float tiling) {
  const float half_x = std::max(width, 1.0f) * 0.5f, half_z = std::max(depth, 1.0f) * 0.5f;
  // The river and a column past each bank, where the swell has calmed; beyond, the water lies
  // still and flat, so one quad a side holds it (the grid's edge lies on the quad's, at rest).
  const float fine = river_width > 0 ? std::min(river_width * 0.5f + WATER_COLUMN_STEP, half_x) : half_x;
  const std::vector<float> xs = even_axis(-fine, fine, std::max(1, static_cast<int>(std::ceil(2 * fine / WATER_COLUMN_STEP))));
  const std::vector<float> zs = even_axis(-half_z, half_z, std::max(1, static_cast<int>(std::ceil(2 * half_z / WATER_ROW_STEP))));
  MeshData m;
  auto vertex = [&](float x, float z) {
    m.vertices.push_back({{x, 0, z}, {0, 1, 0}, {x * tiling, z * tiling}});
    return static_cast<uint32_t>(m.vertices.size() - 1);
  };
  const auto nx = static_cast<uint32_t>(xs.size());
  for (float z : zs)
    for (float x : xs) vertex(x, z);
  for (uint32_t iz = 0; iz + 1 < zs.size(); ++iz)
    for (uint32_t ix = 0; ix + 1 < nx; ++ix) {
      uint32_t a = iz * nx + ix, b = a + 1, c = a + nx, d = c + 1;
      m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
    }
  if (fine < half_x)
    for (float side : {-1.0f, 1.0f}) {
      uint32_t a = vertex(side * fine, -half_z), b = vertex(side * half_x, -half_z);
      uint32_t c = vertex(side * fine, half_z), d = vertex(side * half_x, half_z);
      m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
    }
  return finish(std::move(m));
}

// --- far terrain ---------------------------------------------------------------------------------

namespace {

float lattice(int x, int z, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float value_noise(float x, float z, int seed) {
  float fx = std::floor(x), fz = std::floor(z);
  int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
  float tx = x - fx, tz = z - fz;
  tx = tx * tx * (3 - 2 * tx);
  tz = tz * tz * (3 - 2 * tz);
  float a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
  float c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
  return lerp(lerp(a, b, tx), lerp(c, d, tx), tz);
}

// 0..1, several octaves: ridges and valleys without a repeat.
float rolling(float x, float z, int seed) {
  float sum = 0, amplitude = 0.5f, norm = 0;
  for (int i = 0; i < 4; ++i) {
    sum += amplitude * value_noise(x, z, seed + i * 17);
    norm += amplitude;
    float nx = x * 1.6f + z * 1.2f, nz = -x * 1.2f + z * 1.6f;
    x = nx + 3.7f, z = nz + 1.9f;
    amplitude *= 0.5f;
  }
  return sum / norm;
}

float smooth(float edge0, float edge1, float v) {
  float t = clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

// Axis positions: every `near` metres across the rectangle, then spaced ever wider out to the edge.
std::vector<float> far_axis(float half_flat, float half_size) {
  std::vector<float> out;
  const int inner = std::max(2, static_cast<int>(std::ceil(2 * half_flat / 10)));
  for (int i = 0; i <= inner; ++i) out.push_back(-half_flat + 2 * half_flat * static_cast<float>(i) / static_cast<float>(inner));
  std::vector<float> outer;
  float step = 6, at = half_flat;
  while (at < half_size) {
    at = std::min(half_size, at + step);
    outer.push_back(at);
    step *= 1.2f; // the hills' long rolls need no more out where fog thins them to their outline
  }
  for (float v : outer) out.push_back(v);
  for (float v : outer) out.insert(out.begin(), -v);
  return out;
}

} // namespace

float far_terrain_height(const FarTerrainShape& s, float x, float z) {
  float dx = std::max(std::fabs(x) - s.flat.x * 0.5f, 0.0f), dz = std::max(std::fabs(z) - s.flat.y * 0.5f, 0.0f);
  float d = std::sqrt(dx * dx + dz * dz);
  float dunes = s.dune_height * smooth(0, 40, d) * (rolling(x / 55, z / 55, s.seed + 5) - 0.35f);
  float hills = s.hill_height * smooth(s.hill_start, s.hill_start + s.hill_distance, d) *
                (0.2f + 0.8f * rolling(x / 420, z / 420, s.seed));
  float h = dunes + hills;
  if (s.river_width > 0) {
    // The river runs along Z, its banks rising over a dozen metres from the water.
    float from_bank = std::fabs(x) - s.river_width * 0.5f;
    float banks = smooth(-2, 12, from_bank);
    h = lerp(-s.river_depth, std::max(h, 0.6f * smooth(0, 30, d)), banks);
  }
  return h;
}

MeshData make_far_terrain(const FarTerrainShape& s) {
  const float half_size = std::max(s.size * 0.5f, std::max(s.flat.x, s.flat.y) * 0.5f + 10);
  std::vector<float> xs = far_axis(s.flat.x * 0.5f, half_size), zs = far_axis(s.flat.y * 0.5f, half_size);
  MeshData m;
  const size_t nx = xs.size();
  for (float z : zs)
    for (float x : xs) {
      const float e = 0.5f;
      float hl = far_terrain_height(s, x - e, z), hr = far_terrain_height(s, x + e, z);
      float hd = far_terrain_height(s, x, z - e), hu = far_terrain_height(s, x, z + e);
      Vec3 normal = Vec3{(hl - hr) / (2 * e), 1, (hd - hu) / (2 * e)}.normalized();
      Vec3 p{x, far_terrain_height(s, x, z), z};
      m.vertices.push_back({p, normal, {(x + s.flat.x * 0.5f) * s.tiling, (z + s.flat.y * 0.5f) * s.tiling}});
    }
  for (size_t iz = 0; iz + 1 < zs.size(); ++iz)
    for (size_t ix = 0; ix + 1 < nx; ++ix) {
      float cx = (xs[ix] + xs[ix + 1]) * 0.5f, cz = (zs[iz] + zs[iz + 1]) * 0.5f;
      if (std::fabs(cx) < s.flat.x * 0.5f && std::fabs(cz) < s.flat.y * 0.5f) continue;
      auto a = static_cast<uint32_t>(iz * nx + ix);
      uint32_t b = a + 1, c = a + static_cast<uint32_t>(nx), d = c + 1;
      m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
    }
  return finish(std::move(m));
}

namespace {

// The whole cut into `count` pieces by where each triangle's centre falls (`piece_of`), each
// piece with only its own vertices and the sphere around them; empty pieces are left out.
template <class PieceOf>
std::vector<MeshPiece> split_mesh(const MeshData& whole, size_t count, PieceOf piece_of) {
  std::vector<MeshPiece> pieces(count);
  std::vector<std::vector<int64_t>> renumbered(count); // per piece: the whole's vertex to the piece's
  for (size_t i = 0; i + 2 < whole.indices.size(); i += 3) {
    Vec3 c = (whole.vertices[whole.indices[i]].position + whole.vertices[whole.indices[i + 1]].position +
              whole.vertices[whole.indices[i + 2]].position) * (1.0f / 3);
    const size_t at = piece_of(c);
    MeshData& piece = pieces[at].mesh;
    std::vector<int64_t>& map = renumbered[at];
    if (map.empty()) map.assign(whole.vertices.size(), -1);
    for (size_t k = 0; k < 3; ++k) {
      uint32_t v = whole.indices[i + k];
      if (map[v] < 0) {
        map[v] = static_cast<int64_t>(piece.vertices.size());
        piece.vertices.push_back(whole.vertices[v]);
      }
      piece.indices.push_back(static_cast<uint32_t>(map[v]));
    }
  }
  std::vector<MeshPiece> out;
  for (MeshPiece& p : pieces) {
    if (p.mesh.indices.empty()) continue;
    Vec3 lo = p.mesh.vertices[0].position, hi = lo;
    for (const Vertex& v : p.mesh.vertices) {
      lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
      hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    p.centre = (lo + hi) * 0.5f;
    p.radius = (hi - lo).length() * 0.5f;
    out.push_back(std::move(p));
  }
  return out;
}

} // namespace

std::vector<MeshPiece> split_far_terrain(const MeshData& whole, Vec2 flat) {
  auto side = [](float v, float half) { return v < -half ? 0 : v > half ? 2 : 1; };
  return split_mesh(whole, 9, [&](Vec3 c) { return static_cast<size_t>(side(c.z, flat.y * 0.5f) * 3 + side(c.x, flat.x * 0.5f)); });
}

std::vector<MeshPiece> split_water(const MeshData& whole, float river_width) {
  Vec3 lo = whole.vertices.empty() ? Vec3{} : whole.vertices[0].position, hi = lo;
  for (const Vertex& v : whole.vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
  }
  // The still water beyond the banks (a few triangles, seen from everywhere) is one piece; the
  // river's grid comes in lengths that leave much of it out of a view along or across it. Each
  // piece costs a draw call, which a software renderer pays for as for a few hundred triangles.
  const float half_river = river_width > 0 ? std::min(river_width * 0.5f + WATER_COLUMN_STEP, hi.x) : hi.x;
  const float length = std::max(2 * half_river, WATER_PIECE) * 1.75f;
  const auto rows = static_cast<size_t>(std::max(1.0f, std::round((hi.z - lo.z) / length)));
  const float row_length = (hi.z - lo.z) / static_cast<float>(rows);
  return split_mesh(whole, rows + 1, [&](Vec3 c) {
    if (std::fabs(c.x) > half_river) return rows;
    return std::min(rows - 1, static_cast<size_t>(std::max(0.0f, (c.z - lo.z) / row_length)));
  });
}

} // namespace engine::render_detail

namespace engine::render_detail {

MeshData cluster_vertices(const MeshData& mesh, float cell, const std::vector<uint32_t>& group,
                          std::vector<uint32_t>& source) {
  source.clear();
  MeshData out;
  if (!(cell > 0)) return out;
  // Each vertex's cell of the grid, and each cell's average position.
  struct CellKey {
    int64_t x, y, z;
    uint32_t group;
    bool operator==(const CellKey&) const = default;
  };
  struct CellHash {
    size_t operator()(const CellKey& k) const {
      uint64_t h = static_cast<uint64_t>(k.x) * 73856093u ^ static_cast<uint64_t>(k.y) * 19349663u ^
                   static_cast<uint64_t>(k.z) * 83492791u ^ uint64_t{k.group} * 2654435761u;
      return std::hash<uint64_t>{}(h);
    }
  };
  std::unordered_map<CellKey, uint32_t, CellHash> cells;
  std::vector<Vec3> sums;
  std::vector<float> counts;
  std::vector<uint32_t> cell_of(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vec3 p = mesh.vertices[i].position;
    CellKey key{static_cast<int64_t>(std::floor(p.x / cell)), static_cast<int64_t>(std::floor(p.y / cell)),
                static_cast<int64_t>(std::floor(p.z / cell)), group.size() == mesh.vertices.size() ? group[i] : 0u};
    auto [it, fresh] = cells.try_emplace(key, static_cast<uint32_t>(sums.size()));
    if (fresh) {
      sums.push_back({});
      counts.push_back(0);
    }
    cell_of[i] = it->second;
    sums[it->second] = sums[it->second] + p;
    counts[it->second] += 1;
  }
  // The triangles whose corners stay in three cells, each with its own flat normal; a corner is
  // shared with the neighbouring triangles only where the source vertex and the normal are the same.
  std::vector<std::vector<uint32_t>> made(mesh.vertices.size()); // by source vertex: the vertices made from it
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const uint32_t corner[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
    const uint32_t c0 = cell_of[corner[0]], c1 = cell_of[corner[1]], c2 = cell_of[corner[2]];
    if (c0 == c1 || c1 == c2 || c0 == c2) continue;
    Vec3 at[3];
    for (int k = 0; k < 3; ++k) at[k] = sums[cell_of[corner[k]]] * (1.0f / counts[cell_of[corner[k]]]);
    Vec3 face = cross(at[1] - at[0], at[2] - at[0]);
    const float area = face.length();
    if (area < 1e-9f) continue;
    face = face * (1.0f / area);
    const Vec3 was = mesh.vertices[corner[0]].normal + mesh.vertices[corner[1]].normal + mesh.vertices[corner[2]].normal;
    if (dot(face, was) < 0) face = face * -1.0f; // facing the way the corners' normals did
    for (int k = 0; k < 3; ++k) {
      std::vector<uint32_t>& from = made[corner[k]];
      auto same = std::find_if(from.begin(), from.end(), [&](uint32_t v) { return dot(out.vertices[v].normal, face) > 0.9999f; });
      if (same == from.end()) {
        from.push_back(static_cast<uint32_t>(out.vertices.size()));
        out.vertices.push_back({at[k], face, mesh.vertices[corner[k]].uv});
        source.push_back(corner[k]);
        same = from.end() - 1;
      }
      out.indices.push_back(*same);
    }
  }
  return out;
}

} // namespace engine::render_detail
