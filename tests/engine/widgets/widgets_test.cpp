/*
 * Drives the widget system from outside: a small JSON scene is loaded into a World, pointer events
 * or controller moves are fed to the UiSystem, the world is stepped, and the results are read back
 * from the draw list, hit tests, widget state and callbacks. The fixtures build on one another,
 * the base one registering types and offering load and touch, the derived ones loading a button, a
 * slider or a grid of buttons. Input is queued first and stepped afterwards, so expectations about
 * widgets come after a step. Expected coordinates are screen pixels with the origin at the bottom
 * left, while scene rectangles are in canvas units.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/widgets/widgets.h"

namespace engine {
namespace {

// A game-style component that takes pointer-downs itself, as a radial control would.
class DownCounter : public Component, public PointerTarget {
public:
  int downs = 0;
  Vec2 last;
  // Keeps the position as delivered, so a test can tell that the event carries screen pixels and
  // not an offset within the widget.
  void on_pointer_down(const PointerEvent& e) override {
    downs += 1;
    last = e.position;
  }
  // The name given here is what a scene's "type" entry must spell to create this component.
  static void describe(TypeBuilder<DownCounter>& t) { t.name("DownCounter"); }
};

// Answers the message a button's scene binding sends.
class Answer : public Component {
public:
  // Arguments in order of arrival; comparing the whole vector also catches a message that is sent
  // twice.
  std::vector<int> got;
  void yes_or_no(int v) { got.push_back(v); }
  static void describe(TypeBuilder<Answer>& t) {
    t.name("Answer");
    // A button's click_message refers to this string, not to the C++ method name, so the two must
    // be kept in step.
    t.message<&Answer::yes_or_no>("yes_or_no");
  }
};

// Base fixture: a world with the interface system attached and no scene yet. A test calls load
// first, then acts through touch or on the components, and steps the world before reading the draw
// list.
class Widgets : public ::testing::Test {
protected:
  void SetUp() override {
    // Types have to be registered before a scene is loaded, because the scene text names its
    // components by their registered names.
    register_widget_types();
    types().add<DownCounter>();
    types().add<Answer>();
    world.add_system(ui);
  }
  // Wraps the given children in one object called "canvas", so their paths start with "canvas/".
  // Both strings are spliced into the JSON as they are: canvas_fields follows the type entry and
  // must begin with a comma, as in , "match": 1. The closing step lays the scene out, so the draw
  // list can be read straight away.
  void load(const std::string& children, const std::string& canvas_fields = "") {
    std::string scene = R"({"objects": [{"name": "canvas", "components": [{"type": "Canvas")" + canvas_fields +
                        R"(}], "children": [)" + children + "]}]}";
    ASSERT_TRUE(world.load_scene_text("ui", scene));
    world.step(0.02f);
  }
  // One event followed by one frame, so that a press and its release fall in different frames as
  // they would on a device.
  void touch(int id, PointerPhase phase, Vec2 at) {
    ui.pointer(id, phase, at);
    world.step(0.02f);
  }
  GameObject& object(const std::string& path) {
    GameObject* o = world.find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  // Gives the first match in drawing order, or null. The pointer leads into the draw list itself,
  // so look the item up again after a step instead of keeping it.
  const UiItem* item_with_sprite(const std::string& sprite) {
    for (const UiItem& i : ui.draw_list().items)
      if (i.sprite == sprite) return &i;
    return nullptr;
  }

  World world{1, std::string(GUNSIGHT_TEST_DIR) + "/content"};
  UiSystem ui;
};

// A rectangle centred at (x, y) from the screen's centre, w by h canvas units.
std::string rect(float x, float y, float w, float h) {
  // to_string writes plain decimals such as -50.000000, which JSON accepts. No anchors are
  // written, so the position counts from the parent's centre: 200 by 100 at (0, 0) on a 1280x720
  // screen spans x 540 to 740 and y 310 to 410.
  return R"({"type": "UiRect", "position": [)" + std::to_string(x) + "," + std::to_string(y) + R"(], "size": [)" +
         std::to_string(w) + "," + std::to_string(h) + "]}";
}
// Fills its parent: the anchors sit on the parent's opposite corners, and size is what gets added
// to that span, here nothing.
const std::string FULL = R"({"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]})";

// The full-screen "glass" comes after the others and would win each case if raycast_target were
// ignored; "veil" would do the same if inactive objects counted. The point (665, 360) lies where a
// and b overlap, x 640 to 690.
TEST_F(Widgets, ATouchReachesTheTopMostGraphicChildrenOverParentsLaterSiblingsOverEarlier) {
  load(R"(
    {"name": "panel", "components": [)" + FULL + R"(, {"type": "Image"}]},
    {"name": "a", "components": [)" + rect(-50, 0, 200, 100) + R"(, {"type": "Image"}], "children": [
      {"name": "label", "components": [)" + FULL + R"(, {"type": "Text", "text": "A"}]},
      {"name": "icon", "components": [)" + rect(-80, 0, 20, 20) + R"(, {"type": "Image"}]}]},
    {"name": "b", "components": [)" + rect(100, 0, 200, 100) + R"(, {"type": "Image"}]},
    {"name": "glass", "components": [)" + FULL + R"(, {"type": "Image", "raycast_target": false}]},
    {"name": "veil", "active": false, "components": [)" + FULL + R"(, {"type": "Image"}]})");
  struct Case {
    Vec2 at;
    const char* hit;
  };
  // Screen 1280x720: a spans x 490..690, b 640..840, both y 310..410; the icon 500..520.
  const Case cases[] = {
      {{100, 100}, "panel"},
      {{560, 360}, "a"},     // the label is no raycast target
      {{510, 360}, "icon"},  // a child over its parent
      {{665, 360}, "b"},     // a later sibling over an earlier one
      {{800, 400}, "b"},
  };
  for (const Case& c : cases) {
    GameObject* hit = ui.hit_test(world, c.at);
    ASSERT_NE(hit, nullptr) << c.hit;
    EXPECT_EQ(hit->name(), c.hit) << c.at.x << "," << c.at.y;
  }
  // Activated, the full-screen veil above everything takes every touch.
  GameObject* veil = object("canvas").transform().find("veil");
  ASSERT_NE(veil, nullptr);
  veil->set_active(true);
  // No step runs between the activation and these calls, so the hit test has to look at the
  // current active state and not at the last frame's.
  for (const Case& c : cases) EXPECT_EQ(ui.hit_test(world, c.at)->name(), "veil");
}

// Each change is checked without stepping in between. Switching off the canvas hides its child as
// well, though the child's own active flag is untouched.
TEST_F(Widgets, ADisabledGraphicAndAnInactiveCanvasAreNotHit) {
  load(R"({"name": "a", "components": [)" + rect(0, 0, 200, 100) + R"(, {"type": "Image", "enabled": false}]})");
  EXPECT_EQ(ui.hit_test(world, {640, 360}), nullptr);
  object("canvas/a").get_component<Image>()->set_enabled(true);
  EXPECT_EQ(ui.hit_test(world, {640, 360}), &object("canvas/a"));
  object("canvas").set_active(false);
  EXPECT_EQ(ui.hit_test(world, {640, 360}), nullptr);
}

// One button whose label covers it completely and is a raycast target, so a touch lands on the
// label first and has to travel up to the button.
class ButtonClicks : public Widgets {
protected:
  void SetUp() override {
    // The base set-up must run first, since load needs the registered types and the attached
    // system.
    Widgets::SetUp();
    // "ok" spans x 540..740, y 310..410.
    load(R"({"name": "ok", "components": [)" + rect(0, 0, 200, 100) + R"(, {"type": "Image"}, {"type": "Button"}],
             "children": [{"name": "label", "components": [)" + FULL + R"(, {"type": "Text", "text": "OK", "raycast_target": true}]}]})");
    button = object("canvas/ok").get_component<Button>();
    // Tests may overwrite this handler; clicks then stays at zero.
    button->on_click = [this] { clicks += 1; };
  }
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonClicks, IsPressedWhileHeldAndClicksOnReleaseInside) {
  touch(3, PointerPhase::Began, {600, 350}); // on the label: it passes the touch to the button
  EXPECT_TRUE(button->pressed());
  EXPECT_TRUE(ui.pointer_taken(3));
  // A finger that rests without moving still sends events; they must neither release the button
  // nor count as a click.
  touch(3, PointerPhase::Stationary, {600, 350});
  EXPECT_TRUE(button->pressed());
  EXPECT_EQ(clicks, 0);
  touch(3, PointerPhase::Ended, {610, 355});
  EXPECT_FALSE(button->pressed());
  EXPECT_EQ(clicks, 1);
}

// The button spans x 540 to 740, so x 900 is outside and (700, 380) is inside again. Leaving
// releases the button and coming back presses it again, but only for a pointer that began there; a
// cancelled one ends without a click even while inside.
TEST_F(ButtonClicks, ClicksOnlyWhenThePointerBothBeganAndEndedOnIt) {
  struct Case {
    const char* what;
    std::vector<Pointer> moves; // finger 1, applied one per frame
    bool pressed_before_end;
    int clicks;
  };
  const Case cases[] = {
      {"moved off and released outside", {{1, {600, 350}, PointerPhase::Began}, {1, {900, 350}, PointerPhase::Moved},
                                          {1, {900, 350}, PointerPhase::Ended}}, false, 0},
      {"moved off and back", {{1, {600, 350}, PointerPhase::Began}, {1, {900, 350}, PointerPhase::Moved},
                              {1, {700, 380}, PointerPhase::Moved}, {1, {700, 380}, PointerPhase::Ended}}, true, 1},
      {"began outside", {{1, {200, 200}, PointerPhase::Began}, {1, {600, 350}, PointerPhase::Moved},
                         {1, {600, 350}, PointerPhase::Ended}}, false, 0},
      {"cancelled", {{1, {600, 350}, PointerPhase::Began}, {1, {600, 350}, PointerPhase::Cancelled}}, true, 0},
  };
  // The cases share one button, so each must leave it released; the last expectation in the loop
  // guards that.
  for (const Case& c : cases) {
    clicks = 0;
    bool pressed = false;
    for (const Pointer& p : c.moves) {
      // Read before the final event is sent, because the step inside touch handles the release and
      // clears the pressed state.
      if (p.phase == PointerPhase::Ended || p.phase == PointerPhase::Cancelled) pressed = button->pressed();
      touch(p.id, p.phase, p.position);
    }
    EXPECT_EQ(pressed, c.pressed_before_end) << c.what;
    EXPECT_EQ(clicks, c.clicks) << c.what;
    EXPECT_FALSE(button->pressed()) << c.what;
  }
}

TEST_F(ButtonClicks, AReplacedHandlerIsTheOnlyOneCalled) {
  int second = 0;
  button->on_click = [&] { second += 1; };
  touch(1, PointerPhase::Began, {600, 350});
  touch(1, PointerPhase::Ended, {600, 350});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(second, 1);
  // A handler may replace itself while it runs; the new one serves the next click.
  button->on_click = [&] { button->on_click = [&] { second += 100; }; };
  touch(1, PointerPhase::Began, {600, 350});
  touch(1, PointerPhase::Ended, {600, 350});
  touch(1, PointerPhase::Began, {600, 350});
  touch(1, PointerPhase::Ended, {600, 350});
  // The first handler left 1. The next click only swaps the handler and adds nothing, and the
  // click after that adds 100, giving 101. Had the replacement run within the same click, the sum
  // would be 201.
  EXPECT_EQ(second, 101);
}

TEST_F(ButtonClicks, ANonInteractableButtonNeitherPressesNorClicksButStillBlocksWhatIsUnder) {
  button->interactable = false;
  int downs = 0;
  // The pointer-down handler is a separate route from on_click, so it needs its own proof that a
  // non-interactable button keeps quiet.
  button->on_pointer_down_handler = [&](const PointerEvent&) { downs += 1; };
  touch(1, PointerPhase::Began, {600, 350});
  EXPECT_FALSE(button->pressed());
  touch(1, PointerPhase::Ended, {600, 350});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(downs, 0);
  // Parents are drawn before their children, so the front item is the button's image and not its
  // label.
  const UiItem& image = ui.draw_list().items.front();
  EXPECT_FLOAT_EQ(image.color.a, button->disabled_tint.a);
}

// Finger 1 slides off while finger 2 stays inside, which keeps the button pressed. Lifting finger
// 2 inside gives the one click and releases the button although finger 1 is still down elsewhere;
// lifting that one outside adds nothing.
TEST_F(ButtonClicks, TwoFingersHoldItUntilTheLastOneLifts) {
  touch(1, PointerPhase::Began, {600, 350});
  touch(2, PointerPhase::Began, {700, 350});
  touch(1, PointerPhase::Moved, {100, 100});
  EXPECT_TRUE(button->pressed());
  touch(2, PointerPhase::Ended, {700, 350});
  EXPECT_FALSE(button->pressed());
  EXPECT_EQ(clicks, 1);
  touch(1, PointerPhase::Ended, {100, 100});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClicks, APressedButtonTintsItsImage) {
  touch(1, PointerPhase::Began, {600, 350});
  EXPECT_FLOAT_EQ(ui.draw_list().items.front().color.r, button->pressed_tint.r);
  touch(1, PointerPhase::Ended, {600, 350});
  // The tint has to be gone in the very frame that handles the release, since touch steps just
  // once.
  EXPECT_FLOAT_EQ(ui.draw_list().items.front().color.r, 1.0f);
}

// The dial has no graphic of its own: its child's image, x 540 to 740 and y 260 to 460, is what
// gets hit, and the event climbs to the DownCounter on the parent. The second finger lands on
// "fire", centred at 640 + 400 = 1040, and must not reach the dial.
TEST_F(Widgets, APointerDownReachesAGameComponentThroughItsChildAndAButtonHandler) {
  load(R"({"name": "dial", "components": [)" + rect(0, 0, 200, 200) + R"(, {"type": "DownCounter"}], "children": [
            {"name": "bar", "components": [)" + FULL + R"(, {"type": "Image"}]}]},
          {"name": "fire", "components": [)" + rect(400, 0, 100, 100) + R"(, {"type": "Image"}, {"type": "Button"}]})");
  std::vector<int> fingers;
  object("canvas/fire").get_component<Button>()->on_pointer_down_handler = [&](const PointerEvent& e) {
    fingers.push_back(e.pointer_id);
  };
  touch(4, PointerPhase::Began, {650, 300});
  touch(5, PointerPhase::Began, {1040, 360});
  auto* dial = object("canvas/dial").get_component<DownCounter>();
  EXPECT_EQ(dial->downs, 1);
  EXPECT_EQ(dial->last, (Vec2{650, 300}));
  EXPECT_EQ(fingers, std::vector<int>{5});
}

// The argument is text in the scene and arrives as the int 1, the parameter type of yes_or_no. The
// receiver is found by its path from the root and needs no rectangle or graphic.
TEST_F(Widgets, AClickBindingSendsItsMessageWithAWholeNumberArgument) {
  load(R"({"name": "yes", "components": [)" + rect(0, 0, 200, 100) +
       R"(, {"type": "Image"}, {"type": "Button", "click_target": "canvas/panel", "click_message": "yes_or_no", "click_argument": "1"}]},
          {"name": "panel", "components": [{"type": "Answer"}]})");
  touch(1, PointerPhase::Began, {640, 360});
  touch(1, PointerPhase::Ended, {640, 360});
  EXPECT_EQ(object("canvas/panel").get_component<Answer>()->got, std::vector<int>{1});
}

TEST_F(Widgets, TheDrawListCarriesFillAmountsMethodsAndOrigins) {
  load(R"({"name": "ring", "components": [)" + rect(0, 0, 200, 200) +
       R"(, {"type": "Image", "sprite": "ring", "fill_method": "radial", "fill_amount": 0.25, "fill_origin": 2, "fill_clockwise": false}]},
          {"name": "health", "components": [)" + rect(0, -300, 300, 20) +
       R"(, {"type": "Image", "sprite": "bar", "fill_method": "horizontal", "fill_amount": 1.5}]})");
  const UiItem* ring = item_with_sprite("ring");
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->fill, FillMethod::Radial);
  EXPECT_FLOAT_EQ(ring->fill_amount, 0.25f);
  EXPECT_EQ(ring->fill_origin, 2);
  EXPECT_FALSE(ring->fill_clockwise);
  EXPECT_EQ(ring->min, (Vec2{540, 260}));
  EXPECT_EQ(ring->max, (Vec2{740, 460}));
  const UiItem* bar = item_with_sprite("bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->fill, FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(bar->fill_amount, 1.0f); // clamped
  // The field is written directly, so the change shows up only when the next step builds the draw
  // list, and the item is looked up afresh.
  object("canvas/health").get_component<Image>()->fill_amount = 0.4f;
  world.step(0.02f);
  EXPECT_FLOAT_EQ(item_with_sprite("bar")->fill_amount, 0.4f);
}

TEST_F(Widgets, AMissingSpriteIsLoggedOnceAndDrawnAsAPlainColour) {
  // The capture has to exist before load, whose own step already draws the image once.
  LogCapture log;
  load(R"({"name": "x", "components": [)" + rect(0, 0, 10, 10) + R"(, {"type": "Image", "sprite": "no_such_picture", "color": [1, 0, 0, 1]}]})");
  world.step(0.02f);
  // Two frames have been drawn by now, one in load and one here, yet the message must appear a
  // single time.
  EXPECT_EQ(log.count("no picture \"no_such_picture\""), 1);
  ASSERT_EQ(ui.draw_list().items.size(), 1u);
  EXPECT_EQ(ui.draw_list().items[0].sprite, "");
  EXPECT_EQ(ui.draw_list().items[0].color, (Color{1, 0, 0, 1}));
}

// "top" is listed first but its sort_order of 5 puts it last. Within a canvas the walk goes depth
// first: p, then its child c with the image before the text, and only then p's sibling q.
TEST_F(Widgets, ItemsComeBackToFrontCanvasesBySortOrderThenParentsBeforeChildren) {
  std::string scene = R"({"objects": [
    {"name": "top", "components": [{"type": "Canvas", "sort_order": 5}], "children": [
      {"name": "t", "components": [{"type": "Image", "sprite": "t"}]}]},
    {"name": "bottom", "components": [{"type": "Canvas"}], "children": [
      {"name": "p", "components": [{"type": "Image", "sprite": "p"}], "children": [
        {"name": "c", "components": [{"type": "Image", "sprite": "c"}, {"type": "Text", "text": "c"}]}]},
      {"name": "q", "components": [{"type": "Image", "sprite": "q"}]}]}]})";
  // Loaded directly because load can build only one canvas.
  ASSERT_TRUE(world.load_scene_text("ui", scene));
  world.step(0.02f);
  std::vector<std::string> order;
  for (const UiItem& i : ui.draw_list().items) order.push_back(i.kind == UiItem::Kind::Text ? "text " + i.text : i.sprite);
  EXPECT_EQ(order, (std::vector<std::string>{"p", "c", "text c", "q", "t"}));
}

// At 1920x720 the width gives a scale of 1920 / 1280 = 1.5 and the height gives 1. With match 0
// the centre lies at 960 + 100 * 1.5 = 1110 and the half width is 150, hence x 960 to 1260; with
// match 1 it is 1060 plus or minus 100.
TEST_F(Widgets, TheCanvasScalesFromItsReferenceResolution) {
  struct Case {
    Vec2 screen;
    float match;
    Rect expected; // of a 200x100 rectangle 100 units right of the centre
  };
  const Case cases[] = {
      {{1280, 720}, 0, {{640, 310}, {840, 410}}},
      {{2560, 1440}, 0, {{1280, 620}, {1680, 820}}},
      {{1920, 720}, 0, {{960, 285}, {1260, 435}}},   // matched on the width: 1.5 pixels a unit
      {{1920, 720}, 1, {{960, 310}, {1160, 410}}},   // matched on the height: 1 pixel a unit
  };
  for (const Case& c : cases) {
    load(R"({"name": "w", "components": [)" + rect(100, 0, 200, 100) + R"(, {"type": "Image"}]})",
         R"(, "match": )" + std::to_string(c.match));
    // Set after the scene was laid out at the previous size, so the step below is needed to lay it
    // out again.
    ui.set_screen_size(c.screen);
    world.step(0.02f);
    const UiItem& i = ui.draw_list().items.at(0);
    EXPECT_EQ(i.min, c.expected.min) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    EXPECT_EQ(i.max, c.expected.max) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    // Hit testing must use the same scaled layout as drawing: the centre of the drawn rectangle
    // has to find the object.
    EXPECT_EQ(ui.hit_test(world, c.expected.centre()), &object("canvas/w"));
  }
}

// The screen is twice the 1280x720 reference, so a unit is 2 pixels. The size of -20 leaves 1260
// units of width, 10 short at both ends, hence x 20 to 2540. The pivot hangs the 40 units from the
// top edge, 1440 - 80 = 1360, and the font grows from 20 to 40.
TEST_F(Widgets, AnchorsStretchWithTheParentAndTextSizeFollowsTheScale) {
  load(R"({"name": "bar", "components": [{"type": "UiRect", "anchor_min": [0, 1], "anchor_max": [1, 1], "pivot": [0.5, 1], "size": [-20, 40]},
            {"type": "Text", "text": "top", "font_size": 20}]})");
  ui.set_screen_size({2560, 1440});
  world.step(0.02f);
  const UiItem& t = ui.draw_list().items.at(0);
  EXPECT_EQ(t.min, (Vec2{20, 1360}));
  EXPECT_EQ(t.max, (Vec2{2540, 1440}));
  EXPECT_FLOAT_EQ(t.font_size, 40);
}

class SliderDrag : public Widgets {
protected:
  // The extra fields go into the middle of the slider's JSON object, so a non-empty string must
  // begin with a comma.
  void build(const std::string& fields) {
    // The track spans x 440..840 (400 pixels) and y 340..380.
    load(R"({"name": "s", "components": [)" + rect(0, 0, 400, 40) + R"(, {"type": "Image"}, {"type": "Slider", "fill_rect": "canvas/s/fill", "handle_rect": "canvas/s/handle")" +
         fields + R"(}], "children": [
           {"name": "fill", "components": [{"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}, {"type": "Image"}]},
           {"name": "handle", "components": [)" + rect(0, 0, 20, 40) + R"(, {"type": "Image"}]}]})");
    // A new scene brings a new slider, so the pointer is fetched and the callback attached on each
    // build. Anything the slider does during loading goes unrecorded.
    slider = object("canvas/s").get_component<Slider>();
    slider->on_changed = [this](float v) { changes.push_back(v); };
  }
  Slider* slider = nullptr;
  std::vector<float> changes;
};

// The value follows from where x falls on the track: 540 gives (540 - 440) / 400 = 0.25 and 578
// gives 3.45 of 10. Right to left turns the share around, so 540 means 0.75 of the way from 10 to
// 20, which is 17.5.
TEST_F(SliderDrag, ADragSetsTheValueClampedAndRoundedToWholeNumbers) {
  struct Case {
    const char* fields;
    float x; // where the drag ends
    float value;
  };
  const Case cases[] = {
      {R"(, "min_value": 0, "max_value": 1)", 540, 0.25f},
      {R"(, "min_value": 0, "max_value": 1)", 2000, 1},        // beyond the track's end
      {R"(, "min_value": 0, "max_value": 1)", -50, 0},
      {R"(, "min_value": 0, "max_value": 10, "whole_numbers": true)", 560, 3},  // 3.0
      {R"(, "min_value": 0, "max_value": 10, "whole_numbers": true)", 578, 3},  // 3.45 rounds down
      {R"(, "min_value": 0, "max_value": 10, "whole_numbers": true)", 582, 4},  // 3.55 rounds up
      {R"(, "min_value": 10, "max_value": 20, "direction": "right_to_left")", 540, 17.5f},
  };
  for (const Case& c : cases) {
    // The vector belongs to the fixture and build leaves it alone, so reports from the case before
    // must be dropped here.
    changes.clear();
    build(c.fields);
    touch(1, PointerPhase::Began, {640, 360}); // the middle of the track
    touch(1, PointerPhase::Moved, {c.x, 500}); // off the track vertically: the drag goes on
    touch(1, PointerPhase::Ended, {c.x, 500});
    EXPECT_FLOAT_EQ(slider->value(), c.value) << c.fields << " to " << c.x;
    ASSERT_FALSE(changes.empty()) << c.fields;
    EXPECT_FLOAT_EQ(changes.back(), c.value) << c.fields;
  }
}

TEST_F(SliderDrag, TheFillAndHandleFollowTheValueAndAnUnchangedValueIsNotReported) {
  build(R"(, "min_value": 0, "max_value": 4, "whole_numbers": true)");
  slider->set_value(1);
  // The fill and handle rectangles are read after a frame has passed: value 1 of 4 is a quarter of
  // the 400-pixel track, which puts both the fill's end and the handle's centre at 440 + 100 =
  // 540.
  world.step(0.02f);
  Rect fill = ui.screen_rect(object("canvas/s/fill"));
  Rect handle = ui.screen_rect(object("canvas/s/handle"));
  EXPECT_EQ(fill.min.x, 440);
  EXPECT_EQ(fill.max.x, 540);
  EXPECT_EQ(handle.centre().x, 540);
  changes.clear();
  slider->set_value(1.2f); // rounds to the same 1
  EXPECT_TRUE(changes.empty());
  // Changes the value silently, so the single entry expected at the end comes from set_value(-7),
  // clamped to 0.
  slider->set_value_without_notify(3);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(slider->value(), 3);
  slider->set_value(-7);
  EXPECT_EQ(changes, std::vector<float>{0});
}

// A debug screen: its every-frame hook draws a label and a button and counts the button's clicks.
class DebugScreen : public Component {
public:
  int clicks = 0;
  // The label and button exist only while they are called for, so the hook asks for them again in
  // each frame. The button call doubles as the query: it returns true when a click is to be
  // counted.
  void update() override {
    debug_label("debug", {{600, 400}, {800, 420}});
    if (debug_button("reset", {{600, 340}, {700, 380}})) clicks += 1;
  }
  static void describe(TypeBuilder<DebugScreen>& t) { t.name("DebugScreen"); }
};

TEST_F(Widgets, ADebugButtonClicksOnceAndTheWidgetUnderItNeverSeesThePointer) {
  // The base fixture does not register this type, so it must be added before the scene that names
  // it is loaded.
  types().add<DebugScreen>();
  load(R"({"name": "ok", "components": [)" + rect(0, 0, 400, 200) + R"(, {"type": "Image"}, {"type": "Button"}]},
          {"name": "screen", "components": [{"type": "DebugScreen"}]})");
  int widget_clicks = 0;
  object("canvas/ok").get_component<Button>()->on_click = [&] { widget_clicks += 1; };
  // This point is inside both the debug button and the widget "ok", which spans x 440 to 840 and y
  // 260 to 460.
  touch(1, PointerPhase::Began, {650, 360});
  EXPECT_TRUE(ui.pointer_taken(1));
  EXPECT_FALSE(object("canvas/ok").get_component<Button>()->pressed());
  touch(1, PointerPhase::Ended, {650, 360});
  // Gives update one more frame to see the finished click; the count of 1 also shows that the
  // click is not reported again.
  world.step(0.02f);
  EXPECT_EQ(object("canvas/screen").get_component<DebugScreen>()->clicks, 1);
  EXPECT_EQ(widget_clicks, 0);
  const auto& items = ui.draw_list().items;
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.back().text, "reset"); // drawn over the canvas
  EXPECT_EQ(items.back().min, (Vec2{600, 340}));
  // Outside the debug button the widget gets its touches again.
  touch(2, PointerPhase::Began, {500, 300});
  touch(2, PointerPhase::Ended, {500, 300});
  EXPECT_EQ(widget_clicks, 1);
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// Six buttons in two rows; a panel covers the right column and the bottom middle one cannot be
// pressed, so a controller reaches four.
class ControllerFocus : public Widgets {
protected:
  void SetUp() override {
    Widgets::SetUp();
    std::string buttons;
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < 6; ++i) {
      // Columns come from i % 3 and rows from i < 3, so a, b and c form the upper row. Button b,
      // for example, has x 0 and y 150, which is (640, 510) on screen.
      const float x = static_cast<float>(i % 3 - 1) * 300, y = i < 3 ? 150.0f : -150.0f;
      buttons += std::string(R"({"name": ")") + names[i] + R"(", "components": [)" + rect(x, y, 200, 100) +
                 R"(, {"type": "Image"}, {"type": "Button", "interactable": )" + (i == 4 ? "false" : "true") + "}]},";
    }
    // Each button's text ends in a comma, so another object has to follow. Being the last sibling
    // also puts the cover on top: it spans x 810 to 1070 and y 60 to 660 and hides c and f
    // completely.
    load(buttons + R"({"name": "cover", "components": [)" + rect(300, 0, 260, 600) + R"(, {"type": "Image"}]})");
    // The name is captured by value; it points at a string literal and so outlives the local
    // array.
    for (const char* name : names)
      object(std::string("canvas/") + name).get_component<Button>()->on_click = [this, name] { clicked += name; };
  }
  std::string focused() {
    GameObject* o = ui.focused(world);
    return o ? o->name() : "";
  }
  // The outline has no name in the draw list and is recognised by its exact colour, so this must
  // follow if that colour changes.
  bool outline_drawn() {
    return std::any_of(ui.draw_list().items.begin(), ui.draw_list().items.end(),
                       [](const UiItem& i) { return i.color.r == 1 && i.color.g == 0.85f && i.color.b == 0.2f; });
  }
  std::string clicked;
};

// The first move only picks a starting button, whatever its direction. From b, down finds e not
// interactable and f covered, so the focus goes diagonally to d. Where no button qualifies, the
// focus stays put.
TEST_F(ControllerFocus, TheDpadMovesAmongTheButtonsThatCanBePressedAndAPressesIt) {
  EXPECT_EQ(focused(), "");
  struct Step {
    Vec2 direction;
    const char* lands_on;
  };
  const Step steps[] = {
      {{1, 0}, "a"},  // nothing focused yet: the top-left button
      {{1, 0}, "b"},
      {{1, 0}, "b"},  // c lies under the panel
      {{0, -1}, "d"}, // e cannot be pressed; d is the only one below
      {{0, 1}, "a"},
      {{-1, 0}, "a"}, // nothing further left
  };
  for (const Step& s : steps) {
    ui.move_focus(world, s.direction);
    world.step(0.02f);
    SCOPED_TRACE(s.lands_on);
    EXPECT_EQ(focused(), s.lands_on);
    EXPECT_TRUE(outline_drawn());
  }
  // Reports whether there was a focused button to press; the click handler's effect is checked
  // after a step.
  EXPECT_TRUE(ui.press_focused(world));
  world.step(0.02f);
  EXPECT_EQ(clicked, "a");
}

TEST_F(ControllerFocus, AFingerOrTheMouseTakesOverFromTheController) {
  ui.move_focus(world, {1, 0});
  world.step(0.02f);
  ASSERT_EQ(focused(), "a");
  // The same touch both clicks b and drops the focus from a, so a later controller press finds
  // nothing and returns false.
  touch(MOUSE_POINTER, PointerPhase::Began, {640, 510}); // on b
  touch(MOUSE_POINTER, PointerPhase::Ended, {640, 510});
  EXPECT_EQ(clicked, "b");
  EXPECT_EQ(focused(), "");
  EXPECT_FALSE(outline_drawn());
  EXPECT_FALSE(ui.press_focused(world));
  // The focus goes too when its button is switched off.
  ui.move_focus(world, {1, 0});
  world.step(0.02f);
  object("canvas/a").set_active(false);
  // The focus and its outline are checked after a frame in which the system can notice that the
  // button has gone.
  world.step(0.02f);
  EXPECT_EQ(focused(), "");
  EXPECT_FALSE(outline_drawn());
}

} // namespace
} // namespace engine
