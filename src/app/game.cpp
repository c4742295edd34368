#include "app/game.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/bot.h"
#include "app/frame_pacing.h"
#include "app/match_report.h"
#include "app/menu_player.h"
#include "app/quality.h"
#include "app/replay.h"
#include "app/touches_to_interface.h"
#include "ads/Advertisements.h"
#include "ads/register.h"
#include "audio/interface_sounds.h"
#include "common/game_controls.h"
#include "common/names.h"
#include "common/register.h"
#include "common/servers.h"
#include "enemies/register.h"
#include "menus/register.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio.h"
#include "engine/content_dir.h"
#include "engine/device/device.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/models/models.h"
#include "engine/net/analytics.h"
#include "engine/navigation/navigation.h"
#include "engine/net/http.h"
#include "engine/physics/physics.h"
#include "engine/render/dynamic_resolution.h"
#include "engine/render/render.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "engine/window/window.h"
#include "player/register.h"
#include "session/GameManager.h"
#include "session/first_run_defaults.h"
#include "session/register.h"
#include "session/stored_keys.h"
#include "ui/register.h"

namespace app {
namespace {

constexpr float HEADLESS_FRAME = 1.0f / 60;
// Frames the run goes on after the last match --matches asks for.
constexpr int QUIT_AFTER_LAST_MATCH_FRAMES = 30;
// Real seconds the analytics sink may take at quit to send what it holds.
constexpr double ANALYTICS_DRAIN_SECONDS = 3;
constexpr const char* FIRST_SCENE = common::scenes::PRELOADING;
constexpr const char* MATCH_SCENE = common::scenes::MATCH;

std::string prepare_data_dir(const Options& options) {
  std::string dir = options.data_dir.empty() ? engine::default_data_dir() : options.data_dir;
  if (dir.empty()) return dir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    engine::log_error("cannot make the data folder " + dir + ": " + ec.message());
    return {};
  }
  if (dir.back() != '/') dir += '/';
  return dir;
}

/// The network and the analytics sink move on a little every frame, never blocking it.
class PlatformPump : public engine::WorldSystem {
public:
  void begin_frame(engine::World&) override {
    engine::analytics().update();
    engine::http().update();
  }
};

/// What a player would do when nobody is at the controls (headless, or for a screenshot). With a
/// level asked for: press start once the start panel has had its first frame, then, with --bot, let
/// the automatic player play. With --bot and no level: the automatic player goes through the menus
/// as a new player would, match after match.
class MatchDriver {
public:
  /// `script` is null when a person plays: then the driver leaves the game alone.
  MatchDriver(const Options& options, engine::ScriptedInput* script, const engine::UiSystem& ui, uint64_t seed)
      : options_(options), script_(script), ui_(ui), bot_(options.skill, seed), menus_(options.skill, seed) {}

  bool plays_the_menus() const { return script_ && options_.bot && options_.level <= 0; }

  /// Returns whether it pressed start just now (for a level asked for). A match the menu player
  /// finished in this frame is printed with --report json.
  bool after_frame(engine::World& world) {
    if (plays_the_menus()) {
      if (auto report = menus_.after_frame(world, ui_, *script_)) {
        ++matches_played_;
        if (options_.report_json) std::cout << to_json(*report) << std::endl;
        // A few frames more, so the result panel's first frame (and what it reports) comes.
        if (options_.matches > 0 && matches_played_ >= options_.matches) quit_in_frames_ = QUIT_AFTER_LAST_MATCH_FRAMES;
      }
      if (quit_in_frames_ > 0 && --quit_in_frames_ == 0) engine::request_quit();
      return false;
    }
    if (!script_ || options_.level <= 0 || world.scene_name() != MATCH_SCENE) return false;
    bool pressed_now = false;
    if (!pressed_ && world.time().frame_count >= 2) pressed_ = pressed_now = press_start(world);
    if (pressed_ && options_.bot && !match_ended(world)) bot_.after_frame(world, *script_);
    return pressed_now;
  }

