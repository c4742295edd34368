// Sections: canvas registry | components | layout | pointers | drawing | debug widgets | registration
#include "engine/widgets/widgets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <unordered_map>

namespace engine {

// --- canvas registry ----------------------------------------------------------------------------
// The canvases enabled in a world, in the order they were enabled; the destructor takes a canvas out
// even when the world tears down without hooks.

namespace {

// Kept as World state, so each world has its own list and a system drawing one world never sees
// another's canvases.
struct EnabledCanvases {
  std::vector<const Canvas*> list;
};

std::vector<const Canvas*>& canvas_registry(const World& world) { return world.state<EnabledCanvases>().list; }

// Erasing a canvas that is not in the list does nothing, so the destructor may call this again
// after on_disable has run. It goes through the canvas's object to its world, so both must still
// be reachable, in the destructor too.
void unlist_canvas(const Canvas& c) { std::erase(canvas_registry(c.game_object().world()), &c); }

// Looks only at the ancestors, never at `o` itself, and counts a Canvas whether or not it is
// enabled. A canvas nested under a disabled one therefore does not become a root of its own.
bool has_canvas_ancestor(const GameObject& o) {
  for (const GameObject* p = o.parent(); p; p = p->parent())
    if (p->get_component<Canvas>()) return true;
  return false;
}

// A root canvas is where layout starts again from the whole screen. A canvas below another one is
// laid out as an ordinary child, and its own scale settings are not used.
bool is_root_canvas(const GameObject& o) {
  const Canvas* c = o.get_component<Canvas>();
  return c && c->enabled() && !has_canvas_ancestor(o);
}

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

UiSystem* current_system = nullptr;

} // namespace

// --- components ---------------------------------------------------------------------------------

Canvas::~Canvas() { unlist_canvas(*this); }

// Taken out first so that enabling twice cannot list the canvas twice, which would draw it twice.
// A canvas enabled again goes to the end, and root_canvases keeps this order among equal
// sort_order values.
void Canvas::on_enable() {
  unlist_canvas(*this);
  canvas_registry(game_object().world()).push_back(this);
}

void Canvas::on_disable() { unlist_canvas(*this); }

// Returns pixels per canvas unit. A scale_factor of zero or less, or a reference or screen size
// without area, gives 1, which also keeps log2 away from zero and negative ratios.
float Canvas::scale_for(Vec2 screen) const {
  if (scale_mode == CanvasScale::ConstantPixelSize) return scale_factor > 0 ? scale_factor : 1;
  if (reference_resolution.x <= 0 || reference_resolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  // The blend is done on logarithms so that doubling and halving weigh the same. With a reference
  // of 1920x1080, a screen of 3840x1080 and match 0.5, the logs are 1 and 0, their blend is 0.5
  // and the scale is 2^0.5, about 1.41.
  float by_width = std::log2(screen.x / reference_resolution.x);
  float by_height = std::log2(screen.y / reference_resolution.y);
  return std::exp2(lerp(by_width, by_height, clamp01(match)));
}

// Anchors span the whole parent and `size` is added to that span, so a negative size shrinks it
// evenly on both sides. With inset 10 in a parent 200 units wide, the width is 200 - 20 = 180,
// centred, leaving 10 at each side.
void UiRect::stretch(float inset) {
  anchor_min = {0, 0};
  anchor_max = {1, 1};
  pivot = {0.5f, 0.5f};
  position = {0, 0};
  size = {-2 * inset, -2 * inset};
}

void RawImage::set_picture(std::shared_ptr<const Picture> picture) {
  // One counter for all raw images, so a renderer may key its textures on the version alone.
  static uint64_t next_version = 0;
  // The version goes up on each call, even for the same picture or for null. The first one given
  // out is 1.
  picture_ = std::move(picture);
  version_ = ++next_version;
}

// Several pointers can hold one button. It looks pressed while at least one of them is still over
// it; a finger that slid off stays in held_ but does not count until it comes back.
bool Button::pressed() const {
  if (!interactable) return false;
  return std::any_of(held_.begin(), held_.end(), [](const Held& h) { return h.over; });
}

Color Button::tint() const {
  if (!interactable) return disabled_tint;
  return pressed() ? pressed_tint : Color{};
}

// A press on a button that is not interactable is not recorded, so its release finds nothing in
// held_ and cannot click, even if the button became interactable in between.
void Button::on_pointer_down(const PointerEvent& e) {
  if (!interactable) return;
  held_.push_back({e.pointer_id, true});
  if (on_pointer_down_handler) {
    auto handler = on_pointer_down_handler; // the handler may replace itself
    handler(e);
  }
}

void Button::on_pointer_drag(const PointerEvent& e) {
  for (Held& h : held_)
    if (h.pointer_id == e.pointer_id) h.over = e.over;
}

// The press is removed before the handler and the message run, and whatever the outcome. A click
// needs the button to be interactable at release and the pointer to be over it; a cancelled
// pointer arrives with `over` false and so only ends the press.
void Button::on_pointer_up(const PointerEvent& e) {
  auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.pointer_id == e.pointer_id; });
  if (it == held_.end()) return;
  held_.erase(it);
  if (!interactable || !e.over) return;
  if (on_click) {
    auto handler = on_click;
    handler();
  }
  // The handler and the message are independent: a button may have either, both or neither.
  // Without a message the target is not looked at, so a missing one is logged only when there is
  // something to send.
  if (click_message.empty()) return;
  GameObject* target = click_target.get();
  if (!target) {
    log_warning("ui: button \"" + game_object().name() + "\" sends \"" + click_message + "\" but has no click_target");
    return;
  }
  int number = 0;
  const char* first = click_argument.data();
  const char* last = first + click_argument.size();
  // The whole text must parse for it to be sent as an int: "12" becomes the number 12, while "12a"
  // stops early and "99999999999" overflows, so both are sent as text.
  auto [end, error] = std::from_chars(first, last, number);
  MessageArg arg;
  if (!click_argument.empty()) arg = (error == std::errc() && end == last) ? MessageArg(number) : MessageArg(click_argument);
  // Comes last because an object, when set, replaces the number or text chosen above.
  if (click_object) arg = MessageArg(click_object);
  target->send_message(click_message, arg, Receiver::Required);
}

