/*
 * Loads a scene behind a panel and keeps its arrival back until the display has finished.
 * Activating the panel hides the listed objects and clears loaded; a start message then begins the
 * load routine, which calls show_progress once a frame. When that returns true the routine permits
 * activation, and loaded ends its loop and stills the dots, which update animates on its own
 * count.
 */
#include "menus/loading_text.h"

#include <cmath>

#include "common/names.h"
#include "menus/Language_Changer_Manager.h"

namespace menus {

namespace {
// What a held-back load reports until it may activate.
constexpr float HELD_BACK = 0.9f;
// Frames the panel shows "99%" before "DONE", so the last step of a fast load is seen.
constexpr int FRAMES_AT_99 = 15;
// Frames between two steps of the dots.
constexpr int FRAMES_PER_DOT = 7;
} // namespace

void loading_text::on_enable() {
  loaded = false;
  for (const engine::ObjectRef& o : objs)
    if (engine::GameObject* object = o.get()) object->set_active(false);
}

// The text changes on every eighth call: seven return early, then changer picks the next step, so
// from 0 the dots run one, two, three.
void loading_text::update() {
  if (++looper <= FRAMES_PER_DOT) return;
  ++changer;
  looper = 0;
  engine::Text* dots = loading_string.get();
  if (!dots) return;
  static const char* const steps[] = {" ...", " .", " .."};
  dots->text = loaded ? " ..." : steps[changer % 3];
}

void loading_text::start_loading(std::string scene) { start_routine(load(std::move(scene))); }

void loading_text::start_loading_loaded() { start_loading(game_object().world().scene_name()); }

engine::Routine loading_text::load(std::string scene) {
  co_await engine::next_frame();
  std::shared_ptr<engine::SceneLoad> operation = game_object().world().load_scene_async(scene);
  // Set before the first wait in the loop, so the scene cannot come in ahead of "99%" and "DONE".
  operation->allow_activation = false;
  while (!operation->is_done() && !loaded) {
    if (show_progress(operation->progress())) operation->allow_activation = true;
    co_await engine::next_frame();
  }
  if (operation->failed()) gave_up(scene);
}

bool loading_text::show_progress(float progress) {
  if (engine::Image* bar = loading_bar.get()) bar->fill_amount = progress;
  engine::Text* percent = percentage_loaded.get();
  auto say = [&](const std::string& text) {
    if (percent) show_text(*percent, text);
  };
  // Any value but exactly 0.9 counts as still loading. The text is scaled to the held-back value
  // and the bar is not: at 0.45 the text says 50% and the bar is 0.45 full.
  if (progress != HELD_BACK) {
    const float part = std::clamp(progress / HELD_BACK, 0.0f, 1.0f);
    say(std::to_string(static_cast<int>(part * 100)) + "%");
    return false;
  }
  // Calls 1 to 15 at 0.9 end here; the 16th goes on to "DONE".
  if (counter < FRAMES_AT_99) {
    if (engine::Image* bar = loading_bar.get()) bar->fill_amount = 0.98f;
    ++counter;
    say("99%");
    return false;
  }
  loaded = true;
  say(translated_text("DONE"));
  if (engine::Image* bar = loading_bar.get()) bar->fill_amount = 1;
  return true;
}

void loading_text::gave_up(const std::string& scene) {
  // The scene stays as it was: the player gets back what the panel hid and can choose again.
  engine::log_error("loading_text: the scene \"" + scene + "\" could not be loaded");
  for (const engine::ObjectRef& o : objs)
    if (engine::GameObject* object = o.get()) object->set_active(true);
  game_object().set_active(false);
}

void loading_text::describe(engine::TypeBuilder<loading_text>& t) {
  t.name("loading_text");
  t.field<&loading_text::loading_string>("loading_string", "the dots after the title");
  t.field<&loading_text::objs>("objs", "objects hidden while loading");
  t.field<&loading_text::percentage_loaded>("percentage_loaded");
  t.field<&loading_text::loading_bar>("loading_bar", "a filled image, 0..1");
  // The names come from shared constants, so senders and this registration cannot drift apart.
  t.message<&loading_text::start_loading>(common::messages::START_LOADING);
  t.message<&loading_text::start_loading_loaded>(common::messages::START_LOADING_LOADED);
}

} // namespace menus
