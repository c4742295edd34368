// content/models/figure.glb is the skinned figure of the Blender example script (eleven bones,
// clips "walk" and "death"), made with `blender -b --factory-startup -P blender_rigged_figure.py`.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/animation/animation.h"
#include "engine/models/models.h"
#include "engine/render/render.h"

namespace engine {
namespace {

// A .glb file from a JSON text and a binary chunk, for the broken files below.
std::string glb(const std::string& json, const std::string& bin) {
  // The format wants chunk lengths in multiples of 4, so the JSON is filled up with spaces and the
  // binary part with zero bytes, and the lengths written below count the filling. The 42 bytes of
  // triangle_bin() become 44, while the JSON goes on declaring a buffer of 42.
  std::string j = json, b = bin;
  while (j.size() % 4) j += ' ';
  while (b.size() % 4) b += '\0';
  std::string out;
  // Copies the number in the machine's own byte order; the format is little-endian, so this relies
  // on a little-endian machine.
  auto u32 = [&out](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  u32(0x46546C67); // "glTF"
  u32(2);
  // The total counts the 12-byte file header, then 8 bytes of chunk header before each part. With
  // no binary data that chunk is left out altogether, header included.
  u32(static_cast<uint32_t>(12 + 8 + j.size() + (b.empty() ? 0 : 8 + b.size())));
  u32(static_cast<uint32_t>(j.size()));
  u32(0x4E4F534A); // "JSON"
  out += j;
  if (!b.empty()) {
    u32(static_cast<uint32_t>(b.size()));
    u32(0x004E4942); // "BIN"
    out += b;
  }
  return out;
}

// One triangle: three positions (36 bytes) and three 16-bit indices.
std::string triangle_bin(uint16_t last_index = 2) {
  // Nine floats are 36 bytes, so the indices begin at byte 36, where triangle_json() puts its
  // second view. A last_index above 2 names a vertex that is not there.
  float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  uint16_t indices[3] = {0, 1, last_index};
  std::string bin(reinterpret_cast<const char*>(positions), sizeof positions);
  bin.append(reinterpret_cast<const char*>(indices), sizeof indices);
  return bin;
}

std::string triangle_json(const std::string& buffer = R"({"byteLength": 42})",
                          const std::string& nodes = R"([{"name": "tri", "mesh": 0, "translation": [1, 2, 3]}])",
                          int position_count = 3) {
  // The default arguments describe a sound file around triangle_bin(), and a test breaks one thing
  // by replacing one argument. The views keep their fixed lengths of 36 and 6 bytes whatever
  // position_count claims.
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": )" + nodes +
         R"(, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
      "buffers": [)" + buffer + R"(],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": )" + std::to_string(position_count) +
         R"(, "type": "VEC3"},
                    {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";
}

std::shared_ptr<const ModelData> parse(const std::string& bytes) {
  // Callers use the result without a null check, so a refused file too has to come back as a model
  // object, an empty one.
  return parse_model(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "test bytes");
}

class Models : public ::testing::Test {
protected:
  void SetUp() override {
    register_render_types();
    register_animation_types();
    register_model_types();
  }
  GameObject& figure(const std::string& file = "figure.glb") {
    // The file name is part of the template's name, so figures made from different files in one
    // world do not share a template name. The template lists neither nodes nor a ClipPlayer: those
    // that the tests find come from building the Model.
    TemplateRef t = world.load_template_text("figure_" + file, R"({"name": "figure", "components": [
      {"type": "Model", "model": ")" + file + R"("}],
      "children": [{"name": "muzzle", "position": [0, 0.3, 0], "components": [{"type": "AttachToNode", "node": "fore_arm.R"}]}]})");
    return *world.instantiate(t, {}, {});
  }
  void run(float seconds) {
    // Rounds to whole steps of 0.05 s, so 0.5 s is 10 steps. Plain truncation could lose a step
    // when the float quotient falls just short of a whole number.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.05f)); ++i) world.step(0.05f);
  }
  World world{1, GUNSIGHT_TEST_DIR "/content"};
};

TEST_F(Models, AModelBuildsItsNodesAsChildObjectsNamedAfterThem) {
  GameObject& f = figure();
  // Slashes separate the levels of the path, while a dot is part of a node's name, as in
  // "upper_arm.L".
  GameObject* forearm = f.transform().find("soldier/hips/spine/upper_arm.L/fore_arm.L");
  ASSERT_NE(forearm, nullptr);
  const Model& model = *f.get_component<Model>();
  EXPECT_EQ(model.node("fore_arm.L"), forearm);
  EXPECT_EQ(model.node("hips"), f.transform().find("soldier/hips"));
  EXPECT_EQ(model.node("no such bone"), nullptr);
  EXPECT_EQ(model.nodes.size(), model.data().nodes.size());
}

TEST_F(Models, AModelsLeftSideStaysOnItsLeftAndItFacesForward) {
  // glTF is right-handed, and a figure facing +Z there has its left at +X. Reading negates X,
  // which brings the left to -X in the left-handed engine. A mirror left out, or done twice, would
  // swap the two legs in the checks below.
  GameObject& f = figure();
  const Model& model = *f.get_component<Model>();
  // The engine's right is +X: the figure's left leg and arm lie on the -X side.
  EXPECT_LT(model.node("thigh.L")->transform().position().x, -0.05f);
  EXPECT_GT(model.node("thigh.R")->transform().position().x, 0.05f);
  EXPECT_NEAR(model.node("hips")->transform().position().y, 0.95f, 1e-3f);
  // Its feet (the shins' ends) lean the way it faces, a little in front of the knees.
  const ModelData& d = model.data();
  const ModelPrimitive& body = d.meshes.at(0).primitives.at(0);
  EXPECT_LT(body.bounds_min.z, -0.01f);
}

TEST_F(Models, ASkinnedMeshDrawsWithTheNodeObjectsAsItsBones) {
  GameObject& f = figure();
  const Model& model = *f.get_component<Model>();
  GameObject* body = model.node("body");
  ASSERT_NE(body, nullptr);
  auto* r = body->get_component<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->mesh, MeshKind::Model);
  EXPECT_EQ(r->model, "figure.glb");
  EXPECT_EQ(r->model_skin, 0);
  ASSERT_EQ(r->joints.size(), 11u);
  // The joints refer to the live node objects, not to copies of their poses, so whatever turns a
  // node object also moves the skin bound to it.
  EXPECT_EQ(r->joints[0].get(), model.node("hips"));
  for (const ObjectRef& j : r->joints) EXPECT_NE(j.get(), nullptr);
  size_t primitives = model.data().meshes[0].primitives.size();
  EXPECT_EQ(primitives, 3u); // one per material: cloth, skin, gear
}

TEST_F(Models, TheFilesClipsPlayByNameAndMoveTheNodes) {
  GameObject& f = figure();
  auto* player = f.get_component<ClipPlayer>();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->has_clip("walk"));
  EXPECT_TRUE(player->has_clip("death"));
  // 25 frames span 24 intervals, so the clip lasts 24/24 = 1.0 s. Counting frames instead would
  // give 25/24, about 1.04 s, which the tolerance of 0.01 rejects.
  EXPECT_NEAR(player->clip_length("walk"), 1.0f, 0.01f); // 25 frames at 24 per second
  GameObject* thigh = f.get_component<Model>()->node("thigh.L");
  // The rest pose has to be read before the clip plays, because playing overwrites the node's
  // local rotation.
  Quat rest = thigh->transform().local_rotation();
  ASSERT_TRUE(player->play("walk"));
  // A step of zero length applies the pose at the clip's start without moving on in time, so the
  // half seconds below are measured from the first key.
  world.step(0.0f);
  Quat start = thigh->transform().local_rotation();
  EXPECT_NEAR(angle_between(rest, start), 25.0f, 1.0f); // the first key: the leg forward
  // The leg goes from 25 degrees on one side of its rest to 25 on the other, which is 50 degrees
  // from the start pose.
  run(0.5f); // halfway, swung back by twice that
  EXPECT_NEAR(angle_between(start, thigh->transform().local_rotation()), 50.0f, 2.0f);
  // The two runs add up to 1.0 s, the length of the clip, so the leg is back within 2 degrees of
  // where it began.
  run(0.5f); // and round again: the clip loops
  EXPECT_LT(angle_between(start, thigh->transform().local_rotation()), 2.0f);
}

