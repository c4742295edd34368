// The committed models as the engine reads them: every file in content/models loads with sound
// meshes, holds the nodes and clips content/models/README.md promises, and every model, node and
// weapon-part path that the templates and the match scene name is really there.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/models/models.h"
#include "engine/storage/settings_store.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const fs::path CONTENT = GUNSIGHT_CONTENT_DIR;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which json::parse then refuses with an exception.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::shared_ptr<const engine::ModelData> load(const std::string& file) {
  return engine::load_model(CONTENT.string(), file);
}

// Directory iteration has no fixed order, so the names are sorted to make the tests visit the
// files in the same order on each run.
std::vector<std::string> model_files() {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(CONTENT / "models"))
    if (e.path().extension() == ".glb") files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

bool has_clip(const engine::ModelData& d, const std::string& name) { return d.clips->find(name) != nullptr; }

TEST(ModelFiles, EveryFileLoadsWithClosedTrianglesNormalsAndMaterials) {
  const std::vector<std::string> files = model_files();
  // Without this lower bound an empty folder would give the loop nothing to check, and the test
  // would pass.
  ASSERT_GE(files.size(), 30u) << "the models folder is missing most of its files";
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // Low-poly, so a file stays small; a big one means a script exported far more than it should.
    EXPECT_LT(fs::file_size(CONTENT / "models" / file), 400u * 1024u);
    auto d = load(file);
    ASSERT_FALSE(d->empty());
    ASSERT_FALSE(d->meshes.empty());
    for (const engine::ModelMesh& mesh : d->meshes) {
      for (const engine::ModelPrimitive& p : mesh.primitives) {
        ASSERT_FALSE(p.vertices.empty()) << mesh.name;
        // Three indices make one triangle, and each index must lie below the vertex count: with 24
        // vertices, 23 is the highest allowed.
        ASSERT_EQ(p.indices.size() % 3, 0u) << mesh.name;
        for (uint32_t i : p.indices) ASSERT_LT(i, p.vertices.size()) << mesh.name;
        // The material is an index into the file's own list, so it must be at least 0 and below
        // the list's size.
        ASSERT_GE(p.material, 0) << mesh.name << " has no material";
        ASSERT_LT(p.material, static_cast<int>(d->materials.size())) << mesh.name;
        for (const engine::ModelVertex& v : p.vertices)
          ASSERT_NEAR(v.normal.length(), 1.0f, 1e-3f) << mesh.name << " has a vertex without a normal";
      }
    }
  }
}

TEST(ModelFiles, SolidsShowTheirOutsideOnlyAndEveryFaceIsWoundTheWayItsNormalPoints) {
  // The renderer skips the faces turned away from the eye of a one-sided material, so a face wound
  // against its normal would vanish from the side it should show.
  const std::set<std::string> open_surfaces{"canopy"};
  for (const std::string& file : model_files()) {
    SCOPED_TRACE(file);
    auto d = load(file);
    ASSERT_FALSE(d->empty());
    // Checked in both directions: a material named in open_surfaces must be double-sided, and one
    // that is not must be one-sided.
    for (const engine::ModelMaterial& m : d->materials)
      EXPECT_EQ(m.double_sided, open_surfaces.count(m.name) > 0) << m.name;
    // Counting the faces, rather than stopping at the first bad one, lets the failure say how much
    // of the file is wound the wrong way.
    size_t faces = 0, against = 0;
    for (const engine::ModelMesh& mesh : d->meshes) {
      for (const engine::ModelPrimitive& p : mesh.primitives) {
        for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
          const engine::ModelVertex& a = p.vertices[p.indices[i]];
          const engine::ModelVertex& b = p.vertices[p.indices[i + 1]];
          const engine::ModelVertex& c = p.vertices[p.indices[i + 2]];
          // The world is left-handed: this cross product of a face seen wound anticlockwise points out.
          const engine::Vec3 wound = engine::cross(c.position - a.position, b.position - a.position);
          // The cross product's length is twice the triangle's area. A face with almost no area
          // has no direction to judge, so it is left out of both counts.
          if (wound.length() < 1e-8f) continue;
          ++faces;
          // The sum of the three vertex normals stands for the way the face should point, so
          // smooth shading may tilt single normals. For a = (0,0,0), b = (1,0,0) and c = (0,1,0),
          // wound is (0,0,-1): normals of (0,0,-1) give a dot product of 3 and pass, normals of
          // (0,0,1) give -3 and count as against. Zero counts as against too.
          if (engine::dot(wound, a.normal + b.normal + c.normal) <= 0) ++against;
        }
      }
    }
    // A file whose faces were all skipped as too small would otherwise pass with nothing against.
    EXPECT_GT(faces, 0u);
    EXPECT_EQ(against, 0u) << against << " of " << faces << " faces are wound against their normals";
  }
}