// The dispatcher sends no drag or release to a disabled component, so a press kept here would
// leave the button looking held once it is enabled again.
void Button::on_disable() { held_.clear(); }

// The bounds may be given in either order, since a slider with min_value above max_value runs
// backwards. NaN and both infinities become the lower bound, because clamping cannot order a NaN.
float Slider::constrained(float v) const {
  float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  if (!std::isfinite(v)) v = lo;
  v = clamp(v, lo, hi);
  return whole_numbers ? std::round(v) : v;
}

// For showing a value that came from elsewhere: the visuals follow, but neither on_changed nor
// changed_message fires, so code that reacts to the slider is not called back.
void Slider::set_value_without_notify(float v) {
  value_ = constrained(v);
  update_visuals();
}

// Compares after constraining, so dragging past an end or within one whole-number step tells
// nobody. The visuals are refreshed even without a change, since the bounds may have moved since
// the last call.
void Slider::set_value(float v) {
  float next = constrained(v);
  bool changed = next != value_;
  // Stored before anyone is told, so the handler already reads the new value. The message below
  // sends value_ as it stands after the handler, which may have set it again.
  value_ = next;
  update_visuals();
  if (!changed) return;
  if (on_changed) {
    auto handler = on_changed;
    handler(value_);
  }
  if (changed_message.empty()) return;
  if (GameObject* target = changed_target.get()) target->send_message(changed_message, value_, Receiver::Required);
  else log_warning("ui: slider \"" + game_object().name() + "\" sends \"" + changed_message + "\" but has no changed_target");
}

// The signed span makes reversed bounds work: with min 10, max 0 and value 7.5 it is -2.5 / -10 =
// 0.25. Equal bounds give 0 instead of a division by zero.
float Slider::normalized_value() const {
  float span = max_value - min_value;
  return span == 0 ? 0 : clamp01((value_ - min_value) / span);
}

void Slider::set_normalized_value(float t) { set_value(lerp(min_value, max_value, clamp01(t))); }

// The field table writes value_ directly, without the checks in set_value, so a number from
// content is brought into range here. Nobody is notified; on_enable then places the visuals.
void Slider::on_create() { value_ = constrained(value_); }
void Slider::on_enable() { update_visuals(); }

// Sets the value from where the pointer lies along the slider's own rectangle, so a press jumps
// there at once. With the rectangle from x 100 to 300 and the pointer at 150, t is 0.25; right to
// left makes it 0.75, which is 7.5 on a 0..10 slider. Positions beyond the ends are clamped.
void Slider::drag_to(const PointerEvent& e) {
  if (!interactable) return;
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  float lo = horizontal ? e.rect.min.x : e.rect.min.y;
  float hi = horizontal ? e.rect.max.x : e.rect.max.y;
  // A rectangle without length has no position to read and would divide by zero below.
  if (hi <= lo) return;
  float t = clamp01(((horizontal ? e.position.x : e.position.y) - lo) / (hi - lo));
  set_normalized_value(reversed ? 1 - t : t);
}

void Slider::on_pointer_down(const PointerEvent& e) { drag_to(e); }
void Slider::on_pointer_drag(const PointerEvent& e) { drag_to(e); }

