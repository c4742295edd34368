// Draws the README's pictures at 1280x720 offscreen into a folder (docs/ by default): the view from
// each carrier, a helicopter and a humvee in a level, and an explosion. `make shots` runs it.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/game.h"
#include "app/match_report.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "engine/window/window.h"
#include "session/GameManager.h"

namespace {

// One window and renderer, opened in main, serve the whole run, while take builds a fresh world
// for each shot, so nothing placed for one picture stays in the next. Within a take the match
// scene is loaded, started and stepped at a fixed 1/60 s, then staged, stepped again and saved.
// Stage callbacks run after the settling steps because ahead and place measure from wherever the
// main camera is at that moment.
constexpr float FRAME = 1.0f / 60;

struct Shot {
  const char* file;
  int level;
  float settle; // game seconds played after the start before anything is placed
  // May be null, as in the three carrier views; take tests it before calling.
  std::function<void(engine::World&)> stage;
  float after; // seconds played after staging
};

engine::Transform* eye(engine::World& world) {
  engine::GameObject* camera = world.find_with_tag("MainCamera");
  return camera ? &camera->transform() : nullptr;
}

// A point on the ground straight ahead of the camera, `metres` away.
engine::Vec3 ahead(engine::World& world, float metres, float across = 0) {
  engine::Transform* t = eye(world);
  engine::Vec3 f = t->forward();
  // Dropping the height before normalizing keeps `metres` a distance along the ground however far
  // the camera tilts. Facing +z, ahead(w, 45, -6) gives the camera's x - 6 and z + 45, at height
  // 0.
  f.y = 0;
  f = f.normalized();
  engine::Vec3 side = engine::cross(engine::Vec3::up(), f).normalized();
  engine::Vec3 p = t->position() + f * metres + side * across;
  p.y = 0;
  return p;
}

engine::GameObject* place(engine::World& world, const char* name, engine::Vec3 at) {
  engine::Transform* t = eye(world);
  engine::Vec3 back = t->position() - at;
  // Flattened so that the copy turns towards the camera but stays upright, even when placed high
  // above the ground.
  back.y = 0;
  return world.instantiate(world.load_template(name), at, engine::Quat::look_rotation(back.normalized()));
}

bool take(const Shot& shot, engine::Renderer& renderer, const std::string& folder) {
  session::GameManager::level_no = shot.level;
  engine::World world{5};
  engine::PhysicsWorld physics{world};
  engine::NavigationSystem navigation{world};
  engine::UiSystem ui;
  world.add_system(ui);
  world.add_system(renderer);
  bool ok = world.load_scene("assult_scene");
  if (ok) {
    world.step(FRAME);
    world.step(FRAME);
    app::press_start(world);
    for (int i = 0; i < static_cast<int>(shot.settle / FRAME); ++i) world.step(FRAME);
    if (shot.stage) shot.stage(world);
    // The extra step means a shot with `after` 0 still runs one frame here.
    for (int i = 0; i < static_cast<int>(shot.after / FRAME) + 1; ++i) world.step(FRAME);
    renderer.draw_ui(ui.draw_list());
    ok = renderer.save_screenshot(folder + "/" + shot.file);
  }
  // The renderer outlives this world and joins the next one, so it is detached even when the scene
  // failed to load.
  world.remove_system(renderer);
  return ok;
}

} // namespace

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : "docs";
  // The final 0 keeps a driver already set in the environment; this has to come before the window
  // opens.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto window = engine::Window::open("readme shots", 1280, 720);
  engine::Renderer renderer;
  if (!window || !renderer.open(*window)) return 1;
  app::register_all_types();
  engine::install_settings(std::make_unique<engine::SettingsStore>());
  const Shot shots[] = {
      {"carrier_helicopter.png", 1, 4, nullptr, 0},
      {"carrier_boat.png", 2, 4, nullptr, 0},
      {"carrier_hover.png", 3, 4, nullptr, 0},
      {"helicopter_and_humvee_level_1.png", 1, 2,
       [](engine::World& w) {
         // ahead returns a point at height 0, so the added 14 is the helicopter's full height.
         engine::Vec3 humvee = ahead(w, 45, -6), heli = ahead(w, 70, 10) + engine::Vec3{0, 14, 0};
         place(w, "enemy_humvee", humvee);
         place(w, "enemy_heli", heli);
       },
       0.3f},
      {"explosion.png", 1, 2,
       [](engine::World& w) {
         engine::Vec3 at = ahead(w, 55);
         place(w, "fx_explosion", at);
       },
       0.35f},
  };
  int failures = 0;
  for (const Shot& s : shots)
    if (!take(s, renderer, folder)) ++failures;
  std::printf("%d pictures written to %s, %d failed\n", static_cast<int>(std::size(shots)) - failures, folder.c_str(), failures);
  return failures ? 1 : 0;
}
