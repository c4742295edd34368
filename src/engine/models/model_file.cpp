// Reading .glb files into ModelData: the bytes through tinygltf, then every index and accessor
// checked before it is used, the axes turned into the engine's, and the animations into clips.
//
// Sections: accessors / nodes / meshes / materials and images / skins / clips / loading

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <cstring>
#include <set>

#include "engine/content_dir.h"
#include "engine/content_loader.h"
#include "engine/log.h"
#include "engine/models/models.h"

namespace engine {
namespace {

// glTF is right-handed, the engine left-handed: mirroring X keeps +Y up and +Z forward.
Vec3 mirrored(Vec3 v) { return {-v.x, v.y, v.z}; }
// A mirror reverses the sense of a turn as well as its axis, so x and w stay and y and z change
// sign. A quarter turn about Y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707), while a turn
// about X stays as it is.
Quat mirrored(Quat q) { return {q.x, -q.y, -q.z, q.w}; }
// The same as multiplying by the X mirror on both sides: an entry flips when exactly one of its
// row and column is 0. Entry (0, 0) would flip twice and so keeps its sign; the x of the
// translation, at (0, 3), flips once.
Mat4 mirrored(const Mat4& m) {
  Mat4 r = m;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      if ((row == 0) != (col == 0)) r.at(row, col) = -r.at(row, col);
  return r;
}

// What one file may make. The real models nest seven nodes deep and make about a megabyte, with
// no pictures; a file of a few bytes must not take gigabytes (an accessor of millions of
// zeros without a buffer, used by many meshes, or a huge picture) nor recurse without end.
constexpr int MAX_NODE_DEPTH = 64;
constexpr size_t MAX_MODEL_BYTES = size_t{128} << 20;
constexpr int MAX_PICTURE_SIDE = 4096;
constexpr int MAX_JSON_NESTING = 64; // the real files nest six levels

// A reason the file cannot be used (the first one found is what the log line says), and what the
// file may still make.
struct Problems {
  std::string first;
  size_t bytes_left = MAX_MODEL_BYTES;
  void add(const std::string& what) {
    if (first.empty()) first = what;
  }
  bool any() const { return !first.empty(); }
  /// Takes `count` elements of `size` bytes from the file's allowance; false, noted, when they do not fit.
  bool take(size_t count, size_t size) {
    if (size != 0 && count <= bytes_left / size) {
      bytes_left -= count * size;
      return true;
    }
    add("it would make more than " + std::to_string(MAX_MODEL_BYTES >> 20) + " MiB");
    bytes_left = 0;
    return false;
  }
};

// --- accessors -----------------------------------------------------------------------------------

int components_of(int type) {
  // A shape not listed gives 0, which matches no `want` that read_floats is called with, so such
  // an accessor is refused there.
  switch (type) {
  case TINYGLTF_TYPE_SCALAR: return 1;
  case TINYGLTF_TYPE_VEC2: return 2;
  case TINYGLTF_TYPE_VEC3: return 3;
  case TINYGLTF_TYPE_VEC4: return 4;
  case TINYGLTF_TYPE_MAT4: return 16;
  default: return 0;
  }
}

// Returns 0 for an unknown component type; read_floats takes that as unreadable, so read_component
// only meets the types listed here.
int bytes_of(int component_type) {
  switch (component_type) {
  case TINYGLTF_COMPONENT_TYPE_BYTE:
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
  case TINYGLTF_COMPONENT_TYPE_SHORT:
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
  case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
  default: return 0;
  }
}

// Copies the bytes out instead of casting the pointer, because an element may start at an address
// its type is not aligned for. The argument of `as` only picks the type to read.
float read_component(const unsigned char* p, int component_type, bool normalized) {
  auto as = [p]<class T>(T) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  };
  switch (component_type) {
  case TINYGLTF_COMPONENT_TYPE_FLOAT: return as(float{});
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
    float v = as(uint8_t{});
    return normalized ? v / 255.0f : v;
  }
  case TINYGLTF_COMPONENT_TYPE_BYTE: {
    float v = as(int8_t{});
    // The signed range has one more value below zero than above: -128 / 127 is about -1.008, so it
    // is held at -1. The 16-bit case does the same for -32768.
    return normalized ? std::max(v / 127.0f, -1.0f) : v;
  }
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
    float v = as(uint16_t{});
    return normalized ? v / 65535.0f : v;
  }
  case TINYGLTF_COMPONENT_TYPE_SHORT: {
    float v = as(int16_t{});
    return normalized ? std::max(v / 32767.0f, -1.0f) : v;
  }
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return static_cast<float>(as(uint32_t{}));
  default: return 0;
  }
}