// Moves only the anchors along the slider's axis; those across it stay as authored. At t 0.25 the
// fill spans 0..0.25, or 0.75..1 when reversed, and the handle's two anchors meet at 0.25 or 0.75.
void Slider::update_visuals() {
  float t = normalized_value();
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  // Top to bottom counts as reversed because y grows upwards: anchor 0 is the bottom edge.
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  auto axis = [&](Vec2& v) -> float& { return horizontal ? v.x : v.y; };
  if (GameObject* o = fill_rect.get()) {
    if (auto* r = o->get_component<UiRect>()) {
      axis(r->anchor_min) = reversed ? 1 - t : 0;
      axis(r->anchor_max) = reversed ? 1 : t;
    } else {
      log_warning("ui: slider \"" + game_object().name() + "\": fill_rect \"" + o->name() + "\" has no UiRect");
      // Dropping the reference makes the warning appear once instead of on each change of the
      // value. The fill then stays unused until the reference is set again.
      fill_rect.reset();
    }
  }
  if (GameObject* o = handle_rect.get()) {
    if (auto* r = o->get_component<UiRect>()) {
      axis(r->anchor_min) = axis(r->anchor_max) = reversed ? 1 - t : t;
    } else {
      log_warning("ui: slider \"" + game_object().name() + "\": handle_rect \"" + o->name() + "\" has no UiRect");
      handle_rect.reset();
    }
  }
}

// --- layout -------------------------------------------------------------------------------------

UiSystem::UiSystem() : previous_(current_system) { current_system = this; }

UiSystem::~UiSystem() {
  // Systems nest: making one hides the one before, and ending it brings that one back. A system
  // that is no longer the current one leaves the pointer alone.
  if (current_system == this) current_system = previous_;
}

UiSystem* UiSystem::current() { return current_system; }

void UiSystem::set_screen_size(Vec2 pixels) {
  if (pixels.x <= 0 || pixels.y <= 0) {
    log_warning("ui: screen size must be positive; keeping the last one");
    return;
  }
  screen_ = pixels;
}

// Turns the parent's pixel rectangle into the child's. With a parent of 0..800 by 0..600, both
// anchors at 0.5, size 100x50, 2 pixels per unit, centred pivot and scale 1, the size is 200x100
// around (400, 300), so the rectangle runs from (300, 250) to (500, 350).
UiSystem::Layout UiSystem::child_layout(const GameObject& object, const Layout& parent) const {
  Layout out = parent;
  const UiRect* r = object.get_component<UiRect>();
  // An object without a UiRect passes its parent's rectangle and units through unchanged, so plain
  // grouping objects do not disturb the layout. Its own scale is ignored as well.
  if (!r) return out;
  Vec3 s = object.transform().local_scale();
  Vec2 span = parent.rect.size();
  Vec2 a_min{parent.rect.min.x + span.x * r->anchor_min.x, parent.rect.min.y + span.y * r->anchor_min.y};
  Vec2 a_max{parent.rect.min.x + span.x * r->anchor_max.x, parent.rect.min.y + span.y * r->anchor_max.y};
  Vec2 size{a_max.x - a_min.x + r->size.x * parent.unit_x, a_max.y - a_min.y + r->size.y * parent.unit_y};
  // Shrinks one side and never grows either. With aspect 2, 400x100 becomes 200x100 and 100x100
  // becomes 100x50. This runs before the pivot is applied, so the smaller rectangle stays placed
  // by its pivot.
  if (r->aspect > 0 && size.x > 0 && size.y > 0) {
    if (size.x > size.y * r->aspect) size.x = size.y * r->aspect;
    else size.y = size.x / r->aspect;
  }
  Vec2 at{lerp(a_min.x, a_max.x, r->pivot.x) + r->position.x * parent.unit_x,
          lerp(a_min.y, a_max.y, r->pivot.y) + r->position.y * parent.unit_y};
  // The object's own scale grows the rectangle about its pivot and carries on to its children.
  out.rect.min = {at.x - size.x * r->pivot.x * s.x, at.y - size.y * r->pivot.y * s.y};
  out.rect.max = {out.rect.min.x + size.x * s.x, out.rect.min.y + size.y * s.y};
  if (r->cut_to_screen) {
    out.rect.min = {std::max(out.rect.min.x, 0.0f), std::max(out.rect.min.y, 0.0f)};
    out.rect.max = {std::min(out.rect.max.x, screen_.x), std::min(out.rect.max.y, screen_.y)};
    // A rectangle wholly off the screen would come out of the cut with max below min; it collapses
    // to no size instead. Children are laid out in the cut rectangle.
    out.rect.max = {std::max(out.rect.max.x, out.rect.min.x), std::max(out.rect.max.y, out.rect.min.y)};
  }
  out.unit_x = parent.unit_x * s.x;
  out.unit_y = parent.unit_y * s.y;
  return out;
}