  /// At the end of a run through the menus: the report of the match it cut short, if any.
  std::optional<MatchReport> cut_short(const engine::World& world) const { return menus_.match_under_way(world); }

private:
  const Options& options_;
  engine::ScriptedInput* script_;
  const engine::UiSystem& ui_;
  Bot bot_;
  MenuPlayer menus_;
  bool pressed_ = false;
  int matches_played_ = 0;
  int quit_in_frames_ = 0;
};

/// Writes the match down frame by frame when --record asks for it, and into its file at the end.
class Recorder {
public:
  Recorder(const Options& options, uint64_t seed) : path_(options.record) {
    replay_.seed = seed;
    replay_.level = options.level;
  }
  /// Before the frame's step: its time step, its screen and, during the step, its input.
  void begin_frame(float dt) {
    if (path_.empty()) return;
    ReplayFrame& frame = replay_.frames.emplace_back();
    frame.dt = dt;
    frame.screen = engine::screen_size();
    engine::input().set_journal(&frame.input);
  }
  void end_frame(bool pressed_start) {
    if (path_.empty()) return;
    engine::input().set_journal(nullptr);
    replay_.frames.back().start_pressed = pressed_start;
  }
  /// 0, or 1 when the file could not be written.
  int save() const {
    std::string error;
    if (path_.empty() || write_replay(path_, replay_, error)) return 0;
    std::cerr << "gunsight: " << error << "\n";
    return 1;
  }

private:
  std::string path_;
  Replay replay_;
};

double wall_ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// Processor milliseconds this thread has run.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

void print_report(const engine::World& world, std::chrono::steady_clock::time_point start) {
  MatchReport report = read_match(world);
  report.wall_ms = wall_ms_since(start);
  std::cout << to_json(report) << std::endl;
}

int run_headless(engine::World& world, const Options& options, MatchDriver& driver, Recorder& recorder,
                 FrameTimes* times) {
  if (options.frames == 0 && options.max_seconds == 0) {
    engine::log_error("a headless run needs --frames or --max-seconds");
    return 2;
  }
  // A frozen match (time scale 0) never spends game seconds, so the runner also stops after a
  // generous amount of real frame time: a headless run always ends.
  const double real_limit = options.max_seconds > 0 ? options.max_seconds * 4 + 60 : 0;
  const auto start = std::chrono::steady_clock::now();
  for (long frame = 0;; ++frame) {
    if (options.frames > 0 && frame >= options.frames) break;
    if (options.max_seconds > 0 && world.time().time >= options.max_seconds) break;
    if (real_limit > 0 && world.time().real_time >= real_limit) break;
    if (engine::quit_requested()) break;
    recorder.begin_frame(HEADLESS_FRAME);
    if (times) {
      if (times->before_step) times->before_step(world);
      times->enemies_alive.push_back(static_cast<int>(world.count_with_tag(common::tags::ENEMY_SOLDIER) +
                                                      world.count_with_tag(common::tags::ENEMY)));
    }
    const auto step_start = std::chrono::steady_clock::now();
    const double cpu_start = times ? thread_cpu_ms() : 0;
    world.step(HEADLESS_FRAME);
    if (times) {
      times->step_cpu_ms.push_back(thread_cpu_ms() - cpu_start);
      times->step_ms.push_back(wall_ms_since(step_start));
    }
    recorder.end_frame(driver.after_frame(world));
    if (options.level > 0 && match_ended(world)) break;
  }
  if (options.report_json && driver.plays_the_menus()) {
    if (auto report = driver.cut_short(world)) std::cout << to_json(*report) << std::endl;
  } else if (options.report_json) {
    print_report(world, start);
  }
  return 0;
}

/// The recorded frames again, with their time steps, screens and input, and the start pressed
/// where the program pressed it.
int run_replay(engine::World& world, const Options& options, const Replay& replay, ReplaySource& source,
               engine::UiSystem& ui) {
  const auto start = std::chrono::steady_clock::now();
  for (const ReplayFrame& frame : replay.frames) {
    engine::set_screen_size(static_cast<int>(frame.screen.x), static_cast<int>(frame.screen.y));
    ui.set_screen_size(frame.screen);
    source.frame = &frame;
    world.step(frame.dt);
    if (frame.start_pressed) press_start(world);
  }
  source.frame = nullptr;
  if (options.report_json) print_report(world, start);
  return 0;
}

/// Whether the --screenshot is due this frame: after the first real second, at the asked game
/// second, or a few frames after the result panel opened (so its first frame has been drawn).
bool screenshot_due(const engine::World& world, const Options& options, long& ended_at) {
  if (options.screenshot_at_end) {
    const long frame = static_cast<long>(world.time().frame_count);
    if (ended_at < 0 && match_ended(world)) ended_at = frame;
    return ended_at >= 0 && frame >= ended_at + 10;
  }
  if (options.screenshot_at >= 0) return world.time().time >= options.screenshot_at;
  return world.time().real_time >= 1.0;
}

/// The windowed game, one frame at a time. On the desktop the program calls `frame()` until it
/// says stop; on the web the browser calls it for each frame it shows, since a page must hand
/// control back to the browser between frames.
class WindowedFrames {
public:
  WindowedFrames(engine::World& world, const Options& options, engine::UiSystem& ui, const std::string& data_dir,
                 MatchDriver& driver, Recorder& recorder, engine::Window& window, engine::Renderer& renderer)
      : world_(world), options_(options), ui_(ui), data_dir_(data_dir), driver_(driver), recorder_(recorder),
        window_(window), renderer_(renderer), last_(engine::real_seconds_now()),
        start_(std::chrono::steady_clock::now()) {}

