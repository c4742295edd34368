#pragma once
// The first match's guided steps and the hints of the first levels.
//
// `tutorial` (on the object tagged "tutorial", which the match start shows) walks a new player
// through three steps, each waiting for the player to do it: look around (turn the view), zoom
// (the gun tells it "zoom_move_tut" once the sight is up) and shoot (the fire control tells it
// "complete_tut"). The stored "tut" follows the steps: 1 move, 2 zoom, 3 shoot, 5 done. The steps
// show only while "tut" is stored as 0, which the first-run defaults write on a new install; any
// other value shows nothing, and a tutorial left half-way (the game closed in a step) is stored as
// done, so a later match never meets it. A store without the key at all (a scene played on its
// own) shows nothing either. While a step shows, the carrier holds still (`is_tut_running`). Every
// step's skip button ends the tutorial at once, as done.
//
// `tut_manager` (tagged "tut_manager", started by the match start's "custom_start"): on levels 1 to
// 3, once no living soldier has been in the view for `hint_after` seconds of play, it sends a
// `hint_mover` marker from just ahead of the view to the nearest one, for the eye to follow.

#include <string>

#include "engine/engine.h"

namespace ui {

class tutorial : public engine::Component {
public:
  static constexpr int NOT_STARTED = 0, MOVE = 1, ZOOM = 2, SHOOT = 3, DONE = 5;

  engine::ObjectRef move_tut_panel, zoom_btn_panel, shoot_tut_panel;
  /// Degrees the view must turn from where it looked when the move step began.
  float look_degrees = 20;

  void on_start() override;
  void update() override;

  // Steps.
  void Zoom_tut();
  void zoom_move_tut();
  void complete_tut();
  /// The skip button: the tutorial counts as done.
  void skip_tut() { complete_tut(); }

  static void describe(engine::TypeBuilder<tutorial>& t);

private:
  int step() const;
  bool view_forward(engine::Vec3& out) const;
  engine::Vec3 looked_from_;
  bool looked_known_ = false;
};

class tut_manager : public engine::Component {
public:
  static constexpr int LAST_HELPED_LEVEL = 3;

  bool should_show_help = true;
  engine::ObjectRef main_camera_obj;
  engine::TemplateRef enemy_hint_obj; // the marker sent to a soldier
  float hint_after = 5;               // game seconds without a soldier in view
  float start_ahead = 4;              // metres ahead of the view where the marker sets off

  void custom_start();
  void stop_help();
  void update() override;

  static void describe(engine::TypeBuilder<tut_manager>& t);

private:
  bool any_soldier_in_view() const;
  void send_marker();
  bool helping_ = false;
  int frames_ = 0;
  float unseen_for_ = 0;
  engine::ObjectRef marker_;
};

/// Flies to its soldier at `speed` metres a second, turning as it goes, and removes itself where
/// the soldier stands (or at once, when it has none or the soldier is gone).
class hint_mover : public engine::Component {
public:
  engine::ObjectRef enemy_player;
  float speed = 25;

  void get_enemy_obj(engine::GameObject* enemy_to_reach) { enemy_player = enemy_to_reach; }
  void update() override;

  static void describe(engine::TypeBuilder<hint_mover>& t);
};

} // namespace ui
