// Models drawn offscreen: the skinned figure of content/models/figure.glb in front of a camera.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "../render/pin_gl_driver.h"
#include "engine/animation/animation.h"
#include "engine/models/models.h"
#include "engine/render/render.h"
#include "engine/window/window.h"

namespace engine {
namespace {

// The camera four metres to the figure's right at hip height, over the plain background (bluer
// than red), the sun over the camera's shoulder; the figure's colours are all redder than blue.
constexpr const char* SCENE = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [4, 1, 0], "rotation": [0, -90, 0],
   "components": [{"type": "Camera", "field_of_view": 60, "far_clip": 100}]},
  {"name": "settings", "components": [{"type": "RenderSettings", "fog": false}]},
  {"name": "sun", "rotation": [50, -60, 0], "components": [{"type": "Light", "color": [1, 1, 1], "intensity": 0.8}]},
  {"name": "figure", "components": [{"type": "Model", "model": "figure.glb"}]}
]})";

class ModelDrawing : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    register_render_types();
    register_animation_types();
    register_model_types();
    window = Window::open("models test", 640, 360).release();
    ASSERT_NE(window, nullptr);
    testing::pin_gl_driver();
  }
  static void TearDownTestSuite() {
    delete window;
    window = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(renderer.open(*window));
    world.add_system(renderer);
    ASSERT_TRUE(world.load_scene_text("test", SCENE));
  }
  // Pixels of the figure in rows [top, bottom) counted from the top.
  int figure_pixels(int top, int bottom) {
    Picture p = renderer.read_frame();
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < p.width; ++x) {
        const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
        if (px[0] > px[2] + 5) ++n;
      }
    return n;
  }
  static Window* window;
  World world{1, GUNSIGHT_TEST_DIR "/content"};
  Renderer renderer;
};
Window* ModelDrawing::window = nullptr;

TEST_F(ModelDrawing, ASkinnedFigureStandsAndFallsWithItsBones) {
  world.step(1.0f / 60);
  // Rows 0..170 show what is higher than 1.1 m: the figure's chest, arms and head.
  int standing_high = figure_pixels(0, 170);
  int standing_all = figure_pixels(0, 360);
  EXPECT_GT(standing_high, 800);
  EXPECT_GT(renderer.stats().draw_calls, 0);

  GameObject* figure = world.find("figure");
  ASSERT_NE(figure, nullptr);
  auto* player = figure->get_component<ClipPlayer>();
  player->set_loop("death", false);
  ASSERT_TRUE(player->play("death"));
  for (int i = 0; i < 90; ++i) world.step(1.0f / 60);
  // Fallen, nothing of it is left above the hips, though it still shows below.
  EXPECT_LT(figure_pixels(0, 170), standing_high / 10);
  EXPECT_GT(figure_pixels(0, 360), standing_all / 4);
}

TEST_F(ModelDrawing, ManyCopiesOfAModelShareTheirDrawCalls) {
  world.step(1.0f / 60);
  int one = renderer.stats().draw_calls;
  // The figure's three materials are one mesh: one call for the view, one for the shadow map.
  EXPECT_EQ(one, 2);
  GameObject* figure = world.find("figure");
  for (int i = 1; i <= 20; ++i) world.instantiate(*figure, {-3.0f * (i / 5), 0, static_cast<float>(i % 5) - 2}, {}); // all in view
  world.step(1.0f / 60);
  EXPECT_EQ(renderer.stats().draw_calls, one);
  EXPECT_EQ(renderer.stats().instances, 21);
}

// A .glb file of a JSON part and a binary buffer.
std::string glb(std::string json, const std::string& bin) {
  while (json.size() % 4) json += ' ';
  std::string out;
  auto u32 = [&out](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  u32(0x46546C67); // "glTF"
  u32(2);
  u32(static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
  u32(static_cast<uint32_t>(json.size()));
  u32(0x4E4F534A); // "JSON"
  out += json;
  u32(static_cast<uint32_t>(bin.size()));
  u32(0x004E4942); // "BIN"
  return out + bin;
}

// A red square a metre across, facing -Z, skinned to two bones ("low" and "high") with the same
// weights at every vertex, as a .glb file.
std::string two_bone_square(float low_weight) {
  std::string bin;
  auto put = [&bin](const void* data, size_t size) { bin.append(static_cast<const char*>(data), size); };
  const float positions[12] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
  put(positions, sizeof positions);
  for (int v = 0; v < 4; ++v) {
    const uint16_t joints[4] = {0, 1, 0, 0};
    put(joints, sizeof joints);
  }
  for (int v = 0; v < 4; ++v) {
    const float weights[4] = {low_weight, 1 - low_weight, 0, 0};
    put(weights, sizeof weights);
  }
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  put(indices, sizeof indices);
  std::string json = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 1, 2]}],
    "nodes": [{"name": "square", "mesh": 0, "skin": 0}, {"name": "low"}, {"name": "high"}],
    "skins": [{"joints": [1, 2]}],
    "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}, "doubleSided": true}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "JOINTS_0": 1, "WEIGHTS_0": 2}, "indices": 3, "material": 0}]}],
    "buffers": [{"byteLength": 156}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 32},
                    {"buffer": 0, "byteOffset": 80, "byteLength": 64}, {"buffer": 0, "byteOffset": 144, "byteLength": 12}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
                   "min": [-0.5, -0.5, 0], "max": [0.5, 0.5, 0]},
                  {"bufferView": 1, "componentType": 5123, "count": 4, "type": "VEC4"},
                  {"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC4"},
                  {"bufferView": 3, "componentType": 5123, "count": 6, "type": "SCALAR"}]})";
  return glb(json, bin);
}

