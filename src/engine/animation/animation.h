#pragma once
// Animation, driven by data: clips that move the child parts of an object by key frames, and a
// state machine that picks the clips from parameters the game sets.
//
// A `ClipPlayer` knows the clips of one file, content/animation/<clips>.json:
//
//   {"clips": {
//     "walk": {"length": 1, "loop": true, "curves": [
//       {"path": "left_leg", "rotation": [[0, [25, 0, 0]], [0.5, [-25, 0, 0]], [1, [25, 0, 0]]]},
//       {"path": "torso", "position": [[0, [0, 1.15, 0]], [0.25, [0, 1.18, 0]], [0.5, [0, 1.15, 0]]]}]}}}
//
// A curve moves the child at `path` (names separated by '/', "" for the object itself): its local
// "position", "rotation" (Euler degrees) or "scale", each a list of [time in seconds, [x, y, z]]
// keys in rising time, interpolated linearly (rotations the short way round). A clip lasts `length`
// seconds (default: its last key) and loops or holds its last pose. Several clips blend by weight
// (cross-fades); what no playing clip moves keeps the pose the game gives it. Layers play over each
// other: a higher layer's clips override the lower ones' for the parts they move, by layer weight.
//
// An `Animator` runs a controller, content/animation/<controller>.json:
//
//   {"parameters": {"walk": "bool", "shoot": "trigger", "speed": {"type": "float", "default": 0.1}},
//    "layers": [{"name": "base", "default": "stand",
//      "states": {"stand": {"clip": "stand", "tag": "idle"}, "walk": {"clip": "walk", "speed": 1.2},
//                 "aim": {"clip": "aim", "loop": false}},
//      "transitions": [
//        {"from": "stand", "to": "walk", "when": ["walk"]},
//        {"from": ["walk", "aim"], "to": "stand", "when": ["!walk"], "duration": 0.2},
//        {"from": "any", "to": "aim", "when": ["shoot", "speed < 0.11"]},
//        {"from": "aim", "to": "stand", "exit_time": 1}]}]}
//
// Parameters are "bool", "float", "int" or "trigger". A condition is "name" (a bool or trigger is
// set), "!name" (a bool is clear) or "name op number" with op one of > < == != (floats and ints).
// Each frame, each layer takes at most one transition: those from "any" first, then those from
// the current state, in file order; the first whose conditions all hold (and, with `exit_time`,
// once the state's normalised time has reached it) wins, and the triggers it names are cleared.
// A transition from "any" does not re-enter the current state unless it says "can_self": true.
// The state changes at once; `duration` (seconds, default 0.1) only cross-fades the clips. A state
// plays its clip on the ClipPlayer of the same object; its length is the clip's (or its own
// `length`, which then sets the clip's pace), and its normalised time counts lengths played
// (1.5 is halfway through the second loop; a state that does not loop holds its last pose).
//
// Both advance in the after-every-frame phase with game time, so they stand still while the time
// scale is 0, unless `unscaled_time` is set (menus and result panels shown during a pause). An
// Animator advances its ClipPlayer itself, after its state machine, so the two never disagree.
// Bad content (a broken file, an unknown parameter, state or clip) is logged and left out.
//
// What the main loop must do: `engine::register_animation_types()` once, before content is loaded.
// Nothing else; there is no system to add.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace engine {

// --- clip data -----------------------------------------------------------------------------------
// What a clip file (or a model file, see engine/models/models.h) holds once read. Immutable once
// made, and shared by every player that uses it.
namespace anim {

enum class Property { Position, Rotation, Scale };

struct Curve {
  std::string path; ///< child names separated by '/', "" for the player's own object
  Property property = Property::Position;
  std::vector<float> times;  ///< seconds, rising, at least one
  std::vector<Vec3> vectors; ///< positions or scales, one per time
  std::vector<Quat> turns;   ///< rotations, one per time

  Vec3 vector_at(float t) const;
  Quat turn_at(float t) const;
};

struct Clip {
  std::string name;
  float length = 0; ///< seconds
  bool loop = false;
  std::vector<Curve> curves;
};

struct ClipSet {
  std::vector<Clip> clips;
  const Clip* find(std::string_view name) const;
};

} // namespace anim

/// Registers ClipPlayer and Animator with the type registry.
void register_animation_types();

class ClipPlayer : public Component {
public:
  static constexpr int MAX_LAYERS = 4;

  std::string clips;          ///< content/animation/<clips>.json; read on first use
  std::string play_on_start;  ///< clip played on the first frame, or empty
  bool unscaled_time = false; ///< advance with real time, also while the game is paused

  ClipPlayer();
  ~ClipPlayer() override;