TEST_F(Models, AnAnimatorStatePlaysAClipOfTheModelByName) {
  TemplateRef t = world.load_template_text("walker", R"({"name": "walker", "components": [
    {"type": "Model", "model": "figure.glb"}, {"type": "Animator"}]})");
  GameObject& f = *world.instantiate(t, {}, {});
  auto* animator = f.get_component<Animator>();
  // The states name clips that came with the model file; nothing in this test loads a clip by
  // itself. The transition takes no time, so the pose is not a blend of the two states.
  ASSERT_TRUE(animator->load_controller_text(R"({"parameters": {"dead": "bool"}, "layers": [{"name": "base",
    "default": "walk", "states": {"walk": {"clip": "walk"}, "die": {"clip": "death", "loop": false}},
    "transitions": [{"from": "walk", "to": "die", "when": ["dead"], "duration": 0}]}]})"));
  run(0.2f);
  animator->set_bool("dead", true);
  // 40 steps. The "die" state does not loop, so the figure has to stay down however long this runs
  // past the end of the clip.
  run(2.0f);
  EXPECT_TRUE(animator->is_state("die"));
  // Fallen: the hips turned about 85 degrees from their rest.
  GameObject* hips = f.get_component<Model>()->node("hips");
  EXPECT_GT(angle_between(Quat{}, hips->transform().local_rotation()), 70.0f);
}

