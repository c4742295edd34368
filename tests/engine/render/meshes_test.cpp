/*
 * Checks how cluster_vertices simplifies a mesh by merging vertices that share a cell of a given
 * size. The inputs are boxes, alone or joined by append. The tests trace the copy's vertices back
 * through source, which gives an index into the input mesh for each of them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/meshes.h"

namespace engine::render_detail {
namespace {

// `extra` appended to `mesh`, its vertices renumbered.
void append(MeshData& mesh, const MeshData& extra, Vec3 shift) {
  // Taken before any vertex is added: with 24 vertices already there, index 0 of the extra mesh
  // becomes 24.
  const auto base = static_cast<uint32_t>(mesh.vertices.size());
  for (Vertex v : extra.vertices) {
    v.position = v.position + shift;
    mesh.vertices.push_back(v);
  }
  for (uint32_t i : extra.indices) mesh.indices.push_back(base + i);
}

TEST(ClusteredMesh, KeepsEveryFaceInPlaceAndFacingAsBeforeWhereCellsAreFinerThanItsDetail) {
  const MeshData box = make_box({1, 2, 0.5f}, 1);
  std::vector<uint32_t> source;
  const MeshData copy = cluster_vertices(box, 0.01f, {}, source);
  ASSERT_EQ(copy.indices.size(), box.indices.size());
  ASSERT_EQ(source.size(), copy.vertices.size());
  for (size_t v = 0; v < copy.vertices.size(); ++v) {
    const Vertex& was = box.vertices[source[v]];
    // Two points in one cell are at most its diagonal apart, the cell size times the square root
    // of 3.
    EXPECT_LT((copy.vertices[v].position - was.position).length(), 0.01f * std::sqrt(3.0f));
    // Normals of different faces blended together at a corner would fail this.
    EXPECT_GT(dot(copy.vertices[v].normal, was.normal), 0.999f);
  }
}

TEST(ClusteredMesh, DropsThePartsSmallerThanACellAndKeepsTheRest) {
  MeshData mesh = make_box({2, 2, 2}, 1);
  const size_t big_vertices = mesh.vertices.size();
  append(mesh, make_box({0.05f, 0.05f, 0.05f}, 1), {0.3f, 1.6f, 0.1f}); // a button on the top
  std::vector<uint32_t> source;
  const MeshData copy = cluster_vertices(mesh, 0.25f, {}, source);
  EXPECT_EQ(copy.indices.size(), 36u); // the big box's twelve triangles
  // The button's vertices were appended last, so an index below this count belongs to the big box.
  for (uint32_t s : source) EXPECT_LT(s, big_vertices);
}

TEST(ClusteredMesh, KeepsTheVerticesOfDifferentBonesApart) {
  // Two boxes a little apart, every corner of one in the same cell as a corner of the other.
  MeshData mesh = make_box({1, 1, 1}, 1);
  const size_t first = mesh.vertices.size();
  append(mesh, make_box({1, 1, 1}, 1), {0.1f, 0, 0});
  std::vector<uint32_t> bones(mesh.vertices.size(), 0);
  for (size_t v = first; v < bones.size(); ++v) bones[v] = 1;
  struct Case {
    const char* what;
    std::vector<uint32_t> groups;
    bool stays;
  };
  // An empty list of groups lets any vertices in a cell merge.
  const Case cases[] = {{"one bone each", bones, true}, {"no bones", {}, false}};
  for (const Case& c : cases) {
    std::vector<uint32_t> source;
    const MeshData copy = cluster_vertices(mesh, 0.5f, c.groups, source);
    // Merging across the boxes moves corners but must not cost either box a triangle, so the count
    // holds in both cases.
    EXPECT_EQ(copy.indices.size(), mesh.indices.size()) << c.what;
    float moved = 0;
    for (size_t v = 0; v < copy.vertices.size(); ++v)
      moved = std::max(moved, (copy.vertices[v].position - mesh.vertices[source[v]].position).length());
    if (c.stays) EXPECT_LT(moved, 1e-5f) << c.what;
    else EXPECT_NEAR(moved, 0.05f, 1e-4f) << c.what; // each corner half way to the other box's
  }
}

} // namespace
} // namespace engine::render_detail