// Climbs to the nearest root canvas, or to the topmost object when there is none, and applies
// child_layout on the way back down. Both starting points cover the whole screen, so a UiRect on
// the starting object itself has no effect. Nothing is cached: each call walks the whole chain
// again.
UiSystem::Layout UiSystem::layout_of(const GameObject& object) const {
  if (is_root_canvas(object)) {
    float scale = object.get_component<Canvas>()->scale_for(screen_);
    return {{{0, 0}, screen_}, scale, scale};
  }
  if (!object.parent()) return {{{0, 0}, screen_}, 1, 1};
  return child_layout(object, layout_of(*object.parent()));
}

Rect UiSystem::screen_rect(const GameObject& object) const { return layout_of(object).rect; }

Vec2 UiSystem::pixels_per_unit(const GameObject& object) const {
  const Layout layout = layout_of(object);
  return {layout.unit_x, layout.unit_y};
}

// Bottom canvas first, which drawing, hit testing and press_default all rely on. The sort must be
// stable so that canvases with equal sort_order keep the order in which they were enabled.
std::vector<const Canvas*> UiSystem::root_canvases(World& world) const {
  std::vector<const Canvas*> out;
  for (const Canvas* c : canvas_registry(world))
    if (c->is_active_and_enabled() && !has_canvas_ancestor(c->game_object())) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
  return out;
}

namespace {

// Only enabled graphics that ask for pointers can be hit. A Button or Slider is not a graphic
// itself, so it needs one on its object or below it to be reachable.
bool is_hit_graphic(const Component& c) {
  if (!c.enabled()) return false;
  if (auto* i = dynamic_cast<const Image*>(&c)) return i->raycast_target;
  if (auto* r = dynamic_cast<const RawImage*>(&c)) return r->raycast_target;
  if (auto* t = dynamic_cast<const Text*>(&c)) return t->raycast_target;
  return false;
}

} // namespace

// Lays out and visits objects in the same order as draw, so the result is what the player sees on
// top. A parent's rectangle does not limit its children: a child sticking out is still tested.
GameObject* UiSystem::hit_test(World& world, Vec2 position) const {
  GameObject* best = nullptr;
  // Depth first in draw order: whatever matches later lies on top.
  auto visit = [&](auto&& self, GameObject& o, const Layout& layout) -> void {
    if (!o.active_in_hierarchy()) return;
    if (layout.rect.contains(position) &&
        std::any_of(o.components().begin(), o.components().end(), [](const auto& c) { return is_hit_graphic(*c); }))
      best = &o;
    for (GameObject* child : o.children()) self(self, *child, child_layout(*child, layout));
  };
  for (const Canvas* c : root_canvases(world)) {
    GameObject& root = c->game_object();
    visit(visit, root, layout_of(root));
  }
  return best;
}

// --- pointers -----------------------------------------------------------------------------------

void UiSystem::pointer(int id, PointerPhase phase, Vec2 position) { queue_.push_back({id, position, phase}); }

void UiSystem::process_pointers(const std::vector<Pointer>& pointers) {
  queue_.insert(queue_.end(), pointers.begin(), pointers.end());
}

// A press that landed on nothing is also kept in held_, with an empty target; it does not count as
// taken, so the game may use that pointer.
bool UiSystem::pointer_taken(int id) const {
  return std::any_of(held_.begin(), held_.end(),
                     [&](const Held& h) { return h.id == id && (h.debug || h.target.generation != 0); });
}

// Climbs from the graphic that was hit to the nearest object with an active pointer target, so
// pressing the Text inside a button reaches the button. The search ends at the root canvas, after
// checking the canvas's own object.
Component* UiSystem::target_for(GameObject* hit) const {
  for (GameObject* o = hit; o; o = o->parent()) {
    for (const auto& c : o->components())
      if (c->is_active_and_enabled() && dynamic_cast<PointerTarget*>(c.get())) return c.get();
    if (is_root_canvas(*o)) break;
  }
  return nullptr;
}

// Runs the hit test afresh, so a target covered by something else at that point counts as left,
// even with the pointer inside its rectangle.
bool UiSystem::over_target(World& world, Vec2 position, ComponentId target) const {
  Component* t = target_for(hit_test(world, position));
  return t && t->id() == target;
}

