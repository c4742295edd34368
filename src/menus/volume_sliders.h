#pragma once
// The settings' volume sliders. Each shows its stored volume ("music_value", "sound_value"; 0.5
// stored first when missing), stores what the player drags it to, clamped to 0..1, and sets the
// class-wide volume that every sound of the game checks.

#include <string_view>

#include "engine/engine.h"
#include "engine/widgets/widgets.h"

namespace menus {

/// What both sliders share; `Key` names the stored volume.
class volume_slider : public engine::Component {
public:
  engine::Ref<engine::Slider> slider; ///< on the same object when not set

  void on_enable() override { refresh(); }
  void on_start() override { refresh(); }
  /// Bound to the slider's change.
  void on_slider_change();

protected:
  virtual std::string_view key() const = 0;
  virtual float& volume() const = 0;

private:
  engine::Slider* the_slider();
  void refresh();
};

class music_value : public volume_slider {
public:
  static void describe(engine::TypeBuilder<music_value>& t);

protected:
  std::string_view key() const override;
  float& volume() const override;
};

class sound_value : public volume_slider {
public:
  static void describe(engine::TypeBuilder<sound_value>& t);

protected:
  std::string_view key() const override;
  float& volume() const override;
};

} // namespace menus
