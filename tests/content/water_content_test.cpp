// The river's and the harbour's water as the match loads it: the surface that moves is the water
// that shots and soldiers meet, all of it.

#include <gtest/gtest.h>

#include <cmath>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/storage/settings_store.h"

namespace {

TEST(RiverWater, TheMovingWaterCoversTheWholeWaterBoxAtItsTop) {
  app::register_all_types();
  engine::install_settings(std::make_unique<engine::SettingsStore>());
  for (const char* environment : {"env_river", "env_harbour"}) {
    SCOPED_TRACE(environment);
    engine::World world{3};
    engine::PhysicsWorld physics(world);
    world.instantiate(world.load_template(environment), {}, engine::Quat::identity());
    world.step(1.0f / 60);
    int moving = 0;
    for (engine::GameObject* water : world.find_all_with_tag("water")) {
      auto* box = water->get_component<engine::BoxCollider>();
      auto* mesh = water->get_component<engine::MeshRenderer>();
      if (!box || !mesh || mesh->mesh != engine::MeshKind::Water) continue;
      SCOPED_TRACE(water->name());
      ++moving;
      EXPECT_EQ(engine::material(world.content_dir(), mesh->material)->shader, engine::ShaderKind::Water);
      EXPECT_NEAR(std::fabs(mesh->size.x), box->size.x, 1e-3f);
      EXPECT_NEAR(std::fabs(mesh->size.z), box->size.z, 1e-3f);
      EXPECT_NEAR(mesh->offset.x, box->center.x, 1e-3f);
      EXPECT_NEAR(mesh->offset.z, box->center.z, 1e-3f);
      // The surface lies at the box's top, where the swell rises from.
      EXPECT_NEAR(mesh->offset.y, box->center.y + box->size.y / 2, 1e-3f);
    }
    EXPECT_EQ(moving, 1);
  }
}

} // namespace
