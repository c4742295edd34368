/*
 * Checks the ground beyond the playable area: its height at chosen points, the mesh made from it
 * and the pieces that mesh is split into. The tests share one shape, whose flat part measures 300
 * by 200 m around the origin. The mesh tests place each triangle by its middle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/meshes.h"

namespace engine::render_detail {
namespace {

// The fields not set here keep their defaults, so the tests read those from the shape instead of
// repeating numbers.
FarTerrainShape shape() {
  FarTerrainShape s;
  s.flat = {300, 200};
  s.hill_height = 70;
  s.hill_start = 180;
  s.hill_distance = 900;
  return s;
}

TEST(FarTerrain, MeetsThePlayableGroundAtItsHeightAllRoundItsEdge) {
  const FarTerrainShape s = shape();
  // Half of 300 by 200 puts the edges at x = 150 and z = 100 either way; the last three points are
  // corners.
  const Vec2 edge[] = {{150, 0}, {-150, 37}, {80, 100}, {-120, -100}, {150, 100}, {-150, -100}};
  for (Vec2 p : edge) EXPECT_NEAR(far_terrain_height(s, p.x, p.y), 0.0f, 1e-4f) << p.x << " " << p.y;
}

TEST(FarTerrain, RisesIntoHillsTowardsTheHorizonOnEverySide) {
  const FarTerrainShape s = shape();
  const Vec2 directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}};
  for (Vec2 d : directions) {
    float highest = 0;
    // Takes the highest of 28 samples, since any single one may fall in a dip between hills.
    for (float r = 1200; r < 1900; r += 25) highest = std::max(highest, far_terrain_height(s, d.x * r, d.y * r));
    EXPECT_GT(highest, 20.0f) << d.x << " " << d.y;
    EXPECT_LE(highest, s.hill_height + s.dune_height);
  }
}

TEST(FarTerrain, ARiverValleyRunsOnBeyondTheGroundWithBanksBesideIt) {
  FarTerrainShape s = shape();
  s.river_width = 50;
  for (float z : {-600.0f, -150.0f, 400.0f, 1500.0f}) {
    // The river follows x = 0 and is 50 m wide, so its bank begins at 25 and x = 60 is on land.
    EXPECT_NEAR(far_terrain_height(s, 0, z), -s.river_depth, 1e-3f) << z;
    EXPECT_GT(far_terrain_height(s, 60, z), 0.0f) << z;
  }
}

TEST(FarTerrain, LeavesThePlayableGroundUncoveredAndReachesItsSize) {
  const FarTerrainShape s = shape();
  MeshData m = make_far_terrain(s);
  ASSERT_GT(m.indices.size(), 3000u);
  float reach = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vec3 c = (m.vertices[m.indices[i]].position + m.vertices[m.indices[i + 1]].position +
              m.vertices[m.indices[i + 2]].position) * (1.0f / 3);
    // The limits lie 1 m inside the edge, so triangles that only border the flat part pass.
    EXPECT_FALSE(std::fabs(c.x) < 149 && std::fabs(c.z) < 99) << c.x << " " << c.z;
    reach = std::max(reach, std::fabs(c.x));
  }
  // The middle of an outermost triangle lies short of the edge at half the size, hence 0.45.
  EXPECT_GT(reach, s.size * 0.45f);
}

TEST(FarTerrain, ComesInEightPiecesAroundTheGroundThatHoldAllOfItAndLieInTheirSpheres) {
  const FarTerrainShape s = shape();
  MeshData whole = make_far_terrain(s);
  std::vector<MeshPiece> pieces = split_far_terrain(whole, s.flat);
  ASSERT_EQ(pieces.size(), 8u);
  size_t triangles = 0;
  for (const MeshPiece& p : pieces) {
    triangles += p.mesh.indices.size() / 3;
    int side_x = 0, side_z = 0; // which side of the ground the piece's first triangle is on
    for (size_t i = 0; i + 2 < p.mesh.indices.size(); i += 3) {
      Vec3 c = (p.mesh.vertices[p.mesh.indices[i]].position + p.mesh.vertices[p.mesh.indices[i + 1]].position +
                p.mesh.vertices[p.mesh.indices[i + 2]].position) * (1.0f / 3);
      // Each axis gives -1, 0 or 1. Of the nine pairs, (0, 0) is the ground itself, which leaves
      // eight sides.
      int x = c.x < -s.flat.x * 0.5f ? -1 : c.x > s.flat.x * 0.5f ? 1 : 0;
      int z = c.z < -s.flat.y * 0.5f ? -1 : c.z > s.flat.y * 0.5f ? 1 : 0;
      if (i == 0) side_x = x, side_z = z;
      ASSERT_TRUE(x == side_x && z == side_z) << "a piece spans two sides";
    }
    for (const Vertex& v : p.mesh.vertices) EXPECT_LE((v.position - p.centre).length(), p.radius + 1e-3f);
  }
  // Equal totals show that splitting neither lost nor doubled triangles.
  EXPECT_EQ(triangles, whole.indices.size() / 3);
}

} // namespace
} // namespace engine::render_detail
