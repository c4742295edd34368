/*
 * Walks a new player through the guided steps and later sends markers towards soldiers the player
 * has lost sight of. The tutorial keeps its place only in the stored TUT setting, which step()
 * rereads on each use, and switches a panel with each move to a new step. update() ends the look
 * step itself, while the later steps end through messages bound in describe(). The static
 * is_tut_running joins the two halves, as tut_manager sends nothing while it is set. tut_manager
 * stays idle until custom_start() has run, then makes one hint_mover at a time, hands it a soldier
 * by message and waits until it is gone.
 */
#include "ui/tutorial.h"

#include <algorithm>
#include <cmath>

#include "common/match_state.h"
#include "common/names.h"
#include "engine/camera/camera.h"
#include "engine/storage/settings_store.h"
#include "session/GameManager.h"
#include "session/stored_keys.h"

namespace ui {

namespace {

using session::stored_keys::TUT;

constexpr int HINT_CHECK_FRAMES = 5; // the view is searched for soldiers every fifth frame
constexpr float MARKER_TURN = 100;    // degrees a second about the marker's x axis

// A reference that yields no object is skipped, so a panel may be left unset.
void set_active(const engine::ObjectRef& o, bool active) {
  if (engine::GameObject* object = o.get()) object->set_active(active);
}

} // namespace

// --- the guided steps ---------------------------------------------------------------------------

int tutorial::step() const { return engine::settings().get_int(TUT, -1); }

void tutorial::on_start() {
  engine::SettingsStore& prefs = engine::settings();
  set_active(move_tut_panel, false);
  set_active(zoom_btn_panel, false);
  set_active(shoot_tut_panel, false);
  const int stored = prefs.has_key(TUT) ? prefs.get_int(TUT) : -1;
  // Both a missing key (-1) and a finished tutorial (5) end here unchanged, while a store left at
  // 2 becomes 5.
  if (stored != NOT_STARTED) {
    // A tutorial the game was closed in is not met again in a later match.
    if (stored >= MOVE && stored < DONE) prefs.set_int(TUT, DONE);
    game_object().set_active(false);
    return;
  }
  set_active(move_tut_panel, true);
  prefs.set_int(TUT, MOVE);
  // Must be cleared again by complete_tut(), since tut_manager::update() holds back its hints for
  // as long as this is true.
  common::match_state::is_tut_running = true;
  looked_known_ = false;
}

// Leaves `out` untouched and returns false when the world has no main camera, so the caller must
// test the result first.
bool tutorial::view_forward(engine::Vec3& out) const {
  engine::Camera* camera = engine::Camera::main(game_object().world());
  if (!camera) return false;
  out = camera->game_object().transform().forward();
  return true;
}

void tutorial::update() {
  if (step() != MOVE || !common::match_playing(common::match_state::of(game_object().world()))) return;
  engine::Vec3 forward;
  if (!view_forward(forward)) return;
  // The reference direction is taken on the first frame of actual play, not in on_start(), so a
  // camera move before play begins does not count as the player looking round.
  if (!looked_known_) {
    looked_from_ = forward;
    looked_known_ = true;
    return;
  }
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN and
  // the comparison would fail. The angle is measured from the first direction and not summed over
  // frames: with 20 degrees asked, a cosine of 0.95 (about 18 degrees) waits and 0.93 (about 22)
  // moves on.
  const float cosine = std::clamp(engine::dot(forward, looked_from_), -1.0f, 1.0f);
  if (std::acos(cosine) * engine::RAD_TO_DEG >= look_degrees) Zoom_tut();
}

// Reached from update() and by message. The step test makes a repeated or late call harmless, so
// the panels cannot jump back.
void tutorial::Zoom_tut() {
  if (step() != MOVE) return;
  set_active(move_tut_panel, false);
  set_active(zoom_btn_panel, true);
  engine::settings().set_int(TUT, ZOOM);
}

// Zooming during the move step is ignored, because only a stored ZOOM lets the tutorial go on to
// shooting.
void tutorial::zoom_move_tut() {
  if (step() != ZOOM) return;
  engine::settings().set_int(TUT, SHOOT);
  set_active(zoom_btn_panel, false);
  set_active(shoot_tut_panel, true);
}

// Has no step test, so it can end the tutorial from whichever step is showing. That is why it
// hides all three panels, and why skip_tut() can simply call it.
void tutorial::complete_tut() {
  engine::settings().set_int(TUT, DONE);
  set_active(move_tut_panel, false);
  set_active(zoom_btn_panel, false);
  set_active(shoot_tut_panel, false);
  common::match_state::is_tut_running = false;
  game_object().set_active(false);
}

void tutorial::describe(engine::TypeBuilder<tutorial>& t) {
  t.name("tutorial");
  t.field<&tutorial::move_tut_panel>("move_tut_panel", "shown in the move step");
  t.field<&tutorial::zoom_btn_panel>("zoom_btn_panel", "shown in the zoom step");
  t.field<&tutorial::shoot_tut_panel>("shoot_tut_panel", "shown in the shoot step");
  // The measured angle lies between 0 and 180 degrees, so a larger setting could never be reached.
  t.field<&tutorial::look_degrees>("look_degrees", "degrees the view turns to end the move step", engine::FieldRange{1, 180});
  t.message<&tutorial::Zoom_tut>(common::messages::ZOOM_TUT);
  t.message<&tutorial::zoom_move_tut>(common::messages::ZOOM_MOVE_TUT);
  t.message<&tutorial::complete_tut>(common::messages::COMPLETE_TUT);
  t.message<&tutorial::skip_tut>(common::messages::SKIP_TUT);
}

// --- hints --------------------------------------------------------------------------------------

void tut_manager::custom_start() {
  engine::World& world = game_object().world();
  engine::Camera* camera = engine::Camera::main(world);
  main_camera_obj = camera ? &camera->game_object() : world.find_with_tag(common::tags::MAIN_CAMERA);
  // Decided once per start: level 3 still gets hints and level 4 does not. A later change to
  // should_show_help alone has no effect until custom_start() runs again.
  helping_ = should_show_help && session::GameManager::level_no <= LAST_HELPED_LEVEL;
  unseen_for_ = 0;
}

void tut_manager::stop_help() {
  should_show_help = false;
  helping_ = false;
  game_object().set_active(false);
}

// Tests one point for each soldier, its position, against the camera's pixel rectangle. Walls are
// not considered, so a soldier hidden behind one still counts as in view. Without a camera the
// answer is false.
bool tut_manager::any_soldier_in_view() const {
  engine::World& world = game_object().world();
  // The sight's camera while zoomed, else the one remembered at the start.
  engine::Camera* camera = engine::Camera::main(world);
  if (!camera)
    if (engine::GameObject* o = main_camera_obj.get()) camera = o->get_component<engine::Camera>();
  if (!camera) return false;
  float x, y, w, h;
  camera->pixel_rect(x, y, w, h);
  for (engine::GameObject* soldier : world.find_all_with_tag(common::tags::ENEMY_SOLDIER)) {
    const engine::Vec3 p = camera->world_to_screen_point(soldier->transform().position());
    // Depth must be positive because a point behind the camera can also project inside the
    // rectangle.
    if (p.z > 0 && p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h) return true;
  }
  return false;
}

void tut_manager::send_marker() {
  engine::World& world = game_object().world();
  engine::GameObject* view = main_camera_obj.get();
  if (engine::Camera* camera = engine::Camera::main(world)) view = &camera->game_object();
  // Checked before the search, so with no viewpoint or no marker template nothing is created.
  if (!view || !enemy_hint_obj) return;
  const engine::Vec3 from = view->transform().position();
  engine::GameObject* nearest = nullptr;
  float best = 0;
  for (engine::GameObject* soldier : world.find_all_with_tag(common::tags::ENEMY_SOLDIER)) {
    const float d = engine::distance(from, soldier->transform().position());
    // The first soldier seeds the search, and the strict comparison keeps the earlier one when two
    // are equally far.
    if (!nearest || d < best) {
      nearest = soldier;
      best = d;
    }
  }
  if (!nearest) return;
  const engine::Vec3 start = from + view->transform().forward() * start_ahead;
  engine::GameObject* marker = world.instantiate(enemy_hint_obj, start, view->transform().rotation());
  if (!marker) return;
  // The marker destroys itself in its first update if it has no target, so the soldier is handed
  // over straight after creation.
  marker->send_message(common::messages::GET_ENEMY_OBJ, nearest);
  marker_ = marker;
}

void tut_manager::update() {
  if (!helping_) return;
  const common::match_state* match = common::match_state::of(game_object().world());
  if (match && match->Mode == common::match_state::ENDED) {
    stop_help();
    return;
  }
  // Hints wait for the guided steps, a pause and the kill camera, and for the last marker to land.
  if (!common::match_playing(match) || common::match_state::is_tut_running || common::kill_camera_running() ||
      marker_.get())
    return;
  // Counted on every frame that gets this far, though the view is searched only on each fifth.
  // While one of the waits above holds, the count stands still and is not reset.
  unseen_for_ += engine::time().delta;
  if (++frames_ % HINT_CHECK_FRAMES != 0) return;
  if (any_soldier_in_view()) {
    unseen_for_ = 0;
    return;
  }
  if (unseen_for_ < hint_after) return;
  // Reset even if send_marker() finds no soldier, so the next attempt comes a full hint_after
  // later and not at the next check.
  unseen_for_ = 0;
  send_marker();
}

void tut_manager::describe(engine::TypeBuilder<tut_manager>& t) {
  t.name("tut_manager");
  t.field<&tut_manager::should_show_help>("should_show_help", "hints on levels 1 to 3");
  t.field<&tut_manager::main_camera_obj>("main_camera_obj", "set at the start");
  t.field<&tut_manager::enemy_hint_obj>("enemy_hint_obj", "template of the marker sent to a soldier");
  t.field<&tut_manager::hint_after>("hint_after", "game seconds without a soldier in view", engine::FieldRange{0.5, 600});
  t.field<&tut_manager::start_ahead>("start_ahead", "metres ahead of the view the marker sets off");
  t.message<&tut_manager::custom_start>(common::messages::CUSTOM_START);
  t.message<&tut_manager::stop_help>(common::messages::STOP_HELP);
}

// --- the marker ---------------------------------------------------------------------------------

void hint_mover::update() {
  engine::GameObject* target = enemy_player.get();
  if (!target) {
    game_object().world().destroy(game_object());
    return;
  }
  const float dt = engine::time().delta;
  // The target's position is read afresh each frame, so the marker follows a soldier who moves.
  const engine::Vec3 here = transform().position(), there = target->transform().position();
  const engine::Vec3 way = there - here;
  const float left = way.length(), stride = speed * dt;
  transform().rotate({MARKER_TURN * dt, 0, 0});
  // Landing when the rest is no longer than one stride prevents overshooting, and also keeps a
  // zero distance out of the division below. At speed 25 and a frame of 0.02 s the stride is 0.5
  // m: with 10 m left it covers a twentieth of the way, with 0.4 m left it lands.
  if (left <= stride) {
    transform().set_position(there);
    game_object().world().destroy(game_object());
    return;
  }
  transform().set_position(here + way * (stride / left));
}

void hint_mover::describe(engine::TypeBuilder<hint_mover>& t) {
  t.name("hint_mover");
  t.field<&hint_mover::enemy_player>("enemy_player", "the soldier it flies to");
  t.field<&hint_mover::speed>("speed", "metres a second", engine::FieldRange{0, 1000});
  t.message<&hint_mover::get_enemy_obj>(common::messages::GET_ENEMY_OBJ);
}

} // namespace ui
