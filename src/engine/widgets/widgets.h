#pragma once
// Interface widgets as components: a canvas scaled from a reference resolution, layout rectangles
// with anchors, texts, images (filled part-way), raw images, sliders and buttons, and a tiny
// immediate-mode label and button for debug screens. Every frame the widgets fill a `UiDrawList`
// (engine/draw_list.h) in screen pixels, origin bottom left, back to front; the renderer draws it.
//
// A widget tree is a scene object carrying a `Canvas`, with children carrying a `UiRect` and one or
// more of `Image`, `RawImage`, `Text`, `Button`, `Slider`. An object without a `UiRect` fills its
// parent's rectangle. Draw order: canvases by `sort_order` (then the order they were enabled), and
// inside a canvas depth first, a parent before its children, earlier siblings before later ones.
//
// Pointers (touches and the mouse) reach the top-most widget under them: the last graphic in draw
// order whose rectangle holds the point. Graphics are images and raw images with `raycast_target`
// set (the default) and texts with `raycast_target` set (not the default, so that a label never
// steals a touch from what lies under it). Inactive objects and disabled components are neither drawn
// nor hit. From the hit graphic the event goes to the nearest `PointerTarget` component on that
// object or its parents (a button's label passes its touch to the button). The pointer that began on
// a target stays with it until it ends: moves and the release are sent there even off its rectangle.
//
// What the main loop must do:
//   - make one `UiSystem` and `world.add_system(ui)` (it is then the current one, which the debug
//     functions use);
//   - every frame before `world.step`: `ui.set_screen_size(...)` with the drawable size in pixels,
//     and hand it the frame's pointers with `ui.process_pointers(list)` (or `ui.pointer(...)` one at
//     a time): positions in pixels from the bottom left, mouse as pointer id `MOUSE_POINTER`. They
//     are dispatched at the start of the next frame, so handlers run inside the frame;
//   - after `world.step`: hand `ui.draw_list()` to the renderer;
//   - call `register_widget_types()` once before loading content.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/picture.h"

namespace engine {

/// A rectangle in screen pixels, origin bottom left.
struct Rect {
  Vec2 min;
  Vec2 max;
  Vec2 size() const { return max - min; }
  Vec2 centre() const { return (min + max) * 0.5f; }
  /// Edges included, so neighbouring rectangles both claim the pixel line between them.
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

enum class PointerPhase { Began, Moved, Stationary, Ended, Cancelled };

/// One pointer this frame, as the input service reports it.
struct Pointer {
  int id = 0;      ///< finger id; the mouse is MOUSE_POINTER
  Vec2 position;   ///< pixels, origin bottom left
  PointerPhase phase = PointerPhase::Began;
};

inline constexpr int MOUSE_POINTER = -1;
/// The pointer id of a press made with a controller on the focused button.
inline constexpr int CONTROLLER_POINTER = -2;

/// What a `PointerTarget` is told.
struct PointerEvent {
  int pointer_id = 0;
  Vec2 position;     ///< pixels, origin bottom left
  Vec2 press_position; ///< where this pointer began
  Rect rect;         ///< the receiving object's rectangle, pixels
  bool over = false; ///< the pointer is over the receiver (its graphic or a child's)
};

/// Mixed into a component to receive the pointers that begin on its object (or on a child that
/// has no target of its own). Called inside the frame, before the first-frame hooks.
class PointerTarget {
public:
  virtual ~PointerTarget() = default;
  /// A pointer began over this object; it now belongs to this target until it ends.
  virtual void on_pointer_down(const PointerEvent&) {}
  /// The pointer that began here moved (over or not).
  virtual void on_pointer_drag(const PointerEvent&) {}
  /// The pointer that began here lifted (`over`: where it was pressed) or was cancelled (never over).
  virtual void on_pointer_up(const PointerEvent&) {}
};

// --- components ---------------------------------------------------------------------------------

enum class CanvasScale { ConstantPixelSize, ScaleWithScreenSize };

/// The root of a widget tree: its rectangle is the whole screen. With `ScaleWithScreenSize` one
/// canvas unit is screen / reference pixels, matched on the width (`match` 0), the height (1) or a
/// blend between (logarithmic, so 0.5 treats a wide and a tall screen alike).
class Canvas : public Component {
public:
  CanvasScale scale_mode = CanvasScale::ScaleWithScreenSize;
  Vec2 reference_resolution{1280, 720};
  float match = 0;        ///< 0 width .. 1 height
  float scale_factor = 1; ///< pixels per unit with ConstantPixelSize
  int sort_order = 0;     ///< higher draws later (on top)

  ~Canvas() override;
  /// Pixels per canvas unit on a screen of `screen` pixels.
  float scale_for(Vec2 screen) const;

