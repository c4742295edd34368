// SDL's events turned into input: watched on the queue as they are pushed, kept until the frame
// starts, then applied in order.

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/window/letterbox.h"

namespace engine {

// Gathers SDL's mouse, key, touch, controller and focus events as they are pushed and replays them
// into an Input once per frame. The constructor installs `watch`, which copies the types that
// `wanted` lets through into `events`; `feed` empties that list and hands each event to `apply`,
// which converts names, codes and coordinates and calls the Input's feeding methods. The mouse and
// the screen's fingers draw on one pool of finger ids, so the state kept between frames includes
// which of them are down. `events` has no lock, so `feed` has to run on the thread that made the
// source.
struct SdlInputSource::Impl {
  struct Finger {
    SDL_TouchID touch;
    SDL_FingerID finger;
    // What the Input knows this finger by: a small number from `free_finger_id`, kept from down to
    // up.
    int id;
  };

  std::vector<SDL_Event> events;
  SDL_threadID thread = 0;
  // The SDL_INIT bits this source started; 0 after a failed start, which tells the destructor
  // there is nothing to undo.
  Uint32 systems = 0;
  int fallback_width = 1280, fallback_height = 720;
  bool mouse_as_touch = true;
  // Id of the touch held by the left button, -1 while there is none.
  int mouse_finger = -1;
  std::vector<Finger> fingers;
  std::vector<SDL_GameController*> controllers;

  static int SDLCALL watch(void* self, SDL_Event* e);
  void apply(const SDL_Event& e, Input& input);
  int free_finger_id() const;
  /// How a window's points map to the game's view: the drawable's size in pixels, pixels per
  /// point, and the view inside the drawable.
  struct Pixels {
    float drawable_width = 0, drawable_height = 0;
    float scale_x = 1, scale_y = 1;
    // In drawable pixels, with y counted from the bottom, so it is subtracted after an event's y
    // has been flipped.
    ViewRect view;
  };
  Pixels pixels_of(Uint32 window_id) const;
  void open_controller(int device_index);
  void close_controller(SDL_JoystickID instance);
};

namespace {

bool wanted(Uint32 type) {
  // A type handled in `apply` must be listed here too, or it is never stored. None of these events
  // carries a pointer, so a plain copy stays valid until the frame is fed.
  switch (type) {
  case SDL_MOUSEMOTION:
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
  case SDL_MOUSEWHEEL:
  case SDL_KEYDOWN:
  case SDL_KEYUP:
  case SDL_FINGERDOWN:
  case SDL_FINGERMOTION:
  case SDL_FINGERUP:
  case SDL_CONTROLLERAXISMOTION:
  case SDL_CONTROLLERBUTTONDOWN:
  case SDL_CONTROLLERBUTTONUP:
  case SDL_CONTROLLERDEVICEADDED:
  case SDL_CONTROLLERDEVICEREMOVED:
  case SDL_WINDOWEVENT: return true;
  default: return false;
  }
}

std::string key_name(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  // The cast matters: std::tolower is undefined for negative values, which a plain char may hold
  // for the non-ASCII bytes of a UTF-8 key name.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// On false `out` is left unset, so callers must check the result first; the extra side buttons of
// a mouse end up there. The two mappings below work the same way.
bool button_of(Uint8 sdl, MouseButton& out) {
  switch (sdl) {
  case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
  case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
  case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
  default: return false;
  }
}

bool axis_of(Uint8 sdl, ControllerAxis& out) {
  switch (sdl) {
  case SDL_CONTROLLER_AXIS_LEFTX: out = ControllerAxis::LeftX; return true;
  case SDL_CONTROLLER_AXIS_LEFTY: out = ControllerAxis::LeftY; return true;
  case SDL_CONTROLLER_AXIS_RIGHTX: out = ControllerAxis::RightX; return true;
  case SDL_CONTROLLER_AXIS_RIGHTY: out = ControllerAxis::RightY; return true;
  case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = ControllerAxis::LeftTrigger; return true;
  case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = ControllerAxis::RightTrigger; return true;
  default: return false;
  }
}

bool pad_button_of(Uint8 sdl, ControllerButton& out) {
  static const std::pair<Uint8, ControllerButton> table[] = {
      {SDL_CONTROLLER_BUTTON_A, ControllerButton::A},
      {SDL_CONTROLLER_BUTTON_B, ControllerButton::B},
      {SDL_CONTROLLER_BUTTON_X, ControllerButton::X},
      {SDL_CONTROLLER_BUTTON_Y, ControllerButton::Y},
      {SDL_CONTROLLER_BUTTON_BACK, ControllerButton::Back},
      {SDL_CONTROLLER_BUTTON_GUIDE, ControllerButton::Guide},
      {SDL_CONTROLLER_BUTTON_START, ControllerButton::Start},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, ControllerButton::LeftStick},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, ControllerButton::RightStick},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ControllerButton::LeftShoulder},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, ControllerButton::RightShoulder},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, ControllerButton::DpadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, ControllerButton::DpadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, ControllerButton::DpadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, ControllerButton::DpadRight},
  };
  for (const auto& [from, to] : table)
    if (from == sdl) {
      out = to;
      return true;
    }
  return false;
}

} // namespace

