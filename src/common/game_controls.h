#pragma once
// The match's controls: each action with its default key and controller input, and the stored
// key a player chose for it in the settings ("key_" + the action's name). Components ask
// `engine::controls()` by these names; the program declares them once at start-up.

#include <string>
#include <string_view>

#include "engine/input/controls.h"
#include "engine/storage/settings_store.h"

namespace common::controls {

inline constexpr std::string_view FIRE = "fire";
inline constexpr std::string_view ZOOM = "zoom";
inline constexpr std::string_view RELOAD = "reload";
inline constexpr std::string_view SWITCH = "switch";
inline constexpr std::string_view MEDIC = "medic";
inline constexpr std::string_view AIR_STRIKE = "air_strike";
inline constexpr std::string_view PAUSE = "pause";
inline constexpr std::string_view ROCKET_FIRE = "rocket_fire";
inline constexpr std::string_view ROCKET_SWITCH = "rocket_switch";
// The window's own keys, bound like the rest; no controller button reaches them.
inline constexpr std::string_view FULLSCREEN = "fullscreen";
inline constexpr std::string_view FPS_OVERLAY = "fps_overlay";
inline constexpr std::string_view SCREENSHOT = "screenshot";

struct GameAction {
  std::string_view name;
  std::string_view default_key;
  engine::PadInput pad;
  std::string_view label; ///< what the settings panel calls it
};

/// Every action, in the order the settings panel lists them.
inline const GameAction ACTIONS[] = {
    {FIRE, "space", engine::PadInput::trigger(engine::ControllerAxis::RightTrigger), "Fire"},
    {ZOOM, "z", engine::PadInput::trigger(engine::ControllerAxis::LeftTrigger), "Zoom"},
    {RELOAD, "r", engine::PadInput::of(engine::ControllerButton::X), "Reload"},
    {SWITCH, "q", engine::PadInput::of(engine::ControllerButton::Y), "Switch weapon"},
    {MEDIC, "h", engine::PadInput::of(engine::ControllerButton::A), "Medic kit"},
    {AIR_STRIKE, "b", engine::PadInput::of(engine::ControllerButton::B), "Air strike"},
    {PAUSE, "escape", engine::PadInput::of(engine::ControllerButton::Start), "Pause"},
    {ROCKET_FIRE, "f", engine::PadInput::of(engine::ControllerButton::RightShoulder), "Rocket pod fire"},
    {ROCKET_SWITCH, "g", engine::PadInput::of(engine::ControllerButton::LeftShoulder), "Rocket pod switch"},
    {FULLSCREEN, "f11", {}, "Fullscreen"},
    {FPS_OVERLAY, "f3", {}, "Frame rate"},
    {SCREENSHOT, "f12", {}, "Screenshot"},
};

/// The stored key under which the player's key for `action` is kept.
std::string stored_key(std::string_view action);

/// Declares every action with its default bindings (done when the game's types are registered, so
/// every match, a test's too, has its controls).
void declare_default_controls(engine::Controls& controls);
/// The defaults, then the keys the player stored on top. A stored key that is empty is ignored
/// (logged by the binding).
void declare_game_controls(engine::Controls& controls, const engine::SettingsStore& settings);

/// The player chose `key` for `action`: bound at once and stored, with the key of the action it
/// was taken from, so both survive the next start.
bool rebind_and_store(engine::Controls& controls, engine::SettingsStore& settings, std::string_view action,
                      std::string_view key);

/// What an on-screen button shows for `action`: "[H]" with the keys, "(A)" while a controller is
/// in use; empty for an action without a binding on that device.
std::string hint_of(const engine::Controls& controls, engine::InputDevice device, std::string_view action);

} // namespace common::controls