// A red square a metre across, wound anticlockwise seen from +Z (the side it faces), with or
// without normals, drawn on both sides or on its front only.
std::string facing_square(bool normals, bool double_sided) {
  std::string bin;
  auto put = [&bin](const void* data, size_t size) { bin.append(static_cast<const char*>(data), size); };
  const float positions[12] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
  const float facing[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  put(positions, sizeof positions);
  put(facing, sizeof facing);
  put(indices, sizeof indices);
  const std::string attributes = normals ? R"({"POSITION": 0, "NORMAL": 1})" : R"({"POSITION": 0})";
  return glb(R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "square", "mesh": 0}],
    "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}, "doubleSided": )" +
                 std::string(double_sided ? "true" : "false") + R"(}],
    "meshes": [{"primitives": [{"attributes": )" + attributes + R"(, "indices": 2, "material": 0}]}],
    "buffers": [{"byteLength": 108}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 48},
                    {"buffer": 0, "byteOffset": 96, "byteLength": 12}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
                   "min": [-0.5, -0.5, 0], "max": [0.5, 0.5, 0]},
                  {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC3"},
                  {"bufferView": 2, "componentType": 5123, "count": 6, "type": "SCALAR"}]})",
             bin);
}

TEST_F(ModelDrawing, AModelsFaceShowsToTheSideItFacesAndTheSunOnThatSideLightsIt) {
  // The camera looks at the square's front; the sun shines either from behind the camera or from
  // behind the square. Whatever the file says of normals and sides, the front shows, bright in
  // the sun behind the camera and in the ambient light alone when the sun is behind the square.
  struct Case {
    bool normals, double_sided;
  };
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("gunsight_facing_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "models");
  for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(std::string(c.normals ? "normals" : "no normals") + (c.double_sided ? ", both sides" : ", front only"));
    const std::string file = std::string("square_") + (c.normals ? "n" : "") + (c.double_sided ? "d" : "") + ".glb";
    std::ofstream(dir / "models" / file, std::ios::binary) << facing_square(c.normals, c.double_sided);
    int red[2] = {0, 0};
    for (int sun_behind_square = 0; sun_behind_square < 2; ++sun_behind_square) {
      World w{1, dir.string()};
      Renderer r;
      ASSERT_TRUE(r.open(*window));
      w.add_system(r);
      ASSERT_TRUE(w.load_scene_text("test", R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, 3], "rotation": [0, 180, 0],
         "components": [{"type": "Camera", "field_of_view": 60, "far_clip": 100, "background": [0, 0, 1]}]},
        {"name": "settings", "components": [{"type": "RenderSettings", "fog": false, "ambient_color": [0.2, 0.2, 0.2]}]},
        {"name": "sun", "rotation": [0, )" + std::string(sun_behind_square ? "0" : "180") + R"(, 0],
         "components": [{"type": "Light", "color": [1, 1, 1], "intensity": 0.8}]},
        {"name": "square", "components": [{"type": "Model", "model": ")" + file + R"("}]}]})"));
      w.step(1.0f / 60);
      Picture p = r.read_frame();
      red[sun_behind_square] = p.rgba[(static_cast<size_t>(p.height / 2) * p.width + p.width / 2) * 4];
      w.remove_system(r);
    }
    EXPECT_GT(red[0], 180) << "lit from the front";
    EXPECT_GT(red[1], 30) << "the front is drawn";
    EXPECT_LT(red[1], 80) << "in the ambient light only";
  }
  std::filesystem::remove_all(dir);
}

TEST_F(ModelDrawing, TheBoatsBowReadsAsALitDeckInTheRiverLevelsLight) {
  // The game's own bow, seen from the helm as the match hangs it, under the match's sun and the
  // river's dawn ambient light: its deck shows light, as a deck in the sun does.
  World w{1, GUNSIGHT_CONTENT_DIR};
  Renderer r;
  ASSERT_TRUE(r.open(*window));
  w.add_system(r);
  ASSERT_TRUE(w.load_scene_text("test", R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "rotation": [15, 0, 0],
     "components": [{"type": "Camera", "field_of_view": 60, "far_clip": 100, "background": [0, 0, 0]}]},
    {"name": "settings", "components": [{"type": "RenderSettings", "fog": false, "ambient_color": [0.74, 0.66, 0.58]}]},
    {"name": "sun", "rotation": [42, -35, 0], "components": [{"type": "Light", "color": [1, 0.94, 0.82], "intensity": 0.75}]},
    {"name": "bow", "components": [{"type": "Model", "model": "boat_bow.glb", "cast_shadows": false}]}]})"));
  w.step(1.0f / 60);
  Picture p = r.read_frame();
  Camera* camera = Camera::main(w);
  for (Vec3 deck : {Vec3{0, -1.4f, 2.2f}, Vec3{0.6f, -1.4f, 1.6f}, Vec3{-0.4f, -1.4f, 3.8f}}) {
    Vec3 s = camera->world_to_screen_point(deck);
    const uint8_t* px = &p.rgba[(static_cast<size_t>(p.height - 1 - static_cast<int>(s.y)) * p.width + static_cast<size_t>(s.x)) * 4];
    EXPECT_GT((px[0] + px[1] + px[2]) / 3, 120) << deck.x << " " << deck.z;
  }
  w.remove_system(r);
}