SdlInputSource::SdlInputSource() : impl_(std::make_unique<Impl>()) {
  impl_->thread = SDL_ThreadID();
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    log_error(std::string("cannot start SDL's events; no input: ") + SDL_GetError());
    return;
  }
  impl_->systems = SDL_INIT_EVENTS;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    impl_->systems |= SDL_INIT_GAMECONTROLLER;
    // Controllers plugged in before now; later ones arrive as events.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_IsGameController(i)) impl_->open_controller(i);
  } else {
    log_warning(std::string("no game controllers: ") + SDL_GetError());
  }
  // The destructor must pass this same pair to remove the watch. Controllers announced before this
  // point do not reach it, which is why the loop above looks for them.
  SDL_AddEventWatch(&Impl::watch, impl_.get());
}

SdlInputSource::~SdlInputSource() {
  if (impl_->systems == 0) return;
  // The watch goes first, so that nothing pushed while the controllers close is written to an Impl
  // being torn down. The controllers in turn must close before their system quits.
  SDL_DelEventWatch(&Impl::watch, impl_.get());
  for (SDL_GameController* c : impl_->controllers) SDL_GameControllerClose(c);
  if (impl_->systems & SDL_INIT_GAMECONTROLLER) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SdlInputSource::set_screen_size(int width, int height) {
  // At least 1, so a size of 0 x 0 becomes 1 x 1 and the last pixel's index, size - 1, never goes
  // negative.
  impl_->fallback_width = std::max(width, 1);
  impl_->fallback_height = std::max(height, 1);
}

void SdlInputSource::set_mouse_as_touch(bool on) { impl_->mouse_as_touch = on; }

void SdlInputSource::feed(Input& input) {
  std::vector<SDL_Event> events;
  // Swapped out before applying: an event pushed meanwhile lands in the emptied list for the next
  // frame and cannot disturb the loop.
  events.swap(impl_->events);
  for (const SDL_Event& e : events) impl_->apply(e, input);
}

int SDLCALL SdlInputSource::Impl::watch(void* self, SDL_Event* e) {
  auto* impl = static_cast<Impl*>(self);
  // Only the main loop's thread touches the input; nothing of interest comes from elsewhere.
  if (SDL_ThreadID() == impl->thread && wanted(e->type)) impl->events.push_back(*e);
  return 0;
}

int SdlInputSource::Impl::free_finger_id() const {
  // Takes the lowest id used by neither the mouse nor a finger: with the mouse on 0 and a finger
  // on 1, the next is 2. An idle mouse is -1 and blocks no id.
  for (int id = 0;; ++id) {
    bool used = id == mouse_finger;
    for (const Finger& f : fingers) used = used || f.id == id;
    if (!used) return id;
  }
}

SdlInputSource::Impl::Pixels SdlInputSource::Impl::pixels_of(Uint32 window_id) const {
  Pixels p;
  p.drawable_width = static_cast<float>(fallback_width);
  p.drawable_height = static_cast<float>(fallback_height);
  p.view = {0, 0, fallback_width, fallback_height};
  SDL_Window* window = window_id ? SDL_GetWindowFromID(window_id) : nullptr;
  if (!window) return p;
  int pw = 0, ph = 0, w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window, &pw, &ph);
  SDL_GetWindowSize(window, &w, &h);
  // A size of 0 would divide by zero below, so the fallback with scale 1 stands. Otherwise 2000
  // pixels across 1000 points give a scale of 2.
  if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0) return p;
  p.drawable_width = static_cast<float>(pw);
  p.drawable_height = static_cast<float>(ph);
  // Mouse positions come in window points; a high-density screen has more pixels than points.
  p.scale_x = p.drawable_width / static_cast<float>(w);
  p.scale_y = p.drawable_height / static_cast<float>(h);
  // Positions are measured in the game's view, as the window draws it.
  p.view = letterbox(pw, ph);
  return p;
}

