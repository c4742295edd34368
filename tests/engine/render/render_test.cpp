// Sections: the frame, screenshots and draw calls; view culling and shadows; water and its foam;
// fog and sky; interface quads; missing pictures; particles and smoke; the demo environment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/widgets/widgets.h"
#include "engine/window/window.h"
#include "pin_gl_driver.h"

namespace engine {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb pixel(const Picture& p, int x, int y_from_top) {
  const uint8_t* px = &p.rgba[(static_cast<size_t>(y_from_top) * p.width + x) * 4];
  return {px[0], px[1], px[2]};
}

// The average colour of a band of rows, top to bottom numbering.
Rgb band(const Picture& p, int first_row, int rows) {
  long r = 0, g = 0, b = 0, n = 0;
  for (int y = first_row; y < first_row + rows; ++y)
    for (int x = 0; x < p.width; x += 7) {
      Rgb c = pixel(p, x, y);
      r += c.r, g += c.g, b += c.b, ++n;
    }
  return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

// A camera two metres above a green ground, looking level towards +Z, under a test sky.
constexpr const char* SCENE = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, 0],
   "components": [{"type": "Camera", "field_of_view": 60, "far_clip": 2000}]},
  {"name": "settings", "components": [{"type": "RenderSettings", "sky_material": "test_sky",
     "ambient_color": [0.4, 0.4, 0.4], "fog": false}]},
  {"name": "sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "color": [1, 1, 1], "intensity": 0.6}]},
  {"name": "ground", "components": [{"type": "MeshRenderer", "mesh": "plane", "size": [800, 1, 800],
     "color": [0.2, 0.6, 0.2]}]}
]})";

class Rendering : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    register_render_types();
    window = Window::open("render test", 1280, 720).release();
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
  Picture frame(const UiDrawList& ui = {}) {
    world.step(1.0f / 60);
    renderer.draw_ui(ui);
    return renderer.read_frame();
  }
  /// The picture at one second of game time reached in 4, 10 and 50 steps, in that order.
  std::vector<Picture> one_second_in_steps() {
    std::vector<Picture> pictures;
    for (int frames : {4, 10, 50}) {
      world.time().time = 0;
      for (int i = 0; i < frames; ++i) world.step(1.0f / frames);
      pictures.push_back(renderer.read_frame());
    }
    return pictures;
  }
  static Window* window;
  World world{1, GUNSIGHT_TEST_DIR "/content"};
  Renderer renderer;
};
Window* Rendering::window = nullptr;

UiItem text_item(const std::string& text, Vec2 lo, Vec2 hi, Color c, float size) {
  UiItem t;
  t.kind = UiItem::Kind::Text;
  t.text = text;
  t.min = lo;
  t.max = hi;
  t.color = c;
  t.font_size = size;
  t.align_x = TextAlign::Centre;
  return t;
}

int count_red(const Picture& p, int x0, int y0, int x1, int y1) { // top-to-bottom rows
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Rgb c = pixel(p, x, y);
      if (c.r > 180 && c.g < 90 && c.b < 90) ++n;
    }
  return n;
}

TEST_F(Rendering, AFrameShowsTheSkyAboveTheGroundBelowAndATextInItsRectangle) {
  UiDrawList ui;
  // Bottom-left origin: this rectangle is rows 60 to 140 from the top.
  ui.items.push_back(text_item("Gunsight 123", {440, 580}, {840, 660}, {1, 0, 0, 1}, 48));
  Picture p = frame(ui);
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 720);
  Rgb sky = band(p, 0, 20);
  EXPECT_GT(sky.b, sky.r + 60) << sky.r << " " << sky.g << " " << sky.b;
  EXPECT_GT(sky.b, sky.g);
  Rgb ground = band(p, 700, 20);
  EXPECT_GT(ground.g, ground.r + 30) << ground.r << " " << ground.g << " " << ground.b;
  EXPECT_GT(ground.g, ground.b + 30);
  EXPECT_GT(count_red(p, 440, 60, 840, 140), 300);
  EXPECT_EQ(count_red(p, 0, 200, 1280, 720), 0); // and nowhere else
}

