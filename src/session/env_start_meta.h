#pragma once
// The look of a level, set by its environment template when it is copied into the match:
// `env_start_meta` picks the sky, the ambient light, the sun's colour and the fog, at random or
// from a list per level; `sky_box_rotation` turns the sky slowly; `env_component_toner` takes the
// shadows and the triangle-mesh colliders off the scenery, which the device cannot afford.

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/render.h"

namespace session {

enum class start_effects { random, random_after, public_seq, seq };
enum class fog_checker { use_fog, no_fog };

class env_start_meta : public engine::Component {
public:
  std::vector<std::string> skyboxes;        // sky materials by name; an empty entry keeps the sky
  std::vector<engine::Color> ambient_color; // per sky: the ambient light, the fog and the sun
  std::vector<int> public_seq_array;        // per level number: the sky to use (-1: at random)
  std::vector<int> seq_array;               // not read
  int random_after_no = 0;                  // the last level that follows the list in random_after
  start_effects start_effects_type = start_effects::random;
  float fog_intial_value = 0.002f;
  float fog_final_value = 0.003f;
  fog_checker fog_value = fog_checker::use_fog;
  engine::Ref<engine::Light> dir_light;

  /// The sky chosen on the first frame (-1 in `seq`, which changes nothing).
  int chosen = -1;

  void on_start() override;
  /// A new fog density in [fog_intial_value, fog_final_value], with `use_fog`.
  void fog_settings();

  static void describe(engine::TypeBuilder<env_start_meta>& t);

private:
  int choose_sky(int level, int random_sky) const;
};

class sky_box_rotation : public engine::Component {
public:
  std::string skybox; // the sky material; the scene's current one on the first frame
  float speed = 1;    // degrees per game second

  void on_start() override;
  void update() override;

  static void describe(engine::TypeBuilder<sky_box_rotation>& t);
};

class env_component_toner : public engine::Component {
public:
  void on_start() override;

  static void describe(engine::TypeBuilder<env_component_toner>& t);
};

} // namespace session