TEST_F(ModelDrawing, AVertexOnTwoBonesGoesWhereTheirWeightsBlendThem) {
  // The "high" bone rises two metres; the square follows it by its weight on that bone.
  struct Case {
    float low_weight;
    float rise;
  };
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("gunsight_skin_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "models");
  for (Case c : {Case{1, 0}, Case{0, 2}, Case{0.5f, 1}, Case{0.75f, 0.5f}}) {
    const std::string file = "square_" + std::to_string(static_cast<int>(c.low_weight * 100)) + ".glb";
    std::ofstream(dir / "models" / file, std::ios::binary) << two_bone_square(c.low_weight);
    World w{1, dir.string()};
    Renderer r;
    ASSERT_TRUE(r.open(*window));
    w.add_system(r);
    ASSERT_TRUE(w.load_scene_text("test", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -6],
       "components": [{"type": "Camera", "field_of_view": 60, "far_clip": 100}]},
      {"name": "settings", "components": [{"type": "RenderSettings", "fog": false}]},
      {"name": "sun", "rotation": [30, 0, 0], "components": [{"type": "Light", "color": [1, 1, 1], "intensity": 0.8}]},
      {"name": "square", "components": [{"type": "Model", "model": ")" + file + R"("}]}]})"));
    w.find("high")->transform().set_position({0, 2, 0});
    w.step(1.0f / 60);
    Picture p = r.read_frame();
    Camera* camera = Camera::main(w);
    auto red_at = [&](float height) {
      Vec3 s = camera->world_to_screen_point({0, height, 0});
      const uint8_t* px = &p.rgba[(static_cast<size_t>(p.height - 1 - static_cast<int>(s.y)) * p.width +
                                   static_cast<size_t>(s.x)) * 4];
      return px[0] > px[2] + 40;
    };
    EXPECT_TRUE(red_at(c.rise)) << c.low_weight;
    EXPECT_FALSE(red_at(c.rise + 0.8f)) << c.low_weight;
    EXPECT_FALSE(red_at(c.rise - 0.8f)) << c.low_weight;
    w.remove_system(r);
  }
  std::filesystem::remove_all(dir);
}

// The triangles drawn and the pixels covered by the game's soldier at a distance.
struct SoldierSeen {
  int triangles;
  int pixels;
};

TEST(ModelDetail, ASoldierSmallInTheViewDrawsFewerTrianglesUnlessTheSightEnlargesHim) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  register_render_types();
  register_animation_types();
  register_model_types();
  auto window = Window::open("detail", 1280, 720);
  ASSERT_NE(window, nullptr);
  testing::pin_gl_driver();
  World world{1, GUNSIGHT_CONTENT_DIR};
  Renderer renderer;
  ASSERT_TRUE(renderer.open(*window));
  world.add_system(renderer);
  ASSERT_TRUE(world.load_scene_text("detail", R"({"objects": [
    {"name": "eye", "tag": "MainCamera", "position": [0, 1, 0],
     "components": [{"type": "Camera", "background": [0, 0, 1]}]},
    {"name": "sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
    {"name": "soldier", "rotation": [0, 180, 0], "components": [{"type": "Model", "model": "soldier.glb"}]}
  ]})"));
  Camera* camera = Camera::main(world);
  ASSERT_NE(camera, nullptr);
  auto seen = [&](float distance, float field_of_view) {
    camera->field_of_view = field_of_view;
    world.find("soldier")->transform().set_position({0, 0, distance});
    world.step(1.0f / 60);
    Picture p = renderer.read_frame();
    int covered = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) covered += p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + 2] < 200 ? 1 : 0;
    return SoldierSeen{renderer.stats().triangles, covered};
  };
  const SoldierSeen near = seen(8, 60), far = seen(160, 60), sighted = seen(160, 4);
  // He stands 140 pixels tall at 8 m, 7 at 160 m, and 115 through a 4 degree sight there.
  EXPECT_GT(near.pixels, 2000);
  EXPECT_GT(far.pixels, 6); // still there
  EXPECT_LT(far.triangles * 2, near.triangles);
  EXPECT_EQ(sighted.triangles, near.triangles); // through the sight he is as big as near by
  EXPECT_GT(sighted.pixels, 1500);
}

} // namespace
} // namespace engine
