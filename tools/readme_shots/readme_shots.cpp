// Draws the README's pictures at 1280x720 offscreen into a folder (docs/ by default): the view from
// each carrier (and from the harbour's boat by night), an enemy boat on the river's swell and a soldier about 100 m off through the zoomed
// sight, a helicopter and a humvee in a level, an explosion, what bullets throw up where they land,
// soldiers walking their routes as one of them falls, and soldiers firing at the player as a hit
// flashes. The match is played through its own controls (taps on the zoom button and the radial
// dial, drags of the look, the fire key), as the program's input would; only the targets are
// placed. Last, the quality levels and the dynamic resolution side by side. `make shots` runs it;
// `readme_shots docs quality` draws the last picture alone.

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/game.h"
#include "app/match_report.h"
#include "app/quality.h"
#include "app/touches_to_interface.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "engine/window/window.h"
#include "common/match_state.h"
#include "player/player_damage_controller.h"
#include "session/GameManager.h"

namespace {

constexpr float FRAME = 1.0f / 60;
constexpr float HARBOUR_SECONDS = 40; // into the harbour's ride: up the basin's far end, the quays and cranes ahead
const std::string CONTROLS = "ingamegui/controls/";

/// One match being played for a picture: the world with its input and interface.
struct Match {
  engine::World& world;
  engine::ScriptedInput& script;
  engine::UiSystem& ui;
  int finger = 0;

  void step_for(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / FRAME + 0.5f); ++i) world.step(FRAME);
  }
  engine::Vec2 centre(const std::string& path) {
    engine::GameObject* o = world.find(path);
    return o ? ui.screen_rect(*o).centre() : engine::Vec2{};
  }
  void tap(const std::string& path) {
    script.tap(finger++ % 5, centre(path), script.now());
    step_for(0.1f);
  }
  /// A finger drawn across the screen (y up) over `seconds`; runs until it is lifted.
  void drag(engine::Vec2 from, engine::Vec2 to, float seconds) {
    const int frames = static_cast<int>(seconds / FRAME);
    script.drag(finger++ % 5, from, to, frames, script.now());
    step_for(seconds + 0.05f);
  }
  /// The zoom button, then the radial dial drawn round by `share` of its way (1: the narrowest view
  /// the weapon allows).
  void zoom(float share) {
    tap(CONTROLS + "non_zoom_panel/zoom_button");
    step_for(1.5f);
    const engine::Vec2 dial = centre(CONTROLS + "zoom_panel/radial_zoom");
    drag(dial, {dial.x, dial.y * (1 - share)}, 0.5f);
    step_for(0.5f);
  }
  void fire(float seconds) {
    script.press_key("space", script.now(), static_cast<int>(seconds / FRAME) + 1);
  }
  engine::Transform& eye() { return world.find_with_tag("MainCamera")->transform(); }
};

/// The match scene of one level as the pictures play it: input, touches, the interface, physics
/// and navigation, drawn by the renderer for as long as it lives.
struct ShotWorld {
  engine::World world{5};
  engine::ScriptedInput script;
  engine::InputSystem input{world, script};
  engine::UiSystem ui;
  app::TouchesToInterface touches{ui};
  engine::PhysicsWorld physics{world};
  engine::NavigationSystem navigation{world};
  engine::Renderer& renderer;
  Match match{world, script, ui};

  ShotWorld(engine::Renderer& drawn_by, int level, int weapon) : renderer(drawn_by) {
    session::GameManager::level_no = level;
    engine::settings().set_int("weapon_sel_1", weapon);
    world.add_system(touches);
    world.add_system(ui);
    world.add_system(renderer);
  }
  ~ShotWorld() { world.remove_system(renderer); }
  ShotWorld(const ShotWorld&) = delete;
  ShotWorld& operator=(const ShotWorld&) = delete;

  /// Loads the match scene and presses its START; false when the scene does not load.
  bool start() {
    if (!world.load_scene("assult_scene")) return false;
    world.step(FRAME);
    world.step(FRAME);
    app::press_start(world);
    return true;
  }
};

struct Shot {
  const char* file;
  int level;
  float settle; // game seconds played after the start before anything is staged
  std::function<void(Match&)> stage;
  float after; // seconds played after staging
  int weapon = 1; // the weapon the player has chosen
  // When set, the picture is taken on the first frame after staging on which this holds (or once
  // `after` has run out).
  std::function<bool(Match&)> until = nullptr;
};

/// A point on the ground straight ahead of the camera, `metres` away, `across` to the right.
engine::Vec3 ahead(Match& m, float metres, float across = 0) {
  engine::Vec3 f = m.eye().forward();
  f.y = 0;
  f = f.normalized();
  const engine::Vec3 side = engine::cross(engine::Vec3::up(), f).normalized();
  engine::Vec3 p = m.eye().position() + f * metres + side * across;
  p.y = 0;
  return p;
}