// The accessor's elements as floats, `want` numbers each; false when it is not there, of another
// shape, or reaches outside its buffer. Sparse substitutions are not applied.
bool read_floats(const tinygltf::Model& m, int index, int want, std::vector<float>& out, Problems& problems) {
  out.clear();
  if (index < 0 || index >= static_cast<int>(m.accessors.size())) return false;
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
  const int n = components_of(a.type);
  const int size = bytes_of(a.componentType);
  if (n != want || size == 0) return false;
  const size_t count = a.count;
  if (count > (1u << 24) || !problems.take(count * static_cast<size_t>(n), sizeof(float))) return false;
  out.assign(count * static_cast<size_t>(n), 0.0f);
  if (a.bufferView < 0) return true; // all zeros, as the format says
  if (a.bufferView >= static_cast<int>(m.bufferViews.size())) return false;
  const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) return false;
  const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(v.buffer)].data;
  const size_t element = static_cast<size_t>(n) * static_cast<size_t>(size);
  const size_t stride = v.byteStride ? v.byteStride : element;
  if (stride < element || v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset) return false;
  if (count == 0) return true;
  if (a.byteOffset > v.byteLength || (count - 1) * stride + element > v.byteLength - a.byteOffset) return false;
  const unsigned char* base = data.data() + v.byteOffset + a.byteOffset;
  for (size_t i = 0; i < count; ++i)
    for (int c = 0; c < n; ++c)
      out[i * static_cast<size_t>(n) + static_cast<size_t>(c)] =
          read_component(base + i * stride + static_cast<size_t>(c * size), a.componentType, a.normalized);
  return true;
}

// --- nodes ---------------------------------------------------------------------------------------

// Quaternion of a rotation matrix's upper 3x3 (columns already unit length).
Quat rotation_of(const Mat4& m) {
  // The diagonal decides which quaternion component is worked out first, so that the divisor s,
  // four times that component, stays well away from zero. The identity has trace 3, s = 4 and w =
  // 1. A half turn about X has trace -1 and takes the second branch, where s = 4 and x = 1.
  float m00 = m.at(0, 0), m11 = m.at(1, 1), m22 = m.at(2, 2);
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1) * 2;
    q = {(m.at(2, 1) - m.at(1, 2)) / s, (m.at(0, 2) - m.at(2, 0)) / s, (m.at(1, 0) - m.at(0, 1)) / s, s / 4};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1 + m00 - m11 - m22) * 2;
    q = {s / 4, (m.at(0, 1) + m.at(1, 0)) / s, (m.at(0, 2) + m.at(2, 0)) / s, (m.at(2, 1) - m.at(1, 2)) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1 + m11 - m00 - m22) * 2;
    q = {(m.at(0, 1) + m.at(1, 0)) / s, s / 4, (m.at(1, 2) + m.at(2, 1)) / s, (m.at(0, 2) - m.at(2, 0)) / s};
  } else {
    float s = std::sqrt(1 + m22 - m00 - m11) * 2;
    q = {(m.at(0, 2) + m.at(2, 0)) / s, (m.at(1, 2) + m.at(2, 1)) / s, s / 4, (m.at(1, 0) - m.at(0, 1)) / s};
  }
  return q.normalized();
}