// Carries one pointer from press to release. The target is chosen at Began and kept by id; later
// phases go to that same target wherever the pointer moves, with `over` telling whether it is
// still on it.
void UiSystem::dispatch(World& world, const Pointer& p) {
  auto held = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.id == p.id; });
  if (p.phase == PointerPhase::Began && held != held_.end()) {
    // The input missed this finger's end: close the old press before the new one.
    dispatch(world, {p.id, p.position, PointerPhase::Cancelled});
    held = held_.end();
  }
  if (p.phase != PointerPhase::Began && held == held_.end()) return; // began before we were told
  if (p.phase == PointerPhase::Stationary) return;

  if (p.phase == PointerPhase::Began) {
    Held h{p.id, p.position, {}, false};
    // Debug buttons are declared anew each frame, after the pointers are handled, so only the last
    // drawn frame's rectangles are known here. They lie above the canvases, so a press on one
    // never reaches a widget.
    h.debug = std::any_of(debug_buttons_last_frame_.begin(), debug_buttons_last_frame_.end(),
                          [&](const Rect& r) { return r.contains(p.position); });
    Component* target = h.debug ? nullptr : target_for(hit_test(world, p.position));
    if (target) h.target = target->id();
    held_.push_back(h);
    if (target)
      dynamic_cast<PointerTarget*>(target)->on_pointer_down(
          {p.id, p.position, p.position, screen_rect(target->game_object()), true});
    return;
  }

  // Copied because the erase below invalidates the iterator, and a handler may change held_.
  // Erasing first also means the pointer no longer counts as taken while the release is being
  // handled.
  Held h = *held;
  bool ending = p.phase == PointerPhase::Ended || p.phase == PointerPhase::Cancelled;
  if (ending) held_.erase(held);
  if (h.debug) {
    if (p.phase == PointerPhase::Ended) debug_clicks_.push_back({h.press_position, p.position});
    return;
  }
  // Looked up again by id, since the component may have been destroyed or disabled since the
  // press. The rest of the gesture is then dropped silently.
  Component* target = world.component(h.target);
  if (!target || !target->is_active_and_enabled()) return;
  bool over = p.phase != PointerPhase::Cancelled && over_target(world, p.position, h.target);
  PointerEvent e{p.id, p.position, h.press_position, screen_rect(target->game_object()), over};
  auto* receiver = dynamic_cast<PointerTarget*>(target);
  if (ending) receiver->on_pointer_up(e);
  else receiver->on_pointer_drag(e);
}

// Delivers what was queued since the last call, in order. Call it before the frame's debug buttons
// are declared, as the clicks they claim are made here and draw discards those left over.
void UiSystem::begin_frame(World& world) {
  std::vector<Pointer> queue;
  queue.swap(queue_); // handlers may queue more; those wait for the next frame
  for (const Pointer& p : queue) {
    // A finger or the mouse takes over from the controller: the outline goes.
    if (p.id != CONTROLLER_POINTER && p.phase == PointerPhase::Began) focus_shown_ = false;
    dispatch(world, p);
  }
}

// --- controller focus -----------------------------------------------------------------------------

std::vector<std::pair<Button*, Rect>> UiSystem::pressable_buttons(World& world) const {
  // Filled in draw order, bottom canvas first. Each button costs a hit test over all the canvases,
  // so this is for use on input or once a frame, not per object.
  std::vector<std::pair<Button*, Rect>> out;
  auto visit = [&](auto&& self, GameObject& o) -> void {
    if (!o.active_in_hierarchy()) return;
    if (auto* b = o.get_component<Button>(); b && b->enabled() && b->interactable) {
      const Rect r = screen_rect(o);
      // A button counts only if pressing its centre would reach it. This leaves out buttons behind
      // an open panel and makes sure that the presses queued at the centre land on the right one.
      Component* top = target_for(hit_test(world, r.centre()));
      if (top == b) out.emplace_back(b, r);
    }
    for (GameObject* child : o.children()) self(self, *child);
  };
  for (const Canvas* c : root_canvases(world)) visit(visit, c->game_object());
  return out;
}

// The focus is remembered by id and checked against the buttons that can be pressed now. One that
// was hidden, covered or destroyed yields null, and the next move starts afresh.
GameObject* UiSystem::focused(World& world) const {
  if (!focus_shown_) return nullptr;
  for (const auto& [button, rect] : pressable_buttons(world))
    if (button->id() == focus_) return &button->game_object();
  return nullptr;
}

void UiSystem::move_focus(World& world, Vec2 direction) {
  const auto buttons = pressable_buttons(world);
  if (buttons.empty()) return;
  // Read before the outline is switched on: while it is hidden this is null, so the first move
  // only brings the outline to the top-left button, whatever the direction.
  const GameObject* current = focused(world);
  focus_shown_ = true;
  if (!current) {
    // The first button a reader meets: the top-left one.
    auto first = std::min_element(buttons.begin(), buttons.end(), [&](const auto& a, const auto& b) {
      // Distance from the left edge plus distance from the top, as y grows upwards. On a screen
      // 1080 high, a centre at (100, 1000) scores 180, (300, 1000) scores 380 and (100, 500)
      // scores 680, so the first wins.
      auto score = [&](const Rect& r) { return r.centre().x - (r.centre().y - screen_.y); };
      return score(a.second) < score(b.second);
    });
    focus_ = first->first->id();
    return;
  }
  // Splits the way to each button into a part along the direction and a part across it. Moving
  // right, a button at (100, 80) from here scores 100 + 160 = 260 and one at (200, 0) scores 200,
  // so the farther but straight one wins. With nothing that way the focus stays; it does not wrap
  // round.
  const Vec2 from = screen_rect(*current).centre();
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  if (length <= 0) return;
  const Vec2 d{direction.x / length, direction.y / length};
  const Button* best = nullptr;
  float best_score = 0;
  for (const auto& [button, rect] : buttons) {
    if (&button->game_object() == current) continue;
    const Vec2 to = rect.centre() - from;
    const float along = to.x * d.x + to.y * d.y;
    if (along <= 1) continue; // not that way
    const float across = std::abs(to.x * d.y - to.y * d.x);
    // Straight ahead beats a nearer button off to the side.
    const float score = along + 2 * across;
    if (!best || score < best_score) best = button, best_score = score;
  }
  if (best) focus_ = best->id();
}

