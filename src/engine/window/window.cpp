/*
 * Wraps an SDL window and its OpenGL ES 3.0 context, along with events, buffer swap, fullscreen,
 * clock and settings folder. `Window::open` gives a ready window, or null with the reason logged.
 * The other methods use the SDL handle unchecked, so they rely on `open` having succeeded.
 */
#include "engine/window/window.h"

#include <SDL.h>

#include "engine/log.h"
#include "engine/window/gl.h"

namespace engine {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // Saved on entering fullscreen and read on leaving; a width of 0 means nothing has been saved.
  int windowed_x = 0, windowed_y = 0, windowed_width = 0, windowed_height = 0; // before fullscreen
};

std::unique_ptr<Window> Window::open(const std::string& title, int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log_error(std::string("cannot start the video system: ") + SDL_GetError());
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  std::unique_ptr<Window> w(new Window());
  w->impl_ = std::make_unique<Impl>();
  w->impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // On this early return `w` is destroyed, and its destructor frees whatever was made and stops
  // the subsystems.
  if (!w->impl_->window) {
    log_error(std::string("cannot open the window: ") + SDL_GetError());
    return nullptr;
  }
  w->impl_->context = SDL_GL_CreateContext(w->impl_->window);
  if (!w->impl_->context) {
    log_error(std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError());
    return nullptr;
  }
  SDL_GL_SetSwapInterval(1); // wait for the display: no tearing, no busy loop
  log_info(std::string("window open: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return w;
}

Window::~Window() {
  if (!impl_) return;
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

WindowEvents Window::poll() {
  WindowEvents events;
  SDL_Event e;
  // Empties the whole queue, so several resizes in one frame become a single flag. SIZE_CHANGED
  // also arrives when code changes the size, as `set_fullscreen` does.
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) events.quit = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) events.resized = true;
  }
  return events;
}

void Window::end_frame() { SDL_GL_SwapWindow(impl_->window); }

void Window::set_fullscreen(bool fullscreen) {
  if (fullscreen == fullscreen_) return;
  Impl& w = *impl_;
  // Some window managers forget the window's place and size across a fullscreen spell; the
  // window is put back where it was by hand.
  if (fullscreen) {
    SDL_GetWindowPosition(w.window, &w.windowed_x, &w.windowed_y);
    SDL_GetWindowSize(w.window, &w.windowed_width, &w.windowed_height);
  }
  // Keeps the desktop's resolution. On failure `fullscreen_` stays as it was, so a later call
  // tries again.
  if (SDL_SetWindowFullscreen(w.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log_warning(std::string("cannot change to or from fullscreen: ") + SDL_GetError());
    return;
  }
  fullscreen_ = fullscreen;
  if (!fullscreen && w.windowed_width > 0) {
    SDL_SetWindowSize(w.window, w.windowed_width, w.windowed_height);
    SDL_SetWindowPosition(w.window, w.windowed_x, w.windowed_y);
  }
}

// In SDL's window coordinates, which on a high-DPI display can differ from the pixels `view` uses.
void Window::window_rect(int& x, int& y, int& width, int& height) const {
  SDL_GetWindowPosition(impl_->window, &x, &y);
  SDL_GetWindowSize(impl_->window, &width, &height);
}

void Window::set_vsync(bool on) {
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) log_warning(std::string("cannot change vertical sync: ") + SDL_GetError());
}

// A 900x1200 drawable gives a 900x675 band starting at y = 262.
ViewRect Window::view() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return letterbox(w, h);
}

// The counter's starting point is arbitrary, so only differences between two calls mean anything.
double real_seconds_now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string default_data_dir() {
  char* path = SDL_GetPrefPath("", "gunsight");
  if (!path) {
    log_error(std::string("no folder for settings: ") + SDL_GetError());
    return {};
  }
  // SDL allocated the path, so it is copied before being freed; it ends with a separator.
  std::string dir = path;
  SDL_free(path);
  return dir;
}

} // namespace engine