TEST_F(Rendering, AWorldDrawnAtHalfResolutionFillsTheWindowWhileTheInterfaceStaysSharp) {
  UiDrawList ui;
  ui.items.push_back(text_item("Gunsight 123", {440, 580}, {840, 660}, {1, 0, 0, 1}, 48));
  UiItem line; // one pixel wide: a view drawn at half resolution and scaled up would smear it
  line.kind = UiItem::Kind::Quad;
  line.min = {901, 100};
  line.max = {902, 300};
  line.color = {1, 0, 0, 1};
  ui.items.push_back(line);
  const Picture full = frame(ui);
  renderer.set_world_scale(0.5f);
  const Picture half = frame(ui);
  EXPECT_EQ(renderer.stats().world_width, 640);
  EXPECT_EQ(renderer.stats().world_height, 360);
  ASSERT_EQ(half.width, 1280);
  Rgb sky = band(half, 0, 20), ground = band(half, 700, 20);
  EXPECT_GT(sky.b, sky.r + 60);
  EXPECT_GT(ground.g, ground.r + 30);
  // Scaled up, the view differs from the full one by little on average.
  Rgb full_ground = band(full, 500, 200), half_ground = band(half, 500, 200);
  EXPECT_NEAR(half_ground.g, full_ground.g, 12);
  // The interface is the full-resolution frame's, pixel for pixel where it is drawn.
  const int text_full = count_red(full, 440, 60, 840, 140), text_half = count_red(half, 440, 60, 840, 140);
  EXPECT_GT(text_half, 300);
  EXPECT_NEAR(text_half, text_full, text_full / 50);
  EXPECT_EQ(count_red(half, 901, 420, 902, 620), 200);
  EXPECT_EQ(count_red(half, 900, 420, 901, 620) + count_red(half, 902, 420, 903, 620), 0);
  renderer.set_world_scale(1);
  frame(ui);
  EXPECT_EQ(renderer.stats().world_width, 1280);
}

TEST_F(Rendering, ScreenshotsAreWrittenAsPngFilesOfTheFrame) {
  frame();
  std::string path = ::testing::TempDir() + "render_test_shot_" + std::to_string(::getpid()) + ".png";
  ASSERT_TRUE(renderer.save_screenshot(path));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  LogCapture log;
  EXPECT_FALSE(renderer.save_screenshot("/no/such/folder/shot.png"));
  EXPECT_TRUE(log.contains("cannot write the screenshot"));
}

TEST_F(Rendering, ManyCopiesOfAMeshCostOneDrawCall) {
  for (int i = 0; i < 300; ++i) {
    GameObject& o = world.create_object("crate");
    o.transform().set_position({static_cast<float>(i % 20) * 2 - 20, 0.5f, 40 + static_cast<float>(i / 20) * 2});
    auto* m = o.add_component<MeshRenderer>();
    m->color = i % 2 ? Color{0.6f, 0.4f, 0.2f, 1} : Color{0.3f, 0.3f, 0.3f, 1}; // colours do not split batches
  }
  frame();
  const RenderStats& s = renderer.stats();
  EXPECT_EQ(s.instances, 301);
  // Sky, ground, crates, and the same two again for the shadow map.
  EXPECT_LE(s.draw_calls, 6);
}

TEST_F(Rendering, MeshesOutsideTheViewAreNotDrawnButStillCastTheirShadowsIntoIt) {
  frame();
  const int ground_only = renderer.stats().instances;
  struct Case {
    const char* where;
    Vec3 position;
    bool drawn;
  };
  // The camera stands at 2 m looking along +Z with a 60 degree view; the sun is behind it, high.
  const Case cases[] = {{"in front", {0, 1, 20}, true}, {"behind", {0, 1, -20}, false},
                        {"far to the side", {200, 1, 20}, false}, {"past the far clip", {0, 1, 2500}, false},
                        {"half in at the view's edge", {13, 1, 20}, true}};
  for (const Case& c : cases) {
    GameObject& box = world.create_object("box");
    box.transform().set_position(c.position);
    box.add_component<MeshRenderer>()->size = {4, 2, 4};
    frame();
    EXPECT_EQ(renderer.stats().instances, ground_only + (c.drawn ? 1 : 0)) << c.where;
    world.destroy(box);
    frame();
  }
  // A tall wall behind the camera shades the ground in front of it: the shadow map draws what
  // the view does not.
  world.find("sun")->transform().set_euler_angles({30, 0, 0});
  Camera* camera = Camera::main(world);
  camera->transform().set_position({0, 12, 0});
  camera->transform().look_at({0, 0, 14});
  auto ground_green = [&](const Picture& p) {
    Vec3 s = camera->world_to_screen_point({0, 0, 8});
    return pixel(p, static_cast<int>(s.x), p.height - 1 - static_cast<int>(s.y)).g;
  };
  int open = ground_green(frame());
  GameObject& wall = world.create_object("wall");
  wall.transform().set_position({0, 20, -30});
  wall.add_component<MeshRenderer>()->size = {20, 40, 1};
  Picture shaded = frame();
  EXPECT_EQ(renderer.stats().instances, ground_only); // not in view
  EXPECT_LT(ground_green(shaded), open - 20);
}