void SdlInputSource::Impl::open_controller(int device_index) {
  SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device_index);
  // Device indices shift as controllers come and go, so the instance id decides whether this one
  // is already open. SDL counts repeated opens, and `close_controller` closes only once.
  for (SDL_GameController* c : controllers)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instance) return;
  if (SDL_GameController* c = SDL_GameControllerOpen(device_index)) {
    controllers.push_back(c);
    log_info(std::string("game controller: ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed"));
  } else {
    log_warning(std::string("cannot open a game controller: ") + SDL_GetError());
  }
}

void SdlInputSource::Impl::close_controller(SDL_JoystickID instance) {
  for (auto it = controllers.begin(); it != controllers.end(); ++it)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == instance) {
      SDL_GameControllerClose(*it);
      controllers.erase(it);
      return;
    }
}

void SdlInputSource::Impl::apply(const SDL_Event& e, Input& input) {
  Pixels px;
  // From the window's top-left in points to the view's bottom-left in pixels.
  auto mouse_at = [&](Uint32 window, int x, int y) {
    // Also fills the outer `px`, whose scale the mouse motion case needs afterwards. With the
    // default 1280 x 720 and scale 1, y = 0 gives 720 - 1 - 0 = 719 and y = 719 gives 0.
    px = pixels_of(window);
    return Vec2{static_cast<float>(x) * px.scale_x - static_cast<float>(px.view.x),
                px.drawable_height - 1 - static_cast<float>(y) * px.scale_y - static_cast<float>(px.view.y)};
  };
  switch (e.type) {
  case SDL_MOUSEMOTION: {
    if (e.motion.which == SDL_TOUCH_MOUSEID) break; // SDL's copy of a touch: the touch is enough
    Vec2 at = mouse_at(e.motion.windowID, e.motion.x, e.motion.y);
    // A movement needs the scale and the flip of y but not the view's offset, which cancels out
    // between two positions.
    input.mouse_move(at, {static_cast<float>(e.motion.xrel) * px.scale_x, -static_cast<float>(e.motion.yrel) * px.scale_y});
    if (mouse_as_touch && mouse_finger >= 0) input.touch_move(mouse_finger, at);
    break;
  }
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP: {
    MouseButton b;
    if (e.button.which == SDL_TOUCH_MOUSEID || !button_of(e.button.button, b)) break;
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    input.mouse_button(b, down);
    if (!mouse_as_touch || b != MouseButton::Left) break;
    Vec2 at = mouse_at(e.button.windowID, e.button.x, e.button.y);
    // A press while the mouse finger is down, or a release without one (as after a focus loss),
    // changes no touch.
    if (down && mouse_finger < 0) {
      mouse_finger = free_finger_id();
      input.touch_down(mouse_finger, at);
    } else if (!down && mouse_finger >= 0) {
      input.touch_up(mouse_finger, at);
      mouse_finger = -1;
    }
    break;
  }
  case SDL_MOUSEWHEEL: {
    if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
    float notches = e.wheel.preciseY;
    // A flipped wheel reports the opposite sign; turning it back keeps a positive value meaning
    // the same direction.
    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    input.mouse_wheel(notches);
    break;
  }
  case SDL_KEYDOWN:
    if (!e.key.repeat) {
      std::string name = key_name(e.key.keysym.sym);
      if (!name.empty()) input.key_down(name);
    }
    break;
  case SDL_KEYUP: {
    std::string name = key_name(e.key.keysym.sym);
    if (!name.empty()) input.key_up(name);
    break;
  }
  case SDL_FINGERDOWN:
  case SDL_FINGERMOTION:
  case SDL_FINGERUP: {
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break; // SDL's copy of the mouse: we make our own
    // The fraction spans first to last pixel: at width 1280, x = 1 gives 1279. SDL's y runs
    // downwards, hence 1 - y. A finger on the bars beside the view gets a position outside it,
    // below 0 at the left or bottom.
    px = pixels_of(e.tfinger.windowID);
    // Fingers come as fractions of the whole window.
    Vec2 at{e.tfinger.x * (px.drawable_width - 1) - static_cast<float>(px.view.x),
            (1 - e.tfinger.y) * (px.drawable_height - 1) - static_cast<float>(px.view.y)};
    // Finger ids are unique only within one touch device, so both ids must match.
    auto it = std::find_if(fingers.begin(), fingers.end(), [&](const Finger& f) {
      return f.touch == e.tfinger.touchId && f.finger == e.tfinger.fingerId;
    });
    if (e.type == SDL_FINGERDOWN) {
      if (it != fingers.end()) break;
      Finger f{e.tfinger.touchId, e.tfinger.fingerId, free_finger_id()};
      fingers.push_back(f);
      input.touch_down(f.id, at);
    } else if (it != fingers.end()) {
      if (e.type == SDL_FINGERMOTION) {
        input.touch_move(it->id, at);
      } else {
        input.touch_up(it->id, at);
        // Comes after touch_up, because erasing invalidates `it`.
        fingers.erase(it);
      }
    }
    break;
  }
  // `which` is a device index when a controller is added, but an instance id when it is removed.
  case SDL_CONTROLLERDEVICEADDED: open_controller(e.cdevice.which); break;
  case SDL_CONTROLLERDEVICEREMOVED: close_controller(e.cdevice.which); break;
  case SDL_CONTROLLERAXISMOTION: {
    ControllerAxis a;
    if (!axis_of(e.caxis.axis, a)) break;
    // Full deflection, 32767, becomes 1. The event's controller is not looked at, so all open
    // controllers drive the same axes and buttons.
    float v = static_cast<float>(e.caxis.value) / 32767.0f;
    if (a == ControllerAxis::LeftY || a == ControllerAxis::RightY) v = -v; // SDL counts down as positive
    input.controller_axis_moved(a, v);
    break;
  }
  case SDL_CONTROLLERBUTTONDOWN:
  case SDL_CONTROLLERBUTTONUP: {
    ControllerButton b;
    if (pad_button_of(e.cbutton.button, b)) input.controller_button(b, e.type == SDL_CONTROLLERBUTTONDOWN);
    break;
  }
  case SDL_WINDOWEVENT:
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.set_focus(true);
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      input.set_focus(false);
      // Losing the focus cancelled these touches in the Input, so they are forgotten here as well;
      // a late move or lift then finds no finger, and the ids are free again.
      mouse_finger = -1;
      fingers.clear();
    }
    break;
  default: break;
  }
}

} // namespace engine
