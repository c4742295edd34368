#pragma once
// Private to the renderer: primitive meshes built on the CPU, ready to upload. Vertices are
// position, normal, texture coordinate; triangles wind anticlockwise on screen seen from outside.

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/picture.h"

namespace engine::render_detail {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
};

/// Edge lengths `size`, centred; texture coordinates in metres times `tiling`.
MeshData make_box(Vec3 size, float tiling);
MeshData make_sphere(float diameter, float tiling);
/// Round-ended, `height` from end to end (at least the diameter), along Y.
MeshData make_capsule(float diameter, float height, float tiling);
MeshData make_cylinder(float diameter, float height, float tiling);
/// Facing up, x by z.
MeshData make_plane(float width, float depth, float tiling);
/// A grid over x by z with heights from the picture's red channel times `height` (flat when the
/// picture is empty), centred on the origin at height 0 for black.
MeshData make_terrain(const Picture& height_map, Vec3 size, float tiling);

/// A water surface facing up, x by z, centred: a grid with columns every couple of metres across
/// the river (`river_width` metres along Z through the middle; 0 means open water, the grid all
/// across) and rows every few metres, so the swells the water shader raises have vertices to move
/// where things float; the still water beyond the banks is one quad a side. A level's water
/// takes a few thousand vertices.
MeshData make_water(float width, float depth, float river_width, float tiling);

/// Land around a flat playable rectangle out to the horizon (see FarTerrain in render.h).
struct FarTerrainShape {
  Vec2 flat{300, 300};
  float size = 4000;
  float hill_height = 120, hill_start = 80, hill_distance = 600, dune_height = 2;
  float river_width = 0, river_depth = 3;
  float tiling = 1;
  int seed = 1;
};
/// Heights at a point of the far land, metres; 0 on the rectangle's edge.
float far_terrain_height(const FarTerrainShape& shape, float x, float z);
/// A grid, fine near the rectangle and coarser towards the horizon, with no triangles inside the
/// rectangle (the playable ground is there). Texture coordinates line up with those of a box's top
/// face of the rectangle's size centred on the same point.
MeshData make_far_terrain(const FarTerrainShape& shape);

/// A coarser copy of `mesh` for when it is seen small: the vertices in one cube of a grid of `cell`
/// metres (and of one `group`, when it gives one a vertex: a skinned mesh's bones, so no face
/// stretches between parts that move apart) become one at their average, the triangles that
/// collapse are dropped, and each of the others is flat, facing as its corners did. No point moves
/// farther than a cell's diagonal. `source` receives, for each vertex of the copy, the vertex of
/// `mesh` it takes its other attributes from (colour, bone).
MeshData cluster_vertices(const MeshData& mesh, float cell, const std::vector<uint32_t>& group,
                          std::vector<uint32_t>& source);

/// A piece of a mesh and the sphere around it.
struct MeshPiece {
  MeshData mesh;
  Vec3 centre;
  float radius = 0;
};
/// Water (make_water) cut into pieces the view can leave out: the river in lengths of about
/// twice its width, and the still water either side of it.
std::vector<MeshPiece> split_water(const MeshData& whole, float river_width);
/// The far land cut into the eight pieces around the rectangle (four sides, four corners), each
/// with only its own vertices, so the pieces out of view are not drawn.
std::vector<MeshPiece> split_far_terrain(const MeshData& whole, Vec2 flat);

} // namespace engine::render_detail
