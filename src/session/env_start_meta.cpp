/*
 * Sets a level's look once, on the first frame, and offers two small helpers for the sky and the
 * scenery. The sky index is chosen first and then drives everything else: the same index picks the
 * sky material and the colour shared by ambient light, fog and, in one mode, the sun. The results
 * go into the scene's RenderSettings, from which the rotating sky takes its material name.
 */
#include "session/env_start_meta.h"

#include "common/level_data.h"
#include "common/names.h"
#include "engine/physics/physics.h"
#include "session/GameManager.h"

namespace session {

namespace {

// The lower bound matters because lists may hold -1, which must not reach a cast to size_t.
bool valid_index(int i, size_t size) { return i >= 0 && i < static_cast<int>(size); }

} // namespace

// The random sky is the fallback throughout. In public_seq with the list {0, 2, -1}, level 1 gets
// sky 2, level 2 keeps the random one because of the -1, and level 3 keeps it because the list
// ends before it.
int env_start_meta::choose_sky(int level, int random_sky) const {
  const bool listed = valid_index(level, public_seq_array.size());
  int sky = random_sky;
  if (start_effects_type == start_effects::random_after && level <= random_after_no && listed)
    sky = public_seq_array[static_cast<size_t>(level)];
  if (start_effects_type == start_effects::public_seq && listed && public_seq_array[static_cast<size_t>(level)] != -1)
    sky = public_seq_array[static_cast<size_t>(level)];
  // A sky equal to the random one needs no check, since that was drawn from the skies that exist.
  if (sky != random_sky && !valid_index(sky, skyboxes.size())) {
    // A list that names a sky the environment does not have: the level still gets a sky.
    engine::log_error("env_start_meta: level " + std::to_string(level) + " names sky " + std::to_string(sky) +
                      ", which is not one of the " + std::to_string(skyboxes.size()) + "; a random one is used");
    sky = random_sky;
  }
  return sky;
}

void env_start_meta::on_start() {
  if (start_effects_type == start_effects::seq) return;
  if (skyboxes.empty()) {
    engine::log_error("env_start_meta has no skies");
    return;
  }
  engine::World& world = game_object().world();
  const int random_sky = engine::random().range(0, static_cast<int>(skyboxes.size()));
  const int a = chosen = choose_sky(GameManager::level_no, random_sky);
  // There may be fewer colours than skies. The sky is then still set, while the sun, ambient and
  // fog colours stay as the scene has them.
  const bool has_colour = valid_index(a, ambient_color.size());
  if (!has_colour) engine::log_error("env_start_meta has no colour for sky " + std::to_string(a));
  const engine::Color colour = has_colour ? ambient_color[static_cast<size_t>(a)] : engine::Color{};

  if (start_effects_type == start_effects::random_after && has_colour)
    if (engine::Light* sun = dir_light.get()) sun->color = colour;

  engine::RenderSettings* look = engine::RenderSettings::of(world);
  if (!look) {
    engine::log_warning("env_start_meta: the scene has no RenderSettings to set");
    return;
  }
  if (!skyboxes[static_cast<size_t>(a)].empty()) look->sky_material = skyboxes[static_cast<size_t>(a)];
  if (has_colour) look->ambient_color = colour;
  // Comes after the sky and ambient colour, so an environment without fog still gets both; only
  // the fog colour and density are skipped.
  if (engine::GameObject* env = world.find_with_tag(common::tags::ENV))
    if (auto* level = env->get_component<common::array_start_pos>(); level && level->should_not_fog) {
      look->fog = false; // the environment asks for none, whichever way its sky was chosen
      return;
    }
  // Only colour and density are written from here on; whether fog is on at all stays as the scene
  // set it.
  if (fog_value != fog_checker::use_fog) return;
  if (has_colour) look->fog_color = colour;
  look->fog_density = engine::random().range(fog_intial_value, fog_final_value);
}

// Draws the density again and leaves the fog colour alone. It is registered as a message, so it
// can be called by name.
void env_start_meta::fog_settings() {
  if (fog_value != fog_checker::use_fog) return;
  if (engine::RenderSettings* look = engine::RenderSettings::of(game_object().world()))
    look->fog_density = engine::random().range(fog_intial_value, fog_final_value);
}

void env_start_meta::describe(engine::TypeBuilder<env_start_meta>& t) {
  t.name("env_start_meta");
  t.field<&env_start_meta::skyboxes>("skyboxes", "sky material names");
  t.field<&env_start_meta::ambient_color>("ambient_color", "one per sky: ambient, fog and sun colour");
  t.field<&env_start_meta::public_seq_array>("public_seq_array", "per level: sky index; -1 at random");
  t.field<&env_start_meta::seq_array>("seq_array", "not read");
  t.field<&env_start_meta::random_after_no>("random_after_no", "last level following the list (random_after)");
  t.enum_field<&env_start_meta::start_effects_type>("start_effects_type", {"random", "random_after", "public_seq", "seq"});
  t.field<&env_start_meta::fog_intial_value>("fog_intial_value", "fog density, low end");
  t.field<&env_start_meta::fog_final_value>("fog_final_value", "fog density, high end");
  t.enum_field<&env_start_meta::fog_value>("fog_value", {"use_fog", "no_fog"});
  t.field<&env_start_meta::dir_light>("dir_light", "the sun; coloured in random_after");
  t.message<&env_start_meta::fog_settings>("fog_settings");
}

// The name is read once: a sky set after this point is not picked up.
void sky_box_rotation::on_start() {
  if (engine::RenderSettings* look = engine::RenderSettings::of(game_object().world())) skybox = look->sky_material;
}

void sky_box_rotation::update() {
  if (skybox.empty()) return;
  engine::World& world = game_object().world();
  // The angle comes from total game time, not from adding up frame steps, so it does not depend on
  // the frame rate: at speed 2, 45 seconds give 90 degrees.
  engine::material(world.content_dir(), skybox)->set_float("_Rotation", static_cast<float>(world.time().time) * speed);
}

void sky_box_rotation::describe(engine::TypeBuilder<sky_box_rotation>& t) {
  t.name("sky_box_rotation");
  t.field<&sky_box_rotation::speed>("speed", "degrees per second");
}

void env_component_toner::on_start() {
  // Components cannot be destroyed one by one here; a disabled collider is out of the physics
  // world at once, which is what the toner is for.
  engine::World& world = game_object().world();
  // One pass over the whole world, not just this object's children; meshes that arrive later keep
  // their shadows.
  for (engine::MeshRenderer* mesh : world.find_objects_of_type<engine::MeshRenderer>()) {
    mesh->cast_shadows = false;
    mesh->receive_shadows = false;
  }
  for (engine::MeshCollider* collider : world.find_objects_of_type<engine::MeshCollider>()) collider->set_enabled(false);
}

void env_component_toner::describe(engine::TypeBuilder<env_component_toner>& t) { t.name("env_component_toner"); }

} // namespace session