TEST_F(Models, ATemplatesChildAttachedToANodeFollowsItsAnimation) {
  GameObject& f = figure();
  // The template has the muzzle directly under the figure. Finding it below the forearm shows that
  // AttachToNode moved it there, and the next check shows that its offset of 0.3 was kept as a
  // local position under the new parent.
  GameObject* muzzle = f.transform().find("soldier/hips/spine/upper_arm.R/fore_arm.R/muzzle");
  ASSERT_NE(muzzle, nullptr);
  EXPECT_NEAR(muzzle->transform().local_position().y, 0.3f, 1e-5f);
  f.get_component<ClipPlayer>()->play("walk");
  world.step(0.0f);
  Vec3 before = muzzle->transform().position();
  // Half a clip later the arm is at the other end of its swing, so a muzzle that follows it has
  // moved clearly more than 5 cm.
  run(0.5f);
  EXPECT_GT(distance(before, muzzle->transform().position()), 0.05f);
}

TEST_F(Models, CopyingABuiltModelCopiesItsNodesOnceAndItsClipsStillPlay) {
  GameObject& f = figure();
  GameObject& copy = *world.instantiate(f, {5, 0, 0}, {});
  // The copied object already brings its nodes along. Had the copy's Model built them once more,
  // it would have more children than the original.
  ASSERT_EQ(copy.transform().child_count(), f.transform().child_count());
  const Model& model = *copy.get_component<Model>();
  GameObject* hips = model.node("hips");
  ASSERT_NE(hips, nullptr);
  // The copy's Model must look up nodes in its own tree. A reference still pointing to the
  // original would make both figures move together.
  EXPECT_TRUE(hips->transform().is_child_of(copy));
  auto* body = model.node("body")->get_component<MeshRenderer>();
  // The skin's joints have to be redirected in the same way, or the copied body would bend with
  // the original's bones.
  EXPECT_TRUE(body->joints[0].get() == hips);
  EXPECT_NE(copy.transform().find("soldier/hips/spine/upper_arm.R/fore_arm.R/muzzle"), nullptr);
  EXPECT_TRUE(copy.get_component<ClipPlayer>()->play("walk"));
}

TEST_F(Models, AModelPreloadedFromATemplateBuildsItsCopiesWithoutReadingTheFileAgain) {
  // A content folder of its own, whose file is gone by the time the copies are made.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("gunsight_preload_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "models");
  std::filesystem::copy_file(GUNSIGHT_TEST_DIR "/content/models/figure.glb", folder / "models" / "figure.glb",
                             std::filesystem::copy_options::overwrite_existing);
  // This world has its own content folder, so deleting that folder does not touch the content used
  // by the other tests.
  World own{1, folder.string()};
  TemplateRef t = own.load_template_text("squad", R"({"name": "squad", "children": [
    {"name": "figure", "components": [{"type": "Model", "model": "figure.glb"}]}]})");
  ASSERT_TRUE(t);
  // Has to run before the folder is deleted: it reads the model files named in the template's
  // tree, here by a child and not by the root.
  preload_models(*t.root());
  std::filesystem::remove_all(folder);
  // Starts after the deletion, so a "no model" line in it could only come from building the copy.
  LogCapture log;
  GameObject& copy = *own.instantiate(t, {}, {});
  const Model& model = *copy.transform().find("figure")->get_component<Model>();
  EXPECT_NE(model.node("hips"), nullptr);
  EXPECT_FALSE(log.contains("there is no model"));
}