  /// Runs one frame; false when the game should stop (and the frame was not drawn).
  bool frame() {
    if ((options_.frames > 0 && frames_ >= options_.frames) || window_.poll().quit || engine::quit_requested())
      return false;
    ++frames_;
    // A screenshot shows the game after one second at a steady frame rate, so it is the same
    // picture however fast the machine draws; the automatic player plays at that rate too, so a
    // seed plays the same match as headless, however slow the machine (or the browser) draws.
    const bool screenshot = !options_.screenshot.empty();
    const bool fixed_step = screenshot || options_.bot;
    // Read every frame: the menu's settings change them while the game runs.
    const bool want_vsync = engine::settings().get_int(session::stored_keys::VSYNC, 1) != 0;
    if (want_vsync != vsync_) window_.set_vsync(vsync_ = want_vsync);
    follow_quality();
    double now = engine::real_seconds_now();
    const double real_dt = now - last_;
    float dt = fixed_step ? HEADLESS_FRAME : static_cast<float>(real_dt);
    last_ = now;
    fps_.frame(real_dt);
    ui_.set_screen_size({static_cast<float>(window_.width()), static_cast<float>(window_.height())});
    recorder_.begin_frame(dt);
    world_.step(dt);
    recorder_.end_frame(driver_.after_frame(world_));
    renderer_.draw_ui(ui_.draw_list());
    if (engine::controls().pressed(common::controls::FPS_OVERLAY)) fps_.toggle();
    if (fps_.shown()) {
      engine::UiDrawList overlay;
      fps_.draw(overlay, {static_cast<float>(window_.width()), static_cast<float>(window_.height())});
      renderer_.draw_ui(overlay);
    }
    // The frame's whole work, up to the GPU's last pixel, sets the next frame's resolution. A
    // picture taken on a fixed step is the quality level's own, however busy the machine.
    renderer_.finish();
    const float work_ms = static_cast<float>((engine::real_seconds_now() - now) * 1000);
    renderer_.set_world_scale(fixed_step ? dynamic_.def().ceiling : dynamic_.frame(work_ms, static_cast<float>(real_dt)));
    if (engine::controls().pressed(common::controls::FULLSCREEN)) window_.set_fullscreen(!window_.fullscreen());
    if (engine::controls().pressed(common::controls::SCREENSHOT) && !data_dir_.empty())
      renderer_.save_screenshot(data_dir_ + "screenshot-" + std::to_string(world_.time().frame_count) + ".png");
    if (options_.report_json && !reported_ && options_.level > 0 && match_ended(world_)) {
      print_report(world_, start_);
      reported_ = true;
    }
    if (screenshot && screenshot_due(world_, options_, ended_at_)) {
      if (!renderer_.save_screenshot(options_.screenshot)) code_ = 1;
      return false;
    }
    if (options_.bot && !screenshot && options_.max_seconds > 0 && world_.time().time >= options_.max_seconds) {
      // As headless: the match the menu player was in the middle of is reported as it stood.
      if (options_.report_json && driver_.plays_the_menus())
        if (auto report = driver_.cut_short(world_)) std::cout << to_json(*report) << std::endl;
      return false;
    }
    if (screenshot && options_.max_seconds > 0 && world_.time().time >= options_.max_seconds) {
      engine::log_error("the screenshot's moment did not come within --max-seconds; none was taken");
      code_ = 1;
      return false;
    }
    window_.end_frame();
#ifndef __EMSCRIPTEN__
    // The browser paces a page's frames itself; a sleep there would only hold the page up.
    const double wait = frame_cap_wait(now, engine::real_seconds_now(), engine::settings().get_int(session::stored_keys::FRAME_CAP));
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
#endif
    return true;
  }

  int code() const { return code_; }

private:
  /// The stored quality level and frame cap, as the menu's settings change them.
  void follow_quality() {
    const int level = engine::settings().get_int(session::stored_keys::QUALITY, session::stored_keys::QUALITY_LEVELS - 1);
    const int cap = engine::settings().get_int(session::stored_keys::FRAME_CAP);
    if (level == quality_ && cap == cap_) return;
    quality_ = level;
    cap_ = cap;
    apply_quality(renderer_, level);
    const QualityLook look = quality_look(level);
    // 60 frames a second, or fewer where the player capped them lower.
    const float budget_ms = 1000.0f / static_cast<float>(cap > 0 ? std::min(cap, 60) : 60);
    dynamic_.set({budget_ms, look.floor, look.ceiling});
    renderer_.set_world_scale(dynamic_.scale());
  }