  void on_enable() override;
  void on_disable() override;
  static void describe(TypeBuilder<Canvas>& t);
};

/// A layout rectangle inside the parent's: the anchors are fractions of the parent (min = max
/// pins a point, min != max stretches), `size` is added to the anchored span, `position` moves the
/// pivot from the anchors' reference point. Units: canvas units. The object's transform scale (x,
/// y) scales the rectangle about its pivot and everything under it; its rotation is not drawn.
class UiRect : public Component {
public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position;           ///< pivot offset from the anchors' reference point, units
  Vec2 size{100, 100};     ///< added to the anchors' span, units
  /// When above 0, the width-to-height ratio the rectangle keeps: it is fitted inside what the
  /// anchors and size give, about the pivot (1 keeps a circle round at every screen shape).
  float aspect = 0;
  /// Cuts the rectangle to the screen: a band from an inner edge out to the screen's edge (the
  /// black beside a round mask) is written as a long rectangle that ends where the screen does.
  bool cut_to_screen = false;

  /// Stretches over the whole parent with the edges inset by `inset` units.
  void stretch(float inset = 0);
  static void describe(TypeBuilder<UiRect>& t);
};

class Text : public Component {
public:
  std::string text;
  float font_size = 24;    ///< canvas units
  Color color;
  TextAlign align_x = TextAlign::Centre;
  TextAlign align_y = TextAlign::Centre;
  bool bold = false;
  bool raycast_target = false;
  /// The text reads right to left: a Start alignment keeps to the right edge and End to the left,
  /// so a layout made for left-to-right texts mirrors without touching the alignments.
  bool right_to_left = false;
  static void describe(TypeBuilder<Text>& t);
};

/// A sprite by content name (content/pictures/<sprite>.png), tinted by `color`; no sprite draws a
/// plain colour. A sprite whose file is missing is logged once and drawn as a plain colour.
class Image : public Component {
public:
  std::string sprite;
  Color color;
  FillMethod fill_method = FillMethod::None;
  float fill_amount = 1;   ///< 0..1, clamped when drawn
  int fill_origin = 0;     ///< see UiItem::fill_origin
  bool fill_clockwise = true;
  bool preserve_aspect = false;
  bool raycast_target = true;
  static void describe(TypeBuilder<Image>& t);
};

/// A picture made at run time (a download, a render).
class RawImage : public Component {
public:
  Color color;
  bool raycast_target = true;

  /// Shows `picture` (null shows the plain colour). Each call counts as new pixels for the renderer.
  void set_picture(std::shared_ptr<const Picture> picture);
  const std::shared_ptr<const Picture>& picture() const { return picture_; }
  uint64_t picture_version() const { return version_; }
  static void describe(TypeBuilder<RawImage>& t);

private:
  std::shared_ptr<const Picture> picture_;
  uint64_t version_ = 0;
};

/// A button: the pointer that begins on it holds it; `pressed()` while that pointer is over it;
/// a click when it lifts over it. Its image (on the same object) is tinted while pressed or not
/// interactable. A click calls `on_click`, then sends `click_message` to `click_target` when set.
class Button : public Component, public PointerTarget {
public:
  bool interactable = true;
  /// The panel's default button: `UiSystem::press_default` presses it (the keyboard's Return).
  bool is_default = false;
  Color pressed_tint{0.78f, 0.78f, 0.78f, 1};
  Color disabled_tint{0.78f, 0.78f, 0.78f, 0.5f};
  /// A scene binding: a named message sent on click. `click_argument` empty sends none; a whole
  /// number sends that integer; any other text sends the text.
  ObjectRef click_target;
  std::string click_message;
  std::string click_argument;
  /// When set, the object sent as the argument instead (a buy button names itself, so the store
  /// reads the pack it carries).
  ObjectRef click_object;

  /// Game code sets and replaces these at will; empty ones are skipped.
  std::function<void()> on_click;
  std::function<void(const PointerEvent&)> on_pointer_down_handler;