/// The ground (y = 0) under the point of the line of sight `height` above it: a soldier stood
/// there has his chest on the crosshair.
engine::Vec3 on_the_sight_line(Match& m, float height = 1.2f) {
  const engine::Vec3 from = m.eye().position(), f = m.eye().forward();
  const float t = f.y < -0.01f ? (height - from.y) / f.y : 100;
  engine::Vec3 p = from + f * t;
  p.y = 0;
  return p;
}

engine::GameObject* place(Match& m, const char* name, engine::Vec3 at) {
  engine::Vec3 back = m.eye().position() - at;
  back.y = 0;
  return m.world.instantiate(m.world.load_template(name), at, engine::Quat::look_rotation(back.normalized()));
}

/// The damage the player has taken so far.
float damage_taken(Match& m) {
  engine::GameObject* rig = m.world.find_with_tag("Player");
  auto* health = rig ? rig->get_component<player::player_damage_controller>() : nullptr;
  return health ? health->overall_damage : 0;
}

/// Degrees the line of sight points below level.
float drop(Match& m) { return -std::asin(engine::clamp(m.eye().forward().y, -1, 1)) / engine::DEG_TO_RAD; }

/// Drags the look (as a finger would) until the line of sight meets the ground `metres` away. How
/// far a drag turns the view depends on the zoom, so each drag learns from the one before.
void look_down_to(Match& m, float metres) {
  const float wanted = std::atan2(m.eye().position().y, metres) / engine::DEG_TO_RAD;
  float px_per_degree = 10; // the unzoomed look: 60 degrees per 600 px
  for (int i = 0; i < 4 && std::abs(wanted - drop(m)) > 0.05f; ++i) {
    const float before = drop(m);
    const float px = engine::clamp((wanted - before) * px_per_degree, -300, 300);
    m.drag({900, 400}, {900, 400 - px}, 0.4f);
    m.step_for(1.2f);
    const float turned = drop(m) - before;
    if (std::abs(turned) > 0.01f) px_per_degree = px / turned;
  }
}

/// On the hovering carrier, which stays where it is: the view turned onto open ground and zoomed,
/// `target` stood on the line of sight 60 m off, and one round fired at it. The picture is taken
/// as the bullet's impact shows.
void shoot_at(Match& m, const char* target) {
  m.drag({640, 400}, {380, 400}, 0.4f);
  m.zoom(0.7f);
  look_down_to(m, 60);
  place(m, target, on_the_sight_line(m));
  m.step_for(0.2f);
  m.fire(0.05f);
  m.step_for(0.25f);
}

bool take(const Shot& shot, engine::Renderer& renderer, const std::string& folder) {
  ShotWorld scene{renderer, shot.level, shot.weapon};
  if (!scene.start()) return false;
  Match& m = scene.match;
  m.step_for(shot.settle);
  if (shot.stage) shot.stage(m);
  if (shot.until) {
    for (int i = 0; i < static_cast<int>(shot.after / FRAME) && !shot.until(m); ++i) scene.world.step(FRAME);
  } else {
    m.step_for(shot.after);
  }
  scene.world.step(FRAME);
  renderer.draw_ui(scene.ui.draw_list());
  return renderer.save_screenshot(folder + "/" + shot.file);
}