// Fills the node's local position, rotation and scale from either form glTF allows. A full matrix
// wins over separate values; a separate value that is absent keeps its default.
void read_transform(const tinygltf::Node& n, ModelNode& out) {
  Vec3 t, s = Vec3::one();
  Quat r;
  if (n.matrix.size() == 16) {
    Mat4 m;
    // Copied straight across, which relies on Mat4 being laid out column by column like the file's
    // matrix, with the translation in column 3.
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
    t = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    for (int c = 0; c < 3; ++c) {
      Vec3 column{m.at(0, c), m.at(1, c), m.at(2, c)};
      // The length of a column is the scale along that axis. Dividing it out leaves the pure
      // rotation that rotation_of expects; a column of length zero is left at zero instead of
      // being divided.
      float length = column.length();
      (c == 0 ? s.x : c == 1 ? s.y : s.z) = length;
      for (int row = 0; row < 3; ++row) m.at(row, c) = length > 0 ? m.at(row, c) / length : 0;
    }
    r = rotation_of(m);
  } else {
    if (n.translation.size() == 3)
      t = {static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]), static_cast<float>(n.translation[2])};
    if (n.rotation.size() == 4)
      r = Quat{static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]),
               static_cast<float>(n.rotation[3])}
              .normalized();
    if (n.scale.size() == 3)
      s = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])};
  }
  out.position = mirrored(t);
  out.rotation = mirrored(r);
  // Scale is not mirrored: flipping X on both sides of a diagonal matrix changes nothing.
  out.scale = s;
}

// Parents, the scene's roots, names unique among siblings and paths from the Model's object. A
// node with two parents, a loop or a root that is someone's child makes the file unusable.
void read_nodes(const tinygltf::Model& m, ModelData& d, Problems& problems) {
  const int count = static_cast<int>(m.nodes.size());
  d.nodes.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const tinygltf::Node& n = m.nodes[static_cast<size_t>(i)];
    ModelNode& node = d.nodes[static_cast<size_t>(i)];
    node.name = n.name.empty() ? "node_" + std::to_string(i) : n.name;
    std::replace(node.name.begin(), node.name.end(), '/', '_');
    node.mesh = n.mesh >= 0 && n.mesh < static_cast<int>(m.meshes.size()) ? n.mesh : -1;
    node.skin = n.skin >= 0 && n.skin < static_cast<int>(m.skins.size()) ? n.skin : -1;
    if (n.mesh != node.mesh) problems.add("node \"" + node.name + "\" names a mesh the file does not have");
    read_transform(n, node);
  }
  for (int i = 0; i < count; ++i)
    for (int child : m.nodes[static_cast<size_t>(i)].children) {
      if (child < 0 || child >= count || child == i || d.nodes[static_cast<size_t>(child)].parent >= 0) {
        problems.add("the node hierarchy is broken at node " + std::to_string(i));
        return;
      }
      d.nodes[static_cast<size_t>(child)].parent = i;
      d.nodes[static_cast<size_t>(i)].children.push_back(child);
    }
  int scene = m.defaultScene >= 0 && m.defaultScene < static_cast<int>(m.scenes.size()) ? m.defaultScene : 0;
  if (m.scenes.empty()) {
    for (int i = 0; i < count; ++i)
      if (d.nodes[static_cast<size_t>(i)].parent < 0) d.roots.push_back(i);
  } else {
    for (int root : m.scenes[static_cast<size_t>(scene)].nodes) {
      if (root < 0 || root >= count || d.nodes[static_cast<size_t>(root)].parent >= 0) {
        problems.add("the scene lists a node that is not a root");
        return;
      }
      d.roots.push_back(root);
    }
  }
  // Walked with a list of its own rather than by recursion, and no deeper than the bound, so a
  // chain of nodes costs neither the stack nor paths that grow with the square of its length.
  std::vector<bool> seen(static_cast<size_t>(count), false);
  struct Open {
    int node;
    int depth;
  };
  std::vector<Open> open;
  std::set<std::string> root_names;
  for (int root : d.roots) {
    ModelNode& r = d.nodes[static_cast<size_t>(root)];
    if (!root_names.insert(r.name).second) r.name += "_" + std::to_string(root);
    r.path = r.name;
    open.push_back({root, 0});
  }
  while (!open.empty()) {
    const Open at = open.back();
    open.pop_back();
    if (seen[static_cast<size_t>(at.node)]) {
      problems.add("the node hierarchy loops at node " + std::to_string(at.node));
      return;
    }
    seen[static_cast<size_t>(at.node)] = true;
    const ModelNode& node = d.nodes[static_cast<size_t>(at.node)];
    if (!problems.take(node.path.size(), 1)) return;
    if (!node.children.empty() && at.depth >= MAX_NODE_DEPTH) {
      problems.add("nodes nest deeper than " + std::to_string(MAX_NODE_DEPTH));
      return;
    }
    std::set<std::string> names;
    for (int child : node.children) {
      ModelNode& c = d.nodes[static_cast<size_t>(child)];
      if (!names.insert(c.name).second) c.name += "_" + std::to_string(child);
      c.path = node.path + "/" + c.name;
      open.push_back({child, at.depth + 1});
    }
  }
  // Nodes outside the scene keep an empty path: they are never made.
}

