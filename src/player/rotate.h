#pragma once
// A general spinner (the machine gun's barrel carries one) and the display's row of bullet icons
// that the gun refreshes after every shot.

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace player {

class rotate : public engine::Component {
public:
  std::string rotate_along = "y"; // "y", "z" (degrees a frame), "x", "-x", "-z" (degrees a second)
  float speed = 10;

  void update() override;
  static void describe(engine::TypeBuilder<rotate>& t);

private:
  bool warned_ = false;
};

class clip_size_manager : public engine::Component {
public:
  std::vector<engine::ObjectRef> bullets; // icon i shows round i; entry 0 is not touched
  engine::ObjectRef fired_bullet_anim;    // the "round spent" blip
  int last_time_bullets = 0;
  engine::Ref<engine::Text> rounds_text; // the count of rounds left, beside the icons

  void on_start() override;
  void set_bullet_active(int numbers);
  void show_rounds_left(int rounds);
  static void describe(engine::TypeBuilder<clip_size_manager>& t);
};

} // namespace player
