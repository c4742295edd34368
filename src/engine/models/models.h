#pragma once
// Models: glTF 2.0 binary files (content/models/<file>.glb) read through tinygltf, and the
// components that put them into a scene.
//
// Components (content names in quotes):
//   "Model"        on creation, builds the file's node hierarchy as child objects named after the
//                  nodes (so templates, clips and the game address them by name), a MeshRenderer
//                  on every node with a mesh (skinned ones draw with the node objects as bones),
//                  and gives the file's clips to the object's ClipPlayer (adding one when the file
//                  has clips and the object has none). Copying an object whose model is built
//                  copies the nodes and builds nothing more.
//   "AttachToNode" on a child that a template adds (a collider, a muzzle point): on creation it
//                  moves under the named node of the nearest Model above it, keeping its local
//                  position, rotation and scale, so it follows that node's animation.
//
// The file's axes are turned into the engine's: glTF is right-handed with +Y up and models facing
// +Z; here +Z is forward too, and the X axis is mirrored (a model's left stays its left).
// Clips are the file's animations by name: translation, rotation and scale channels of nodes
// (morph weights are left out); linear and step keys play as keyed, cubic-spline keys linearly
// through their values. A clip loops unless the Animator state or ClipPlayer::set_loop says not.
// Curve paths run from the Model's object, e.g. "rig/hips/spine".
//
// Bad files (missing, not glTF, out-of-range indices, joints or accessors, nodes nested deeper
// than 64, more than 128 MiB of what the file would make) log one line and give an empty model:
// the object gets no nodes, and anything that asks for a node or clip is told so. A picture that
// is not a PNG or JPEG of at most 4096 pixels a side is measured, never decoded, and draws white.
//
// What the main loop must do: `engine::register_model_types()` once, before content is loaded.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/picture.h"

namespace engine {

// --- model data ----------------------------------------------------------------------------------

struct ModelVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

/// Up to four bones per vertex: indices into the skin's joints, and weights summing to 1.
struct ModelSkinWeights {
  float joints[4] = {0, 0, 0, 0};
  float weights[4] = {1, 0, 0, 0};
};

struct ModelPrimitive {
  std::vector<ModelVertex> vertices;
  std::vector<ModelSkinWeights> skin; ///< empty, or one per vertex
  std::vector<uint32_t> indices;      ///< triangles, anticlockwise seen from outside
  int material = -1;                  ///< index into materials, -1: plain white
  Vec3 bounds_min, bounds_max;        ///< of the positions, metres
};

struct ModelMesh {
  std::string name;
  std::vector<ModelPrimitive> primitives;
};

struct ModelMaterial {
  std::string name;
  Color color;              ///< base colour factor
  int image = -1;           ///< base colour picture, index into images; -1: none
  bool double_sided = false;
  bool unlit = false;       ///< KHR_materials_unlit
};

struct ModelNode {
  std::string name; ///< unique among its siblings; '/' replaced, empty names made up
  int parent = -1;
  std::vector<int> children;
  int mesh = -1;
  int skin = -1;
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::one();
  std::string path; ///< from the Model's object: names joined by '/'
};

struct ModelSkin {
  std::vector<int> joints;        ///< node indices
  std::vector<Mat4> inverse_bind; ///< one per joint
};

struct ModelData {
  std::string origin;          ///< the file it came from, for log lines
  std::vector<ModelNode> nodes; ///< only those the scene shows, parents before children
  std::vector<int> roots;
  std::vector<ModelMesh> meshes;
  std::vector<ModelMaterial> materials;
  std::vector<Picture> images;
  std::vector<ModelSkin> skins;
  std::shared_ptr<const anim::ClipSet> clips; ///< never null; may hold no clips

  bool empty() const { return nodes.empty(); }
  /// The first node of that name, or -1.
  int find_node(std::string_view name) const;
};

/// content_dir/models/<file> (the name includes ".glb"), read once per path and shared. A missing
/// or broken file logs once and gives an empty model.
std::shared_ptr<const ModelData> load_model(const std::string& content_dir, std::string_view file);
/// A model from the bytes of a .glb file; `origin` names it in log lines. Never null.
std::shared_ptr<const ModelData> parse_model(const uint8_t* bytes, size_t size, std::string_view origin);

// --- components ----------------------------------------------------------------------------------

class Model : public Component {
public:
  std::string model;          ///< file under content/models, e.g. "crate.glb"
  bool cast_shadows = true;   ///< given to the meshes it makes
  bool receive_shadows = true;
  Color color;                ///< multiplies every material's colour
  /// The node objects, by node index; made on creation. Copies re-point them into the copy.
  std::vector<ObjectRef> nodes;

  /// The node object of that name (the first found), or null.
  GameObject* node(std::string_view name) const;
  /// The file's data (empty when it could not be read), loaded on first use.
  const ModelData& data() const;

  void on_create() override;
  static void describe(TypeBuilder<Model>& t);

private:
  void build();
  mutable std::shared_ptr<const ModelData> data_;
};

class AttachToNode : public Component {
public:
  std::string node; ///< name of a node of the nearest Model above

  /// Moves the object under its node; true when it is there (also when it already was).
  bool attach();
  void on_create() override;
  static void describe(TypeBuilder<AttachToNode>& t);
};

/// Reads the files of every Model in the tree under `root` (a template's too) now. A file is read
/// once and shared, so the copies made later build without reading one in the frame that makes
/// them: for what arrives in the middle of play.
void preload_models(const GameObject& root);

/// Registers Model and AttachToNode with the type registry.
void register_model_types();

} // namespace engine
