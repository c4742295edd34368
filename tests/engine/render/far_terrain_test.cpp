#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/meshes.h"

namespace engine::render_detail {
namespace {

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
  const Vec2 edge[] = {{150, 0}, {-150, 37}, {80, 100}, {-120, -100}, {150, 100}, {-150, -100}};
  for (Vec2 p : edge) EXPECT_NEAR(far_terrain_height(s, p.x, p.y), 0.0f, 1e-4f) << p.x << " " << p.y;
}

TEST(FarTerrain, RisesIntoHillsTowardsTheHorizonOnEverySide) {
  const FarTerrainShape s = shape();
  const Vec2 directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}};
  for (Vec2 d : directions) {
    float highest = 0;
    for (float r = 1200; r < 1900; r += 25) highest = std::max(highest, far_terrain_height(s, d.x * r, d.y * r));
    EXPECT_GT(highest, 20.0f) << d.x << " " << d.y;
    EXPECT_LE(highest, s.hill_height + s.dune_height);
  }
}

TEST(FarTerrain, ARiverValleyRunsOnBeyondTheGroundWithBanksBesideIt) {
  FarTerrainShape s = shape();
  s.river_width = 50;
  for (float z : {-600.0f, -150.0f, 400.0f, 1500.0f}) {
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
    EXPECT_FALSE(std::fabs(c.x) < 149 && std::fabs(c.z) < 99) << c.x << " " << c.z;
    reach = std::max(reach, std::fabs(c.x));
  }
  EXPECT_GT(reach, s.size * 0.45f);
}

} // namespace
} // namespace engine::render_detail
