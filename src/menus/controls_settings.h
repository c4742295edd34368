#pragma once
// The settings' controls panel: a row per action of the match with the key it is bound to (click
// the key, then press the new one; Escape cancels), and the look's inversion, vertical sync and
// the frame-rate cap, each stored at once. A key another action held moves here and that action
// takes the old one, so every action keeps a key.

#include <string>

#include "engine/engine.h"

namespace menus {

class controls_settings : public engine::Component {
public:
  /// The inactive row copied once per action: children "label" (a Text) and "key" (a Button with a
  /// child "label", the key's Text).
  engine::ObjectRef row_template;
  /// Where the rows go, top to bottom, `row_spacing` canvas units apart.
  engine::ObjectRef rows;
  float row_spacing = 46;
  /// The toggles' labels.
  engine::ObjectRef invert_label, vsync_label, frame_cap_label;

  void on_create() override;
  void on_enable() override { refresh(); }
  void update() override;

  /// A key button of a row: the next key pressed becomes the action's (argument: the row's index).
  void choose_key(int row);
  void toggle_invert_look();
  void toggle_vsync();
  /// Steps through no cap, 30, 60, 120 and 144 frames a second.
  void next_frame_cap();
  /// Escape or the back button: stops waiting for a key, or else tells the menu to close the panel.
  void controls_back();

  /// The action a key is being waited for, or empty.
  const std::string& waiting_for() const { return waiting_for_; }

  static void describe(engine::TypeBuilder<controls_settings>& t);

private:
  void refresh();
  std::string waiting_for_;
  bool escape_seen_this_frame_ = false;
};

} // namespace menus