TEST_F(Rendering, ARoofShadowsTheGroundUnderItOnlyWhileShadowsAreOn) {
  world.find("sun")->transform().set_euler_angles({90, 0, 0}); // straight down
  GameObject& roof = world.create_object("roof");
  roof.transform().set_position({0, 3, 10});
  roof.add_component<MeshRenderer>()->size = {4, 0.2f, 4};
  Camera* camera = Camera::main(world);
  camera->transform().set_position({0, 12, -6});
  camera->transform().look_at({0, 0, 10});
  auto ground_at = [&](const Picture& p, Vec3 point) {
    Vec3 s = camera->world_to_screen_point(point);
    return pixel(p, static_cast<int>(s.x), p.height - 1 - static_cast<int>(s.y));
  };
  struct Case {
    bool shadows;
    int least_darkening, most_darkening;
  };
  for (Case c : {Case{true, 25, 255}, Case{false, -3, 3}}) {
    renderer.set_shadows(c.shadows);
    Picture p = frame();
    // Both points are seen past the roof's near edge; only the first lies under it.
    Rgb under = ground_at(p, {1.2f, 0, 11.5f});
    Rgb open = ground_at(p, {6, 0, 11.5f});
    int darkening = open.g - under.g;
    EXPECT_GE(darkening, c.least_darkening) << "shadows " << c.shadows;
    EXPECT_LE(darkening, c.most_darkening) << "shadows " << c.shadows;
  }
}

TEST_F(Rendering, ShadowsReachTheGroundAZoomedViewLooksAtFarAhead) {
  // A carrier's view: 25 m up, zoomed in on a roof 150 m away, the sun behind and above.
  world.find("sun")->transform().set_euler_angles({50, 0, 0});
  GameObject& roof = world.create_object("roof");
  roof.transform().set_position({0, 3, 150});
  roof.add_component<MeshRenderer>()->size = {8, 0.2f, 8};
  Camera* camera = Camera::main(world);
  camera->field_of_view = 15;
  camera->transform().set_position({0, 25, 0});
  camera->transform().look_at({0, 0, 152});
  auto ground_at = [&](const Picture& p, Vec3 point) {
    Vec3 s = camera->world_to_screen_point(point);
    return pixel(p, static_cast<int>(s.x), p.height - 1 - static_cast<int>(s.y));
  };
  Picture p = frame();
  // The roof's shadow falls 2.5 m beyond it; the view passes under the roof to see it.
  Rgb shaded = ground_at(p, {0, 0, 155});
  Rgb open = ground_at(p, {9, 0, 155});
  EXPECT_GT(open.g - shaded.g, 25);
}

// The ground turned to water: a river 20 m wide along Z through the camera's feet.
void make_water(World& world) {
  auto* ground = world.find("ground")->get_component<MeshRenderer>();
  ground->material = "test_water";
  Camera* camera = Camera::main(world);
  camera->transform().set_position({0, 6, 0});
  camera->transform().look_at({0, 0, 30});
}

