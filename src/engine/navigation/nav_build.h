#pragma once
// Private to navigation: turns gathered geometry into Detour tile data with Recast.

#include <vector>

#include "engine/navigation/navigation.h"

namespace engine::nav {

/// World-space geometry for one build.
struct Geometry {
  std::vector<float> vertices; // x, y, z per vertex
  std::vector<int> triangles;  // three vertex indices per triangle
  struct Hole {
    float footprint[12];       // four corners (x, y, z), in order around the hole
    float bottom = 0, top = 0;
  };
  std::vector<Hole> holes;
};

/// Tile data for dtNavMesh::init (allocated with dtAlloc), or null with a log line when the build
/// fails or leaves nothing walkable.
unsigned char* build_tile(const Geometry& geometry, const NavBuildSettings& settings, int& size);

} // namespace engine::nav