TEST(ModelFiles, EveryFileIsDescribedInTheModelsReadme) {
  const std::string readme = read_text(CONTENT / "models" / "README.md");
  // The name is searched for together with its backticks, so a longer file name that merely ends
  // the same way does not count as a description.
  for (const std::string& file : model_files()) EXPECT_NE(readme.find("`" + file + "`"), std::string::npos) << file;
}

// These names are looked up with find_node, which is why muzzle and soldier_body can stand in the
// same list as the limbs.
const std::vector<std::string> SOLDIER_BONES = {
    "hips",      "spine",     "chest",       "neck",        "head",    "upper_arm.L", "upper_arm.R",
    "forearm.L", "forearm.R", "hand.L",      "hand.R",      "thigh.L", "thigh.R",     "shin.L",
    "shin.R",    "foot.L",    "foot.R",      "muzzle",      "soldier_body"};
const std::vector<std::string> SOLDIER_CLIPS = {
    "idle_1", "idle_2", "idle_3",  "walk",       "run",        "scared_run",      "crouch",
    "crouch_fire", "stand_fire", "hit_1", "hit_2", "reaction_1", "reaction_2", "look_here_there",
    "idle_look", "death", "blast_death", "paratrooper_fall"};

// The first list is taken by value and grown, so shared constants such as WHEELS stay as they are
// and can be used for several models.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The names one model file must hold. An empty clip list is a demand of its own: the file may then
// contain no clips at all.
struct Promise {
  std::string file;
  std::vector<std::string> nodes;
  std::vector<std::string> clips;
};

const std::vector<std::string> WHEELS = {"wheel.FL", "wheel.FR", "wheel.RL", "wheel.RR"};
const std::vector<std::string> GUN_PARTS = {"receiver", "bolt", "magazine", "trigger"};

// The table copies the lists above while the program starts. Objects in one source file are
// initialised from top to bottom, so those lists must stay above it.
const std::vector<Promise> PROMISES = {
    {"soldier.glb", SOLDIER_BONES, SOLDIER_CLIPS},
    {"parachute.glb", {"parachute"}, {}},
    {"helicopter.glb", {"helicopter", "body", "tail", "tail_rotor", "main_rotor", "gun_mount", "muzzle",
                        "rocket_muzzle.L", "rocket_muzzle.R"}, {}},
    {"helicopter_wreck.glb", {"helicopter_wreck", "body", "tail", "tail_rotor", "main_rotor", "gun_mount"}, {}},
    {"humvee.glb", with({"humvee", "body", "gun_mount", "muzzle"}, WHEELS), {}},
    {"humvee_wreck.glb", with({"humvee_wreck", "body", "gun_mount"}, WHEELS), {}},
    {"car.glb", with({"car", "body", "gun_mount", "muzzle"}, WHEELS), {}},
    {"car_wreck.glb", with({"car_wreck", "body", "gun_mount"}, WHEELS), {}},
    {"boat.glb", {"boat", "body", "turret", "muzzle", "seat_1", "seat_2", "seat_3"}, {}},
    {"boat_wreck.glb", {"boat_wreck", "body", "turret"}, {}},
    {"tank.glb", {"tank", "body", "turret", "gun", "muzzle"}, {}},
    {"tank_wreck.glb", {"tank_wreck", "body", "turret", "gun"}, {}},
    {"bolt_rifle.glb", GUN_PARTS, {}},
    {"semi_auto_rifle.glb", GUN_PARTS, {}},
    {"machine_gun.glb", GUN_PARTS, {}},
    {"machine_gun_barrel.glb", {"barrel"}, {}},
    {"rocket_launcher.glb", {"tube", "sight", "trigger"}, {}},
    {"rocket.glb", {"rocket"}, {}},
    {"door_frame.glb", {"door_frame"}, {}},
    {"boat_bow.glb", {"boat_bow"}, {}},
    {"tower.glb", {"tower", "platform"}, {}},
};