  engine::World& world_;
  const Options& options_;
  engine::UiSystem& ui_;
  const std::string& data_dir_;
  MatchDriver& driver_;
  Recorder& recorder_;
  engine::Window& window_;
  engine::Renderer& renderer_;
  double last_;
  std::chrono::steady_clock::time_point start_;
  FpsOverlay fps_;
  bool vsync_ = true; // as the window opens
  int quality_ = -1, cap_ = -1; // as last applied; -1: not yet
  engine::DynamicResolution dynamic_;
  long frames_ = 0;
  long ended_at_ = -1;
  bool reported_ = false;
  int code_ = 0;
};

/// The window, its renderer and the frames drawn in it, kept together for as long as it is open.
struct Windowed {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Renderer> renderer; // after the window: it must go before the window does
  std::unique_ptr<WindowedFrames> frames;
  engine::World* world = nullptr;

  ~Windowed() {
    if (renderer) world->remove_system(*renderer);
  }
};

std::unique_ptr<Windowed> open_window(engine::World& world, const Options& options, engine::UiSystem& ui,
                                      const std::string& data_dir, MatchDriver& driver, Recorder& recorder) {
  auto windowed = std::make_unique<Windowed>();
  windowed->window = engine::Window::open("Gunsight");
  if (!windowed->window) {
    engine::log_error("no window could be opened; --headless runs without one");
    return nullptr;
  }
  windowed->renderer = std::make_unique<engine::Renderer>();
  if (!windowed->renderer->open(*windowed->window)) return nullptr;
  // A new player's machine is measured before the first frame; a run nobody plays (a screenshot,
  // the automatic player) leaves the choice to that player and draws at the highest level.
  if (options.screenshot.empty() && !options.bot)
    stored_quality(engine::settings(), [&] { return measure_machine(*windowed->renderer, engine::content_dir()); });
  world.add_system(*windowed->renderer);
  windowed->world = &world;
  windowed->frames = std::make_unique<WindowedFrames>(world, options, ui, data_dir, driver, recorder,
                                                      *windowed->window, *windowed->renderer);
  return windowed;
}

/// The input the run reads: a recording played back, a script (headless, for a screenshot or with
/// the automatic player nobody is at the controls) or what SDL reports.
std::unique_ptr<engine::InputSource> input_source(const Options& options, bool replayed) {
  if (replayed) return std::make_unique<ReplaySource>();
  // The automatic player plays in a window as it does headless, the menus included: its hands are
  // the script, and what the window's own mouse and keys do is not its input.
  if (options.headless || !options.screenshot.empty() || options.bot) return std::make_unique<engine::ScriptedInput>();
  return std::make_unique<engine::SdlInputSource>();
}

/// The world and the systems of a run, made in the order they step. On the heap, since on the web
/// the browser calls the frames after `run()` has handed it control.
struct Running {
  Running(const Options& run_options, uint64_t seed, std::string data_folder, bool replayed)
      : options(run_options), data_dir(std::move(data_folder)), world(seed),
        source(input_source(options, replayed)), input((world.add_system(pump), world), *source),
        driver(options, dynamic_cast<engine::ScriptedInput*>(source.get()), ui, seed), recorder(options, seed),
        touches(ui), physics((world.add_system(touches), world.add_system(ui), world)), navigation(world) {
    world.add_system(navigation);
  }
  ReplaySource* replay_source() { return dynamic_cast<ReplaySource*>(source.get()); }

  const Options options; // a copy: the caller's may be gone while the browser calls the frames
  const std::string data_dir;
  engine::World world;
  PlatformPump pump;
  std::unique_ptr<engine::InputSource> source;
  engine::InputSystem input;
  engine::UiSystem ui;
  MatchDriver driver;
  Recorder recorder;
  TouchesToInterface touches;
  engine::PhysicsWorld physics;
  engine::NavigationSystem navigation;
};

/// The end of a run: the sound closed and, when it went well, the recording saved.
int finish(int code, const Running& running) {
  engine::close_audio();
  // Events the endpoint has not confirmed get a last, short chance; they stay in the file anyway.
  if (!engine::analytics().drain(ANALYTICS_DRAIN_SECONDS))
    engine::log_warning("analytics: " + std::to_string(engine::analytics().unsent()) + " events were not sent before quitting");
  return code == 0 ? running.recorder.save() : code;
}

} // namespace

