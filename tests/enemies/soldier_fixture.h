#pragma once
// A small field for the soldiers' tests: the display and the voices (which record what they are
// told), and soldiers copied from hand-written templates or the real "enemy_soldier" one.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/storage/settings_store.h"
#include "player/Gun.h"
#include "session/GameManager.h"
#include "session/match_counters.h"


#include "../message_recorder.h"

namespace enemies::testing {

using test_support::Hears;

constexpr float FRAME = 1.0f / 60;

/// Records "<object>:<message>[ <value>]" for the messages the soldiers send out.
using Heard = test_support::MessageRecorder<"Heard", Hears<"update_soldier_killed">, Hears<"play_you_spotted">,
                                            Hears<"change_health", int>, Hears<"explode", engine::Vec3>,
                                            Hears<"start_killing_player">>;

inline void register_soldier_types() {
  app::register_all_types();
  engine::types().add<Heard>();
}

inline void reset_soldier_session(int level = 1) {
  session::reset_process_state();
  session::GameManager::level_no = level;
  Heard::clear();
  engine::install_settings(std::make_unique<engine::SettingsStore>());
}

/// A world with the display and the voices, each recording what it is told.
class SoldierField {
public:
  explicit SoldierField(bool with_display = true, bool with_voices = true) {
    if (with_display) listener("ingamegui", "ingamegui");
    if (with_voices) listener("voices", "interactive_sound");
    world_.load_template_text("blood", R"({"name": "blood", "components": [{"type": "Heard"}]})");
    world_.load_template_text("blast", R"({"name": "blast", "components": [{"type": "Heard"}]})");
  }
  engine::World& world() { return world_; }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world_.step(FRAME);
  }
  void run_for(float seconds) { run(static_cast<int>(seconds / FRAME) + 1); }
  /// Copies of the effect templates ("blood", "blast") made so far and not yet gone.
  int copies(const std::string& name) const {
    int n = 0;
    for (Heard* h : world_.find_objects_of_type<Heard>()) n += h->game_object().name() == name;
    return n;
  }

private:
  void listener(const char* name, const char* tag) {
    engine::GameObject& o = world_.create_object(name);
    o.set_tag(tag);
    o.add_component<Heard>();
  }
  engine::World world_{3};
};

} // namespace enemies::testing