TEST(ModelFiles, EachModelHasTheNodesAndClipsItsReadmePromises) {
  for (const Promise& p : PROMISES) {
    SCOPED_TRACE(p.file);
    auto d = load(p.file);
    ASSERT_FALSE(d->empty());
    // find_node gives an index, and 0 is a valid one, so only a negative result means the node is
    // missing. Nodes beyond the promised ones are not reported.
    for (const std::string& node : p.nodes) EXPECT_GE(d->find_node(node), 0) << "no node " << node;
    for (const std::string& clip : p.clips) EXPECT_TRUE(has_clip(*d, clip)) << "no clip " << clip;
    if (p.clips.empty()) {
      EXPECT_TRUE(d->clips->clips.empty()) << "clips nobody plays";
    }
  }
}

TEST(ModelFiles, TheSoldiersClipsLastAsLongAsTheReadmeSaysAndMoveTheBones) {
  const struct {
    const char* clip;
    float seconds;
  } lengths[] = {{"idle_1", 2.0f}, {"walk", 1.0f}, {"run", 0.6f}, {"stand_fire", 1.0f}, {"death", 1.333f},
                 {"blast_death", 1.333f}, {"paratrooper_fall", 2.0f}, {"idle_look", 4.0f}};
  auto d = load("soldier.glb");
  for (const auto& l : lengths) {
    const engine::anim::Clip* c = d->clips->find(l.clip);
    ASSERT_NE(c, nullptr) << l.clip;
    // The tolerance takes up rounding in the table: a clip of exactly 4/3 seconds passes against
    // 1.333.
    EXPECT_NEAR(c->length, l.seconds, 0.02f) << l.clip;
    // The curves run from the model's object down to the bones, e.g. "soldier/hips/spine".
    std::set<std::string> moved;
    // Only the last part of the path is kept: "soldier/hips/spine" becomes "spine". For a path
    // without a slash rfind returns npos, and npos + 1 wraps to 0, so the whole path is kept.
    for (const engine::anim::Curve& curve : c->curves) moved.insert(curve.path.substr(curve.path.rfind('/') + 1));
    EXPECT_TRUE(moved.count("hips")) << l.clip;
    EXPECT_TRUE(moved.count("thigh.L")) << l.clip;
    EXPECT_TRUE(moved.count("upper_arm.R")) << l.clip;
  }
}

TEST(ModelFiles, TheSoldierBindsEveryVertexToItsBones) {
  auto d = load("soldier.glb");
  ASSERT_EQ(d->skins.size(), 1u);
  const engine::ModelSkin& skin = d->skins[0];
  EXPECT_GE(skin.joints.size(), 17u);
  // Each joint needs its own inverse bind matrix, found at the same index in the other list.
  EXPECT_EQ(skin.inverse_bind.size(), skin.joints.size());
  int skinned = 0;
  for (const engine::ModelNode& n : d->nodes) {
    // A negative skin index marks a node that is not skinned, and such nodes are passed over.
    if (n.skin < 0) continue;
    ++skinned;
    // The node's mesh is used as an index without a check, which relies on a node with a skin also
    // having a mesh.
    for (const engine::ModelPrimitive& p : d->meshes[static_cast<size_t>(n.mesh)].primitives) {
      ASSERT_EQ(p.skin.size(), p.vertices.size());
      for (const engine::ModelSkinWeights& w : p.skin) {
        // Weights that did not add up to 1 would scale the blended vertex and pull it away from
        // its bones.
        ASSERT_NEAR(w.weights[0] + w.weights[1] + w.weights[2] + w.weights[3], 1.0f, 1e-3f);
        // Joint indices are stored as floats beside the weights, hence the cast of the joint count
        // for the comparison.
        for (float j : w.joints) ASSERT_LT(j, static_cast<float>(skin.joints.size()));
      }
    }
  }
  // One node wears the skin. With none, the loop would have checked no vertex, and this line
  // catches that.
  EXPECT_EQ(skinned, 1);
}

// --- what the content names ----------------------------------------------------------------------

// Every object of a template or scene file that carries a Model, with the AttachToNode nodes asked
// for by the objects below it (down to the next Model).
struct ModelUse {
  // The file name followed by the names of the objects down to the model, joined with slashes, so
  // that a failure leads to the place in the content.
  std::string where;
  std::string file;
  std::vector<std::string> attach_nodes;
};