// Only queues the press; the click happens in the next begin_frame, along the same path as a
// finger's. True means that a press was queued, not that the click has been handled.
bool UiSystem::press_focused(World& world) {
  const GameObject* button = focused(world);
  if (!button) return false;
  const Vec2 at = screen_rect(*button).centre();
  pointer(CONTROLLER_POINTER, PointerPhase::Began, at);
  pointer(CONTROLLER_POINTER, PointerPhase::Ended, at);
  return true;
}

bool UiSystem::press_default(World& world) {
  // Listed from the bottom canvas up: the last default button found is the top-most.
  const Button* chosen = nullptr;
  Rect at;
  for (const auto& [button, rect] : pressable_buttons(world))
    if (button->is_default) chosen = button, at = rect;
  if (!chosen) return false;
  pointer(CONTROLLER_POINTER, PointerPhase::Began, at.centre());
  pointer(CONTROLLER_POINTER, PointerPhase::Ended, at.centre());
  return true;
}

void UiSystem::draw_focus(World& world) {
  const GameObject* button = focused(world);
  if (!button) return;
  const Rect r = screen_rect(*button);
  // One 180th of the screen height but at least 3 pixels: 6 at 1080, 3 at 360. The four bars lie
  // outside the button, the top and bottom ones reaching over the corners.
  const float w = std::max(3.0f, screen_.y / 180);
  const Color colour{1, 0.85f, 0.2f, 1};
  const Rect edges[] = {
      {{r.min.x - w, r.max.y}, {r.max.x + w, r.max.y + w}}, {{r.min.x - w, r.min.y - w}, {r.max.x + w, r.min.y}},
      {{r.min.x - w, r.min.y}, {r.min.x, r.max.y}},         {{r.max.x, r.min.y}, {r.max.x + w, r.max.y}},
  };
  for (const Rect& e : edges) {
    UiItem item;
    item.min = e.min;
    item.max = e.max;
    item.color = colour;
    list_.items.push_back(std::move(item));
  }
}

// --- drawing ------------------------------------------------------------------------------------

namespace {

// A sprite is checked against the content once; a missing one is named once and then drawn as a
// plain colour, so the renderer is never asked for a file that is not there.
bool sprite_exists(const World& world, const std::string& sprite) {
  // Missing files are remembered too, so a picture added while the program runs is not noticed.
  // The key is the full path, which keeps worlds with different content folders apart.
  static std::unordered_map<std::string, bool> known;
  std::string path = world.content_dir() + "/pictures/" + sprite + ".png";
  auto it = known.find(path);
  if (it != known.end()) return it->second;
  std::error_code error;
  // With an error code the check does not throw; a path that cannot be read counts as missing.
  bool exists = std::filesystem::is_regular_file(path, error);
  if (!exists) log_warning("ui: no picture \"" + sprite + "\" (" + path + "); drawn as a plain colour");
  known.emplace(path, exists);
  return exists;
}

} // namespace

// Adds one item per enabled graphic, in component order, so later components lie on top. The
// button's tint colours the Image and RawImage on its own object only; Text and child objects keep
// their colours.
void UiSystem::emit(const GameObject& object, const Layout& layout) {
  const Button* button = object.get_component<Button>();
  Color tint = button && button->enabled() ? button->tint() : Color{};
  for (const auto& component : object.components()) {
    if (!component->enabled()) continue;
    UiItem item;
    item.min = layout.rect.min;
    item.max = layout.rect.max;
    if (auto* image = dynamic_cast<const Image*>(component.get())) {
      item.color = multiply(image->color, tint);
      if (!image->sprite.empty() && sprite_exists(object.world(), image->sprite)) item.sprite = image->sprite;
      item.fill = image->fill_method;
      item.fill_amount = image->fill_method == FillMethod::None ? 1 : clamp01(image->fill_amount);
      item.fill_origin = image->fill_origin;
      item.fill_clockwise = image->fill_clockwise;
      item.preserve_aspect = image->preserve_aspect;
      // An image turns with its object about the screen's axis (a dial's knob, a pointer).
      item.rotation = object.transform().local_euler_angles().z;
    } else if (auto* raw = dynamic_cast<const RawImage*>(component.get())) {
      item.color = multiply(raw->color, tint);
      item.picture = raw->picture();
      item.picture_version = raw->picture_version();
    } else if (auto* text = dynamic_cast<const Text*>(component.get())) {
      item.kind = UiItem::Kind::Text;
      item.color = text->color;
      item.text = text->text;
      // Text follows the vertical scale alone, so an object stretched sideways widens the text's
      // box but not its letters.
      item.font_size = text->font_size * layout.unit_y;
      item.bold = text->bold;
      item.align_x = text->align_x;
      if (text->right_to_left && text->align_x != TextAlign::Centre)
        item.align_x = text->align_x == TextAlign::Start ? TextAlign::End : TextAlign::Start;
      item.align_y = text->align_y;
    } else {
      continue;
    }
    list_.items.push_back(std::move(item));
  }
}