TEST_F(Models, AModelFileThatIsMissingLogsAndShowsNothing) {
  // The capture has to exist before the figure is made, since the line is logged while the model
  // is being built.
  LogCapture log;
  GameObject& f = figure("no_such_model.glb");
  EXPECT_TRUE(log.contains("there is no model"));
  EXPECT_TRUE(f.get_component<Model>()->nodes.empty());
  EXPECT_NE(f.transform().find("muzzle"), nullptr); // the template's own child stays where it was
  // The file's clips are what brings a ClipPlayer to the object, so without a file there is none.
  EXPECT_EQ(f.get_component<ClipPlayer>(), nullptr);
  // Has no check of its own: stepping a world that holds an empty model and an attachment without
  // its node simply must not crash.
  run(0.1f);
}

TEST_F(Models, AGoodTriangleFileReadsWithItsAxesTurned) {
  auto d = parse(glb(triangle_json(), triangle_bin()));
  ASSERT_EQ(d->nodes.size(), 1u);
  EXPECT_EQ(d->nodes[0].name, "tri");
  // The node's translation [1, 2, 3] becomes (-1, 2, 3): X changes sign and Z stays. The vertex at
  // (1, 0, 0) is mirrored in the same way below.
  EXPECT_EQ(d->nodes[0].position.x, -1.0f);
  EXPECT_EQ(d->nodes[0].position.z, 3.0f);
  const ModelPrimitive& p = d->meshes.at(0).primitives.at(0);
  ASSERT_EQ(p.indices.size(), 3u);
  EXPECT_EQ(p.vertices[1].position.x, -1.0f);
  // Mirrored into the left-handed world, the corners keep their order and so still wind
  // anticlockwise seen from the side the normal points to: there the cross product of a face's
  // edges points into it, as it does for the renderer's own meshes.
  Vec3 a = p.vertices[p.indices[0]].position, b = p.vertices[p.indices[1]].position, c = p.vertices[p.indices[2]].position;
  // With a = (0, 0, 0), b = (-1, 0, 0) and c = (0, 1, 0) the cross product is (0, 0, -1), against
  // a normal towards +Z. The file has no normals, so the one compared here was made by the reader.
  Vec3 face = cross(b - a, c - a);
  EXPECT_LT(dot(face, p.vertices[0].normal), 0.0f);
}

// One bad input and the words its log line must contain; `what` names the case in failure
// messages. Both tests of refused files use it.
struct BrokenFile {
  const char* what;
  std::string bytes;
  const char* log;
};

TEST_F(Models, BrokenFilesLogAndGiveAnEmptyModel) {
  // The cases break one thing at a time. Cut to 40 bytes, the file is shorter than the length in
  // its own header. An accessor of 300 positions needs 3600 bytes, but its view has 36. Nodes 0
  // and 1 name each other as children, so a walk down the tree would not end. The last case points
  // to a file outside the model and has no binary chunk.
  const BrokenFile cases[] = {
      {"not a file of the format", "hello, this is not a model", "is not a glTF binary file"},
      {"cut short", glb(triangle_json(), triangle_bin()).substr(0, 40), "is not a glTF binary file"},
      {"an index past the vertices", glb(triangle_json(), triangle_bin(7)), "an index points past the vertices"},
      {"an accessor past its buffer", glb(triangle_json(R"({"byteLength": 42})", R"([{"name": "tri", "mesh": 0}])", 300), triangle_bin()),
       "positions are missing or unreadable"},
      {"a node that is its own grandchild",
       glb(triangle_json(R"({"byteLength": 42})", R"([{"children": [1]}, {"children": [0]}])"), triangle_bin()),
       "cannot be used"},
      {"a buffer from an outside file",
       glb(triangle_json(R"({"byteLength": 42, "uri": "../../outside.bin"})"), ""), "refused"},
  };
  for (const BrokenFile& c : cases) {
    LogCapture log;
    auto d = parse(c.bytes);
    EXPECT_TRUE(d->empty()) << c.what;
    EXPECT_TRUE(d->meshes.empty() || d->nodes.empty()) << c.what;
    // Even a refused file has a clip set, so code that uses the clips need not check for null.
    ASSERT_NE(d->clips, nullptr) << c.what;
    EXPECT_TRUE(log.contains(c.log)) << c.what << ": " << (log.lines().empty() ? "" : log.lines().back().text);
  }
}