// Returns the first component of the given type, or null when there is none. The pointer leads
// into the caller's document and is good only as long as that document lives.
const json* component(const json& object, const std::string& type) {
  if (!object.contains("components")) return nullptr;
  for (const json& c : object["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

void collect_attachments(const json& object, std::vector<std::string>& nodes) {
  if (!object.contains("children")) return;
  for (const json& child : object["children"]) {
    // This test comes before the others, so a child with its own Model is left out with everything
    // below it. The nodes asked for down there belong to that nearer model, and collect_models
    // gathers them when it reaches the child.
    if (component(child, "Model")) continue;
    if (const json* a = component(child, "AttachToNode")) nodes.push_back(a->value("node", ""));
    collect_attachments(child, nodes);
  }
}

// Walks the whole tree and records one use for each object with a Model. Nested objects are read
// from "children" and a scene's top level from "objects", so the same walk serves templates and
// scenes. An object without a name appears as "?" in the path.
void collect_models(const json& object, const std::string& where, std::vector<ModelUse>& uses) {
  const std::string here = where + "/" + object.value("name", "?");
  if (const json* m = component(object, "Model")) {
    ModelUse use{here, m->value("model", ""), {}};
    collect_attachments(object, use.attach_nodes);
    uses.push_back(use);
  }
  if (object.contains("children"))
    for (const json& child : object["children"]) collect_models(child, here, uses);
  if (object.contains("objects"))
    for (const json& child : object["objects"]) collect_models(child, here, uses);
}

// Each parsed document is a temporary that lives until its collect_models call returns. The uses
// hold copies of the strings, so nothing in the result points into a document that is gone.
std::vector<ModelUse> model_uses() {
  std::vector<ModelUse> uses;
  for (const char* folder : {"templates", "scenes"})
    for (const auto& e : fs::directory_iterator(CONTENT / folder))
      if (e.path().extension() == ".json")
        collect_models(json::parse(read_text(e.path())), e.path().filename().string(), uses);
  return uses;
}

TEST(ModelContent, EveryModelTheContentNamesLoadsAndHasTheNodesAttachedTo) {
  const std::vector<ModelUse> uses = model_uses();
  // The match's weapons, the rocket and the environments' scenery wear models at least.
  ASSERT_GE(uses.size(), 20u);
  for (const ModelUse& use : uses) {
    SCOPED_TRACE(use.where);
    // A missing file is reported by its name here, before anything tries to load it.
    ASSERT_TRUE(fs::exists(CONTENT / "models" / use.file)) << use.file;
    auto d = load(use.file);
    ASSERT_FALSE(d->empty()) << use.file;
    for (const std::string& node : use.attach_nodes) EXPECT_GE(d->find_node(node), 0) << use.file << ": " << node;
  }
}

class ModelsInTheMatch : public ::testing::Test {
protected:
  void SetUp() override {
    // Scene files name their components by type, so the types must be registered before the scene
    // is loaded.
    app::register_all_types();
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    ASSERT_TRUE(world.load_scene("assult_scene"));
    world.step(1.0f / 60);
  }
  engine::World world{3};
};

TEST_F(ModelsInTheMatch, EveryPartTheWeaponClipsMoveIsAPartOfItsWeapon) {
  engine::GameObject* weapons = world.find("Player")->transform().find("view/look/Main Camera/weapons");
  ASSERT_NE(weapons, nullptr);
  ASSERT_EQ(weapons->children().size(), 4u);
  for (engine::GameObject* weapon : weapons->children()) {
    SCOPED_TRACE(weapon->name());
    // A hidden weapon builds its model when it is first shown.
    weapon->set_active(true);
    auto* clips = weapon->get_component<engine::ClipPlayer>();
    ASSERT_NE(clips, nullptr);
    // The clip file is read as plain JSON rather than through the player, so the curves of all its
    // clips are checked, whether or not a clip is ever played here.
    const json file = json::parse(read_text(CONTENT / "animation" / (clips->clips + ".json")));
    int parts = 0;
    for (const auto& [name, clip] : file["clips"].items()) {
      for (const json& curve : clip["curves"]) {
        const std::string path = curve.value("path", "");
        EXPECT_NE(weapon->transform().find(path), nullptr) << name << " moves " << path;
        // rfind with position 0 matches only at the start of the path, and the bool adds 0 or 1.
        // "model/body/trigger" is counted, "model" is not.
        parts += path.rfind("model/body/", 0) == 0;
      }
    }
    // Finding each path is not enough: clips that moved only the weapon's outer objects would pass
    // that check with the model itself standing still.
    EXPECT_GE(parts, 1) << "the clips move none of the model's parts";
    // The trigger the Shoot clip pulls is the weapon model's own node.
    EXPECT_NE(weapon->transform().find("model/body/trigger"), nullptr);
  }
}

} // namespace
