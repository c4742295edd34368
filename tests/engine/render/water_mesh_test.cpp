#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/render/meshes.h"

namespace engine::render_detail {
namespace {

struct Shape {
  float width, depth, river;
};

// The distinct x positions of a mesh's vertices, in order.
std::vector<float> columns(const MeshData& m) {
  std::set<float> xs;
  for (const Vertex& v : m.vertices) xs.insert(v.position.x);
  return {xs.begin(), xs.end()};
}

TEST(WaterMesh, CoversItsWholeRectangleOnceWithFacesTurnedUp) {
  for (Shape s : {Shape{300, 300, 50}, Shape{40, 90, 0}, Shape{120, 30, 100}}) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.depth) + ", river " + std::to_string(s.river));
    MeshData m = make_water(s.width, s.depth, s.river, 1);
    ASSERT_FALSE(m.indices.empty());
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Vertex& v : m.vertices) {
      lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
      hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
      EXPECT_EQ(v.normal.y, 1.0f);
    }
    EXPECT_FLOAT_EQ(lo.x, -s.width / 2);
    EXPECT_FLOAT_EQ(hi.x, s.width / 2);
    EXPECT_FLOAT_EQ(lo.z, -s.depth / 2);
    EXPECT_FLOAT_EQ(hi.z, s.depth / 2);
    EXPECT_EQ(lo.y, 0.0f);
    EXPECT_EQ(hi.y, 0.0f);
    // Its triangles add up to the rectangle: no hole, no overlap; each winds as the renderer's
    // other meshes do seen from above (its edges' cross product points into the surface).
    double area = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
           c = m.vertices[m.indices[i + 2]].position;
      Vec3 face = cross(b - a, c - a);
      EXPECT_LT(face.y, 0.0f);
      area += 0.5 * std::fabs(face.y);
    }
    EXPECT_NEAR(area, static_cast<double>(s.width) * s.depth, 1e-3 * s.width * s.depth);
  }
}

TEST(WaterMesh, IsFineAcrossTheRiverAndCoarseBeyondItAtAFewThousandVertices) {
  // The river level's water: 300 m square, a river 50 m wide through it.
  MeshData m = make_water(300, 300, 50, 1);
  EXPECT_LT(m.vertices.size(), 3000u);
  const std::vector<float> xs = columns(m);
  float widest_in_river = 0, narrowest_beyond = 1e9f;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    const float gap = xs[i + 1] - xs[i], middle = std::fabs(xs[i] + xs[i + 1]) / 2;
    if (middle < 25) widest_in_river = std::max(widest_in_river, gap);
    if (middle > 35) narrowest_beyond = std::min(narrowest_beyond, gap);
  }
  EXPECT_LE(widest_in_river, 2.5f);
  EXPECT_GT(narrowest_beyond, 2 * widest_in_river);
  // Open water is fine all across.
  const std::vector<float> open = columns(make_water(60, 60, 0, 1));
  for (size_t i = 0; i + 1 < open.size(); ++i) EXPECT_LE(open[i + 1] - open[i], 2.5f);
}

TEST(WaterMesh, ComesInPiecesThatHoldAllOfItAndLieInTheirSpheres) {
  for (Shape s : {Shape{300, 300, 50}, Shape{40, 300, 0}}) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.depth));
    const MeshData whole = make_water(s.width, s.depth, s.river, 1);
    const std::vector<MeshPiece> pieces = split_water(whole, s.river);
    ASSERT_GE(pieces.size(), 2u); // a view along the river can leave some out
    size_t triangles = 0;
    for (const MeshPiece& p : pieces) {
      triangles += p.mesh.indices.size() / 3;
      for (const Vertex& v : p.mesh.vertices) EXPECT_LE((v.position - p.centre).length(), p.radius + 1e-3f);
      for (uint32_t i : p.mesh.indices) ASSERT_LT(i, p.mesh.vertices.size());
    }
    EXPECT_EQ(triangles, whole.indices.size() / 3);
  }
}

} // namespace
} // namespace engine::render_detail