// --- hostile files ---------------------------------------------------------------------------------

/// Bytes of plain values, for the binary chunks below.
template <class T> std::string bytes_of(std::initializer_list<T> values) {
  // Packs the values one after another without gaps, in the machine's own byte order, so three
  // floats give 12 bytes.
  std::string out;
  for (T v : values) out.append(reinterpret_cast<const char*>(&v), sizeof v);
  return out;
}

// 36 bytes, which is the length of view 0 and the offset of view 1 in mesh_file().
const std::string POSITIONS = bytes_of<float>({0, 0, 0, 1, 0, 0, 0, 1, 0});

/// A file around one mesh of three positions (accessor 0, view 0) and `more` in the binary chunk
/// from byte 36 on (view 1), `accessors` added after the first, and the mesh's primitive as given.
std::string mesh_file(const std::string& more, const std::string& accessors, const std::string& primitive,
                      const std::string& rest = R"("nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}])") {
  // The buffer's length is taken from the real data, so it fits the chunk whatever `more` holds.
  // View 1 is declared with at least 1 byte even when `more` is empty, as glTF allows no view of
  // length zero.
  const std::string bin = POSITIONS + more;
  return glb(R"({"asset": {"version": "2.0"}, "scene": 0, )" + rest + R"(,
      "meshes": [{"primitives": [)" + primitive + R"(]}],
      "buffers": [{"byteLength": )" + std::to_string(bin.size()) + R"(}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                      {"buffer": 0, "byteOffset": 36, "byteLength": )" + std::to_string(std::max<size_t>(more.size(), 1)) + R"(}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"})" + accessors + "]}",
             bin);
}

// A PNG signature and header chunk claiming `side` x `side` pixels, and nothing else.
std::string png_header(uint32_t side) {
  std::string png = "\x89PNG\r\n\x1a\n";
  // PNG stores numbers with the highest byte first, unlike the glb lengths: 20000 is 0x4E20 and is
  // written as 00 00 4E 20.
  auto be = [&png](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
  };
  // The header chunk's data is 13 bytes: width and height at 4 bytes each, then the 5 bytes below.
  be(13);
  png += "IHDR";
  be(side);
  be(side);
  // The explicit length is needed because the text contains zero bytes, at which a plain C string
  // would end.
  png += std::string("\x08\x06\x00\x00\x00", 5);
  be(0); // the checksum, which a reader that only measures does not look at
  return png;
}