  /// Replaces the clips with those of a clip file's text; false, with a log line, when the text is
  /// not a clip file (the player then has no clips). For tests and generated content.
  bool load_clips_text(std::string_view json, std::string_view origin = "clips text");
  /// Replaces the clips with a set made elsewhere (a model's); null leaves the player without
  /// clips. Whatever played stops.
  void use_clips(std::shared_ptr<const anim::ClipSet> clips);

  /// Starts `clip` from its beginning at full weight, stopping the others of its layer (0..3).
  /// False, with a log line, when there is no such clip.
  bool play(std::string_view clip, int layer = 0);
  /// Fades `clip` in over `seconds` while the others of its layer fade out. A clip that is not
  /// playing starts from its beginning; one that is keeps its time.
  bool cross_fade(std::string_view clip, float seconds, int layer = 0);
  /// Stops every clip; the parts keep the pose they have.
  void stop();
  void stop(std::string_view clip);
  /// Whether any clip, or this one, plays (a clip that does not loop stops at its end, holding its
  /// last pose).
  bool is_playing() const;
  bool is_playing(std::string_view clip) const;
  bool has_clip(std::string_view clip) const;
  /// Seconds; 0 for an unknown clip.
  float clip_length(std::string_view clip) const;
  /// Pace of a clip, 1 is as keyed; negative values count as 0.
  void set_speed(std::string_view clip, float speed);
  float speed(std::string_view clip) const;
  /// Whether a clip loops, overriding its file.
  void set_loop(std::string_view clip, bool loop);
  /// Time in clip lengths since the clip started (not wrapped); setting it moves the clip there.
  float normalized_time(std::string_view clip) const;
  void set_normalized_time(std::string_view clip, float normalized_time);
  /// Current blend weight, 0..1.
  float weight(std::string_view clip) const;
  /// Weight of a layer over the ones below it, 0..1 (layer 0 is always full).
  void set_layer_weight(int layer, float weight);

  /// Moves the clips on by `dt` seconds and poses the parts. The frame calls it; call it yourself
  /// only for an object the frame does not run.
  void advance(float dt);

  void on_start() override;
  void late_update() override;
  static void describe(TypeBuilder<ClipPlayer>& t);

private:
  friend class Animator;
  struct Playback;
  Playback& playback() const;
  // Fades out every clip of a layer (a state that plays nothing).
  void fade_out_layer(int layer, float seconds);
  mutable std::unique_ptr<Playback> playback_;
  bool driven_ = false; // an Animator on the object advances it
};

class Animator : public Component {
public:
  std::string controller;     ///< content/animation/<controller>.json; read on first use
  float speed = 1;            ///< playback speed of every layer; negative values count as 0
  bool unscaled_time = false; ///< advance with real time, also while the game is paused

  Animator();
  ~Animator() override;

  /// Replaces the controller with a controller file's text; false, with a log line, when the text
  /// is not a controller (the animator then has no states). For tests and generated content.
  bool load_controller_text(std::string_view json, std::string_view origin = "controller text");

  // Parameters. An unknown name, or one of another kind, is logged once and ignored (getters give
  // false or 0).
  void set_bool(std::string_view name, bool value);
  void set_float(std::string_view name, float value);
  void set_integer(std::string_view name, int value);
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);
  bool get_bool(std::string_view name) const;
  float get_float(std::string_view name) const;
  int get_integer(std::string_view name) const;
  bool has_parameter(std::string_view name) const;

  /// Enters `state` of `layer` at once (no cross-fade) at `normalized_time`. False, with a log line,
  /// for an unknown state or layer.
  bool play(std::string_view state, int layer = 0, float normalized_time = 0);

  int layer_count() const;
  /// The current state of a layer: its name and tag (empty for a layer that does not exist, or
  /// before a controller is loaded), and its normalised time.
  const std::string& state_name(int layer = 0) const;
  const std::string& state_tag(int layer = 0) const;
  bool is_state(std::string_view name, int layer = 0) const { return state_name(layer) == name; }
  bool has_tag(std::string_view tag, int layer = 0) const { return state_tag(layer) == tag; }
  float normalized_time(int layer = 0) const;
  /// Seconds of one play of the current state at speed 1.
  float state_length(int layer = 0) const;

  /// Runs the state machine for `dt` seconds and advances the object's ClipPlayer. The frame calls
  /// it; call it yourself only for an object the frame does not run.
  void advance(float dt);

  void late_update() override;
  static void describe(TypeBuilder<Animator>& t);

private:
  struct Machine;
  Machine& machine() const;
  mutable std::unique_ptr<Machine> machine_;
};

} // namespace engine
