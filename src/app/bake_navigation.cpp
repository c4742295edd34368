// Bakes each environment's navigation mesh into content/navigation/<environment>.nav from the
// walkable ground and the obstacles of its "navigation" group (tools/make_soldier_places.py), so a
// level loads its mesh instead of building it: a build of the village takes tens of milliseconds
// at the level's start, a load well under one. Run it again whenever that group changes:
//
//   build/release/src/app/bake_navigation
//
// Every environment template (content/templates/env_*.json) is baked. The meshes are in the
// environments' own axes; the match places every environment at the origin.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/navigation/navigation.h"

namespace {

bool bake(const std::string& environment) {
  engine::World world;
  engine::NavigationSystem navigation(world);
  world.add_system(navigation);
  engine::GameObject* env = world.instantiate(world.load_template(environment), {}, engine::Quat::identity());
  engine::NavSurface* surface = env ? env->get_component_in_children<engine::NavSurface>(true) : nullptr;
  if (!surface || surface->baked.empty()) {
    std::fprintf(stderr, "%s has no NavSurface naming its baked mesh\n", environment.c_str());
    return false;
  }
  const std::string path = world.content_dir() + "/navigation/" + surface->baked + ".nav";
  if (!navigation.build(surface->settings()) || !navigation.save(path)) return false;
  std::printf("%s\n", path.c_str());
  return true;
}

} // namespace

/// The environments' template names, in order.
std::vector<std::string> environments() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(engine::World().content_dir() + "/templates")) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("env_", 0) == 0 && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

int main() {
  app::register_all_types();
  bool ok = true;
  for (const std::string& environment : environments()) ok = bake(environment) && ok;
  return ok ? 0 : 1;
}