TEST_F(Models, HostileFilesAreRefusedWithALogLineInsteadOfReachingTheRenderer) {
  // Node i has node i + 1 as its child, for i from 0 to 19999. Node 20000 ends the chain with the
  // mesh, so a reader that recursed once per node would go 20001 calls deep.
  std::string chain = "[";
  for (int i = 0; i < 20000; ++i) chain += (i ? ", " : "") + std::string(R"({"children": [)") + std::to_string(i + 1) + "]}";
  chain += R"(, {"mesh": 0}])";
  // mesh_file() puts this text inside the primitives of its first mesh. Each round therefore
  // closes the mesh before it and opens the next, and mesh_file() closes the eighth.
  std::string eight_meshes = R"({"attributes": {"POSITION": 1}})", eight_nodes = R"([{"mesh": 0})";
  for (int i = 1; i < 8; ++i) {
    eight_meshes += R"(]}, {"primitives": [{"attributes": {"POSITION": 1}})";
    eight_nodes += R"(, {"mesh": )" + std::to_string(i) + "}";
  }
  eight_nodes += "]";
  // In the joint case 12 bytes of joint numbers come first, 4 for each of 3 vertices, so the
  // weights start at offset 12 of the view. The index 0xffffffff has no exact float: it rounds to
  // 4294967296, so a reader going through floats could not convert it back to 32 bits. An accessor
  // without a buffer view stands for zeros and costs no bytes in the file, so a few hundred
  // characters ask for 8 x 16777216 = 134217728 positions.
  const BrokenFile cases[] = {
      {"float indices, one of them -1",
       mesh_file(bytes_of<float>({0, 1, -1}), R"(, {"bufferView": 1, "componentType": 5126, "count": 3, "type": "SCALAR"})",
                 R"({"attributes": {"POSITION": 0}, "indices": 1})"),
       "indices are unreadable"},
      {"an index past every 32-bit number a float can hold",
       mesh_file(bytes_of<uint32_t>({0, 1, 0xffffffffu}), R"(, {"bufferView": 1, "componentType": 5125, "count": 3, "type": "SCALAR"})",
                 R"({"attributes": {"POSITION": 0}, "indices": 1})"),
       "an index points past the vertices"},
      {"a joint number of -1",
       mesh_file(bytes_of<int8_t>({-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + bytes_of<float>({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}),
                 R"(, {"bufferView": 1, "componentType": 5120, "count": 3, "type": "VEC4"},
                    {"bufferView": 1, "byteOffset": 12, "componentType": 5126, "count": 3, "type": "VEC4"})",
                 R"({"attributes": {"POSITION": 0, "JOINTS_0": 1, "WEIGHTS_0": 2}})",
                 R"("nodes": [{"mesh": 0, "skin": 0, "children": [1]}, {"name": "bone"}], "scenes": [{"nodes": [0]}],
                    "skins": [{"joints": [1]}])"),
       "a vertex names a joint its skin lacks"},
      {"a buffer of no bytes in the binary chunk, which the reader would abort on",
       glb(triangle_json(R"({"byteLength": 0})"), triangle_bin()), "a buffer has no bytes"},
      {"extras nested a hundred thousand deep",
       glb(R"({"asset": {"version": "2.0", "extras": )" + std::string(100000, '[') + std::string(100000, ']') + "}}", ""),
       "nests deeper than"},
      {"a chain of twenty thousand nodes", mesh_file("", "", R"({"attributes": {"POSITION": 0}})",
                                                     R"("scenes": [{"nodes": [0]}], "nodes": )" + chain),
       "nodes nest deeper than"},
      {"2^24 positions without a buffer, used by eight meshes",
       mesh_file("", R"(, {"componentType": 5126, "count": 16777216, "type": "VEC3"})", eight_meshes,
                 R"("scenes": [{"nodes": [0, 1, 2, 3, 4, 5, 6, 7]}], "nodes": )" + eight_nodes),
       "it would make more than"},
  };
  for (const BrokenFile& c : cases) {
    LogCapture log;
    // Coming back from this call is part of the test: an abort or a stack overflow in the reader
    // would end the whole test program.
    auto d = parse(c.bytes);
    EXPECT_TRUE(d->empty()) << c.what;
    EXPECT_TRUE(log.contains(c.log)) << c.what << ": " << (log.lines().empty() ? "" : log.lines().back().text);
  }
}

TEST_F(Models, PicturesTooLargeOrOutsideTheirBufferDrawWhiteAndTheModelStays) {
  // The picture is 33 bytes long but claims 400 million pixels, 1.6 GB at 4 bytes each, so its
  // size has to be judged from the header before memory is set aside for it.
  const std::string picture = png_header(20000);
  const std::string images[] = {
      R"("images": [{"bufferView": 2, "mimeType": "image/png"}])",
      R"("images": [{"bufferView": 3, "mimeType": "image/png"}])", // a view far past its buffer
  };
  for (const std::string& image : images) {
    SCOPED_TRACE(image);
    // Three indices are 6 bytes. The fourth fills them up to 8, so that the picture starts at 36 +
    // 8 = 44, the offset of view 2.
    const std::string bin = POSITIONS + bytes_of<uint16_t>({0, 1, 2, 0}) + picture;
    const std::string file = glb(R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
        "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}], "textures": [{"source": 0}], )" +
                                     image + R"(, "buffers": [{"byteLength": )" + std::to_string(bin.size()) + R"(}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6},
                        {"buffer": 0, "byteOffset": 44, "byteLength": )" + std::to_string(picture.size()) + R"(},
                        {"buffer": 0, "byteOffset": 100000000, "byteLength": 4000}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                      {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]})",
                                 bin);
    LogCapture log;
    auto d = parse(file);
    EXPECT_FALSE(d->empty());
    // The refused picture keeps its place in the list as an empty entry, while the material gives
    // up its reference with -1 and the mesh remains drawable.
    ASSERT_EQ(d->images.size(), 1u);
    EXPECT_TRUE(d->images[0].empty());
    EXPECT_EQ(d->materials.at(0).image, -1);
    EXPECT_TRUE(log.contains("it draws white"));
  }
}

} // namespace
} // namespace engine