void UiSystem::walk_draw(const GameObject& object, const Layout& parent) {
  if (!object.active_in_hierarchy()) return;
  Layout layout = child_layout(object, parent);
  emit(object, layout);
  for (const GameObject* child : object.children()) walk_draw(*child, layout);
}

// Call once a frame, after the debug widgets. Items are listed back to front: canvases, then the
// focus outline, then debug widgets on top. The root is emitted directly, as its layout is already
// final and child_layout would apply its UiRect.
void UiSystem::draw(World& world) {
  list_.clear();
  for (const Canvas* c : root_canvases(world)) {
    const GameObject& root = c->game_object();
    Layout layout = layout_of(root);
    emit(root, layout);
    for (const GameObject* child : root.children()) walk_draw(*child, layout);
  }
  draw_focus(world);
  list_.items.insert(list_.items.end(), std::make_move_iterator(debug_items_.begin()),
                     std::make_move_iterator(debug_items_.end()));
  debug_items_.clear();
  // This frame's debug rectangles become the ones that the next begin_frame tests presses against.
  // A button that is no longer declared stops catching presses one frame later.
  debug_buttons_last_frame_ = std::move(debug_buttons_);
  debug_buttons_.clear();
  debug_clicks_.clear(); // a click no debug button claimed this frame is dropped
}

// --- debug widgets ------------------------------------------------------------------------------

namespace {

constexpr float DEBUG_FONT_SIZE = 18;

UiItem debug_text(std::string_view text, Rect rect, TextAlign align) {
  UiItem item;
  item.kind = UiItem::Kind::Text;
  item.min = rect.min;
  item.max = rect.max;
  item.text = text;
  item.font_size = DEBUG_FONT_SIZE;
  item.align_x = align;
  return item;
}

} // namespace

void debug_label(std::string_view text, Rect rect) {
  UiSystem* ui = UiSystem::current();
  if (!ui) return;
  ui->debug_items_.push_back(debug_text(text, rect, TextAlign::Start));
}

// A debug button has no object behind it; its rectangle is its identity. It must be called each
// frame between begin_frame and draw with a steady rectangle, since a click counts only if both
// press and release lie inside it. On its first frame it cannot be pressed yet.
bool debug_button(std::string_view text, Rect rect) {
  UiSystem* ui = UiSystem::current();
  if (!ui) return false;
  bool held = std::any_of(ui->held_.begin(), ui->held_.end(),
                          [&](const UiSystem::Held& h) { return h.debug && rect.contains(h.press_position); });
  UiItem back;
  back.min = rect.min;
  back.max = rect.max;
  back.color = held ? Color{0.55f, 0.55f, 0.6f, 0.9f} : Color{0.25f, 0.25f, 0.3f, 0.85f};
  ui->debug_items_.push_back(std::move(back));
  ui->debug_items_.push_back(debug_text(text, rect, TextAlign::Centre));
  ui->debug_buttons_.push_back(rect);
  auto& clicks = ui->debug_clicks_;
  auto it = std::find_if(clicks.begin(), clicks.end(), [&](const UiSystem::DebugClick& c) {
    return rect.contains(c.press_position) && rect.contains(c.release_position);
  });
  if (it == clicks.end()) return false;
  // Claimed once, so an overlapping button declared later this frame does not report the same
  // click.
  clicks.erase(it);
  return true;
}

// --- registration -------------------------------------------------------------------------------

namespace {
// Names stand in the order of the enum's values, because loading turns the chosen index straight
// into the enum. Both lists are copied when the types are registered, so registration must not run
// from another file's static initialiser.
const std::vector<std::string> FILL_NAMES{"none", "horizontal", "vertical", "radial"};
const std::vector<std::string> ALIGN_NAMES{"start", "centre", "end"};
} // namespace

// The hints here only inform content writers; no range is given, so odd numbers do load. They are
// dealt with on use: scale_for clamps `match` and treats a scale_factor of zero or less as 1.
void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.name("Canvas");
  t.enum_field<&Canvas::scale_mode>("scale_mode", {"constant_pixel_size", "scale_with_screen_size"});
  t.field<&Canvas::reference_resolution>("reference_resolution", "pixels the layout is made for");
  t.field<&Canvas::match>("match", "0 match the width .. 1 match the height");
  t.field<&Canvas::scale_factor>("scale_factor", "pixels per unit with constant_pixel_size");
  t.field<&Canvas::sort_order>("sort_order", "higher draws on top");
}