// --- meshes --------------------------------------------------------------------------------------

void read_primitive(const tinygltf::Model& m, const tinygltf::Primitive& p, const std::string& where,
                    ModelMesh& mesh, Problems& problems) {
  if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
    log_warning(where + ": a primitive that is not triangles is left out");
    return;
  }
  auto attribute = [&](const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
  };
  std::vector<float> positions, normals, uvs, joints, weights, indices;
  if (!read_floats(m, attribute("POSITION"), 3, positions, problems) || positions.empty()) {
    problems.add(where + ": positions are missing or unreadable");
    return;
  }
  const size_t count = positions.size() / 3;
  ModelPrimitive out;
  if (!problems.take(count, sizeof(ModelVertex))) return;
  out.vertices.resize(count);
  bool has_normals = read_floats(m, attribute("NORMAL"), 3, normals, problems) && normals.size() == count * 3;
  bool has_uvs = read_floats(m, attribute("TEXCOORD_0"), 2, uvs, problems) && uvs.size() == count * 2;
  for (size_t i = 0; i < count; ++i) {
    ModelVertex& v = out.vertices[i];
    v.position = mirrored(Vec3{positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]});
    if (has_normals) v.normal = mirrored(Vec3{normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]});
    if (has_uvs) v.uv = {uvs[i * 2], uvs[i * 2 + 1]};
  }
  if (p.indices >= 0) {
    // Indices are unsigned integers; a float or signed accessor could hold -1 or 2.5.
    const bool unsigned_type = p.indices < static_cast<int>(m.accessors.size()) &&
                               (m.accessors[static_cast<size_t>(p.indices)].componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                m.accessors[static_cast<size_t>(p.indices)].componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                                m.accessors[static_cast<size_t>(p.indices)].componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
    if (!unsigned_type || !read_floats(m, p.indices, 1, indices, problems)) {
      problems.add(where + ": indices are unreadable");
      return;
    }
  } else {
    indices.resize(count);
    for (size_t i = 0; i < count; ++i) indices[i] = static_cast<float>(i);
  }
  if (!problems.take(indices.size(), sizeof(uint32_t))) return;
  const float vertex_count = static_cast<float>(count);
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    // Compared as floats, before the cast: a value past the vertices may be past every uint32_t.
    for (size_t k = i; k < i + 3; ++k)
      if (!(indices[k] >= 0 && indices[k] < vertex_count)) {
        problems.add(where + ": an index points past the vertices");
        return;
      }
    uint32_t a = static_cast<uint32_t>(indices[i]), b = static_cast<uint32_t>(indices[i + 1]),
             c = static_cast<uint32_t>(indices[i + 2]);
    // Mirroring into the left-handed world turns the winding round, and so does the world's
    // handedness on screen: the file's order stays anticlockwise seen from outside.
    out.indices.insert(out.indices.end(), {a, b, c});
  }
  if (!has_normals) {
    for (size_t i = 0; i + 2 < out.indices.size(); i += 3) {
      ModelVertex& a = out.vertices[out.indices[i]];
      ModelVertex& b = out.vertices[out.indices[i + 1]];
      ModelVertex& c = out.vertices[out.indices[i + 2]];
      // In the left-handed world the cross product of an outward-facing triangle points in.
      Vec3 n = cross(c.position - a.position, b.position - a.position);
      a.normal += n, b.normal += n, c.normal += n;
    }
  }
  for (ModelVertex& v : out.vertices) v.normal = v.normal.length() > 0 ? v.normal.normalized() : Vec3::up();
  int joint_attr = attribute("JOINTS_0");
  if (joint_attr >= 0) {
    if (!read_floats(m, joint_attr, 4, joints, problems) || !read_floats(m, attribute("WEIGHTS_0"), 4, weights, problems) ||
        joints.size() != count * 4 || weights.size() != count * 4) {
      problems.add(where + ": joints or weights are unreadable");
      return;
    }
    if (!problems.take(count, sizeof(ModelSkinWeights))) return;
    out.skin.resize(count);
    for (size_t i = 0; i < count; ++i) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += std::max(weights[i * 4 + static_cast<size_t>(k)], 0.0f);
      for (int k = 0; k < 4; ++k) {
        out.skin[i].joints[k] = joints[i * 4 + static_cast<size_t>(k)];
        out.skin[i].weights[k] = sum > 0 ? std::max(weights[i * 4 + static_cast<size_t>(k)], 0.0f) / sum : k == 0;
      }
    }
  }
  out.material = p.material >= 0 && p.material < static_cast<int>(m.materials.size()) ? p.material : -1;
  out.bounds_min = out.bounds_max = out.vertices.front().position;
  for (const ModelVertex& v : out.vertices) {
    out.bounds_min = {std::min(out.bounds_min.x, v.position.x), std::min(out.bounds_min.y, v.position.y),
                      std::min(out.bounds_min.z, v.position.z)};
    out.bounds_max = {std::max(out.bounds_max.x, v.position.x), std::max(out.bounds_max.y, v.position.y),
                      std::max(out.bounds_max.z, v.position.z)};
  }
  if (!out.indices.empty()) mesh.primitives.push_back(std::move(out));
}