TEST_F(Rendering, WaterWavesMoveWithGameTimeAlikeAtEveryFrameRate) {
  make_water(world);
  // The same game second reached in big or small steps shows the same waves; another second
  // shows them moved.
  const std::vector<Picture> at_one_second = one_second_in_steps();
  EXPECT_EQ(at_one_second[0].rgba, at_one_second[1].rgba);
  EXPECT_EQ(at_one_second[0].rgba, at_one_second[2].rgba);
  world.step(1.0f);
  EXPECT_NE(renderer.read_frame().rgba, at_one_second[0].rgba);
}

TEST_F(Rendering, WaterFoamsAlongItsRiverBanksAndLandFoamsWhereItMeetsIt) {
  make_water(world);
  Camera* camera = Camera::main(world);
  GameObject& bank = world.create_object("bank");
  bank.transform().set_position({-20, 0, 20}); // its inner side at x = -10, the river's edge
  bank.add_component<MeshRenderer>()->size = {20, 2, 40};
  bank.get_component<MeshRenderer>()->color = {0.6f, 0.5f, 0.3f, 1};
  Picture p = frame();
  auto brightness = [&](Vec3 point) {
    Vec3 s = camera->world_to_screen_point(point);
    Rgb c = pixel(p, static_cast<int>(s.x), p.height - 1 - static_cast<int>(s.y));
    return c.r + c.g + c.b;
  };
  // Foam on the water at the bank's foot, and on the bank's side at the water line; neither in
  // mid-river or up the bank's side.
  EXPECT_GT(brightness({-9.9f, 0, 16}), brightness({0, 0, 16}) + 60);
  EXPECT_GT(brightness({-10, 0.06f, 16}), brightness({-10, 0.9f, 16}) + 60);
}

// The ground turned to moving water, the camera low over it, looking at two red posts standing
// in it: one in mid-river, one just off the river's bank (x = -10).
struct Posts {
  Camera* camera;
  Vec3 mid{0, 0, 12}, bank{-9.7f, 0, 12};
};
Posts make_moving_water(World& world) {
  auto* ground = world.find("ground")->get_component<MeshRenderer>();
  ground->material = "test_water";
  ground->mesh = MeshKind::Water;
  Posts p{Camera::main(world)};
  p.camera->transform().set_position({-5, 0.8f, 0});
  p.camera->transform().look_at({-5, 0.2f, 12});
  for (Vec3 at : {p.mid, p.bank}) {
    GameObject& post = world.create_object("post");
    post.transform().set_position(at);
    auto* m = post.add_component<MeshRenderer>();
    m->size = {0.4f, 3, 0.4f};
    m->color = {0.9f, 0.1f, 0.1f, 1};
  }
  return p;
}

// The screen row (from the top) below which a post shows no more red: where the water meets it.
int water_line(const Picture& p, const Camera& camera, Vec3 post) {
  Vec3 s = camera.world_to_screen_point(post + Vec3{0, 1, 0});
  const int x = static_cast<int>(s.x);
  int lowest = -1;
  for (int y = 0; y < p.height; ++y) {
    Rgb c = pixel(p, x, y);
    if (c.r > c.g + 60 && c.r > c.b + 60) lowest = y;
  }
  return lowest;
}

TEST_F(Rendering, MovingWaterSwellsWithGameTimeAlikeAtEveryFrameRateAndCalmsAtItsBanks) {
  Posts posts = make_moving_water(world);
  // The same game second reached in big or small steps shows the same sea.
  const std::vector<Picture> at_one_second = one_second_in_steps();
  EXPECT_EQ(at_one_second[0].rgba, at_one_second[1].rgba);
  EXPECT_EQ(at_one_second[0].rgba, at_one_second[2].rgba);
  // Over a few seconds the water rises and falls on the post in mid-river, by a good part of
  // the swell's height (0.5 m: some 30 pixels here), and stays where it is on the one by the bank.
  int mid_low = 1 << 20, mid_high = -1, bank_low = 1 << 20, bank_high = -1;
  for (int i = 0; i < 16; ++i) {
    world.step(0.25f);
    Picture p = renderer.read_frame();
    const int mid = water_line(p, *posts.camera, posts.mid), bank = water_line(p, *posts.camera, posts.bank);
    ASSERT_GT(mid, 0);
    ASSERT_GT(bank, 0);
    mid_low = std::min(mid_low, mid), mid_high = std::max(mid_high, mid);
    bank_low = std::min(bank_low, bank), bank_high = std::max(bank_high, bank);
  }
  EXPECT_GT(mid_high - mid_low, 8);
  EXPECT_LE(bank_high - bank_low, 1);
}