void UiRect::describe(TypeBuilder<UiRect>& t) {
  t.name("UiRect");
  t.field<&UiRect::anchor_min>("anchor_min", "fraction of the parent, 0..1");
  t.field<&UiRect::anchor_max>("anchor_max", "fraction of the parent, 0..1");
  t.field<&UiRect::pivot>("pivot", "fraction of the own rectangle, 0..1");
  t.field<&UiRect::position>("position", "canvas units from the anchors");
  t.field<&UiRect::size>("size", "canvas units added to the anchors' span");
  t.field<&UiRect::aspect>("aspect", "width / height kept inside the span; 0 free");
  t.field<&UiRect::cut_to_screen>("cut_to_screen", "the rectangle ends at the screen's edges");
}

void Text::describe(TypeBuilder<Text>& t) {
  t.name("Text");
  t.field<&Text::text>("text", "UTF-8");
  t.field<&Text::font_size>("font_size", "canvas units");
  t.field<&Text::color>("color");
  t.enum_field<&Text::align_x>("align_x", ALIGN_NAMES);
  t.enum_field<&Text::align_y>("align_y", ALIGN_NAMES);
  t.field<&Text::bold>("bold");
  t.field<&Text::raycast_target>("raycast_target", "takes pointers");
  t.field<&Text::right_to_left>("right_to_left", "mirrors the horizontal alignment");
}

void Image::describe(TypeBuilder<Image>& t) {
  t.name("Image");
  t.field<&Image::sprite>("sprite", "content/pictures/<name>.png");
  t.field<&Image::color>("color");
  t.enum_field<&Image::fill_method>("fill_method", FILL_NAMES);
  t.field<&Image::fill_amount>("fill_amount", "0..1");
  t.field<&Image::fill_origin>("fill_origin", "horizontal 0 left 1 right; vertical 0 bottom 1 top; radial 0 bottom 1 right 2 top 3 left");
  t.field<&Image::fill_clockwise>("fill_clockwise");
  t.field<&Image::preserve_aspect>("preserve_aspect");
  t.field<&Image::raycast_target>("raycast_target", "takes pointers");
}

// The picture has no field, so neither content nor the copying of fields from a template supplies
// it; code calls set_picture on each instance.
void RawImage::describe(TypeBuilder<RawImage>& t) {
  t.name("RawImage");
  t.field<&RawImage::color>("color");
  t.field<&RawImage::raycast_target>("raycast_target", "takes pointers");
}

// Handlers set from code are not fields, so what a copied button does on its own must go through
// click_target and click_message. References into the copied tree are re-pointed, so a copied
// panel's button talks to its own copy.
void Button::describe(TypeBuilder<Button>& t) {
  t.name("Button");
  t.field<&Button::interactable>("interactable");
  t.field<&Button::is_default>("is_default", "Return presses it (the panel's default)");
  t.field<&Button::pressed_tint>("pressed_tint");
  t.field<&Button::disabled_tint>("disabled_tint");
  t.field<&Button::click_target>("click_target", "object that receives click_message");
  t.field<&Button::click_message>("click_message", "named message sent on click");
  t.field<&Button::click_argument>("click_argument", "empty: none; a whole number: int; else text");
  t.field<&Button::click_object>("click_object", "sent as the argument instead, when set");
}

void Slider::describe(TypeBuilder<Slider>& t) {
  t.name("Slider");
  t.field<&Slider::min_value>("min_value");
  t.field<&Slider::max_value>("max_value");
  t.field<&Slider::value_>("value", "min_value..max_value");
  t.field<&Slider::whole_numbers>("whole_numbers");
  t.enum_field<&Slider::direction>("direction", {"left_to_right", "right_to_left", "bottom_to_top", "top_to_bottom"});
  t.field<&Slider::interactable>("interactable");
  t.field<&Slider::fill_rect>("fill_rect", "object with a UiRect stretched to the value");
  t.field<&Slider::handle_rect>("handle_rect", "object with a UiRect pinned at the value");
  t.field<&Slider::changed_target>("changed_target", "object that receives changed_message");
  t.field<&Slider::changed_message>("changed_message", "named message sent with the new value");
}

// Must run before content that names these types is loaded. None of the tables builds on another,
// so the order here is free, and calling this again changes nothing because `add` returns the
// first registration.
void register_widget_types() {
  TypeRegistry& r = types();
  r.add<Canvas>();
  r.add<UiRect>();
  r.add<Text>();
  r.add<Image>();
  r.add<RawImage>();
  r.add<Button>();
  r.add<Slider>();
}

} // namespace engine