// --- materials and images ------------------------------------------------------------------------

// A PNG or JPEG picture as RGBA, measured before it is decoded: a small file may claim a huge one.
bool decode_picture_bytes(const unsigned char* bytes, size_t size, Picture& out, Problems& problems) {
  int w = 0, h = 0, channels = 0;
  if (size == 0 || size > static_cast<size_t>(INT_MAX) ||
      !stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels) || w <= 0 || h <= 0 ||
      w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE || !problems.take(static_cast<size_t>(w) * static_cast<size_t>(h), 4))
    return false;
  stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
  if (!pixels) return false;
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return true;
}

void read_materials(const tinygltf::Model& m, ModelData& d, Problems& problems) {
  for (const tinygltf::Image& image : m.images) {
    Picture p;
    if (image.bufferView >= 0) {
      // Left undecoded by the reader (see load_picture): its view is checked against its buffer here.
      const size_t view = static_cast<size_t>(image.bufferView);
      const tinygltf::BufferView* v = view < m.bufferViews.size() ? &m.bufferViews[view] : nullptr;
      const std::vector<unsigned char>* data =
          v && v->buffer >= 0 && v->buffer < static_cast<int>(m.buffers.size()) ? &m.buffers[static_cast<size_t>(v->buffer)].data : nullptr;
      if (data && v->byteOffset <= data->size() && v->byteLength <= data->size() - v->byteOffset)
        decode_picture_bytes(data->data() + v->byteOffset, v->byteLength, p, problems);
    } else if (image.bits == 8 && image.component == 4 && image.width > 0 && image.height > 0 &&
               image.image.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
      p.width = image.width;
      p.height = image.height;
      p.rgba = image.image;
    }
    if (p.empty())
      log_warning(d.origin + ": picture \"" + image.name + "\" is not a PNG or JPEG of at most " +
                  std::to_string(MAX_PICTURE_SIDE) + "x" + std::to_string(MAX_PICTURE_SIDE) + " pixels; it draws white");
    d.images.push_back(std::move(p));
  }
  for (const tinygltf::Material& mat : m.materials) {
    ModelMaterial out;
    out.name = mat.name;
    const auto& factor = mat.pbrMetallicRoughness.baseColorFactor;
    if (factor.size() == 4)
      out.color = {static_cast<float>(factor[0]), static_cast<float>(factor[1]), static_cast<float>(factor[2]),
                   static_cast<float>(factor[3])};
    int texture = mat.pbrMetallicRoughness.baseColorTexture.index;
    if (texture >= 0 && texture < static_cast<int>(m.textures.size())) {
      int source = m.textures[static_cast<size_t>(texture)].source;
      if (source >= 0 && source < static_cast<int>(d.images.size()) && !d.images[static_cast<size_t>(source)].empty())
        out.image = source;
    }
    out.double_sided = mat.doubleSided;
    out.unlit = mat.extensions.count("KHR_materials_unlit") > 0;
    d.materials.push_back(std::move(out));
  }
}