TEST_F(Rendering, FogTurnsDistantGroundTowardsTheFogColour) {
  auto* settings = world.find("settings")->get_component<RenderSettings>();
  settings->fog_color = {0.9f, 0.1f, 0.9f, 1};
  struct Case {
    bool fog;
    float density;
    bool tinted;
  };
  for (Case c : {Case{false, 0.05f, false}, Case{true, 0.0005f, false}, Case{true, 0.05f, true}}) {
    settings->fog = c.fog;
    settings->fog_density = c.density;
    Picture p = frame();
    Rgb far_ground = band(p, 380, 10); // just under the horizon: hundreds of metres away
    EXPECT_EQ(far_ground.r > far_ground.g, c.tinted) << c.fog << " " << c.density;
  }
}

TEST_F(Rendering, TheSkyTurnsWithItsRotationProperty) {
  world.find("settings")->get_component<RenderSettings>()->sky_material = "cloudy_sky";
  auto sky = material(world.content_dir(), "cloudy_sky");
  auto row_signature = [](const Picture& p) {
    long sum = 0;
    for (int x = 0; x < p.width; ++x) sum += pixel(p, x, 300).r * (x % 97);
    return sum;
  };
  sky->set_float("_Rotation", 0);
  long before = row_signature(frame());
  EXPECT_EQ(row_signature(frame()), before); // a still sky draws the same
  sky->set_float("_Rotation", 40);
  EXPECT_NE(row_signature(frame()), before);
}

TEST_F(Rendering, InterfaceQuadsFillByMethodAmountAndOrigin) {
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    Vec2 shown, hidden; // fractions of the quad, bottom-left origin
  };
  const Case cases[] = {
      {FillMethod::None, 0, true, {0.9f, 0.9f}, {-1, -1}},
      {FillMethod::Horizontal, 0, true, {0.2f, 0.5f}, {0.8f, 0.5f}},
      {FillMethod::Horizontal, 1, true, {0.8f, 0.5f}, {0.2f, 0.5f}},
      {FillMethod::Vertical, 1, true, {0.5f, 0.8f}, {0.5f, 0.2f}},
      {FillMethod::Radial, 2, true, {0.6f, 0.9f}, {0.4f, 0.9f}},  // from the top, clockwise: the right side first
      {FillMethod::Radial, 2, false, {0.4f, 0.9f}, {0.6f, 0.9f}}, // anticlockwise: the left side first
  };
  for (const Case& c : cases) {
    UiDrawList ui;
    UiItem q;
    q.min = {100, 100};
    q.max = {300, 300};
    q.color = {1, 0, 0, 1};
    q.fill = c.method;
    q.fill_origin = c.origin;
    q.fill_clockwise = c.clockwise;
    q.fill_amount = 0.4f;
    ui.items.push_back(q);
    Picture p = frame(ui);
    auto red_at = [&](Vec2 f) {
      Rgb px = pixel(p, 100 + static_cast<int>(f.x * 200), p.height - 1 - (100 + static_cast<int>(f.y * 200)));
      return px.r > 200 && px.g < 50;
    };
    EXPECT_TRUE(red_at(c.shown)) << static_cast<int>(c.method) << " origin " << c.origin;
    if (c.hidden.x >= 0) {
      EXPECT_FALSE(red_at(c.hidden)) << static_cast<int>(c.method) << " origin " << c.origin;
    }
  }
}