// The middle of the same busy view of level 1 at each quality level and at the dynamic
// resolution's floor, side by side (two by two, each named in its corner), with the interface and
// the sight drawn over each as the game does, at the window's own resolution.
bool quality_side_by_side(engine::Renderer& renderer, const std::string& folder) {
  ShotWorld scene{renderer, 1, 1};
  if (!scene.start()) return false;
  Match& m = scene.match;
  m.step_for(2);
  look_down_to(m, 50);
  for (int i = 0; i < 8; ++i) place(m, "enemy_soldier", ahead(m, 38.0f + 5 * static_cast<float>(i % 4), -9.0f + 6 * static_cast<float>(i)));
  place(m, "enemy_humvee", ahead(m, 62, 4));
  common::match_state::is_tut_running = true; // the carrier holds still: each picture shows the same moment
  m.step_for(0.5f);
  struct Look {
    const char* name;
    int quality;
    float scale;
  } looks[] = {{"LOW", 0, app::quality_look(0).ceiling},
               {"MEDIUM", 1, app::quality_look(1).ceiling},
               {"HIGH", 2, 1},
               {"HIGH AT THE DYNAMIC FLOOR", 2, app::quality_look(2).floor}};
  const int tile_w = 640, tile_h = 360;
  engine::Picture sheet{tile_w * 2, tile_h * 2, std::vector<uint8_t>(static_cast<size_t>(tile_w) * 2 * tile_h * 2 * 4)};
  for (int t = 0; t < 4; ++t) {
    app::apply_quality(renderer, looks[t].quality);
    renderer.set_world_scale(looks[t].scale);
    renderer.draw(scene.world); // the same moment again: no step
    engine::UiDrawList list = scene.ui.draw_list();
    engine::UiItem name;
    name.kind = engine::UiItem::Kind::Text;
    name.text = looks[t].name;
    name.min = {330, 500};
    name.max = {950, 535};
    name.font_size = 28;
    name.bold = true;
    name.color = {1, 0.9f, 0.3f, 1};
    name.align_x = engine::TextAlign::Start;
    list.items.push_back(name);
    renderer.draw_ui(list);
    const engine::Picture frame = renderer.read_frame();
    const int x0 = (frame.width - tile_w) / 2, y0 = (frame.height - tile_h) / 2;
    for (int y = 0; y < tile_h; ++y)
      std::copy_n(&frame.rgba[(static_cast<size_t>(y0 + y) * frame.width + x0) * 4], tile_w * 4,
                  &sheet.rgba[(static_cast<size_t>((t / 2) * tile_h + y) * sheet.width + (t % 2) * tile_w) * 4]);
  }
  common::match_state::is_tut_running = false;
  renderer.set_world_scale(1);
  app::apply_quality(renderer, 2);
  const std::string path = folder + "/quality_levels.png";
  const bool ok = stbi_write_png(path.c_str(), sheet.width, sheet.height, 4, sheet.rgba.data(), sheet.width * 4) != 0;
  std::printf("%s %s\n", ok ? "written" : "cannot write", path.c_str());
  return ok;
}

} // namespace

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : "docs";
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto window = engine::Window::open("readme shots", 1280, 720);
  engine::Renderer renderer;
  if (!window || !renderer.open(*window)) return 1;
  app::register_all_types();
  engine::install_settings(std::make_unique<engine::SettingsStore>());
  // A player who has upgraded the rifles' stability: the dial reaches 5 degrees.
  engine::settings().set_int("weapon_1_stability", 3);
  engine::settings().set_int("weapon_2_stability", 3);
  const Shot shots[] = {
      {"carrier_helicopter.png", 1, 4, nullptr, 0},
      {"carrier_boat.png", 2, 4, nullptr, 0},
      {"river_through_sight.png", 2, 0.5f,
       [](Match& m) {
         // Early on, while the boat still heads up the river: an enemy boat riding the swell
         // 40 m ahead, seen through the sight.
         m.zoom(0.35f);
         look_down_to(m, 40);
         place(m, "enemy_boat", on_the_sight_line(m, 0));
       },
       0.6f},
      {"carrier_hover.png", 3, 4, nullptr, 0},
      // The second mission's own ground: the mountain pass from the helicopter, in its blizzard
      // as the level starts, and half a minute on, past the hamlet, up the road to the gorge.
      {"pass_from_the_helicopter.png", 31, 4, nullptr, 0},
      {"pass_road_to_the_gorge.png", 31, 1,
       [](Match& m) {
         if (auto* health = m.world.find_with_tag("Player")->get_component<player::player_damage_controller>())
           health->health = 100000;
       },
       30},
      // The later missions' weather from each carrier: the river in the second mission's storm,
      // the harbour at the third mission's first light, the outpost by its night.
      {"mission_2_storm.png", 32, 4, nullptr, 0},
      {"mission_3_first_light.png", 62, 4, nullptr, 0},
      {"mission_3_night.png", 63, 4, nullptr, 0},
      // The harbour by night from its boat, well into the ride, the player kept alive: the quay's
      // lamps, the lit windows and the cranes' red lamps against the dark.
      {"carrier_harbour.png", 65, 1,
       [](Match& m) {
         if (auto* health = m.world.find_with_tag("Player")->get_component<player::player_damage_controller>())
           health->health = 100000;
       },
       HARBOUR_SECONDS},
      // Later on the same level, the player kept alive: smoke columns rise over battles further
      // off.
      {"battle_smoke.png", 63, 1,
       [](Match& m) {
         if (auto* health = m.world.find_with_tag("Player")->get_component<player::player_damage_controller>())
           health->health = 100000;
       },
       24},
      {"paratrooper_drop.png", 7, 2,
       [](Match& m) {
         // Three of a drop as the village's wave object lets them go, 14 m up and 50 m ahead,
         // a second and a half into their fall.
         look_down_to(m, 90);
         for (int i = 0; i < 3; ++i) place(m, "paratrooper", ahead(m, 45.0f + 6 * i, -8.0f + 8 * i) + engine::Vec3{0, 14, 0});
       },
       1.5f},
      {"soldier_through_sight.png", 1, 2,
       [](Match& m) {
         m.zoom(1);
         look_down_to(m, 100);
         const engine::Vec3 at = on_the_sight_line(m);
         place(m, "enemy_soldier", at);
         std::printf("the soldier stands %.0f m off, seen through %.0f degrees\n", engine::distance(at, m.eye().position()),
                     m.world.find_with_tag("MainCamera")->get_component<engine::Camera>()->field_of_view);
       },
       0.05f}, // the carrier flies on: at 5 degrees half a second would take him out of the lens
      {"helicopter_and_humvee_level_1.png", 1, 2,
       [](Match& m) {
         look_down_to(m, 70);
         place(m, "enemy_humvee", on_the_sight_line(m, 0) + engine::Vec3{-6, 0, 0});
         place(m, "enemy_heli", ahead(m, 80, 10) + engine::Vec3{0, 18, 0});
       },
       0.3f},
      {"explosion.png", 1, 2,
       [](Match& m) {
         // A humvee blown up as an air strike does it: the game's own explosion and wreck.
         look_down_to(m, 60);
         engine::GameObject* humvee = place(m, "enemy_humvee", on_the_sight_line(m, 0));
         m.step_for(0.3f);
         if (humvee) humvee->send_message("damage_is", 10000);
       },
       0.4f},
      {"explosion_smoke.png", 1, 2,
       [](Match& m) {
         // The same a few seconds on, the carrier flying towards it: the smoke column stays.
         look_down_to(m, 80);
         engine::GameObject* humvee = place(m, "enemy_humvee", ahead(m, 110));
         m.step_for(0.3f);
         if (humvee) humvee->send_message("damage_is", 10000);
       },
       4},
      {"soldiers_on_routes.png", 1, 2,
       [](Match& m) {
         // Through the sight: three walk off along their routes while a fourth, shot, falls.
         m.zoom(0.3f);
         look_down_to(m, 45);
         const engine::Vec3 at = on_the_sight_line(m);
         const engine::Vec3 side = engine::cross(engine::Vec3::up(), m.eye().forward()).normalized();
         const engine::Vec3 on{m.eye().forward().x, 0, m.eye().forward().z};
         for (int i = 0; i < 3; ++i)
           place(m, "enemy_soldier_walker", at + side * (-4.0f + 4 * i) + on.normalized() * (2.0f * i))
               ->send_message("my_spawn_id", i + 1);
         engine::GameObject* shot = place(m, "enemy_soldier", at + side * 1.5f - on.normalized() * 3);
         m.world.step(FRAME); // its first frame finds its animator
         shot->send_message("damage_is", 1000.0f);
       },
       1.1f},
      {"soldiers_firing_at_the_player.png", 1, 2,
       [](Match& m) {
         // Unzoomed: the sight's mask would hide the flash at the screen's edges.
         look_down_to(m, 40);
         const engine::Vec3 at = on_the_sight_line(m);
         const engine::Vec3 side = engine::cross(engine::Vec3::up(), m.eye().forward()).normalized();
         for (int i = 0; i < 4; ++i) place(m, "enemy_soldier_tower", at + side * (-6.0f + 4 * i));
         for (engine::GameObject* s : m.world.find_all_with_tag("enemy_soldier")) s->send_message("start_action");
       },
       6, 1,
       // The moment of the second hit, the flash at its brightest and the soldiers mid-burst (the
       // first hit of a match flashes faintly: the flash was faded out while the match waited).
       [seen = -1.0f, hits = 0](Match& m) mutable {
         const float now = damage_taken(m);
         hits += seen >= 0 && now > seen;
         seen = now;
         return hits == 2;
       }},
      {"impact_blood.png", 3, 1, [](Match& m) { shoot_at(m, "enemy_soldier"); }, 0.05f},
      {"impact_sparks.png", 3, 1, [](Match& m) { shoot_at(m, "enemy_humvee"); }, 0.05f},
      {"impact_wood.png", 3, 1,
       [](Match& m) {
         m.drag({640, 400}, {380, 400}, 0.4f);
         m.zoom(0.7f);
         look_down_to(m, 60);
         // The outpost's crates, brought onto the sight line, as the soldier and humvee are.
         engine::GameObject* crates = m.world.find_with_tag("wood");
         if (!crates) return;
         crates->transform().set_position(on_the_sight_line(m, 0.5f));
         m.step_for(0.2f);
         m.fire(0.05f);
         m.step_for(0.25f);
       },
       0.05f},
  };
  int failures = 0;
  if (argc > 2 && std::string(argv[2]) == "quality") return quality_side_by_side(renderer, folder) ? 0 : 1;
  for (const Shot& s : shots)
    if (!take(s, renderer, folder)) ++failures;
  if (!quality_side_by_side(renderer, folder)) ++failures;
  std::printf("%d pictures written to %s, %d failed\n", static_cast<int>(std::size(shots)) - failures, folder.c_str(), failures);
  return failures ? 1 : 0;
}