// --- skins ---------------------------------------------------------------------------------------

void read_skins(const tinygltf::Model& m, ModelData& d, Problems& problems) {
  for (const tinygltf::Skin& s : m.skins) {
    ModelSkin out;
    if (!problems.take(s.joints.size(), sizeof(int) + sizeof(Mat4))) return;
    for (int j : s.joints) {
      if (j < 0 || j >= static_cast<int>(d.nodes.size()) || d.nodes[static_cast<size_t>(j)].path.empty()) {
        problems.add("skin \"" + s.name + "\" has a joint outside the scene");
        return;
      }
      out.joints.push_back(j);
    }
    out.inverse_bind.resize(out.joints.size());
    if (s.inverseBindMatrices >= 0) {
      std::vector<float> matrices;
      if (!read_floats(m, s.inverseBindMatrices, 16, matrices, problems) || matrices.size() != out.joints.size() * 16) {
        problems.add("skin \"" + s.name + "\" has unreadable inverse bind matrices");
        return;
      }
      for (size_t j = 0; j < out.joints.size(); ++j) {
        Mat4 ibm;
        std::copy_n(&matrices[j * 16], 16, ibm.m);
        out.inverse_bind[j] = mirrored(ibm);
      }
    }
    d.skins.push_back(std::move(out));
  }
}

// --- clips ---------------------------------------------------------------------------------------

std::shared_ptr<const anim::ClipSet> read_clips(const tinygltf::Model& m, const ModelData& d, Problems& problems) {
  auto set = std::make_shared<anim::ClipSet>();
  for (size_t a = 0; a < m.animations.size(); ++a) {
    const tinygltf::Animation& animation = m.animations[a];
    anim::Clip clip;
    clip.name = animation.name.empty() ? "clip_" + std::to_string(a) : animation.name;
    clip.loop = true;
    for (const tinygltf::AnimationChannel& channel : animation.channels) {
      auto skip = [&](const std::string& why) { log_warning(d.origin + ": clip \"" + clip.name + "\": " + why); };
      if (channel.target_path == "weights") continue;
      if (channel.target_node < 0 || channel.target_node >= static_cast<int>(d.nodes.size()) ||
          d.nodes[static_cast<size_t>(channel.target_node)].path.empty()) {
        skip("a channel moves a node outside the scene; left out");
        continue;
      }
      if (channel.sampler < 0 || channel.sampler >= static_cast<int>(animation.samplers.size())) {
        skip("a channel has no sampler; left out");
        continue;
      }
      anim::Curve curve;
      curve.path = d.nodes[static_cast<size_t>(channel.target_node)].path;
      int width = 3;
      if (channel.target_path == "translation") curve.property = anim::Property::Position;
      else if (channel.target_path == "scale") curve.property = anim::Property::Scale;
      else if (channel.target_path == "rotation") curve.property = anim::Property::Rotation, width = 4;
      else {
        skip("unknown channel \"" + channel.target_path + "\"; left out");
        continue;
      }
      const tinygltf::AnimationSampler& sampler = animation.samplers[static_cast<size_t>(channel.sampler)];
      std::vector<float> times, values;
      const bool cubic = sampler.interpolation == "CUBICSPLINE";
      const bool step = sampler.interpolation == "STEP";
      const size_t per_key = cubic ? 3 : 1;
      if (!read_floats(m, sampler.input, 1, times, problems) || !read_floats(m, sampler.output, width, values, problems) ||
          times.empty() || !problems.take(times.size() * (step ? 2 : 1), sizeof(float) + sizeof(Quat)) ||
          values.size() != times.size() * per_key * static_cast<size_t>(width)) {
        skip("a channel's keys are unreadable; left out");
        continue;
      }
      if (!std::is_sorted(times.begin(), times.end()) || !std::isfinite(times.back()) || times.front() < 0) {
        skip("a channel's key times do not rise; left out");
        continue;
      }
      for (size_t k = 0; k < times.size(); ++k) {
        // A cubic-spline key is in-tangent, value, out-tangent: the value is the middle one.
        const float* v = &values[(k * per_key + (cubic ? 1 : 0)) * static_cast<size_t>(width)];
        auto add = [&](float t) {
          curve.times.push_back(t);
          if (width == 4) curve.turns.push_back(mirrored(Quat{v[0], v[1], v[2], v[3]}.normalized()));
          else curve.vectors.push_back(curve.property == anim::Property::Position ? mirrored(Vec3{v[0], v[1], v[2]})
                                                                                   : Vec3{v[0], v[1], v[2]});
        };
        add(times[k]);
        // A step holds its value up to a hair before the next key.
        if (step && k + 1 < times.size()) add(std::max(times[k], times[k + 1] - 1e-4f));
      }
      clip.length = std::max(clip.length, times.back());
      clip.curves.push_back(std::move(curve));
    }
    // A clip starts at its first key: exporters count from the scene's first frame, which would
    // otherwise be a hitch at every loop.
    float start = clip.length;
    for (const anim::Curve& c : clip.curves) start = std::min(start, c.times.front());
    for (anim::Curve& c : clip.curves)
      for (float& t : c.times) t -= start;
    clip.length -= start;
    if (clip.curves.empty()) {
      log_warning(d.origin + ": clip \"" + clip.name + "\" moves nothing; left out");
      continue;
    }
    set->clips.push_back(std::move(clip));
  }
  return set;
}