  /// True while a pointer that began on the button is held over it.
  bool pressed() const;
  /// Multiplied into the colour of the button's image.
  Color tint() const;

  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_drag(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  void on_disable() override;
  static void describe(TypeBuilder<Button>& t);

private:
  struct Held {
    int pointer_id;
    bool over;
  };
  std::vector<Held> held_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between `min_value` and `max_value`, set by code or by dragging along the slider's own
/// rectangle (the track). `fill_rect` (stretched from the start to the value) and `handle_rect`
/// (pinned at the value) are objects with a `UiRect` whose anchors the slider moves. A change
/// calls `on_changed`, then sends `changed_message` with the new value to `changed_target`.
class Slider : public Component, public PointerTarget {
public:
  float min_value = 0;
  float max_value = 1;
  bool whole_numbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  bool interactable = true;
  ObjectRef fill_rect;
  ObjectRef handle_rect;
  ObjectRef changed_target;
  std::string changed_message;

  std::function<void(float)> on_changed;

  float value() const { return value_; }
  /// Clamps to [min, max] (rounds with whole numbers) and notifies when the value changed.
  void set_value(float v);
  void set_value_without_notify(float v);
  /// 0..1 along the track.
  float normalized_value() const;
  void set_normalized_value(float t);

  void on_create() override;
  void on_enable() override;
  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_drag(const PointerEvent& e) override;
  static void describe(TypeBuilder<Slider>& t);

private:
  float constrained(float v) const;
  void drag_to(const PointerEvent& e);
  void update_visuals();
  float value_ = 0; // a tuning field too ("value"), so content may set it
};

// --- the system ---------------------------------------------------------------------------------

/// Lays out the widget trees, routes pointers to them and fills the draw list.
class UiSystem : public WorldSystem {
public:
  /// Becomes the current system (the debug functions draw into it) until destroyed.
  UiSystem();
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;
  static UiSystem* current();

  /// The drawable size in pixels; 1280x720 until told.
  void set_screen_size(Vec2 pixels);
  Vec2 screen_size() const { return screen_; }

  /// Queues one pointer event for the start of the next frame.
  void pointer(int id, PointerPhase phase, Vec2 position);
  /// Queues a frame's pointers, in order. Stationary entries change nothing.
  void process_pointers(const std::vector<Pointer>& pointers);

  /// The object's rectangle in pixels; the whole screen for an object on no canvas.
  Rect screen_rect(const GameObject& object) const;
  /// Pixels per canvas unit at the object (its canvas's scale and the transform scales above it):
  /// what a `Text::font_size` and a `UiRect::size` are multiplied by on this screen.
  Vec2 pixels_per_unit(const GameObject& object) const;
  /// The top-most graphic's object under `position`, or null.
  GameObject* hit_test(World& world, Vec2 position) const;
  /// Whether the pointer began on a widget or a debug button and is still held (for game code
  /// that should ignore touches the interface took).
  bool pointer_taken(int id) const;

  /// Controller navigation. The focus is one of the buttons a pointer could press now (active,
  /// interactable, and on top at its own centre). `move_focus` moves it to the nearest such
  /// button in `direction` (screen pixels, y up), or, with none focused yet, to the one nearest
  /// the top-left corner; from then on `draw` outlines it, until a pointer is used again.
  /// `press_focused` clicks it as a tap at its centre would, at the start of the next frame;
  /// false when nothing is focused.
  void move_focus(World& world, Vec2 direction);
  bool press_focused(World& world);
  /// Presses the default button (`Button::is_default`) that a pointer could press now, the top-most
  /// if several, as a tap at its centre would, at the start of the next frame; false when none is.
  bool press_default(World& world);
  /// The focused button's object while the outline shows, or null (also when it can no longer
  /// be pressed).
  GameObject* focused(World& world) const;

  /// Filled by `draw` each frame: the canvases, then the debug items on top.
  const UiDrawList& draw_list() const { return list_; }

  void begin_frame(World& world) override;
  void draw(World& world) override;

private:
  friend void debug_label(std::string_view, Rect);
  friend bool debug_button(std::string_view, Rect);
  struct Layout {
    Rect rect;
    float unit_x = 1, unit_y = 1; // pixels per canvas unit, scales included
  };
  struct Held {
    int id;
    Vec2 press_position;
    ComponentId target;       // the PointerTarget component, or none
    bool debug = false;       // taken by a debug button
  };
  struct DebugClick {
    Vec2 press_position;
    Vec2 release_position;
  };
  Layout layout_of(const GameObject& object) const;
  Layout child_layout(const GameObject& object, const Layout& parent) const;
  std::vector<const Canvas*> root_canvases(World& world) const;
  void dispatch(World& world, const Pointer& p);
  void emit(const GameObject& object, const Layout& layout);
  void walk_draw(const GameObject& object, const Layout& parent);
  Component* target_for(GameObject* hit) const;
  bool over_target(World& world, Vec2 position, ComponentId target) const;
  /// The buttons a pointer could press now, each with its rectangle.
  std::vector<std::pair<Button*, Rect>> pressable_buttons(World& world) const;
  void draw_focus(World& world);

  Vec2 screen_{1280, 720};
  std::vector<Pointer> queue_;
  std::vector<Held> held_;
  std::vector<Rect> debug_buttons_last_frame_, debug_buttons_;
  std::vector<DebugClick> debug_clicks_;
  std::vector<UiItem> debug_items_;
  ComponentId focus_;        // the focused button, or none
  bool focus_shown_ = false; // since the controller last moved it, with no pointer used since
  UiDrawList list_;
  UiSystem* previous_ = nullptr;
};

/// Immediate-mode debug widgets, drawn over every canvas in the current `UiSystem` this frame. Call
/// them from every-frame hooks, every frame they should show. `rect` in pixels. Without a current
/// system they draw nothing.
void debug_label(std::string_view text, Rect rect);
/// True in the frame a pointer that began in `rect` lifts in it. A pointer that begins on a debug
/// button (as drawn last frame) is not seen by the widgets under it.
bool debug_button(std::string_view text, Rect rect);

/// Registers Canvas, UiRect, Text, Image, RawImage, Button and Slider.
void register_widget_types();

} // namespace engine
