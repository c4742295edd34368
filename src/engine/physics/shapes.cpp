// Bullet shapes built from the colliders' fields, at the object's scale.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

// Turns a collider's fields and its object's scale into a Bullet shape. `params_of` condenses the
// fields into a ShapeParams that can be compared later, and `build_shape` stores it in the record
// and builds from it, going back to the collider for mesh and terrain arrays. Those arrays are
// copied into a ShapeData owned by the record, because Bullet keeps pointers to them. Data that
// makes no shape is logged and leaves the record's shape null.
Vec3 abs3(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float max3(Vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }
float component(Vec3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

} // namespace

std::string where(const Component& c) { return c.type().name() + " on \"" + c.game_object().name() + "\""; }

// Only the fields that matter for the kind are filled in; the rest keep their defaults, so they
// cannot make two snapshots differ. A motor is never a trigger, and its axis stays 1, which is y.
ShapeParams params_of(const Collider& c, bool motor, Vec3 scale) {
  ShapeParams p;
  p.kind = c.shape();
  p.trigger = !motor && c.is_trigger;
  p.center = c.center;
  p.scale = scale;
  switch (p.kind) {
  case ColliderShape::Box: p.size = static_cast<const BoxCollider&>(c).size; break;
  case ColliderShape::Sphere: p.radius = static_cast<const SphereCollider&>(c).radius; break;
  case ColliderShape::Capsule:
    if (motor) {
      const auto& m = static_cast<const CharacterMotor&>(c);
      p.radius = m.radius;
      p.height = m.height;
    } else {
      const auto& k = static_cast<const CapsuleCollider&>(c);
      p.radius = k.radius;
      p.height = k.height;
      p.axis = static_cast<int>(k.direction);
    }
    break;
  // The arrays are not compared, so a change to vertices or triangles shows up only through the
  // revision number.
  case ColliderShape::Mesh: p.revision = static_cast<const MeshCollider&>(c).revision(); break;
  case ColliderShape::Terrain: {
    const auto& t = static_cast<const TerrainCollider&>(c);
    p.revision = t.revision();
    // The terrain's two sizes go into x and z, and its sample counts borrow the radius and height
    // fields, so a change in any of them makes the params differ.
    p.size = {t.size.x, 0, t.size.y};
    p.radius = static_cast<float>(t.columns);
    p.height = static_cast<float>(t.rows);
    break;
  }
  }
  return p;
}

bool PhysicsWorld::Impl::build_shape(ColliderRecord& r, const Collider& c, Vec3 object_scale) {
  // The shape goes before the data, since a mesh or terrain shape points into those arrays.
  r.shape.reset();
  r.data.reset();
  r.shape_offset = {};
  // Recorded before anything can fail, so even a failed build remembers which params it was tried
  // with.
  r.params = params_of(c, r.motor, object_scale);
  const Vec3 s = abs3(object_scale);
  const ShapeParams& p = r.params;
  constexpr float SMALLEST = 1e-4f;
  switch (p.kind) {
  case ColliderShape::Box: {
    // Sizes and scales are taken as absolute values, and no half extent falls below SMALLEST, so a
    // flat or mirrored box still gets a volume.
    Vec3 half = scale(abs3(p.size) * 0.5f, s);
    half = {std::max(half.x, SMALLEST), std::max(half.y, SMALLEST), std::max(half.z, SMALLEST)};
    auto box = std::make_unique<btBoxShape>(to_bt(half));
    // Bullet rounds a box's edges by its margin; keep that small against small boxes.
    box->setMargin(std::min(0.04f, 0.25f * std::min(half.x, std::min(half.y, half.z))));
    r.shape = std::move(box);
    break;
  }
  case ColliderShape::Sphere:
    // A ball cannot be stretched, so the largest of the three scales sets its radius.
    r.shape = std::make_unique<btSphereShape>(std::max(std::fabs(p.radius) * max3(s), SMALLEST));
    break;
  case ColliderShape::Capsule: {
    float along = component(s, p.axis);
    // The radius follows the larger of the two scales across the axis, as a capsule's
    // cross-section must stay round.
    float across = p.axis == 0 ? std::max(s.y, s.z) : (p.axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
    float radius = std::max(std::fabs(p.radius) * across, SMALLEST);
    // The height field covers the whole capsule, while Bullet wants only the length between the
    // cap centres. Height 2 with radius 0.5 gives 1; height 0.8 with the same radius gives 0,
    // which is a ball.
    float middle = std::max(std::fabs(p.height) * along - 2 * radius, 0.0f);
    if (p.axis == 0) r.shape = std::make_unique<btCapsuleShapeX>(radius, middle);
    else if (p.axis == 1) r.shape = std::make_unique<btCapsuleShape>(radius, middle);
    else r.shape = std::make_unique<btCapsuleShapeZ>(radius, middle);
    break;
  }
  case ColliderShape::Mesh: {
    const auto& m = static_cast<const MeshCollider&>(c);
    auto data = std::make_unique<ShapeData>();
    data->vertices.reserve(m.vertices.size());
    // The signed scale is used here, so a negative scale mirrors the mesh.
    for (Vec3 v : m.vertices) data->vertices.push_back(to_bt(scale(v, object_scale)));
    const int n = static_cast<int>(m.vertices.size());
    int dropped = 0;
    // The bound i + 2 leaves out one or two loose indices at the end, which are reported below.
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
      int a = m.triangles[i], b = m.triangles[i + 1], d = m.triangles[i + 2];
      if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) {
        ++dropped;
        continue;
      }
      data->indices.insert(data->indices.end(), {a, b, d});
    }
    if (dropped > 0)
      log_error(where(c) + ": " + std::to_string(dropped) + " triangles name vertices it does not have; dropped");
    if (m.triangles.size() % 3 != 0) log_error(where(c) + ": the triangle list is not a multiple of 3 long");
    if (data->indices.empty()) {
      log_error(where(c) + " has no triangles; it collides with nothing");
      return false;
    }
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(data->indices.size() / 3);
    // Bullet stores these pointers without copying, so both vectors must be complete by now and
    // not grow again. Moving `data` into the record later moves only the unique_ptr, and the
    // addresses stay valid.
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = n;
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
    mesh.m_vertexStride = sizeof(btVector3);
    mesh.m_vertexType = PHY_FLOAT;
    data->mesh = std::make_unique<btTriangleIndexVertexArray>();
    data->mesh->addIndexedMesh(mesh, PHY_INTEGER);
    r.shape = std::make_unique<btBvhTriangleMeshShape>(data->mesh.get(), true);
    r.data = std::move(data);
    break;
  }
  case ColliderShape::Terrain: {
    const auto& t = static_cast<const TerrainCollider&>(c);
    // Negative counts become 0 before the cast, which would otherwise turn them into huge sizes.
    size_t samples = static_cast<size_t>(std::max(t.columns, 0)) * static_cast<size_t>(std::max(t.rows, 0));
    if (t.columns < 2 || t.rows < 2 || t.heights.size() != samples) {
      log_error(where(c) + " needs at least 2 x 2 samples and columns x rows heights; it collides with nothing");
      return false;
    }
    if (t.size.x <= 0 || t.size.y <= 0) {
      log_error(where(c) + " has a size that is not above 0; it collides with nothing");
      return false;
    }
    auto data = std::make_unique<ShapeData>();
    data->heights = t.heights;
    auto [lo, hi] = std::minmax_element(data->heights.begin(), data->heights.end());
    float low = *lo, high = *hi;
    auto field = std::make_unique<btHeightfieldTerrainShape>(t.columns, t.rows, data->heights.data(), low, high, 1, false);
    // n samples span n - 1 cells: 5 columns over a size of 8 are 2 apart.
    float dx = t.size.x / static_cast<float>(t.columns - 1);
    float dz = t.size.y / static_cast<float>(t.rows - 1);
    field->setLocalScaling(btVector3(dx * s.x, s.y, dz * s.z));
    // Bullet centres a height field on its bounds; ours starts at the object's origin.
    r.shape_offset = {t.size.x * 0.5f * s.x, (low + high) * 0.5f * s.y, t.size.y * 0.5f * s.z};
    r.shape = std::move(field);
    r.data = std::move(data);
    break;
  }
  }
  return true;
}

} // namespace engine
