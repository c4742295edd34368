// Every environment's playable ground is met by far land at its own height and size, so the
// world has no edge from any carrier.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/render/render.h"

namespace {

TEST(WorldEdge, EveryEnvironmentsGroundIsMetByFarLandAtItsEdge) {
  app::register_all_types();
  engine::World world{1};
  int environments = 0;
  for (const auto& file : std::filesystem::directory_iterator(world.content_dir() + "/templates")) {
    std::string name = file.path().stem().string();
    if (name.rfind("env_", 0) != 0) continue;
    ++environments;
    engine::TemplateRef env = world.load_template(name);
    ASSERT_TRUE(env) << name;
    engine::GameObject* ground = env.root()->transform().find("ground");
    ASSERT_NE(ground, nullptr) << name;
    auto* box = ground->get_component<engine::MeshRenderer>();
    ASSERT_NE(box, nullptr) << name;
    auto* far = env.root()->get_component_in_children<engine::FarTerrain>(true);
    ASSERT_NE(far, nullptr) << name << " has no far land";
    EXPECT_FLOAT_EQ(far->flat_size.x, box->size.x) << name;
    EXPECT_FLOAT_EQ(far->flat_size.y, box->size.z) << name;
    // A box's top, or a surface (the river's moving water) where it lies.
    const float surface = box->offset.y + (box->mesh == engine::MeshKind::Box ? box->size.y * 0.5f : 0.0f);
    engine::Vec3 top = ground->transform().position() + engine::Vec3{box->offset.x, surface, box->offset.z};
    engine::Vec3 at = far->transform().position();
    EXPECT_NEAR(at.x, top.x, 1e-3f) << name;
    EXPECT_NEAR(at.y, top.y, 1e-3f) << name;
    EXPECT_NEAR(at.z, top.z, 1e-3f) << name;
    EXPECT_GE(far->size, 3000.0f) << name; // beyond the cameras' far clip of 1500 m either way
  }
  EXPECT_GE(environments, 3);
}

} // namespace