// A model is read from its own bytes only: an outside file named inside it is refused.
bool no_outside_files(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
  if (err) *err = "outside file \"" + path + "\" refused: models are self-contained";
  return false;
}
// Every name "exists", so that the refusal above is what the log line says.
bool any_file_exists(const std::string&, void*) { return true; }
// The path is handed back unchanged, so the refusal names it as the file wrote it.
std::string same_path(const std::string& path, void*) { return path; }
bool no_writes(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// The reader hands pictures over as it meets them. One in a buffer view is left for read_materials,
// which checks the view against its buffer first (the reader does not); one from a data address
// is in memory the reader decoded, and is decoded here.
bool load_picture(tinygltf::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes,
                  int size, void* problems) {
  if (image->bufferView >= 0 || size <= 0) return true;
  Picture p;
  if (decode_picture_bytes(bytes, static_cast<size_t>(size), p, *static_cast<Problems*>(problems))) {
    image->width = p.width;
    image->height = p.height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(p.rgba);
  }
  return true; // an unreadable picture draws white; the rest of the file is still good
}

// The reader aborts the program, past any handler, on some files (a buffer of no bytes in the
// binary chunk), and walks nested values by recursion: the file's text is checked for these first.
struct TooDeep {};

bool safe_for_the_reader(const uint8_t* bytes, size_t size, std::string& why) {
  auto u32 = [bytes](size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes + at, 4);
    return v;
  };
  if (size < 20 || u32(0) != 0x46546C67 || u32(16) != 0x4E4F534A || u32(12) > size - 20) {
    why = "no glTF binary header";
    return false;
  }
  const char* text = reinterpret_cast<const char*>(bytes + 20);
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text, text + u32(12), [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
      if (depth > MAX_JSON_NESTING) throw TooDeep{};
      return true;
    });
  } catch (const TooDeep&) {
    why = "its text nests deeper than " + std::to_string(MAX_JSON_NESTING) + " levels";
    return false;
  } catch (const nlohmann::json::exception& e) {
    why = e.what();
    return false;
  }
  if (j.is_object() && j.contains("buffers") && j["buffers"].is_array())
    for (const nlohmann::json& b : j["buffers"]) {
      const bool outside = b.is_object() && b.contains("uri") && b["uri"].is_string() && !b["uri"].get<std::string>().empty();
      const bool has_bytes = b.is_object() && b.contains("byteLength") && b["byteLength"].is_number() &&
                             b["byteLength"].get<double>() >= 1;
      if (!outside && !has_bytes) {
        why = "a buffer has no bytes";
        return false;
      }
    }
  return true;
}