TEST_F(Rendering, MissingPicturesAndMaterialsLogAndFallBackToPlainColours) {
  LogCapture log;
  UiDrawList ui;
  UiItem q;
  q.min = {100, 100};
  q.max = {200, 200};
  q.color = {1, 0, 0, 1};
  q.sprite = "no_such_sprite";
  ui.items.push_back(q);
  GameObject& o = world.create_object("odd");
  o.transform().set_position({0, 2, 6});
  auto* m = o.add_component<MeshRenderer>();
  m->material = "no_such_material";
  GameObject& b = world.create_object("broken");
  b.transform().set_position({2, 2, 6});
  b.add_component<MeshRenderer>()->material = "broken";
  Picture p = frame(ui);
  EXPECT_TRUE(log.contains("no_such_sprite"));
  EXPECT_TRUE(log.contains("no material file"));
  EXPECT_TRUE(log.contains("broken.json is not a JSON object"));
  Rgb centre = pixel(p, 150, p.height - 150);
  EXPECT_GT(centre.r, 200);
  EXPECT_LT(centre.g, 50);
  // The mesh with the missing material still draws, plain white under the light.
  Vec3 s = Camera::main(world)->world_to_screen_point({0, 2, 5.5f});
  Rgb mesh = pixel(p, static_cast<int>(s.x), p.height - 1 - static_cast<int>(s.y));
  EXPECT_NEAR(mesh.r, mesh.g, 8);
  EXPECT_GT(mesh.r, 90);
}

TEST_F(Rendering, GlowingParticlesBrightenTheViewWhereTheyAre) {
  GameObject& flash = world.create_object("flash");
  flash.transform().set_position({0, 2, 5});
  auto* e = flash.add_component<ParticleEmitter>();
  e->play_on_enable = false;
  e->rate = 0;
  e->speed = 0;
  e->start_size = e->end_size = 1.5f;
  e->start_color = e->end_color = {1, 0.5f, 0.1f, 1};
  e->additive = true;
  Picture before = frame();
  e->emit(3);
  Picture after = frame();
  Rgb a = pixel(before, 640, 360), b = pixel(after, 640, 360);
  EXPECT_GT(b.r, a.r + 100);
  EXPECT_EQ(renderer.stats().particles, 3);
}

TEST_F(Rendering, SmokeFadesAsItReachesTheEyeInsteadOfCoveringTheView) {
  Picture clear = frame();
  // A dark puff two metres across straight ahead of the camera, moved nearer and nearer.
  GameObject& smoke = world.create_object("smoke");
  auto* e = smoke.add_component<ParticleEmitter>();
  e->play_on_enable = false;
  e->world_space = false;
  e->rate = 0;
  e->speed = 0;
  e->lifetime = 100;
  e->start_size = e->end_size = 2;
  e->start_color = e->end_color = {0.1f, 0.1f, 0.1f, 0.8f};
  e->emit(1);
  // How much the sky's blue just above the horizon darkens behind the puff.
  auto shift = [&](float distance) {
    smoke.transform().set_position({0, 2, distance});
    Picture p = frame();
    return pixel(clear, 640, 350).b - pixel(p, 640, 350).b;
  };
  const int full = shift(12);
  EXPECT_GT(full, 60);
  EXPECT_NEAR(shift(4.5f), full, 8); // in full beyond twice its size
  const int half_way = shift(3);
  EXPECT_GT(half_way, full / 4);
  EXPECT_LT(half_way, full * 3 / 4);
  for (float inside : {1.5f, 0.5f}) {
    EXPECT_EQ(shift(inside), 0) << inside;
    EXPECT_EQ(renderer.stats().particles, 0) << "not drawn at all";
  }
}

TEST(DemoEnvironment, LoadsWithoutComplaintAndDrawsItsSoldiersInAFewDrawCalls) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  register_render_types();
  register_widget_types(); // the demo's title and button
  auto window = Window::open("demo", 1280, 720);
  ASSERT_NE(window, nullptr);
  testing::pin_gl_driver();
  World world{1, GUNSIGHT_CONTENT_DIR};
  Renderer renderer;
  ASSERT_TRUE(renderer.open(*window));
  world.add_system(renderer);
  LogCapture log;
  ASSERT_TRUE(world.load_scene("demo"));
  for (int i = 0; i < 30; ++i) world.step(1.0f / 30); // let the smoke rise
  for (const LogLine& line : log.lines()) EXPECT_LT(line.level, LogLevel::Warning) << line.text;
  const RenderStats& s = renderer.stats();
  EXPECT_GT(s.instances, 14 * 8); // every soldier part at least
  EXPECT_GT(s.particles, 20);
  EXPECT_LT(s.draw_calls, 60);
  renderer.save_screenshot(::testing::TempDir() + "demo_environment_" + std::to_string(::getpid()) + ".png");
}

} // namespace
} // namespace engine