void register_all_types() {
  engine::register_render_types();
  engine::register_physics_types();
  engine::register_navigation_types();
  engine::register_animation_types();
  engine::register_model_types();
  engine::register_widget_types();
  engine::register_audio_types();
  common::register_types();
  ui::register_types();
  menus::register_types();
  ads::register_types();
  session::register_types();
  player::register_types();
  enemies::register_types();
}

int run(const Options& options, FrameTimes* times) {
  std::string data_dir = prepare_data_dir(options);
  if (!data_dir.empty()) {
    if (!engine::set_log_file(data_dir + "gunsight.log")) engine::log_warning("cannot write the log file in " + data_dir);
    engine::install_settings(engine::SettingsStore::open(data_dir));
    engine::analytics().set_data_folder(data_dir);
    engine::http().allow_local_files_under(data_dir);
  } else {
    engine::log_warning("no data folder: progress is kept for this run only");
  }
  common::controls::declare_game_controls(engine::controls(), engine::settings());

  std::optional<Replay> replay;
  if (!options.replay.empty()) {
    std::string error;
    replay = read_replay(options.replay, error);
    if (replay && (replay->level < 0 || replay->level > MAX_LEVEL)) {
      error = "the replay file is damaged: it names level " + std::to_string(replay->level) + ", which the game does not have";
      replay.reset();
    }
    if (!replay) {
      std::cerr << "gunsight: " << error << "\n";
      return 2;
    }
  }
  uint64_t seed = replay ? replay->seed
                  : options.seed ? *options.seed
                                 : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const int level = replay ? replay->level : options.level;
  engine::log_info("seed " + std::to_string(seed));
  engine::log_info("content from " + engine::content_dir());
  std::string servers_error;
  if (!common::load_servers(options.servers, servers_error)) {
    std::cerr << "gunsight: " << servers_error << "\n";
    return 2;
  }
  engine::analytics().set_endpoint(common::servers().analytics);
  // A file URL may stand in for a download of the game's own content, and nothing else.
  engine::http().allow_local_files_under(engine::content_dir());
  register_all_types();
  auto running = std::make_unique<Running>(options, seed, data_dir, replay.has_value());
  engine::World& world = running->world;
  // The preloading scene writes a new player's first-run values, and the main menu the first open
  // level; a level played at once from the command line skips both, so they are written here (a
  // key already there is left alone). Without the open level a first win would leave level 1 the
  // newest unlocked one, and the next win there would be paid as a first clear again.
  if (level > 0) {
    session::write_first_run_defaults(engine::settings());
    if (!engine::settings().has_key(session::stored_keys::LEVELS_UNLOCKED))
      engine::settings().set_int(session::stored_keys::LEVELS_UNLOCKED, 1);
    session::GameManager::level_no = level;
  }
  audio::apply_stored_volumes(engine::settings());
  if (!world.load_scene(level > 0 ? MATCH_SCENE : !options.scene.empty() ? options.scene.c_str() : FIRST_SCENE)) return 1;
  // A level played at once skips the preloading scene, which starts the ad manager once consent is
  // settled: in a window it starts here, with whatever consent is stored. Headless runs stay off
  // the network.
  if (level > 0 && !options.headless) ads::Advertisements::Instance(world).Initialize();
  // Opened here, after the one early return: the scene wakes at the end of the first frame, when
  // its sources may start playing.
  engine::open_audio(options.headless);
  if (replay) return finish(run_replay(world, options, *replay, *running->replay_source(), running->ui), *running);
  if (options.headless)
    return finish(run_headless(world, options, running->driver, running->recorder, times), *running);
  auto windowed = open_window(world, running->options, running->ui, running->data_dir, running->driver,
                              running->recorder);
  if (!windowed) return finish(1, *running);
#ifdef __EMSCRIPTEN__
  // Does not return: from here on the browser calls the frames, until the tab is closed. What they
  // use lives on the heap, since leaving for the browser unwinds this stack.
  static std::unique_ptr<Running> kept_running;
  static std::unique_ptr<Windowed> kept_windowed;
  kept_running = std::move(running);
  kept_windowed = std::move(windowed);
  emscripten_set_main_loop(
    [] {
      if (!kept_windowed->frames->frame()) emscripten_cancel_main_loop();
    },
    0, true);
#endif
  while (windowed->frames->frame()) {
  }
  const int code = windowed->frames->code();
  windowed.reset();
  return finish(code, *running);
}

} // namespace app