// Stands in for a model that cannot be used, so that callers get an object and not null. The clip
// set is there though empty, because Model::on_create looks into it without a null check.
std::shared_ptr<ModelData> empty_model(std::string_view origin) {
  auto d = std::make_shared<ModelData>();
  d->origin = origin;
  d->clips = std::make_shared<anim::ClipSet>();
  return d;
}

} // namespace

// Gives the first match in file order, or -1. Names are only told apart among siblings, so the
// same name may occur again elsewhere in the tree.
int ModelData::find_node(std::string_view name) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (!nodes[i].path.empty() && nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

// --- loading -------------------------------------------------------------------------------------

std::shared_ptr<const ModelData> parse_model(const uint8_t* bytes, size_t size, std::string_view origin) {
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks({&any_file_exists, &same_path, &no_outside_files, &no_writes, nullptr});
  tinygltf::Model m;
  std::string err, warn;
  Problems problems;
  loader.SetImageLoader(&load_picture, &problems);
  bool ok = size >= 12 && size < (1u << 30) && safe_for_the_reader(bytes, size, err) &&
            loader.LoadBinaryFromMemory(&m, &err, &warn, bytes, static_cast<unsigned int>(size), "");
  if (!ok) {
    log_error("model " + std::string(origin) + " is not a glTF binary file" + (err.empty() ? "" : ": " + err) +
              "; it shows nothing");
    return empty_model(origin);
  }
  auto d = empty_model(origin);
  read_nodes(m, *d, problems);
  if (!problems.any()) {
    read_materials(m, *d, problems);
    for (size_t i = 0; i < m.meshes.size(); ++i) {
      ModelMesh mesh;
      mesh.name = m.meshes[i].name;
      for (const tinygltf::Primitive& p : m.meshes[i].primitives)
        read_primitive(m, p, d->origin + " mesh \"" + mesh.name + "\"", mesh, problems);
      d->meshes.push_back(std::move(mesh));
    }
    read_skins(m, *d, problems);
  }
  if (problems.any()) {
    log_error("model " + std::string(origin) + " cannot be used: " + problems.first + "; it shows nothing");
    return empty_model(origin);
  }
  for (const ModelNode& n : d->nodes)
    if (n.skin >= 0 && n.mesh >= 0)
      for (const ModelPrimitive& p : d->meshes[static_cast<size_t>(n.mesh)].primitives)
        for (const ModelSkinWeights& w : p.skin)
          for (float j : w.joints)
            if (!(j >= 0 && j < static_cast<float>(d->skins[static_cast<size_t>(n.skin)].joints.size()))) {
              log_error("model " + std::string(origin) + " cannot be used: a vertex names a joint its skin lacks; it shows nothing");
              return empty_model(origin);
            }
  d->clips = read_clips(m, *d, problems);
  if (problems.any()) {
    log_error("model " + std::string(origin) + " cannot be used: " + problems.first + "; it shows nothing");
    return empty_model(origin);
  }
  return d;
}

// Never returns null: each failure gives an empty model. The cache has no lock, so calls must not
// overlap.
std::shared_ptr<const ModelData> load_model(const std::string& content_dir, std::string_view file) {
  // Content does not change while the game runs, and every copy of a model shares its file.
  static std::map<std::string, std::shared_ptr<const ModelData>, std::less<>> cache;
  std::string path = content_dir + "/models/" + std::string(file);
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<const ModelData> loaded;
  std::string bytes;
  // The name is tested before the file is opened; until then the joined path has served only as
  // the cache key.
  if (!is_resource_name(file)) {
    log_error("model \"" + std::string(file) + "\" is not a name under content/models; it shows nothing");
    loaded = empty_model(file);
  } else if (!ContentLoader::read_file(path, bytes)) {
    log_error("there is no model " + path + "; it shows nothing");
    loaded = empty_model(path);
  } else {
    loaded = parse_model(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path);
  }
  // Failures are kept too, so a missing or broken file is read and logged once, not for each
  // object that asks for it.
  cache.emplace(path, loaded);
  return loaded;
}

} // namespace engine
