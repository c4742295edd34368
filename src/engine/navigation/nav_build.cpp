#include "engine/navigation/nav_build.h"

#include <Recast.h>
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/log.h"

namespace engine::nav {
namespace {

// Recast reports through a context; ours stays silent and every failure is logged by its step.
struct Freer {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T> using Owned = std::unique_ptr<T, Freer>;

constexpr unsigned short WALKABLE_FLAG = 1;

unsigned char* fail(const std::string& step) {
  log_error("navigation mesh: " + step + " failed");
  return nullptr;
}

} // namespace

unsigned char* build_tile(const Geometry& geometry, const NavBuildSettings& s, int& size) {
  size = 0;
  const int vertex_count = static_cast<int>(geometry.vertices.size() / 3);
  const int triangle_count = static_cast<int>(geometry.triangles.size() / 3);
  if (triangle_count == 0) return fail("gathering walkable geometry (none found)");

  rcConfig cfg{};
  cfg.cs = std::max(s.cell_size, 0.05f);
  cfg.ch = std::max(s.cell_height, 0.05f);
  cfg.walkableSlopeAngle = std::clamp(s.max_slope, 0.0f, 89.0f);
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agent_height / cfg.ch)));
  cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(s.max_climb / cfg.ch)));
  cfg.walkableRadius = std::clamp(static_cast<int>(std::ceil(s.agent_radius / cfg.cs)), 0, 254);
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(geometry.vertices.data(), vertex_count, cfg.bmin, cfg.bmax);
  // Recast puts the surface on the top of the voxel the ground lies in, up to a cell above it.
  // Starting the grid just under a cell below the lowest ground puts that top on the ground itself,
  // so the main floor is exact and higher ground is off by less than a cell.
  cfg.bmin[1] -= cfg.ch * 0.99f;
  // Room above the highest ground for the agents standing on it.
  cfg.bmax[1] += s.agent_height;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  Owned<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("making the height field");
  std::vector<unsigned char> areas(static_cast<size_t>(triangle_count), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geometry.vertices.data(), vertex_count,
                          geometry.triangles.data(), triangle_count, areas.data());
  if (!rcRasterizeTriangles(&ctx, geometry.vertices.data(), vertex_count, geometry.triangles.data(), areas.data(),
                            triangle_count, *solid, cfg.walkableClimb))
    return fail("rasterising the geometry");
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield> open(rcAllocCompactHeightfield());
  if (!open || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *open))
    return fail("compacting the height field");
  solid.reset();
  // Holes are cut before the erosion, so that agents keep their radius from them as from walls.
  for (const Geometry::Hole& h : geometry.holes)
    rcMarkConvexPolyArea(&ctx, h.footprint, 4, h.bottom, h.top, RC_NULL_AREA, *open);
  if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *open))
    return fail("keeping the agent radius from walls");
  if (!rcBuildDistanceField(&ctx, *open)) return fail("the distance field");
  if (!rcBuildRegions(&ctx, *open, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("splitting regions");

  Owned<rcContourSet> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *open, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return fail("tracing contours");
  Owned<rcPolyMesh> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) return fail("making polygons");
  Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail ||
      !rcBuildPolyMeshDetail(&ctx, *polys, *open, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
    return fail("the height detail");
  if (polys->npolys == 0) return fail("finding walkable ground (nothing is walkable)");

  // Detour's default filter only walks polygons with a flag set.
  for (int i = 0; i < polys->npolys; ++i)
    polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? WALKABLE_FLAG : 0;

  dtNavMeshCreateParams p{};
  p.verts = polys->verts;
  p.vertCount = polys->nverts;
  p.polys = polys->polys;
  p.polyAreas = polys->areas;
  p.polyFlags = polys->flags;
  p.polyCount = polys->npolys;
  p.nvp = polys->nvp;
  p.detailMeshes = detail->meshes;
  p.detailVerts = detail->verts;
  p.detailVertsCount = detail->nverts;
  p.detailTris = detail->tris;
  p.detailTriCount = detail->ntris;
  p.walkableHeight = s.agent_height;
  p.walkableRadius = s.agent_radius;
  p.walkableClimb = s.max_climb;
  std::copy(polys->bmin, polys->bmin + 3, p.bmin);
  std::copy(polys->bmax, polys->bmax + 3, p.bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  if (!dtCreateNavMeshData(&p, &data, &size)) return fail("packing the mesh (too many vertices for one tile?)");
  return data;
}

} // namespace engine::nav
